// The guided tutorials: each step's passing test and its edge cases, the order of the
// steps, the completion flags, the menu and creature seams, and the hint words.
#include "tutorial/Tutorial.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/TutorialScene.h"
#include "game/VmFirstPersonController.h"
#include "inventory/BlockUIItem.h"
#include "inventory/InventoryController.h"
#include "inventory/InventoryScreen.h"
#include "blocks/MenuIconSheet.h"
#include "platform/core/Log.h"
#include "platform/input/DesktopBindings.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"
#include "support/PlayerFixture.h"
#include "tutorial/TutorialHints.h"

namespace emberloft::test {
namespace {

using S = Tutorial::TutorialStates;

/// Axes, the primary mouse button and touches, written in every input step; an axis
/// dropped from the map reads 0 again.
class AxisFeed : public InputSource {
public:
    // Values to feed, by axis name. Clearing the map lets go of the controls: the next poll writes
    // the zeros.
    std::map<std::string, float> axes;
    bool mouseDown = false;
    int touches = 0;
    void Poll(Input& input) override {
        // Names fed earlier are zeroed first, then the current ones are laid over them. With
        // Vertical at 1 in one step and the map cleared before the next, Vertical is still
        // written, now as 0; without this the source would stop writing it and never take back the
        // 1.
        for (auto& [n, v] : seen_) v = 0;
        for (auto& [n, v] : axes) seen_[n] = v;
        for (auto& [n, v] : seen_) input.SetAxis(n, v);
        input.SetMouseButton(0, mouseDown);
        input.SetTouchCount(touches);
    }

private:
    // The names fed so far with the value last written. Entries are added but not erased, which is
    // what lets a dropped axis be zeroed.
    std::map<std::string, float> seen_;
};

// Stands in for a menu and turns the tutorial's calls into lines of text, so a test can compare
// which calls came and in what order. `calls` must point at a list before the first call, as it is
// used without a check.
class RecordingMenu : public Tutorial::MenuPart {
public:
    std::vector<std::string>* calls = nullptr;
    std::string name;
    void ToggleInventory() override { calls->push_back(name + ".toggle"); }
    void GetBlockRender(SceneObject* button, int index) override {
        // A null button is written as "-", so a missing target shows up in the comparison instead
        // of crashing the recorder.
        calls->push_back(name + ".block " + std::to_string(index) + " on " + (button ? button->name() : "-"));
    }
    void GetCreatureRender(SceneObject* button, int type) override {
        calls->push_back(name + ".creature " + std::to_string(type) + " on " + (button ? button->name() : "-"));
    }
};

// Adds two input sources to the player world: the feed for axes and mouse, and a touch rig whose
// controls the tutorial takes away and gives back. The host's input owns both; `feed` and `touch`
// are plain pointers into it, taken anew by each SetUp.
class TutorialTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        UiInput::Reset();
        auto f = std::make_unique<AxisFeed>();
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        feed = f.get();
        host->input().AddSource(std::move(f));
        auto t = std::make_unique<TouchControls>();
        touch = t.get();
        host->input().AddSource(std::move(t));
    }
    /// The world, the player standing on it, and the overlay (the tutorial starts with it).
    void Build(bool controlsDone = false) {
        // Stored before the overlay exists, because the tutorial reads the flag when it starts;
        // set after that, it would not keep the tutorial from beginning.
        if (controlsDone) prefs->SetInt(Tutorial::controlsFlag, 1);
        MakeFlatWorld(1, 10);
        BuildPlayer();
        // BuildPlayer leaves the body where the rig puts it, so it is placed afterwards. The ten
        // frames let it settle before the overlay is built and before tests note its position as
        // the place to return to.
        rig.body->SetPosition({0, 11.05f, 0});
        Frames(10);
        TutorialSceneParts parts;
        parts.player = rig.body;
        parts.blockHolder = rig.blockHolder;
        parts.mainCamera = rig.camera->FindComponent<Camera>();
        parts.inputController = rig.input;
        tutorial = BuildTutorialOverlay(host->scene(), parts);
        // The tutorial starts in this frame, so its state can be read as soon as Build returns.
        Frames(1);
    }
    // Enters a step directly, so a test need not play through the ones before it.
    void Go(S state) { tutorial->StartTutorial(state); }
    // Clicks through the UI input, also on a button that is hidden. A failed ASSERT returns from
    // this helper alone: the failure is recorded, but the calling test goes on.
    void Click(const ObjectRef<SceneObject>& o) {
        ASSERT_TRUE(o.Get());
        Button* b = o->FindComponentBelow<Button>(true);
        ASSERT_TRUE(b);
        UiInput::Click(b);
    }
    // One active tagged object is enough for true; an object with no tagged ones below it counts
    // as showing none.
    bool HintsShowing(const ObjectRef<SceneObject>& o) const {
        for (SceneObject* h : o->FindTaggedBelow(Tutorial::hintTag))
            if (h->activeFlag()) return true;
        return false;
    }
    AxisFeed* feed = nullptr;
    TouchControls* touch = nullptr;
    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, AFreshInstallStartsAtMovementAndSaysSo) {
    // The capture has to exist before Build, since the lines looked for are logged while the
    // tutorial starts.
    LogCapture log;
    Build();
    EXPECT_EQ(tutorial->tutorialState, S::Movement);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ControlsTutorialComplete = false"));
    bool valueLine = false;
    // Compares the whole text, so a longer line that merely has a 0 in it does not count.
    for (const auto& l : log.Lines()) valueLine |= l.level == LogLevel::Error && l.text == "0";
    EXPECT_TRUE(valueLine) << "the stored value as a number";
    EXPECT_TRUE(tutorial->tutorialCanvas->activeFlag());
    EXPECT_TRUE(tutorial->dPad->activeFlag());
    EXPECT_TRUE(tutorial->controlsDarkPanel->activeFlag());
    EXPECT_FALSE(tutorial->inventoryDarkPanel->activeFlag());
    EXPECT_FALSE(tutorial->blockHolder->activeFlag());
}

