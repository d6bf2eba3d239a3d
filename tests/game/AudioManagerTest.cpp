/*
 * Exercises a sound manager that keeps ten pooled players plus two of its own, one for overlapping
 * one-shots and one for rising pitch. Tests play short constant clips through the manager, advance
 * the host by exact 1/64 s frames, then read the players back directly. The pool and its list of
 * paused marks are the shared state: a player that is playing or marked as paused is not handed
 * out. Helpers look players up by the clip they hold, which stays in place after the sound has
 * stopped.
 */
#include "game/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

// 1/64 s frames and 640 Hz clips keep play clocks and game time exact.
constexpr float kFrame = 1.0f / 64.0f;

// The length is cut to whole samples, 640 a second in one channel. A clip of 0.5 s has 320 samples
// and a frame covers 10 of them, so it ends after exactly 32 frames.
std::shared_ptr<AudioClip> Clip(float seconds, std::string name = "c") {
    return AudioClip::Create16(std::move(name), std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 640), 500),
                               1, 640);
}

class AudioManagerTest : public test::HostTest {
protected:
    // The frame length is set before the manager exists, so its whole life runs on 1/64 s frames.
    void SetUp() override {
        HostTest::SetUp();
        host->SetFrameSeconds(kFrame);
        manager = host->scene().CreateObject("Audio")->CreateComponent<AudioManager>();
    }
    std::vector<AudioSource*> Pool() const {
        std::vector<AudioSource*> out;
        for (auto& s : manager->m_AudioSourcePool) out.push_back(s.Get());
        return out;
    }
    // Counts pooled players only. Sounds on the manager's own two players do not show here, and
    // neither do paused ones.
    int Playing() const {
        int n = 0;
        for (AudioSource* s : Pool()) n += s->isPlaying() ? 1 : 0;
        return n;
    }
    // Compares clips by pointer, not by name, and whether or not the player is sounding: a stopped
    // or paused player is still found by the clip it was last given.
    std::vector<AudioSource*> Holding(const std::shared_ptr<AudioClip>& c) const {
        std::vector<AudioSource*> out;
        for (AudioSource* s : Pool())
            if (s->clip == c) out.push_back(s);
        return out;
    }

    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, BuildsItsPoolWhenCreated) {
    EXPECT_EQ(AudioManager::Manager().Get(), manager);
    ASSERT_EQ(manager->m_AudioSourcePool.size(), 10u);
    ASSERT_EQ(manager->m_AudioPaused.size(), 10u);
    ASSERT_TRUE(manager->m_AudioSource);
    ASSERT_TRUE(manager->m_PitchAudioSource);
    EXPECT_NE(manager->m_AudioSource.Get(), manager->m_PitchAudioSource.Get());
    for (AudioSource* s : Pool()) {
        ASSERT_TRUE(s);
        EXPECT_EQ(s->volume, 1.0f);
        EXPECT_NE(s, manager->m_AudioSource.Get());
        EXPECT_NE(s, manager->m_PitchAudioSource.Get());
    }

    // Players the scene put on the object first are the manager's own two.
    auto* object = host->scene().CreateObject("Audio2");
    // These two exist before the manager does, in this order: the first becomes the main player
    // and the second the pitch player.
    auto* first = object->CreateComponent<AudioSource>();
    auto* second = object->CreateComponent<AudioSource>();
    auto* other = object->CreateComponent<AudioManager>();
    EXPECT_EQ(other->m_AudioSource.Get(), first);
    EXPECT_EQ(other->m_PitchAudioSource.Get(), second);
    // The two players already there plus ten for the pool; a manager that made its own pair as
    // well would give 14.
    EXPECT_EQ(object->FindComponents<AudioSource>().size(), 12u);
    EXPECT_EQ(AudioManager::Manager().Get(), other);

    // The first manager is still in the scene, yet destroying the newest one leaves no current
    // manager: there is no falling back to the older one.
    host->scene().DestroyNow(object);
    EXPECT_FALSE(AudioManager::Manager());
}

