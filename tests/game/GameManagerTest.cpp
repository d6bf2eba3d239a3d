// The main loop: creation, the frame order, the target creature, autosave and
// its failures, the reminder notification, the dragon tutorial, scene loading.
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/GoogleAnalytics.h"
#include "ads/NativeManager.h"
#include "game/DayNightCycle.h"
#include "game/GameAudioController.h"
#include "game/MainGameLoader.h"
#include "game/PlayerController.h"
#include "game/VmAIController.h"
#include "game/VmFirstPersonController.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "world/Chunk.h"
#include "world/ChunkSources.h"
#include "world/Creature.h"
#include "world/LoadChunks.h"
#include "world/World.h"

namespace emberloft::test {
namespace {

using Calls = std::vector<std::string>;

// ---- recording fakes of every part the manager drives

class RecordingStreamer : public LoadChunks {
public:
    Calls* calls = nullptr;
    void OnUpdate(float) override { calls->push_back("stream"); }
};

// Takes the player's place in the manager's frame and save. The save is logged before it throws,
// so the call list shows the attempt even when it fails.
class FakePlayer : public PlayerController {
public:
    Calls* calls = nullptr;
    bool saveThrows = false;
    void OnUpdate(float) override { calls->push_back("player"); }
    void OnFixedUpdate(float) override { calls->push_back("player.fixed"); }
    void Save() override {
        calls->push_back("save.player");
        if (saveThrows) throw std::runtime_error("player file locked");
    }
};

class FakeCreatures : public GameManager::CreaturesPart {
public:
    Calls* calls = nullptr;
    /// The creatures' own per-frame step: they offer themselves from here.
    std::function<void()> duringUpdate;
    // The hook runs inside the manager's own frame, so an offer made from it arrives after the
    // player's step and before the autosave and the meters.
    void OnUpdate(float) override {
        calls->push_back("creatures");
        if (duringUpdate) duringUpdate();
    }
    void OnFixedUpdate(float) override { calls->push_back("creatures.fixed"); }
    bool SaveCreatures() override {
        calls->push_back("save.creatures");
        return true;
    }
};

// Two instances write to the same list, so the label keeps them apart: a creature named Pony gives
// "meter.SetPony(Pony)" or "chatMeter.SetPony(Pony)", and a null creature is written as "none".
class FakeHappiness : public GameManager::HappinessPart {
public:
    Calls* calls = nullptr;
    std::string label;
    void SetPony(VmAIController* c) override {
        calls->push_back(label + ".SetPony(" + (c ? c->sceneObject()->name() : "none") + ")");
    }
    void OnUpdate(float) override { calls->push_back(label + ".update"); }
};

// The hook lets a test look at other parts halfway through a frame. Game audio and the day cycle
// are real components that leave no entry in the list, so their place in the order is found by
// reading their state from here.
class FakeEggs : public GameManager::EggsPart {
public:
    Calls* calls = nullptr;
    std::function<void()> duringUpdate;
    void OnUpdate(float) override {
        calls->push_back("eggs");
        if (duringUpdate) duringUpdate();
    }
};

// Can fail in two ways, by exception and by returning false, since the save must stop on either.
// Both come after the log entry.
class FakeSettings : public GameManager::SettingsPart {
public:
    Calls* calls = nullptr;
    bool throws = false;
    bool fails = false;
    bool SaveSettings() override {
        calls->push_back("save.settings");
        if (throws) throw std::runtime_error("disk full");
        return !fails;
    }
};

// Counts starts instead of logging them, so a repeated start on a later frame is noticed.
class FakeTutorial : public GameManager::TutorialPart {
public:
    int started = 0;
    void StartSelectDragon() override { ++started; }
};

class FakeChat : public GameManager::ChatPart {};
class FakePopup : public GameManager::PopupPart {};

// Keeps each note in full and also marks it in the shared list, which places it relative to the
// saves. The list pointer stays null in the test that builds its own host, so it is checked before
// use.
class RecordingNative : public NativeManager {
public:
    struct Note {
        DateTime when;
        std::string title, text;
    };
    Calls* calls = nullptr;
    int cancelled = 0;
    std::vector<Note> notes;
    void CancelNotifications() override { ++cancelled; }
    void SetNotification(DateTime when, const std::string& title, const std::string& contents) override {
        notes.push_back({when, title, contents});
        if (calls) calls->push_back("notify");
    }
};

// Joins the fields with bars so that a whole event compares as one string; an empty label leaves
// two bars side by side, as in "event:Initial Open|Opened for 10 seconds||0".
class RecordingAnalytics : public GoogleAnalytics {
public:
    Calls log;
    void LogEvent(const std::string& c, const std::string& a, const std::string& l, std::int64_t v) override {
        log.push_back("event:" + c + "|" + a + "|" + l + "|" + std::to_string(v));
    }
    void LogPageView(const std::string& page) override { log.push_back("page:" + page); }
};

// Reports no stored data for a chunk and accepts each save. One entry is logged per chunk handed
// over, so a world without chunks leaves no "save.world" in the list.
class SavingLoader : public ChunkLoader {
public:
    Calls* calls = nullptr;
    bool Load(VmVoxel::Chunk&) override { return false; }
    bool SaveChunk(VmVoxel::Chunk&) override {
        calls->push_back("save.world");
        return true;
    }
};

// Wires a manager to fakes that share one call list, so the order across parts can be compared as
// a whole. The world, walker, audio and day cycle are the real classes. The fakes are stepped by
// the manager alone: with it disabled, host frames leave the list empty.
class GameManagerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Scene& s = host->scene();
        // The facades sit on their named objects before anything asks for them.
        native = s.CreateObject(NativeManager::objectName)->CreateComponent<RecordingNative>();
        native->calls = &calls;
        analytics = s.CreateObject(GoogleAnalytics::objectName)->CreateComponent<RecordingAnalytics>();

