// The OpenAL back end recording to a file through OpenAL Soft's wave writer, so the
// test hears what a player would: the tone, its pitch, and silence when muted.
// A program of its own because OpenAL reads its settings once per process.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

const std::filesystem::path& WaveFile() {
    static test::TempDir dir;
    static const std::filesystem::path file = [] {
        auto conf = dir.path() / "alsoft.conf";
        auto out = dir.path() / "out.wav";
        std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << out.string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);  // the environment outranks the file
        return out;
    }();
    return file;
}

std::shared_ptr<AudioClip> Sine(float hz, float seconds) {
    const int rate = 44100;
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // Short fades keep the edges from clicking into the measurement.
        float env = std::min({1.0f, t / 0.01f, (seconds - t) / 0.01f});
        s[i] = 0.5f * env * std::sin(2.0f * 3.14159265f * hz * t);
    }
    return AudioClip::Create("sine", s, 1, rate);
}

struct Recording {
    float peak = 0;
    float hz = 0;  // from zero crossings of the loud part
};

Recording Analyse(const AudioClip& wav) {
    Recording r;
    std::size_t first = 0, last = 0, crossings = 0;
    float prev = 0;
    for (std::size_t i = 0; i < wav.samples(); ++i) {
        float v = wav.Sample(i, 0);
        r.peak = std::max(r.peak, std::fabs(v));
        if (std::fabs(v) > 0.02f) {
            if (!first) first = i;
            last = i;
        }
        if (first && i > first && ((prev < 0) != (v < 0))) ++crossings;
        prev = v;
    }
    if (last > first)
        r.hz = static_cast<float>(crossings) / 2.0f * static_cast<float>(wav.frequency()) /
               static_cast<float>(last - first);
    return r;
}

TEST(OpenALWave, WhatIsPlayedIsWhatComesOut) {
    const struct {
        const char* name;
        float master;
        bool mute;
        float pitch;
        float expectHz;  // 0: silence
    } cases[] = {
        {"plain", 1.0f, false, 1.0f, 440.0f},
        {"an octave up", 1.0f, false, 2.0f, 880.0f},
        {"master volume 0", 0.0f, false, 1.0f, 0.0f},
        {"muted source", 1.0f, true, 1.0f, 0.0f},
    };
    const auto& file = WaveFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto device = AudioDevice::CreateOpenAL();
            if (device->IsNull()) GTEST_SKIP() << "OpenAL could not open its wave writer here";
            Scene scene;
            auto* source = scene.CreateObject("speaker")->CreateComponent<AudioSource>();
            AudioListener::volume() = c.master;
            source->clip = Sine(440.0f, 0.4f);
            source->pitch = c.pitch;
            source->mute = c.mute;
            device->Update(0);  // listener and gains go out before the first samples
            source->Play();
            for (int i = 0; i < 12; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                device->Update(0.05f);
            }
        }  // closing the device finishes the file
        AudioListener::volume() = 1.0f;
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto wav = AudioClip::FromWav("out", bytes, &error);
        ASSERT_TRUE(wav) << error;
        ASSERT_GT(wav->length(), 0.3f);
        Recording r = Analyse(*wav);
        if (c.expectHz == 0.0f) {
            EXPECT_LT(r.peak, 0.001f);
        } else {
            EXPECT_GT(r.peak, 0.15f);
            EXPECT_NEAR(r.hz, c.expectHz, c.expectHz * 0.05f);
        }
    }
}

}  // namespace
}  // namespace emberloft
