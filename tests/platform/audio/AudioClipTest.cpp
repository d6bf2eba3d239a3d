/*
 * Builds WAV files byte by byte and checks what AudioClip makes of them, then tests clip creation,
 * encoding and loading through Resources. The helpers stack up: Put16, Put32 and Tag write raw
 * fields, Chunk and FmtBody form chunks, and Riff and Wav wrap them into a file. Many inputs are
 * read twice, once in full and once for the length only, and both ways must agree on shape or on
 * refusal. Resources keeps registered bytes and the assets folder between calls, so the tests that
 * change them put them back at the end.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as RIFF demands, whatever the byte order of the host. Bits above the
// lower 16 are dropped.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first: 0x12345678 goes out as 78 56 34 12.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters, so a shorter tag needs its padding, as in "fmt " with a trailing
// space.
void Tag(Bytes& b, const char* t) { b.insert(b.end(), t, t + 4); }
// The default of declared stands for the true body size. An odd body gets a pad byte that the size
// does not count: 5 bytes are declared as 5 but take up 6 after the 8-byte header.
void Chunk(Bytes& b, const char* tag, const Bytes& body, std::uint32_t declared = 0xFFFFFFFF) {
    Tag(b, tag);
    Put32(b, declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : declared);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}

// The cases fill this by position, so the order of the fields matters: {3, 2, 44100, 32, -1, true}
// is tag, channels, rate, bits, blockAlign, extensible.
struct Fmt {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 8000;
    std::uint16_t bits = 16;
    int blockAlign = -1;    // -1: channels * bits / 8
    bool extensible = false;  // tag goes into the sub-format
};

// Gives 16 bytes for a plain format and 40 for an extensible one. With mono 16-bit at 8000 Hz the
// block is 2 bytes and the byte rate 16000.
Bytes FmtBody(const Fmt& f) {
    Bytes b;
    std::uint16_t align = f.blockAlign >= 0 ? static_cast<std::uint16_t>(f.blockAlign)
                                            : static_cast<std::uint16_t>(f.channels * f.bits / 8);
    // 0xFFFE tells the reader to look for the real tag in the sub-format further on.
    Put16(b, f.extensible ? 0xFFFE : f.tag);
    Put16(b, f.channels);
    Put32(b, f.rate);
    Put32(b, f.rate * align);
    Put16(b, align);
    Put16(b, f.bits);
    if (f.extensible) {
        // Counts the bytes that follow it: 2 for the bits, 4 for the next field and 16 for the
        // sub-format, which is the tag plus guidTail.
        Put16(b, 22);
        Put16(b, f.bits);
        Put32(b, 3);
        Put16(b, f.tag);
        const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        b.insert(b.end(), guidTail, guidTail + 14);
    }
    return b;
}

Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body;
    Tag(body, "WAVE");
    for (auto& [tag, data] : chunks) Chunk(body, tag, data);
    Bytes out;
    Tag(out, "RIFF");
    // The size covers "WAVE" and the chunks, but not "RIFF" nor the size field itself.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// With a plain format the fmt size sits at offset 16, its body at 20 and the samples at 44; tests
// that patch single bytes rely on this layout.
Bytes Wav(const Fmt& f, const Bytes& data) { return Riff({{"fmt ", FmtBody(f)}, {"data", data}}); }

// Copies the floats as they lie in memory, so the bytes match the file format only on a
// little-endian host.
Bytes FloatBytes(const std::vector<float>& v) {
    Bytes b(v.size() * 4);
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}
Bytes DoubleBytes(const std::vector<double>& v) {
    Bytes b(v.size() * 8);
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

struct DecodeCase {
    const char* name;
    Fmt fmt;
    Bytes data;
    // Samples in file order, with the channels of a stereo clip interleaved.
    std::vector<std::int16_t> expected;
};

// 8-bit samples are unsigned around 128, so 255 becomes 127 * 256 = 32512. Wider integers keep
// their top 16 bits: 0x12345678 gives 0x1234. Floats are clipped to -1..1, scaled by 32767 and
// rounded, so 0.5 is 16383.5 and ends as 16384, while -1 gives -32767 and not -32768.
TEST(AudioClipWav, DecodesEverySampleFormatTo16Bit) {
    const DecodeCase cases[] = {
        {"pcm8", {1, 1, 8000, 8}, {0, 128, 255}, {-32768, 0, 32512}},
        {"pcm16 stereo", {1, 2, 22050, 16}, {0x01, 0x00, 0x00, 0x80, 0xFF, 0x7F, 0xFF, 0xFF}, {1, -32768, 32767, -1}},
        {"pcm24", {1, 1, 8000, 24}, {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x00, 0x01, 0x00}, {32767, -32768, 1}},
        {"pcm32", {1, 1, 8000, 32}, {0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x80}, {0x1234, -32768}},
        {"float32 clipped", {3, 1, 8000, 32}, FloatBytes({0.5f, -1.0f, 2.0f, -3.0f}), {16384, -32767, 32767, -32767}},
        {"float64", {3, 1, 8000, 64}, DoubleBytes({0.25, -0.5}), {8192, -16384}},
        {"extensible float stereo", {3, 2, 44100, 32, -1, true}, FloatBytes({0.5f, -0.5f}), {16384, -16384}},
        {"extensible pcm16", {1, 1, 48000, 16, -1, true}, {0x00, 0x40}, {16384}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::FromWav("t", Wav(c.fmt, c.data), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.fmt.channels);
        EXPECT_EQ(clip->frequency(), static_cast<int>(c.fmt.rate));
        EXPECT_EQ(clip->data(), c.expected);
        // Read for its length only: the same shape, no samples held.
        auto shape = AudioClip::FromWavLengthOnly("t", Wav(c.fmt, c.data), &error);
        ASSERT_TRUE(shape) << error;
        EXPECT_EQ(shape->channels(), clip->channels());
        EXPECT_EQ(shape->frequency(), clip->frequency());
        EXPECT_EQ(shape->samples(), clip->samples());
        EXPECT_FLOAT_EQ(shape->length(), clip->length());
        EXPECT_TRUE(shape->data().empty());
        EXPECT_FALSE(shape->hasSamples());
        EXPECT_TRUE(clip->hasSamples());
    }
}

TEST(AudioClipWav, SkipsOtherChunksAndCopesWithCutOffFiles) {
    Fmt f{1, 2, 8000, 16};
    // An odd-sized chunk before the data is padded to an even size.
    Bytes list = {'I', 'N', 'F', 'O', 'x'};
    // A reader that moved on by the declared 5 bytes alone would land on the pad byte and never
    // recognise the "data" tag.
    auto clip = AudioClip::FromWav("t", Riff({{"fmt ", FmtBody(f)}, {"LIST", list}, {"data", {1, 0, 2, 0}}}));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{1, 2}));

    // A data size beyond the end of the file (a recorder that was cut off): keep what is
    // there, in whole frames only.
    Bytes body;
    Tag(body, "WAVE");
    Chunk(body, "fmt ", FmtBody(f));
    Tag(body, "data");
    // Only 6 of the 1000 declared bytes follow. A stereo 16-bit frame takes 4, so one frame stays
    // and the lone sample 3 is dropped.
    Put32(body, 1000);
    body.insert(body.end(), {1, 0, 2, 0, 3, 0});
    Bytes cut;
    Tag(cut, "RIFF");
    Put32(cut, static_cast<std::uint32_t>(body.size()));
    cut.insert(cut.end(), body.begin(), body.end());
    clip = AudioClip::FromWav("t", cut);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(clip->samples(), 1u);
    auto shape = AudioClip::FromWavLengthOnly("t", cut);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->samples(), 1u);
}

// Each input must fail with a message containing its reason, both in a full read and in one for
// the length only, so neither path may skip a check.
TEST(AudioClipWav, RejectsDamagedOrUnsupportedFiles) {
    Bytes good = Wav({1, 1, 8000, 16}, {0, 0});
    Bytes notRiff = good;
    notRiff[3] = 'X';
    Bytes hugeFmt = good;
    // Offset 16 follows "RIFF", the file size, "WAVE" and "fmt ", four bytes each. Setting the two
    // low bytes turns the size from 16 into 65535.
    hugeFmt[16] = 0xFF;  // fmt chunk size larger than the file
    hugeFmt[17] = 0xFF;
    Fmt shortFmt{1, 1, 8000, 16};
    Bytes shortBody = FmtBody(shortFmt);
    // Ends halfway through the byte rate, before the block size and bits.
    shortBody.resize(10);
    Fmt extShort{1, 1, 8000, 16, -1, true};
    Bytes extBody = FmtBody(extShort);
    // Keeps the 0xFFFE tag but cuts off the sub-format it points to.
    extBody.resize(16);
    // In the last case the header claims 2 bytes per frame, while two 16-bit channels need 4. Tag
    // 3 is refused here only for its 16 bits; with 32 and 64 it decodes above.
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a RIFF"},
        {"not riff", notRiff, "not a RIFF"},
        {"no fmt", Riff({{"data", {0, 0}}}), "no fmt"},
        {"no data", Riff({{"fmt ", FmtBody({1, 1, 8000, 16})}}), "no data"},
        {"fmt too short", Riff({{"fmt ", shortBody}, {"data", {0, 0}}}), "damaged fmt"},
        {"fmt larger than file", hugeFmt, "damaged fmt"},
        {"extensible too short", Riff({{"fmt ", extBody}, {"data", {0, 0}}}), "extensible"},
        {"three channels", Wav({1, 3, 8000, 16}, {0, 0, 0, 0, 0, 0}), "mono and stereo"},
        {"no channels", Wav({1, 0, 8000, 16}, {}), "mono and stereo"},
        {"rate 0", Wav({1, 1, 0, 16}, {0, 0}), "sample rate"},
        {"absurd rate", Wav({1, 1, 0xFFFFFFFF, 16}, {0, 0}), "sample rate"},
        {"12-bit", Wav({1, 1, 8000, 12}, {0, 0}), "sample format"},
        {"16-bit float", Wav({3, 1, 8000, 16}, {0, 0}), "sample format"},
        {"mu-law", Wav({7, 1, 8000, 8}, {0}), "sample format"},
        {"block size lies", Wav({1, 2, 8000, 16, 2}, {0, 0, 0, 0}), "block size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::FromWav("t", c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Without this the message of the first call could satisfy the check on the second.
        error.clear();
        EXPECT_FALSE(AudioClip::FromWavLengthOnly("t", c.bytes, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AudioClip, CreateChecksShapeAndMeasuresLength) {
    // 8820 values in two channels are 4410 frames, which last 0.1 s at 44100 Hz.
    std::vector<float> stereo(2 * 4410, 0.25f);
    auto clip = AudioClip::Create("pad", stereo, 2, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4410u);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    // The clip holds 16-bit samples, so 0.25 may come back off by a rounding step of about
    // 0.00003, well within the tolerance.
    EXPECT_NEAR(clip->Sample(10, 1), 0.25f, 1e-4f);
    EXPECT_EQ(clip->Sample(4410, 0), 0.0f);  // past the end
    EXPECT_EQ(clip->Sample(0, 2), 0.0f);     // no such channel

    EXPECT_FALSE(AudioClip::Create("x", stereo, 3, 44100));
    EXPECT_FALSE(AudioClip::Create("x", stereo, 0, 44100));
    EXPECT_FALSE(AudioClip::Create("x", stereo, 1, 0));

    // A trailing half frame of a stereo clip is dropped rather than read past.
    auto odd = AudioClip::Create16("odd", {1, 2, 3}, 2, 8000);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->data().size(), 2u);

    EXPECT_NE(clip->id(), odd->id());
}

TEST(AudioClip, EncodedWavDecodesToTheSameClip) {
    std::vector<std::int16_t> data;
    // Runs from -30000 to 29700, so the cast to 16 bits loses nothing and neighbouring samples
    // always differ.
    for (int i = 0; i < 301; ++i) data.push_back(static_cast<std::int16_t>(i * 199 - 30000));
    // Leaves out the last of the 301 values, so that the stereo clip has 150 whole frames.
    auto clip = AudioClip::Create16("round", std::vector<std::int16_t>(data.begin(), data.end() - 1), 2, 32000);
    ASSERT_TRUE(clip);
    auto back = AudioClip::FromWav("back", clip->EncodeWav());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 32000);
    EXPECT_EQ(back->data(), clip->data());

    // A clip without samples is written as silence of its length.
    auto shape = AudioClip::FromWavLengthOnly("shape", clip->EncodeWav());
    ASSERT_TRUE(shape);
    auto silent = AudioClip::FromWav("silent", shape->EncodeWav());
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->samples(), clip->samples());
    EXPECT_EQ(silent->data(), std::vector<std::int16_t>(clip->data().size(), 0));
}

TEST(AudioClip, LoadsResourcesByPathAndReportsFailures) {
    auto source = AudioClip::Create16("s", {100, -100, 200}, 1, 11025);
    Resources::RegisterBytes("test/sounds/step1.wav", source->EncodeWav());
    // Six bytes end inside the size field, too short for a RIFF header.
    Resources::RegisterBytes("test/sounds/broken.wav", {'R', 'I', 'F', 'F', 0, 0});

    LogCapture log;
    auto clip = AudioClip::Load("test/sounds/step1.wav");
    ASSERT_TRUE(clip);
    // The name is the last part of the path without its extension.
    EXPECT_EQ(clip->name(), "step1");
    EXPECT_EQ(clip->data(), source->data());
    // Must come before the failing loads below, since the same capture goes on to collect their
    // warnings.
    EXPECT_EQ(log.CountOf(LogLevel::Warning), 0u);
    auto shape = AudioClip::Load("test/sounds/step1.wav", ClipContent::LengthOnly);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->name(), "step1");
    EXPECT_EQ(shape->samples(), 3u);
    EXPECT_TRUE(shape->data().empty());

    EXPECT_FALSE(AudioClip::Load("test/sounds/missing.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "test/sounds/missing.wav"));
    EXPECT_FALSE(AudioClip::Load("test/sounds/broken.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a RIFF"));
    EXPECT_FALSE(AudioClip::Load("test/sounds/broken.wav", ClipContent::LengthOnly));

    // Registered bytes outlive the test, so they are removed to keep them from later ones.
    Resources::UnregisterBytes("test/sounds/step1.wav");
    Resources::UnregisterBytes("test/sounds/broken.wav");
}

// Loading only the length reads the head of a long file; what it gives must be what the
// whole file gives, also when the head ends before the samples start or the file is cut.
TEST(AudioClip, LengthOnlyFromTheHeadMatchesTheWholeFile) {
    Bytes long16(40000, 7);           // 20000 samples: far more than the head holds
    Bytes padding(6000, 1);           // a chunk that pushes the samples past the head
    Bytes cutBody;
    Tag(cutBody, "WAVE");
    Chunk(cutBody, "fmt ", FmtBody({1, 2, 22050, 16}));
    Tag(cutBody, "data");
    // The claim would mean 225000 stereo frames, but 12000 bytes hold only 3000. The right length
    // therefore depends on the size of the whole file, which the head alone does not show.
    Put32(cutBody, 900000);           // claims more than the file holds
    cutBody.insert(cutBody.end(), 12000, 3);
    Bytes cut;
    Tag(cut, "RIFF");
    Put32(cut, static_cast<std::uint32_t>(cutBody.size()));
    cut.insert(cut.end(), cutBody.begin(), cutBody.end());
    Bytes notWave = Wav({1, 1, 8000, 16}, long16);
    // Offset 9 is the second letter of "WAVE"; the "RIFF" tag in front stays intact.
    notWave[9] = 'X';
    const struct {
        const char* name;
        Bytes bytes;
        std::size_t samples;  // 0: refused
        int channels, frequency;
    } cases[] = {
        {"long mono", Wav({1, 1, 11025, 16}, long16), 20000, 1, 11025},
        {"samples past the head", Riff({{"fmt ", FmtBody({1, 1, 8000, 16})}, {"LIST", padding}, {"data", long16}}),
         20000, 1, 8000},
        {"cut off stereo", cut, 3000, 2, 22050},
        {"short", Wav({1, 1, 8000, 8}, {1, 2, 3}), 3, 1, 8000},
        {"not a wave", notWave, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path, so each registration has to replace the bytes of the case
        // before.
        Resources::RegisterBytes("test/sounds/head.wav", c.bytes);
        LogCapture log;
        auto shape = AudioClip::Load("test/sounds/head.wav", ClipContent::LengthOnly);
        // Decoded straight from the bytes, without Resources, to give a reference that does not
        // depend on how the head is loaded.
        auto whole = AudioClip::FromWav("head", c.bytes);
        if (c.samples == 0) {
            EXPECT_FALSE(shape);
            EXPECT_FALSE(whole);
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "test/sounds/head.wav"));
            continue;
        }
        ASSERT_TRUE(shape);
        ASSERT_TRUE(whole);
        EXPECT_EQ(shape->name(), "head");
        EXPECT_EQ(shape->samples(), c.samples);
        EXPECT_EQ(shape->samples(), whole->samples());
        EXPECT_EQ(shape->channels(), c.channels);
        EXPECT_EQ(shape->frequency(), c.frequency);
        EXPECT_TRUE(shape->data().empty());
    }
    Resources::UnregisterBytes("test/sounds/head.wav");
}

TEST(Resources, TheHeadOfAResourceAndItsWholeSize) {
    Bytes b(5000);
    // The low byte of i * 7 differs for all of the first 100 positions, so a head read from a
    // slightly wrong offset would not compare equal.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7);
    Resources::RegisterBytes("test/head.bin", b);
    // The first 100 bytes with the whole size, and all of it when asked for more.
    std::size_t size = 0;
    const auto checkHead = [&](const char* from) {
        SCOPED_TRACE(from);
        // Reset so that a size left by an earlier call cannot pass for a fresh one. A failed
        // ASSERT in here leaves only the lambda, and the test still goes on to its cleanup.
        size = 0;
        auto head = Resources::LoadBytesHead("test/head.bin", 100, &size);
        ASSERT_TRUE(head);
        EXPECT_EQ(size, 5000u);
        EXPECT_EQ(*head, Bytes(b.begin(), b.begin() + 100));
        head = Resources::LoadBytesHead("test/head.bin", 9000, &size);
        ASSERT_TRUE(head);
        EXPECT_EQ(*head, b);
    };
    checkHead("registered bytes");
    // The file below uses the same path, so the registered bytes must go first or they could
    // answer in its place.
    Resources::UnregisterBytes("test/head.bin");

    // From a file in the assets folder.
    test::TempDir dir;
    // The assets folder is shared by the whole process; it is kept here and put back at the end,
    // because dir is deleted with the test.
    const std::filesystem::path before = Resources::AssetsDir();
    Resources::SetAssetsDir(dir.path());
    std::filesystem::create_directories(dir.path() / "test");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before checkHead reads it.
    std::ofstream(dir.path() / "test/head.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    checkHead("a file in the assets folder");
    EXPECT_FALSE(Resources::LoadBytesHead("test/no-such-file.bin", 100, &size));
    EXPECT_FALSE(Resources::LoadBytesHead("test", 100, &size)) << "a folder is no resource";
    EXPECT_FALSE(Resources::LoadBytesHead("../outside.bin", 100, &size));
    Resources::SetAssetsDir(before);
}

}  // namespace
}  // namespace emberloft