        world = s.CreateObject("World")->CreateComponent<World>();
        loader.calls = &calls;
        world->loader = &loader;
        playerObject = s.CreateObject("Player");
        // Where a player without a saved position starts, so loading it moves nothing.
        playerObject->SetPosition({0, 100, 10});
        walker = playerObject->CreateComponent<VmFirstPersonController>();
        player = playerObject->CreateComponent<FakePlayer>();
        player->firstPersonController = walker;
        player->calls = &calls;
        streamer = playerObject->CreateComponent<RecordingStreamer>();
        streamer->calls = &calls;
        creatures = Part<FakeCreatures>("Creatures");
        aiHappiness = Part<FakeHappiness>("Meter");
        aiHappiness->label = "meter";
        chatHappiness = Part<FakeHappiness>("Chat Meter");
        chatHappiness->label = "chatMeter";
        eggs = Part<FakeEggs>("Eggs");
        settings = Part<FakeSettings>("Settings");
        chat = s.CreateObject("Chat")->CreateComponent<FakeChat>();
        tutorialObject = s.CreateObject("Tutorial");
        // Starts inactive, so a tutorial test can tell whether the manager switched it on.
        tutorialObject->SetActive(false);
        tutorial = tutorialObject->CreateComponent<FakeTutorial>();
        popup = s.CreateObject("Popup")->CreateComponent<FakePopup>();
        SceneObject* audioObject = s.CreateObject("Audio");
        audio = audioObject->CreateComponent<GameAudioController>();
        dayNight = s.CreateObject("Day Night")->CreateComponent<DayNightCycle>();
        ponyPanel = s.CreateObject("Pony Panel");
        ponyMount = s.CreateObject("Mount", ponyPanel);

