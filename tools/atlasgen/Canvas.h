#pragma once
// Pixel helpers for the atlas generator: a float RGBA image, tile-local drawing
// with wrap-around (so every tile repeats seamlessly across a face), and
// periodic noise so the patterns tile too.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace emberloft::atlasgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba Mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
/// Multiplies the colour (not alpha) by k: k > 1 lightens, k < 1 darkens.
inline Rgba Shade(const Rgba& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Rgba Hex(std::uint32_t rgb, float a = 1) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, a};
}
inline Rgba Clear() { return {0, 0, 0, 0}; }

class Image {
public:
    Image(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Clear()) {}
    int width() const { return w_; }
    int height() const { return h_; }
    Rgba& at(int x, int y) { return px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)]; }
    const Rgba& at(int x, int y) const {
        return px_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x)];
    }
    /// 8-bit RGBA, row 0 at the top; colours are clamped, fully clear pixels are zeroed
    /// so cut-out edges don't bleed a stray colour into filtered samples.
    std::vector<std::uint8_t> ToRgba8() const;
    /// Writes a PNG; returns an empty string or the error.
    std::string WritePng(const std::string& path) const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

/// 32-bit integer hash to [0, 1).
float Hash01(int x, int y, std::uint32_t seed);

/// Value noise in [0, 1] on a lattice of `cells` cells across `size` pixels, wrapping
/// at the tile edge.
float TileNoise(float px, float py, int size, int cells, std::uint32_t seed);
/// A few octaves of TileNoise (cells doubling), normalised to [0, 1].
float TileFbm(float px, float py, int size, int cells, int octaves, std::uint32_t seed);

/// Distances to the nearest and second-nearest of a jittered grid of points
/// (n x n per tile), measured with wrap-around; id names the nearest cell.
struct Voronoi {
    float f1 = 0, f2 = 0;
    int id = 0;
    float cx = 0, cy = 0;  // offset from the pixel to the nearest point
};
Voronoi TileVoronoi(float px, float py, int size, int n, float jitter, std::uint32_t seed);

/// One atlas cell seen as its own small canvas. Coordinates wrap inside the tile.
class Tile {
public:
    Tile(Image& img, int col, int row, int size) : img_(img), ox_(col * size), oy_(row * size), size_(size) {}
    int size() const { return size_; }
    Rgba& at(int x, int y) {
        x = ((x % size_) + size_) % size_;
        y = ((y % size_) + size_) % size_;
        return img_.at(ox_ + x, oy_ + y);
    }
    void Fill(const Rgba& c) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) at(x, y) = c;
    }
    /// Blends c over the pixel by coverage t.
    void Blend(int x, int y, const Rgba& c, float t) {
        Rgba& p = at(x, y);
        t = std::clamp(t, 0.0f, 1.0f);
        if (p.a <= 0.0f) {
            p = c;
            p.a = c.a * t;
            return;
        }
        p = Mix(p, c, t);
    }
    void Rect(int x0, int y0, int x1, int y1, const Rgba& c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) at(x, y) = c;
    }

private:
    Image& img_;
    int ox_, oy_, size_;
};

}  // namespace emberloft::atlasgen
