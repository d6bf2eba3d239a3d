/*
 * Runs the egg screen: a tap draws a kind that is still locked, records it as unlocked and shows
 * its creature growing out of nothing; a tap on the grown creature leads back to the menu.
 * StartHatching opens the screen, OnButtonClick drives it, and OnUpdate does the growing. Reset
 * readies a new egg, while ReturnToMenu only switches what is shown, so leaving takes both. The
 * count of openings tells the video path whether the screen was opened again while it waited.
 */
#include "game/EggController.h"

#include <algorithm>

#include "game/CreatureManager.h"
#include "game/GameAudioController.h"
#include "game/VmAIController.h"
#include "persistence/Serialization.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterBody.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace emberloft {

namespace {
void Show(const ObjectRef<SceneObject>& o, bool on) {
    if (SceneObject* p = o.Get()) p->SetActive(on);
}
}  // namespace

void EggController::Start() {
    // The scan may already have been run by a direct call; it is not repeated then.
    if (!found_) FindAvailableCreatureTypes();
}

void EggController::FindAvailableCreatureTypes() {
    found_ = true;
    availableCreatureTypes.clear();
    for (int i = 0; i < Creature::kCreatureTypeCount; ++i) {
        const auto type = static_cast<Creature::CreatureType>(i);
        if (!Serialization::GetCreatureUnlocked(type)) availableCreatureTypes.push_back(type);
    }
    if (availableCreatureTypes.empty()) NoCreatures();
}

// ---- opening

void EggController::StartHatching(bool fromEggCanvas) {
    // WatchVideo and its routine compare this count to notice a new opening.
    ++timesOpened_;
    Show(eggCanvas, true);
    Show(darkPanel, false);
    fromHatchScreen = fromEggCanvas;
}

// ---- tapping and hatching

void EggController::OnButtonClick() {
    if (firstClick) {
        firstClick = false;
        SetActive(false);
        SpawnCreature();
        return;
    }
    // Taps during the growth fall through without effect. The exact comparison works because
    // OnUpdate finally writes exactly 4 on each axis.
    SceneObject* c = creatureObject.Get();
    // Only the fully grown creature takes the player back.
    if (c && c->localScale() == Vector3(4, 4, 4)) {
        Reset();
        ReturnToMenu();
    }
}

// Draws evenly among the kinds left and removes the drawn one before hatching, so it cannot come
// up twice. With no kinds left the call closes the screen instead, unless startedHide is set.
// While a hatched creature blocks spawning and kinds remain, it does nothing.
void EggController::SpawnCreature() {
    if (canSpawn && !availableCreatureTypes.empty()) {
        const int i = Random::RangeExclusive(0, static_cast<int>(availableCreatureTypes.size()));
        const Creature::CreatureType type = availableCreatureTypes[static_cast<std::size_t>(i)];
        availableCreatureTypes.erase(availableCreatureTypes.begin() + i);
        Hatch(type);
        if (availableCreatureTypes.empty()) NoCreatures();
        return;
    }
    if (availableCreatureTypes.empty() && !startedHide) {
        Reset();
        ReturnToMenu();
    }
}

void EggController::SpawnCreature(Creature::CreatureType type) {
    if (!canSpawn) return;
    // A kind given directly is no longer one to draw.
    std::erase(availableCreatureTypes, type);
    Hatch(type);
}

// Shows a kind and unlocks it. The unlock, the title and the callback also happen when no object
// could be made; the result only tells whether there is a creature to see.
bool EggController::Hatch(Creature::CreatureType type) {
    GameAudioController::PlayHatchEgg();
    CreatureManager* manager = creatureManager.Get();
    // A throwaway record: only its kind is filled in for CreateCreature.
    Creature record;
    record.Type = type;
    SceneObject* o = manager ? manager->CreateCreature(Vector3(0), record) : nullptr;
    std::string name = std::string(Creature::TypeName(type));
    if (o) {
        if (SceneObject* holder = eggHolder.Get()) o->SetParent(holder, false);
        // These values are relative to the holder, so they are set after the parenting. The zero
        // scale is where the growth in OnUpdate begins.
        o->SetLocalPosition({0, 0.5f, -1.42f});
        o->SetLocalRotation(Math::RotationAbout(222.0f, Vec3::up));
        o->SetLocalScale(Vector3(0));
        if (auto* anim = o->FindComponentBelow<Animator>(true)) anim->SetInteger("DragoInt", -Random::RangeInclusive(1, 3));
        // The creature on show stays still: no controller steps it, and its body stays out of the world.
        if (auto* body = o->FindComponentBelow<CharacterBody>(true)) body->SetEnabled(false);
        // A name carried by the copied controller's record takes precedence over the kind's name
        // in the title.
        if (auto* controller = o->FindComponentBelow<VmAIController>(true)) {
            if (controller->creature && !controller->creature->CreatureName.empty())
                name = controller->creature->CreatureName;
        }
        creatureObject = o;
    } else {
        Log::Warning("EggController: no template to show " + name);
    }
    // Blocks another hatching until Reset allows it again.
    canSpawn = false;
    showedGrown_ = false;
    if (Text* t = title.Get()) t->text = name + "!";
    Serialization::SetCreatureUnlocked(type, true);
    if (setCreatureButton) setCreatureButton(type, true);
    return o != nullptr;
}