// The overlay is still built, but its canvas and controls are hidden and the block holder stays
// visible, the reverse of a fresh start.
TEST_F(TutorialTest, ACompletedTutorialDoesNotStart) {
    Build(true);
    EXPECT_EQ(tutorial->tutorialState, S::None);
    EXPECT_FALSE(tutorial->tutorialCanvas->activeFlag());
    EXPECT_FALSE(tutorial->tutorialPlayerControls->activeFlag());
    EXPECT_TRUE(tutorial->blockHolder->activeFlag());
}

TEST_F(TutorialTest, OnlyRightOrForwardPassesTheMovementStep) {
    struct Case {
        float horizontal, vertical;
        bool passes;
    };
    // Either axis is enough by itself, but it must be above 0.5: 0.5 stays in the step and 0.51
    // passes. Left and back are negative, so even a full push both ways at once (-1, -1) does not
    // count.
    const Case cases[] = {{1, 0, true},     {0, 1, true},  {-1, 0, false},   {0, -1, false},
                          {0.5f, 0, false}, {0, 0.5f, false}, {0.51f, 0, true}, {-1, -1, false}};
    Build();
    for (const Case& c : cases) {
        Go(S::Movement);
        feed->axes = {{"Horizontal", c.horizontal}, {"Vertical", c.vertical}};
        Frames(2);
        // Let go before the next case, or its start would see this case's push.
        feed->axes.clear();
        EXPECT_EQ(tutorial->tutorialState, c.passes ? S::Camera : S::Movement) << c.horizontal << "," << c.vertical;
        if (c.passes) {
            EXPECT_FALSE(tutorial->dPad->activeFlag());
            // `touch` answers for the touch rig alone, while Input also counts the other sources.
            // That is why Vertical can be gone from the first and still be present in the second.
            EXPECT_FALSE(touch->HasAxisConfiguration("Horizontal"));
            EXPECT_FALSE(touch->HasAxisConfiguration("Vertical"));
            EXPECT_TRUE(Input::HasAxisConfiguration("Vertical")) << "the keys still walk";
        }
        // Entered without a pass, this gives the touch axes back, so the next case starts from a
        // complete rig whether or not this one passed.
        tutorial->StateStart(S::None);  // the normal rig returns whole
        EXPECT_TRUE(touch->HasAxisConfiguration("Horizontal"));
    }
}