// All eleven calls come before any frame passes, so no player can come free between them. The
// extra sound is not queued and does not cut off an earlier one.
TEST_F(AudioManagerTest, TheEleventhSoundInAFrameIsDropped) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < 11; ++i) clips.push_back(Clip(0.5f, "s" + std::to_string(i)));
    for (auto& c : clips) manager->PlaySound(c);
    EXPECT_EQ(Playing(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Holding(clips[static_cast<std::size_t>(i)]).size(), 1u) << i;
    EXPECT_TRUE(Holding(clips[10]).empty());
    Frames(1);
    EXPECT_EQ(host->audio().ActiveVoiceCount(), 10u);

    // Once the sounds have played out the players are free again.
    Frames(32);
    // Together with the single frame above, 33 frames have passed, or 0.516 s, just beyond the
    // clips' 0.5 s.
    EXPECT_EQ(Playing(), 0);
    manager->PlaySound(clips[10]);
    EXPECT_EQ(Holding(clips[10]).size(), 1u);
    EXPECT_TRUE(Holding(clips[10])[0]->isPlaying());
}

TEST_F(AudioManagerTest, PausedPlayersAreNotHandedOutAndResumeWhereTheyWere) {
    auto a = Clip(0.5f, "a"), b = Clip(0.5f, "b"), c = Clip(0.5f, "c");
    manager->PlaySound(a);
    manager->PlaySound(b);
    Frames(8);
    manager->PauseAll();
    EXPECT_EQ(Playing(), 0);
    // Two of the ten players are paused, so these eight calls take up the rest. The next sound is
    // dropped although only eight are playing.
    for (int i = 0; i < 8; ++i) manager->PlaySound(c);
    EXPECT_EQ(Playing(), 8);
    EXPECT_EQ(Holding(a).size(), 1u);  // still holding their paused clips
    EXPECT_EQ(Holding(b).size(), 1u);
    manager->PlaySound(Clip(0.5f, "dropped"));
    EXPECT_EQ(Playing(), 8);

    Frames(40);  // the eight play out; the paused two wait
    manager->ResumeAll();
    AudioSource* pa = Holding(a)[0];
    EXPECT_TRUE(pa->isPlaying());
    // Paused after 8 frames, at 0.125 s. The 40 frames spent waiting must not count, and a restart
    // would read 0.
    EXPECT_FLOAT_EQ(pa->time(), 8 * kFrame);
    EXPECT_TRUE(Holding(b)[0]->isPlaying());
    for (bool paused : manager->m_AudioPaused) EXPECT_FALSE(paused);
}

TEST_F(AudioManagerTest, LoopingSoundsReuseTheirPlayer) {
    auto birds = Clip(0.5f, "birds");
    manager->PlaySoundLooping(birds, 0.3f);
    Frames(10);
    manager->PlaySoundLooping(birds, 0.6f);
    auto holders = Holding(birds);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_TRUE(holders[0]->loop);
    EXPECT_EQ(holders[0]->volume, 0.6f);
    EXPECT_EQ(holders[0]->time(), 0.0f);  // restarted
    // About 1.56 s, more than three times the clip's length, so only a player that really loops is
    // still going.
    Frames(100);
    EXPECT_TRUE(holders[0]->isPlaying());

    // A stopped loop's player still holds the clip and is the one chosen again.
    manager->StopSound(birds);
    EXPECT_FALSE(holders[0]->isPlaying());
    EXPECT_FALSE(holders[0]->loop);
    manager->PlaySound(Clip(0.5f, "x"));  // takes the first free player: the birds' one
    EXPECT_EQ(holders[0]->clip->name(), "x");
    EXPECT_EQ(holders[0]->volume, 1.0f);  // a one-off sound at full volume, not the loop's 0.3
    EXPECT_FALSE(holders[0]->loop);

    // Restarting a paused loop leaves it playing, not still marked: a later ResumeAll must
    // not restart it once more.
    auto wind = Clip(0.5f, "wind");
    manager->PlaySoundLooping(wind, 1.0f);
    manager->PauseAll();
    manager->PlaySoundLooping(wind, 1.0f);
    Frames(10);
    manager->ResumeAll();
    // Ten frames have passed since the loop was restarted. A second restart by ResumeAll would put
    // the clock back to 0.
    EXPECT_FLOAT_EQ(Holding(wind)[0]->time(), 10 * kFrame);

    LogCapture log;
    manager->PlaySoundLooping(nullptr, 1.0f);
    EXPECT_TRUE(log.Contains("AudioManager: PlaySound() - * AudioClip == null *"));
}

