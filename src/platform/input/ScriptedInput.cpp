/*
 * Plays back a text script of timed input. Parse sorts each line into one of two lists, control
 * changes or UI actions, both ordered by frame. Poll walks each list with its own cursor and
 * performs whatever is due by the current frame count. The cursors only move forward, so an entry
 * is performed once, and one whose frame was skipped is caught up at the next Poll.
 */
#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/Files.h"

namespace emberloft {

namespace {
// Carriage returns count as blanks, so scripts with CRLF line ends parse the same. The result is a
// view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
}  // namespace

ScriptedInput::ScriptedInput(std::vector<Change> changes) : changes_(std::move(changes)) {
    // The stable sort keeps the written order within a frame: "5 Jump 1" followed by "5 Jump 0"
    // leaves Jump released.
    std::stable_sort(changes_.begin(), changes_.end(), [](const Change& a, const Change& b) { return a.frame < b.frame; });
}

void ScriptedInput::Add(std::int64_t frame, std::string control, float value) {
    changes_.push_back({frame, std::move(control), value});
    // Only the part not yet played is sorted, so next_ stays valid. A change added for a past
    // frame moves to the front of that part and is applied at the next Poll.
    std::stable_sort(changes_.begin() + static_cast<std::ptrdiff_t>(next_), changes_.end(),
                     [](const Change& a, const Change& b) { return a.frame < b.frame; });
}

std::optional<ScriptedInput> ScriptedInput::Parse(const std::string& text, std::string* error) {
    std::vector<Change> out;
    std::vector<UiAction> ui;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Both parse helpers report through a message, and this adds the line number, counted from 1.
    // The caller may pass a null error.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string_view line = raw;
        // Typed text is taken as written, "#" and all.
        if (std::string why; ParseTypeLine(line, ui, &why)) {
            // ParseTypeLine returns true for a malformed Type line as well; a non-empty message
            // tells the two apart.
            if (!why.empty()) return fail(why);
            continue;
        }
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        // This has to run before the general form below, which would take the end of a UI line for
        // a number and reject it.
        if (std::string why; ParseUiLine(line, ui, &why) != UiLine::NotUi) {
            if (!why.empty()) return fail(why);
            continue;
        }
        auto firstSpace = line.find_first_of(" \t");
        auto lastSpace = line.find_last_of(" \t");
        // Fewer than two blanks cannot separate three fields. In "600 Mouse X 2.5" the first blank
        // ends the frame and the last one starts the value, which leaves "Mouse X" as the control.
        if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
            return fail("expected \"<frame> <control> <value>\"");
        std::string_view frameText = line.substr(0, firstSpace);
        std::string_view valueText = line.substr(lastSpace + 1);
        std::string_view control = Trim(line.substr(firstSpace, lastSpace - firstSpace));
        std::int64_t frame = 0;
        auto [p1, e1] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
        // from_chars stops at the first character it cannot use, so the end pointer is compared as
        // well; otherwise "12x" would pass as 12. Frame 0 is accepted and is due at the first
        // Poll.
        if (e1 != std::errc() || p1 != frameText.data() + frameText.size() || frame < 0)
            return fail("bad frame number \"" + Log::Clip(frameText, 40) + "\"");
        float value = 0;
        auto [p2, e2] = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
        // from_chars reads "nan" and "inf" too; no control takes them.
        if (e2 != std::errc() || p2 != valueText.data() + valueText.size() || !std::isfinite(value))
            return fail("bad value \"" + Log::Clip(valueText, 40) + "\"");
        // Reached by a line such as "5  1", where two blanks stand side by side with nothing
        // between them.
        if (control.empty()) return fail("missing control name");
        out.push_back({frame, std::string(control), value});
    }
    ScriptedInput script(std::move(out));
    // The constructor has sorted the control changes; the UI actions are filled in separately and
    // need their own sort for PollUiActions.
    std::stable_sort(ui.begin(), ui.end(), [](const UiAction& a, const UiAction& b) { return a.frame < b.frame; });
    script.uiActions_ = std::move(ui);
    return script;
}

