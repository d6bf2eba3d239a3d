/*
 * Checks how the game's sounds behave by running a small host scene and inspecting audio sources
 * and controller fields. The fixture builds a camera, a pool of players and the controller, with
 * short synthetic clips. Tests trigger sounds through the controller's static calls, advance time
 * with its OnUpdate and a host frame, then look for the clip in the pool or on the camera object.
 * Effects, footsteps and bird song are expected in the pool while music sits on the camera, which
 * is why muting music leaves game sounds alone. The last test swaps in the built-in clips and
 * measures their samples.
 */
#include "game/GameAudioController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/AudioManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

// A power of two, which float holds exactly, so 64 frames make one second without rounding error.
constexpr float kFrame = 1.0f / 64.0f;

// Builds a mono clip at 640 samples per second filled with the constant 500, so its length follows
// from the sample count: 0.25 s gives 160 samples, which is 16 frames of 10 samples each.
std::shared_ptr<AudioClip> Clip(float seconds, std::string name) {
    return AudioClip::Create16(std::move(name), std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 640), 500),
                               1, 640);
}

// The raw pointers refer to components living in the host's scene, so a test that destroys one of
// those objects must not use its pointer afterwards.
class GameAudioControllerTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host->SetFrameSeconds(kFrame);
        Scene& scene = host->scene();
        auto* camObject = scene.CreateObject("Main Camera");
        camObject->SetTag("MainCamera");
        cam = camObject->CreateComponent<Camera>();
        manager = scene.CreateObject("Audio")->CreateComponent<AudioManager>();
        audio = scene.CreateObject("GameAudio")->CreateComponent<GameAudioController>();
        // The three steps differ in length, so the gap between two steps shows which clip was
        // timed. Music stays unset here, and the test that wants it assigns it itself.
        audio->Walks = {Clip(0.25f, "step1"), Clip(0.375f, "step2"), Clip(0.5f, "step3")};
        audio->Place = Clip(0.2f, "place");
        audio->Remove = Clip(0.2f, "remove");
        audio->Hatch = Clip(0.2f, "hatch");
        audio->EnterWater = Clip(0.2f, "in");
        audio->LeaveWater = Clip(0.2f, "out");
        audio->Land = Clip(0.2f, "land");
        audio->BirdSong = Clip(1.0f, "birds");
        audio->mainCam = cam;
    }
    /// One frame as the game runs it: the walking controller, then the game manager's audio step.
    void WalkFrame(bool walking) {
        // Asking again on each walking frame is deliberate: a call during a running step must
        // leave that step alone.
        if (walking)
            GameAudioController::PlayWalk();
        else
            GameAudioController::StopWalk();
        // The controller is stepped by hand, and the host frame then moves the sources' playback
        // on by the same amount of time.
        audio->OnUpdate(kFrame);
        host->RunFrame();
    }
    // Both conditions matter, because a pooled source may still hold a clip it has finished with.
    // One entry per source means that a size of 1 also rules out a doubled sound.
    std::vector<AudioSource*> PlayingWith(const std::shared_ptr<AudioClip>& c) const {
        std::vector<AudioSource*> out;
        for (auto& s : manager->m_AudioSourcePool)
            if (s->clip == c && s->isPlaying()) out.push_back(s.Get());
        return out;
    }

    Camera* cam = nullptr;
    AudioManager* manager = nullptr;
    GameAudioController* audio = nullptr;
};

TEST_F(GameAudioControllerTest, EventSoundsGoThroughThePool) {
    const struct {
        const char* name;
        void (*play)();
        std::shared_ptr<AudioClip> GameAudioController::*clip;
    } events[] = {
        {"place", &GameAudioController::PlayPlace, &GameAudioController::Place},
        {"remove", &GameAudioController::PlayRemove, &GameAudioController::Remove},
        {"hatch", &GameAudioController::PlayHatchEgg, &GameAudioController::Hatch},
        {"water in", &GameAudioController::PlayWaterEnter, &GameAudioController::EnterWater},
        {"water out", &GameAudioController::PlayWaterExit, &GameAudioController::LeaveWater},
        {"land", &GameAudioController::PlayLand, &GameAudioController::Land},
    };
    for (const auto& e : events) {
        SCOPED_TRACE(e.name);
        e.play();
        // No frame runs between the calls, so earlier sounds may still be playing; looking up by
        // clip keeps them apart.
        auto players = PlayingWith(audio->*e.clip);
        ASSERT_EQ(players.size(), 1u);
        EXPECT_FALSE(players[0]->loop);
    }
}

