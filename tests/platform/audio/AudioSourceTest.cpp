/*
 * Drives an AudioSource in a headless host, whose null audio device plays by counting frame time,
 * so play positions can be checked to the exact frame. The fixture fixes the frame length and
 * makes one object with one source; most tests then set its fields, start, pause or stop it, and
 * let frames pass. Results are read from the source, and often from the device's count of active
 * voices, which shows whether a voice was really given back. One test puts a second device in
 * front of the host's, and the last one deals with listeners alone.
 */
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

// Frames of 1/64 s and clips at 640 Hz keep every clock exact in floating point:
// a 0.5 s clip lasts exactly 32 frames.
constexpr float kFrame = 1.0f / 64.0f;

std::shared_ptr<AudioClip> Clip(float seconds, const char* name = "c") {
    // One channel at 640 Hz: 0.5 s gives 320 samples, and each 1/64 s frame covers 10 of them.
    return AudioClip::Create16(name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 640), 1000), 1, 640);
}
/// The same clip read back for its length only, as runs without sound output load them.
std::shared_ptr<AudioClip> LengthOnlyClip(float seconds) {
    // Encoding the samples to WAV first means the length has to come out of the encoded bytes.
    return AudioClip::FromWavLengthOnly("c", Clip(seconds)->EncodeWav());
}

class AudioSourceTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Has to be set before the first frame runs: the expected times count each frame as 1/64
        // s.
        host->SetFrameSeconds(kFrame);
        object = host->scene().CreateObject("speaker");
        source = object->CreateComponent<AudioSource>();
    }
    AudioDevice& device() { return host->audio(); }

    // Neither pointer owns anything. The scene made the object and destroys it, so a test that
    // does so must not use them afterwards.
    SceneObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, NullDeviceIsTheHeadlessOutput) {
    EXPECT_TRUE(device().IsNull());
    EXPECT_EQ(AudioDevice::Current(), &device());
    // What a clip is loaded with depends on the current device, and this one needs no samples.
    EXPECT_EQ(AudioClip::ContentForCurrentDevice(), ClipContent::LengthOnly);
}

TEST_F(AudioSourceTest, PlayTimeFollowsFrameTimeAndPitch) {
    // The expected time is a position in the clip: frames times pitch times kFrame, less the whole
    // passes when looping. At pitch 0.5, 63 frames reach 31.5/64 s, just short of 0.5 s, and the
    // 64th ends the clip.
    const struct {
        float length, pitch;
        bool loop;
        int frames;
        bool playing;
        float time;
    } cases[] = {
        {0.5f, 1.0f, false, 31, true, 31 * kFrame},  // one frame before the end
        {0.5f, 1.0f, false, 32, false, 0.0f},        // played out: stopped, back at the start
        {0.5f, 2.0f, false, 15, true, 30 * kFrame},  // twice as fast
        {0.5f, 2.0f, false, 16, false, 0.0f},
        {0.5f, 0.5f, false, 63, true, 31.5f * kFrame},
        {0.5f, 0.5f, false, 64, false, 0.0f},
        {0.5f, 1.0f, true, 40, true, 8 * kFrame},    // looped once, 8 frames into the second pass
        {0.5f, 1.0f, true, 320, true, 0.0f},         // ten whole passes
    };
    // A clip without samples keeps the same clock: the null device plays by length.
    for (bool lengthOnly : {false, true})
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " pitch " << c.pitch << " loop " << c.loop
                                        << " frames " << c.frames << " length only " << lengthOnly);
        source->clip = lengthOnly ? LengthOnlyClip(c.length) : Clip(c.length);
        source->pitch = c.pitch;
        source->loop = c.loop;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        Frames(c.frames);
        EXPECT_EQ(source->isPlaying(), c.playing);
        EXPECT_FLOAT_EQ(source->time(), c.time);
        // Some cases are still playing here. Stopping rewinds, so the next one starts from 0.
        source->Stop();
    }
}

