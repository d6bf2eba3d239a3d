#pragma once
// Reading a captured picture (RGBA8 rows from the top) for the windowed tests: single
// pixels, the mean colour and the spread of brightness over a region, and how much of
// the picture changed between two captures.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiTypes.h"

namespace emberloft::test {

/// A half-open pixel rectangle [x0, x1) x [y0, y1), y down.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

/// A captured picture.
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;

    /// The colour of a pixel, channels 0..1.
    Vector3 At(int x, int y) const;
    /// The pixel at a fraction of the picture from the top-left (kept inside it).
    Vector3 AtFraction(float fx, float fy) const;

    /// A region given in fractions of the picture from the top-left.
    PixelRect Fractions(float x0, float y0, float x1, float y1) const;
    /// A screen rectangle (as the UI reports it), cut to the picture.
    PixelRect Pixels(const UiRect& r) const;

    /// The mean colour of a region (black for an empty one).
    Vector3 Mean(const PixelRect& r) const;
    Vector3 Mean(float x0, float y0, float x1, float y1) const { return Mean(Fractions(x0, y0, x1, y1)); }
    /// The standard deviation of brightness over a region: near 0 for a flat colour,
    /// larger where there is texture or glyph ink.
    float BrightnessSpread(const PixelRect& r) const;
    float BrightnessSpread(float x0, float y0, float x1, float y1) const {
        return BrightnessSpread(Fractions(x0, y0, x1, y1));
    }
};

/// Brightness of a colour with the usual video weights (0.3, 0.59, 0.11).
float Brightness(const Vector3& c);
/// A colour's red, green and blue.
inline Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

/// Share of pixels whose colour differs between two pictures of one size by more
/// than `tolerance` (as a distance in RGB).
float ChangedShare(const Shot& a, const Shot& b, float tolerance = 0.08f);
/// How many pixels of a region differ at all between two pictures of one size.
int ChangedPixels(const Shot& a, const Shot& b, const PixelRect& r);

}  // namespace emberloft::test
