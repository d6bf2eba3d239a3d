// The generated block atlas: every tile the block kinds read is painted, opaque
// where the kind is drawn opaque, cut out where it is a card, clear where a model shows.
// The kinds are walked from the block tables, so a new kind is checked without a new line.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "blocks/BlockKinds.h"
#include "blocks/BlockObj.h"
#include "platform/core/Math.h"
#include "platform/store/PngCodec.h"
#include "world/AtlasLayout.h"

namespace emberloft::test {
namespace {

constexpr int kCells = Atlas::kCells;
using Dir = Block::Direction;
constexpr Dir kFaces[6] = {Dir::up, Dir::down, Dir::north, Dir::east, Dir::south, Dir::west};

/// One block of every stored class and one of every placeable type, labelled for
/// failure messages.
std::vector<std::pair<std::string, std::shared_ptr<Block>>> EveryKind() {
    std::vector<std::pair<std::string, std::shared_ptr<Block>>> out;
    // A stored strip kind reads its strip from the record; the type rows give it one.
#define STORED(Class) \
    if (!std::is_base_of_v<StripBlock, Class>) out.emplace_back(#Class, CreateBlockByClassName(#Class));
    EMBERLOFT_STORED_BLOCK_KINDS(STORED)
#undef STORED
#define TYPE(Name, ...) out.emplace_back(#Name, BlockObj::BuildBlock(BlockObj::BlockType::Name));
    EMBERLOFT_BLOCK_TYPES(TYPE)
#undef TYPE
    return out;
}

bool InModelOnlyStrip(Block::Tile t) {
    return t.y == Atlas::ModelOnly.y && t.x >= Atlas::ModelOnly.x && t.x < Atlas::ModelOnly.x + Atlas::kStripLength;
}
bool Drawn(Block& b) { return !b.IsWater() && std::string(b.ClassName()) != "BlockAir" && std::string(b.ClassName()) != "BlockNull"; }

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
    void SetUp() override {
        ASSERT_FALSE(atlas->empty()) << "the build writes assets/atlas.png";
        tile = atlas->width / kCells;
    }
    struct Stats {
        int clear = 0, opaque = 0, partial = 0;
        Vector3 mean{0};
        float spread = 0;
    };
    static Stats Of(const PngCodec::Pixels& img, int col, int row, int rows = -1) {
        const int t = img.width / kCells;
        if (rows < 0) rows = t;
        Stats s;
        double l = 0, l2 = 0;
        int n = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < t; ++x) {
                const auto* p = &img.rgba[(static_cast<std::size_t>(row * t + y) * static_cast<std::size_t>(img.width) +
                                           static_cast<std::size_t>(col * t + x)) * 4];
                if (p[3] == 0) ++s.clear;
                else if (p[3] == 255) ++s.opaque;
                else ++s.partial;
                if (p[3] == 0) continue;
                Vector3 c(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
                s.mean += c;
                double lum = 0.3 * c.x + 0.59 * c.y + 0.11 * c.z;
                l += lum;
                l2 += lum * lum;
                ++n;
            }
        if (n) {
            s.mean /= static_cast<float>(n);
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

// Every tile a drawn kind reads: kinds in the opaque mesh and the gems (walkable
// transparency drawn as solid facets) are fully painted and textured; plants show a
// cut-out card on their sides; kinds that show a model read a clear tile.
TEST_F(AtlasTest, EveryTileAKindReadsIsPaintedForHowItIsDrawn) {
    Stats plain = Of(*atlas, Atlas::Plain.x, Atlas::Plain.y);
    EXPECT_EQ(plain.opaque, tile * tile) << "the plain block";
    for (const auto& [label, b] : EveryKind()) {
        SCOPED_TRACE(label);
        ASSERT_NE(b, nullptr);
        if (!Drawn(*b)) continue;
        for (Dir d : kFaces) {
            const Block::Tile t = b->TexturePosition(d);
            ASSERT_TRUE(t.x >= 0 && t.x < kCells && t.y >= 0 && t.y < kCells) << t.x << ", " << t.y;
            const Stats st = Of(*atlas, t.x, t.y);
            const std::string at = "tile (" + std::to_string(t.x) + ", " + std::to_string(t.y) + ")";
            if (InModelOnlyStrip(t)) {
                EXPECT_EQ(st.clear, tile * tile) << at << ": the kind shows its model only";
            } else if (b->IsGrass()) {
                if (d == Dir::up || d == Dir::down) continue;  // a card's ends are not its picture
                EXPECT_GT(st.clear, tile * tile / 3) << at << ": the card shows the world behind it";
                EXPECT_GT(st.opaque, tile) << at << ": the card has a plant on it";
                EXPECT_EQ(st.partial, 0) << at << ": alpha-tested, no half-clear texels";
            } else if (std::string(b->ClassName()) == "BlockGlass") {
                EXPECT_GT(st.clear, tile * tile / 2) << at;
                EXPECT_GE(st.opaque, tile * 4 - 4) << at << ": a frame around the pane";
            } else {
                EXPECT_EQ(st.opaque, tile * tile) << at;
                EXPECT_GT(st.spread, 0.02f) << at << " is flat";
            }
        }
    }
}

TEST_F(AtlasTest, GlassShowsAFrameAndLetsTheViewThrough) {
    for (int f = 0; f < Atlas::kStripLength; ++f) {
        Stats s = Of(*atlas, Atlas::Glass.x + f, Atlas::Glass.y);
        EXPECT_GT(s.clear, tile * tile / 2);
        EXPECT_GE(s.opaque, tile * 4 - 4) << "a frame around the pane";
    }
}

TEST_F(AtlasTest, FenceTilesAreSolidWood) {
    for (AtlasCell c : {Atlas::FencePanel, Atlas::FencePost}) {
        Stats s = Of(*atlas, c.x, c.y);
        EXPECT_EQ(s.opaque, tile * tile);
        EXPECT_GT(s.mean.x, s.mean.z + 0.15f) << "brown";
    }
}

TEST_F(AtlasTest, GrassSidesHaveTheGrassOnTop) {
    for (AtlasCell strip : {Atlas::Grass, Atlas::GravelGrass})
        for (int f = 2; f < Atlas::kStripLength; ++f) {  // the four sides
            const int col = strip.x + f, row = strip.y;
            Stats top = Of(*atlas, col, row, 2);
            Stats whole = Of(*atlas, col, row);
            EXPECT_GT(top.mean.y, top.mean.x) << "green at the top of (" << col << ", " << row << ")";
            EXPECT_LT(whole.mean.y - whole.mean.x, top.mean.y - top.mean.x);
        }
}

TEST_F(AtlasTest, ColourFamiliesDifferFromEachOther) {
    std::vector<Vector3> metals;
    for (Atlas::Hue h : Atlas::kTripleHues) metals.push_back(Of(*atlas, Atlas::Metal(h).x, Atlas::Metal(h).y).mean);
    for (std::size_t i = 0; i < metals.size(); ++i)
        for (std::size_t j = i + 1; j < metals.size(); ++j)
            EXPECT_GT(glm::length(metals[i] - metals[j]), 0.08f) << "metal colours " << i << " and " << j;
    // Red metal is red, blue metal is blue.
    const Vector3 red = Of(*atlas, Atlas::Metal(Atlas::Hue::Red).x, Atlas::Metal(Atlas::Hue::Red).y).mean;
    const Vector3 blue = Of(*atlas, Atlas::Metal(Atlas::Hue::Blue).x, Atlas::Metal(Atlas::Hue::Blue).y).mean;
    EXPECT_GT(red.x, red.z + 0.3f);
    EXPECT_GT(blue.z, blue.x + 0.3f);
}

TEST_F(AtlasTest, WaterTextureRepeatsOneTranslucentTileEverywhere) {
    ASSERT_FALSE(water->empty());
    EXPECT_EQ(water->width, atlas->width);
    Stats a = Of(*water, 0, 11), b = Of(*water, 37, 52);
    EXPECT_EQ(a.partial, tile * tile) << "blended, neither clear nor opaque";
    EXPECT_GT(a.mean.z, a.mean.x + 0.2f);
    EXPECT_LT(glm::length(a.mean - b.mean), 1e-4f);
}

}  // namespace
}  // namespace emberloft::test
