#pragma once
// A value between minValue and maxValue, dragged along the widget's width (or height).
// The fill and handle rectangles, when given, follow the value through their anchors.
#include "platform/core/Event.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Selectable.h"

namespace emberloft {

class RectTransform;

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Values round to whole numbers (halves to even).
    bool integersOnly = false;
    Direction direction = Direction::LeftToRight;
    ObjectRef<RectTransform> fillPart;
    ObjectRef<RectTransform> knobPart;
    Event<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps (and rounds for integersOnly); notifies when the value changed.
    void SetValue(float v);
    void SetValueQuietly(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    /// Moves the fill and handle rectangles to the value.
    void UpdateVisuals();

    void OnPointerDown(const Vector2& localPoint) override;
    void OnDrag(const Vector2& localPoint) override;

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    float value_ = 0.0f;
};

}  // namespace emberloft