TEST_F(GameAudioControllerTest, FootstepsFollowEachOtherAfterEachClipsLength) {
    struct Step {
        int frame;
        std::shared_ptr<AudioClip> clip;
    };
    std::vector<Step> steps;
    // 768 frames are 12 s of walking. With the longest clip at 0.5 s and up to one frame of delay
    // per step, that still makes about 23 steps, above the 20 asked for below.
    for (int f = 0; f < 64 * 12; ++f) {
        // Read before the frame because a new step shows only as a change: another clip or, when
        // the same clip comes twice in a row, a timer that went up instead of down.
        auto before = audio->walkClip;
        float till = audio->timeTillNextWalk;
        WalkFrame(true);
        // A new step sets the timer to its whole length again.
        if (audio->walkClip != before || audio->timeTillNextWalk > till) steps.push_back({f, audio->walkClip});
        ASSERT_TRUE(audio->playingWalk);
    }
    ASSERT_GT(steps.size(), 20u);
    std::set<std::string> used;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        used.insert(steps[i].clip->name());
        // The next step starts when the previous clip's length has passed (to within the frame it started in).
        float gap = static_cast<float>(steps[i + 1].frame - steps[i].frame) * kFrame;
        // A step can start only on a frame boundary, so the gap may be off by up to one frame; the
        // extra hundredth absorbs float rounding.
        EXPECT_NEAR(gap, steps[i].clip->length(), kFrame * 1.01f) << "step " << i;
    }
    EXPECT_EQ(used.size(), 3u);  // every footstep clip comes up

    // While a step plays, asking again changes nothing.
    auto current = audio->walkClip;
    float till = audio->timeTillNextWalk;
    GameAudioController::PlayWalk();
    EXPECT_EQ(audio->walkClip, current);
    EXPECT_EQ(audio->timeTillNextWalk, till);
}

TEST_F(GameAudioControllerTest, StoppingCutsTheCurrentStep) {
    // Five frames are about 0.08 s, well inside the shortest clip of 0.25 s, so the first step is
    // still sounding when walking stops.
    for (int f = 0; f < 5; ++f) WalkFrame(true);
    auto step = audio->walkClip;
    ASSERT_TRUE(step);
    ASSERT_EQ(PlayingWith(step).size(), 1u);
    WalkFrame(false);
    EXPECT_FALSE(audio->playingWalk);
    EXPECT_TRUE(PlayingWith(step).empty());
    // Standing still, no further step starts.
    for (int f = 0; f < 64; ++f) WalkFrame(false);
    for (auto& w : audio->Walks) EXPECT_TRUE(PlayingWith(w).empty());
}

TEST_F(GameAudioControllerTest, BirdSongStartsOnceOnTheFirstUpdate) {
    EXPECT_FALSE(audio->playingBirds);
    audio->OnUpdate(kFrame);
    EXPECT_TRUE(audio->playingBirds);
    auto birds = PlayingWith(audio->BirdSong);
    ASSERT_EQ(birds.size(), 1u);
    EXPECT_TRUE(birds[0]->loop);
    EXPECT_FLOAT_EQ(birds[0]->volume, 0.3f);
    // The flag set by the first update has to hold back the later ones; a restart would show as a
    // second player or a wrong playback time.
    for (int f = 0; f < 200; ++f) {
        audio->OnUpdate(kFrame);
        host->RunFrame();
    }
    birds = PlayingWith(audio->BirdSong);
    ASSERT_EQ(birds.size(), 1u);
    EXPECT_FLOAT_EQ(birds[0]->time(), 0.125f);  // never restarted: 200 frames are 3.125 s of a 1 s loop
}

TEST_F(GameAudioControllerTest, MusicPlaysOnTheCameraAndMutesOnItsOwn) {
    audio->Music = Clip(2.0f, "music");
    auto* ambience = cam->sceneObject()->CreateComponent<AudioSource>();  // another camera-borne player
    audio->OnUpdate(kFrame);
    AudioSource* music = nullptr;
    for (AudioSource* s : cam->sceneObject()->FindComponents<AudioSource>())
        if (s->clip == audio->Music) music = s;
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);

    // A pooled sound is started first so that the mute check below covers a source that has been
    // put to use.
    GameAudioController::PlayPlace();
    GameAudioController::PauseMusic();
    EXPECT_TRUE(music->mute);
    EXPECT_TRUE(ambience->mute);
    EXPECT_TRUE(music->isPlaying());  // muted, not stopped
    for (auto& s : manager->m_AudioSourcePool) EXPECT_FALSE(s->mute);  // game sounds go on
    GameAudioController::ResumeMusic();
    EXPECT_FALSE(music->mute);
    EXPECT_FALSE(ambience->mute);
}

TEST_F(GameAudioControllerTest, WithoutMusicNothingIsAddedToTheCamera) {
    audio->OnUpdate(kFrame);
    EXPECT_TRUE(cam->sceneObject()->FindComponents<AudioSource>().empty());
}