TEST_F(TutorialTest, CameraDragMustExceedFour) {
    struct Case {
        float dx, dy;
        bool passes;
    };
    // Each axis is judged separately and by its size, not its sign. (-4, -4) would pass if the two
    // were added (8) or taken as a length (about 5.7), yet it must fail because neither is beyond
    // 4.
    const Case cases[] = {{4, 0, false}, {0, 4, false}, {-4, -4, false}, {4.01f, 0, true}, {0, -4.01f, true},
                          {2, 2, false}};
    Build();
    for (const Case& c : cases) {
        Go(S::Camera);
        // A passed case leaves the walker's controls off, as checked below, so they are switched
        // on by hand for the next one.
        rig.walker->controlsEnabled = true;
        feed->mouseDown = true;  // the drag begins: the start values are taken
        Frames(1);
        // Fed for exactly one frame, because the movement adds up while the button is held: a
        // second frame would turn 4 into 8 and pass a case that has to fail.
        feed->axes = {{"Mouse X", c.dx}, {"Mouse Y", c.dy}};
        Frames(1);
        feed->axes.clear();
        // A frame without movement while the button is still down gives the step time to pass
        // before the release.
        Frames(1);
        feed->mouseDown = false;
        Frames(1);
        EXPECT_EQ(tutorial->tutorialState, c.passes ? S::Jump : S::Camera) << c.dx << "," << c.dy;
        if (c.passes) {
            EXPECT_TRUE(tutorial->cameraPad->activeFlag()) << "the pad stays in view";
            EXPECT_FALSE(HintsShowing(tutorial->cameraPad));
            EXPECT_FALSE(rig.walker->controlsEnabled);
            const auto& removed = tutorial->removedAxes();
            // The removed names have no space, unlike the "Mouse X" and "Mouse Y" fed above; they
            // are different strings and must not be unified here.
            EXPECT_NE(std::find(removed.begin(), removed.end(), "MouseX"), removed.end());
            EXPECT_NE(std::find(removed.begin(), removed.end(), "MouseY"), removed.end());
        }
    }
    // A drag adds up over frames.
    Go(S::Camera);
    feed->mouseDown = true;
    Frames(1);
    // Two frames make 3, still short of the limit; the third makes 4.5.
    feed->axes = {{"Mouse X", 1.5f}};
    Frames(2);
    EXPECT_EQ(tutorial->tutorialState, S::Camera);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::Jump) << "1.5 × 3 frames is past 4";
}

TEST_F(TutorialTest, JumpStoresTheControlsFlagSoQuittingInTheMenuStepsDoesNotRestart) {
    Build();
    Go(S::Jump);
    // Shows that entering the jump step does not store the flag, so the 1 read further down comes
    // from the jump itself.
    EXPECT_EQ(prefs->GetInt(Tutorial::controlsFlag, 0), 0);
    // Started after the step is entered, so lines logged while the tutorial began cannot satisfy
    // the check.
    LogCapture log;
    Press("Jump");
    Frames(1);
    Release("Jump");
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::Menu);
    EXPECT_EQ(prefs->GetInt(Tutorial::controlsFlag, 0), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ControlsTutorialComplete = true"));
    EXPECT_FALSE(tutorial->jumpButton->activeFlag());
    EXPECT_TRUE(tutorial->menuSelect->activeFlag());
    EXPECT_TRUE(tutorial->inventoryDarkPanel->activeFlag());
    EXPECT_FALSE(tutorial->controlsDarkPanel->activeFlag());

    // Quit now, during the menu steps: the next start's tutorial does not run.
    host->scene().DestroyNow(tutorial->sceneObject());
    // The object is gone, so the fixture's pointer is cleared rather than left dangling; the
    // second overlay is kept in a local.
    tutorial = nullptr;
    TutorialSceneParts parts;
    parts.player = rig.body;
    // The preferences outlive the destroyed overlay, so this one reads the stored 1 as a restarted
    // game would. The player is the one part it is given.
    Tutorial* next = BuildTutorialOverlay(host->scene(), parts);
    Frames(1);
    EXPECT_EQ(next->tutorialState, S::None);
}

