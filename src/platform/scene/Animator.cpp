/*
 * Plays a state machine of animation clips on the parts below a scene object. Each Advance takes
 * at most one transition, moves the phases on, adds up the weighted clip samples in pose_ and then
 * writes the result to the parts. A phase is a fraction of the state's length, not seconds, which
 * lets two blended clips of different lengths stay in step. bindings_ and pose_ run in parallel:
 * one index means the same part in both.
 */
#include "platform/scene/Animator.h"

#include <cmath>
#include <utility>

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {
// currentStateName returns a reference, so the no-state case needs a string that outlives the
// call.
const std::string kNoState;

Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
}  // namespace

// The first state added starts playing at once. The returned index is what transitions use in from
// and to.
int Animator::AddState(AnimatorState state) {
    states_.push_back(std::move(state));
    const int index = static_cast<int>(states_.size()) - 1;
    if (current_ < 0) Enter(index, 0.0f);
    return index;
}

void Animator::AddTransition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }

// If names repeat, the state added first is found.
int Animator::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorState* Animator::State(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= states_.size()) return nullptr;
    return &states_[static_cast<std::size_t>(index)];
}

// Cuts over without a fade, and restarts the state if it is already playing. An unknown name
// changes nothing.
bool Animator::Play(std::string_view stateName) {
    const int i = StateIndex(stateName);
    if (i < 0) return false;
    Enter(i, 0.0f);
    return true;
}

const std::string& Animator::currentStateName() const {
    const AnimatorState* s = State(current_);
    return s ? s->name : kNoState;
}

float Animator::fadingOutWeight() const {
    if (!fading_ || fadeLength_ <= 0.0f) return 0.0f;
    return 1.0f - Math::ClampUnit(fadeElapsed_ / fadeLength_);
}

// Only one outgoing state is kept. Going from A to B and then to C during the fade makes B the
// outgoing state, and A drops out at once.
void Animator::Enter(int state, float fadeSeconds) {
    if (fadeSeconds > 0.0f && current_ >= 0) {
        previous_ = current_;
        previousPhase_ = currentPhase_;
        fading_ = true;
        fadeElapsed_ = 0.0f;
        fadeLength_ = fadeSeconds;
    } else {
        fading_ = false;
        previous_ = -1;
    }
    current_ = state;
    currentPhase_ = 0.0f;
}

// The range may run backwards: from 5 to 1 with the parameter at 2 gives (2 - 5) / -4 = 0.75. An
// empty range acts as a switch at blendTo, which avoids dividing by zero.
float Animator::BlendWeight(int state) const {
    const AnimatorState& s = states_[static_cast<std::size_t>(state)];
    if (!s.blendClip) return 0.0f;
    const float span = s.blendTo - s.blendFrom;
    if (span == 0.0f) return GetFloat(s.blendParam) >= s.blendTo ? 1.0f : 0.0f;
    return Math::ClampUnit((GetFloat(s.blendParam) - s.blendFrom) / span);
}

// Mixes the two lengths by the blend weight: clips of 1.0 s and 0.6 s at weight 0.5 make a state
// of 0.8 s.
float Animator::StateLength(int state) const {
    const AnimatorState& s = states_[static_cast<std::size_t>(state)];
    const float a = s.clip ? s.clip->Length() : 0.0f;
    if (!s.blendClip) return a;
    return Math::LerpFree(a, s.blendClip->Length(), BlendWeight(state));
}

