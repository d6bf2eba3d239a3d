/*
 * Carries the switching, frame-step and routine plumbing that components share. SetEnabled keeps
 * the on and off callbacks paired, the base step callbacks flag themselves as empty so that
 * Scene::RunStep can drop them, and routines go to the current RoutineScheduler with this
 * component as their owner.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

namespace {
const std::string kNoName;
}

Component::~Component() {
    if (auto* s = RoutineScheduler::Current()) s->StopAll(this);
}

const std::string& Component::name() const { return owner_ ? owner_->name() : kNoName; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Noted even while the object is inactive, because RunStarts otherwise passes over components
    // it has already looked at.
    if (Scene* s = on && owner_ ? owner_->scene() : nullptr) s->NoteSwitchOn();
    if (!owner_ || !owner_->activeInTree() || IsDestroying()) return;
    if (on && !enabledNotified_) {
        enabledNotified_ = true;
        OnSwitchedOn();
    } else if (!on && enabledNotified_) {
        enabledNotified_ = false;
        OnSwitchedOff();
    }
}

// An override must not call this base version: the bit would make the scene drop the component
// from that step.
void Component::PhysicsStep() { idleSteps_ |= 1u << 0; }
void Component::Update() { idleSteps_ |= 1u << 1; }
void Component::AfterUpdate() { idleSteps_ |= 1u << 2; }

bool Component::isSwitchedOn() const {
    return enabled_ && owner_ && !IsDestroying() && owner_->activeInTree();
}

RoutineId Component::StartRoutine(Routine routine) {
    auto* s = RoutineScheduler::Current();
    if (!s || IsDestroying()) return 0;
    return s->Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (auto* s = RoutineScheduler::Current()) s->Stop(id);
}

void Component::StopAllRoutines() {
    if (auto* s = RoutineScheduler::Current()) s->StopAll(this);
}

std::size_t Component::RunningRoutines() const {
    auto* s = RoutineScheduler::Current();
    return s ? s->CountFor(this) : 0;
}

}  // namespace emberloft
