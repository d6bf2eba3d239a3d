#include "platform/audio/AudioDevice.h"

namespace emberloft {
namespace {
class NullAudioDevice : public AudioDevice {
public:
    bool IsNull() const override { return true; }
};
}  // namespace
std::unique_ptr<AudioDevice> AudioDevice::CreateNull() { return std::make_unique<NullAudioDevice>(); }
}  // namespace emberloft
