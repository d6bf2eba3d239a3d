// Worlds are regenerated from their seed and a chunk's save file holds only the cells
// the player changed, so the generator must make exactly the same chunk for a given
// random seed and origin forever: a drift would corrupt every existing save. These
// hashes were recorded from the generator and pin every cell (class name and kept
// fields), the meshing bounds and how much of the random sequence a chunk consumes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/KeptFields.h"
#include "world/World.h"
#include "worldgen/Structure.h"
#include "worldgen/TerrainGen.h"

namespace emberloft {
namespace {
using VmVoxel::Chunk;

// 64-bit FNV-1a over everything fed to it.
class Hasher : public KeptFields {
public:
    std::uint64_t value = 1469598103934665603ull;

    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) value = (value ^ b[i]) * 1099511628211ull;
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    void Text(const char* s) {
        Int(static_cast<std::int64_t>(std::strlen(s)));
        Bytes(s, std::strlen(s));
    }

    void Field(const char* name, bool& v) override {
        Text(name);
        Int(v);
    }
    void Field(const char* name, int& v) override {
        Text(name);
        Int(v);
    }
    void Field(const char* name, float& v) override {
        Text(name);
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Int(bits);
    }
    void Field(const char* name, std::string& v) override {
        Text(name);
        Text(v.c_str());
    }
    void Field(const char* name, std::shared_ptr<Block>& v) override {
        Text(name);
        Text(v ? v->ClassName() : "");
    }
    void Field(const char* name, WorldPos& v) override {
        Text(name);
        Int(v.x);
        Int(v.y);
        Int(v.z);
    }
};

struct GoldenCase {
    const char* what;
    std::uint32_t randomSeed;
    int x, z;                         // chunk origin
    std::uint64_t hash;               // recorded from the generator
    std::set<std::string> mustHold;   // kinds the chunk is known to hold, so the table stays varied
};

class TerrainGenGolden : public test::HostTest, public ::testing::WithParamInterface<GoldenCase> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        world = host->scene().CreateObject("World")->CreateComponent<World>();
        Structure::LoadDecorations(*world);
    }
    World* world = nullptr;
};

// Counts caves without changing them, so the table is known to include one.
class CountingGen : public TerrainGen {
public:
    int worms = 0;
    void GenerateWorm(Chunk& chunk) override {
        ++worms;
        TerrainGen::GenerateWorm(chunk);
    }
};

