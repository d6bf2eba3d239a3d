#pragma once
// A script of control changes per frame, for headless runs and tests.
// Text, one change per line: "<frame> <control> <value>"; the control name may
// contain spaces ("600 Mouse X 2.5"). Buttons take 1 (held) or 0 (released), axes a
// float; a value holds until changed. "#" starts a comment. Special controls:
// "Toggle <name>" flips a toggle button; "Pointer X" / "Pointer Y" / "Click" drive the pointer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace emberloft {

class ScriptedInput : public InputSource {
public:
    struct Change {
        std::int64_t frame = 0;
        std::string control;
        float value = 0;
    };

    /// Parses a script; on a bad line returns nullopt and sets error to "line N: ...".
    static std::optional<ScriptedInput> Parse(const std::string& text, std::string* error);
    static std::optional<ScriptedInput> Load(const std::string& path, std::string* error);

    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<Change> changes);
    void Add(std::int64_t frame, std::string control, float value);
    void Poll(Input& input) override;
    const std::vector<Change>& changes() const { return changes_; }

private:
    std::vector<Change> changes_;  // sorted by frame (stable)
    std::size_t next_ = 0;
};

}  // namespace emberloft
