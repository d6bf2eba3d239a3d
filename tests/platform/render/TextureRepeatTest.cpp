// Finding the tile an image repeats: the renderer samples that tile in place of the
// image, so a wrong answer would draw a different picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/render/TextureRepeat.h"

namespace emberloft::test {
namespace {

// A texel of a tile of tw x th that varies in every channel, so no smaller period hides in it.
void TileTexel(int x, int y, int tw, int th, std::uint8_t out[4]) {
    const int tx = x % tw, ty = y % th;
    out[0] = static_cast<std::uint8_t>(tx * 7 + ty * 13);
    out[1] = static_cast<std::uint8_t>(tx * 31 + 5);
    out[2] = static_cast<std::uint8_t>(ty * 17 + 3);
    out[3] = static_cast<std::uint8_t>(200 + tx + ty);
}

Texture Repeated(int w, int h, int tw, int th) {
    Texture t(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t c[4];
            TileTexel(x, y, tw, th, c);
            t.SetPixel(x, y, c[0], c[1], c[2], c[3]);
        }
    return t;
}

struct Case {
    std::string what;
    int w, h, tw, th;  // image and the tile painted into it
    int mipLevels;
    int breakX, breakY;  // a texel changed after painting (-1: none)
    int wantW, wantH;
};

TEST(TextureRepeat, FindsTheSmallestTileThatKeepsTheMipLevels) {
    const Case cases[] = {
        {"water-like: a 16 tile over 960", 960, 960, 16, 16, 4, -1, -1, 16, 16},
        {"no mip levels: the tile may be as small as it is", 64, 64, 4, 4, 0, -1, -1, 4, 4},
        {"mip levels ask for a larger tile than the pattern's", 64, 64, 4, 4, 3, -1, -1, 8, 8},
        {"mip levels beyond the image: nothing smaller", 64, 64, 4, 4, 7, -1, -1, 64, 64},
        {"one texel off breaks the repeat along both axes", 64, 64, 8, 8, 0, 40, 33, 64, 64},
        {"repeats across only", 64, 32, 8, 32, 0, -1, -1, 8, 32},
        {"repeats down only", 32, 64, 32, 8, 0, -1, -1, 32, 8},
        {"a tile that is not a power of two is not used", 60, 60, 12, 12, 0, -1, -1, 60, 60},
        {"an image that repeats nothing", 16, 16, 16, 16, 0, -1, -1, 16, 16},
        {"one colour over an odd size: a single texel", 15, 15, 1, 1, 0, -1, -1, 1, 1},
        {"one colour over an even size", 8, 8, 1, 1, 0, -1, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture t = Repeated(c.w, c.h, c.tw, c.th);
        if (c.breakX >= 0) t.SetPixel(c.breakX, c.breakY, 1, 2, 3, 4);
        const RepeatedTile tile = FindRepeatedTile(t, c.mipLevels);
        EXPECT_EQ(tile.width, c.wantW);
        EXPECT_EQ(tile.height, c.wantH);
        EXPECT_EQ(tile.smaller, c.wantW < c.w || c.wantH < c.h);
    }
}

TEST(TextureRepeat, AChangeInTheLastRowOrColumnIsSeen) {
    // The comparison must reach the image's far edges, not only its first tiles.
    for (const bool lastRow : {true, false}) {
        SCOPED_TRACE(lastRow ? "last row" : "last column");
        Texture t = Repeated(32, 32, 4, 4);
        const int x = lastRow ? 17 : 31, y = lastRow ? 31 : 17;
        t.pixels()[(static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4 + 2] ^= 1;
        const RepeatedTile tile = FindRepeatedTile(t, 0);
        EXPECT_EQ(tile.width, 32);
        EXPECT_EQ(tile.height, 32);
        EXPECT_FALSE(tile.smaller);
    }
}

TEST(TextureRepeat, ImagesWithoutTheirPixelsAreLeftWhole) {
    auto target = Texture::RenderTarget(64, 64);
    EXPECT_FALSE(FindRepeatedTile(*target, 0).smaller);
    Texture shortList = Repeated(16, 16, 4, 4);
    shortList.pixels().resize(10);
    EXPECT_FALSE(FindRepeatedTile(shortList, 0).smaller);
    EXPECT_FALSE(FindRepeatedTile(Texture(), 0).smaller);
}

}  // namespace
}  // namespace emberloft::test
