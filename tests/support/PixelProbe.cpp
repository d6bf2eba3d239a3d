/*
 * Measures captured pictures: single colours, averages, contrast and differences between two
 * shots. Rectangles are in pixels with exclusive right and bottom edges, and the measuring
 * functions loop over them through At, which does no range check.
 */
#include "support/PixelProbe.h"

#include <algorithm>
#include <cmath>

namespace emberloft::test {

Vector3 Shot::At(int x, int y) const {
    // Four bytes per pixel, row after row: in a picture 1280 wide, (2, 1) starts at byte (1280 +
    // 2) × 4 = 5128. The fourth byte is left out of the result.
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f};
}

Vector3 Shot::AtFraction(float fx, float fy) const {
    // A fraction of 1 would give x = w, one past the last column, so it is clamped to w - 1.
    const int x = std::clamp(static_cast<int>(fx * static_cast<float>(w)), 0, w - 1);
    const int y = std::clamp(static_cast<int>(fy * static_cast<float>(h)), 0, h - 1);
    return At(x, y);
}

PixelRect Shot::Fractions(float x0, float y0, float x1, float y1) const {
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    return {static_cast<int>(x0 * fw), static_cast<int>(y0 * fh), static_cast<int>(x1 * fw), static_cast<int>(y1 * fh)};
}

// Clips the rectangle to the picture. One wholly outside comes out with its start at or past its
// end, so the loops below see no pixels.
PixelRect Shot::Pixels(const UiRect& r) const {
    return {std::max(0, static_cast<int>(r.x)), std::max(0, static_cast<int>(r.y)),
            std::min(w, static_cast<int>(r.xMax())), std::min(h, static_cast<int>(r.yMax()))};
}

Vector3 Shot::Mean(const PixelRect& r) const {
    // In doubles: a whole window's sum in floats drifts.
    glm::dvec3 s(0);
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x, ++n) s += glm::dvec3(At(x, y));
    // An empty rectangle gives black, not a division by zero.
    return n ? Vector3(s / static_cast<double>(n)) : Vector3(0);
}

float Shot::BrightnessSpread(const PixelRect& r) const {
    double s = 0, s2 = 0;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x, ++n) {
            const double l = Brightness(At(x, y));
            s += l;
            s2 += l * l;
        }
    if (!n) return 0;
    const double m = s / n;
    // The standard deviation, as the root of mean square minus squared mean. Half black and half
    // white gives √(0.5 - 0.25) = 0.5, an even area about 0. The max keeps a tiny negative
    // rounding error from becoming NaN.
    return static_cast<float>(std::sqrt(std::max(0.0, s2 / n - m * m)));
}

float Brightness(const Vector3& c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

// The share of pixels whose RGB distance exceeds the tolerance. Sizes come from a, so b must have
// the same size.
float ChangedShare(const Shot& a, const Shot& b, float tolerance) {
    int changed = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (glm::length(a.At(x, y) - b.At(x, y)) > tolerance) ++changed;
    return static_cast<float>(changed) / static_cast<float>(a.w * a.h);
}

int ChangedPixels(const Shot& a, const Shot& b, const PixelRect& r) {
    int changed = 0;
    // An exact comparison: a single step in one colour channel counts as a change.
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) changed += a.At(x, y) != b.At(x, y);
    return changed;
}

}  // namespace emberloft::test
