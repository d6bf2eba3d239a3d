#pragma once
// The command line of the emberloft program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emberloft {

struct Options {
    bool help = false;
    bool headless = false;
    bool windowed = false;     // --window: insist on a window (fail if none)
    std::int64_t frames = 0;   // 0: until quit (windowed) / 600 (headless default)
    std::string dataDir;
    std::uint32_t seed = 20261223u;
    bool seedGiven = false;
    float dt = 1.0f / 60.0f;
    bool dtGiven = false;  // a window then steps by dt too, so timed runs show the same scene
    std::string inputFile;
    std::string reportFile;
    std::string screenshotFile;
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool fullscreen = false;
    /// "--adverts desktop|none": our own advert layer or none; empty: the stored
    /// setting in a window, none headless.
    std::string adverts;
    bool verbose = false;      // --verbose: every log line on the terminal too
    bool gallery = false;  // --gallery: show every model and effect instead of the game
    /// "--start title|game"; empty: the title for a player's window, the game for a run
    /// that is scripted, limited or headless (so scripts and tests reach the game at once).
    std::string start;
};

/// Parses argv; on an error returns nullopt and sets error to a one-line message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);
std::string UsageText();

}  // namespace emberloft
