#pragma once
// A headless host with a recording native side and fresh advert state.
#include "ads/AdEmpty.h"
#include "ads/PluginInterface.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/HostFixture.h"
#include "support/RecordingNativeBridge.h"

namespace emberloft::test {

class AdsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        bridge = std::make_unique<RecordingNativeBridge>();
        PluginInterface::UnloadKeys();
    }
    void TearDown() override {
        HostTest::TearDown();
        bridge.reset();
        PluginInterface::UnloadKeys();
        Log::SetConsoleLevel(LogLevel::Warning);
    }
    std::unique_ptr<RecordingNativeBridge> bridge;
};

}  // namespace emberloft::test
