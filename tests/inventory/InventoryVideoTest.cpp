/*
 * Checks how watched videos unlock inventory blocks. A request names a category; once the grant
 * arrives, that category's saved counter rises, blocks whose threshold it meets are unlocked, and
 * the reward screen presents them. The parameterised cases share a controller and a reward screen
 * linked to each other, and call Finish after a request so that the same expectations hold whether
 * the grant came inside the request or later. Further cases cover refusals, creature egg videos
 * and the order in which categories rotate.
 */
#include "inventory/InventoryFixture.h"

#include "platform/ui/GridLayout.h"

namespace emberloft {
namespace {

using test::BC;
using test::BT;
using test::Kind;

// Every flow runs twice: the grant within the request, and seconds later (the desktop layer).
class InventoryVideoTest : public test::InventoryTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The base set-up runs first, so the grant mode chosen by the parameter is applied on top
        // of it. A test may still override the mode later with its own Delayed call.
        InventoryTest::SetUp();
        Delayed(GetParam());
    }
    /// Builds with a reward screen whose presented buttons can be counted.
    InventoryController* BuildWithReward(const std::vector<Kind>& kinds) {
        Build(kinds);
        // Holder below is parented to a rect, so the cast states which kind of parent this null
        // stands for.
        auto* root = RectTransform::CreateObject("Reward", static_cast<SceneObject*>(nullptr));
        reward = root->sceneObject()->CreateComponent<VideoWatchReward>();
        auto* holder = RectTransform::CreateObject("Holder", root);
        // The starting size matters to the layout checks: the height of 150 must survive a grant,
        // while the width is expected to change with the number of buttons.
        holder->SetSize({200, 150});
        holder->sceneObject()->CreateComponent<GridLayout>();
        reward->blockHolder = holder->sceneObject();
        reward->blockButtonTemplate = {"Test/RewardButton", [](SceneObject& r) { BuildInventoryButton(r, false); }};
        // The link is needed in both directions: the screen refers to the controller, and the
        // controller reaches the screen when a grant has blocks to present.
        reward->inventoryController = inv;
        inv->videoWatchReward = reward;
        // Starts hidden, so a later check that the screen is active proves that the grant opened
        // it.
        root->sceneObject()->SetActive(false);
        return inv;
    }
    /// Whatever asked for the video, the grant arrives now (delayed) or has arrived (immediate).
    void Finish() {
        if (GetParam()) Grant();
    }
    // Keeps the order of the buttons on the screen, so comparisons with a list check the order as
    // well as the contents. Needs a reward screen to have been built first.
    std::vector<BT> Presented() const {
        std::vector<BT> out;
        for (auto& b : reward->blockObjs) out.push_back(b->type);
        return out;
    }
    int Counter(BC c) const { return Serialization::GetVideosWatched(c); }
    // Null until BuildWithReward has run. The pointer is replaced when a test builds a second
    // screen, and the helpers above follow it.
    VideoWatchReward* reward = nullptr;
};

