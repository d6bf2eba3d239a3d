/*
 * Drives each frame by calling the parts in a fixed order: chunks, player, creatures, then
 * autosave, the target creature's panels, eggs, sounds and the day cycle. Creatures offer
 * themselves through SetTargetPony during their update, and the code after it passes the nearest
 * one to the meters and the chat. SaveAll runs from the frame timer and on quit, while the host's
 * pause and quit events lead to the reminder. Parts are looked up at each use, so an empty
 * reference is skipped.
 */
#include "game/GameManager.h"

#include <chrono>
#include <exception>
#include <string>

#include "ads/GoogleAnalytics.h"
#include "ads/NativeManager.h"
#include "ads/PluginInterface.h"
#include "blocks/BlockFire.h"
#include "game/DayNightCycle.h"
#include "game/GameAudioController.h"
#include "game/PlayerController.h"
#include "game/VmAIController.h"
#include "game/VmFirstPersonController.h"
#include "persistence/Serialization.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/scene/SceneObject.h"
#include "world/Creature.h"
#include "world/LoadChunks.h"
#include "world/World.h"

namespace emberloft {

namespace {

constexpr const char* kDragonTutorialComplete = "DragonTutorialComplete";

void SetActive(const ObjectRef<SceneObject>& o, bool on) {
    if (SceneObject* p = o.Get()) p->SetActive(on);
}

}  // namespace

GameManager::GameManager() : updateFires(&BlockFire::OnUpdate) {}

// ---- host hooks

void GameManager::OnAdded() {
    if (Host* host = Host::Current()) {
        quitSubscription_ = host->onQuit.Subscribe([this] { OnApplicationQuit(); });
        pauseSubscription_ = host->onPause.Subscribe([this](bool pause) { OnApplicationPause(pause); });
        subscribed_ = true;
    }
}

void GameManager::OnDestroy() {
    // Without a host in OnAdded there are no subscription ids to give back, which is what
    // subscribed_ records.
    if (Host* host = Host::Current(); host && subscribed_) {
        host->onQuit.Unsubscribe(quitSubscription_);
        host->onPause.Unsubscribe(pauseSubscription_);
        host->SetKeepScreenOn(false);
    }
    subscribed_ = false;
}

// The host hooks only pass the time step on, so the public steps can also be run with a chosen
// one.
void GameManager::Start() { OnStart(); }
void GameManager::Update() { OnUpdate(Time::deltaTime()); }
void GameManager::PhysicsStep() { OnFixedUpdate(Time::fixedDeltaTime()); }
void GameManager::AfterUpdate() { OnAfterFrame(Time::deltaTime()); }

// ---- creation

void GameManager::OnStart() {
    if (Host* host = Host::Current()) host->SetKeepScreenOn(true);
    if (DayNightCycle* d = dayNightCycle.Get()) d->OnStart();
    // A reminder scheduled by the last run is no longer wanted: the player is back.
    if (NativeManager* native = PluginInterface::NativeInstance()) native->CancelNotifications();
    if (GoogleAnalytics* analytics = PluginInterface::GoogleAnalyticsInstance()) analytics->LogPageView("Main Screen");
    StartRoutine(TenSecondLog());
    if (checkForUpdate) {
        Serialization::UpdateSaveData();
        checkForUpdate = false;
    }
}

Routine GameManager::TenSecondLog() {
    co_await Seconds{10.0f};
    // Looked up after the wait, not before it, because the instance may have changed in those ten
    // seconds.
    if (GoogleAnalytics* analytics = PluginInterface::GoogleAnalyticsInstance())
        analytics->LogEvent("Initial Open", "Opened for 10 seconds", "", 0);
}

// ---- the frame and physics steps

void GameManager::OnUpdate(float deltaTime) {
    // Creatures offer themselves during step 4; the nearest offer of this frame wins.
    currentDistance = maxDistanceToPony;

    if (LoadChunks* l = loadChunks.Get()) l->OnUpdate(deltaTime);
    if (PlayerController* p = playerController.Get()) p->OnUpdate(deltaTime);
    if (CreaturesPart* c = creatureManager.Get()) c->OnUpdate(deltaTime);

    timeSinceLastSave += deltaTime;
    if (timeSinceLastSave >= timeTillSave) {
        // A long stall saves once and starts the period afresh.
        timeSinceLastSave = 0.0f;
        SaveAll();
    }

    // Steps 6-8 act on this frame's target, or on last frame's one last time
    // when nobody offered itself; step 9 then clears it.
    VmAIController* target = targetAIController.Get();
    if (HappinessPart* h = aiHappiness.Get()) h->SetPony(target);
    if (target) {
        // The chat and its meter are given a target only when there is one, so they keep their
        // last creature after it goes out of range; aiHappiness above is also given null.
        if (ChatPart* chat = ponyChat.Get()) chat->TargetPony = target;
        if (HappinessPart* h = chatAIHappiness.Get()) h->SetPony(target);
    } else {
        SetActive(ponyPanel, false);
    }
    if (HappinessPart* h = aiHappiness.Get()) h->OnUpdate(deltaTime);
    if (HappinessPart* h = chatAIHappiness.Get()) h->OnUpdate(deltaTime);
    // An accepted offer is strictly nearer than 15, so equality means that nobody offered this
    // frame. The panel closes on the next frame, when the target reads null, unless a new offer
    // comes first.
    if (currentDistance == maxDistanceToPony) targetAIController = nullptr;

    if (EggsPart* e = eggController.Get()) e->OnUpdate(deltaTime);
    if (GameAudioController* a = audioController.Get()) a->OnUpdate(deltaTime);
    if (DayNightCycle* d = dayNightCycle.Get()) d->OnUpdate(deltaTime);
}

void GameManager::OnFixedUpdate(float fixedDeltaTime) {
    if (PlayerController* p = playerController.Get()) p->OnFixedUpdate(fixedDeltaTime);
    if (CreaturesPart* c = creatureManager.Get()) c->OnFixedUpdate(fixedDeltaTime);
}

void GameManager::OnAfterFrame(float deltaTime) {
    if (updateFires) updateFires(deltaTime);
}

// ---- background and quit

void GameManager::OnApplicationPause(bool pause) {
    // Nothing is saved here: only quitting saves.
    if (pause) SetNotification();
}

void GameManager::OnApplicationQuit() {
    SaveAll();
    SetNotification();
}

// ---- saving

void GameManager::SaveAll() {
    // Logged at error level on purpose, so saves stand out in device logs.
    Log::Error("save game");
    // A step fails by returning false or by throwing; a part that is not set counts as saved.
    struct Step {
        const char* what;
        std::function<bool()> run;
    };
    const Step steps[] = {
        {"the preferences", [] { Serialization::SavePrefs(); return true; }},
        {"the player", [this] { if (PlayerController* p = playerController.Get()) p->Save(); return true; }},
        {"the world", [this] { World* w = world.Get(); return !w || w->SaveAll(); }},
        {"the settings", [this] { SettingsPart* s = settingsController.Get(); return !s || s->SaveSettings(); }},
        {"the creatures", [this] { CreaturesPart* c = creatureManager.Get(); return !c || c->SaveCreatures(); }},
    };
    // The first failure skips the rest; what was saved before it stays saved.
    for (const Step& step : steps) {
        // A failure ends here and does not reach the frame loop. OnUpdate has already reset its
        // timer, so the next autosave attempt comes a full period later.
        try {
            if (!step.run()) {
                Log::Error(std::string("GameManager: saving ") + step.what + " failed");
                return;
            }
        } catch (const std::exception& e) {
            Log::Error(std::string("GameManager: saving ") + step.what + " failed: " + e.what());
            return;
        }
    }
}

// ---- the target creature

void GameManager::SetTargetPony(VmAIController* ponyController) {
    // Distances are measured from the walking body; without one no offer counts.
    PlayerController* player = playerController.Get();
    // The player's own walker comes first; the global instance stands in when the player or its
    // reference is empty.
    VmFirstPersonController* walker =
        player && player->firstPersonController ? player->firstPersonController.Get()
                                                : VmFirstPersonController::Instance().Get();
    if (!ponyController || !ponyController->sceneObject() || !walker || !walker->sceneObject()) return;
    // While riding no offer is accepted, so OnUpdate drops the target and hides the panel.
    if (walker->mounted) return;
    const float d = glm::distance(ponyController->sceneObject()->position(), walker->sceneObject()->position());
    // Offers at 9, 6 and 12 units in one frame: 9 beats the starting 15, 6 beats 9, and 12 is
    // ignored. The order in which creatures offer themselves does not matter, except that the
    // first of two equal distances stays.
    if (d < currentDistance) {
        SetActive(ponyPanel, true);
        targetAIController = ponyController;
        const bool canMount = ponyController->creature && ponyController->creature->CanMount();
        // Set on every accepted offer, so the mount button matches the nearest creature and not an
        // earlier one.
        SetActive(ponyMount, canMount);
        currentDistance = d;
    }
}

// ---- notification

void GameManager::SetNotification() {
    // A pause followed by a quit schedules one reminder, not two.
    if (setNotif) return;
    const char* text = notificationTexts[static_cast<std::size_t>(
        Random::RangeExclusive(0, static_cast<int>(notificationTexts.size())))];
    // Counted from the moment of leaving, so going to the background at 18:00 sets the reminder
    // for 24 hours after that.
    const auto when = std::chrono::system_clock::now() + std::chrono::hours(24);
    if (NativeManager* native = PluginInterface::NativeInstance()) native->SetNotification(when, notificationTitle, text);
    setNotif = true;
}

// ---- dragon tutorial

void GameManager::StartDragonTutorial() {
    PopupPart* popup = popupVideo.Get();
    StartDragonTutorial(popup && popup->showCreature);
}

void GameManager::StartDragonTutorial(bool dragonOfferedAtPress) {
    // Checked before anything is switched on, so a completed tutorial stays hidden.
    if (Serialization::GetBool(kDragonTutorialComplete)) return;
    if (!dragonOfferedAtPress) return;
    TutorialPart* t = tutorial.Get();
    if (!t) return;
    if (SceneObject* o = t->sceneObject()) o->SetActive(true);
    // The tutorial object was only just activated; its first step waits until the next frame.
    StartRoutine(StartTutorialNextFrame());
}

Routine GameManager::StartTutorialNextFrame() {
    co_await NextFrame{};
    // Read again after the wait, since the tutorial may have been destroyed in between.
    if (TutorialPart* t = tutorial.Get()) t->StartSelectDragon();
}

}  // namespace emberloft
