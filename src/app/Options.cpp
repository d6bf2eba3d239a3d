/*
 * Turns the command line into an Options value or a one-line error. ParseOptions() walks the
 * arguments once, and the first bad one ends it, so a caller gets either complete options or none.
 * Options not given keep the defaults from the struct, where an empty string means "not chosen".
 * The usage text is separate and has to be kept in step with the parser by hand.
 */
#include "app/Options.h"

#include <charconv>

namespace emberloft {

namespace {
// Accepts a number only if it fills the whole text. For "12x" out may already hold 12 when false
// is returned; that does no harm here because ParseOptions() then discards its options.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string UsageText() {
    return "Usage: emberloft [options]\n"
           "\n"
           "Starts Emberloft in a window. With --headless the same game runs without window,\n"
           "sound or GPU, for tests, bots and benchmarks.\n"
           "\n"
           "Options:\n"
           "  --help               show this text\n"
           "  --headless           run without a window (fixed frame time, null sound)\n"
           "  --window             insist on a window; fail when no display is available\n"
           "  --frames N           stop after N frames (headless default: 600)\n"
           "  --dt SECONDS         frame time of the game (headless default 1/60; a window: real time)\n"
           "  --data-dir DIR       keep saves, preferences and cache under DIR\n"
           "                       (default: XDG folders, or $EMBERLOFT_DATA_DIR)\n"
           "  --seed S             seed of the random source (runs are reproducible)\n"
           "  --input FILE         script of control changes: \"<frame> <control> <value>\" per line,\n"
           "                       \"<frame> Answer OK|YES|NO|ADVERT\" and \"<frame> Click <object path>\"\n"
           "  --report FILE        write facts about the run as JSON\n"
           "  --screenshot FILE    save a PNG of the last frame (windowed, or under Xvfb)\n"
           "  --gallery            show every model and particle effect instead of the game\n"
           "  --start title|game   where the run starts (default: the title in a window,\n"
           "                       the game when headless or with --frames/--input/--screenshot)\n"
           "  --size WxH           window size (default 1280x720)\n"
           "  --fullscreen         start fullscreen (F11 toggles)\n"
           "  --no-vsync           don't wait for the display; frames are capped instead\n"
           "  --adverts MODE       desktop: our own advert panels (videos take a few seconds);\n"
           "                       none: every reward at once (default headless; a window\n"
           "                       uses the stored setting, desktop unless changed)\n"
           "  --verbose            print every log line on the terminal, not only the\n"
           "                       warnings and errors a player can act on (the log file\n"
           "                       in the data folder always has them all)\n";
}

// A repeated option overrides the earlier one. error may be null, and it is left untouched on
// success.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the operand and moves i past it, so the loop does not read it
        // as an option. Its content is not examined: in "--data-dir --seed" the folder is named
        // "--seed".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Only sets the flag; a bad argument further on still makes the whole parse fail.
            o.help = true;
        } else if (a == "--gallery") {
            o.gallery = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--window") {
            o.windowed = true;
        } else if (a == "--start") {
            if (!value(v) || (v != "title" && v != "game")) return fail("--start needs title or game");
            o.start = v;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--frames") {
            // "1.5" fails because ".5" is left unread; "-1" parses but is refused by the range
            // check. Zero is allowed and means the default length.
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) return fail("--frames needs a whole number >= 0");
        } else if (a == "--dt") {
            // Written as a negated range so that "nan", which from_chars accepts, is refused as
            // well: its comparisons are false.
            if (!value(v) || !ParseNumber(v, o.dt) || !(o.dt > 0.0f && o.dt <= 1.0f))
                return fail("--dt needs a frame time in seconds (0 < dt <= 1)");
            o.dtGiven = true;
        } else if (a == "--seed") {
            // The seed is an unsigned 32-bit value, so "-1" and 4294967296 are both errors.
            if (!value(v) || !ParseNumber(v, o.seed)) return fail("--seed needs a whole number");
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            // An empty operand is refused because an empty string already stands for "not given".
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--adverts") {
            if (!value(o.adverts) || (o.adverts != "desktop" && o.adverts != "none"))
                return fail("--adverts needs desktop or none");
        } else if (a == "--input") {
            if (!value(o.inputFile) || o.inputFile.empty()) return fail("--input needs a file");
        } else if (a == "--report") {
            if (!value(o.reportFile) || o.reportFile.empty()) return fail("--report needs a file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile) || o.screenshotFile.empty()) return fail("--screenshot needs a file");
        } else if (a == "--size") {
            if (!value(v)) return fail("--size needs WxH");
            // "800x600" splits at the first x into 800 and 600. In "800x600x2" the second part is
            // "600x2", which is not a number, so it fails.
            auto x = v.find('x');
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width < 160 || o.height < 120)
                return fail("--size needs WxH, at least 160x120");
        } else {
            return fail("unknown option \"" + a + "\" (see --help)");
        }
    }
    // Checked after the loop, so the order of the two options does not matter.
    if (o.headless && o.windowed) return fail("--headless and --window exclude each other");
    return o;
}

}  // namespace emberloft
