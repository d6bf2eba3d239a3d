/*
 * Supplies repeatable, tile-periodic noise and turns the float image into PNG bytes. Every random
 * value comes from Hash01, a pure function of lattice position and seed, so no generator state is
 * kept and a seed gives the same picture each time. The noise functions wrap lattice coordinates
 * before hashing, which makes opposite tile edges meet.
 */
#include "Canvas.h"

#include <stb_image_write.h>

namespace emberloft::atlasgen {

namespace {
std::uint32_t Mix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}
// Plain % keeps the sign, so the remainder is shifted and reduced again: Wrap(-1, 4) gives 3. n
// must be positive.
int Wrap(int v, int n) { return ((v % n) + n) % n; }
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

float Hash01(int x, int y, std::uint32_t seed) {
    std::uint32_t h = Mix32(static_cast<std::uint32_t>(x) * 0x9E3779B1U ^ Mix32(static_cast<std::uint32_t>(y) + seed * 0x85EBCA77U));
    // Keeps 24 bits, which a float holds exactly, so the result stays below 1 and int(h * 16)
    // never exceeds 15.
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float TileNoise(float px, float py, int size, int cells, std::uint32_t seed) {
    float fx = px / static_cast<float>(size) * static_cast<float>(cells);
    float fy = py / static_cast<float>(size) * static_cast<float>(cells);
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = Smooth(fx - static_cast<float>(x0)), ty = Smooth(fy - static_cast<float>(y0));
    auto v = [&](int x, int y) { return Hash01(Wrap(x, cells), Wrap(y, cells), seed); };
    float a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * tx;
    float b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

float TileFbm(float px, float py, int size, int cells, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += TileNoise(px, py, size, cells << o, seed + static_cast<std::uint32_t>(o) * 101U) * amp;
        norm += amp;
        amp *= 0.5f;
    }
    // Dividing by the summed weights, 1.75 for three octaves, restores the 0 to 1 range; octaves
    // must be at least 1.
    return sum / norm;
}

Voronoi TileVoronoi(float px, float py, int size, int n, float jitter, std::uint32_t seed) {
    const float cell = static_cast<float>(size) / static_cast<float>(n);
    int gx = static_cast<int>(std::floor(px / cell)), gy = static_cast<int>(std::floor(py / cell));
    Voronoi best;
    best.f1 = best.f2 = 1e9f;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int cx = gx + dx, cy = gy + dy;
            int wx = Wrap(cx, n), wy = Wrap(cy, n);
            // The wrapped cell picks the jitter while the unwrapped one places the point, so a
            // neighbour across the edge keeps its true distance.
            float jx = 0.5f + (Hash01(wx, wy, seed) - 0.5f) * jitter;
            float jy = 0.5f + (Hash01(wx, wy, seed + 7U) - 0.5f) * jitter;
            float ptx = (static_cast<float>(cx) + jx) * cell, pty = (static_cast<float>(cy) + jy) * cell;
            float ddx = ptx - px, ddy = pty - py;
            float d = std::sqrt(ddx * ddx + ddy * ddy);
            if (d < best.f1) {
                // The old nearest point becomes the second nearest before it is overwritten.
                best.f2 = best.f1;
                best.f1 = d;
                best.id = wy * n + wx;
                best.cx = ddx;
                best.cy = ddy;
            } else if (d < best.f2) {
                best.f2 = d;
            }
        }
    return best;
}

std::vector<std::uint8_t> Image::ToRgba8() const {
    std::vector<std::uint8_t> out(px_.size() * 4);
    auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Rgba& p = px_[i];
        // Clearing follows the rounded alpha, so a faint alpha that rounds to 0 also loses its
        // colour.
        std::uint8_t a = q(p.a);
        out[i * 4 + 0] = a ? q(p.r) : 0;
        out[i * 4 + 1] = a ? q(p.g) : 0;
        out[i * 4 + 2] = a ? q(p.b) : 0;
        out[i * 4 + 3] = a;
    }
    return out;
}

std::string Image::WritePng(const std::string& path) const {
    auto bytes = ToRgba8();
    if (!stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4)) return "cannot write " + path;
    return {};
}

}  // namespace emberloft::atlasgen
