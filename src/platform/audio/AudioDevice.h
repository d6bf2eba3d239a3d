#pragma once
// The sound output of the host: null (headless) or OpenAL.
#include <memory>

namespace emberloft {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool IsNull() const = 0;
    /// Called once per frame after the frame's callbacks (starts, stops, gains).
    virtual void Update(float /*unscaledDt*/) {}
    static std::unique_ptr<AudioDevice> CreateNull();
};

}  // namespace emberloft
