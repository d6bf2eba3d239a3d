/*
 * Keeps the list of sources and the chain of current devices that the back ends share, and
 * supplies the silent back end. Update first advances the back end, then places the listener, then
 * syncs the sources, so a voice that ends during this frame's advance is noticed in the same
 * frame. A source and its device point at each other, so whichever goes away first has to clear
 * the other's link.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {
AudioDevice* gCurrent = nullptr;
}  // namespace

AudioDevice::AudioDevice() : previous_(gCurrent) { gCurrent = this; }

AudioDevice::~AudioDevice() {
    DetachSources();
    // Devices nest: creating B while A is current makes B current, and destroying B gives A back.
    // Destroying a device that is not current leaves the pointer alone.
    if (gCurrent == this) gCurrent = previous_;
}

AudioDevice* AudioDevice::Current() { return gCurrent; }

void AudioDevice::Register(AudioSource* source) {
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioDevice::Unregister(AudioSource* source) { std::erase(sources_, source); }

void AudioDevice::DetachSources() {
    // Voices are forgotten here without StopVoice, because the derived device frees them in its
    // own destructor. With device_ null, later calls on a source no longer reach this device.
    for (AudioSource* s : sources_) {
        s->device_ = nullptr;
        s->voice_ = 0;
        s->oneShots_.clear();
        s->state_ = AudioSource::State::Stopped;
        s->playingClip_.reset();
    }
    sources_.clear();
}

void AudioDevice::Update(float realDt) {
    Advance(std::max(realDt, 0.0f));
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    if (AudioListener* l = AudioListener::Active(); l && l->sceneObject()) {
        position = l->sceneObject()->position();
        rotation = l->sceneObject()->rotation();
    }
    float master = AudioListener::volume();
    // NaN is not equal to itself and becomes silence here; clamp would let it through.
    SetListener(position, rotation, master == master ? std::clamp(master, 0.0f, 1.0f) : 0.0f);
    // Sync only talks to this device's voices; it never adds or removes sources.
    for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->Sync();
}

namespace {

// Keeps every voice's play clock in step with frame time, so play state, looping
// and the end of a clip behave as they would with real output.
class NullAudioDevice : public AudioDevice {
public:
    // Runs while voices_ still exists; the base destructor's second call then finds an empty list.
    ~NullAudioDevice() override { DetachSources(); }
    bool IsNull() const override { return true; }

    VoiceId StartVoice(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, float offset) override {
        if (!clip) return 0;
        VoiceId id = next_++;
        // 0 means no voice, so the counter skips it when it wraps.
        if (next_ == 0) next_ = 1;
        voices_[id] = Voice{clip, std::clamp(offset, 0.0f, clip->length()), params.pitch, params.loop, false, true};
        return id;
    }
    void SetVoiceParams(VoiceId id, const VoiceParams& params) override {
        if (auto* v = Find(id)) {
            v->pitch = params.pitch;
            v->loop = params.loop;
        }
    }
    void PauseVoice(VoiceId id, bool paused) override {
        if (auto* v = Find(id)) v->paused = paused;
    }
    void StopVoice(VoiceId id) override { voices_.erase(id); }
    bool VoiceActive(VoiceId id) const override {
        auto it = voices_.find(id);
        return it != voices_.end() && it->second.active;
    }
    float VoiceTime(VoiceId id) const override {
        auto it = voices_.find(id);
        return it != voices_.end() ? it->second.time : 0.0f;
    }
    void SeekVoice(VoiceId id, float time) override {
        if (auto* v = Find(id)) v->time = std::clamp(time, 0.0f, v->clip->length());
    }
    std::size_t ActiveVoiceCount() const override {
        return static_cast<std::size_t>(
            std::count_if(voices_.begin(), voices_.end(), [](const auto& kv) { return kv.second.active; }));
    }

protected:
    void Advance(float dt) override {
        for (auto& [id, v] : voices_) {
            if (!v.active || v.paused) continue;
            const float len = v.clip->length();
            v.time += dt * v.pitch;
            if (v.time < len) continue;
            // Wrapping keeps the overshoot: a 2 s clip at 1.9 s with pitch 1 and dt 0.2 reaches
            // 2.1 and goes on from 0.1. A zero-length clip ends even when it loops, which also
            // keeps fmod from dividing by 0.
            if (v.loop && len > 0.0f) {
                v.time = std::fmod(v.time, len);
            } else {
                // The entry stays in the map, inactive, until its source notices and calls
                // StopVoice.
                v.active = false;
                v.time = 0.0f;
            }
        }
    }

private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        float time = 0;
        float pitch = 1;
        bool loop = false;
        bool paused = false;
        bool active = true;
    };
    Voice* Find(VoiceId id) {
        auto it = voices_.find(id);
        return it != voices_.end() ? &it->second : nullptr;
    }
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::CreateNull() { return std::make_unique<NullAudioDevice>(); }

}  // namespace emberloft
