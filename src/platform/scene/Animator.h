#pragma once
// An animation state machine driven by named parameters (bools, floats, ints,
// triggers), addressed by name or by ParamId(name).
//
// States play a clip (looping or once) or blend two clips by a float parameter;
// transitions move between states when all their conditions hold, cross-fading
// over a time. Every frame the active clips are sampled onto the object's parts
// (headless too), so the pose can be read back. An animator with no states only
// stores parameters: whatever animates the object reads them, and takes a trigger
// with ConsumeTrigger so that each one plays once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/AnimationClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;

enum class ConditionKind { IsTrue, IsFalse, Above, Below, Equals, NotEquals, Trigger };

struct AnimatorCondition {
    ConditionKind kind = ConditionKind::IsTrue;
    int param = 0;         ///< ParamId of the parameter
    float threshold = 0;   ///< Above / Below
    int value = 0;         ///< Equals / NotEquals
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    bool loop = true;
    float speed = 1.0f;
    /// A second clip blended with the first by a float parameter: weight 0 at
    /// blendFrom, 1 at blendTo (clamped). Both clips play in step (same phase).
    std::shared_ptr<const AnimationClip> blendClip;
    int blendParam = 0;
    float blendFrom = 0.0f;
    float blendTo = 1.0f;
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;  ///< state index, or AnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    float fadeSeconds = 0.0f;
    /// When >= 0, also waits until the state has played this fraction of its clip.
    float exitAt = -1.0f;
};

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

    // --- the state machine
    /// Adds a state and returns its index; the first state added is where playback starts.
    int AddState(AnimatorState state);
    void AddTransition(AnimatorTransition transition);
    int StateIndex(std::string_view name) const;
    std::size_t stateCount() const { return states_.size(); }
    const AnimatorState* State(int index) const;
    /// Jumps to a state (no fade), restarting it. False for an unknown name.
    bool Play(std::string_view stateName);
    /// The state playing (the one faded into during a cross-fade), or -1.
    int currentState() const { return current_; }
    const std::string& currentStateName() const;
    /// How far the current state has played, in clip lengths (1.5: one and a half times).
    float normalizedTime() const { return currentPhase_; }
    /// 0 when no cross-fade runs, else the weight still on the state faded out of.
    float fadingOutWeight() const;
    int fadingOutState() const { return fading_ ? previous_ : -1; }

    /// Evaluates transitions, advances the clips by dt seconds and poses the parts.
    /// The host calls it every frame with the frame time; tests and benchmarks may call it directly.
    void Advance(float dt);

protected:
    void Update() override;

private:
    struct Binding {
        ObjectRef<SceneObject> part;
        Vector3 restPosition{0};
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 restScale{1};
    };
    struct PartPose {
        Vector3 position{0};
        Vector4 rotation{0};  ///< weighted quaternion sum, normalised at the end
        Vector3 scale{0};
        float positionWeight = 0.0f, rotationWeight = 0.0f, scaleWeight = 0.0f;
    };

    bool ConditionsHold(const AnimatorTransition& t) const;
    void Enter(int state, float fadeSeconds);
    float StateLength(int state) const;
    float BlendWeight(int state) const;
    void AddStatePose(int state, float phase, float weight);
    void AddClipPose(const AnimationClip& clip, float phase, bool loop, float weight);
    int BindPart(const std::string& path);
    void WritePose();

    std::unordered_map<int, bool> triggers_;
    std::unordered_map<int, bool> bools_;
    std::unordered_map<int, float> floats_;
    std::unordered_map<int, int> ints_;

    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int current_ = -1;
    float currentPhase_ = 0.0f;
    int previous_ = -1;
    float previousPhase_ = 0.0f;
    bool fading_ = false;
    float fadeElapsed_ = 0.0f;
    float fadeLength_ = 0.0f;

    // Parts are bound by path once; a clip's tracks then index into these.
    std::unordered_map<std::string, int> bindingIndex_;
    std::vector<Binding> bindings_;
    std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;
    std::vector<PartPose> pose_;
};

}  // namespace emberloft
