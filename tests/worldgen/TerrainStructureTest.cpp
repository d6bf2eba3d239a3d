/*
 * Checks that structure templates written as text become voxel boxes with the expected cells, that
 * malformed text is refused with an error pointing at the fault, and that the decoration sets
 * shipped under assets obey the rules world generation relies on. The parser tests feed strings
 * straight to Structure::ParseSet, while the shipped sets go through LoadSet and LoadDecorations
 * and are judged by the World's lists and the captured log.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "world/World.h"
#include "worldgen/Structure.h"

namespace emberloft {
namespace {
using BT = BlockObj::BlockType;

TEST(TerrainStructure, CalcIndexRunsXThenYThenZ) {
    Structure s;
    s.width = 3;
    s.height = 4;
    s.depth = 2;
    EXPECT_EQ(s.CalcIndex(0, 0, 0), 0);
    // The three dimensions differ, so mixing up two axes changes a result: one step in y skips 3
    // cells, one step in z skips 3 * 4 = 12, and the last cell is 2 + 3 * 3 + 12 = 23 of 24.
    EXPECT_EQ(s.CalcIndex(2, 0, 0), 2);
    EXPECT_EQ(s.CalcIndex(0, 1, 0), 3);
    EXPECT_EQ(s.CalcIndex(0, 0, 1), 12);
    EXPECT_EQ(s.CalcIndex(2, 3, 1), 23);
}

TEST(TerrainStructure, ParsesASetOfTemplates) {
    const char* text = R"(# two templates
structure post
size 1 2 1
key B Bark
layer 0
B
layer 1
B

structure crown
size 3 1 2
key L Leaves
key _ None
layer 0
L._
__L
)";
    std::string error;
    auto set = Structure::ParseSet(text, error);
    // Asserts rather than expects, because the lines below dereference the set and then index two
    // entries.
    ASSERT_TRUE(set) << error;
    ASSERT_EQ(set->size(), 2u);
    const Structure& post = *(*set)[0];
    EXPECT_EQ(post.name, "post");
    EXPECT_EQ(post.At(0, 1, 0), BT::Bark);
    const Structure& crown = *(*set)[1];
    EXPECT_EQ(crown.width, 3);
    EXPECT_EQ(crown.depth, 2);
    EXPECT_EQ(crown.At(0, 0, 0), BT::Leaves);
    EXPECT_EQ(crown.At(1, 0, 0), std::nullopt) << "'.' is an empty cell";
    // A cell keyed to None holds a value, unlike '.', which gives nullopt; the parser has to keep
    // the two apart.
    EXPECT_EQ(crown.At(2, 0, 0), BT::None);
    EXPECT_EQ(crown.At(2, 0, 1), BT::Leaves) << "the second row is z = 1";
    EXPECT_EQ(crown.At(3, 0, 0), std::nullopt) << "outside the box";
}

// One malformed input. The what text becomes the test's name, and line is a fragment the error
// must contain, which need not be a line number.
struct BadSet {
    const char* what;
    const char* text;
    const char* line;
};

class TerrainStructureRejects : public ::testing::TestWithParam<BadSet> {};

TEST_P(TerrainStructureRejects, AndSaysWhere) {
    std::string error;
    EXPECT_FALSE(Structure::ParseSet(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().line), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TerrainStructureRejects,
    ::testing::Values(BadSet{"empty", "# nothing\n", "no structure"},
                      BadSet{"unknown kind", "structure a\nsize 1 1 1\nkey B Barkk\n", "line 3"},
                      BadSet{"unkeyed character", "structure a\nsize 1 1 1\nlayer 0\nQ\n", "line 4"},
                      BadSet{"short row", "structure a\nsize 2 1 1\nkey B Bark\nlayer 0\nB\n", "line 5"},
                      BadSet{"missing row", "structure a\nsize 1 1 2\nkey B Bark\nlayer 0\nB\n", "incomplete"},
                      BadSet{"layer out of range", "structure a\nsize 1 1 1\nlayer 1\n", "line 3"},
                      BadSet{"huge", "structure a\nsize 1000 1000 1000\n", "line 2"},
                      BadSet{"zero size", "structure a\nsize 0 1 1\n", "line 2"},
                      BadSet{"no size", "structure a\nlayer 0\n", "line 2"},
                      BadSet{"row before a structure", "B\n", "line 1"}),
    [](const auto& test) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "short
        // row" becomes short_row. The cast matters because isalnum is undefined for negative char
        // values.
        std::string n = test.param.what;
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

class TerrainBuiltInStructures : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Resources::SetAssetsDir(std::filesystem::path(EMBERLOFT_SOURCE_DIR) / "assets");
    }
};

bool Has(const Structure& s, BT t) {
    for (const auto& v : s.voxels)
        if (v == t) return true;
    return false;
}

TEST_F(TerrainBuiltInStructures, EverySetLoadsAndFollowsTheGeneratorsConventions) {
    World* world = host->scene().CreateObject("World")->CreateComponent<World>();
    // The capture has to exist before the load, or errors logged while loading would go unseen.
    LogCapture log;
    Structure::LoadDecorations(*world);
    EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);

    ASSERT_GE(world->Grass.size(), 2u);
    for (const auto& g : world->Grass) EXPECT_EQ(g->width, 1) << g->name << ": tufts may stand at a chunk border";
    EXPECT_TRUE(Has(*world->Grass.back(), BT::Fairy)) << "the rare last tuft";

    ASSERT_GE(world->Seaweed.size(), 3u);
    EXPECT_EQ(world->Seaweed[0]->height, 1) << "the shallow-water seaweed never breaks the surface";
    // The size assertion above keeps n - 1 and n - 2 in range.
    std::size_t n = world->Seaweed.size();
    EXPECT_TRUE(Has(*world->Seaweed[n - 1], BT::SeaweedFish) || Has(*world->Seaweed[n - 1], BT::SeaweedSeahorse));
    EXPECT_TRUE(Has(*world->Seaweed[n - 2], BT::SeaweedFish) || Has(*world->Seaweed[n - 2], BT::SeaweedSeahorse));
    for (const auto& s : world->Seaweed) EXPECT_LE(s->height, 3) << s->name << ": deep water is at most 3 cells";

    for (auto* set : {&world->Trees, &world->PineTrees}) {
        ASSERT_GE(set->size(), 2u);
        // Starts again at 0 for each set, so pines are not compared with the other trees; equal
        // heights in a row pass.
        int previous = 0;
        for (const auto& t : *set) {
            EXPECT_TRUE(Has(*t, BT::Bark) && Has(*t, BT::Leaves)) << t->name;
            EXPECT_LE(t->width, 10) << t->name << " must fit a chunk";
            EXPECT_GE(t->height, previous) << t->name << ": small to large";
            previous = t->height;
            // The trunk stands on the centre cell, where the stamp is centred.
            EXPECT_EQ(t->At(t->width / 2, 0, t->depth / 2), BT::Bark) << t->name;
        }
    }
}

TEST_F(TerrainBuiltInStructures, AMissingSetIsLoggedAndEmpty) {
    LogCapture log;
    EXPECT_TRUE(Structure::LoadSet("NoSuchSet").empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "structures/NoSuchSet.txt"));
}

}  // namespace
}  // namespace emberloft