// NotUi hands the line back to Parse to be read as a control change. Bad means the verb was
// recognised but the rest is wrong, and only then is why set.
ScriptedInput::UiLine ScriptedInput::ParseUiLine(std::string_view line, std::vector<UiAction>& out, std::string* why) {
    const auto firstSpace = line.find_first_of(" \t");
    if (firstSpace == std::string_view::npos) return UiLine::NotUi;
    std::string_view rest = Trim(line.substr(firstSpace));
    const auto verbEnd = rest.find_first_of(" \t");
    // The line arrives trimmed, so a blank after the verb guarantees a non-empty argument.
    if (verbEnd == std::string_view::npos) return UiLine::NotUi;
    const std::string_view verb = rest.substr(0, verbEnd);
    const std::string_view argument = Trim(rest.substr(verbEnd));
    if (verb != "Answer" && verb != "Click" && verb != "Key" && verb != "Summon") return UiLine::NotUi;
    // "Click 1" / "Click 0" is the pointer's button, not a UI path.
    if (verb == "Click") {
        float value = 0;
        auto [p, e] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
        // The whole argument must be a number to count as the pointer's button: "Click 1" goes
        // back to Parse, while "Click 1st/Play" stays a UI path.
        if (e == std::errc() && p == argument.data() + argument.size()) return UiLine::NotUi;
    }
    const std::string_view frameText = line.substr(0, firstSpace);
    std::int64_t frame = 0;
    auto [p, e] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
    if (e != std::errc() || p != frameText.data() + frameText.size() || frame < 0) {
        *why = "bad frame number \"" + Log::Clip(frameText, 40) + "\"";
        return UiLine::Bad;
    }
    if (verb == "Answer" && argument != "OK" && argument != "YES" && argument != "NO" && argument != "ADVERT") {
        *why = "Answer takes OK, YES, NO or ADVERT, not \"" + Log::Clip(argument, 40) + "\"";
        return UiLine::Bad;
    }
    if (verb == "Key" && argument != "Enter" && argument != "Backspace") {
        *why = "Key takes Enter or Backspace, not \"" + Log::Clip(argument, 40) + "\"";
        return UiLine::Bad;
    }
    // Paths for Click and kinds for Summon are stored unchecked; judging them is left to the
    // handler.
    out.push_back({frame, std::string(verb), std::string(argument)});
    return UiLine::Ok;
}

// Scans by hand instead of trimming, because blanks inside and after the text belong to it.
// Returning false leaves the line to the other parsers. As this runs first, "5 Type 1" types "1"
// and never sets a control named "Type".
bool ScriptedInput::ParseTypeLine(std::string_view line, std::vector<UiAction>& out, std::string* why) {
    // "<frame> Type <text>": one separator after the verb; the text runs to the line end.
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t frameStart = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == frameStart || i >= line.size() || (line[i] != ' ' && line[i] != '\t')) return false;
    const std::string_view frameText = line.substr(frameStart, i - frameStart);
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (line.substr(i, 4) != "Type") return false;
    i += 4;
    // The verb must end here, so a control named "Typewriter" is not mistaken for Type.
    if (i < line.size() && line[i] != ' ' && line[i] != '\t') return false;
    // Exactly one separator is dropped: "5 Type  hi", with two blanks, types " hi" with the
    // leading one kept.
    std::string_view text = i < line.size() ? line.substr(i + 1) : std::string_view{};
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::int64_t frame = 0;
    auto [p, e] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
    // The frame text holds digits only, so this fails when the number does not fit in 64 bits.
    if (e != std::errc() || p != frameText.data() + frameText.size()) {
        *why = "bad frame number \"" + Log::Clip(frameText, 40) + "\"";
        return true;
    }
    if (text.empty()) {
        *why = "Type needs the text to type";
        return true;
    }
    out.push_back({frame, "Type", std::string(text)});
    return true;
}

void ScriptedInput::PollUiActions() {
    const std::int64_t frame = Time::frameCount();
    while (nextUi_ < uiActions_.size() && uiActions_[nextUi_].frame <= frame) {
        // The cursor moves on before the handler runs, so an action is not repeated even if its
        // handler throws.
        const UiAction& a = uiActions_[nextUi_++];
        if (onUiAction)
            onUiAction(a);
        else
            Log::Warning("ScriptedInput: nothing performs " + a.verb + " " + a.argument);
    }
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string* error) {
    auto text = Files::ReadText(path);
    if (!text) {
        if (error) *error = "cannot read input file " + path;
        return std::nullopt;
    }
    return Parse(*text, error);
}

void ScriptedInput::Poll(Input& input) {
    // UI actions go first, so a handler runs before this frame's scripted control changes are
    // applied.
    PollUiActions();
    // Frame numbers are the host's frame counter (the first frame is 1).
    const std::int64_t frame = Time::frameCount();
    while (next_ < changes_.size() && changes_[next_].frame <= frame) {
        const Change& c = changes_[next_++];
        const std::string& n = c.control;
        // rfind with position 0 tests for the prefix, and substr(7) drops it: "Toggle Fly" flips
        // "Fly".
        if (n.rfind("Toggle ", 0) == 0) {
            // A non-zero value flips rather than switches on, so two such lines bring the toggle
            // back to where it was.
            if (c.value != 0) input.PressToggle(n.substr(7));
        } else if (n == "Pointer X") {
            // Each pointer line changes one coordinate and keeps the other. From (0, 0), X 100 and
            // then Y 50 on the same frame end at (100, 50).
            input.SetPointer({c.value, Input::pointerPosition().y});
        } else if (n == "Pointer Y") {
            input.SetPointer({Input::pointerPosition().x, c.value});
        } else if (n == "Click") {
            input.SetMouseButton(0, c.value != 0);
        } else if (n == "Horizontal" || n == "Vertical" || n == "Mouse X" || n == "Mouse Y") {
            // The value is written once and then stays, except on an axis marked as a delta, which
            // BeginFrame zeroes in the next frame.
            input.SetAxis(n, c.value);
        } else {
            // Any other name is a button; axes of other names can still be read as 0/1.
            input.SetButton(n, c.value != 0);
            // A value of 0.5 therefore holds the button and reads as 0.5 on the axis.
            input.SetAxis(n, c.value);
        }
    }
}

}  // namespace emberloft
