/*
 * Looks for a smaller piece of an image that gives the whole again when laid side by side.
 * FindRepeatedTile tests width and height separately, trying sizes that double from 2 to the power
 * mipLevels, and keeps the full size where none fits.
 */
#include "platform/render/TextureRepeat.h"

#include <cstring>

#include "platform/render/Texture.h"

namespace emberloft {

namespace {

// Does every row repeat itself after `period` pixels?
bool RepeatsAcross(const std::vector<std::uint8_t>& px, int w, int h, int period) {
    const std::size_t row = static_cast<std::size_t>(w) * 4, shift = static_cast<std::size_t>(period) * 4;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* r = px.data() + static_cast<std::size_t>(y) * row;
        // Comparing the row with itself shifted by one period checks all the repeats at once,
        // since each pixel must equal the one a period later.
        if (std::memcmp(r, r + shift, row - shift) != 0) return false;
    }
    return true;
}

// Does the image repeat itself after `period` rows?
bool RepeatsDown(const std::vector<std::uint8_t>& px, int w, int h, int period) {
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    const std::size_t shift = row * static_cast<std::size_t>(period);
    return std::memcmp(px.data(), px.data() + shift, row * static_cast<std::size_t>(h) - shift) == 0;
}

template <class Repeats>
int SmallestPeriod(int size, int least, Repeats repeats) {
    // For size 48 and least 16 it tries 16, skips 32 because it does not divide 48, and otherwise
    // returns 48.
    for (int p = least; p < size; p *= 2)
        if (size % p == 0 && repeats(p)) return p;
    return size;
}

}  // namespace

RepeatedTile FindRepeatedTile(const Texture& texture, int mipLevels) {
    const int w = texture.width(), h = texture.height();
    RepeatedTile tile{w, h, false};
    const auto& px = texture.pixels();
    if (texture.isRenderTarget || w <= 0 || h <= 0 || mipLevels > 24 ||
        px.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return tile;
    // A tile of this size still halves mipLevels times to whole pixels: 4 levels take 16 down to
    // 1.
    const int least = 1 << (mipLevels > 0 ? mipLevels : 0);
    tile.width = SmallestPeriod(w, least, [&](int p) { return RepeatsAcross(px, w, h, p); });
    tile.height = SmallestPeriod(h, least, [&](int p) { return RepeatsDown(px, w, h, p); });
    tile.smaller = tile.width < w || tile.height < h;
    return tile;
}

}  // namespace emberloft