        // The fields are filled in after the component exists. That is early enough, because its
        // creation work waits for the first frame, as the creation test shows with the screen
        // setting.
        manager = s.CreateObject("GameManager")->CreateComponent<GameManager>();
        manager->playerController = player;
        manager->creatureManager = creatures;
        manager->aiHappiness = aiHappiness;
        manager->chatAIHappiness = chatHappiness;
        manager->ponyChat = chat;
        manager->eggController = eggs;
        manager->settingsController = settings;
        manager->audioController = audio;
        manager->dayNightCycle = dayNight;
        manager->world = world;
        manager->loadChunks = streamer;
        manager->ponyPanel = ponyPanel;
        manager->ponyMount = ponyMount;
        manager->tutorial = tutorial;
        manager->popupVideo = popup;
        // The fires are a callable rather than a part, so a lambda writes the entry. A test that
        // replaces it must log "fires" itself to keep the order complete.
        manager->updateFires = [this](float) { calls.push_back("fires"); };
    }

    // Suits fakes with a `calls` field. It has to be set before the first frame, since they write
    // through it unchecked.
    template <class T>
    T* Part(const char* name) {
        T* p = host->scene().CreateObject(name)->CreateComponent<T>();
        p->calls = &calls;
        return p;
    }

    /// A creature at this distance east of the player.
    VmAIController* Pony(const std::string& name, float distance, float happiness = 0.0f) {
        SceneObject* o = host->scene().CreateObject(name);
        // The offset lies along x alone and is added to the player's position at the time of this
        // call, so the measured distance equals the argument as long as the player stays put.
        o->SetPosition(playerObject->position() + Vector3(distance, 0, 0));
        auto* c = o->CreateComponent<VmAIController>();
        c->creature = std::make_shared<Creature>();
        c->creature->Happiness(happiness);
        c->gameManager = manager;
        return c;
    }
    /// Creatures that offer themselves on every frame's creature step, in this order.
    void Offer(std::vector<VmAIController*> ponies) {
        // Replaces the previous hook, so a second call to Offer withdraws the first list. The list
        // is captured by value because the hook outlives this call.
        creatures->duringUpdate = [this, ponies] {
            for (auto* p : ponies) manager->SetTargetPony(p);
        };
    }
    static std::size_t Count(const Calls& c, const std::string& what) {
        return static_cast<std::size_t>(std::count(c.begin(), c.end(), what));
    }

    Calls calls;
    SavingLoader loader;
    RecordingNative* native = nullptr;
    RecordingAnalytics* analytics = nullptr;
    World* world = nullptr;
    SceneObject* playerObject = nullptr;
    VmFirstPersonController* walker = nullptr;
    FakePlayer* player = nullptr;
    RecordingStreamer* streamer = nullptr;
    FakeCreatures* creatures = nullptr;
    FakeHappiness* aiHappiness = nullptr;
    FakeHappiness* chatHappiness = nullptr;
    FakeEggs* eggs = nullptr;
    FakeSettings* settings = nullptr;
    FakeChat* chat = nullptr;
    SceneObject* tutorialObject = nullptr;
    FakeTutorial* tutorial = nullptr;
    FakePopup* popup = nullptr;
    GameAudioController* audio = nullptr;
    DayNightCycle* dayNight = nullptr;
    SceneObject* ponyPanel = nullptr;
    SceneObject* ponyMount = nullptr;
    GameManager* manager = nullptr;
};

// ---- creation

TEST_F(GameManagerTest, CreationKeepsTheScreenOnCancelsRemindersLogsThePageAndMigratesOnce) {
    // Before the first frame the host still has its own default. The five later frames show that
    // the creation work isn't repeated.
    EXPECT_FALSE(host->keepScreenOn());
    Frames(1);
    EXPECT_TRUE(host->keepScreenOn());
    EXPECT_EQ(native->cancelled, 1);
    ASSERT_FALSE(analytics->log.empty());
    EXPECT_EQ(analytics->log.front(), "page:Main Screen");
    EXPECT_FALSE(manager->checkForUpdate);
    EXPECT_EQ(prefs->GetInt("Played 1.9 Updatez", 0), 1);
    Frames(5);
    EXPECT_EQ(native->cancelled, 1);
}

