#pragma once
// The sound output of the host: null (headless) or OpenAL.
//
// A device plays voices: one playing instance of a clip with its gain, pitch, loop
// and optional world position. AudioSource components start and steer voices;
// once per frame Update() advances the back end and lets every source push its
// settings and notice voices that have run out. The most recently created device
// that still lives is Current(); sources use it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {

class AudioClip;
class AudioSource;

struct VoiceParams {
    /// Source volume (mute included), before the master volume.
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    /// Positioned in the world (mono clips) rather than played flat.
    bool spatial = false;
    Vector3 position{0};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

using VoiceId = std::uint32_t;  // 0: no voice

class AudioDevice {
public:
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    static AudioDevice* Current();
    virtual bool IsNull() const = 0;

    /// Called once per frame after the frame's callbacks, with unscaled frame time:
    /// sound goes on while the game's time scale is 0.
    void Update(float realDt);

    static std::unique_ptr<AudioDevice> CreateNull();
    /// The system's default output; a null device (and one log line) when there is none.
    static std::unique_ptr<AudioDevice> CreateOpenAL();

    // Voices. Times are seconds into the clip.
    /// Starts playing at once; 0 when the device cannot play it (no free voice, an empty clip).
    virtual VoiceId StartVoice(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, float offset) = 0;
    virtual void SetVoiceParams(VoiceId id, const VoiceParams& params) = 0;
    virtual void PauseVoice(VoiceId id, bool paused) = 0;
    /// Stops and releases the voice.
    virtual void StopVoice(VoiceId id) = 0;
    /// False once a non-looping voice has played to its end (paused voices are active).
    virtual bool VoiceActive(VoiceId id) const = 0;
    virtual float VoiceTime(VoiceId id) const = 0;
    virtual void SeekVoice(VoiceId id, float time) = 0;
    virtual std::size_t ActiveVoiceCount() const = 0;
    /// Clips the back end holds a copy of (the null device holds none).
    virtual std::size_t LoadedClipCount() const { return 0; }

    // Called by sources and listeners.
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);

protected:
    AudioDevice();
    /// Advances the back end by one frame (the null device moves its play clocks).
    virtual void Advance(float realDt) {}
    /// Places the listener; volume is the master volume, already clamped to 0..1.
    virtual void SetListener(const Vector3& position, const Quaternion& rotation, float volume) {}
    /// Derived destructors call this first so no source reaches a half-destroyed device.
    void DetachSources();

private:
    std::vector<AudioSource*> sources_;
    AudioDevice* previous_ = nullptr;
};

}  // namespace emberloft
