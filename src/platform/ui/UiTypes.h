#pragma once
// Small value types of the widget tree.
//
// Two coordinate systems are used by the UI:
//  - canvas space: a root canvas's own space, in canvas units, x right, y up; for a
//    screen canvas the origin is its bottom-left corner and its size is the screen size
//    divided by Canvas::ScaleFactor;
//  - screen space: pixels, origin at the top-left of the screen, y down, the same as
//    Input::pointerPosition and as Dear ImGui's draw lists.
#include "platform/core/Math.h"

namespace emberloft {

/// An axis-aligned rectangle: (x, y) is the minimum corner.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 size() const { return {width, height}; }
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    static UiRect MinMax(Vector2 lo, Vector2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    /// The overlap of two rectangles (zero size when they do not overlap).
    static UiRect Intersect(const UiRect& a, const UiRect& b);
    bool operator==(const UiRect&) const = default;
};

/// Four corners of a widget on screen in pixels, in the order bottom-left, top-left,
/// top-right, bottom-right (as seen when the widget is not rotated).
struct UiQuad {
    Vector2 corners[4]{};
    /// Point-in-quad test for the convex quad (rotated or scaled widgets included).
    bool Contains(const Vector2& p) const;
    /// The smallest axis-aligned rectangle holding the four corners.
    UiRect Bounds() const;
};

/// Padding inside a layout group, in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// Where content sits inside its rectangle (text alignment, layout child alignment).
enum class TextAlign {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// 0 left, 0.5 centre, 1 right.
inline float HorizontalFraction(TextAlign a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
/// 0 bottom, 0.5 middle, 1 top (canvas space is y up).
inline float VerticalFraction(TextAlign a) { return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

/// Tints a selectable widget's target graphic by state (multiplied with its colour).
struct StateTints {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float tintScale = 1.0f;
};

inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace emberloft