TEST_F(GameManagerTest, TheOpenedEventIsLoggedAfterTenSeconds) {
    const std::string opened = "event:Initial Open|Opened for 10 seconds||0";
    // At half a second per frame, 19 frames reach 9.5 s and two more reach 10.5 s, which crosses
    // the ten-second mark. The last 40 add 20 s to show that the event isn't sent again.
    host->SetFrameSeconds(0.5f);
    Frames(19);  // 9.5 s
    EXPECT_EQ(Count(analytics->log, opened), 0u);
    Frames(2);
    EXPECT_EQ(Count(analytics->log, opened), 1u);
    Frames(40);
    EXPECT_EQ(Count(analytics->log, opened), 1u);
}

// ---- the frame order

TEST_F(GameManagerTest, OneFrameCallsEveryPartInItsOrder) {
    // One physics step per frame.
    host->SetFrameSeconds(0.02f);
    // Each flag starts with the value the test would reject, so a hook that never runs fails the
    // test instead of passing it unnoticed.
    bool audioBeforeEggs = true, dayBeforeEggs = true, audioBeforeFires = false, dayBeforeFires = false;
    eggs->duringUpdate = [&] {
        // playingBirds turns true in the audio controller's first update, and the clock leaves
        // zero in the day cycle's, so these two values tell whether those updates have already run
        // this frame.
        audioBeforeEggs = audio->playingBirds;
        dayBeforeEggs = dayNight->time > 0.0f;
    };
    manager->updateFires = [&](float) {
        calls.push_back("fires");
        audioBeforeFires = audio->playingBirds;
        dayBeforeFires = dayNight->time > 0.0f;
    };
    Frames(1);
    // With no creature offered, the main meter is told "none" while the chat meter gets no SetPony
    // at all, though both are still updated.
    const Calls expected = {"player.fixed", "creatures.fixed", "stream", "player", "creatures",
                            "meter.SetPony(none)", "meter.update", "chatMeter.update", "eggs", "fires"};
    EXPECT_EQ(calls, expected);
    // Game audio and the day/night cycle come after the eggs and before the fires.
    EXPECT_FALSE(audioBeforeEggs);
    EXPECT_FALSE(dayBeforeEggs);
    EXPECT_TRUE(audioBeforeFires);
    EXPECT_TRUE(dayBeforeFires);
}

TEST_F(GameManagerTest, TheAutosaveRunsBetweenTheCreaturesAndTheMeters) {
    // The world needs a chunk, or it would have nothing to pass to the loader and its entry would
    // be missing.
    world->CreateChunk(0, 0, 0);
    host->SetFrameSeconds(0.02f);
    // 59.99 s plus the 0.02 s frame is 60.01 s, just past the limit, so the save falls into this
    // one frame.
    manager->timeSinceLastSave = 59.99f;
    Frames(1);
    const Calls expected = {"player.fixed", "creatures.fixed", "stream",         "player",
                            "creatures",    "save.player",     "save.world",     "save.settings",
                            "save.creatures", "meter.SetPony(none)", "meter.update", "chatMeter.update",
                            "eggs",         "fires"};
    EXPECT_EQ(calls, expected);
}

TEST_F(GameManagerTest, EmptyReferencesAreSkipped) {
    // A second manager with none of its part references set. The fixture's own manager is switched
    // off below, since it would go on filling the call list.
    GameManager* bare = host->scene().CreateObject("Bare")->CreateComponent<GameManager>();
    bare->updateFires = nullptr;
    manager->SetEnabled(false);
    LogCapture log;
    Frames(3);
    // An empty save still writes its one line at error level. That line announces a save rather
    // than a failure, and the count at the end relies on it.
    bare->SaveAll();
    // Without any walking body there is nothing to measure an offer from.
    host->scene().DestroyNow(walker);
    // The creature stands at 2, well within range, so the refusal comes from the missing walker
    // and not from the distance.
    bare->SetTargetPony(Pony("Stray", 2));
    EXPECT_EQ(bare->GetTargetPony(), nullptr);
    EXPECT_EQ(log.CountOf(LogLevel::Error), 1u);  // the save's own line
    EXPECT_TRUE(calls.empty());
}

