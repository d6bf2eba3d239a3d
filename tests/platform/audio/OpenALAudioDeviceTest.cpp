// The OpenAL back end on OpenAL Soft's null output: real mixing at real-time pace,
// nothing audible. Timings are loose because the mixer runs on its own clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"

namespace emberloft {
namespace {

std::shared_ptr<AudioClip> Tone(float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * 22050));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * static_cast<float>((i / 25) % 2 ? 1 : -1);
    return AudioClip::Create("tone", s, 1, 22050);
}

class OpenALNullTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OpenAL reads its settings once per process, at first use.
        setenv("ALSOFT_DRIVERS", "null", 0);
        device = AudioDevice::CreateOpenAL();
        ASSERT_TRUE(device);
        if (device->IsNull()) GTEST_SKIP() << "OpenAL could not open its null output here";
        scene = std::make_unique<Scene>();
        source = scene->CreateObject("speaker")->CreateComponent<AudioSource>();
    }
    void TearDown() override {
        scene.reset();
        device.reset();
    }
    void Wait(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        device->Update(static_cast<float>(seconds));
    }

    std::unique_ptr<AudioDevice> device;
    std::unique_ptr<Scene> scene;
    AudioSource* source = nullptr;
};

TEST_F(OpenALNullTest, AClipPlaysOutAndEnds) {
    source->clip = Tone(0.15f);
    source->Play();
    device->Update(0);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(device->ActiveVoiceCount(), 1u);
    // Generous: the mixer may start a period late on a loaded machine.
    for (int i = 0; i < 40 && source->isPlaying(); ++i) Wait(0.05);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device->ActiveVoiceCount(), 0u);
}

// A device that plays asks for samples; a clip read for its length only is refused
// quietly instead of handing the back end an empty buffer.
TEST_F(OpenALNullTest, WantsSamplesAndRefusesAClipWithoutThem) {
    EXPECT_EQ(AudioClip::ContentForCurrentDevice(), ClipContent::Samples);
    auto shape = AudioClip::FromWavLengthOnly("tone", Tone(0.15f)->EncodeWav());
    ASSERT_TRUE(shape);
    VoiceParams params;
    EXPECT_EQ(device->StartVoice(shape, params, 0.0f), 0u);
    EXPECT_EQ(device->LoadedClipCount(), 0u);
    EXPECT_NE(device->StartVoice(Tone(0.15f), params, 0.0f), 0u);
}

TEST_F(OpenALNullTest, LoopingKeepsPlayingAndPauseHoldsTheClock) {
    source->clip = Tone(0.1f);
    source->loop = true;
    source->Play();
    Wait(0.35);
    EXPECT_TRUE(source->isPlaying());
    source->Pause();
    float held = source->time();
    Wait(0.2);
    EXPECT_TRUE(source->isPaused());
    EXPECT_FLOAT_EQ(source->time(), held);
    source->Resume();
    source->Stop();
    EXPECT_EQ(device->ActiveVoiceCount(), 0u);
}

TEST_F(OpenALNullTest, SeekingMovesThePlayPosition) {
    source->clip = Tone(2.0f);
    source->Play();
    source->SetTime(1.5f);
    EXPECT_GE(source->time(), 1.4f);
    EXPECT_LE(source->time(), 2.0f);
}

TEST_F(OpenALNullTest, ManyVoicesAndRecycledBuffersStayWithinLimits) {
    // More one-shots than the device has voices: the extra ones are dropped, nothing fails.
    auto clip = Tone(0.5f);
    for (int i = 0; i < 200; ++i) source->PlayOneShot(clip);
    EXPECT_GT(source->PlayingOneShots(), 0u);
    EXPECT_LT(source->PlayingOneShots(), 200u);
    source->Stop();
    device->Update(0.01f);
    EXPECT_EQ(device->ActiveVoiceCount(), 0u);
    // Clips that come and go leave no buffers behind.
    for (int i = 0; i < 20; ++i) {
        source->clip = Tone(0.05f);
        source->Play();
        device->Update(0.01f);
    }
    EXPECT_LE(device->LoadedClipCount(), 2u);
    source->Stop();
    source->clip = nullptr;
    clip.reset();
    device->Update(0.01f);
    EXPECT_EQ(device->LoadedClipCount(), 0u);
}

}  // namespace
}  // namespace emberloft
