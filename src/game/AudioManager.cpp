/*
 * Hands clips to pooled players and keeps a paused flag beside each one. OnAdded fills both lists
 * together, so one index serves for both. A flagged player counts as taken although it is silent,
 * until a resume, a stop or a restart clears the flag. One-shots and rising-pitch sounds go
 * through two players outside the pool, which the stop, pause and resume calls do not reach.
 */
#include "game/AudioManager.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {
constexpr const char* kNullClip = "AudioManager: PlaySound() - * AudioClip == null *";
}

void AudioManager::OnAdded() {
    Manager() = this;
    SceneObject* owner = sceneObject();
    // The scene normally gives the object its two own players; make them if it did not.
    auto own = owner->FindComponents<AudioSource>();
    // These two are picked before the pool is created, so a pooled player cannot be mistaken for
    // one of them.
    m_AudioSource = own.size() > 0 ? own[0] : owner->CreateComponent<AudioSource>();
    m_PitchAudioSource = own.size() > 1 ? own[1] : owner->CreateComponent<AudioSource>();
    for (int i = 0; i < MAX_AUDIO_SOURCES; ++i) {
        auto* s = owner->CreateComponent<AudioSource>();
        s->volume = 1.0f;
        s->playOnStart = false;
        m_AudioSourcePool.emplace_back(s);
        m_AudioPaused.push_back(false);
    }
}

void AudioManager::OnDestroy() {
    // A newer manager may have taken the slot already, so only the current holder clears it.
    if (Manager() == this) Manager().Reset();
}

// A player whose clip has ended still holds it but is free again; the flag keeps a paused sound
// from being overwritten.
int AudioManager::FreePlayer() const {
    for (std::size_t i = 0; i < m_AudioSourcePool.size(); ++i) {
        AudioSource* s = m_AudioSourcePool[i].Get();
        if (s && (!s->clip || !s->isPlaying()) && !m_AudioPaused[i]) return static_cast<int>(i);
    }
    return -1;
}

void AudioManager::ResetMainPitch() {
    if (m_AudioSource) m_AudioSource->pitch = InitialPitch;
}

void AudioManager::PlaySound(const Clip& clip) {
    if (!clip) return;
    if (int i = FreePlayer(); i >= 0) {
        AudioSource* s = m_AudioSourcePool[static_cast<std::size_t>(i)].Get();
        s->clip = clip;
        // The player may last have carried a quieter loop (the bird song); a one-off sound is full volume.
        s->volume = 1.0f;
        s->loop = false;
        s->Play();
        m_AudioPaused[static_cast<std::size_t>(i)] = false;
    }
    ResetMainPitch();
}

void AudioManager::PlaySoundLooping(const Clip& clip, float volume) {
    if (!clip) {
        Log::Warning(kNullClip);
        return;
    }
    AudioSource* chosen = nullptr;
    std::size_t index = 0;
    // A player that already holds the clip is reused, so asking again for a running loop restarts
    // it at the new volume instead of layering a second copy.
    for (std::size_t i = 0; i < m_AudioSourcePool.size() && !chosen; ++i) {
        AudioSource* s = m_AudioSourcePool[i].Get();
        if (s && s->clip == clip) {
            chosen = s;
            index = i;
        }
    }
    if (!chosen) {
        if (int i = FreePlayer(); i >= 0) {
            index = static_cast<std::size_t>(i);
            chosen = m_AudioSourcePool[index].Get();
            chosen->clip = clip;
        }
    }
    if (chosen) {
        chosen->volume = volume;
        chosen->loop = true;
        chosen->Play();
        // Restarted, so no longer paused: ResumeAll must not restart it a second time.
        m_AudioPaused[index] = false;
    }
    ResetMainPitch();
}