// ---- the target creature

struct TargetCase {
    const char* name;
    std::vector<float> distances;  // offered in this order
    int expectedIndex;             // -1: no target
    bool mounted;
};

class GameManagerTarget : public GameManagerTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(GameManagerTarget, TheNearestOfferCloserThan15Wins) {
    const TargetCase& k = GetParam();
    // Riding blocks offers however near they are: the Mounted case offers a creature at 4 and
    // expects no target.
    walker->mounted = k.mounted;
    std::vector<VmAIController*> ponies;
    for (std::size_t i = 0; i < k.distances.size(); ++i)
        ponies.push_back(Pony("Pony" + std::to_string(i), k.distances[i]));
    Offer(ponies);
    // Hidden beforehand, so a visible panel afterwards must have been switched on during this
    // frame.
    ponyPanel->SetActive(false);
    Frames(1);
    if (k.expectedIndex < 0) {
        EXPECT_EQ(manager->GetTargetPony(), nullptr);
        EXPECT_FALSE(ponyPanel->activeFlag());
    } else {
        EXPECT_EQ(manager->GetTargetPony(), ponies[static_cast<std::size_t>(k.expectedIndex)]);
        EXPECT_FLOAT_EQ(manager->currentDistance, k.distances[static_cast<std::size_t>(k.expectedIndex)]);
        EXPECT_TRUE(ponyPanel->activeFlag());
        EXPECT_EQ(chat->TargetPony.Get(), manager->GetTargetPony());
        const std::string name = ponies[static_cast<std::size_t>(k.expectedIndex)]->sceneObject()->name();
        EXPECT_EQ(Count(calls, "meter.SetPony(" + name + ")"), 1u);
        EXPECT_EQ(Count(calls, "chatMeter.SetPony(" + name + ")"), 1u);
    }
}

// In FarThenNear, 7 is taken and then gives way to 4; in NearThenFar, 4 is taken and 7 is refused,
// so both orders end at the nearer one. The limit is exclusive: 14.99 is accepted and 15 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameManagerTarget,
    ::testing::Values(TargetCase{"FarThenNear", {7, 4}, 1, false}, TargetCase{"NearThenFar", {4, 7}, 0, false},
                      TargetCase{"ExactlyFifteen", {15.0f}, -1, false},
                      TargetCase{"JustInside", {14.99f}, 0, false},
                      TargetCase{"FifteenAndBeyond", {15.0f, 30.0f}, -1, false},
                      TargetCase{"Mounted", {4}, -1, true}),
    [](const ::testing::TestParamInfo<TargetCase>& i) { return std::string(i.param.name); });

TEST_F(GameManagerTest, TheMountButtonShowsOnlyForACreatureThatCanBeRidden) {
    VmAIController* sad = Pony("Sad", 5, 0.2f);
    VmAIController* happy = Pony("Happy", 6, 1.0f);
    Offer({sad});
    Frames(1);
    EXPECT_FALSE(ponyMount->activeFlag());
    // Happy stands farther away than Sad, at 6 against 5, yet becomes the target because it alone
    // is offered now. An earlier target's distance must not count against a later frame's offers.
    Offer({happy});
    Frames(1);
    EXPECT_EQ(manager->GetTargetPony(), happy);
    EXPECT_TRUE(ponyMount->activeFlag());
}