// The parameter's name becomes the end of the test name, as in
// Grant/InventoryVideoTest.DragonVideos/Delayed, so a failure tells which grant mode broke.
INSTANTIATE_TEST_SUITE_P(Grant, InventoryVideoTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Delayed" : "Immediate"; });

// The four free kinds, and an entry of no category as the game's list has.
const Kind kFree[] = {{BT::GrassBlock, BC::Basic, 0}, {BT::Sand, BC::Basic, 0}, {BT::Gravel, BC::Basic, 0},
                      {BT::GravelGrass, BC::Basic, 0}, {BT::Air, BC::None, 99}};
// The free kinds go in first and the test's own kinds after them. The free Basic ones have
// threshold 0, so a Basic video has something to unlock only if the test adds a Basic kind.
std::vector<Kind> With(std::initializer_list<Kind> more) {
    std::vector<Kind> k(std::begin(kFree), std::end(kFree));
    k.insert(k.end(), more);
    return k;
}

// The counter goes from 1 to 2, which meets Daisy and Rose at once. Corn needs 3, so it stays
// locked and its badge shows 3 - 2 = 1 video to go. Unlocked blocks have no number, which
// BadgeNumber reports as -1.
TEST_P(InventoryVideoTest, TwoKindsAtTheSameThresholdUnlockTogether) {
    Serialization::SetVideosWatched(1, BC::Flower);
    Serialization::SetInt("flowervideos", 1);
    BuildWithReward(With({{BT::Daisy, BC::Flower, 2}, {BT::Rose, BC::Flower, 2}, {BT::Corn, BC::Flower, 3}}));
    inv->PlayVideo("Flower");
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Daisy, BT::Rose}));
    EXPECT_TRUE(Unlocked(BT::Daisy));
    EXPECT_TRUE(Unlocked(BT::Rose));
    EXPECT_FALSE(Unlocked(BT::Corn));
    EXPECT_EQ(BadgeNumber(BT::Corn), 1);
    EXPECT_EQ(BadgeNumber(BT::Daisy), -1);
    EXPECT_TRUE(Badges(BT::Daisy)->NewIconShowing());
    EXPECT_EQ(reward->blockHolder->childCount(), 2u);
    // Padding and width depend on the number of buttons: two give 10 and 400 here, four give 50
    // and 800 in the next test. The height keeps the 150 set by BuildWithReward.
    EXPECT_EQ(reward->blockHolder->FindComponent<GridLayout>()->padding.left, 10.0f);
    EXPECT_EQ(reward->blockHolder->FindComponent<RectTransform>()->width(), 400.0f);
    EXPECT_EQ(reward->blockHolder->FindComponent<RectTransform>()->height(), 150.0f);
    EXPECT_TRUE(reward->sceneObject()->activeFlag());
}

// Five kinds share threshold 1, but one grant presents four, so GemOrange stays locked with the
// counter already at its threshold. The counter then goes 1 to 5 for Lava, and 5 to 6 for the
// leftover GemOrange.
TEST_P(InventoryVideoTest, AtMostFourPerVideoAndTheFifthFollowsWithTheNext) {
    BuildWithReward(With({{BT::GemRed, BC::Special, 1},
                          {BT::GemBlue, BC::Special, 1},
                          {BT::GemGreen, BC::Special, 1},
                          {BT::GemWhite, BC::Special, 1},
                          {BT::GemOrange, BC::Special, 1},
                          {BT::Lava, BC::Special, 5}}));
    inv->PlayVideo("Special");
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::GemRed, BT::GemBlue, BT::GemGreen, BT::GemWhite}));
    EXPECT_FALSE(Unlocked(BT::GemOrange));
    EXPECT_EQ(ImageColor(BT::GemOrange).a, 1.0f) << "drawn white";
    EXPECT_EQ(BadgeNumber(BT::GemOrange), -1) << "without a badge";
    EXPECT_EQ(reward->blockHolder->FindComponent<GridLayout>()->padding.left, 50.0f);
    EXPECT_EQ(reward->blockHolder->FindComponent<RectTransform>()->width(), 800.0f);
    // The next video runs on to the kind ahead; the one after unlocks the kind it passed.
    inv->PlayVideo("Special");
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Lava}));
    EXPECT_EQ(Counter(BC::Special), 5);
    EXPECT_FALSE(Unlocked(BT::GemOrange));
    inv->PlayVideo("Special");
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::GemOrange}));
    EXPECT_EQ(Counter(BC::Special), 6);
    // True although the Air entry, of no category and with threshold 99, was never granted: such
    // an entry must not hold back completion.
    EXPECT_TRUE(inv->allBlocksUnlocked());
}

TEST_P(InventoryVideoTest, ACounterAtThreeWithLockedKindsAtThreeAndSix) {
    // Saved before the build, because the badge is read straight afterwards, before any video:
    // Door shows 3 - 3 = 0.
    Serialization::SetInt("housevideos", 3);
    BuildWithReward(With({{BT::Door, BC::House, 3}, {BT::Ladder, BC::House, 6}}));
    EXPECT_EQ(BadgeNumber(BT::Door), 0);
    inv->PlayVideo("House");
    Finish();
    // The counter looks for a threshold above its present value, so it runs from 3 past 4 and 5 to
    // 6. Door at 3 is not met by that and has to wait.
    EXPECT_EQ(Counter(BC::House), 6);
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Ladder}));
    EXPECT_FALSE(Unlocked(BT::Door));
    // The next video of the category unlocks the kind the counter passed.
    inv->PlayVideo("House");
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Door}));
    EXPECT_TRUE(Unlocked(BT::Door));
    // With no locked threshold ahead the counter moves by a single step, 6 to 7, and the passed
    // kind is unlocked.
    EXPECT_EQ(Counter(BC::House), 7);
}

