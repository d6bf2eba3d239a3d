#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle
// (min = max: a point; min != max: stretch); the object's size is
// parentSize × (anchorMax − anchorMin) + sizeOverAnchors; the pivot (fractions of its own
// rectangle) sits at anchorOffset from the anchor reference point (the point
// between the anchors chosen by the pivot). y is up.
//
// Scale comes from the SceneObject's local scale (x, y) and rotation from its local
// rotation about z (a widget may wobble); the SceneObject's local position is NOT used
// for UI objects: move them with anchorOffset.
//
// Layout groups and size fitters place their children when the draw list or UiInput
// is built, or when UiLayout::Rebuild is called: read the screen rectangle of a laid-out
// child after one of these.
#include <optional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"

namespace emberloft {

class Canvas;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchorOffset{0, 0};
    Vector2 sizeOverAnchors{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    /// Creates a UI object (a SceneObject with a RectTransform) under parent
    /// (nullptr: a scene root) in the parent's scene or the current scene.
    static RectTransform* CreateObject(std::string name, SceneObject* parent = nullptr);
    static RectTransform* CreateObject(std::string name, RectTransform* parent);

    /// The RectTransform of the parent object, or nullptr.
    RectTransform* parentRect() const;
    /// Size of the parent's rectangle (zero without a parent rectangle).
    Vector2 ParentSize() const;
    /// The object's own width and height in canvas units (before its scale).
    Vector2 size() const;
    float width() const { return size().x; }
    float height() const { return size().y; }
    /// The rectangle in the object's own space, relative to its pivot.
    UiRect rect() const;
    /// Sets sizeOverAnchors so that size() becomes `s` with the current anchors.
    void SetSize(const Vector2& s);
    /// Stretches over the whole parent (anchors 0..1, no offsets).
    void StretchToParent();
    /// Anchors and pivot at one point of the parent, e.g. (0, 1) for the top-left corner.
    void SetAnchorsAndPivot(const Vector2& point);

    /// Rotation about z in degrees and 2-D scale, read from the SceneObject.
    float localRotationZ() const;
    Vector2 localScale2D() const;
    /// Where the pivot lies in the parent's own space (parent pivot at the origin).
    Vector2 LocalPivotPosition() const;
    // The same for a given parent rectangle (in the parent's space), so a walk down the
    // tree can lay out each object from its parent's result instead of climbing to the root.
    Vector2 SizeFor(const Vector2& parentSize) const { return parentSize * (anchorMax - anchorMin) + sizeOverAnchors; }
    Vector2 PivotPositionFor(const UiRect& parentRect) const;
    /// From this object's space to its parent's, for that parent rectangle.
    glm::mat3 LocalMatrixFor(const UiRect& parentRect) const;
    /// From this object's space (pivot at the origin) to its root canvas's space.
    glm::mat3 LocalToCanvasMatrix() const;
    /// The four corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    void GetCanvasCorners(Vector2 out[4]) const;
    /// The four corners on the screen in pixels (origin top-left, y down).
    UiQuad GetScreenQuad(const Vector2& screenSize) const;
    /// As GetScreenQuad; false when the widget cannot be seen (a world canvas with no
    /// camera, or a corner behind the camera).
    bool TryGetScreenQuad(const Vector2& screenSize, UiQuad& out) const;
    /// The axis-aligned screen rectangle in pixels (origin top-left, y down).
    UiRect GetScreenRect(const Vector2& screenSize) const;
    bool ContainsScreenPoint(const Vector2& screenPoint, const Vector2& screenSize) const;
    /// A screen point (pixels, top-left origin) in this object's space (pivot at the origin);
    /// nothing when the widget is collapsed (zero scale) or its world canvas is not in view.
    std::optional<Vector2> ScreenToLocal(const Vector2& screenPoint, const Vector2& screenSize) const;

    /// The outermost Canvas above (or on) this object, or nullptr.
    Canvas* topCanvas() const;
};

}  // namespace emberloft