TEST_F(GameManagerTest, WithoutOffersTheTargetActsOnceMoreThenThePanelHides) {
    VmAIController* pony = Pony("Pony", 4);
    Offer({pony});
    Frames(1);
    ASSERT_EQ(manager->GetTargetPony(), pony);
    // The player mounts: offers are ignored from now on.
    walker->mounted = true;
    // The target outlives its last offer by one frame. The first frame without offers still hands
    // Pony to both meters, then drops it and leaves the panel on; the frame after that reports
    // "none" and hides the panel.
    calls.clear();
    Frames(1);
    EXPECT_EQ(Count(calls, "meter.SetPony(Pony)"), 1u);
    EXPECT_EQ(Count(calls, "chatMeter.SetPony(Pony)"), 1u);
    EXPECT_EQ(manager->GetTargetPony(), nullptr);
    EXPECT_TRUE(ponyPanel->activeFlag());
    calls.clear();
    Frames(1);
    EXPECT_EQ(Count(calls, "meter.SetPony(none)"), 1u);
    EXPECT_EQ(Count(calls, "chatMeter.SetPony(Pony)"), 0u);
    EXPECT_FALSE(ponyPanel->activeFlag());
}

// ---- autosave

struct SaveTimingCase {
    const char* name;
    std::vector<float> frames;
    std::size_t saves;
    float timerAfter;
};

class GameManagerAutosave : public GameManagerTest, public ::testing::WithParamInterface<SaveTimingCase> {};

TEST_P(GameManagerAutosave, SavesEverySixtySecondsOfPlay) {
    const SaveTimingCase& k = GetParam();
    LogCapture log;
    // Calls the manager directly, so the time steps are exactly those of the case and no host
    // frame adds to the timer.
    for (float dt : k.frames) manager->OnUpdate(dt);
    std::size_t saves = 0;
    // Each save announces itself with one "save game" line at error level; the comparison yields 0
    // or 1 and is added up.
    for (const LogLine& l : log.Lines()) saves += (l.level == LogLevel::Error && l.text == "save game");
    EXPECT_EQ(saves, k.saves);
    EXPECT_EQ(Count(calls, "save.player"), k.saves);
    EXPECT_FLOAT_EQ(manager->timeSinceLastSave, k.timerAfter);
}

// The timer restarts at zero and carries nothing over: a 70 s stall makes one save and leaves 0,
// not 10. Exactly 60 counts as due, as 30 + 30 shows. In ThenOnAgain the save at 60 is followed by
// 10 + 45 = 55 s on the timer.
INSTANTIATE_TEST_SUITE_P(Cases, GameManagerAutosave,
                         ::testing::Values(SaveTimingCase{"LongStall", {70.0f}, 1, 0.0f},
                                           SaveTimingCase{"JustShort", {59.5f}, 0, 59.5f},
                                           SaveTimingCase{"TwoHalves", {30.0f, 30.0f}, 1, 0.0f},
                                           SaveTimingCase{"ThenOnAgain", {60.0f, 10.0f, 45.0f}, 1, 55.0f},
                                           SaveTimingCase{"Twice", {60.0f, 60.0f}, 2, 0.0f}),
                         [](const ::testing::TestParamInfo<SaveTimingCase>& i) { return std::string(i.param.name); });

