/*
 * Holds a value within a range and shows it by moving the anchors of the fill and the knob. A
 * pointer press or drag becomes a fraction of the slider's rectangle, then a value, and passes
 * through Set like a value given by code.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/RectTransform.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

float Slider::ClampValue(float v) const {
    // The range may be given backwards, but std::clamp needs its bounds in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (integersOnly) v = Math::RoundHalfEven(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = ClampValue(v);
    const bool changed = v != value_;
    value_ = v;
    // Done even for an unchanged value, since the range or direction may have changed since the
    // last call.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueQuietly(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    // A backwards range works too, as both signs cancel: from 10 to 0, value 2.5 gives -7.5 / -10
    // = 0.75.
    return Math::ClampUnit((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * Math::ClampUnit(n));
}

void Slider::UpdateVisuals() {
    const int axis = (direction == Direction::LeftToRight || direction == Direction::RightToLeft) ? 0 : 1;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // At 0.3 the fill covers 0 to 0.3 of its parent, or 0.7 to 1 when reversed.
    const float n = normalizedValue();
    if (RectTransform* fill = fillPart.Get()) {
        fill->anchorMin = {0, 0};
        fill->anchorMax = {1, 1};
        if (reverse)
            fill->anchorMin[axis] = 1 - n;
        else
            fill->anchorMax[axis] = n;
    }
    if (RectTransform* handle = knobPart.Get()) {
        handle->anchorMin = {0, 0};
        handle->anchorMax = {1, 1};
        // Equal anchors along the axis keep the knob's own length there, while it stretches across
        // the other axis.
        handle->anchorMin[axis] = handle->anchorMax[axis] = reverse ? 1 - n : n;
    }
}

void Slider::OnPointerDown(const Vector2& p) { OnDrag(p); }

void Slider::OnDrag(const Vector2& p) {
    if (!IsInteractable()) return;
    auto* rt = FindComponent<RectTransform>();
    if (!rt) return;
    UiRect r = rt->rect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float extent = horizontal ? r.width : r.height;
    if (extent <= 0) return;
    // The point and r both count from the pivot: with r.x -100 and width 200, a press at -50 gives
    // 0.25, or 0.75 when reversed.
    float n = horizontal ? (p.x - r.x) / extent : (p.y - r.y) / extent;
    SetNormalizedValue(reverse ? 1 - n : n);
}

}  // namespace emberloft