TEST_F(TutorialTest, MenuStepsPassOnTheirOwnClicksOnly) {
    Build();
    std::vector<std::string> calls;
    // Added after the tutorial has started but before the menu step, where its first recorded call
    // is expected.
    auto* menu = tutorial->inventory->CreateComponent<RecordingMenu>();
    menu->calls = &calls;
    menu->name = "tutorial";
    Go(S::Menu);
    Click(tutorial->menuBlockSelect);  // not this step's control
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::Menu);

    Click(tutorial->menuSelect);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::SelectMenuBlock);
    EXPECT_FALSE(HintsShowing(tutorial->menuSelect));
    // The list is compared whole: besides drawing block 0 on the select button, the tutorial makes
    // no toggle call of its own when the menu button is clicked.
    EXPECT_EQ(calls, std::vector<std::string>{"tutorial.block 0 on Menu Block Select"});

    Click(tutorial->menuBlockSelect);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::SelectInventoryBlock);
    EXPECT_EQ(calls.back(), "tutorial.toggle") << "the menu closes for the hot bar";
    EXPECT_TRUE(tutorial->quickBarButtonOne->activeFlag());
    // The dark panel moves under the quick bar, so it now belongs to the bar instead of the menu
    // that has just closed.
    EXPECT_EQ(tutorial->inventoryDarkPanel->parent(), tutorial->quickBar.Get());
    EXPECT_FALSE(tutorial->menuSelect->activeFlag());

    Click(tutorial->menuSelect);  // hidden and out of its step: nothing
    // The slot is a toggle, not a button, so it is switched on directly and the step passes on
    // that change.
    tutorial->quickBarButtonOne->FindComponent<Toggle>()->SetIsOn(true);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::PlaceBlock);
    EXPECT_FALSE(HintsShowing(tutorial->inventoryBlockSelect));
}

TEST_F(TutorialTest, OnADesktopTheMenuAndSlotKeysStandInForTheTaps) {
    Build();
    Go(S::Menu);
    Press("Inventory");
    Frames(2);
    Release("Inventory");
    EXPECT_EQ(tutorial->tutorialState, S::SelectMenuBlock);
    Click(tutorial->menuBlockSelect);
    Frames(1);
    // Stops the test here on failure, since the slot key proves nothing outside its own step.
    ASSERT_EQ(tutorial->tutorialState, S::SelectInventoryBlock);
    Press("Slot1");
    Frames(2);
    Release("Slot1");
    EXPECT_EQ(tutorial->tutorialState, S::PlaceBlock);
}

TEST_F(TutorialTest, PlacingPassesOnlyWhenTheAimHitsSomething) {
    struct Case {
        const char* name;
        Vector3 at;
        bool onGround;
        bool passes;
        float standsAt;
    };
    // The second case starts at height 40 and is set down at 11.455, the height the first is given
    // directly. The third keeps its 60, where the aim meets nothing, so pressing Place leaves the
    // step as it is.
    const Case cases[] = {
        {"as designed, on the ground", {0, 11.455f, 9}, false, true, 11.455f},
        {"put on the ground found below", {0, 40, 9}, true, true, 11.455f},
        {"high in the sky, looking at nothing", {0, 60, 9}, false, false, 60.0f},
    };
    for (const Case& c : cases) {
        Build();
        // Both settings must be in place before the step is entered, because entering it is what
        // moves the player; the height is checked straight after.
        tutorial->placeBlockPosition = c.at;
        tutorial->placeOnGround = c.onGround;
        Go(S::PlaceBlock);
        EXPECT_NEAR(rig.body->position().y, c.standsAt, 0.01f) << c.name;
        EXPECT_FALSE(rig.walker->controlsEnabled) << c.name;
        EXPECT_TRUE(tutorial->blockHolder->activeFlag()) << c.name;
        Press("Place");
        Frames(2);
        Release("Place");
        // Extra frames after the release, since the touch control is removed later than the step
        // passes.
        Frames(2);
        EXPECT_EQ(tutorial->tutorialState, c.passes ? S::RemoveBlock : S::PlaceBlock) << c.name;
        if (c.passes) {
            EXPECT_FALSE(touch->HasAxisConfiguration("Place")) << "taken off the rig a frame later";
            EXPECT_TRUE(Input::HasAxisConfiguration("Place")) << "the mouse still places";
            EXPECT_TRUE(tutorial->digButton->activeFlag());
            EXPECT_FALSE(tutorial->placeButton->activeFlag());
        }
        // Each case gets a fresh world. The overlay is destroyed first, while its scene still
        // exists, then the fixture is torn down and set up by hand; after the last case the
        // framework's own TearDown ends the fixture that was just set up.
        host->scene().DestroyNow(tutorial->sceneObject());
        TearDown();
        SetUp();
    }
}

