#pragma once
// A scroll view: `content` moves inside `viewport` (default: this object's rectangle).
// normalizedPosition (0, 0) is the bottom-left end, (1, 1) the top-right: vertical 1 shows
// the top of the content, 0 the bottom. Positions are clamped to the content's range.
#include "platform/core/Event.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"

namespace emberloft {

class RectTransform;

class ScrollView : public Component {
public:
    ObjectRef<RectTransform> content;
    ObjectRef<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    /// Canvas units moved per wheel step.
    float scrollSensitivity = 20.0f;
    Event<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(const Vector2& p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    /// Moves the content by a delta in canvas units (a drag), clamped.
    void ScrollBy(const Vector2& delta);

    RectTransform* viewRect() const;
    /// The content's bounds in the viewport's space.
    UiRect ContentBounds() const;
};

}  // namespace emberloft