void AudioManager::StopSound(const Clip& clip) {
    if (!clip) return;
    for (std::size_t i = 0; i < m_AudioSourcePool.size(); ++i) {
        AudioSource* s = m_AudioSourcePool[i].Get();
        // The walk goes on after a match, because PlaySound can put the same clip on several
        // players.
        if (!s || s->clip != clip) continue;
        s->Stop();
        s->loop = false;
        m_AudioPaused[i] = false;
    }
}

void AudioManager::PauseAll() {
    for (std::size_t i = 0; i < m_AudioSourcePool.size(); ++i) {
        AudioSource* s = m_AudioSourcePool[i].Get();
        // Finished players get no flag, so ResumeAll leaves them silent.
        if (s && s->isPlaying()) {
            s->Pause();
            m_AudioPaused[i] = true;
        }
    }
}

void AudioManager::ResumeAll() {
    for (std::size_t i = 0; i < m_AudioSourcePool.size(); ++i) {
        AudioSource* s = m_AudioSourcePool[i].Get();
        if (!s || !m_AudioPaused[i]) continue;
        // A flagged player that is no longer in its paused state has nothing to resume and is
        // started with Play.
        if (s->isPaused())
            s->Resume();
        else
            s->Play();
        m_AudioPaused[i] = false;
    }
}

void AudioManager::StopAll() {
    for (std::size_t i = 0; i < m_AudioSourcePool.size(); ++i) {
        AudioSource* s = m_AudioSourcePool[i].Get();
        if (!s) continue;
        s->Pause();
        s->Stop();
        s->loop = false;
        m_AudioPaused[i] = false;
    }
}

void AudioManager::PlaySoundOneShot(const Clip& clip) {
    if (!clip) {
        Log::Warning(kNullClip);
        return;
    }
    if (!m_AudioSource) return;
    m_AudioSource->pitch = InitialPitch;
    m_AudioSource->PlayOneShot(clip, 1.0f);
}

void AudioManager::PlaySoundWithIncreasingPitch(const Clip& clip) {
    if (!clip || !m_PitchAudioSource) return;
    const double now = Time::time();
    if (now - static_cast<double>(timeSinceLastPitchIncrease) > TIME_BEFORE_PITCH_RESET) {
        m_PitchAudioSource->pitch = InitialPitch;
        pitchCount = 1;
    } else {
        // The count stops at 15, which is 14 semitones up: a pitch of 2^(14/12), about 2.24. The
        // second sound of a run has count 2 and plays at about 1.06.
        if (pitchCount <= 14) ++pitchCount;
        m_PitchAudioSource->pitch = GetSoundTone(pitchCount);
    }
    m_PitchAudioSource->PlayOneShot(clip, 1.0f);
    // The gap is measured from the latest sound, not from the start of the run, so a run lasts as
    // long as its sounds keep coming within 0.8 seconds.
    timeSinceLastPitchIncrease = static_cast<float>(now);
}

float AudioManager::GetSoundTone(int i) {
    // Key 49 is 440 Hz and key 1 is 27.5 Hz. Key 1 gives 2^-4 x 16 = 1, and key 13, an octave
    // higher, gives 2^-3 x 16 = 2.
    return static_cast<float>(std::pow(2.0, (i - 49) / 12.0) * 440.0 / 27.5);
}

void AudioManager::PauseSound(const Clip& clip) {
    if (!clip) return;
    for (std::size_t i = 0; i < m_AudioSourcePool.size(); ++i) {
        AudioSource* s = m_AudioSourcePool[i].Get();
        if (s && s->clip == clip && s->isPlaying()) {
            s->Pause();
            m_AudioPaused[i] = true;
        }
    }
}

void AudioManager::ResumeSound(const Clip& clip) {
    if (!clip) return;
    for (std::size_t i = 0; i < m_AudioSourcePool.size(); ++i) {
        AudioSource* s = m_AudioSourcePool[i].Get();
        // PauseAll sets the same flag, so this can also bring back one clip out of a general
        // pause.
        if (s && s->clip == clip && m_AudioPaused[i]) {
            s->Resume();
            m_AudioPaused[i] = false;
        }
    }
}

}  // namespace emberloft