TEST_P(InventoryVideoTest, AVideoForACategoryWithNothingLockedReturnsAndCountsNothing) {
    // The loop that raises the counter until a threshold is met must end without one.
    BuildWithReward(With({{BT::Door, BC::House, 2}}));
    Unlock(BT::Door);
    // Both runs use the delayed mode here, so no grant can arrive by itself and the counters show
    // only what the calls below do.
    Delayed(true);
    inv->PlayVideo("Basic");  // Basic has a locked kind? no: all four are free
    EXPECT_EQ(BoxTitle(), "方块");
    EXPECT_EQ(BoxMessage(), "你已解锁该类别下所有方块");
    DismissBoxes();
    // A grant that comes for it anyway (as a stale reward could) is not counted.
    inv->VideoWatched("Voxel");
    EXPECT_EQ(Counter(BC::House), 0);
    EXPECT_EQ(Counter(BC::Basic), 0);
    EXPECT_EQ(BoxTitle(), "方块");
    EXPECT_EQ(BoxMessage(), "你已解锁该类别下所有方块");
    EXPECT_TRUE(inv->allBlocksUnlocked());
}

// Thresholds 2, 3 and 4 all lie below the counter of 9, so no increase could ever meet one. A
// single video must raise it to 10 and unlock all three, ordered by threshold and not by their
// place in the list.
TEST_P(InventoryVideoTest, OnlyPassedKindsLeftAreUnlockedWithoutHanging) {
    Serialization::SetInt("basicvideos", 9);
    BuildWithReward(With({{BT::Glass, BC::Basic, 2}, {BT::Wood, BC::Basic, 4}, {BT::Crate, BC::Basic, 3}}));
    inv->PlayVideo("Basic");
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Glass, BT::Crate, BT::Wood})) << "in sorted order";
    EXPECT_EQ(Counter(BC::Basic), 10);
}

TEST_P(InventoryVideoTest, TheCategoryTravelsWithTheRequest) {
    BuildWithReward(With({{BT::Daisy, BC::Flower, 1}, {BT::Door, BC::House, 1}, {BT::Glass, BC::Basic, 1}}));
    // A locked block's offer counts for that block's category, whatever happens before the grant.
    inv->PlayVideo("House");
    if (GetParam()) inv->blockCategory = BC::Basic;  // whatever moves the rotation before the grant
    Finish();
    // Puts both runs back on the same rotation position, since the delayed one was moved to Basic
    // above. The popup steps below depend on it.
    inv->blockCategory = BC::House;
    EXPECT_EQ(Counter(BC::House), 1);
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Door}));
    // A popup video ("None") counts for the rotation's next category. After House comes
    // Special, which has nothing locked here: a message, no video; then Basic.
    EXPECT_EQ(inv->nextVideoCategory, BC::Special);
    inv->PlayVideo("None");
    // Still one request: the category with nothing locked is answered by the message alone and
    // never reaches the advert layer.
    EXPECT_EQ(Requested().size(), 1u);
    EXPECT_EQ(BoxTitle(), "方块");
    EXPECT_EQ(BoxMessage(), "你已解锁该类别下所有方块");
    DismissBoxes();
    inv->PlayVideo("None");
    ASSERT_EQ(Requested().size(), 2u);
    if (GetParam()) inv->PlayVideo("Flower");  // a second request replaces the first at the advert layer
    Finish();
    // In the delayed run the Flower request took the place of the Basic one, so the single grant
    // belongs to Flower. In the immediate run Basic was granted before a second request could be
    // made.
    if (GetParam()) {
        EXPECT_EQ(Counter(BC::Basic), 0);
        EXPECT_EQ(Presented(), (std::vector<BT>{BT::Daisy}));
    } else {
        EXPECT_EQ(Counter(BC::Basic), 1);
        EXPECT_EQ(Presented(), (std::vector<BT>{BT::Glass}));
    }
}

