#pragma once
// Base of everything attached to a SceneObject.
//
// Host callbacks, all optional: Awake (when added), Start (at the beginning of the
// first frame after it was added, before any other callback of that frame),
// FixedUpdate (each physics step), Update (each frame, in creation order),
// LateUpdate (after routines), OnEnable/OnDisable, OnDestroy.
// Gameplay components the game manager drives expose OnUpdate(dt) etc. instead and
// leave these empty.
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
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    /// Starts a routine owned by this component; it runs at once until its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    std::size_t RunningRoutines() const;

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    bool enabledNotified_ = false;
};

}  // namespace emberloft
