/*
 * Holds sounds as interleaved 16-bit samples, built from floats, 16-bit data or WAV bytes, and
 * encodes them back to WAV. One parser checks the WAV header and locates the samples; the callers
 * then either convert the samples or keep just the length. Loading by path picks between the two
 * by the content asked for, and for a length it tries the first bytes of the file before reading
 * all of it. The shape must be checked before a clip is constructed, because the constructor
 * divides by the channel count. Failures yield a null clip.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"

namespace emberloft {

namespace {

// The limit also keeps the arithmetic within int: in EncodeWav the largest byte rate is 768000 * 2
// * 2 = 3072000.
constexpr int kMaxFrequency = 768000;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
// With this tag the real format code is in the sub-format field of a longer fmt chunk, which
// ParseWav reads in its place.
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Atomic, so clips created on different threads get different ids. Counting starts at 1.
std::atomic<std::uint64_t> gNextId{1};

bool ValidShape(int channels, int frequency) {
    return (channels == 1 || channels == 2) && frequency >= 1 && frequency <= kMaxFrequency;
}

// Puts the value together from single bytes, lowest first, so neither the machine's byte order nor
// the alignment of p matters. Bytes 0x34 0x12 give 0x1234.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767. Larger values
// and infinities are clamped first, but NaN would pass through the clamp and so is handled before
// it.
std::int16_t FromFloat(double v) {
    if (!(v == v)) return 0;  // NaN
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    // Bytes in one frame over all channels, for example 4 for 16-bit stereo.
    int blockAlign = 0;
};

// Lets a caller hand on the reason and return null in one statement; error may be null when the
// caller does not want the reason.
std::shared_ptr<AudioClip> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return nullptr;
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four characters, so tag must have at least that many; the terminator is not
// written.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

// Needs channels of 1 or more, as it divides by it; the callers have passed ValidShape or ParseWav
// first. Clips that hold only a length pass no data and set frames_ afterwards.
AudioClip::AudioClip(std::string name, std::vector<std::int16_t> data, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency), id_(gNextId++) {
    // A trailing partial frame would make every length computation disagree.
    data_.resize(data_.size() - data_.size() % static_cast<std::size_t>(channels_));
    // Seven stereo samples have been cut to six by now, which gives three frames.
    frames_ = data_.size() / static_cast<std::size_t>(channels_);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const float> interleaved, int channels,
                                             int frequency) {
    if (!ValidShape(channels, frequency)) return nullptr;
    std::vector<std::int16_t> data(interleaved.size());
    for (std::size_t i = 0; i < interleaved.size(); ++i) data[i] = FromFloat(interleaved[i]);
    return Create16(std::move(name), std::move(data), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::Create16(std::string name, std::vector<std::int16_t> interleaved, int channels,
                                               int frequency) {
    if (!ValidShape(channels, frequency)) return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(interleaved), channels, frequency));
}

// Reads one sample scaled to the range from -1 to just under 1, and gives 0 for anything outside
// the data. In stereo, frame 2 of channel 1 is index 2 * 2 + 1 = 5. A clip that holds only its
// length has no data and reads as 0 throughout.
float AudioClip::Sample(std::size_t frame, int channel) const {
    std::size_t i = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    if (channel < 0 || channel >= channels_ || i >= data_.size()) return 0.0f;
    return static_cast<float>(data_[i]) / 32768.0f;
}

namespace {

// pcm points into the bytes given to ParseWav and is valid only while they live. When those bytes
// are just the head of a file, pcmBytes can reach past them, so then only count and fmt may be
// used.
struct Wav {
    Format fmt;
    const std::uint8_t* pcm = nullptr;
    std::size_t pcmBytes = 0;
    std::size_t count = 0;  // samples over all channels
    bool isFloat = false;
};

// Returned when the header runs past the bytes given: read the whole file instead.
constexpr const char* kPastTheHead = "the header runs past the bytes read";

// The checked shape of a WAV file and where its samples are; null with the reason on a fault.
// bytes may be only the file's head, total the whole file's size: the chunk headers must
// then lie within the head (else kPastTheHead), and the samples' count comes from total.
const char* ParseWav(std::span<const std::uint8_t> bytes, Wav& wav, std::size_t total) {
    const std::uint8_t* b = bytes.data();
    const std::size_t n = bytes.size();
    // The length test comes first so that the comparisons stay inside the bytes. The size stored
    // in the RIFF header is not consulted.
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return "not a RIFF/WAVE file";

    Format& fmt = wav.fmt;
    bool haveFmt = false;
    const std::uint8_t*& pcm = wav.pcm;
    std::size_t& pcmBytes = wav.pcmBytes;
    std::size_t pos = 12;
    while (pos + 8 <= total) {
        // The chunk header lies within the file but beyond the bytes in hand. When the whole file
        // was given, n equals total and this cannot happen.
        if (pos + 8 > n) return kPastTheHead;
        const std::uint8_t* chunk = b + pos;
        std::size_t size = U32(chunk + 4);
        std::size_t body = pos + 8;
        // Cannot wrap below zero, since the loop condition guarantees that body is at most total.
        std::size_t left = total - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > left) return "damaged fmt chunk";
            // At most 40 bytes of the chunk are read below, so a longer fmt chunk need not lie in
            // the head completely.
            if (body + std::min<std::size_t>(size, 40) > n) return kPastTheHead;
            fmt.tag = U16(b + body);
            fmt.channels = U16(b + body + 2);
            // Limited before the cast, since a large unsigned rate would not fit an int. A rate of
            // 3000000000 becomes 768001, which is still over the limit and is rejected below.
            fmt.frequency = static_cast<int>(std::min<std::uint32_t>(U32(b + body + 4), kMaxFrequency + 1));
            fmt.blockAlign = U16(b + body + 12);
            fmt.bits = U16(b + body + 14);
            if (fmt.tag == kFormatExtensible) {
                if (size < 40) return "damaged extensible fmt chunk";
                fmt.tag = U16(b + body + 24);  // the first two bytes of the sub-format GUID
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Recorders that were cut off leave a data size larger than the file: keep what is there.
            pcm = b + body;
            // A header that claims 1000 bytes with 600 left in the file gives 600.
            pcmBytes = std::min(size, left);
            // The scan stops at the samples, so a fmt chunk that comes after them is not seen and
            // the file is refused.
            break;
        }
        // A chunk that claims more than the rest of the file leaves no next position to go to;
        // what was found before it decides the result.
        if (size > left) break;
        // A chunk of 5 bytes whose body starts at 20 is followed by one at 20 + 5 + 1 = 26.
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFmt) return "no fmt chunk";
    if (!pcm) return "no data chunk";
    if (fmt.channels != 1 && fmt.channels != 2) return "only mono and stereo are supported";
    if (fmt.frequency < 1 || fmt.frequency > kMaxFrequency) return "unsupported sample rate";
    const bool isInt = fmt.tag == kFormatPcm && (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    const bool isFloat = fmt.tag == kFormatFloat && (fmt.bits == 32 || fmt.bits == 64);
    if (!isInt && !isFloat) return "unsupported sample format";
    // Passing this also makes blockAlign at least 1, so the division below cannot be by zero. For
    // 24-bit stereo it must be 24 / 8 * 2 = 6.
    if (fmt.blockAlign != fmt.bits / 8 * fmt.channels) return "inconsistent block size";
    wav.isFloat = isFloat;
    // Dividing first drops a partial last frame: 10 bytes of 16-bit stereo are 10 / 4 = 2 frames,
    // so 4 samples.
    wav.count = pcmBytes / static_cast<std::size_t>(fmt.blockAlign) * static_cast<std::size_t>(fmt.channels);
    return nullptr;
}

}  // namespace

// Converts every supported sample format to 16 bits. The whole file is given as both head and
// total, so the count from ParseWav never reaches past the bytes.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes,
                                              std::string* error) {
    Wav wav;
    if (const char* why = ParseWav(bytes, wav, bytes.size())) return Fail(error, why);
    const Format& fmt = wav.fmt;
    const bool isFloat = wav.isFloat;
    const std::uint8_t* pcm = wav.pcm;
    const int bytesPerSample = fmt.bits / 8;
    const std::size_t count = wav.count;
    std::vector<std::int16_t> data(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = pcm + i * static_cast<std::size_t>(bytesPerSample);
        std::int16_t v = 0;
        if (isFloat) {
            if (fmt.bits == 32) {
                float f;
                std::uint32_t u = U32(s);
                // Copying the bits is the defined way to view them as a float; reading through a
                // cast pointer would break the aliasing and alignment rules.
                std::memcpy(&f, &u, 4);
                v = FromFloat(f);
            } else {
                double d;
                std::uint64_t u = static_cast<std::uint64_t>(U32(s)) | (static_cast<std::uint64_t>(U32(s + 4)) << 32);
                std::memcpy(&d, &u, 8);
                v = FromFloat(d);
            }
        } else {
            switch (fmt.bits) {
                // 8-bit WAV samples are unsigned with silence at 128, so 128 gives 0, 0 gives
                // -32768 and 255 gives 32512.
                case 8: v = static_cast<std::int16_t>((static_cast<int>(s[0]) - 128) * 256); break;
                case 16: v = static_cast<std::int16_t>(U16(s)); break;
                case 24: v = static_cast<std::int16_t>(U16(s + 1)); break;  // keep the top 16 bits
                // Only 32-bit integers are left here, since ParseWav admits no other size; their
                // top 16 bits start at the third byte.
                default: v = static_cast<std::int16_t>(U16(s + 2)); break;
            }
        }
        data[i] = v;
    }
    return Create16(std::move(name), std::move(data), fmt.channels, fmt.frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromWavLengthOnly(std::string name, std::span<const std::uint8_t> bytes,
                                                        std::string* error) {
    Wav wav;
    if (const char* why = ParseWav(bytes, wav, bytes.size())) return Fail(error, why);
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}, wav.fmt.channels, wav.fmt.frequency));
    // The constructor counted 0 frames from the empty data, so the length is set from the header
    // afterwards.
    clip->frames_ = wav.count / static_cast<std::size_t>(wav.fmt.channels);
    return clip;
}

// Samples are needed only when there is a current device that is not the null one; otherwise the
// length is enough.
ClipContent AudioClip::ContentForCurrentDevice() {
    const AudioDevice* device = AudioDevice::Current();
    return device && !device->IsNull() ? ClipContent::Samples : ClipContent::LengthOnly;
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view path, ClipContent content) {
    std::string error;
    // The clip is named after the file, without folders or extension.
    std::string name(path);
    // The folders go first, so a dot in a folder name cannot cut the result: "v1.2/click.wav"
    // becomes "click". Only the last extension is removed, and a name that starts with its only
    // dot stays whole.
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    if (content == ClipContent::LengthOnly) {
        // The length is in the header: the music alone is megabytes nobody would play.
        constexpr std::size_t kHeadBytes = 4096;
        std::size_t total = 0;
        auto head = Resources::LoadBytesHead(path, kHeadBytes, &total);
        if (!head) {
            Log::Warning("AudioClip: sound not found: " + std::string(path));
            return nullptr;
        }
        Wav wav;
        // The file's full size is passed along, so the length counts all samples and not just
        // those within the head.
        const char* why = ParseWav(*head, wav, total);
        if (!why) {
            auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}, wav.fmt.channels, wav.fmt.frequency));
            clip->frames_ = wav.count / static_cast<std::size_t>(wav.fmt.channels);
            return clip;
        }
        // Compares addresses, not text, which works because ParseWav returns this very constant.
        // That one reason falls through to reading the whole file; any other is final.
        if (why != kPastTheHead) {
            Log::Warning("AudioClip: cannot read " + std::string(path) + ": " + why);
            return nullptr;
        }
    }
    // Reached when samples are wanted or when the head was too short. name is still intact,
    // because the branch above moves from it only when it returns a clip.
    auto bytes = Resources::LoadBytes(path);
    if (!bytes) {
        Log::Warning("AudioClip: sound not found: " + std::string(path));
        return nullptr;
    }
    auto clip = content == ClipContent::Samples ? FromWav(name, *bytes, &error)
                                                : FromWavLengthOnly(name, *bytes, &error);
    if (!clip) Log::Warning("AudioClip: cannot read " + std::string(path) + ": " + error);
    return clip;
}

std::vector<std::uint8_t> AudioClip::EncodeWav() const {
    // A clip without samples is written as silence of its length.
    const std::size_t count = frames_ * static_cast<std::size_t>(channels_);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(count * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44. A mono clip of 100
    // frames has 200 data bytes, a RIFF size of 236 and a file of 244 bytes.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, kFormatPcm);
    Put16(out, static_cast<std::uint16_t>(channels_));
    Put32(out, static_cast<std::uint32_t>(frequency_));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    Put32(out, static_cast<std::uint32_t>(frequency_ * channels_ * 2));
    Put16(out, static_cast<std::uint16_t>(channels_ * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (std::int16_t s : data_) Put16(out, static_cast<std::uint16_t>(s));
    // With samples present the size already matches and nothing changes. Without them this adds
    // the zero bytes that the header has announced.
    out.resize(44 + dataBytes, 0);
    return out;
}

}  // namespace emberloft