// Four players hold three clips, with one clip on two of them, which shows that calls for a clip
// reach every player holding it and leave the others alone.
TEST_F(AudioManagerTest, PoolWideCallsStopPauseAndResume) {
    auto loop = Clip(0.5f, "loop"), once = Clip(0.5f, "once"), other = Clip(0.5f, "other");
    manager->PlaySoundLooping(loop, 1.0f);
    manager->PlaySound(once);
    manager->PlaySound(once);
    manager->PlaySound(other);
    ASSERT_EQ(Playing(), 4);

    manager->StopSound(once);
    EXPECT_EQ(Playing(), 2);
    for (AudioSource* s : Holding(once)) EXPECT_FALSE(s->isPlaying());
    // A null clip matches nothing that plays: the loop and the other sound go on.
    manager->StopSound(nullptr);
    EXPECT_EQ(Playing(), 2);

    manager->PauseSound(loop);
    EXPECT_TRUE(Holding(loop)[0]->isPaused());
    EXPECT_TRUE(Holding(other)[0]->isPlaying());
    manager->ResumeSound(loop);
    EXPECT_TRUE(Holding(loop)[0]->isPlaying());

    // Stopping while paused is the case at stake: StopAll has to clear the paused marks too, or
    // the ResumeAll below would bring the stopped sounds back.
    manager->PauseAll();
    manager->StopAll();
    EXPECT_EQ(Playing(), 0);
    for (AudioSource* s : Pool()) {
        EXPECT_FALSE(s->isPaused());
        EXPECT_FALSE(s->loop);
    }
    for (bool paused : manager->m_AudioPaused) EXPECT_FALSE(paused);
    manager->ResumeAll();  // nothing was left marked
    EXPECT_EQ(Playing(), 0);
}

// The pitch of 3 is set by hand before each call so that a reset can be seen. Both ways of using
// the pool reset the main player, though the sound does not play there; a null clip returns before
// the reset.
TEST_F(AudioManagerTest, PoolSoundsPutTheMainPlayerBackToNormalPitch) {
    manager->m_AudioSource->pitch = 3.0f;
    manager->PlaySound(Clip(0.1f));
    EXPECT_EQ(manager->m_AudioSource->pitch, 1.0f);
    manager->m_AudioSource->pitch = 3.0f;
    manager->PlaySoundLooping(Clip(0.1f), 1.0f);
    EXPECT_EQ(manager->m_AudioSource->pitch, 1.0f);
    manager->m_AudioSource->pitch = 3.0f;
    manager->PlaySound(nullptr);  // nothing at all
    EXPECT_EQ(manager->m_AudioSource->pitch, 3.0f);
}

TEST_F(AudioManagerTest, OneShotsOverlapOnTheMainPlayer) {
    auto click = Clip(0.25f);
    manager->m_AudioSource->pitch = 2.0f;
    for (int i = 0; i < 3; ++i) manager->PlaySoundOneShot(click);
    EXPECT_EQ(manager->m_AudioSource->pitch, 1.0f);
    EXPECT_EQ(manager->m_AudioSource->PlayingOneShots(), 3u);
    EXPECT_EQ(Playing(), 0);  // the pool is not used
    // The 0.25 s clip has 160 samples, which 16 frames use up exactly.
    Frames(16);
    EXPECT_EQ(manager->m_AudioSource->PlayingOneShots(), 0u);

    LogCapture log;
    manager->PlaySoundOneShot(nullptr);
    EXPECT_TRUE(log.Contains("AudioManager: PlaySound() - * AudioClip == null *"));
}

