#pragma once
// A sound player on a scene object: one clip with volume, pitch, loop and mute,
// plus any number of overlapping one-shots. Play state is kept here so it reads
// the same on every back end; the device's once-a-frame update ends non-looping
// sounds that have played out. Settings changed while playing take effect at the
// end of the frame.
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"

namespace emberloft {

class AudioClip;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed; 2 is an octave up
    bool loop = false;
    bool mute = false;
    /// Plays the clip on the first frame after the source was added, and whenever it is enabled again.
    bool playOnStart = false;
    /// 0 plays flat; 0.5 and above places the sound at the object's position (mono clips).
    float positionalMix = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    ~AudioSource() override;

    /// Plays clip from the start (or from a time set while stopped). Nothing without a clip
    /// or while the source is disabled.
    void Play();
    void Pause();
    void Resume();
    /// Stops the clip and every one-shot; the time goes back to 0.
    void Stop();
    /// Plays another clip once over whatever is playing; isPlaying is not affected.
    /// A one-shot keeps the pitch it started with; volume and mute apply to it as they change.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    /// Seconds into the clip.
    float time() const;
    void SetTime(float seconds);
    std::size_t PlayingOneShots() const { return oneShots_.size(); }

protected:
    void OnAdded() override;
    void Start() override;
    void OnSwitchedOn() override;
    void OnSwitchedOff() override;

private:
    friend class AudioDevice;
    enum class State { Stopped, Playing, Paused };
    struct OneShot {
        VoiceId voice = 0;
        float volumeScale = 1.0f;
        float pitch = 1.0f;
    };
    VoiceParams Params(float volumeScale) const;
    /// Pushes the settings to the device and notices voices that ended (called by the device).
    void Sync();
    void ReleaseVoices();
    void Detach();

    AudioDevice* device_ = nullptr;
    State state_ = State::Stopped;
    VoiceId voice_ = 0;
    std::shared_ptr<AudioClip> playingClip_;
    float time_ = 0.0f;  // while not playing
    std::vector<OneShot> oneShots_;
    bool started_ = false;
};

}  // namespace emberloft
