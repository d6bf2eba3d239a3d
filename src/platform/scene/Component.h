#pragma once
// Base of everything attached to a SceneObject.
//
// Host callbacks, all optional: OnAdded (when added), Start (at the beginning of the
// first frame after it was added, before any other callback of that frame),
// PhysicsStep (each physics step), Update (each frame, in creation order),
// AfterUpdate (after routines), OnSwitchedOn/OnSwitchedOff, OnDestroy.
// Gameplay components the game manager drives expose OnUpdate(dt) etc. instead and
// leave these empty.
#include <cstdint>
#include <string>

#include "platform/core/Routine.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;
class Scene;

class Component : public Object {
public:
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isSwitchedOn() const;

    template <class T> T* FindComponent() const;
    template <class T> T* FindComponentBelow(bool includeInactive = false) const;
    template <class T> T* FindComponentAbove() const;

    /// Starts a routine owned by this component; it runs at once until its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    std::size_t RunningRoutines() const;

protected:
    Component() = default;
    virtual void OnAdded() {}
    virtual void Start() {}
    // The empty per-frame callbacks note that this kind does nothing there, so the
    // scene stops calling them (thousands of menu parts each frame otherwise).
    virtual void PhysicsStep();
    virtual void Update();
    virtual void AfterUpdate();
    virtual void OnSwitchedOn() {}
    virtual void OnSwitchedOff() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    std::size_t sceneIndex_ = 0;  ///< where the scene lists it
    bool enabled_ = true;
    bool started_ = false;
    bool addedNotified_ = false;
    bool enabledNotified_ = false;
    std::uint8_t idleSteps_ = 0;  ///< bit per frame step whose callback is the empty one
    std::uint32_t stepSlots_[3] = {~0u, ~0u, ~0u};  ///< where each frame step's list holds it (~0: not listed)
};

}  // namespace emberloft
