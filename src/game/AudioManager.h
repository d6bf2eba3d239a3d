#pragma once
// The sound pool: a fixed set of players on this object handed out to one-off and
// looping sounds, plus two players of its own for one-shots and rising-pitch sounds.
// A sound asked for while every pooled player is busy is dropped.
#include <limits>
#include <memory>
#include <vector>

#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class AudioClip;
class AudioSource;

class AudioManager : public Component {
public:
    using Clip = std::shared_ptr<AudioClip>;

    static constexpr int MAX_AUDIO_SOURCES = 10;
    static constexpr float TIME_BEFORE_PITCH_RESET = 0.8f;
    static constexpr float InitialPitch = 1.0f;

    /// The one instance; reads null once it is destroyed.
    static ObjectRef<AudioManager>& Manager() { return Kept().manager; }

    /// Game time of the last rising-pitch sound; the first one always starts at the initial pitch.
    float timeSinceLastPitchIncrease = -std::numeric_limits<float>::infinity();
    int pitchCount = 1;

    ObjectRef<AudioSource> m_AudioSource;
    ObjectRef<AudioSource> m_PitchAudioSource;
    std::vector<ObjectRef<AudioSource>> m_AudioSourcePool;
    std::vector<bool> m_AudioPaused;

    void PlaySound(const Clip& clip);
    void PlaySoundLooping(const Clip& clip, float volume);
    void StopSound(const Clip& clip);
    void PauseAll();
    void ResumeAll();
    void StopAll();
    void PlaySoundOneShot(const Clip& clip);
    void PlaySoundWithIncreasingPitch(const Clip& clip);
    /// Frequency of piano key i relative to key 1: 1 for i = 1, a semitone more per key.
    static float GetSoundTone(int i);
    /// Pauses every pooled player holding the clip (marked, so ResumeAll brings it back too).
    void PauseSound(const Clip& clip);
    /// Resumes the pooled players paused holding the clip.
    void ResumeSound(const Clip& clip);

protected:
    void OnAdded() override;
    void OnDestroy() override;

private:
    /// Index of the first free pooled player, or -1.
    int FreePlayer() const;
    void ResetMainPitch();

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        ObjectRef<AudioManager> manager;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