TEST_P(InventoryVideoTest, APopupVideoFromAFreshRotationCountsForBasic) {
    BuildWithReward(With({{BT::Glass, BC::Basic, 1}, {BT::Daisy, BC::Flower, 1}}));
    inv->PlayVideo("None");
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Glass}));
    EXPECT_EQ(Counter(BC::Basic), 1);
    EXPECT_EQ(Counter(BC::Flower), 0);
}

TEST_P(InventoryVideoTest, AVideoFromTheRewardScreenKeepsItsOriginUntilTheGrant) {
    BuildWithReward(With({{BT::Glass, BC::Basic, 1}, {BT::Wood, BC::Basic, 2}}));
    inv->PlayRewardScreenVideo("Basic");
    // Lets the controller's one-frame flag expire before a delayed grant. The origin therefore has
    // to be carried with the request, or the reward screen would lose it.
    Frames(2);
    EXPECT_FALSE(inv->videoFromRewardScreen) << "the flag lasts one frame";
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Glass}));
    EXPECT_TRUE(reward->videoFromRewardScreen);
    // A video asked for anywhere else is not from the reward screen.
    inv->PlayVideo("Basic");
    Finish();
    EXPECT_EQ(Presented(), (std::vector<BT>{BT::Wood}));
    EXPECT_FALSE(reward->videoFromRewardScreen);
}

TEST_P(InventoryVideoTest, NoVideoAvailableCountsNothing) {
    BuildWithReward(With({{BT::Glass, BC::Basic, 1}}));
    // Delayed in both runs, so the request is still pending when the advert layer reports that it
    // has nothing to show.
    Delayed(true);
    inv->PlayVideo("Basic");
    PluginInterface::VideoAdsInstance()->NoAdAvailable("");
    EXPECT_EQ(BoxTitle(), "VIDEO ADS");  // the box shows titles in capitals
    EXPECT_EQ(BoxMessage(), "No Videos available, please try again later");
    // The pending category must be cleared, or a later grant could be counted for a video that was
    // never shown.
    EXPECT_FALSE(inv->pendingVideoCategory().has_value());
    Refuse();
    EXPECT_EQ(Counter(BC::Basic), 0);
    EXPECT_FALSE(Unlocked(BT::Glass));
}

TEST_P(InventoryVideoTest, EveryCategoryWalksFromNothingToAllUnlocked) {
    BuildWithReward({});
    // The small inventory is removed before the catalogue is built, and a second reward screen is
    // wired by hand because BuildWithReward would build from a list of kinds again.
    DestroyNow(inv->sceneObject()->root());
    BuildCatalog();
    auto* root = RectTransform::CreateObject("Reward2", static_cast<SceneObject*>(nullptr));
    reward = root->sceneObject()->CreateComponent<VideoWatchReward>();
    auto* holder = RectTransform::CreateObject("Holder", root);
    holder->sceneObject()->CreateComponent<GridLayout>();
    reward->blockHolder = holder->sceneObject();
    reward->blockButtonTemplate = {"Test/RewardButton", [](SceneObject& r) { BuildInventoryButton(r, false); }};
    inv->videoWatchReward = reward;
    // House has to come last: the checks after the loop expect the message for all blocks, and the
    // completed flag, only with that category.
    for (BC category : {BC::Basic, BC::Special, BC::Flower, BC::House}) {
        SCOPED_TRACE(BlockObj::BlockCategoryName(category));
        int videos = 0;
        auto lockedLeft = [&] {
            int n = 0;
            for (auto& b : inv->blockObjs)
                if (b->category == category && !b->CheckIfUnlocked()) ++n;
            return n;
        };
        while (lockedLeft() > 0) {
            // Turns a category that never finishes into a failure instead of an endless loop. Each
            // round must also present at least one block.
            ASSERT_LT(++videos, 40) << "a category must end";
            // Taken before the request, because in the immediate run the unlocking happens inside
            // PlayVideo.
            const int before = lockedLeft();
            inv->PlayVideo(BlockObj::BlockCategoryName(category));
            Finish();
            const std::vector<BT> shown = Presented();
            ASSERT_FALSE(shown.empty());
            ASSERT_LE(shown.size(), 4u);
            EXPECT_EQ(shown, inv->lastUnlocked);
            EXPECT_EQ(lockedLeft(), before - static_cast<int>(shown.size()));
            const int w = Counter(category);
            for (auto& b : inv->blockObjs) {
                if (b->category != category) continue;
                SCOPED_TRACE(BlockObj::BlockTypeName(b->type));
                if (b->CheckIfUnlocked()) {
                    EXPECT_EQ(BadgeNumber(b->type), -1);
                    EXPECT_EQ(ImageColor(b->type).a, 1.0f);
                } else if (w < b->videosToUnlock) {
                    // The badge counts the videos left, so a threshold of 7 with the counter at 4
                    // shows 3. Locked kinds already met or passed are left out, since the tests
                    // above see both 0 and -1 for them.
                    EXPECT_EQ(BadgeNumber(b->type), b->videosToUnlock - w);
                }
            }
        }
        EXPECT_EQ(Serialization::GetBlocksInCategoryUnlocked(category), inv->NumberBlocksInCategory(category));
        // Clears boxes left from the grants, so the title and message read next belong to the
        // request that follows.
        DismissBoxes();
        inv->PlayVideo(BlockObj::BlockCategoryName(category));
        EXPECT_EQ(BoxTitle(), "方块");
        // Once the last category is done, every block is.
        EXPECT_EQ(BoxMessage(), category == BC::House ? "你已解锁所有方块!" : "你已解锁该类别下所有方块");
        EXPECT_EQ(inv->allBlocksUnlocked(), category == BC::House);
        DismissBoxes();
    }
    EXPECT_TRUE(inv->allBlocksUnlocked());
    inv->PlayVideo("None");
    EXPECT_EQ(BoxTitle(), "方块");
    EXPECT_EQ(BoxMessage(), "你已解锁所有方块!");
}

