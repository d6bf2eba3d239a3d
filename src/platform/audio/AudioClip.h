#pragma once
// A sound held in memory: mono or stereo 16-bit PCM at a sample rate.
// Clips are shared (sources and the pool hold the same clip), and compared by identity.
// WAV files of 8/16/24/32-bit integer or 32/64-bit float PCM are converted on load.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emberloft {

/// What a loaded clip holds: its samples, or only its shape (channels, rate, length)
/// for runs where nothing will play it.
enum class ClipContent { Samples, LengthOnly };

class AudioClip {
public:
    /// From interleaved float samples in -1..1 (values beyond are clipped).
    /// Returns null for a channel count other than 1 or 2 or a rate outside 1..768000.
    static std::shared_ptr<AudioClip> Create(std::string name, std::span<const float> interleaved, int channels,
                                             int frequency);
    static std::shared_ptr<AudioClip> Create16(std::string name, std::vector<std::int16_t> interleaved, int channels,
                                               int frequency);
    /// Decodes a RIFF/WAVE file. On failure returns null and, when error is given, says why.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    /// The same checks as FromWav, but the clip keeps only the file's channels, rate and
    /// length: no samples are converted or held.
    static std::shared_ptr<AudioClip> FromWavLengthOnly(std::string name, std::span<const std::uint8_t> bytes,
                                                        std::string* error = nullptr);
    /// Loads a WAV resource by path (Resources::LoadBytes); logs a warning and returns null on failure.
    static std::shared_ptr<AudioClip> Load(std::string_view path, ClipContent content = ClipContent::Samples);
    /// Samples when the current audio device plays sound, else only the length.
    static ClipContent ContentForCurrentDevice();

    /// A 16-bit PCM WAV file of this clip.
    std::vector<std::uint8_t> EncodeWav() const;

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    /// Sample frames (one sample per channel each).
    std::size_t samples() const { return frames_; }
    /// Seconds.
    float length() const { return frequency_ ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f; }
    /// Interleaved samples; empty for a clip loaded with its length only.
    const std::vector<std::int16_t>& data() const { return data_; }
    bool hasSamples() const { return !data_.empty() || frames_ == 0; }
    /// One sample in -1..1.
    float Sample(std::size_t frame, int channel) const;
    /// Unique for the life of the program (back ends key their buffers by it).
    std::uint64_t id() const { return id_; }

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip(std::string name, std::vector<std::int16_t> data, int channels, int frequency);
    std::string name_;
    std::vector<std::int16_t> data_;
    std::size_t frames_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    std::uint64_t id_ = 0;
};

}  // namespace emberloft
