#pragma once
// An animation state machine's named parameters (bools, floats, ints, triggers),
// addressed by name or by ParamId(name). Game code sets them; whatever
// animates the object (a model's own motion component) reads them, and takes a
// trigger with ConsumeTrigger so that each one plays once.
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/scene/Component.h"

namespace emberloft {

class Animator : public Component {
public:
    /// FNV-1a of the name: the same name always gives the same id.
    static constexpr int ParamId(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    void SetTrigger(int id) { triggers_[id] = true; }
    void SetTrigger(std::string_view name) { SetTrigger(ParamId(name)); }
    void ResetTrigger(int id) { triggers_.erase(id); }
    void ResetTrigger(std::string_view name) { ResetTrigger(ParamId(name)); }
    bool IsTriggerSet(int id) const { return triggers_.count(id) != 0; }
    /// True once per SetTrigger: clears the trigger it reports.
    bool ConsumeTrigger(int id) { return triggers_.erase(id) != 0; }

    void SetBool(int id, bool v) { bools_[id] = v; }
    void SetBool(std::string_view name, bool v) { SetBool(ParamId(name), v); }
    bool GetBool(int id) const {
        auto it = bools_.find(id);
        return it != bools_.end() && it->second;
    }
    bool GetBool(std::string_view name) const { return GetBool(ParamId(name)); }

    void SetFloat(int id, float v) { floats_[id] = v; }
    void SetFloat(std::string_view name, float v) { SetFloat(ParamId(name), v); }
    float GetFloat(int id) const {
        auto it = floats_.find(id);
        return it == floats_.end() ? 0.0f : it->second;
    }
    float GetFloat(std::string_view name) const { return GetFloat(ParamId(name)); }

    void SetInteger(int id, int v) { ints_[id] = v; }
    void SetInteger(std::string_view name, int v) { SetInteger(ParamId(name), v); }
    int GetInteger(int id) const {
        auto it = ints_.find(id);
        return it == ints_.end() ? 0 : it->second;
    }
    int GetInteger(std::string_view name) const { return GetInteger(ParamId(name)); }

private:
    std::unordered_map<int, bool> triggers_;
    std::unordered_map<int, bool> bools_;
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, int> ints_;
};

}  // namespace emberloft