TEST_F(TutorialTest, DiggingCompletesTheControlsTutorialAndPutsThePlayerBack) {
    Build();
    // Noted before the place step moves the player, as this is where finishing has to return it.
    const Vector3 before = rig.body->position();
    Go(S::PlaceBlock);
    Go(S::RemoveBlock);
    // Forced to 0 so that the 1 read below can only have been written by the dig.
    prefs->SetInt(Tutorial::controlsFlag, 0);
    Press("Dig");
    Frames(2);
    Release("Dig");
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::Complete);
    EXPECT_EQ(prefs->GetInt(Tutorial::controlsFlag, 0), 1);
    EXPECT_TRUE(rig.walker->controlsEnabled);
    EXPECT_NEAR(rig.body->position().x, before.x, 0.2f);
    EXPECT_NEAR(rig.body->position().z, before.z, 0.2f);
    EXPECT_TRUE(tutorial->completedTutorial->activeFlag());
    // At 60 frames a second the three seconds are 180 frames: 175 falls short of that and the 10
    // after it go past.
    Frames(175);
    EXPECT_EQ(tutorial->tutorialState, S::Complete) << "the banner shows for three seconds";
    Frames(10);
    EXPECT_EQ(tutorial->tutorialState, S::None);
    EXPECT_FALSE(tutorial->completedTutorial->activeFlag());
    EXPECT_FALSE(tutorial->tutorialCanvas->activeFlag());
    EXPECT_TRUE(touch->HasAxisConfiguration("Place")) << "the normal controls are whole again";
    EXPECT_TRUE(tutorial->removedAxes().empty());
}

// Played with the controls flag already set, so the dragon steps are entered from rest and the
// flag checked at the end is their own.
TEST_F(TutorialTest, TheDragonSequenceRunsToItsFlag) {
    Build(true);
    std::vector<std::string> calls;
    auto* menu = tutorial->inventory->CreateComponent<RecordingMenu>();
    menu->calls = &calls;
    menu->name = "tutorial";
    std::vector<std::pair<int, Vector3>> placed;
    // Replaces the placing of a creature with a note of its type and position, so no real creature
    // is needed.
    tutorial->placeCreature = [&](int type, const Vector3& at) { placed.emplace_back(type, at); };
    const Vector3 home = rig.body->position();

    tutorial->StartSelectDragon();
    EXPECT_EQ(tutorial->tutorialState, S::SelectDragon);
    EXPECT_TRUE(tutorial->dragonToggle->FindComponent<Toggle>()->isOn());
    EXPECT_FALSE(rig.walker->controlsEnabled);
    // The order matters: the menu is toggled first, then creature 0 is drawn on the selection
    // button.
    EXPECT_EQ(calls, (std::vector<std::string>{"tutorial.toggle", "tutorial.creature 0 on Dragon Selection"}));
    Click(tutorial->dragonSelection);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::Happiness);
    // An ASSERT, because the lines below index the first entry and would read past an empty list.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].first, 0);
    EXPECT_FLOAT_EQ(placed[0].second.x, -40.0f);
    EXPECT_FLOAT_EQ(placed[0].second.z, 50.0f);

    Click(tutorial->loveButton);
    Frames(2);
    EXPECT_EQ(tutorial->tutorialState, S::HappinessBar);
    // The component is removed while its object stays in view until the ride step, where the
    // object is hidden too.
    EXPECT_EQ(tutorial->loveButton->FindComponent<Button>(), nullptr) << "it can no longer be pressed";
    // The bar takes about two seconds, so 60 frames bring it to about half and 62 more carry it
    // past 120, into the ride step.
    Frames(60);
    EXPECT_NEAR(tutorial->happinessDisplay->fillAmount, 0.5f, 0.02f);
    Frames(62);
    EXPECT_EQ(tutorial->tutorialState, S::Ride);
    EXPECT_FALSE(tutorial->loveButton->activeFlag());

    LogCapture log;
    Click(tutorial->rideButton);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::Complete);
    EXPECT_EQ(prefs->GetInt(Tutorial::dragonFlag, 0), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "skip tutorial"));
    EXPECT_TRUE(rig.walker->controlsEnabled);
    EXPECT_NEAR(rig.body->position().x, home.x, 0.2f);
    // The timer left just above 2 by the bar: the banner shows for about one second.
    Frames(58);
    // The banner ends when the timer reaches 3. From just above 2, these 58 frames leave it
    // slightly short, and the next 5 take it over.
    EXPECT_EQ(tutorial->tutorialState, S::Complete);
    Frames(5);
    EXPECT_EQ(tutorial->tutorialState, S::None);
}

