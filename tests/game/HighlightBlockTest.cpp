// The block highlight on a small real world: it marks the aimed block every tenth
// frame, keeps its mark when the aim finds the sky, water, fire or air, and follows a
// hit that carries no block only while something is marked.
#include <gtest/gtest.h>

#include "blocks/BlockFire.h"
#include "blocks/BlockWater.h"
#include "content/PlayerRig.h"
#include "game/HighlightBlock.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/SceneObject.h"
#include "support/PlayerFixture.h"
#include "world/BlockAir.h"

namespace emberloft::test {
namespace {

// Ground cells y = 0..14; the eye stands 1.1 above a body at 15.05.
constexpr int kTop = 14;
const WorldPos kAhead{0, kTop, 2};  // met by a 45° look north
const WorldPos kRight{2, kTop, 0};  // met by a 45° look east

class HighlightTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        MakeFlatWorld(1, kTop);
        // Nobody drives the walking controller here: the body and the camera stay as set.
        BuildPlayer({.driven = false});
        rig.body->SetPosition({0, kTop + 1.05f, 0});
        mark = rig.highlight->highlight.Get();
        ASSERT_NE(mark, nullptr);
    }
    void Aim(float pitch, float yaw) { rig.camera->SetLocalRotation(Math::Euler(pitch, yaw, 0)); }
    void AimAhead() { Aim(45, 0); }
    void AimRight() { Aim(45, 90); }
    void AimSky() { Aim(-45, 0); }
    /// Runs frames up to and including the next one on which the highlight updates.
    void RunToStep() {
        do {
            Frames(1);
        } while (Time::frameCount() % HighlightBlock::framesPerStep != 0);
    }
    bool MarkedAt(const WorldPos& p) const {
        return mark->activeFlag() && mark->position() == Vector3(static_cast<float>(p.x), static_cast<float>(p.y),
                                                                  static_cast<float>(p.z));
    }

    SceneObject* mark = nullptr;
};

TEST_F(HighlightTest, TheMarkStartsHiddenAndFramesTheAimedBlock) {
    EXPECT_FALSE(mark->activeFlag());
    AimAhead();
    RunToStep();
    EXPECT_TRUE(MarkedAt(kAhead));
    EXPECT_EQ(rig.highlight->lastBlock, At(kAhead.x, kAhead.y, kAhead.z));
    AimRight();
    RunToStep();
    EXPECT_TRUE(MarkedAt(kRight));
}

struct KeepCase {
    const char* name;
    /// What the cell to the right holds when the aim turns to it (null: aim at the sky).
    std::shared_ptr<Block> (*make)();
    bool moves;
};

class KeepMarkTest : public HighlightTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepMarkTest, SkyWaterFireAndAirKeepThePreviousMark) {
    const KeepCase& c = GetParam();
    AimAhead();
    RunToStep();
    ASSERT_TRUE(MarkedAt(kAhead));
    const auto marked = rig.highlight->lastBlock;
    if (c.make) {
        // The collider still has the old cube there, so the aim meets this block.
        Put(kRight.x, kRight.y, kRight.z, c.make());
        AimRight();
    } else {
        AimSky();
    }
    RunToStep();
    RunToStep();
    if (c.moves) {
        EXPECT_TRUE(MarkedAt(kRight)) << c.name;
    } else {
        EXPECT_TRUE(MarkedAt(kAhead)) << c.name;
        EXPECT_EQ(rig.highlight->lastBlock, marked) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, KeepMarkTest,
    ::testing::Values(KeepCase{"sky", nullptr, false},
                      KeepCase{"water", [] { return std::shared_ptr<Block>(std::make_shared<BlockWater>()); }, false},
                      KeepCase{"fire",
                               [] {
                                   return std::shared_ptr<Block>(std::make_shared<BlockFire>(std::make_shared<Block>()));
                               },
                               false},
                      KeepCase{"air", [] { return std::shared_ptr<Block>(std::make_shared<BlockAir>()); }, false},
                      KeepCase{"another block", [] { return std::make_shared<Block>(); }, true}),
    [](const auto& test) {
        std::string n = test.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(HighlightTest, TurningBetweenTwoBlocksMovesTheMarkAtMostOnceInNineFrames) {
    AimAhead();
    RunToStep();  // frame 10
    ASSERT_TRUE(MarkedAt(kAhead));
    // Flick between the two blocks every other frame for the next nine frames.
    int moves = 0;
    Vector3 last = mark->position();
    for (int i = 0; i < 9; ++i) {
        if (i % 2 == 0)
            AimRight();
        else
            AimAhead();
        Frames(1);
        if (mark->position() != last) ++moves;
        last = mark->position();
    }
    EXPECT_EQ(moves, 0);
    EXPECT_TRUE(MarkedAt(kAhead));
    // On the tenth frame the mark takes whatever is aimed at then, once.
    AimRight();
    Frames(1);
    ASSERT_EQ(Time::frameCount() % HighlightBlock::framesPerStep, 0);
    EXPECT_TRUE(MarkedAt(kRight));
}

TEST_F(HighlightTest, AHitWithoutABlockMovesAMarkButNeverShowsOne) {
    // A collider that belongs to no chunk, filling the cell ahead at eye height.
    SceneObject* post = host->scene().CreateObject("Post");
    post->SetPosition({0, 16, 2});
    post->CreateComponent<BoxCollider>()->size = {1, 1, 1};
    Aim(0, 0);
    RunToStep();
    // Nothing was marked: nothing changes.
    EXPECT_FALSE(mark->activeFlag());
    EXPECT_EQ(rig.highlight->lastBlock, nullptr);

    AimAhead();
    RunToStep();
    ASSERT_TRUE(MarkedAt(kAhead));
    Aim(0, 0);
    RunToStep();
    // Something was marked: the mark goes to the cell of the hit, and the block is forgotten.
    EXPECT_TRUE(MarkedAt(WorldPos{0, 16, 2}));
    EXPECT_EQ(rig.highlight->lastBlock, nullptr);
}

}  // namespace
}  // namespace emberloft::test
