#pragma once
// Base of everything the UI draws: a colour and whether it catches pointer hits.
// The widget needs a RectTransform on the same object.
#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"

namespace emberloft {

class RectTransform;
class Canvas;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    /// Whether a pointer over the graphic hits it (and so the widget above it).
    bool takesPointer = true;
    /// Multiplies the colour's alpha; a toggle fades its check mark with it. Not part of color.
    float fadeAlpha = 1.0f;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    /// color with its alpha × fadeAlpha (the draw list also applies a selectable's tint).
    Color ColorWithAlpha() const { return {color.r, color.g, color.b, color.a * fadeAlpha}; }
};

}  // namespace emberloft
