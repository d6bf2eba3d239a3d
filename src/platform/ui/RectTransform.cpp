/*
 * Turns anchors, pivot, offset and scene rotation and scale into rectangles and matrices, and
 * converts between a widget's own space, canvas space and screen pixels. Sizes and matrices are
 * not cached: each request climbs the parents, so a change to an ancestor shows at the next call.
 * Screen queries go through the outermost canvas, or treat canvas units as pixels when there is
 * none.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"

namespace emberloft {

RectTransform* RectTransform::CreateObject(std::string name, SceneObject* parent) {
    Scene* scene = parent ? parent->scene() : Scene::Current();
    // With neither a parent nor a current scene there is nowhere to create the object, so callers
    // must expect null.
    if (!scene) return nullptr;
    SceneObject* o = scene->CreateObject(std::move(name), parent);
    o->SetLayer(Layers::UI);
    return o->CreateComponent<RectTransform>();
}

RectTransform* RectTransform::CreateObject(std::string name, RectTransform* parent) {
    // The conditional yields a SceneObject pointer even for a null parent, so this picks the other
    // overload and does not call itself.
    return CreateObject(std::move(name), parent ? parent->sceneObject() : nullptr);
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* o = sceneObject();
    if (!o || !o->parent()) return nullptr;
    return o->parent()->FindComponent<RectTransform>();
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* p = parentRect();
    return p ? p->size() : Vector2(0);
}

Vector2 RectTransform::size() const { return SizeFor(ParentSize()); }

UiRect RectTransform::rect() const {
    Vector2 s = size();
    // The pivot is the origin: size 100 by 40 with pivot (0.5, 0) spans x from -50 to 50 and y
    // from 0 to 40.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Solves SizeFor for sizeOverAnchors. With a parent 400 wide, anchors 0 to 0.5 and a wanted width
// of 150, it stores 150 - 200 = -50. With stretched anchors the size holds only until the parent's
// size changes.
void RectTransform::SetSize(const Vector2& s) { sizeOverAnchors = s - ParentSize() * (anchorMax - anchorMin); }

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchorOffset = {0, 0};
    sizeOverAnchors = {0, 0};
}

void RectTransform::SetAnchorsAndPivot(const Vector2& point) {
    // Equal anchors take the parent's size out of the sum, so size() becomes sizeOverAnchors
    // alone. anchorOffset is kept and now counts from the new point.
    anchorMin = anchorMax = pivot = point;
}

namespace {
// The widget's own x and y axes in its parent's plane: the 3-D rotation projected onto
// the screen plane, so a turn about z is a turn and a flip about x is a mirror.
void Axes(const SceneObject& o, Vector2& xAxis, Vector2& yAxis) {
    Vector3 x = o.localRotation() * Vector3(1, 0, 0);
    Vector3 y = o.localRotation() * Vector3(0, 1, 0);
    xAxis = {x.x, x.y};
    yAxis = {y.x, y.y};
}
}  // namespace

float RectTransform::localRotationZ() const {
    if (!sceneObject()) return 0;
    Vector2 xAxis, yAxis;
    Axes(*sceneObject(), xAxis, yAxis);
    // Only the projected x axis is measured, so a half turn about y also reads as a half turn
    // here.
    return std::atan2(xAxis.y, xAxis.x) * Math::RadToDeg;
}

Vector2 RectTransform::localScale2D() const {
    if (!sceneObject()) return {1, 1};
    Vector3 s = sceneObject()->localScale();
    return {s.x, s.y};
}

Vector2 RectTransform::PivotPositionFor(const UiRect& pr) const {
    Vector2 lo = pr.min() + pr.size() * anchorMin;
    Vector2 hi = pr.min() + pr.size() * anchorMax;
    // For a parent spanning x from -200 to 200, anchors 0 to 1 and pivot 0.25, the reference point
    // is -200 + 400 * 0.25 = -100, and the offset is added to that.
    return lo + (hi - lo) * pivot + anchorOffset;
}

Vector2 RectTransform::LocalPivotPosition() const {
    RectTransform* p = parentRect();
    return PivotPositionFor(p ? p->rect() : UiRect{});
}

glm::mat3 RectTransform::LocalMatrixFor(const UiRect& parentRect) const {
    const SceneObject* o = sceneObject();
    if (!o) return glm::mat3(1.0f);
    Vector2 xAxis, yAxis;
    Axes(*o, xAxis, yAxis);
    Vector2 s = localScale2D();
    Vector2 t = PivotPositionFor(parentRect);
    // The columns are the two scaled axes and the pivot's position. Scale therefore acts along the
    // widget's own axes before the rotation, and the position applies to points (third component
    // 1) but not to directions (0).
    return glm::mat3(Vector3(xAxis * s.x, 0), Vector3(yAxis * s.y, 0), Vector3(t, 1));
}

glm::mat3 RectTransform::LocalToCanvasMatrix() const {
    const SceneObject* o = sceneObject();
    // A root canvas's own space is canvas space.
    if (!o) return glm::mat3(1.0f);
    // Ending the climb here also leaves the root canvas object's own scale, rotation and offset
    // out of the result.
    if (const auto* c = o->FindComponent<Canvas>(); c && c->isTopCanvas()) return glm::mat3(1.0f);
    RectTransform* p = parentRect();
    glm::mat3 local = LocalMatrixFor(p ? p->rect() : UiRect{});
    // The parent's matrix stands on the left, so a point passes through this object's transform
    // first and then outward. The parent's rect() climbs to the root again at each level, which
    // makes deep trees costly.
    return p ? p->LocalToCanvasMatrix() * local : local;
}

void RectTransform::GetCanvasCorners(Vector2 out[4]) const {
    UiRect r = rect();
    glm::mat3 m = LocalToCanvasMatrix();
    const Vector2 local[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    for (int i = 0; i < 4; ++i) {
        Vector3 c = m * Vector3(local[i], 1);
        out[i] = {c.x, c.y};
    }
}

bool RectTransform::TryGetScreenQuad(const Vector2& screenSize, UiQuad& out) const {
    Vector2 corners[4];
    GetCanvasCorners(corners);
    Canvas* canvas = topCanvas();
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        if (canvas) {
            // The call stands before ok, so the remaining corners are still converted after one
            // has failed.
            ok = canvas->TryCanvasToScreen(corners[i], screenSize, out.corners[i]) && ok;
        } else {
            // Canvas y runs up and screen y down: on a screen 600 high, y 100 becomes 500.
            out.corners[i] = {corners[i].x, screenSize.y - corners[i].y};
        }
    }
    return ok;
}

UiQuad RectTransform::GetScreenQuad(const Vector2& screenSize) const {
    UiQuad q;
    // The result is dropped here; a caller that must know whether the widget can be seen needs
    // TryGetScreenQuad.
    TryGetScreenQuad(screenSize, q);
    return q;
}

UiRect RectTransform::GetScreenRect(const Vector2& screenSize) const { return GetScreenQuad(screenSize).Bounds(); }

std::optional<Vector2> RectTransform::ScreenToLocal(const Vector2& screenPoint, const Vector2& screenSize) const {
    Vector2 c;
    Canvas* canvas = topCanvas();
    if (canvas) {
        if (!canvas->ScreenToCanvas(screenPoint, screenSize, c)) return std::nullopt;
    } else {
        c = {screenPoint.x, screenSize.y - screenPoint.y};
    }
    glm::mat3 m = LocalToCanvasMatrix();
    // A zero scale, or a widget turned edge-on, flattens the matrix to a line or a point. It then
    // has no inverse, and no single local point matches the screen point.
    if (std::fabs(glm::determinant(m)) < 1e-12f) return std::nullopt;
    Vector3 l = glm::inverse(m) * Vector3(c, 1);
    return Vector2(l.x, l.y);
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint, const Vector2& screenSize) const {
    auto l = ScreenToLocal(screenPoint, screenSize);
    // Testing in local space keeps hits exact for a turned widget, whose GetScreenRect would also
    // cover the empty corners around it.
    return l && rect().Contains(*l);
}

Canvas* RectTransform::topCanvas() const {
    Canvas* found = nullptr;
    for (const SceneObject* o = sceneObject(); o; o = o->parent())
        if (auto* c = o->FindComponent<Canvas>()) found = c;
    return found;
}

}  // namespace emberloft
