#pragma once
// The scene: owns the root objects, calls the components' host callbacks in
// creation order and carries out deferred destroys at the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace emberloft {

class Scene {
public:
    Scene();
    /// A scene assembled aside (loading in the background): it does not become current.
    struct Aside {};
    explicit Scene(Aside);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene of the running host (the most recently created one that still lives).
    static Scene* Current();
    /// Makes a scene current while it lives (a step assembling a scene aside).
    class CurrentFor {
    public:
        explicit CurrentFor(Scene& scene);
        ~CurrentFor();
        CurrentFor(const CurrentFor&) = delete;
        CurrentFor& operator=(const CurrentFor&) = delete;

    private:
        Scene* saved_;
    };
    /// Destroys the scene in `slot` and puts `next` in its place (current if it was).
    static void Replace(std::unique_ptr<Scene>& slot, std::unique_ptr<Scene> next);

    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    /// First object with this name anywhere in the scene (active or not), or a '/' path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindTagged(std::string_view tag) const;
    std::vector<SceneObject*> FindAllTagged(std::string_view tag) const;
    template <class T>
    T* FindComponentInScene() const {
        for (Component* c : components_)
            if (c && !c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponentsInScene() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && !c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }

    // Deferred and immediate destruction.
    void Destroy(SceneObject* o);
    void Destroy(Component* c);
    void DestroyNow(SceneObject* o);
    void DestroyNow(Component* c);
    /// Destroys everything (used when a scene is left).
    void Clear();

    // Host frame steps.
    void RunStarts();
    void RunPhysicsStep();
    void RunUpdate();
    void RunAfterUpdate();
    void FlushDestroys();
    std::size_t ComponentCount() const;
    std::size_t PendingDestroys() const { return pendingObjects_.size() + pendingComponents_.size(); }

private:
    friend class SceneObject;
    friend class Component;
    void Register(Component* c);
    /// Something may have switched a component on (enabled it, activated or moved its object).
    void NoteSwitchOn() { ++switchOns_; }
    void Unregister(Component* c);
    /// A component that starts joins the frame steps' lists.
    void Enlist(Component* c);
    void DestroyTree(SceneObject* o);
    static void InvalidateTree(SceneObject* o);
    void CallOnDestroy(SceneObject* o);
    std::unique_ptr<SceneObject> Detach(SceneObject* o);
    void AdoptRoot(std::unique_ptr<SceneObject> o, std::size_t index);
    /// Calls one frame step on the components listed for it, in creation order, and
    /// drops those whose kind leaves that step empty.
    void RunStep(int step, void (Component::*callback)());

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;  // creation order; nulls compacted at flush
    std::vector<ObjectRef<SceneObject>> pendingObjects_;
    std::vector<ObjectRef<Component>> pendingComponents_;
    Scene* previous_ = nullptr;
    bool clearing_ = false;
    // RunStarts passes over the components it has seen switched off, until something
    // may have switched one on: scanning thousands of menu parts every frame is waste.
    std::size_t startsScanned_ = 0;
    std::uint64_t switchOns_ = 0;
    std::uint64_t switchOnsScanned_ = ~std::uint64_t{0};
    // Per frame step (physics, update, after update): the started components that may do
    // something there, in creation order; nulls are closed up by the next pass.
    std::vector<Component*> steppers_[3];
    bool unsorted_[3] = {};
};

// Free helpers that act on the current scene (or the object's own scene).
void Destroy(SceneObject* o);
void Destroy(Component* c);
void DestroyNow(SceneObject* o);
void DestroyNow(Component* c);

}  // namespace emberloft
