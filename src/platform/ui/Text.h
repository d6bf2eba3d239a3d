#pragma once
// A text label: UTF-8 text (Chinese included) drawn in the widget's rectangle.
#include <functional>
#include <string>

#include "platform/ui/Graphic.h"

namespace emberloft {

class Text : public Graphic {
public:
    std::string text;
    /// Height of a line's glyphs in canvas units.
    int fontSize = 14;
    TextAlign alignment = TextAlign::UpperLeft;
    /// Wrap at the rectangle's width (false: one line per "\n", overflowing).
    bool wrap = true;
    bool bold = false;
    /// Line height as a multiple of the font size.
    float lineSpacing = 1.0f;
    /// Drop shadow for legibility over busy scenes.
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};

    Text() { takesPointer = false; }

    /// Measures a text: returns its (width, height) in canvas units when wrapped at
    /// maxWidth (≤ 0: no wrapping). The desktop host installs its font's measure; the
    /// default estimates half an em per ASCII character and one em per other character.
    using MeasureFunction = std::function<Vector2(const Text& t, float maxWidth)>;
    static void SetMeasureFunction(MeasureFunction f);
    static Vector2 Measure(const Text& t, float maxWidth);
    /// The size the text wants at its rectangle's width (or unwrapped).
    Vector2 PreferredSize() const;
};

}  // namespace emberloft
