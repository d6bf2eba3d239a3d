/*
 * Runs the tutorials as a step machine: StateStart sets up the screen of a step, and Step tests on
 * each update whether the player has done what it asks, then moves on through FindNextState and
 * NextState. Steps that end with a click don't advance inside the listener; it sets changeState,
 * and Step consumes that. Controls already practised are taken off the touch rig by RemoveAxis and
 * stay listed in removed_ until RestoreAxes gives them back, on reaching None or on destruction.
 * The place and happiness steps save the player's position in playerTransform before moving the
 * body, and a later step puts it back.
 */
#include "tutorial/Tutorial.h"

#include <cmath>

#include "game/VmFirstPersonController.h"
#include "game/VmInputController.h"
#include "persistence/Serialization.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RayHit.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

namespace emberloft {

namespace {
using S = Tutorial::TutorialStates;

// This helper and the three after it do nothing when the reference yields no object, so the steps
// can name objects that a scene leaves unset.
void Show(const ObjectRef<SceneObject>& o) {
    if (SceneObject* p = o.Get()) p->SetActive(true);
}
void Hide(const ObjectRef<SceneObject>& o) {
    if (SceneObject* p = o.Get()) p->SetActive(false);
}
void First(const ObjectRef<SceneObject>& o) {
    if (SceneObject* p = o.Get()) p->MoveToFirst();
}
void Last(const ObjectRef<SceneObject>& o) {
    if (SceneObject* p = o.Get()) p->MoveToLast();
}
Button* ButtonOf(const ObjectRef<SceneObject>& o) {
    SceneObject* p = o.Get();
    return p ? p->FindComponentBelow<Button>(true) : nullptr;
}
// Falls back to the referenced object itself when no button is found below it, so the result is
// null only when the reference yields nothing.
SceneObject* ButtonObjectOf(const ObjectRef<SceneObject>& o) {
    Button* b = ButtonOf(o);
    return b ? b->sceneObject() : o.Get();
}
}  // namespace

const char* Tutorial::StateName(TutorialStates s) {
    switch (s) {
        case S::Start: return "Start";
        case S::None: return "None";
        case S::Complete: return "Complete";
        case S::Movement: return "Movement";
        case S::Camera: return "Camera";
        case S::Jump: return "Jump";
        case S::Menu: return "Menu";
        case S::SelectMenuBlock: return "SelectMenuBlock";
        case S::SelectInventoryBlock: return "SelectInventoryBlock";
        case S::PlaceBlock: return "PlaceBlock";
        case S::RemoveBlock: return "RemoveBlock";
        case S::SelectDragon: return "SelectDragon";
        case S::Happiness: return "Happiness";
        case S::HappinessBar: return "HappinessBar";
        case S::Ride: return "Ride";
    }
    // Reached only for a value outside the enumeration, since each state has its case above.
    return "?";
}

// Two chains share one tail: Movement to RemoveBlock, and SelectDragon to Ride, both lead to
// Complete and then None. None and Start return themselves, so they have no successor.
Tutorial::TutorialStates Tutorial::NextState(TutorialStates s) {
    switch (s) {
        case S::Movement: return S::Camera;
        case S::Camera: return S::Jump;
        case S::Jump: return S::Menu;
        case S::Menu: return S::SelectMenuBlock;
        case S::SelectMenuBlock: return S::SelectInventoryBlock;
        case S::SelectInventoryBlock: return S::PlaceBlock;
        case S::PlaceBlock: return S::RemoveBlock;
        case S::RemoveBlock: return S::Complete;
        case S::Complete: return S::None;
        case S::SelectDragon: return S::Happiness;
        case S::Happiness: return S::HappinessBar;
        case S::HappinessBar: return S::Ride;
        case S::Ride: return S::Complete;
        case S::None:
        case S::Start: break;
    }
    return s;
}

// ---- creation and the sequence

void Tutorial::Start() {
    // Only a stored 0, also the fallback passed here, starts the controls tutorial; another value
    // goes straight to None. The dragon flag plays no part in this choice.
    const int stored = Serialization::GetInt(controlsFlag, 0);
    TutorialStates state = S::None;
    if (stored == 0) {
        state = S::Movement;
        Log::Error("ControlsTutorialComplete = false");
        Log::Error(std::to_string(stored));
    }
    // References set by the scene win; the lookups here only fill the ones left empty.
    if (!inputController.Get())
        if (SceneObject* p = player.Get()) inputController = p->FindComponentBelow<VmInputController>(true);
    if (!mainCamera.Get()) mainCamera = Camera::main();
    // Must come before the state is entered: None shows the block holder again, and hiding it
    // afterwards would leave it hidden in normal play. In the tutorial it stays hidden until
    // PlaceBlock.
    Hide(blockHolder);
    ListenForClicks();
    // The scene starts with the normal controls; a first run swaps in the tutorial's copies.
    if (state == S::Movement) StartTutorial(state);
    else StateStart(state);
}

// The rig is reached through the current Input and not owned here, so axes removed in a
// half-finished tutorial must be given back when this component goes.
void Tutorial::OnDestroy() { RestoreAxes(); }

// StateStart comes last so that the step's own showing and hiding has the final word over this
// swap.
void Tutorial::StartTutorial(TutorialStates state) {
    Hide(playerControls);
    Hide(screenSpaceCanvas);
    Hide(worldSpaceCanvas);
    Show(tutorialPlayerControls);
    Show(tutorialCanvas);
    StateStart(state);
}

void Tutorial::FindNextState(TutorialStates state) {
    // NextState returns these two unchanged, so without this exit StateStart would run the setup
    // of the same state again.
    if (state == S::None || state == S::Start) return;
    StateStart(NextState(state));
}

// Looked up afresh on each call and null without a player or a controller, so callers check the
// result before use.
VmFirstPersonController* Tutorial::Walker() const {
    SceneObject* p = player.Get();
    return p ? p->FindComponentBelow<VmFirstPersonController>(true) : nullptr;
}

Tutorial::MenuPart* Tutorial::TutorialMenu() const {
    SceneObject* o = inventory.Get();
    return o ? o->FindComponentBelow<MenuPart>(true) : nullptr;
}

Tutorial::MenuPart* Tutorial::MainMenu() const {
    SceneObject* o = screenSpaceCanvas.Get();
    return o ? o->FindComponentBelow<MenuPart>(true) : nullptr;
}

namespace {
TouchControls* TouchRig() {
    Input* input = Input::Current();
    return input ? input->FindSource<TouchControls>() : nullptr;
}
}  // namespace

void Tutorial::RemoveAxis(const char* name) {
    // Only the touch rig loses the control: keys and gamepads keep working.
    if (TouchControls* rig = TouchRig()) rig->RemoveAxisConfiguration(name);
    // Recorded even when there is no touch rig, so removedAxes tells which controls the steps have
    // finished with on a desktop too.
    removed_.emplace_back(name);
}

void Tutorial::RestoreAxes() {
    // The tutorial's rig loses its configurations; the normal rig that returns has them all.
    if (TouchControls* rig = TouchRig())
        for (const std::string& n : removed_) rig->RestoreAxisConfiguration(n);
    // Clearing the list makes a second call harmless: after None has restored the axes, OnDestroy
    // finds nothing left to do.
    removed_.clear();
}

void Tutorial::HideHints(SceneObject* o) {
    // Null is accepted, so callers can pass the result of a reference straight in.
    if (!o) return;
    if (o->HasTag(hintTag)) o->SetActive(false);
    for (SceneObject* h : o->FindTaggedBelow(hintTag)) h->SetActive(false);
}

// The name is taken by value because the coroutine outlives the call; a reference could dangle by
// the time the condition is polled.
Routine Tutorial::WaitForPress(std::string button) {
    co_await Until{[button] { return Input::ButtonIsHeld(button); }};
}

// Started when the place step is passed. The wait keeps "Place" on the rig for the rest of that
// frame, so other code reading the press in the same frame can still see it.
Routine Tutorial::DeleteButton() {
    co_await NextFrame{};
    RemoveAxis("Place");
}

// ---- the screen of each step

void Tutorial::StateStart(TutorialStates state) {
    // Each case changes only what differs from the step before it, so entering a state out of
    // sequence leaves other controls as they were. When a step is added or moved, check what its
    // neighbours show and hide.
    tutorialState = state;
    VmFirstPersonController* walker = Walker();
    SceneObject* cam = mainCamera.Get() ? mainCamera->sceneObject() : nullptr;
    SceneObject* body = player.Get();
    // Shared by the steps without a menu: the inventory's dark panel goes away, and the controls'
    // panel is shown or hidden as asked.
    auto controlsStep = [&](bool darkPanel) {
        if (darkPanel) Show(controlsDarkPanel);
        else Hide(controlsDarkPanel);
        Hide(inventoryDarkPanel);
    };
    switch (state) {
        case S::Start: break;
        // Normal play: reverses the swap made by StartTutorial and returns the touch axes. It is
        // also entered directly when the controls tutorial was completed earlier.
        case S::None:
            Show(playerControls);
            Show(screenSpaceCanvas);
            Show(worldSpaceCanvas);
            Show(blockHolder);
            Hide(tutorialPlayerControls);
            Hide(tutorialCanvas);
            RestoreAxes();
            break;
        case S::Complete:
            Last(tutorialCanvas);
            Show(completedTutorial);
            controlsStep(false);
            break;
        case S::Movement:
            Show(CF2Panel);
            Show(dPad);
            controlsStep(true);
            break;
        case S::Camera:
            Show(cameraPad);
            // Both are reset so that look movement made before this step doesn't count towards the
            // drag.
            cameraTouch = false;
            cameraAxes_ = Vector2(0);
            controlsStep(true);
            break;
        case S::Jump:
            Show(jumpButton);
            controlsStep(true);
            break;
        case S::Menu:
            Show(quickBar);
            Show(inventory);
            Show(menuSelect);
            Hide(controlsDarkPanel);
            Show(inventoryDarkPanel);
            break;
        case S::SelectMenuBlock:
            Show(menuBlockSelect);
            Show(quickBar);
            Show(inventory);
            Hide(screenSpaceCanvas);
            Hide(controlsDarkPanel);
            Show(inventoryDarkPanel);
            if (MenuPart* m = TutorialMenu()) m->GetBlockRender(ButtonObjectOf(menuBlockSelect), 0);
            break;
        case S::SelectInventoryBlock:
            Show(inventoryBlockSelect);
            Hide(controlsDarkPanel);
            Hide(playerControls);
            Show(inventoryDarkPanel);
            if (MenuPart* m = TutorialMenu()) m->ToggleInventory();
            Last(quickBar);
            // The dark panel becomes the quick bar's first child, which puts it ahead of the slots
            // in sibling order. With either object unset it stays where it is.
            if (SceneObject* dark = inventoryDarkPanel.Get(); dark && quickBar.Get()) {
                dark->SetParent(quickBar.Get());
                dark->MoveToFirst();
            }
            Show(quickBarButtonOne);
            Last(inventoryBlockSelect);
            Hide(menuSelect);
            break;
        case S::PlaceBlock:
            Hide(inventory);
            Show(placeButton);
            Show(controlsDarkPanel);
            Hide(inventoryDarkPanel);
            First(tutorialCanvas);
            Show(blockHolder);
            if (cam) {
                // Only the x angle is replaced; the other two are read back and kept.
                const Vector3 e = cam->localEulerAngles();
                cam->SetLocalEulerAngles({45, e.y, e.z});
            }
            if (body) {
                // Saved before the body is moved. RemoveBlock doesn't save again, so its test can
                // return the player to where they stood before both block steps.
                playerTransform = body->position();
                body->SetEulerAngles({0, -90, 0});
                Vector3 at = placeBlockPosition;
                RayHit ground;
                // The ray starts at height 250 and runs down 500, so it finds ground between 250
                // and -250. Ground at 20 gives 20 + 0.955 = 20.955. The walker is needed for its
                // layer mask; without it, or without a hit, the height of placeBlockPosition
                // stands.
                if (placeOnGround && walker &&
                    Physics::Raycast({at.x, 250.0f, at.z}, {0, -1, 0}, ground, 500.0f, walker->voxelLayers))
                    at.y = ground.point.y + groundClearance;
                body->SetPosition(at);
            }
            // Stays off through RemoveBlock as well, whose test turns it on again once the block
            // is dug.
            if (walker) walker->controlsEnabled = false;
            break;
        case S::RemoveBlock:
            Show(digButton);
            Show(controlsDarkPanel);
            Hide(inventoryDarkPanel);
            Hide(placeButton);
            Hide(jumpButton);
            Hide(quickBar);
            break;
        case S::SelectDragon:
            Show(dragonSelection);
            Show(quickBar);
            Show(inventory);
            Hide(screenSpaceCanvas);
            Hide(dPad);
            Hide(controlsDarkPanel);
            Show(inventoryDarkPanel);
            // The panel first joins the parent of the dragon selection, because the index taken
            // next only has meaning among those siblings.
            if (SceneObject* dark = inventoryDarkPanel.Get(); dark && dragonSelection.Get()) {
                SceneObject* beside = dragonSelection.Get();
                dark->SetParent(beside->parent());
                dark->MoveToIndex(beside->IndexInParent());
            }
            if (MenuPart* m = MainMenu()) m->ToggleInventory();
            if (MenuPart* m = TutorialMenu()) m->ToggleInventory();
            if (SceneObject* t = dragonToggle.Get())
                if (auto* toggle = t->FindComponentBelow<Toggle>(true)) toggle->SetIsOn(true);
            if (walker) walker->controlsEnabled = false;
            if (MenuPart* m = TutorialMenu()) m->GetCreatureRender(ButtonObjectOf(dragonSelection), 0);
            break;
        case S::Happiness:
            if (body) {
                // Saved before the move, for the Ride test to put the player back.
                playerTransform = body->position();
                body->SetPosition(dragonTutorialPosition);
                body->SetEulerAngles({0, -85, 0});
            }
            if (cam) cam->SetLocalEulerAngles({0, 0, 0});
            // Runs after the body has moved, so the creature of kind 0 appears at the tutorial's
            // spot and not where the player stood before. The callback is tested first because
            // calling an empty std::function throws.
            if (placeCreature) placeCreature(0, body ? body->position() : dragonTutorialPosition);
            Hide(quickBar);
            Hide(inventory);
            Hide(screenSpaceCanvas);
            Hide(worldSpaceCanvas);
            Hide(dPad);
            Show(controlsDarkPanel);
            Hide(inventoryDarkPanel);
            Show(loveButton);
            if (walker) walker->controlsEnabled = false;
            break;
        case S::HappinessBar: Show(happiness); break;
        case S::Ride: Show(rideButton); break;
    }
}

// ---- listeners

void Tutorial::ListenForClicks() {
    // Without this guard a second call would subscribe everything twice, and each press would run
    // its listener twice.
    if (listening_) return;
    listening_ = true;
    // The handlers hold a reference object instead of a raw this and check it on each press, so a
    // control that outlives the tutorial calls nothing.
    ObjectRef<Tutorial> self(this);
    auto on = [self](void (Tutorial::*f)()) {
        return [self, f] {
            if (Tutorial* t = self.Get()) (t->*f)();
        };
    };
    if (Button* b = ButtonOf(menuSelect)) b->onClick.Subscribe(on(&Tutorial::MenuOpened));
    if (Button* b = ButtonOf(menuBlockSelect)) b->onClick.Subscribe(on(&Tutorial::MenuBlockPicked));
    if (SceneObject* o = quickBarButtonOne.Get())
        if (auto* toggle = o->FindComponentBelow<Toggle>(true))
            toggle->onValueChanged.Subscribe([self](bool) {
                // The new value is ignored: switching the slot on or off counts equally, which
                // lets Step report the Slot1 key by flipping the toggle.
                if (Tutorial* t = self.Get()) t->HotBarSlotChosen();
            });
    if (Button* b = ButtonOf(dragonSelection)) b->onClick.Subscribe(on(&Tutorial::DragonPicked));
    if (Button* b = ButtonOf(loveButton)) b->onClick.Subscribe(on(&Tutorial::LovePressed));
    if (Button* b = ButtonOf(rideButton)) b->onClick.Subscribe(on(&Tutorial::RidePressed));
}

// Each listener acts only in its own step, so a later press of the same control is ignored.
void Tutorial::MenuOpened() {
    if (tutorialState != S::Menu) return;
    HideHints(menuSelect.Get());
    // Lifts the dark panel one level, from its parent to its grandparent, and gives it index 2
    // there. Without a grandparent it is left in place.
    if (SceneObject* dark = inventoryDarkPanel.Get())
        if (SceneObject* p = dark->parent(); p && p->parent()) {
            dark->SetParent(p->parent());
            dark->MoveToIndex(2);
        }
    First(quickBar);
    if (Button* b = ButtonOf(quickBar)) b->sceneObject()->SetActive(false);
    changeState = true;
}

void Tutorial::MenuBlockPicked() {
    if (tutorialState != S::SelectMenuBlock) return;
    HideHints(menuBlockSelect.Get());
    First(menuBlockSelect);
    changeState = true;
}

void Tutorial::HotBarSlotChosen() {
    if (tutorialState != S::SelectInventoryBlock) return;
    HideHints(inventoryBlockSelect.Get());
    First(menuBlockSelect);
    First(quickBar);
    changeState = true;
}

void Tutorial::DragonPicked() {
    if (tutorialState != S::SelectDragon) return;
    HideHints(dragonSelection.Get());
    First(dragonSelection);
    // Second toggle of the tutorial's menu, after the one made when this step was entered.
    if (MenuPart* m = TutorialMenu()) m->ToggleInventory();
    changeState = true;
}

void Tutorial::LovePressed() {
    if (tutorialState != S::Happiness) return;
    SceneObject* love = loveButton.Get();
    HideHints(love);
    // Only components on the object itself are destroyed, so its children remain, among them the
    // happiness display that the next step fills.
    if (love && love->scene()) {
        // It stays in view but can no longer be pressed.
        if (auto* img = love->FindComponent<Image>()) love->scene()->Destroy(img);
        if (auto* b = love->FindComponent<Button>()) love->scene()->Destroy(b);
    }
    changeState = true;
}

void Tutorial::RidePressed() {
    if (tutorialState != S::Ride) return;
    HideHints(rideButton.Get());
    // Movement returns at the press itself; the saved position is put back when Step handles
    // changeState.
    if (VmFirstPersonController* w = Walker()) w->controlsEnabled = true;
    changeState = true;
}

// ---- the step tests

void Tutorial::Update() { Step(Time::deltaTime()); }

// Tells whether the forward ray, which leaves out the player, hits something within the place or
// dig distance; the hit itself is discarded. Without an input controller or a walker the answer is
// false, so the place and dig steps can't be passed.
bool Tutorial::AimHits(bool place) const {
    VmInputController* input = inputController.Get();
    VmFirstPersonController* walker = Walker();
    if (!input || !walker) return false;
    RayHit hit;
    const float reach = static_cast<float>(place ? walker->BlockPlaceDistance() : walker->BlockDigDistance());
    return input->RaycastForwardWithoutSelf(reach, hit, place);
}

void Tutorial::CameraStep() {
    // Summed on each pass, with or without a press, because the axes give movement per frame and
    // not a position.
    cameraAxes_ += Vector2(Input::AxisValue("Mouse X"), Input::AxisValue("Mouse Y"));
    // A captured mouse looks without a button held: it counts as a drag in progress.
    const bool down = Input::touchCount() > 0 || Input::MouseIsHeld(0) || Screen::pointerCaptured();
    // The first frame of a press only records where the drag starts. From a start of 1.5, an axis
    // must then go above 5.5 or below -2.5; a difference of exactly 4 isn't enough.
    if (down && !cameraTouch) {
        cameraStartAxisX = cameraAxes_.x;
        cameraStartAxisY = cameraAxes_.y;
        cameraTouch = true;
        return;
    }
    if (std::fabs(cameraAxes_.x - cameraStartAxisX) > cameraDragThreshold ||
        std::fabs(cameraAxes_.y - cameraStartAxisY) > cameraDragThreshold) {
        HideHints(cameraPad.Get());
        RemoveAxis("MouseX");
        RemoveAxis("MouseY");
        First(cameraPad);
        if (VmFirstPersonController* w = Walker()) w->controlsEnabled = false;
        FindNextState(S::Camera);
        return;
    }
    // Letting go early ends the drag, and the next press records a new start. Two drags of 3 units
    // each therefore don't add up to a pass.
    if (!down) cameraTouch = false;
}

void Tutorial::Step(float deltaTime) {
    switch (tutorialState) {
        case S::Start:
        case S::None: break;
        case S::Complete:
            timer += deltaTime;
            if (timer > 3.0f) {
                Hide(completedTutorial);
                // Undoes the 45 degree tilt from PlaceBlock before the normal controls return.
                if (Camera* c = mainCamera.Get()) c->sceneObject()->SetLocalEulerAngles({0, 0, 0});
                timer = 0.0f;
                FindNextState(S::Complete);
            }
            break;
        case S::Movement:
            // Right or forward only.
            if (Input::AxisValue("Horizontal") > 0.5f || Input::AxisValue("Vertical") > 0.5f) {
                HideHints(dPad.Get());
                // With both axes gone, the touch pad can't move the player during the following
                // steps.
                RemoveAxis("Horizontal");
                RemoveAxis("Vertical");
                First(dPad);
                Hide(dPad);
                FindNextState(S::Movement);
            }
            break;
        case S::Camera: CameraStep(); break;
        case S::Jump:
            if (Input::ButtonIsHeld("Jump")) {
                HideHints(jumpButton.Get());
                First(jumpButton);
                Hide(jumpButton);
                RemoveAxis("Jump");
                FindNextState(S::Jump);
                // Stored here although the menu and block steps are still to come, so a start
                // after this point goes to None and doesn't repeat the controls tutorial.
                Serialization::SetInt(controlsFlag, 1);
                Log::Error("ControlsTutorialComplete = true");
            }
            break;
        case S::Menu:
            // On a desktop the menu key opens it as the menu button does.
            if (!changeState && Input::ButtonPressed("Inventory")) MenuOpened();
            // Falling through lets a menu opened by the key just above advance in this same pass.
            [[fallthrough]];
        case S::SelectMenuBlock:
        case S::SelectInventoryBlock:
        case S::SelectDragon:
        case S::Happiness:
            // Flipping the toggle, instead of setting it on, changes its value whatever it was, so
            // the change listener has something to report. That listener is HotBarSlotChosen,
            // which sets changeState as a tap on the slot would.
            if (tutorialState == S::SelectInventoryBlock && !changeState && Input::ButtonPressed("Slot1"))
                if (SceneObject* o = quickBarButtonOne.Get())
                    if (auto* toggle = o->FindComponentBelow<Toggle>(true)) toggle->SetIsOn(!toggle->isOn());
            if (changeState) {
                // Cleared before the next step is entered, so that a request made during its setup
                // isn't wiped out.
                changeState = false;
                FindNextState(tutorialState);
            }
            break;
        case S::PlaceBlock:
            // Both must be true in the same pass: holding the button while nothing is in reach
            // keeps the step waiting.
            if (Input::ButtonIsHeld("Place") && AimHits(true)) {
                HideHints(placeButton.Get());
                First(placeButton);
                StartRoutine(DeleteButton());
                FindNextState(S::PlaceBlock);
            }
            break;
        case S::RemoveBlock:
            if (Input::ButtonIsHeld("Dig") && AimHits(false)) {
                HideHints(digButton.Get());
                First(digButton);
                Hide(digButton);
                Serialization::SetInt(controlsFlag, 1);
                if (VmFirstPersonController* w = Walker()) w->controlsEnabled = true;
                // Back to the position saved on entering PlaceBlock.
                if (SceneObject* body = player.Get()) body->SetPosition(playerTransform);
                FindNextState(S::RemoveBlock);
            }
            break;
        case S::HappinessBar:
            timer += deltaTime;
            // A timer of 1 fills half the bar and 2 fills it completely, which is where the step
            // ends.
            if (Image* display = happinessDisplay.Get()) display->SetFillAmount(timer * 0.5f);
            if (timer > 2.0f) {
                Hide(loveButton);
                Hide(happiness);
                FindNextState(S::HappinessBar);
            }
            break;
        case S::Ride:
            // Handled apart from the other click steps because finishing the ride also stores the
            // dragon flag and returns the player to the position saved by Happiness.
            if (changeState) {
                changeState = false;
                FindNextState(S::Ride);
                Serialization::SetInt(dragonFlag, 1);
                Log::Error("skip tutorial");
                if (SceneObject* body = player.Get()) body->SetPosition(playerTransform);
            }
            break;
    }
}

}  // namespace emberloft