TEST_P(InventoryVideoTest, DragonVideos) {
    // Built without being created, so that the creature links are in place before Create runs.
    Build(With({}), false);
    std::vector<bool> hatches;
    std::vector<Creature::CreatureType> left = {Creature::CreatureType::RedDragon};
    // Captures the list by reference, so emptying it later makes the controller see that no
    // creature types remain.
    inv->creatureLinks.availableCreatureTypes = [&] { return left; };
    inv->creatureLinks.startHatching = [&](bool fromHatch) { hatches.push_back(fromHatch); };
    inv->Create();
    SceneObject* light = host->scene().CreateObject("Light");
    inv->directionalLight = light;
    inv->PlayHatchScreenVideo();
    Frames(2);  // a delayed grant comes after the frame's flags were cleared
    Finish();
    ASSERT_EQ(hatches.size(), 1u);
    EXPECT_TRUE(hatches[0]) << "asked from the hatch screen";
    inv->WatchCreatureEggVideo();
    Frames(2);
    Finish();
    ASSERT_EQ(hatches.size(), 2u);
    EXPECT_FALSE(hatches[1]) << "asked from elsewhere";
    EXPECT_FALSE(light->activeFlag());
    EXPECT_EQ(Requested(), (std::vector<std::string>{"Egg", "Egg"}));
    // With no creature type left, the request ends in a message and the completed flag instead of
    // a video.
    left.clear();
    inv->WatchCreatureEggVideo();
    EXPECT_EQ(BoxTitle(), "恭喜!");
    EXPECT_TRUE(inv->allDragonsUnlocked());
}

// The rotation is a closed cycle of four, Basic, Flower, House, Special and back to Basic, while
// None maps to itself. Parsing is case-sensitive, and "None" is a valid name giving BC::None,
// unlike an unknown name, which gives no value.
TEST(InventoryRotation, NextCategoryAndCategoryNames) {
    struct Case {
        BC from, to;
    };
    for (const Case& c : {Case{BC::Basic, BC::Flower}, Case{BC::Flower, BC::House}, Case{BC::House, BC::Special},
                          Case{BC::Special, BC::Basic}, Case{BC::None, BC::None}})
        EXPECT_EQ(InventoryController::FindNextCategory(c.from), c.to);
    EXPECT_EQ(InventoryController::ParseCategory("House"), BC::House);
    EXPECT_EQ(InventoryController::ParseCategory("None"), BC::None);
    EXPECT_FALSE(InventoryController::ParseCategory("house").has_value());
}

}  // namespace
}  // namespace emberloft
