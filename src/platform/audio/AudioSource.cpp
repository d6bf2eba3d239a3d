/*
 * Turns play requests into device voices while keeping the play state on the source. Play and
 * PlayOneShot start voices, Sync pushes the current settings and retires voices that have ended,
 * and Stop releases them all. While the clip has a voice, the device holds its play position;
 * otherwise time_ does. Without a device the state still changes, but a clip never ends by itself,
 * because Sync does nothing.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

AudioSource::~AudioSource() { Detach(); }

void AudioSource::OnAdded() {
    device_ = AudioDevice::Current();
    if (device_) device_->Register(this);
}

void AudioSource::Start() {
    started_ = true;
    if (playOnStart) Play();
}

void AudioSource::OnSwitchedOn() {
    // Before Start the clip may not be set yet; Start plays it then.
    if (started_ && playOnStart) Play();
}

void AudioSource::OnSwitchedOff() { Stop(); }

VoiceParams AudioSource::Params(float volumeScale) const {
    VoiceParams p;
    // Only volume is capped at 1, not the scale: volume 0.5 with a scale of 3 gives a gain of 1.5.
    p.gain = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
    p.pitch = std::max(pitch, 0.0f);
    p.loop = loop;
    p.spatial = positionalMix >= 0.5f;
    if (p.spatial && sceneObject()) p.position = sceneObject()->position();
    p.minDistance = std::max(minDistance, 0.0f);
    p.maxDistance = std::max(maxDistance, p.minDistance);
    return p;
}

void AudioSource::Play() {
    if (!clip || !isSwitchedOn()) return;
    // Only a stopped source uses a time set beforehand; Play during play or pause starts again
    // from 0. So does a time at or past the end, such as 5 s left over from a longer clip.
    float offset = state_ == State::Stopped ? time_ : 0.0f;
    if (offset >= clip->length()) offset = 0.0f;
    if (device_ && voice_) device_->StopVoice(voice_);
    voice_ = 0;
    // Remembered so that Sync can tell when clip is swapped during play.
    playingClip_ = clip;
    state_ = State::Playing;
    time_ = 0.0f;
    if (device_) voice_ = device_->StartVoice(clip, Params(1.0f), offset);
}

void AudioSource::Pause() {
    if (state_ != State::Playing) return;
    time_ = time();
    state_ = State::Paused;
    if (!device_) return;
    if (voice_) device_->PauseVoice(voice_, true);
    for (auto& s : oneShots_) device_->PauseVoice(s.voice, true);
}

void AudioSource::Resume() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    if (!device_) return;
    if (voice_) device_->PauseVoice(voice_, false);
    for (auto& s : oneShots_) device_->PauseVoice(s.voice, false);
}

void AudioSource::Stop() {
    ReleaseVoices();
    state_ = State::Stopped;
    time_ = 0.0f;
    playingClip_.reset();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot || !device_ || !isSwitchedOn()) return;
    VoiceParams p = Params(volumeScale);
    p.loop = false;
    if (VoiceId v = device_->StartVoice(oneShot, p, 0.0f)) oneShots_.push_back({v, volumeScale, p.pitch});
}

float AudioSource::time() const {
    if (device_ && voice_) return device_->VoiceTime(voice_);
    return time_;
}

void AudioSource::SetTime(float seconds) {
    // While stopped, the limit comes from the clip that Play would start; otherwise from the one
    // in play, which can differ from clip until the next Sync.
    const AudioClip* c = state_ == State::Stopped ? clip.get() : playingClip_.get();
    float len = c ? c->length() : 0.0f;
    seconds = std::clamp(seconds, 0.0f, len);
    if (device_ && voice_)
        device_->SeekVoice(voice_, seconds);
    else
        time_ = seconds;
}

void AudioSource::Sync() {
    if (!device_) return;
    if (state_ != State::Stopped) {
        bool clipChanged = clip != playingClip_;
        if (clipChanged || !voice_ || !device_->VoiceActive(voice_)) {
            // Played out, could not start, or its clip was swapped: it is over.
            if (voice_) device_->StopVoice(voice_);
            voice_ = 0;
            state_ = State::Stopped;
            time_ = 0.0f;
            playingClip_.reset();
        } else {
            device_->SetVoiceParams(voice_, Params(1.0f));
        }
    }
    for (std::size_t i = 0; i < oneShots_.size();) {
        OneShot& s = oneShots_[i];
        if (!device_->VoiceActive(s.voice)) {
            // An ended voice still has to be stopped, since the device keeps its entry until then.
            device_->StopVoice(s.voice);
            // The next one-shot moves into slot i, so i stays where it is.
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        VoiceParams p = Params(s.volumeScale);
        p.loop = false;
        // Params has just taken the source's present pitch; this puts back the one stored at the
        // start.
        p.pitch = s.pitch;
        device_->SetVoiceParams(s.voice, p);
        ++i;
    }
}

void AudioSource::ReleaseVoices() {
    if (device_) {
        if (voice_) device_->StopVoice(voice_);
        for (auto& s : oneShots_) device_->StopVoice(s.voice);
    }
    voice_ = 0;
    oneShots_.clear();
}

void AudioSource::Detach() {
    // Needs device_, so it comes before the pointer is cleared. Unregistering then keeps Update
    // from syncing a destroyed source.
    ReleaseVoices();
    if (device_) device_->Unregister(this);
    device_ = nullptr;
}

}  // namespace emberloft
