// The desktop sound output over OpenAL Soft: one AL source per voice (recycled),
// one AL buffer per clip (made on first play, freed once the clip is gone).
// Our spaces are left-handed and OpenAL's right-handed, so z flips on the way in.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

namespace emberloft {

namespace {

// Well under OpenAL Soft's default of 256 sources; more than the game ever plays at once.
constexpr std::size_t kMaxSources = 128;

class OpenALAudioDevice;
// AL calls go to the current context; with two devices alive (nested hosts) each
// makes its own current before it talks to AL.
const OpenALAudioDevice* gContextOwner = nullptr;

// Each voice owns one AL source and shares its clip, while a buffer refers to its clip only
// weakly. Sources move between voices_ and freeSources_ and are deleted only in the destructor.
// The overrides that talk to AL call Use first, and the private helpers rely on that.
class OpenALAudioDevice : public AudioDevice {
public:
    OpenALAudioDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
        // CreateOpenAL has already made this context current, so only the record needs setting.
        gContextOwner = this;
        // With the rolloff of 1 from Apply, gain is minDistance over distance. For a range of 1 to
        // 500 it is full up to 1, a quarter at 4, and falls no further past 500.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }

    ~OpenALAudioDevice() override {
        DetachSources();
        Use();
        for (auto& [id, v] : voices_) {
            alSourceStop(v.source);
            // AL refuses to delete a buffer that is still attached to a source, so sources are
            // emptied and deleted before the buffers.
            alSourcei(v.source, AL_BUFFER, 0);
            freeSources_.push_back(v.source);
        }
        voices_.clear();
        if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
        for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        // A context must not be current when it is destroyed. Clearing the owner makes any other
        // living device select its own context on its next call.
        alcMakeContextCurrent(nullptr);
        gContextOwner = nullptr;
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    bool IsNull() const override { return false; }

    VoiceId StartVoice(const std::shared_ptr<AudioClip>& clip, const VoiceParams& params, float offset) override {
        Use();
        // A clip loaded with its length only has nothing to hand to the back end.
        if (!clip || clip->samples() == 0 || !clip->hasSamples()) return 0;
        ALuint buffer = BufferFor(clip);
        if (!buffer) return 0;
        ALuint source = TakeSource();
        if (!source) return 0;
        // The buffer is attached before the offset is set, because AL converts seconds to a
        // position using the buffer's sample rate. An offset set before playing takes effect when
        // play starts.
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        Apply(source, params);
        alSourcef(source, AL_SEC_OFFSET, std::clamp(offset, 0.0f, clip->length()));
        alSourcePlay(source);
        // AL holds the first error until it is read, so one check covers the whole setup. On
        // failure the source returns to the free list without its buffer.
        if (alGetError() != AL_NO_ERROR) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            freeSources_.push_back(source);
            return 0;
        }
        VoiceId id = next_++;
        if (next_ == 0) next_ = 1;
        // Sharing the clip keeps the buffer's weak pointer from expiring while this source uses
        // the buffer.
        voices_[id] = Voice{source, clip};
        return id;
    }

    void SetVoiceParams(VoiceId id, const VoiceParams& params) override {
        Use();
        if (auto* v = Find(id)) Apply(v->source, params);
    }

    void PauseVoice(VoiceId id, bool paused) override {
        Use();
        auto* v = Find(id);
        if (!v) return;
        // The state decides because alSourcePlay restarts a source that is already playing, and
        // would replay one that has ended.
        ALint state = State(v->source);
        if (paused && state == AL_PLAYING) alSourcePause(v->source);
        if (!paused && state == AL_PAUSED) alSourcePlay(v->source);  // resumes where it paused
    }

    void StopVoice(VoiceId id) override {
        Use();
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        alSourceStop(it->second.source);
        // Detached so that Advance can delete the buffer once the clip is gone.
        alSourcei(it->second.source, AL_BUFFER, 0);
        freeSources_.push_back(it->second.source);
        voices_.erase(it);
    }

    bool VoiceActive(VoiceId id) const override {
        Use();
        auto it = voices_.find(id);
        if (it == voices_.end()) return false;
        ALint state = State(it->second.source);
        // AL moves a source to AL_STOPPED when it plays out, so an ended voice gives false here
        // while its entry waits for StopVoice.
        return state == AL_PLAYING || state == AL_PAUSED;
    }

    float VoiceTime(VoiceId id) const override {
        Use();
        auto it = voices_.find(id);
        if (it == voices_.end()) return 0.0f;
        ALfloat t = 0;
        alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
        return t;
    }

    void SeekVoice(VoiceId id, float time) override {
        Use();
        // The clip is never null here, since StartVoice turns null away.
        if (auto* v = Find(id)) alSourcef(v->source, AL_SEC_OFFSET, std::clamp(time, 0.0f, v->clip->length()));
    }