// Only this one kind connects the button, and the click then draws at random rather than hatching
// the kind passed in.
void EggController::Spawner(Creature::CreatureType type) {
    if (type != Creature::CreatureType::ZorurEvuvar) return;
    if (Button* b = eggButton.Get()) b->onClick.Subscribe([this] { SpawnCreature(); });
}

// ---- growing

void EggController::OnUpdate(float deltaTime) {
    SceneObject* c = creatureObject.Get();
    if (!c) return;
    Vector3 s = c->localScale();
    // The scale is uniform, so x speaks for all axes. Despite its name, timeToMaxScalePony is a
    // speed in scale units per second: a value of 2 reaches full size in about two seconds.
    if (s.x < 4.0f) {
        s += Vector3(deltaTime * timeToMaxScalePony);
        c->SetLocalScale(s);
        return;
    }
    // From here on the code runs once per creature; otherwise the routine below would be started
    // anew on each frame.
    if (showedGrown_) return;
    showedGrown_ = true;
    // The last step can overshoot, say 3.95 + 0.1 = 4.05; the next frame sets it back to exactly
    // 4, the value OnButtonClick tests for.
    c->SetLocalScale({4, 4, 4});
    if (fromHatchScreen) {
        Show(continueButton, true);
    } else {
        Show(unlockMoreButton, false);
        StartRoutine(ShowContinueTextLater());
    }
}

Routine EggController::ShowContinueTextLater() {
    co_await Seconds{2.0f};
    Show(continueText, true);
}

// ---- resetting and leaving

void EggController::SetActive(bool active) {
    if (Animator* a = eggAnimator.Get()) a->SetInteger("State", active ? 2 : 1);
    Show(eggShadow, active);
}

// Pending routines are stopped first, so a delayed continue text cannot appear over the new egg.
// The list of available kinds is left alone: what has hatched stays out of the draw.
void EggController::Reset() {
    StopAllRoutines();
    SetActive(true);
    canSpawn = true;
    startedHide = false;
    firstClick = true;
    if (SceneObject* c = creatureObject.Get()) {
        if (Scene* s = c->scene()) s->DestroyNow(c);
    }
    creatureObject = nullptr;
    showedGrown_ = false;
    if (Text* t = title.Get()) t->text = tapToHatch;
    Show(unlockMoreButton, false);
    Show(continueText, false);
    Show(continueButton, false);
}

void EggController::ReturnToMenu() {
    Show(directionalLight, true);
    Show(worldSpaceCanvas, true);
    Show(screenSpaceCanvas, true);
    Show(playerControls, true);
    Show(unlockMoreButton, false);
    Show(eggCanvas, false);
}

void EggController::Hide() {
    Reset();
    ReturnToMenu();
}

void EggController::NoCreatures() {
    Show(hatchPonyButton, false);
    if (RectTransform* r = ponyTitle.Get()) r->anchorOffset = {0, r->anchorOffset.y};
}

// ---- the video button

void EggController::WatchVideo() {
    // Read before the request, since the callback may open the screen before it returns: a count
    // going from 3 to 4 shows that it did.
    const int openedBefore = timesOpened_;
    if (watchCreatureEggVideo) watchCreatureEggVideo();
    Reset();
    // A reward that came within the request has already opened the screen for the new egg:
    // no cover, no close.
    if (timesOpened_ != openedBefore) return;
    Show(darkPanel, true);
    // Started after Reset, which stops all routines and would end this one too.
    StartRoutine(CloseAfterVideoRequest(openedBefore));
}

// The count is passed by value, so it still holds the number from before the request when the wait
// ends.
Routine EggController::CloseAfterVideoRequest(int openedBefore) {
    co_await Seconds{5.0f};
    Show(darkPanel, false);
    // A reward that came while waiting opened the screen again: leave it to the player.
    if (timesOpened_ != openedBefore) co_return;
    Reset();
    ReturnToMenu();
}

}  // namespace emberloft