TEST_F(GameManagerTest, AFailingSaveStepSkipsTheRestAndTheGameGoesOn) {
    world->CreateChunk(0, 0, 0);
    LogCapture log;
    // The save runs player, world, settings, creatures, and stops at the first failure. SaveAll
    // has to catch the exception itself, or the call below would end the test and, in play, break
    // the frame that triggered the autosave.
    player->saveThrows = true;
    manager->SaveAll();
    EXPECT_EQ(calls, (Calls{"save.player"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "save game"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "player file locked"));

    calls.clear();
    player->saveThrows = false;
    settings->throws = true;
    manager->SaveAll();
    EXPECT_EQ(calls, (Calls{"save.player", "save.world", "save.settings"}));
    // The log capture isn't cleared between the stages, so each stage looks for its own message,
    // which an earlier one can't have written.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "disk full"));

    // A part that reports failure instead of throwing stops the save just the same.
    calls.clear();
    settings->throws = false;
    settings->fails = true;
    manager->SaveAll();
    EXPECT_EQ(calls, (Calls{"save.player", "save.world", "save.settings"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "saving the settings failed"));

    // The next frames run as usual.
    calls.clear();
    Frames(2);
    // The eggs come after the autosave's place in the frame, so one entry per frame shows that
    // both frames ran past it.
    EXPECT_EQ(Count(calls, "eggs"), 2u);
}

// ---- pause, quit and the reminder

TEST_F(GameManagerTest, PausingTwiceSchedulesOneReminderAndQuittingAfterSavesButSchedulesNoMore) {
    // Lets the creation work run before any host event is raised. What this frame logs is cleared
    // below, so the list then holds just the effects of the pauses.
    Frames(1);
    LogCapture log;
    calls.clear();
    host->onPause.Invoke(true);
    // Resuming must not re-arm the reminder, or the second pause would schedule another.
    host->onPause.Invoke(false);
    host->onPause.Invoke(true);
    ASSERT_EQ(native->notes.size(), 1u);
    // Pausing saves nothing.
    EXPECT_EQ(calls, (Calls{"notify"}));
    EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);

    const auto& note = native->notes[0];
    EXPECT_EQ(note.title, "EMBERLOFT");
    EXPECT_NE(std::find_if(GameManager::notificationTexts.begin(), GameManager::notificationTexts.end(),
                           [&](const char* t) { return note.text == t; }),
              GameManager::notificationTexts.end());
    // The clock is read after the note was made, so the remaining time is 24 hours at most; the
    // one-minute margin covers the time the test itself has taken.
    const auto ahead = note.when - std::chrono::system_clock::now();
    EXPECT_GT(ahead, std::chrono::hours(24) - std::chrono::minutes(1));
    EXPECT_LE(ahead, std::chrono::hours(24));

    host->RequestQuit();
    // The single error line is the save's own announcement. The note count stays at one because
    // the first pause has already scheduled the reminder.
    EXPECT_EQ(log.CountOf(LogLevel::Error), 1u);
    EXPECT_EQ(Count(calls, "save.player"), 1u);
    EXPECT_EQ(native->notes.size(), 1u);
}

TEST_F(GameManagerTest, QuittingSavesThenSchedulesTheReminderOnce) {
    world->CreateChunk(0, 0, 0);
    Frames(1);
    calls.clear();
    host->RequestQuit();
    // The reminder comes after the complete save, so it is the last entry of the list.
    EXPECT_EQ(calls, (Calls{"save.player", "save.world", "save.settings", "save.creatures", "notify"}));
    ASSERT_EQ(native->notes.size(), 1u);
    // The host raises its quit event once, however often quitting is asked for.
    host->RequestQuit();
    EXPECT_EQ(Count(calls, "save.creatures"), 1u);
}

// The pick is random, so the test tries seeds until all seven texts have turned up and gives up
// after 200. Each round has its own host and manager, so none begins with a reminder already set.
TEST(GameManagerNotification, EachOfTheSevenTextsCanBePicked) {
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 200 && seen.size() < 7; ++seed) {
        HeadlessHost host;
        // Seeded after the host is built, so any random numbers drawn during its construction
        // can't shift the pick.
        Random::Seed(seed);
        auto* native = host.scene().CreateObject(NativeManager::objectName)->CreateComponent<RecordingNative>();
        auto* m = host.scene().CreateObject("GameManager")->CreateComponent<GameManager>();
        m->SetNotification();
        ASSERT_EQ(native->notes.size(), 1u);
        seen.insert(native->notes[0].text);
        EXPECT_TRUE(m->setNotif);
    }
    EXPECT_EQ(seen.size(), 7u);
    for (const char* t : GameManager::notificationTexts) EXPECT_EQ(seen.count(t), 1u) << t;
}

// ---- the dragon tutorial

struct TutorialCase {
    const char* name;
    bool completed;
    bool showCreature;
    bool starts;
};

