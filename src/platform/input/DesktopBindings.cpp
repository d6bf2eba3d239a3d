/*
 * Turns the text of a control file into bindings and back. Defaults() is the base of each path:
 * LoadOrCreate returns it when the file cannot be used, writes it out when there is none, and
 * otherwise has Parse lay the file's lines over a copy, so naming one control changes just that
 * one. ControlNames() ties reading to writing: Parse accepts no control outside it, and Serialize
 * writes its lines in that order. Problems travel as warning strings from Parse to LoadOrCreate,
 * which logs them and carries on.
 */
#include "platform/input/DesktopBindings.h"

#include "platform/core/HostContext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/store/Files.h"

namespace emberloft {

namespace {
// Dropping "\r" lets files with Windows line ends parse, since getline leaves it on the line. A
// string of blanks comes back empty.
std::string Trim(std::string s) {
    auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t' && c != '\r'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    // base() of the reverse match points just past the last kept character, so the erase takes the
    // trailing blanks alone.
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}
std::string Join(const DesktopBindings::List& l) {
    std::string out;
    for (std::size_t i = 0; i < l.size(); ++i) out += (i ? ", " : "") + l[i];
    return out;
}
// The number must fill the whole string, so "0.1x" fails, and isfinite turns away "inf" and "nan",
// which from_chars accepts. A failed call may still have written to out.
bool ParseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
}  // namespace

const std::vector<std::string>& DesktopBindings::ControlNames() {
    static const std::vector<std::string> names{"Horizontal+", "Horizontal-", "Vertical+", "Vertical-", "Dig",
                                                "Place", "Jump", "Inventory", "Fire", "Dismount", "Fly", "Back",
                                                "Reset", "Slot1", "Slot2", "Slot3", "Slot4", "Sound"};
    return names;
}

// A plain DesktopBindings has empty maps, so the wrapper's initializer is what makes a fresh host
// start from the defaults.
DesktopBindings& DesktopBindings::Active() {
    struct Kept {
        DesktopBindings bindings = Defaults();
    };
    return HostContext::Current().Part<Kept>().bindings;
}

// Returns a reference into the map, or to a static empty list that outlives the call, so an
// unknown control needs no check by the caller.
const DesktopBindings::List& DesktopBindings::KeysOf(const std::string& control) const {
    static const List none;
    auto it = keys.find(control);
    return it == keys.end() ? none : it->second;
}

const DesktopBindings::List& DesktopBindings::GamepadOf(const std::string& control) const {
    static const List none;
    auto it = gamepad.find(control);
    return it == gamepad.end() ? none : it->second;
}

// An empty list, as for Reset, means known but unbound. The gamepad map has no axis sides, because
// Parse refuses them there too.
DesktopBindings DesktopBindings::Defaults() {
    DesktopBindings b;
    b.keys = {{"Horizontal+", {"D", "Right"}}, {"Horizontal-", {"A", "Left"}}, {"Vertical+", {"W", "Up"}},
              {"Vertical-", {"S", "Down"}},    {"Dig", {"Mouse Left"}},       {"Place", {"Mouse Right"}},
              {"Jump", {"Space"}},             {"Inventory", {"E"}},          {"Fire", {"F"}},
              {"Dismount", {"Q"}},             {"Fly", {"G"}},                {"Back", {"Escape"}},
              {"Reset", {}},                   {"Slot1", {"1"}},              {"Slot2", {"2"}},
              {"Slot3", {"3"}},                {"Slot4", {"4"}},              {"Sound", {"M"}}};
    b.gamepad = {{"Dig", {"RightTrigger"}}, {"Place", {"LeftTrigger"}}, {"Jump", {"A"}},   {"Fire", {"X"}},
                 {"Dismount", {"B"}},       {"Fly", {"Y"}},             {"Inventory", {"Back"}},
                 {"Back", {"Start"}},       {"Reset", {}},              {"Slot1", {"DPadLeft"}},
                 {"Slot2", {"DPadUp"}},     {"Slot3", {"DPadRight"}},   {"Slot4", {"DPadDown"}},
                 {"Sound", {}}};
    return b;
}

// A control line replaces that control's whole list: "Jump = F, J" drops Space. When a control
// appears twice in a section, the later line wins.
DesktopBindings DesktopBindings::Parse(const std::string& text, std::vector<std::string>* warnings) {
    DesktopBindings b = Defaults();
    // A file of bad lines must not become a log of millions of lines: the first few are
    // told, the rest counted.
    std::size_t untold = 0;
    // With a null warnings pointer nothing is counted either, so untold stays 0. Given an empty
    // vector, 25 bad lines leave 20 messages and untold at 5.
    auto warn = [&](int line, const std::string& why) {
        if (!warnings) return;
        if (warnings->size() < kMaxWarnings) warnings->push_back("line " + std::to_string(line) + ": " + why);
        else ++untold;
    };
    auto clip = [](const std::string& t) { return Log::Clip(t, kMaxEchoed); };
    const auto& names = ControlNames();
    std::istringstream in(text);
    std::string raw, section;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw;
        // There is no quoting, so either sign starts a comment anywhere in the line: "Jump = F #
        // hop" binds F.
        if (auto c = line.find_first_of("#;"); c != std::string::npos) line.resize(c);
        line = Trim(line);
        // Must come before front() and back() below, which need a character to look at.
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                warn(lineNo, "a section name needs a closing \"]\"");
                // Forgetting the section keeps the lines under a bad header from landing in the
                // section before it; they are reported as outside instead.
                section.clear();
                continue;
            }
            // The line starts with "[" and ends with "]", so it has at least two characters and
            // size() - 2 cannot wrap around.
            section = Trim(line.substr(1, line.size() - 2));
            if (section != "keys" && section != "gamepad" && section != "settings") {
                warn(lineNo, "unknown section [" + clip(section) + "]");
                section.clear();
            }
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            warn(lineNo, "expected \"name = value\"");
            continue;
        }
        // Splits at the first "=", so the value may contain another: "Jump = =" gives the name
        // "Jump" and the value "=".
        std::string name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (section.empty()) {
            warn(lineNo, "\"" + clip(name) + "\" is outside [keys], [gamepad] or [settings]");
            continue;
        }
        if (section == "settings") {
            float f = 0;
            if (!ParseFloat(value, f)) {
                warn(lineNo, "\"" + clip(name) + "\" needs a number");
                continue;
            }
            // The range is part of each condition, so a bad value falls through to the final
            // warning and the earlier value stays: "stick_deadzone = 1" leaves 0.2 if nothing else
            // set it.
            if (name == "mouse_sensitivity" && f > 0 && f <= 100) b.mouseSensitivity = f;
            else if (name == "invert_mouse_y") b.invertMouseY = f != 0;
            else if (name == "stick_look_speed" && f > 0 && f <= 100) b.stickLookSpeed = f;
            else if (name == "stick_deadzone" && f >= 0 && f < 1) b.stickDeadzone = f;
            else warn(lineNo, "unknown setting or value out of range: " + clip(name) + " = " + clip(value));
            continue;
        }
        // The match is exact, including case. Past this check the name is one of ours, hence not
        // empty and short enough to quote without clipping.
        bool known = std::find(names.begin(), names.end(), name) != names.end();
        if (!known) {
            warn(lineNo, "unknown control \"" + clip(name) + "\"");
            continue;
        }
        if (section == "gamepad" && (name.back() == '+' || name.back() == '-')) {
            warn(lineNo, "the gamepad moves with its left stick; \"" + name + "\" cannot be bound to buttons");
            continue;
        }
        // Starts empty rather than from the defaults, so a line with nothing after "=" stores an
        // empty list and unbinds the control.
        List keys;
        std::stringstream parts(value);
        std::string part;
        while (std::getline(parts, part, ',')) {
            part = Trim(part);
            // Stray commas are harmless: "W,,Up," gives W and Up.
            if (part.empty()) continue;
            // No key or button has a name this long, nor a control this many keys.
            if (part.size() > kMaxEchoed) {
                warn(lineNo, "no key is named \"" + clip(part) + "\"");
            } else if (keys.size() == kMaxKeysPerControl) {
                warn(lineNo, "\"" + name + "\" takes at most " + std::to_string(kMaxKeysPerControl) + " keys");
                // The first eight names are kept, and stopping here gives one warning however long
                // the rest of the line is.
                break;
            } else {
                // Names are stored as written; whether a key of that name exists is not checked
                // here.
                keys.push_back(part);
            }
        }
        (section == "keys" ? b.keys : b.gamepad)[name] = keys;
    }
    // untold grows only after warn has seen a non-null pointer, so the dereference needs no check
    // of its own.
    if (untold > 0) warnings->push_back("and " + std::to_string(untold) + " more lines that could not be used");
    return b;
}