TEST_F(TutorialTest, HighlightsSitOverTheTouchRigsOwnControls) {
    // Set before the overlay is built and equal to the size used for the rectangles below; with
    // two different sizes the centres could not be compared.
    touch->SetScreenSize({1280, 720});
    Build();
    Go(S::Jump);
    Frames(2);
    const std::pair<ObjectRef<SceneObject>*, const char*> cases[] = {
        {&tutorial->dPad, "Move"}, {&tutorial->jumpButton, "Jump"}, {&tutorial->placeButton, "Place"},
        {&tutorial->digButton, "Dig"}};
    for (const auto& [object, control] : cases) {
        const auto* rt = (*object)->FindComponent<RectTransform>();
        const UiRect r = rt->GetScreenRect({1280, 720});
        // Without this flag a control name missing from the touch rig would skip the comparisons
        // and let the test pass.
        bool found = false;
        for (const auto& w : touch->widgets()) {
            if (w.control != control) continue;
            found = true;
            EXPECT_NEAR(r.center().x, w.center.x, 2.0f) << control;
            EXPECT_NEAR(r.center().y, w.center.y, 2.0f) << control;
            // The highlight must be wider than the control's diameter, so that it shows around it:
            // a radius of 50 needs more than 100.
            EXPECT_GT(r.width, 2 * w.radius) << control;
        }
        EXPECT_TRUE(found) << control;
    }
}

/// The overlay over the tutorial's copy of a real block menu, the real one standing aside.
class TutorialMenuCopyTest : public TutorialTest {
protected:
    // Like Build, but with two menus, made in a fixed order: the real screen first, then the copy
    // made from it, then the overlay that is handed both.
    void BuildWithMenus(bool controlsDone) {
        if (controlsDone) prefs->SetInt(Tutorial::controlsFlag, 1);
        MakeFlatWorld(1, 10);
        BuildPlayer();
        rig.body->SetPosition({0, 11.05f, 0});
        real = BuildInventoryScreen(host->scene(), {});
        Frames(2);
        // Counted after the real screen has run its first frames and before the copy is made, so a
        // later count shows whether the copy left cameras behind.
        camerasBeforeCopy = host->scene().FindComponentsInScene<Camera>().size();
        copy = BuildTutorialMenu(host->scene(), real, nullptr);
        TutorialSceneParts parts;
        parts.player = rig.body;
        parts.blockHolder = rig.blockHolder;
        parts.mainCamera = rig.camera->FindComponent<Camera>();
        parts.inputController = rig.input;
        parts.screenSpaceCanvas = real.menu;
        parts.playerControls = real.hotbar;
        // The overlay is given the address of the fixture's member, not of a local, so it stays
        // valid after this function returns.
        parts.menuCopy = &copy;
        tutorial = BuildTutorialOverlay(host->scene(), parts);
        Frames(1);
    }
    // The block held by slot `i` of the copy's bar, counted from 0. The index is not checked, and
    // the copy must have been built.
    BlockObj* SlotBlock(int i) const { return copy.controller->selectionButtons[static_cast<std::size_t>(i)]->CurrentBlock.Get(); }
    InventoryScreen real, copy;
    std::size_t camerasBeforeCopy = 0;
};

