/*
 * Relates canvas units to screen pixels and world points, and keeps the list of canvases that All
 * filters by scene. OnAdded registers the canvas, gives it a RectTransform if it lacks one and
 * sizes it; Update repeats the sizing, so a changed screen size is picked up. For a screen canvas
 * both point conversions use ScaleFactor and undo each other, while a world canvas goes through
 * the main camera and the object's transform.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/HostContext.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace emberloft {

// The search starts at the parent, so the canvas does not find itself.
bool Canvas::isTopCanvas() const {
    const SceneObject* o = sceneObject();
    for (const SceneObject* p = o ? o->parent() : nullptr; p; p = p->parent())
        if (p->FindComponent<Canvas>()) return false;
    return true;
}

float Canvas::ScaleFactor(const Vector2& screenSize) const {
    // A scale of zero or less counts as 1, since CanvasSize and ScreenToCanvas divide by the
    // result.
    if (scaleMode == ScaleMode::FixedPixels || renderMode == RenderMode::InWorld)
        return fixedScale > 0 ? fixedScale : 1.0f;
    if (designSize.x <= 0 || designSize.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0)
        return 1.0f;
    // Blending the logarithms keeps a 2× wider and 2× shorter screen at scale 1 for match 0.5.
    float logW = std::log2(screenSize.x / designSize.x);
    float logH = std::log2(screenSize.y / designSize.y);
    float m = Math::ClampUnit(heightWeight);
    // For a design size of 800 × 480 on a 1600 × 480 screen, logW is 1 and logH is 0; a weight of
    // 0.5 gives 2^0.5, about 1.41 pixels per unit. On 1600 × 960 both are 1 and the scale is 2 for
    // any weight.
    return std::exp2(logW + (logH - logW) * m);
}

Vector2 Canvas::CanvasSize(const Vector2& screenSize) const { return screenSize / ScaleFactor(screenSize); }

void Canvas::ApplyScreenSize(const Vector2& screenSize) {
    if (renderMode == RenderMode::InWorld || !isTopCanvas()) return;
    auto* rt = FindComponent<RectTransform>();
    if (!rt) return;
    // With both anchors on one point, sizeOverAnchors is the full size of the rectangle.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchorOffset = {0, 0};
    rt->sizeOverAnchors = CanvasSize(screenSize);
}

bool Canvas::TryCanvasToScreen(const Vector2& c, const Vector2& screenSize, Vector2& out) const {
    if (renderMode == RenderMode::OnScreen) {
        float s = ScaleFactor(screenSize);
        // Canvas y runs up and screen y down: at scale 2 on a screen 960 high, canvas point (100,
        // 50) lands on pixel (200, 860).
        out = {c.x * s, screenSize.y - c.y * s};
        return true;
    }
    Camera* cam = Camera::main();
    if (!cam) {
        out = {0, 0};
        return false;
    }
    Vector3 p = cam->ScreenPointOf(CanvasToWorld(c));
    out = {p.x, p.y};
    return p.z > 0;
}

// Drops the verdict of TryCanvasToScreen: without a camera the result is (0, 0), and a point
// behind the camera still gives coordinates.
Vector2 Canvas::CanvasToScreen(const Vector2& c, const Vector2& screenSize) const {
    Vector2 out;
    TryCanvasToScreen(c, screenSize, out);
    return out;
}

bool Canvas::ScreenToCanvas(const Vector2& p, const Vector2& screenSize, Vector2& out) const {
    if (renderMode == RenderMode::OnScreen) {
        float s = ScaleFactor(screenSize);
        out = {p.x / s, (screenSize.y - p.y) / s};
        return true;
    }
    Camera* cam = Camera::main();
    const SceneObject* o = sceneObject();
    if (!cam || !o) return false;
    Ray ray = cam->RayThroughScreenPoint(p);
    Vector3 normal = o->forward();
    float denom = glm::dot(ray.direction, normal);
    // A ray almost parallel to the canvas plane has no usable meeting point, and the division
    // below would blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    float t = glm::dot(o->position() - ray.origin, normal) / denom;
    // A negative t puts the plane behind the start of the ray.
    if (t < 0) return false;
    Vector3 local = o->WorldToLocalPoint(ray.GetPoint(t));
    out = {local.x, local.y};
    return true;
}

Vector3 Canvas::CanvasToWorld(const Vector2& c) const {
    const SceneObject* o = sceneObject();
    return o ? o->LocalToWorldPoint(Vector3(c, 0)) : Vector3(c, 0);
}

Vector2 Canvas::CurrentScreenSize() {
    return Screen::size();
}

namespace {
struct CanvasList {
    std::vector<ObjectRef<Canvas>> all;
};
std::vector<ObjectRef<Canvas>>& Registry() { return HostContext::Current().Part<CanvasList>().all; }
}  // namespace

std::vector<Canvas*> Canvas::All(const Scene& scene) {
    auto& all = Registry();
    // Dead references go first, because the loop below uses each canvas without a null check.
    std::erase_if(all, [](const ObjectRef<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    for (auto& ref : all) {
        Canvas* c = ref.Get();
        if (!c->IsDestroying() && c->sceneObject() && c->sceneObject()->scene() == &scene) out.push_back(c);
    }
    return out;
}

// Takes out this canvas's own entry, and dead ones along with it.
void Canvas::OnDestroy() {
    std::erase_if(Registry(), [this](const ObjectRef<Canvas>& c) { return !c || c.Get() == this; });
}

void Canvas::OnAdded() {
    Registry().emplace_back(this);
    // Must come before ApplyScreenSize, which does nothing without a RectTransform.
    if (!FindComponent<RectTransform>()) sceneObject()->CreateComponent<RectTransform>();
    ApplyScreenSize(CurrentScreenSize());
}

void Canvas::Update() { ApplyScreenSize(CurrentScreenSize()); }

}  // namespace emberloft