// The output is in the form Parse reads, with the help text behind "#" so that it is skipped on
// loading.
std::string DesktopBindings::Serialize() const {
    std::ostringstream out;
    out << "# Emberloft controls. One line per control: <control> = <key>, <key>...\n"
           "# Key names as SDL writes them (W, Space, Left Shift, Escape, F5); mouse buttons:\n"
           "# Mouse Left, Mouse Right, Mouse Middle, Mouse X1, Mouse X2. Nothing after \"=\" unbinds.\n"
           "# Delete this file to get the defaults back.\n"
           "# Reset deletes every stored preference (unlocks, settings, the player's position);\n"
           "# it is unbound by default.\n\n[keys]\n";
    for (const auto& n : ControlNames()) {
        // A control missing from the map is written with nothing after "=", which reads back as
        // unbound, not as its default.
        auto it = keys.find(n);
        out << n << " = " << (it == keys.end() ? "" : Join(it->second)) << "\n";
    }
    out << "\n# Gamepad buttons: A B X Y Back Guide Start LeftStick RightStick LeftShoulder\n"
           "# RightShoulder DPadUp DPadDown DPadLeft DPadRight LeftTrigger RightTrigger.\n"
           "# The left stick moves, the right stick looks.\n[gamepad]\n";
    for (const auto& n : ControlNames()) {
        // Parse refuses axis sides under [gamepad], so writing them would make our own file raise
        // warnings.
        if (n.back() == '+' || n.back() == '-') continue;
        auto it = gamepad.find(n);
        out << n << " = " << (it == gamepad.end() ? "" : Join(it->second)) << "\n";
    }
    // Floats print with the stream's default six significant digits, so 0.1f is written as 0.1.
    out << "\n[settings]\n"
        << "mouse_sensitivity = " << mouseSensitivity << "\n"
        << "invert_mouse_y = " << (invertMouseY ? 1 : 0) << "\n"
        << "stick_look_speed = " << stickLookSpeed << "\n"
        << "stick_deadzone = " << stickDeadzone << "\n";
    return out.str();
}