TEST_F(TutorialMenuCopyTest, TheMenuStepsUseTheCopysOwnButtonSlotAndFirstBlock) {
    BuildWithMenus(false);
    InventoryController* inv = copy.controller;
    // Everything below goes through this controller, so the test stops if it is missing, is not
    // marked as the tutorial's, or has not been created yet.
    ASSERT_TRUE(inv && inv->isTutorial && inv->created());
    EXPECT_EQ(inv->blockObjs.front().Get(), real.controller->blockObjs.front().Get()) << "the entries are shared";
    EXPECT_EQ(host->scene().FindComponentsInScene<MenuIconSheet>().size(), 1u) << "one icon sheet for both menus";
    EXPECT_EQ(copy.renderCam, real.renderCam);
    EXPECT_EQ(host->scene().FindComponentsInScene<Camera>().size(), camerasBeforeCopy) << "the copy keeps no cameras of its own";
    EXPECT_EQ(tutorial->inventory.Get(), copy.menu);
    EXPECT_EQ(tutorial->quickBar.Get(), copy.hotbar);
    EXPECT_FALSE(copy.menu->activeFlag()) << "hidden until its step";
    EXPECT_FALSE(real.hotbar->activeFlag()) << "the real hot bar stands aside";

    Go(S::Menu);
    Click(tutorial->menuSelect);  // the copy's own menu button
    Frames(1);
    EXPECT_TRUE(inv->IsOpen());
    EXPECT_FALSE(real.controller->IsOpen());
    ASSERT_EQ(tutorial->tutorialState, S::SelectMenuBlock);

    // Slots count from 0, so 1 is the second one.
    inv->SelectBlockPress(1);  // the player picks slot two first
    const BlockObj* first = inv->blockObjs.front().Get();
    // The slot must not hold the first block beforehand, or finding it there after the click would
    // prove nothing.
    EXPECT_NE(SlotBlock(1), first);
    Click(tutorial->menuBlockSelect);  // the menu's first block
    Frames(1);
    EXPECT_EQ(SlotBlock(1), first) << "the pick went into the selected slot";
    ASSERT_EQ(tutorial->tutorialState, S::SelectInventoryBlock);
    EXPECT_FALSE(inv->IsOpen()) << "closed for the hot bar";
    EXPECT_FALSE(HintsShowing(tutorial->menuBlockSelect));

    tutorial->quickBarButtonOne->FindComponent<Toggle>()->SetIsOn(true);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::PlaceBlock);
    EXPECT_FALSE(copy.menu->activeFlag());
}

TEST_F(TutorialMenuCopyTest, TheDragonStepsOpenTheCopysDragonListAndLeaveTheRealMenuShut) {
    BuildWithMenus(true);
    // Makes sure the real menu starts shut, so that finding it shut later says something about the
    // dragon step.
    ASSERT_FALSE(real.controller->IsOpen());
    tutorial->StartSelectDragon();
    InventoryController* inv = copy.controller;
    EXPECT_TRUE(inv->IsOpen());
    EXPECT_FALSE(real.controller->IsOpen()) << "the real menu is never opened behind the hidden canvas";
    EXPECT_TRUE(tutorial->dragonToggle->FindComponent<Toggle>()->isOn());
    // Pages are looked up by their path below the copy's menu, so renaming a page object means
    // changing these strings.
    EXPECT_TRUE(copy.menu->Find("Panel/Pages/Dragons")->activeFlag());
    EXPECT_FALSE(copy.menu->Find("Panel/Pages/Basic")->activeFlag());
    SceneObject* dragon = tutorial->dragonSelection.Get();
    ASSERT_TRUE(dragon);
    // The selection button has to be a real entry of the copy's own list, not something laid over
    // it.
    EXPECT_EQ(dragon->parent(), inv->ponyBlockButtonHolder.Get());
    EXPECT_EQ(dragon->IndexInParent(), 0) << "first in the list";
    EXPECT_TRUE(dragon->activeFlag());
    Click(tutorial->dragonSelection);
    Frames(1);
    EXPECT_EQ(tutorial->tutorialState, S::Happiness);
    EXPECT_FALSE(inv->IsOpen());
    EXPECT_FALSE(copy.menu->activeFlag());
}

