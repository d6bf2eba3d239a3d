#pragma once
// Finds the small tile that a texture repeats, so the back end can sample the tile
// instead of the whole image (a large image sampled everywhere costs a software
// rasteriser far more than a small one that stays in cache).
namespace emberloft {

class Texture;

struct RepeatedTile {
    int width = 0, height = 0;
    /// True when the tile is smaller than the image along either axis.
    bool smaller = false;
};

/// The smallest tile, a power of two wide and high, whose repeats make up the image.
/// With mipLevels > 0 the tile keeps at least 2^mipLevels pixels per side, so every
/// reduced level of the image is the tile's reduced level repeated. A texture that
/// repeats nothing smaller (or is a render target) returns its own size.
RepeatedTile FindRepeatedTile(const Texture& texture, int mipLevels);

}  // namespace emberloft