TEST_F(AudioSourceTest, PauseHoldsTheClockAndStopRewinds) {
    source->clip = Clip(0.5f);
    source->Play();
    Frames(8);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    // Far longer than the 32-frame clip, so a clock that still ran would have ended it.
    Frames(100);
    EXPECT_FLOAT_EQ(source->time(), 8 * kFrame);
    source->Resume();
    EXPECT_TRUE(source->isPlaying());
    Frames(23);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);  // 8 + 24 = 32 frames of play in all
    EXPECT_FALSE(source->isPlaying());

    source->Play();
    // Only 4 of 32 frames, so the return to 0 is the work of Stop and not of the clip running out.
    Frames(4);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    EXPECT_EQ(source->time(), 0.0f);
    source->Resume();  // nothing to resume
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayRestartsAndHonoursATimeSetWhileStopped) {
    source->clip = Clip(0.5f);
    source->Play();
    Frames(10);
    source->Play();
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(device().ActiveVoiceCount(), 1u);  // the first voice was released

    source->Stop();
    // A time set while stopped is kept for the next Play. 0.25 s is frame 16, which leaves 16
    // frames to the end.
    source->SetTime(0.25f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    Frames(16);
    EXPECT_FALSE(source->isPlaying());

    source->SetTime(7.0f);  // clamped to the clip
    EXPECT_FLOAT_EQ(source->time(), 0.5f);
    source->Play();  // an offset at the very end plays from the start instead
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrWhileDisabled) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());

    source->clip = Clip(0.5f);
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());

    source->SetEnabled(true);
    source->Play();
    Frames(2);
    object->SetActive(false);  // deactivating the object stops the sound
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, SwappingTheClipWhilePlayingStopsIt) {
    source->clip = Clip(0.5f);
    source->loop = true;
    source->Play();
    // Three frames of a looping 32-frame clip pass in all, so the sound cannot have run out by
    // itself; the swap must have stopped it.
    Frames(2);
    source->clip = Clip(0.5f, "other");
    Frames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnStartBeginsOnTheFirstFrameAndOnReEnable) {
    auto* music = host->scene().CreateObject("music")->CreateComponent<AudioSource>();
    music->clip = Clip(0.5f);
    music->loop = true;
    music->playOnStart = true;
    // Creating the component does not start it; the first frame does. Enabling it again further
    // down plays at once, with no frame in between.
    EXPECT_FALSE(music->isPlaying());
    Frames(1);
    EXPECT_TRUE(music->isPlaying());
    music->SetEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    music->SetEnabled(true);
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto shortClip = Clip(0.25f);
    source->PlayOneShot(shortClip);
    source->PlayOneShot(shortClip, 0.5f);
    source->PlayOneShot(Clip(0.5f));
    source->PlayOneShot(nullptr);
    // One-shots are counted apart from the main sound, and the null clip adds none.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->PlayingOneShots(), 3u);
    EXPECT_EQ(device().ActiveVoiceCount(), 3u);
    // The 0.25 s clips last 16 frames and are over by now; the 0.5 s one has 15 frames left.
    Frames(17);
    EXPECT_EQ(source->PlayingOneShots(), 1u);
    source->Stop();  // cuts the rest
    EXPECT_EQ(source->PlayingOneShots(), 0u);
    EXPECT_EQ(device().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, SoundGoesOnWhileGameTimeIsFrozen) {
    source->clip = Clip(0.5f);
    source->Play();
    Time::timeScale() = 0.0f;
    // The clip ends after its usual 32 frames, so the sound clock ignores the time scale.
    Frames(32);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingASourceReleasesItsVoices) {
    source->clip = Clip(0.5f);
    source->loop = true;
    source->Play();
    source->PlayOneShot(Clip(0.5f));
    EXPECT_EQ(device().ActiveVoiceCount(), 2u);
    host->scene().Destroy(object);
    Frames(1);
    EXPECT_EQ(device().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, ASourceOutlivingItsDeviceIsSafe) {
    AudioSource* orphan = nullptr;
    {
        // A new device becomes the current one, and its end hands that back to the host's device.
        // The voice started in this block therefore belongs to inner.
        auto inner = AudioDevice::CreateNull();
        EXPECT_EQ(AudioDevice::Current(), inner.get());
        orphan = host->scene().CreateObject("orphan")->CreateComponent<AudioSource>();
        orphan->clip = Clip(0.5f);
        orphan->loop = true;
        orphan->Play();
        EXPECT_EQ(inner->ActiveVoiceCount(), 1u);
    }
    EXPECT_EQ(AudioDevice::Current(), &device());
    EXPECT_FALSE(orphan->isPlaying());
    orphan->Play();  // no device: plays nowhere, never touches the old one
    orphan->Stop();
    // Lasts 6.4 frames, so if it had reached the host's device it would still be counted after the
    // two frames below.
    orphan->PlayOneShot(Clip(0.1f));
    Frames(2);
    EXPECT_EQ(device().ActiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, TheFirstEnabledListenerIsTheEar) {
    EXPECT_EQ(AudioListener::Active(), nullptr);
    auto* a = host->scene().CreateObject("a")->CreateComponent<AudioListener>();
    auto* b = host->scene().CreateObject("b")->CreateComponent<AudioListener>();
    EXPECT_EQ(AudioListener::Active(), a);
    a->SetEnabled(false);
    EXPECT_EQ(AudioListener::Active(), b);
    // The first listener is still disabled, so once this one is gone there is no ear left.
    host->scene().DestroyNow(b->sceneObject());
    EXPECT_EQ(AudioListener::Active(), nullptr);
}

}  // namespace
}  // namespace emberloft
