/*
 * Mixes sounds into a float buffer, reworks it in place and writes it out as 16-bit PCM.
 * Contributions are summed by Add, which AddPanned also goes through, so overlapping voices can
 * exceed 1.0 until Normalize scales them or WriteWav clips them. RemoveDc and FadeEdges change
 * sample values, so the peak set by Normalize holds only if it runs after them.
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace emberloft::soundgen {

// Rounds to whole frames before multiplying by the channel count, so the interleaved buffer never
// ends in a partial frame: 0.5 s of stereo at 44100 Hz gives 22050 frames, 44100 samples.
Wave::Wave(int r, int ch, double secs, bool lp)
    : rate(r), channels(ch), loop(lp),
      samples(static_cast<std::size_t>(std::llround(secs * r)) * static_cast<std::size_t>(ch), 0.0f) {}

void Wave::Add(long frame, int channel, float v) {
    const long n = static_cast<long>(frames());
    if (n == 0) return;
    if (loop) {
        frame %= n;
        // The remainder keeps the sign of the dividend: with n = 100, frame 250 becomes 50, but -1
        // stays -1 and needs this step to reach 99.
        if (frame < 0) frame += n;
    } else if (frame < 0 || frame >= n) {
        return;
    }
    samples[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] += v;
}

void Wave::AddPanned(long frame, float v, float pan) {
    if (channels == 1) {
        Add(frame, 0, v);
        return;
    }
    // Maps pan to an angle from 0 to pi/2. At the centre both cosine and sine are 0.707, and the
    // factor 1.414 brings each channel back to v; hard left gives 1.414 v and silence on the
    // right.
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    Add(frame, 0, v * std::cos(a) * 1.41421356f);
    Add(frame, 1, v * std::sin(a) * 1.41421356f);
}

void Normalize(Wave& w, float peak) {
    float m = 0;
    for (float s : w.samples) m = std::max(m, std::fabs(s));
    // A silent or empty wave has no peak to divide by.
    if (m <= 0) return;
    for (float& s : w.samples) s *= peak / m;
}

void FadeEdges(Wave& w, double inSeconds, double outSeconds) {
    const std::size_t n = w.frames();
    const auto fin = std::min(n, static_cast<std::size_t>(inSeconds * w.rate));
    const auto fout = std::min(n, static_cast<std::size_t>(outSeconds * w.rate));
    for (std::size_t i = 0; i < n; ++i) {
        double g = 1.0;
        // A zero-length fade never enters its branch, which also avoids dividing by zero. Where
        // the two fades overlap, their gains multiply.
        if (i < fin) g *= 0.5 - 0.5 * std::cos(3.14159265358979 * static_cast<double>(i) / static_cast<double>(fin));
        std::size_t fromEnd = n - 1 - i;
        if (fromEnd < fout)
            g *= 0.5 - 0.5 * std::cos(3.14159265358979 * static_cast<double>(fromEnd) / static_cast<double>(fout));
        for (int c = 0; c < w.channels; ++c)
            w.samples[i * static_cast<std::size_t>(w.channels) + static_cast<std::size_t>(c)] *= static_cast<float>(g);
    }
}

void RemoveDc(Wave& w) {
    for (int c = 0; c < w.channels; ++c) {
        double sum = 0;
        for (std::size_t i = 0; i < w.frames(); ++i) sum += w.samples[i * static_cast<std::size_t>(w.channels) + static_cast<std::size_t>(c)];
        const float mean = static_cast<float>(sum / static_cast<double>(std::max<std::size_t>(w.frames(), 1)));
        for (std::size_t i = 0; i < w.frames(); ++i) w.samples[i * static_cast<std::size_t>(w.channels) + static_cast<std::size_t>(c)] -= mean;
    }
}

namespace {
void Put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void Put32(std::FILE* f, std::uint32_t v) {
    Put16(f, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(f, static_cast<std::uint16_t>(v >> 16));
}
}  // namespace

bool WriteWav(const Wave& w, const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.string().c_str(), "wb"), &std::fclose);
    if (!f) return false;
    const auto dataBytes = static_cast<std::uint32_t>(w.samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f.get());
    // Counts everything after this field: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    Put32(f.get(), 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f.get());
    Put32(f.get(), 16);
    Put16(f.get(), 1);
    Put16(f.get(), static_cast<std::uint16_t>(w.channels));
    Put32(f.get(), static_cast<std::uint32_t>(w.rate));
    Put32(f.get(), static_cast<std::uint32_t>(w.rate * w.channels * 2));
    Put16(f.get(), static_cast<std::uint16_t>(w.channels * 2));
    Put16(f.get(), 16);
    std::fwrite("data", 1, 4, f.get());
    Put32(f.get(), dataBytes);
    for (float s : w.samples) {
        // Clamping comes first because a sum beyond full scale would otherwise wrap to the
        // opposite sign in 16 bits.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(f.get(), static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return std::ferror(f.get()) == 0;
}

}  // namespace emberloft::soundgen