class GameManagerTutorial : public GameManagerTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(GameManagerTutorial, StartsOneFrameAfterActivatingWhenNotDoneAndADragonIsOffered) {
    const TutorialCase& k = GetParam();
    if (k.completed) prefs->SetInt("DragonTutorialComplete", 1);
    // A call without an argument takes the offer from the popup, so the case is set there before
    // asking.
    popup->showCreature = k.showCreature;
    Frames(1);
    manager->StartDragonTutorial();
    EXPECT_EQ(tutorialObject->activeFlag(), k.starts);
    // The object is switched on at once, but the start itself waits for the next frame. The three
    // extra frames at the end show that it isn't repeated.
    EXPECT_EQ(tutorial->started, 0);
    Frames(1);
    EXPECT_EQ(tutorial->started, k.starts ? 1 : 0);
    Frames(3);
    EXPECT_EQ(tutorial->started, k.starts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GameManagerTutorial,
                         ::testing::Values(TutorialCase{"Offered", false, true, true},
                                           TutorialCase{"AlreadyDone", true, true, false},
                                           TutorialCase{"NoDragonOnOffer", false, false, false}),
                         [](const ::testing::TestParamInfo<TutorialCase>& i) { return std::string(i.param.name); });

// The popup's press as it runs on a fresh install: the dragon is given and the offer
// switches to blocks before the game manager is asked, so the ask must carry the offer
// as it stood at the press.
TEST_F(GameManagerTest, FirstDragonPressFromAFreshInstallStartsTheDragonTutorial) {
    struct Case {
        const char* name;
        bool completed;
        bool offeredAtPress;
        bool starts;
    };
    const Case cases[] = {
        {"fresh install, dragon offered", false, true, true},
        {"fresh install, blocks offered", false, false, false},
        {"tutorial already done", true, true, false},
    };
    // The cases share one fixture, so each round first resets the stored completion flag, the
    // tutorial object, the start count and the offer; otherwise a start from one case would leak
    // into the next.
    for (const Case& c : cases) {
        prefs->SetInt("DragonTutorialComplete", c.completed ? 1 : 0);
        tutorialObject->SetActive(false);
        tutorial->started = 0;
        popup->showCreature = c.offeredAtPress;
        Frames(1);
        // The press: capture, give the dragon and switch the offer, then ask.
        const bool offered = popup->showCreature;
        popup->showCreature = false;
        // The captured value takes precedence over the popup, which already says false at this
        // point.
        manager->StartDragonTutorial(offered);
        Frames(2);
        EXPECT_EQ(tutorial->started, c.starts ? 1 : 0) << c.name;
        // Asked without the captured offer, the switched popup keeps it from starting.
        tutorial->started = 0;
        manager->StartDragonTutorial();
        Frames(2);
        EXPECT_EQ(tutorial->started, 0) << c.name;
    }
}

// ---- the loading scene's loader

TEST_F(GameManagerTest, TheLoaderAsksForTheGameSceneOnce) {
    Calls requested;
    // LoadSceneAsync() hands back a reference to the hook, so this assignment installs a recorder
    // that notes the scene name and loads nothing.
    MainGameLoader::LoadSceneAsync() = [&](const std::string& name) { requested.push_back(name); };
    auto* sceneLoader = host->scene().CreateObject("Loader")->CreateComponent<MainGameLoader>();
    // Three frames give a loader that asked on each update the chance to show up as extra entries.
    Frames(3);
    EXPECT_EQ(requested, (Calls{"Game Scene"}));
    EXPECT_FLOAT_EQ(sceneLoader->startProgress, -1.0f);
}

TEST_F(GameManagerTest, TheLoaderWithoutAHostLoaderOnlyWarns) {
    LogCapture log;
    host->scene().CreateObject("Loader")->CreateComponent<MainGameLoader>();
    // This test installs no hook, so the request ends in a warning that names the scene.
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Game Scene"));
}

}  // namespace
}  // namespace emberloft::test