TEST_F(TutorialMenuCopyTest, TheRealMenusLinkOnlyEverClosesIt) {
    BuildWithMenus(true);
    auto* link = real.menu->FindComponent<TutorialMenuLink>();
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->closeOnly);
    struct Case {
        bool openBefore, openAfter;
    };
    // Closed stays closed and open becomes closed. A plain toggle would open the menu in the first
    // case, which is what `closeOnly` prevents.
    for (const Case c : {Case{false, false}, Case{true, false}}) {
        // The controller's toggle flips the state, so it is called only when the menu is not yet
        // as the case wants it.
        if (real.controller->IsOpen() != c.openBefore) real.controller->ToggleInventory();
        link->ToggleInventory();
        EXPECT_EQ(real.controller->IsOpen(), c.openAfter) << "open before: " << c.openBefore;
    }
    // The copy's link toggles both ways.
    auto* own = copy.menu->FindComponent<TutorialMenuLink>();
    ASSERT_TRUE(own);
    own->ToggleInventory();
    EXPECT_TRUE(copy.controller->IsOpen());
    own->ToggleInventory();
    EXPECT_FALSE(copy.controller->IsOpen());
}

TEST(TutorialStatesTest, SuccessorsFollowBothSequences) {
    // The controls steps and the dragon steps are separate chains that meet at Complete and end at
    // None. None and Start lead to themselves, so asking for their successor does not begin a
    // sequence.
    const std::pair<S, S> table[] = {
        {S::Movement, S::Camera},
        {S::Camera, S::Jump},
        {S::Jump, S::Menu},
        {S::Menu, S::SelectMenuBlock},
        {S::SelectMenuBlock, S::SelectInventoryBlock},
        {S::SelectInventoryBlock, S::PlaceBlock},
        {S::PlaceBlock, S::RemoveBlock},
        {S::RemoveBlock, S::Complete},
        {S::Complete, S::None},
        {S::SelectDragon, S::Happiness},
        {S::Happiness, S::HappinessBar},
        {S::HappinessBar, S::Ride},
        {S::Ride, S::Complete},
        {S::None, S::None},
        {S::Start, S::Start},
    };
    for (const auto& [from, to] : table) EXPECT_EQ(Tutorial::NextState(from), to) << Tutorial::StateName(from);
    // Pins the numbers behind the names, so reordering the states or inserting one ahead of these
    // is noticed even if the successors still match.
    EXPECT_EQ(static_cast<int>(S::Ride), 14);
    EXPECT_EQ(static_cast<int>(S::None), 1);
}

TEST(TutorialHintsTest, HintsNameThePlayersOwnBindings) {
    // Some defaults are replaced so that a hint with fixed key names would fail; the place and
    // slot hints are checked against the untouched defaults.
    DesktopBindings b = DesktopBindings::Defaults();
    b.keys["Jump"] = {"J", "Mouse X1"};
    b.gamepad["Jump"] = {"B"};
    b.keys["Inventory"] = {"Tab"};
    b.gamepad["Inventory"] = {};
    // Both lists must be empty for "unbound": an action with keys or a gamepad button left still
    // has something to name.
    b.keys["Dig"] = {};
    b.gamepad["Dig"] = {};
    b.keys["Vertical+"] = {"Z"};
    struct Case {
        S state;
        const char* contains;
    };
    // Several keys are joined with " / " and the gamepad follows in brackets. The movement hint
    // joins the changed forward key, Z, with the default keys for right.
    const Case cases[] = {
        {S::Jump, "J / Mouse X1 (gamepad: B)"},
        {S::Menu, "press Tab"},
        {S::RemoveBlock, "unbound"},
        {S::Movement, "press Z or D / Right"},
        {S::PlaceBlock, "Mouse Right (gamepad: LeftTrigger)"},
        {S::SelectInventoryBlock, "press 1 (gamepad: DPadLeft)"},
    };
    for (const Case& c : cases) {
        // Looks for the part that depends on the bindings, so the wording around it can change
        // without breaking the test.
        const std::string hint = TutorialHints::StepHint(c.state, b);
        EXPECT_NE(hint.find(c.contains), std::string::npos) << hint;
    }
    EXPECT_EQ(TutorialHints::StepHint(S::None, b), "");
    EXPECT_EQ(TutorialHints::BindingText(b, "Dig"), "unbound");
}

}  // namespace
}  // namespace emberloft::test
