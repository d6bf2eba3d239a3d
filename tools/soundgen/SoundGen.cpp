// soundgen: synthesises the game's sound clips and writes them as 16-bit WAV files.
//
//   soundgen OUT_DIR   ->  OUT_DIR/sounds/{place,remove,land,step1..4,water_enter,
//                          water_exit,hatch,birds,flight,music}.wav
//
// The output is the same on every run: all randomness is seeded.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Recipes.h"

using namespace emberloft::soundgen;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    for (const Sound& s : AllSounds()) {
        if (!WriteWav(s.wave, dir / s.file)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", (dir / s.file).string().c_str());
            return 1;
        }
        double sum = 0;
        for (float v : s.wave.samples) sum += static_cast<double>(v) * v;
        const double rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(s.wave.samples.size(), 1)));
        std::printf("soundgen: %-16s %6.2f s  %d ch  %5d Hz  rms %5.1f dBFS\n", s.file.c_str(), s.wave.seconds(),
                    s.wave.channels, s.wave.rate, 20 * std::log10(std::max(rms, 1e-9)));
    }
    return 0;
}