TEST_F(GameAudioControllerTest, CallsWithoutAControllerOrPoolDoNothing) {
    host->scene().DestroyNow(manager->sceneObject());
    GameAudioController::PlayPlace();  // no pool: nothing to play on
    GameAudioController::PlayWalk();
    EXPECT_TRUE(audio->playingWalk);  // the step is still timed, so footsteps resume in step
    GameAudioController::StopWalk();

    // A fresh pool is added before the controller goes, so the silence checked at the end comes
    // from the missing controller and not from a missing pool.
    auto* pool = host->scene().CreateObject("Audio2")->CreateComponent<AudioManager>();
    host->scene().DestroyNow(audio->sceneObject());
    EXPECT_FALSE(GameAudioController::Instance());
    for (auto call : {&GameAudioController::PlayWalk, &GameAudioController::PlayPlace, &GameAudioController::PlayLand,
                      &GameAudioController::PlayBirds, &GameAudioController::StopWalk, &GameAudioController::PauseMusic})
        call();
    for (auto& s : pool->m_AudioSourcePool) EXPECT_FALSE(s->isPlaying());
}

// The built-in clips the build synthesises: all there, audible without clipping,
// one-off sounds starting and ending in silence, loops joining without a step.
TEST_F(GameAudioControllerTest, LoadsTheBuiltInSounds) {
    LogCapture log;
    audio->LoadDefaultClips();
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 0u);
    // Stops the test before the table below reads Walks[3]. Loading has replaced the three clips
    // from SetUp with four.
    ASSERT_EQ(audio->Walks.size(), 4u);
    auto flight = AudioClip::Load("sounds/flight.wav");
    const struct {
        const char* name;
        std::shared_ptr<AudioClip> clip;
        bool loop;
        float minSeconds, maxSeconds;
    } clips[] = {
        {"place", audio->Place, false, 0.1f, 0.5f},       {"remove", audio->Remove, false, 0.1f, 0.6f},
        {"hatch", audio->Hatch, false, 0.5f, 3.0f},       {"water in", audio->EnterWater, false, 0.2f, 1.5f},
        {"water out", audio->LeaveWater, false, 0.2f, 1.5f}, {"land", audio->Land, false, 0.1f, 0.5f},
        {"step 1", audio->Walks[0], false, 0.3f, 0.6f},   {"step 2", audio->Walks[1], false, 0.3f, 0.6f},
        {"step 3", audio->Walks[2], false, 0.3f, 0.6f},   {"step 4", audio->Walks[3], false, 0.3f, 0.6f},
        {"birds", audio->BirdSong, true, 5.0f, 30.0f},    {"flight", flight, true, 1.0f, 10.0f},
        {"music", audio->Music, true, 50.0f, 90.0f},
    };
    for (const auto& c : clips) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.clip);
        EXPECT_GE(c.clip->length(), c.minSeconds);
        EXPECT_LE(c.clip->length(), c.maxSeconds);
        const std::size_t n = c.clip->samples();
        for (int ch = 0; ch < c.clip->channels(); ++ch) {
            // Each channel is measured on its own, so a bad side of a stereo clip can't hide
            // behind the other. The sum is a double because a float would lose small samples over
            // a clip of 50 s or more.
            float peak = 0, biggestStep = 0;
            double sum = 0;
            for (std::size_t i = 0; i < n; ++i) {
                float v = c.clip->Sample(i, ch);
                peak = std::max(peak, std::fabs(v));
                sum += v;
                if (i) biggestStep = std::max(biggestStep, std::fabs(v - c.clip->Sample(i - 1, ch)));
            }
            EXPECT_GT(peak, 0.3f);   // clearly audible
            EXPECT_LT(peak, 0.95f);  // with headroom, never clipped
            EXPECT_LT(std::fabs(sum / static_cast<double>(n)), 0.01);  // no offset
            if (c.loop) {
                // The join from the last sample to the first is no bigger a step than the clip takes anyway.
                EXPECT_LE(std::fabs(c.clip->Sample(0, ch) - c.clip->Sample(n - 1, ch)), biggestStep);
            } else {
                // A one-off sound that began or ended away from zero would jump there and be heard
                // as a click.
                EXPECT_LT(std::fabs(c.clip->Sample(0, ch)), 0.01f);
                EXPECT_LT(std::fabs(c.clip->Sample(n - 1, ch)), 0.01f);
            }
        }
    }
    EXPECT_EQ(audio->Music->channels(), 2);
    EXPECT_EQ(audio->Place->channels(), 1);  // one-off sounds can be placed in the world
}

}  // namespace
}  // namespace emberloft