// All conditions must hold, and so must the exit phase when exitAt is not negative. A looping
// state's phase keeps growing past 1, so an exitAt of 2.5 waits for two and a half rounds.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    if (t.exitAt >= 0.0f && currentPhase_ < t.exitAt) return false;
    // A transition needs something to wait for: otherwise it would fire every frame.
    if (t.conditions.empty() && t.exitAt < 0.0f) return false;
    for (const AnimatorCondition& c : t.conditions) {
        bool ok = false;
        switch (c.kind) {
        case ConditionKind::IsTrue: ok = GetBool(c.param); break;
        case ConditionKind::IsFalse: ok = !GetBool(c.param); break;
        case ConditionKind::Above: ok = GetFloat(c.param) > c.threshold; break;
        case ConditionKind::Below: ok = GetFloat(c.param) < c.threshold; break;
        case ConditionKind::Equals: ok = GetInteger(c.param) == c.value; break;
        case ConditionKind::NotEquals: ok = GetInteger(c.param) != c.value; break;
        case ConditionKind::Trigger: ok = IsTriggerSet(c.param); break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Update() {
    if (!states_.empty()) Advance(Time::deltaTime());
}

// Transitions are tried in the order they were added and the first that holds wins.
void Animator::Advance(float dt) {
    if (current_ < 0) return;
    // At most one transition a frame, so a chain of states each gets a frame.
    for (const AnimatorTransition& t : transitions_) {
        if (t.from != AnimatorTransition::AnyState && t.from != current_) continue;
        // Without this, an any-state transition whose condition stays true would restart its own
        // target every frame.
        if (t.from == AnimatorTransition::AnyState && t.to == current_) continue;
        if (!State(t.to) || !ConditionsHold(t)) continue;
        // Triggers are used up only by the transition that fires; one that fails on another
        // condition leaves them set.
        for (const AnimatorCondition& c : t.conditions)
            if (c.kind == ConditionKind::Trigger) ConsumeTrigger(c.param);
        Enter(t.to, t.fadeSeconds);
        break;
    }

    auto advance = [&](int state, float& phase) {
        const float len = StateLength(state);
        // A state without length counts as finished, so exit phases up to 1 are met and the
        // division below is avoided.
        if (len <= 0.0f) {
            phase = 1.0f;
            return;
        }
        // With a length of 2 s, speed 1 and dt 0.5 the phase grows by 0.25. The length is read
        // anew each frame, so a changing blend alters the pace without making the phase jump.
        phase += dt * states_[static_cast<std::size_t>(state)].speed / len;
        if (!states_[static_cast<std::size_t>(state)].loop) phase = std::min(phase, 1.0f);
    };
    advance(current_, currentPhase_);
    if (fading_) {
        advance(previous_, previousPhase_);
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeLength_) {
            fading_ = false;
            previous_ = -1;
        }
    }

    for (PartPose& p : pose_) p = PartPose{};
    // Read after the fade has moved on, so the frame that ends it already gives the current state
    // full weight.
    const float out = fadingOutWeight();
    AddStatePose(current_, currentPhase_, 1.0f - out);
    if (fading_ && out > 0.0f) AddStatePose(previous_, previousPhase_, out);
    WritePose();
}

void Animator::AddStatePose(int state, float phase, float weight) {
    const AnimatorState& s = states_[static_cast<std::size_t>(state)];
    const float b = BlendWeight(state);
    if (s.clip && b < 1.0f) AddClipPose(*s.clip, phase, s.loop, weight * (1.0f - b));
    if (s.blendClip && b > 0.0f) AddClipPose(*s.blendClip, phase, s.loop, weight * b);
}

// The rest pose is whatever the part holds when first bound. A path that isn't found is stored as
// -1 and not searched for again.
int Animator::BindPart(const std::string& path) {
    auto it = bindingIndex_.find(path);
    if (it != bindingIndex_.end()) return it->second;
    SceneObject* self = sceneObject();
    SceneObject* part = path.empty() ? self : (self ? self->Find(path) : nullptr);
    int index = -1;
    if (part) {
        Binding b;
        b.part = part;
        b.restPosition = part->localPosition();
        b.restRotation = part->localRotation();
        b.restScale = part->localScale();
        bindings_.push_back(b);
        pose_.emplace_back();
        index = static_cast<int>(bindings_.size()) - 1;
    }
    bindingIndex_.emplace(path, index);
    return index;
}

void Animator::AddClipPose(const AnimationClip& clip, float phase, bool loop, float weight) {
    if (weight <= 0.0f) return;
    // The cached part indices match the clip's tracks by position, so a clip's track list must
    // stay as it is once it has been played.
    auto found = clipBindings_.find(&clip);
    if (found == clipBindings_.end()) {
        std::vector<int> parts;
        parts.reserve(clip.tracks.size());
        for (const AnimationTrack& tr : clip.tracks) parts.push_back(BindPart(tr.partPath));
        found = clipBindings_.emplace(&clip, std::move(parts)).first;
    }
    const float len = clip.Length();
    // At phase 2.25 a looping clip is sampled at 0.25 of its length, and one that plays once at
    // its end.
    float p = loop ? phase - std::floor(phase) : Math::ClampUnit(phase);
    // A looping clip's end is its start again; exactly 1 only when it plays once.
    const float t = p * len;
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const int bi = found->second[i];
        if (bi < 0) continue;
        const AnimationTrack& tr = clip.tracks[i];
        PartPose& pose = pose_[static_cast<std::size_t>(bi)];
        const Vector4 v = tr.Sample(t);
        switch (tr.property) {
        case TrackProperty::Translation:
            pose.position += Vector3(v) * weight;
            pose.positionWeight += weight;
            break;
        case TrackProperty::Scale:
            pose.scale += Vector3(v) * weight;
            pose.scaleWeight += weight;
            break;
        case TrackProperty::Rotation: {
            // Quaternions q and -q are one rotation: add them all on the rest pose's side.
            const Quaternion& rest = bindings_[static_cast<std::size_t>(bi)].restRotation;
            const float side = glm::dot(ToQuat(v), rest) < 0.0f ? -1.0f : 1.0f;
            // This is a plain weighted sum, not yet of unit length; WritePose normalizes it.
            pose.rotation += v * (side * weight);
            pose.rotationWeight += weight;
            break;
        }
        }
    }
}

// Fills the missing weight from the rest pose: a part with position weight 0.3 gets its weighted
// samples plus 0.7 of its rest position. Parts that no longer exist are skipped.
void Animator::WritePose() {
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        SceneObject* part = bindings_[i].part.Get();
        if (!part) continue;
        const Binding& b = bindings_[i];
        const PartPose& p = pose_[i];
        // What the clips leave unweighted stays at rest, so a part one clip ignores fades back.
        const float wp = std::min(p.positionWeight, 1.0f);
        const float ws = std::min(p.scaleWeight, 1.0f);
        const float wr = std::min(p.rotationWeight, 1.0f);
        part->SetLocalPosition(p.position + b.restPosition * (1.0f - wp));
        part->SetLocalScale(p.scale + b.restScale * (1.0f - ws));
        Vector4 r = p.rotation + Vector4(b.restRotation.x, b.restRotation.y, b.restRotation.z, b.restRotation.w) * (1.0f - wr);
        const float len = glm::length(r);
        // Rotations that cancel out leave nothing to normalize, so the part keeps the rotation it
        // has.
        if (len > 1e-6f) part->SetLocalRotation(ToQuat(r / len));
    }
}

}  // namespace emberloft
