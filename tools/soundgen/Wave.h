#pragma once
// A float sound buffer being synthesised, and the 16-bit WAV file it becomes.
#include <cstddef>
#include <filesystem>
#include <vector>

namespace emberloft::soundgen {

struct Wave {
    Wave(int rate, int channels, double seconds, bool loop);

    int rate;
    int channels;
    /// A loop wraps whatever runs past its end back to its start, so it joins seamlessly.
    bool loop;
    std::vector<float> samples;  // interleaved

    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    double seconds() const { return static_cast<double>(frames()) / rate; }
    /// Adds v to a frame of one channel; past the end it wraps (loops) or is dropped.
    void Add(long frame, int channel, float v);
    /// Adds to both channels with an equal-power pan (-1 left .. 1 right); mono ignores the pan.
    void AddPanned(long frame, float v, float pan);
};

/// Scales so the loudest sample sits at peak (0..1).
void Normalize(Wave& w, float peak);
/// Raised-cosine fades at both ends of a one-off sound, so it neither starts nor stops with a click.
void FadeEdges(Wave& w, double inSeconds, double outSeconds);
/// Removes any constant offset (loops: so the join does not step).
void RemoveDc(Wave& w);
bool WriteWav(const Wave& w, const std::filesystem::path& path);

}  // namespace emberloft::soundgen