// The ratio is 2 to the power (key - 1) / 12. Key 13 is an octave up, so 2; key 49 is four octaves
// up, so 16; key 0 is not refused and gives one semitone below 1. The tolerance grows with the
// ratio.
TEST(AudioManagerTone, IsThePianoKeyFrequencyRelativeToKeyOne) {
    const struct {
        int key;
        double ratio;
    } cases[] = {{1, 1.0}, {2, std::pow(2.0, 1.0 / 12.0)}, {13, 2.0}, {15, std::pow(2.0, 14.0 / 12.0)},
                 {49, 16.0}, {0, std::pow(2.0, -1.0 / 12.0)}};
    for (const auto& c : cases) EXPECT_NEAR(AudioManager::GetSoundTone(c.key), c.ratio, 1e-5 * c.ratio) << c.key;
}

TEST_F(AudioManagerTest, RepeatsClimbASemitoneEachUpTo14AndResetAfterAPause) {
    auto ding = Clip(0.1f);
    Frames(64);  // a second into the game
    const float semitone = std::pow(2.0f, 1.0f / 12.0f);
    // Call 1 plays at pitch 1, call 15 reaches 14 semitones, and calls 16 to 20 stay there. The
    // count therefore ends at 15, not 20.
    for (int call = 1; call <= 20; ++call) {
        manager->PlaySoundWithIncreasingPitch(ding);
        const int steps = std::min(call - 1, 14);
        EXPECT_NEAR(manager->m_PitchAudioSource->pitch, std::pow(semitone, static_cast<float>(steps)), 1e-4f)
            << "call " << call;
        EXPECT_EQ(manager->m_PitchAudioSource->PlayingOneShots(), 1u);  // played, the last one long over
        Frames(32);  // 0.5 s apart
    }
    EXPECT_EQ(manager->pitchCount, 15);

    // Gaps up to 0.8 s keep climbing from where it is; longer ones start again at 1.
    const struct {
        // In frames of 1/64 s, 51 are 0.797 s and 52 are 0.8125 s, so these two cases sit on
        // either side of the 0.8 s limit.
        int gapFrames;
        bool reset;
    } gaps[] = {{48, false}, {52, true}, {51, false}, {128, true}};
    for (const auto& g : gaps) {
        SCOPED_TRACE(g.gapFrames);
        Frames(128);
        manager->PlaySoundWithIncreasingPitch(ding);  // back at 1 after the long wait
        ASSERT_EQ(manager->m_PitchAudioSource->pitch, 1.0f);
        const float before = manager->m_PitchAudioSource->pitch;
        Frames(g.gapFrames);
        manager->PlaySoundWithIncreasingPitch(ding);
        if (g.reset)
            EXPECT_EQ(manager->m_PitchAudioSource->pitch, 1.0f);
        else
            EXPECT_NEAR(manager->m_PitchAudioSource->pitch, before * semitone, 1e-4f);
    }
}

// Game time is still close to 0 here, so a last-played time that merely began at 0 would look like
// a sound just heard and raise the first pitch.
TEST_F(AudioManagerTest, TheFirstRisingSoundStartsAtNormalPitchEvenAtStartUp) {
    manager->PlaySoundWithIncreasingPitch(Clip(0.1f));
    EXPECT_EQ(manager->m_PitchAudioSource->pitch, 1.0f);
    EXPECT_EQ(manager->pitchCount, 1);
    EXPECT_EQ(manager->m_PitchAudioSource->PlayingOneShots(), 1u);
    manager->PlaySoundWithIncreasingPitch(nullptr);  // ignored: no step up, no time recorded
    EXPECT_EQ(manager->pitchCount, 1);
}

}  // namespace
}  // namespace emberloft