DesktopBindings DesktopBindings::LoadOrCreate(const std::filesystem::path& path) {
    std::error_code ec;
    // Has to come before the missing-file branch, which would take such a link for an absent file
    // and write the defaults at its path.
    if (std::filesystem::is_symlink(path, ec) && !Files::Exists(path)) {
        // A dangling or looping link is the player's doing: leave it, and say so.
        Log::Warning("DesktopBindings: " + path.string() +
                     " is a link to no readable file; it is left as it is and the default controls are used");
        return Defaults();
    }
    if (!Files::Exists(path)) {
        DesktopBindings d = Defaults();
        Files::CreateDirectories(path.parent_path());
        // An empty string means the write worked. After a failure the player still gets the
        // defaults for this run.
        std::string err = Files::WriteAtomic(path, d.Serialize());
        if (!err.empty()) Log::Warning("DesktopBindings: cannot write " + path.string() + ": " + err);
        return d;
    }
    // A file that exists but cannot be read, or is refused for its size, is not overwritten; the
    // defaults serve for this run.
    auto file = Files::Read(path, kMaxFileBytes);
    if (file.status != Files::ReadStatus::Ok) {
        Log::Warning("DesktopBindings: " + file.error + "; using the default controls");
        return Defaults();
    }
    std::string text(file.bytes.begin(), file.bytes.end());
    std::vector<std::string> warnings;
    DesktopBindings b = Parse(text, &warnings);
    // Parse's messages start with "line N:", so the file name in front completes the position.
    for (const auto& w : warnings) Log::Warning("DesktopBindings: " + path.filename().string() + " " + w);
    return b;
}

}  // namespace emberloft
