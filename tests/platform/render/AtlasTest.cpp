// The generated block atlas: every tile the block kinds read is painted, opaque
// where the kind is drawn opaque, cut out where it is a card, clear where a model shows.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"
#include "platform/store/PngCodec.h"

namespace emberloft::test {
namespace {

// Tiles along each side of the atlas; the tile size in pixels is the image width divided by this.
constexpr int kCells = 60;

// Measures tiles of the built images by alpha and colour. Both images are loaded once for the
// suite and only read by the tests, while the tile size is worked out anew before each test.
class AtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlas = new PngCodec::Pixels(PngCodec::Load(std::string(EMBERLOFT_BINARY_DIR) + "/assets/atlas.png"));
        water = new PngCodec::Pixels(PngCodec::Load(std::string(EMBERLOFT_BINARY_DIR) + "/assets/water.png"));
    }
    static void TearDownTestSuite() {
        delete atlas;
        delete water;
    }
    // A fatal failure here keeps the test body from running, so no test divides or indexes with an
    // empty atlas.
    void SetUp() override {
        ASSERT_FALSE(atlas->empty()) << "the build writes assets/atlas.png";
        tile = atlas->width / kCells;
    }
    // Counts sort texels by alpha: 0 is clear, 255 opaque, anything between partial. Mean and
    // spread leave clear texels out; spread is the standard deviation of brightness on a 0 to 1
    // scale, so a flat tile gives about 0.
    struct Stats {
        int clear = 0, opaque = 0, partial = 0;
        Vector3 mean{0};
        float spread = 0;
    };
    // Column and row count tiles, not pixels. A rows value of zero or more limits the measurement
    // to that many pixel rows from the tile's top; the default takes the whole tile.
    static Stats Of(const PngCodec::Pixels& img, int col, int row, int rows = -1) {
        const int t = img.width / kCells;
        if (rows < 0) rows = t;
        Stats s;
        double l = 0, l2 = 0;
        int n = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < t; ++x) {
                // With 16-pixel tiles in a 960-pixel image, tile (2, 1) starts at pixel (32, 16),
                // which is byte (16 * 960 + 32) * 4 = 61568.
                const auto* p = &img.rgba[(static_cast<std::size_t>(row * t + y) * static_cast<std::size_t>(img.width) +
                                           static_cast<std::size_t>(col * t + x)) * 4];
                if (p[3] == 0) ++s.clear;
                else if (p[3] == 255) ++s.opaque;
                else ++s.partial;
                // A clear texel may hold any colour, so it is counted but kept out of the
                // averages.
                if (p[3] == 0) continue;
                Vector3 c(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
                s.mean += c;
                double lum = 0.3 * c.x + 0.59 * c.y + 0.11 * c.z;
                l += lum;
                l2 += lum * lum;
                ++n;
            }
        // A fully clear tile has nothing to average; mean and spread then stay 0 instead of
        // dividing by zero.
        if (n) {
            s.mean /= static_cast<float>(n);
            // Rounding can push the variance of a flat tile slightly below zero, and the square
            // root would then give NaN.
            s.spread = static_cast<float>(std::sqrt(std::max(0.0, l2 / n - (l / n) * (l / n))));
        }
        return s;
    }
    static inline PngCodec::Pixels* atlas = nullptr;
    static inline PngCodec::Pixels* water = nullptr;
    int tile = 0;
};

TEST_F(AtlasTest, SixtyBySixtyTilesOfSixteenPixelsOrMore) {
    EXPECT_EQ(atlas->width, atlas->height);
    EXPECT_EQ(atlas->width % kCells, 0);
    EXPECT_GE(tile, 16);
}

// Strips (six tiles: up, down, north, east, south, west) of the kinds drawn in the
// opaque mesh, and of the gems (walkable transparency drawn as solid facets).
TEST_F(AtlasTest, OpaqueKindsAreFullyPaintedAndTextured) {
    // Column and row name the strip's first tile, and each strip is six tiles wide. {6, 1, 18}
    // covers columns 6 to 11 and rows 1 to 18.
    struct Strip {
        int col, row, count;  // count strips going down the rows
        const char* what;
    } strips[] = {
        {0, 2, 12, "grass to gravel-grass"}, {0, 15, 2, "autumn leaves, stone cobble"}, {0, 19, 1, "stone brick"},
        {6, 1, 18, "metal, brick, base (first six colours)"}, {12, 0, 17, "metal, brick, base (last five), multicolour"},
        {24, 12, 5, "wool"}, {30, 9, 10, "crosshatch"}, {36, 0, 9, "sparkle"}, {42, 0, 13, "gems, lava, obsidian, scales"},
        {6, 0, 1, "crate"},
    };
    // The plain block is checked for opacity only, since it may be flat; the strips below must
    // also vary in brightness.
    Stats plain = Of(*atlas, 0, 0);
    EXPECT_EQ(plain.opaque, tile * tile) << "the plain block";
    for (const auto& s : strips)
        for (int r = 0; r < s.count; ++r)
            for (int f = 0; f < 6; ++f) {
                Stats st = Of(*atlas, s.col + f, s.row + r);
                EXPECT_EQ(st.opaque, tile * tile) << s.what << " tile (" << s.col + f << ", " << s.row + r << ")";
                EXPECT_GT(st.spread, 0.02f) << s.what << " tile (" << s.col + f << ", " << s.row + r << ") is flat";
            }
}

