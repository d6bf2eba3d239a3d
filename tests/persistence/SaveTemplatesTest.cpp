// The built-in templates that the savedata tool encodes at build time.
#include <gtest/gtest.h>

#include <set>

#include "blocks/BlockFence.h"
#include "persistence/ChunkSaveFiles.h"
#include "persistence/Save.h"
#include "persistence/Serialization.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/Files.h"
#include "support/HostFixture.h"
#include "world/Chunk.h"
#include "world/Creature.h"
#include "world/World.h"
#include "worldgen/TerrainGen.h"
#include "worldgen/TerrainGenSource.h"

namespace emberloft {
namespace {
using VmVoxel::Chunk;

// Works on the assets made by the build and not on test data, so a failure here can mean a bad
// template as well as bad code.
class SaveTemplates : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Resources::SetAssetsDir(std::filesystem::path(EMBERLOFT_BINARY_DIR) / "assets");
    }
    // A missing template gives an empty result without a failure, and the caller's ASSERT reports
    // it. One that is present but cannot be decoded is also reported here, with the decoder's
    // message.
    std::optional<Save> Template(const std::string& path) {
        auto bytes = Resources::LoadBytes(path);
        if (!bytes) return std::nullopt;
        std::string error;
        auto s = Serialization::Decode(*bytes, error);
        EXPECT_TRUE(s) << path << ": " << error;
        return s;
    }
};

TEST_F(SaveTemplates, TheStartChunkTemplateHoldsABuildOnTheGround) {
    auto s = Template("SaveData/0,0,0");
    ASSERT_TRUE(s) << "the start chunk ships a template";
    EXPECT_TRUE(s->creatures.Empty());
    std::set<std::string> kinds;
    int fences = 0, linked = 0;
    for (const auto& [key, block] : s->blocks) {
        ASSERT_TRUE(Chunk::InRange(key.x, key.y, key.z));
        EXPECT_TRUE(block->changed) << "template cells stay when the player saves the chunk";
        kinds.insert(block->ClassName());
        if (auto* f = dynamic_cast<BlockFence*>(block.get())) {
            ++fences;
            if (f->targetFence) {
                ++linked;
                // The target is the very fence standing in a neighbouring cell of this record.
                bool found = false;
                // Compares pointers, so a fence that merely looks like the target does not count.
                // A link to a fence outside this record would fail.
                for (const auto& [k2, b2] : s->blocks) found |= b2 == f->targetFence;
                EXPECT_TRUE(found);
            }
        }
    }
    EXPECT_GE(kinds.size(), 5u) << "a build of several materials";
    EXPECT_GT(fences, 0);
    EXPECT_GT(linked, 0);

    // Nothing floats: under every lowest block of a column stands generated ground.
    TerrainGen gen;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            // Stays at -1 for a column without template blocks, which is then skipped. Air cells
            // do not count, since a template may also hold dug-out cells.
            int lowest = -1;
            for (const auto& [key, block] : s->blocks)
                if (key.x == x && key.z == z && std::string(block->ClassName()) != "BlockAir" &&
                    (lowest < 0 || key.y < lowest))
                    lowest = key.y;
            if (lowest >= 0) {
                // A column height of 12 asks for the lowest block at exactly 13: higher would
                // float, lower would be sunk into the ground.
                EXPECT_EQ(lowest, gen.ColumnShape(x, z).height + 1) << "column " << x << ", " << z;
            }
        }
}

TEST_F(SaveTemplates, TheStartingCreaturesAreTheThreeFreeKindsOnTheGround) {
    auto s = Template("SaveData/dragons");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->blocks.Empty());
    std::set<Creature::CreatureType> types;
    TerrainGen gen;
    for (const auto& [key, c] : s->creatures) {
        types.insert(c->Type);
        EXPECT_EQ(key, c->worldPos);
        // Ground below 10 counts as 10. A column of height 7 puts the creature at y 11, one of
        // height 15 at y 16.
        int ground = std::max(gen.ColumnShape(key.x, key.z).height, 10);
        EXPECT_EQ(key.y, ground + 1);
        EXPECT_LE(std::abs(key.x), 20) << "near the start";
        // Distance in z is measured from 10, so z may run from -10 to 30, while x runs from -20 to
        // 20.
        EXPECT_LE(std::abs(key.z - 10), 20) << "near the start";
    }
    // Comparing whole sets also rules out a fourth kind. Together with the count of three below,
    // it means one creature of each kind.
    EXPECT_EQ(types, (std::set<Creature::CreatureType>{Creature::CreatureType::ZorurEvuvar,
                                                       Creature::CreatureType::AquaDragon,
                                                       Creature::CreatureType::BananaDragon}));
    // No creature file exists under this world name, so the loader falls back to the template.
    auto loaded = Serialization::LoadCreatures("fresh-world");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), 3u);
}

TEST_F(SaveTemplates, AFreshWorldShowsTheTemplateAndCopiesItIntoThePlayersFileOnFirstSave) {
    World* world = host->scene().CreateObject("World")->CreateComponent<World>();
    TerrainGenSource generator;
    ChunkSaveFiles loader;
    // The generator and the loader must be set before the chunk is created, because creation is
    // what fills the chunk from both.
    world->generator = &generator;
    world->loader = &loader;
    auto s = Template("SaveData/0,0,0");
    ASSERT_TRUE(s);
    Chunk* c = world->CreateChunk(0, 0, 0);
    ASSERT_TRUE(c);
    for (const auto& [key, block] : s->blocks) {
        ASSERT_TRUE(c->blocks[key.x][key.y][key.z]);
        EXPECT_STREQ(c->blocks[key.x][key.y][key.z]->ClassName(), block->ClassName());
        // Only a lower bound, because other blocks of the same column may reach higher than this
        // one.
        EXPECT_GE(c->BlockHeights[key.x][key.z], key.y);
    }
    world->SaveAll();
    auto own = Files::ReadBytes(Serialization::SaveLocation(world->worldName) + "0,0,0.bin");
    ASSERT_TRUE(own);
    std::string error;
    auto mine = Serialization::Decode(*own, error);
    ASSERT_TRUE(mine) << error;
    // The template's cells are marked as changed and are therefore written, while generated ground
    // is not. Equal counts show that nothing was lost and no generated cell slipped in.
    EXPECT_EQ(mine->blocks.Count(), s->blocks.Count());
}

}  // namespace
}  // namespace emberloft
