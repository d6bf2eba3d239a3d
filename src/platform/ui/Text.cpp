/*
 * Works out how much room a label's text takes. Measure uses the function installed for the
 * current host context, or else EstimateSize, which walks the UTF-8 text by code point and breaks
 * lines between characters, not words. PreferredSize passes in the width of the label's own
 * rectangle.
 */
#include "platform/ui/Text.h"

#include "platform/core/HostContext.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8.h"

namespace emberloft {

namespace {
struct Measurer_ {
    Text::MeasureFunction f;
};
Text::MeasureFunction& Measurer() { return HostContext::Current().Part<Measurer_>().f; }

// Without a font: ASCII is about half an em wide, CJK and other scripts one em.
Vector2 EstimateSize(const Text& t, float maxWidth) {
    const float em = static_cast<float>(t.fontSize);
    const float lineHeight = em * t.lineSpacing * 1.2f;
    const bool wrap = t.wrap && maxWidth > 0;
    float widest = 0, line = 0;
    int lines = 1;
    std::string_view s = t.text;
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = Utf8::Next(s, i);
        if (cp == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        float w = cp < 0x80 ? em * 0.5f : em;
        // At fontSize 20 an ASCII character is 10 wide, so with maxWidth 45 four fit and the fifth
        // starts a new line. The line > 0 test keeps a character wider than maxWidth from leaving
        // an empty line before it.
        if (wrap && line > 0 && line + w > maxWidth) {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        }
        line += w;
    }
    widest = std::max(widest, line);
    return {widest, static_cast<float>(lines) * lineHeight};
}
}  // namespace

void Text::SetMeasureFunction(MeasureFunction f) { Measurer() = std::move(f); }

Vector2 Text::Measure(const Text& t, float maxWidth) {
    if (Measurer()) return Measurer()(t, maxWidth);
    return EstimateSize(t, maxWidth);
}

Vector2 Text::PreferredSize() const {
    auto* rt = rectTransform();
    float width = (wrap && rt) ? rt->width() : 0.0f;
    Vector2 s = Measure(*this, width);
    if (wrap && rt && width > 0) s.x = std::min(s.x, width);
    return s;
}

}  // namespace emberloft