TEST_F(AtlasTest, CardsAreCutOutWithCrispEdges) {
    const int cards[][2] = {{0, 14}, {1, 14}, {5, 14}, {6, 19}, {7, 19}, {8, 19}, {9, 19}, {10, 19}, {11, 19}};
    for (const auto& c : cards) {
        Stats s = Of(*atlas, c[0], c[1]);
        // With 16-pixel tiles this asks for more than 85 clear texels of 256, and the next check
        // for more than 16 opaque ones.
        EXPECT_GT(s.clear, tile * tile / 3) << "card (" << c[0] << ", " << c[1] << ") shows the world behind it";
        EXPECT_GT(s.opaque, tile) << "card (" << c[0] << ", " << c[1] << ") has a plant on it";
        EXPECT_EQ(s.partial, 0) << "alpha-tested: no half-clear texels";
    }
}

TEST_F(AtlasTest, GlassShowsAFrameAndLetsTheViewThrough) {
    for (int f = 0; f < 6; ++f) {
        Stats s = Of(*atlas, f, 1);
        EXPECT_GT(s.clear, tile * tile / 2);
        // A border one texel wide has 4 * tile - 4 texels because the corners are shared: 60 for a
        // 16-pixel tile.
        EXPECT_GE(s.opaque, tile * 4 - 4) << "a frame around the pane";
    }
}

TEST_F(AtlasTest, FenceTilesAreSolidWood) {
    for (int col : {2, 4}) {
        Stats s = Of(*atlas, col, 14);
        EXPECT_EQ(s.opaque, tile * tile);
        EXPECT_GT(s.mean.x, s.mean.z + 0.15f) << "brown";
    }
}

TEST_F(AtlasTest, ModelKindsTileIsClear) {
    for (int f = 0; f < 6; ++f) EXPECT_EQ(Of(*atlas, 42 + f, 19).clear, tile * tile) << "doors and ladders show their model only";
}

TEST_F(AtlasTest, GrassSidesHaveTheGrassOnTop) {
    for (int row : {2, 13})
        for (int f = 2; f < 6; ++f) {
            // Faces 2 to 5 are the sides, after up and down. Only the top two pixel rows are
            // measured here.
            Stats top = Of(*atlas, f, row, 2);
            Stats whole = Of(*atlas, f, row);
            EXPECT_GT(top.mean.y, top.mean.x) << "green at the top of (" << f << ", " << row << ")";
            // The green lead over red must shrink across the whole tile, which fails if the side
            // is green all the way down.
            EXPECT_LT(whole.mean.y - whole.mean.x, top.mean.y - top.mean.x);
        }
}

TEST_F(AtlasTest, ColourFamiliesDifferFromEachOther) {
    // The eleven metals: column 6 rows 1, 4, ... 16, then column 12 rows 0, 3, ... 12.
    std::vector<Vector3> metals;
    for (int i = 0; i < 6; ++i) metals.push_back(Of(*atlas, 6, 1 + 3 * i).mean);
    for (int i = 0; i < 5; ++i) metals.push_back(Of(*atlas, 12, 3 * i).mean);
    // Compares every pair once, 55 pairs for eleven colours, so no two metals can look alike.
    for (std::size_t i = 0; i < metals.size(); ++i)
        for (std::size_t j = i + 1; j < metals.size(); ++j)
            EXPECT_GT(glm::length(metals[i] - metals[j]), 0.08f) << "metal colours " << i << " and " << j;
    // Red metal is red, blue metal is blue.
    EXPECT_GT(metals[2].x, metals[2].z + 0.3f);
    // Index 6 is the first entry from column 12, at row 0; index 2 above is column 6, row 7.
    EXPECT_GT(metals[6].z, metals[6].x + 0.3f);
}

TEST_F(AtlasTest, WaterTextureRepeatsOneTranslucentTileEverywhere) {
    ASSERT_FALSE(water->empty());
    EXPECT_EQ(water->width, atlas->width);
    // Two tiles far apart stand for the whole texture; their means must match almost exactly.
    Stats a = Of(*water, 0, 11), b = Of(*water, 37, 52);
    EXPECT_EQ(a.partial, tile * tile) << "blended, neither clear nor opaque";
    EXPECT_GT(a.mean.z, a.mean.x + 0.2f);
    EXPECT_LT(glm::length(a.mean - b.mean), 1e-4f);
}

}  // namespace
}  // namespace emberloft::test