    std::size_t ActiveVoiceCount() const override {
        Use();
        std::size_t n = 0;
        for (auto& [id, v] : voices_) {
            ALint state = State(v.source);
            if (state == AL_PLAYING || state == AL_PAUSED) ++n;
        }
        return n;
    }

    std::size_t LoadedClipCount() const override { return buffers_.size(); }

protected:
    void Advance(float) override {
        Use();
        // A buffer whose clip is gone has no voice left (voices keep their clip alive).
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
        alGetError();  // nothing to report; keep later checks meaningful
    }

    void SetListener(const Vector3& p, const Quaternion& rotation, float volume) override {
        Use();
        Vector3 f = rotation * Vec3::forward;
        Vector3 u = rotation * Vec3::up;
        // Forward first, then up, as AL expects. Directions get the same z flip as positions,
        // where (1, 2, 3) becomes (1, 2, -3).
        const ALfloat orientation[6] = {f.x, f.y, -f.z, u.x, u.y, -u.z};
        alListener3f(AL_POSITION, p.x, p.y, -p.z);
        alListenerfv(AL_ORIENTATION, orientation);
        alListenerf(AL_GAIN, volume);
    }

private:
    struct Voice {
        ALuint source = 0;
        std::shared_ptr<AudioClip> clip;
    };
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        ALuint buffer = 0;
    };

    // Const so that the queries can call it too. The shortcut holds only as long as whatever
    // changes the current context also updates gContextOwner.
    void Use() const {
        if (gContextOwner == this) return;
        alcMakeContextCurrent(context_);
        gContextOwner = this;
    }

    static ALint State(ALuint source) {
        // Preset so that a failed query reads as stopped.
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }

    Voice* Find(VoiceId id) {
        auto it = voices_.find(id);
        return it != voices_.end() ? &it->second : nullptr;
    }

    static void Apply(ALuint s, const VoiceParams& p) {
        alSourcef(s, AL_GAIN, std::max(p.gain, 0.0f));
        // AL rejects a pitch of 0; a tiny one is as good as frozen.
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 1e-3f, 16.0f));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
            // The reference distance scales the whole falloff, so a minDistance of 0 is raised to
            // 0.001.
            alSourcef(s, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 1e-3f));
            alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
            alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            // Placed on the listener with no rolloff, the sound is equally loud wherever the
            // listener goes. Both branches set the relative flag, position and rolloff, because a
            // recycled source still has its last voice's values and a playing one can switch
            // modes.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        // Keyed by id rather than address, since a new clip could get a dead clip's address before
        // Advance removes the old entry.
        auto it = buffers_.find(clip->id());
        if (it != buffers_.end()) return it->second.buffer;
        const auto& data = clip->data();
        // AL takes the size as a signed int, so data above 2147483647 bytes, about 1.07 billion
        // samples, would not survive the cast below.
        if (data.size() * sizeof(std::int16_t) > static_cast<std::size_t>(INT_MAX)) return 0;
        // Drops any older error so that the next check speaks for alGenBuffers alone.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return Failed(clip, 0);
        alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                     static_cast<ALsizei>(data.size() * sizeof(std::int16_t)), clip->frequency());
        if (alGetError() != AL_NO_ERROR) return Failed(clip, buffer);
        buffers_[clip->id()] = Buffer{clip, buffer};
        return buffer;
    }

    ALuint Failed(const std::shared_ptr<AudioClip>& clip, ALuint buffer) {
        // The buffer is 0 when none could be generated, and then there is nothing to delete.
        if (buffer) alDeleteBuffers(1, &buffer);
        Log::Warning("AudioDevice: cannot load the sound " + clip->name());
        return 0;
    }

    ALuint TakeSource() {
        if (!freeSources_.empty()) {
            ALuint s = freeSources_.back();
            freeSources_.pop_back();
            return s;
        }
        // With the free list empty, every source made belongs to a voice, so the voice count is
        // also the source count. A 129th voice at once gets 0.
        if (voices_.size() >= kMaxSources) return 0;
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        return alGetError() == AL_NO_ERROR ? s : 0;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<std::uint64_t, Buffer> buffers_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<ALuint> freeSources_;
    VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::CreateOpenAL() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Warning("AudioDevice: no sound output found; the game runs silently");
        return CreateNull();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // A context that was created but cannot be made current is destroyed before its device is
    // closed.
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Warning("AudioDevice: cannot start sound output; the game runs silently");
        return CreateNull();
    }
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER))
        Log::Message(std::string("AudioDevice: playing through ") + name);
    // The new object takes over both handles and releases them in its destructor. Its constructor
    // already calls AL, so the context has to be current by this point.
    return std::make_unique<OpenALAudioDevice>(device, context);
}

}  // namespace emberloft