TEST_P(TerrainGenGolden, GeneratesTheRecordedChunk) {
    const GoldenCase& g = GetParam();
    ASSERT_FALSE(world->Trees.empty());
    ASSERT_FALSE(world->Grass.empty());
    ASSERT_FALSE(world->Seaweed.empty());
    Random::Seed(g.randomSeed);
    Chunk& chunk = *world->CreateChunk(g.x, 0, g.z);  // the world has no generator: empty
    CountingGen gen;
    gen.Trees = world->Trees;
    gen.PineTrees = world->PineTrees;
    gen.Grass = world->Grass;
    gen.Seaweed = world->Seaweed;
    gen.ChunkGen(chunk);

    Hasher h;
    std::map<std::string, int> kinds;
    for (int x = 0; x < Chunk::chunkSizeX; ++x)
        for (int y = 0; y < Chunk::chunkSizeY; ++y)
            for (int z = 0; z < Chunk::chunkSizeZ; ++z) {
                Block* b = chunk.blocks[x][y][z].get();
                if (!b) {
                    h.Text("");
                    continue;
                }
                ++kinds[b->ClassName()];
                h.Text(b->ClassName());
                b->Keep(h);
            }
    for (auto& column : chunk.BlockHeights)
        for (int top : column) h.Int(top);
    h.Int(chunk.maxHeight);
    h.Int(chunk.update);
    // The next draw shows how many the chunk took: the next chunk's layers depend on it.
    h.Int(static_cast<std::int64_t>(Random::Engine()()));
    if (gen.worms) kinds["(cave)"] = gen.worms;

    std::string held;
    for (const auto& [k, n] : kinds) held += k + " " + std::to_string(n) + "; ";
    for (const auto& k : g.mustHold) EXPECT_TRUE(kinds.count(k)) << g.what << " holds no " << k << ": " << held;
    char actual[32];
    std::snprintf(actual, sizeof actual, "0x%016llx", static_cast<unsigned long long>(h.value));
    EXPECT_EQ(h.value, g.hash) << g.what << " generated " << actual << " (" << held << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, TerrainGenGolden,
    ::testing::Values(
        GoldenCase{"origin_shore", 7, 0, 0, 0xbc43cd047fd0c56aull, {"BlockSand", "BlockGravel", "BlockGravelGrass"}},
        GoldenCase{"shore_water_trees_flowers", 7, -10, -20, 0x132aaeb08f4039d8ull,
                   {"BlockWater", "BlockAir", "BlockBark", "BlockLeaves", "BlockFlower", "BlockCrabGrass"}},
        GoldenCase{"trees", 7, 10, 0, 0xb6030ffac92d1a96ull, {"BlockBark", "BlockLeaves"}},
        GoldenCase{"rare_fairy_flower", 7, -40, -20, 0x21fcd28987fe806eull, {"BlockFairyFlower", "BlockCrabGrass"}},
        GoldenCase{"sea_seaweed_seahorse", 7, 20, -40, 0xde5112cba149b369ull, {"BlockWater", "BlockSeaweed", "BlockSeaweedSeahorse"}},
        GoldenCase{"open_sea", 7, 0, -40, 0xe996e781ebaafa46ull, {"BlockWater", "BlockAir", "BlockSand"}},
        GoldenCase{"volcano", 7, -1000, 30, 0x289c3d547d950d34ull, {"BlockLava", "BlockLavaSmoke"}},
        GoldenCase{"volcano_slope", 7, -1000, 20, 0x7e1ee2fe60a906e7ull, {"BlockLava", "Block", "BlockRockyEarth", "BlockGrass"}},
        GoldenCase{"cave_by_a_volcano", 7, -1000, -40, 0x89bcbb61ca77adaeull, {"(cave)", "BlockAir", "BlockLava"}},
        GoldenCase{"far_negative_mountain", 7, -100000, -100000, 0x00ee0c2312f30d02ull, {"Block", "BlockRockyEarth", "BlockSnowGrass"}},
        GoldenCase{"far_negative_cave", 7, -100000, -30, 0x4a52844cd521469aull, {"(cave)", "BlockAir"}},
        GoldenCase{"far_negative_volcano", 7, -100000, 1000, 0x11913bca2d97b209ull, {"BlockLava", "BlockLavaSmoke", "Block"}},
        GoldenCase{"far_positive_cave_in_trees", 7, 100000, 20, 0xf8089d9c6db7c949ull, {"(cave)", "BlockBark", "BlockLeaves"}},
        GoldenCase{"far_positive_mountain_trees", 7, 100000, 100, 0xfa50f5eec76efc22ull, {"Block", "BlockBark", "BlockLeaves"}},
        GoldenCase{"far_mixed_signs", 7, 100000, -100000, 0x18c2283e093baa6aull, {"BlockBark", "BlockLeaves"}},
        GoldenCase{"far_mixed_signs_lava", 7, -40, 100000, 0x3d9162c2248d04f0ull, {"BlockLava"}},
        GoldenCase{"far_deep_sea_fish", 7, 1000, 100000, 0xef231fd5234cf8b6ull, {"BlockSeaweedFish", "BlockSeaweedSeahorse"}},
        // Another random sequence: layer boundaries, rare plants and caves move.
        GoldenCase{"origin_shore_other_seed", 12345, 0, 0, 0x94251b9ffa169ed4ull, {"BlockGravelGrass"}},
        GoldenCase{"trees_other_seed", 99, 0, 10, 0xb1cd3e2366dff673ull, {"BlockBark", "BlockLeaves"}},
        GoldenCase{"mountain_other_seed", 2026, 1000, 100, 0x47aa016b1119ef4aull, {"Block", "BlockRockyEarth"}}),
    [](const auto& test) { return std::string(test.param.what); });

}  // namespace
}  // namespace emberloft
