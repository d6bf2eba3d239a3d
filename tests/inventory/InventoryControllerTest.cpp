/*
 * Checks the inventory menu's controller on its own, over a small hand-made set of blocks: how
 * start-up sorts, unlocks and fills the hot bar, and what presses, keys and passing frames do
 * afterwards. A test calls Build, which points inv at a new menu, then drives it by button
 * presses, key taps or direct calls. Results are read back from the widgets, the player, the
 * message box and the stored values. The store outlives a menu within a test, so building twice
 * imitates a restart. Where menus would otherwise pile up in a loop, the old one is destroyed
 * first.
 */
#include "inventory/InventoryFixture.h"

#include <set>

#include "ads/AdMob.h"
#include "ads/GoogleAnalytics.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"

namespace emberloft {
namespace {

using test::BC;
using test::BT;
using test::Kind;

class InventoryMenuTest : public test::InventoryTest {};

// The prices are deliberately out of order: Glass comes first but costs two videos, so the sort
// has something to move. Basic has five kinds, four of them free, and each other category has one.
// Several expected counts and positions in the tests rest on exactly this list.
const std::vector<Kind> kSmall = {{BT::Glass, BC::Basic, 2},       {BT::GrassBlock, BC::Basic, 0},
                                  {BT::Sand, BC::Basic, 0},        {BT::Daisy, BC::Flower, 1},
                                  {BT::Gravel, BC::Basic, 0},      {BT::GravelGrass, BC::Basic, 0},
                                  {BT::DoorBlue, BC::House, 1},    {BT::GemRed, BC::Special, 3}};

// Kinds of equal price keep their scene order: Daisy stays ahead of DoorBlue at one video, and the
// four free kinds keep theirs. Glass moves from position 0 to 6, behind both one-video kinds.
TEST_F(InventoryMenuTest, SortIsStableByVideosToUnlock) {
    Build(kSmall);
    std::vector<BT> order;
    for (auto& r : inv->blockObjs) order.push_back(r->type);
    const std::vector<BT> expected = {BT::GrassBlock, BT::Sand, BT::Gravel, BT::GravelGrass,
                                      BT::Daisy,      BT::DoorBlue, BT::Glass, BT::GemRed};
    EXPECT_EQ(order, expected);
    // A fatal check, because the loop below indexes blockObjsList by positions taken from
    // blockObjs.
    ASSERT_EQ(inv->blockObjsList.size(), inv->blockObjs.size());
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(inv->blockObjsList[i]->type, order[i]);
}

// Start-up has to unlock the free kinds before it colours the buttons. In the other order the four
// would be stored as unlocked but still show a half-clear picture and a badge.
TEST_F(InventoryMenuTest, FreshInstallUnlocksTheFourBeforeColouringAndCountsThemOnce) {
    Build(kSmall);
    for (BT t : {BT::GrassBlock, BT::Sand, BT::Gravel, BT::GravelGrass}) {
        SCOPED_TRACE(BlockObj::BlockTypeName(t));
        EXPECT_TRUE(Unlocked(t));
        EXPECT_EQ(ImageColor(t).a, 1.0f);
        EXPECT_EQ(BadgeNumber(t), -1);
    }
    // Glass is the fifth Basic kind and stays locked, so the count is 4 and not 5.
    EXPECT_EQ(Serialization::GetBlocksInCategoryUnlocked(BC::Basic), 4);
    // Locked kinds: half-white, the badge shows the videos still needed.
    struct Case {
        BT type;
        int badge;
    };
    // The badge equals the full price here because no video has been watched yet.
    for (const Case& c : {Case{BT::Glass, 2}, Case{BT::Daisy, 1}, Case{BT::DoorBlue, 1}, Case{BT::GemRed, 3}}) {
        SCOPED_TRACE(BlockObj::BlockTypeName(c.type));
        EXPECT_FALSE(Unlocked(c.type));
        EXPECT_EQ(ImageColor(c.type).a, 0.5f);
        EXPECT_EQ(BadgeNumber(c.type), c.badge);
    }
    // Buttons sit under their category's panel, scaled by three.
    EXPECT_EQ(ButtonOf(BT::Daisy)->parent(), holders[2]);
    EXPECT_EQ(ButtonOf(BT::DoorBlue)->parent(), holders[3]);
    EXPECT_EQ(ButtonOf(BT::GemRed)->parent(), holders[1]);
    EXPECT_EQ(ButtonOf(BT::Glass)->localScale(), Vector3(3, 3, 3));
    // A second start (a new menu over the same store) counts nothing again.
    DestroyNow(inv->sceneObject());
    // The unlock flags are already in the store, so this start must not add to the count; counting
    // the four again would give 8.
    Build(kSmall);
    EXPECT_EQ(Serialization::GetBlocksInCategoryUnlocked(BC::Basic), 4);
}

// Slots are filled from the sorted list, so Glass, first in kSmall, does not get one. Filling a
// slot may also select it, hence the check that selection comes back to slot 0.
TEST_F(InventoryMenuTest, TheHotBarHoldsTheFirstFourAndSlotZeroEndsEquipped) {
    Build(kSmall);
    const BT expected[] = {BT::GrassBlock, BT::Sand, BT::Gravel, BT::GravelGrass};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(inv->selectionButtons[static_cast<std::size_t>(i)]->CurrentBlock->type, expected[i]);
    EXPECT_EQ(inv->selectedPos, 0);
    EXPECT_EQ(player->EquippedBlockType, BT::GrassBlock);
    // The slot's toggle has to agree with selectedPos, as it is what the player sees as selected.
    EXPECT_TRUE(inv->selectionButtons[0]->Button->isOn());
    EXPECT_FALSE(inv->selectionButtons[1]->Button->isOn());
}

TEST_F(InventoryMenuTest, ALockedKindAmongTheFirstFourIsOfferedAndTheLowestUnlockedSlotIsEquipped) {
    // Slot 0's kind is locked (price 0 but not one of the four always unlocked).
    Build({{BT::Glass, BC::Basic, 0}, {BT::Sand, BC::Basic, 0}, {BT::Gravel, BC::Basic, 0}, {BT::GrassBlock, BC::Basic, 0}});
    // The offer does not put the locked block in the slot: it stays empty, and selection falls to
    // slot 1, the lowest one holding an unlocked kind.
    EXPECT_EQ(inv->selectionButtons[0]->CurrentBlock.Get(), nullptr);
    EXPECT_EQ(inv->selectedPos, 1);
    EXPECT_EQ(player->EquippedBlockType, BT::Sand);
    // BoxTitle steps a frame, which lets a queued message become the current one; BoxMessage does
    // not, so the title is read first. The title says "Watch video" and the message that a video
    // unlocks blocks for free.
    EXPECT_EQ(BoxTitle(), "观看视频");
    EXPECT_EQ(BoxMessage(), "观看视频即可免费解锁方块");
}

TEST_F(InventoryMenuTest, ClickingAButtonReplacesTheSelectedSlot) {
    Build(kSmall);
    // Written straight to the store after the menu was built, so the press below must look at the
    // stored flag and not at a state remembered from creation.
    Unlock(BT::Glass);
    inv->SelectBlockPress(2);
    ASSERT_TRUE(ButtonOf(BT::Glass)->FindComponent<Button>()->Press());
    EXPECT_EQ(inv->selectedPos, 2);
    EXPECT_EQ(inv->selectionButtons[2]->CurrentBlock->type, BT::Glass);
    // The neighbouring slot is checked too, so that a press filling more than the selected slot
    // would be noticed.
    EXPECT_EQ(inv->selectionButtons[1]->CurrentBlock->type, BT::Sand);
    EXPECT_EQ(player->EquippedBlockType, BT::Glass);
    // A locked kind only offers a video; the slot keeps its block.
    ASSERT_TRUE(ButtonOf(BT::GemRed)->FindComponent<Button>()->Press());
    EXPECT_EQ(inv->selectionButtons[2]->CurrentBlock->type, BT::Glass);
    EXPECT_EQ(BoxTitle(), "观看视频");
    // The number keys pick slots.
    DismissBoxes();
    // The key names count from one and selectedPos from zero, so Slot4 selects position 3, which
    // still holds the GravelGrass given to it at the start.
    Tap("Slot4");
    EXPECT_EQ(inv->selectedPos, 3);
    EXPECT_EQ(player->EquippedBlockType, BT::GravelGrass);
}

TEST_F(InventoryMenuTest, TheOfferPlaysAVideoOfTheBlocksCategoryOnlyOnAdvert) {
    Build(kSmall);
    struct Case {
        VmMsgBoxResponse answer;
        std::size_t videos;
    };
    // The refusal comes first because Requested() keeps growing over the whole test: 0 requests
    // after NO, then 1 after ADVERT. Swapping the cases would break the counts.
    for (const Case& c : {Case{VmMsgBoxResponse::NO, 0}, Case{VmMsgBoxResponse::ADVERT, 1}}) {
        // With rewards held back, the accepted request is still waiting when the pending category
        // is read below.
        Delayed(true);
        inv->SetSelectionButton(Entry(BT::DoorBlue), nullptr, 0);
        Answer(c.answer);
        EXPECT_EQ(Requested().size(), c.videos);
    }
    EXPECT_EQ(inv->blockCategory, BC::House);
    // The category of the running request and the one for the next video are kept apart: House is
    // pending while nextVideoCategory reads Special.
    EXPECT_EQ(inv->nextVideoCategory, BC::Special);
    ASSERT_TRUE(inv->pendingVideoCategory().has_value());
    EXPECT_EQ(*inv->pendingVideoCategory(), BC::House);
}

TEST_F(InventoryMenuTest, TheBackKey) {
    struct Case {
        const char* name;
        bool vr, tutorial, open;
        bool expectPrompt, expectOpenAfter;
    };
    // VR mode and the tutorial copy both ignore the key, so the open VR menu has to stay open.
    // Only the plain closed menu may prompt.
    const Case cases[] = {
        {"closed: quit prompt", false, false, false, true, false},
        {"open: closes, no prompt", false, false, true, false, false},
        {"VR: nothing", true, false, false, false, false},
        {"VR and open: nothing", true, false, true, false, true},
        {"tutorial copy: nothing", false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(kSmall, true, c.tutorial);
        // Set after Build because the controller asks this function when it needs the mode. The
        // value is captured by copy, so the function does not depend on the loop variable.
        inv->vrModeOn = [vr = c.vr] { return vr; };
        if (c.open) inv->ToggleInventory();
        // Removes any box left over from building or opening, so that a box seen after the tap
        // comes from the Back key.
        DismissBoxes();
        Tap("Back");
        // The order matters: BoxTitle steps a frame, and with the short circuit that happens only
        // when a dialog is showing.
        EXPECT_EQ(VmMessageBox::IsShowingDialog() && BoxTitle() == "退出?", c.expectPrompt);
        EXPECT_EQ(inv->IsOpen(), c.expectOpenAfter);
        DismissBoxes();
        // Without this, the menu of an earlier case would still be in the scene and could react to
        // the next Back key.
        DestroyNow(inv->sceneObject()->root());
        Frames(1);
    }
}

TEST_F(InventoryMenuTest, TheQuitPromptIsNotShownOverAnotherBoxAndYesQuits) {
    Build(kSmall);
    VmMessageBox::Show("Other", "box", VmMsgBoxType::OK);
    // A shown message is only queued; a frame makes it the current one, which then has the first
    // claim on the key.
    Frames(1);
    ASSERT_TRUE(VmMessageBox::IsShowingDialog());
    Tap("Back");  // the box takes the key as its answer
    EXPECT_FALSE(VmMessageBox::IsShowingDialog()) << "no prompt was queued behind it";
    // The same key now finds no box in the way and reaches the menu, which asks "Quit?".
    Tap("Back");
    EXPECT_EQ(BoxTitle(), "退出?");
    EXPECT_FALSE(host->QuitRequested());
    // The answer is acted on inside this call, so the quit request can be read without another
    // frame.
    VmMessageBox::_Instance()->FinishMsgDialog(VmMsgBoxResponse::YES);
    EXPECT_TRUE(host->QuitRequested());
}

TEST_F(InventoryMenuTest, ToggleFlipsThePanelAndTheInWorldControls) {
    Build(kSmall);
    std::vector<bool> told;
    // The callback receives the new state, once per toggle; the two entries at the end prove both
    // the values and the count.
    inv->onToggled = [&](bool open) { told.push_back(open); };
    EXPECT_FALSE(inv->IsOpen());
    Tap("Inventory");
    EXPECT_TRUE(panel->activeFlag());
    // The in-world controls are the mirror image of the panel: whenever one is active the other
    // must not be.
    EXPECT_FALSE(interaction->activeFlag());
    Tap("Inventory");
    EXPECT_FALSE(panel->activeFlag());
    EXPECT_TRUE(interaction->activeFlag());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(InventoryMenuTest, EveryToggleAsksForANativeAdvertExceptOnTheTutorialsCopy) {
    for (bool tutorial : {false, true}) {
        Build(kSmall, true, tutorial);
        // The bridge keeps its calls from earlier rounds, so the test compares the difference and
        // not the total.
        const std::size_t before = bridge->CallsOf("ADShowNative").size();
        inv->ToggleInventory();
        inv->ToggleInventory();
        // Opening and closing each ask once, which makes two for a pair of toggles, and none on
        // the tutorial's copy.
        EXPECT_EQ(bridge->CallsOf("ADShowNative").size() - before, tutorial ? 0u : 2u) << "tutorial " << tutorial;
        host->scene().DestroyNow(inv->sceneObject());
    }
}

TEST_F(InventoryMenuTest, ClosingTwiceWithinFiveMinutesWritesNothingAndRatedIsWrittenOnce) {
    Build(kSmall);
    // A toggle steps no frame, so the timer holds exactly the value written here when the menu
    // closes, and 100 is short of the 300 needed.
    inv->timeSinceRate = 100;
    inv->ToggleInventory();
    inv->ToggleInventory();
    inv->ToggleInventory();
    inv->ToggleInventory();
    EXPECT_FALSE(Serialization::HasKey("Rated"));
    EXPECT_FALSE(inv->rated);
    // Exactly 300 is enough: the limit itself counts. The opening toggle must still write nothing,
    // as only a close checks the timer.
    inv->timeSinceRate = 300;
    inv->ToggleInventory();  // opening writes nothing
    EXPECT_FALSE(Serialization::HasKey("Rated"));
    inv->ToggleInventory();
    EXPECT_TRUE(Serialization::GetRated());
    EXPECT_TRUE(inv->rated);
    EXPECT_EQ(inv->timeSinceRate, 0.0f);
    // Once rated, later closes leave the timer and the flag alone.
    Serialization::SetInt("Rated", 7);
    // The 7 just stored is a marker. A second write of the flag would replace it and a reset would
    // clear the 400, so finding both unchanged shows that later closes do nothing here.
    inv->timeSinceRate = 400;
    inv->ToggleInventory();
    inv->ToggleInventory();
    EXPECT_EQ(Serialization::GetInt("Rated"), 7);
    EXPECT_EQ(inv->timeSinceRate, 400.0f);
}

TEST_F(InventoryMenuTest, TheReminderShowsOnlyWhileClosedAndOpeningLandsOnNews) {
    Build(kSmall);
    // Build leaves the mark and the News toggle unset, so this test supplies both.
    SceneObject* mark = RectTransform::CreateObject("Mark", inv->sceneObject())->sceneObject();
    mark->SetActive(false);
    auto* news = RectTransform::CreateObject("News", inv->sceneObject())->sceneObject()->CreateComponent<Toggle>();
    inv->exclamationMark = mark;
    inv->newsToggle = news;
    inv->ToggleInventory();  // open
    // Two frames carry the timer past 300 while the menu is open. The reminder must wait, and the
    // timer must not restart, so that the reminder is still due at the close.
    inv->timeSinceNews = 299.99f;
    Frames(2);
    EXPECT_FALSE(mark->activeFlag()) << "not while the menu is open";
    EXPECT_GE(inv->timeSinceNews, 300.0f);
    inv->ToggleInventory();  // close
    Frames(1);
    EXPECT_TRUE(mark->activeFlag());
    // Showing the mark restarts the timer, so it holds about one frame's time and not 300 seconds.
    EXPECT_LT(inv->timeSinceNews, 1.0f);
    EXPECT_FALSE(news->isOn());
    inv->ToggleInventory();  // open: on News, the mark cleared
    // The News tab is selected because the mark was up; the first opening above, without it, left
    // the toggle off.
    EXPECT_TRUE(news->isOn());
    EXPECT_FALSE(mark->activeFlag());
}

TEST_F(InventoryMenuTest, TimersAdvanceAndTheVideoOriginFlagsClearEachFrame) {
    Build(kSmall);
    inv->videoFromRewardScreen = true;
    inv->videoFromHatchScreen = true;
    Frames(3);
    // Build steps no frame, so the timers have run for exactly the three frames above.
    EXPECT_NEAR(inv->timeSinceInterstital, 3 * Time::deltaTime(), 1e-4f);
    EXPECT_NEAR(inv->timeSinceRate, 3 * Time::deltaTime(), 1e-4f);
    // Nothing in the test clears the flags, so reading false shows that the controller's own
    // update dropped them.
    EXPECT_FALSE(inv->videoFromRewardScreen);
    EXPECT_FALSE(inv->videoFromHatchScreen);
}

TEST_F(InventoryMenuTest, CreatureButtons) {
    std::vector<std::string> placed;
    // Creation is held back so that the creature link is in place before the menu creates its
    // buttons.
    Build(kSmall, false);
    inv->creatureLinks.placeCreature = [&](Creature::CreatureType t, SceneObject*) {
        placed.emplace_back(Creature::TypeName(t));
    };
    inv->Create();
    // Fatal, since the lines below look buttons up by creature type and expect each to exist.
    ASSERT_EQ(inv->ponyButtons.size(), static_cast<std::size_t>(Creature::kCreatureTypeCount));
    auto image = [&](Creature::CreatureType t) { return inv->ponyButtons[t]->FindComponentBelow<RawImage>(true)->color; };
    EXPECT_EQ(image(Creature::CreatureType::AquaDragon).r, 1.0f) << "the first three are free";
    EXPECT_EQ(image(Creature::CreatureType::BlueDragon).r, 0.0f) << "locked kinds are black";
    // Unlocked: a summon prompt; YES places it.
    inv->CreatureIconPress(Creature::CreatureType::AquaDragon);
    EXPECT_EQ(BoxTitle(), "召唤龙");
    // YES runs the placing callback at once, so the list can be checked on the next line.
    Answer(VmMsgBoxResponse::YES);
    EXPECT_EQ(placed, (std::vector<std::string>{"AquaDragon"}));
    // Locked: a video offer; with no kinds left to give, the all-unlocked box.
    Frames(1);
    inv->CreatureIconPress(Creature::CreatureType::BlueDragon);
    EXPECT_EQ(BoxTitle(), "观看视频");
    EXPECT_EQ(BoxMessage(), "观看视频免费获得一只龙?");
    // No source of remaining creatures is linked, so accepting finds nothing to give. The
    // controller then treats the dragons as all unlocked and says congratulations, although this
    // dragon's button is still black.
    Answer(VmMsgBoxResponse::ADVERT);
    EXPECT_EQ(BoxTitle(), "恭喜!");
    EXPECT_TRUE(inv->allDragonsUnlocked());
    DismissBoxes();
    // After a hatch the button turns white, shows "new" and the creature is placed.
    inv->SetCreatureButton(Creature::CreatureType::BlueDragon, true);
    EXPECT_EQ(image(Creature::CreatureType::BlueDragon).r, 1.0f);
    EXPECT_TRUE(inv->ponyButtons[Creature::CreatureType::BlueDragon]->FindComponent<InventoryVideoIcon>()->NewIconShowing());
    EXPECT_EQ(placed.back(), "BlueDragon");
    // The same call also goes back: false blackens the picture again.
    inv->SetCreatureButton(Creature::CreatureType::BlueDragon, false);
    EXPECT_EQ(image(Creature::CreatureType::BlueDragon).r, 0.0f);
}

// Each picture builds a whole creature: none is asked for before the menu first opens
// (by its toggle, or its panel shown directly), then every kind once, each into its own
// button, keeping a picture given from elsewhere; later openings ask for none again.
TEST_F(InventoryMenuTest, CreaturePicturesWaitForTheFirstOpening) {
    // The two ways of opening reach the drawing code differently, and each must trigger it exactly
    // once.
    const struct {
        const char* how;
        bool byToggle;
    } cases[] = {{"the toggle", true}, {"the panel shown directly", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<Creature::CreatureType> asked;
        Build(kSmall, false);
        // The link notes which kind was asked for and gives its image a small texture, so a drawn
        // button can be told from one still waiting. It has to be set before Create.
        inv->creatureLinks.createMenuIcon = [&asked](const Creature& k, Camera*, RawImage* img) {
            asked.push_back(k.Type);
            img->texture = Texture::RenderTarget(8, 8);
        };
        inv->Create();
        // Several frames with the menu closed, to show that time passing alone does not start the
        // drawing.
        Frames(3);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(inv->creaturePicturesWaiting().size(), static_cast<std::size_t>(Creature::kCreatureTypeCount));
        for (const auto& [type, button] : inv->ponyButtons) {
            EXPECT_EQ(button->FindComponentBelow<RawImage>(true)->texture, nullptr);
            EXPECT_EQ(button->Find("Text")->FindComponent<Text>()->text, "") << "a picture is coming, not a name";
        }
        RawImage* red = inv->ponyButtons[Creature::CreatureType::RedDragon]->FindComponentBelow<RawImage>(true);
        // A picture set from elsewhere after creation and before the first opening. It has a
        // texture of its own so that an overwrite shows up in the comparison below.
        const auto given = Texture::RenderTarget(4, 4);
        red->texture = given;

        if (c.byToggle) {
            inv->ToggleInventory();
        } else {
            panel->SetActive(true);
            // Showing the panel bypasses ToggleInventory, so the controller needs a frame to
            // notice that it is open.
            Frames(1);
        }
        EXPECT_TRUE(inv->IsOpen());
        EXPECT_TRUE(inv->creaturePicturesWaiting().empty());
        const std::set<Creature::CreatureType> kinds(asked.begin(), asked.end());
        // The set drops repeats, so equal sizes mean that no kind was asked for twice.
        EXPECT_EQ(asked.size(), kinds.size()) << "a kind asked twice";
        // One fewer than the number of kinds, because RedDragon already had its picture.
        EXPECT_EQ(asked.size(), static_cast<std::size_t>(Creature::kCreatureTypeCount) - 1);
        EXPECT_EQ(kinds.count(Creature::CreatureType::RedDragon), 0u);
        for (const auto& [type, button] : inv->ponyButtons)
            EXPECT_NE(button->FindComponentBelow<RawImage>(true)->texture, nullptr) << static_cast<int>(type);
        EXPECT_EQ(red->texture, given);

        // The menu is open at this point, so the first toggle closes it and the second is the
        // later opening under test.
        inv->ToggleInventory();
        inv->ToggleInventory();
        Frames(1);
        EXPECT_EQ(asked.size(), static_cast<std::size_t>(Creature::kCreatureTypeCount) - 1) << "drawn once";
        DestroyNow(inv->sceneObject());
    }
}

// With no picture link the button falls back to text, the type's name split at its capitals:
// RedDragon becomes "Red Dragon" and BlueOrangeDragon gets two spaces.
TEST_F(InventoryMenuTest, WithoutTheCreatureSideButtonsNameTheirKinds) {
    Build(kSmall);
    SceneObject* b = inv->ponyButtons[Creature::CreatureType::RedDragon].Get();
    EXPECT_EQ(b->Find("Text")->FindComponent<Text>()->text, "Red Dragon");
    EXPECT_EQ(inv->ponyButtons[Creature::CreatureType::BlueOrangeDragon]->Find("Text")->FindComponent<Text>()->text,
              "Blue Orange Dragon");
    inv->PlaceCreature(Creature::CreatureType::RedDragon);  // logs, does nothing else
}

TEST_F(InventoryMenuTest, CountsPerCategoryAndBlockRenderStartsTheRotation) {
    Build(kSmall);
    struct Case {
        BC category;
        int count;
    };
    // Locked kinds count as well: Basic gives 5 with Glass included. A category without entries
    // gives 0.
    for (const Case& c : {Case{BC::Basic, 5}, Case{BC::Special, 1}, Case{BC::Flower, 1}, Case{BC::House, 1}, Case{BC::None, 0}})
        EXPECT_EQ(inv->NumberBlocksInCategory(c.category), c.count);
    EXPECT_EQ(inv->blockCategory, BC::None);
    SceneObject* tab = RectTransform::CreateObject("Tab", inv->sceneObject())->sceneObject();
    auto* img = RectTransform::CreateObject("Icon", tab->FindComponent<RectTransform>())->sceneObject()->CreateComponent<RawImage>();
    // An index of -1 still starts the rotation at Basic; just the picture is skipped.
    inv->GetBlockRender(tab, -1);
    EXPECT_EQ(inv->blockCategory, BC::Basic);
    EXPECT_EQ(inv->nextVideoCategory, BC::Basic);
    EXPECT_EQ(img->texture, nullptr) << "-1 leaves the image";
    // The index refers to the sorted list, where Glass stands at 6, and not to kSmall, where it is
    // at 0.
    inv->GetBlockRender(tab, 6);
    EXPECT_EQ(img->texture, Entry(BT::Glass)->rt);
}

TEST_F(InventoryMenuTest, CreationMakesTheFacadesAndHidesTheBanner) {
    Build(kSmall);
    ASSERT_NE(PluginInterface::AdmobInstance(), nullptr);
    EXPECT_FALSE(PluginInterface::AdmobInstance()->bannerShown);
    EXPECT_EQ(PluginInterface::VideoAdsInstance()->OnVideoWatched.Count(), 1u);
    EXPECT_FALSE(inv->allBlocksUnlocked());
    // The tutorial's copy subscribes nothing.
    Build(kSmall, true, true);
    // The first menu is still alive and keeps its one subscription, so a subscribing tutorial copy
    // would make this 2.
    EXPECT_EQ(PluginInterface::VideoAdsInstance()->OnVideoWatched.Count(), 1u);
}

}  // namespace
}  // namespace emberloft
