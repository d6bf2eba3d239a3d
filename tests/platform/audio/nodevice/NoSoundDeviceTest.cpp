// A machine without any sound output: the desktop device falls back to silence
// with one line in the log, and sounds keep their play state as usual.
// A program of its own because OpenAL reads its settings once per process.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace emberloft {
namespace {

TEST(NoSoundDevice, RunsSilentlyWithOneLogLine) {
    setenv("ALSOFT_DRIVERS", "no-such-output", 1);
    LogCapture log;
    auto device = AudioDevice::CreateOpenAL();
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->IsNull());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "silently"));
    EXPECT_EQ(AudioDevice::Current(), device.get());

    Scene scene;
    auto* source = scene.CreateObject("speaker")->CreateComponent<AudioSource>();
    source->clip = AudioClip::Create16("c", std::vector<std::int16_t>(100, 0), 1, 1000);
    source->Play();
    device->Update(0.05f);
    EXPECT_TRUE(source->isPlaying());
    device->Update(0.05f);
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace emberloft
