/*
 * Owns a tree of objects, runs the frame steps of their components and takes both apart in a fixed
 * order. Register lists a component in creation order, RunStarts starts it and enlists it in the
 * three step lists, and RunStep calls it from there. Unregister only blanks entries, so passes
 * that walk the lists by index stay valid, and the gaps are closed later by FlushDestroys and
 * RunStep. Destroy merely queues; the work happens in FlushDestroys.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace emberloft {

namespace {
Scene* gCurrent = nullptr;
constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
}  // namespace

Scene::Scene() : previous_(gCurrent) { gCurrent = this; }

// Leaves gCurrent alone, so a scene can be prepared while another one stays current.
Scene::Scene(Aside) {}

// Puts a scene in place for the length of a scope; nested scopes must end in reverse order for the
// right scene to come back.
Scene::CurrentFor::CurrentFor(Scene& scene) : saved_(gCurrent) { gCurrent = &scene; }

Scene::CurrentFor::~CurrentFor() { gCurrent = saved_; }

void Scene::Replace(std::unique_ptr<Scene>& slot, std::unique_ptr<Scene> next) {
    // Both values are read before the reset, which destroys the old scene and may change gCurrent.
    // With an empty slot, next must have been built aside: otherwise gCurrent would already be
    // next, and it would be recorded as its own predecessor.
    Scene* previous = slot ? slot->previous_ : gCurrent;
    const bool wasCurrent = !slot || gCurrent == slot.get();
    // The old scene's components go first (they save, stop their routines), then the new one runs.
    slot.reset();
    next->previous_ = previous;
    if (wasCurrent) gCurrent = next.get();
    slot = std::move(next);
}

Scene::~Scene() {
    // Clearing comes first so that the destroy callbacks still run with gCurrent unchanged.
    Clear();
    if (gCurrent == this) gCurrent = previous_;
}

Scene* Scene::Current() { return gCurrent; }

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name)));
    SceneObject* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return raw;
}

namespace {
// Searches the roots, then their direct children, then everything depth-first, so a shallow match
// beats a deep one. If the first root has an "X" two levels down and the second has one as a
// direct child, the second root's is returned. Inactive objects match too.
SceneObject* FindByName(const std::vector<std::unique_ptr<SceneObject>>& list, std::string_view name) {
    for (auto& o : list) {
        if (o->name() == name) return o.get();
    }
    for (auto& o : list) {
        for (std::size_t i = 0; i < o->childCount(); ++i) {
            SceneObject* c = o->GetChild(i);
            if (c->name() == name) return c;
        }
    }
    // Depth-first for deeper levels.
    for (auto& o : list) {
        std::vector<SceneObject*> stack{o.get()};
        while (!stack.empty()) {
            SceneObject* cur = stack.back();
            stack.pop_back();
            if (cur->name() == name) return cur;
            // Pushed last to first, so the first child is popped and visited first.
            for (std::size_t i = cur->childCount(); i-- > 0;) stack.push_back(cur->GetChild(i));
        }
    }
    return nullptr;
}
}  // namespace

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        std::string_view head = nameOrPath.substr(0, slash);
        // Several roots may share the name; the search goes on until one of them holds the rest of
        // the path.
        for (auto& r : roots_)
            if (r->name() == head)
                if (auto* f = r->Find(nameOrPath.substr(slash + 1))) return f;
        return nullptr;
    }
    return FindByName(roots_, nameOrPath);
}

SceneObject* Scene::FindTagged(std::string_view tag) const {
    // Only active objects count here, unlike in FindAllTagged, which also returns inactive ones.
    for (auto& r : roots_) {
        if (r->HasTag(tag) && r->activeInTree()) return r.get();
        for (SceneObject* d : r->FindTaggedBelow(tag))
            if (d->activeInTree()) return d;
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::FindAllTagged(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& r : roots_) {
        if (r->HasTag(tag)) out.push_back(r.get());
        auto d = r->FindTaggedBelow(tag);
        out.insert(out.end(), d.begin(), d.end());
    }
    return out;
}

void Scene::Register(Component* c) {
    c->sceneIndex_ = components_.size();
    components_.push_back(c);
}

// Called once a component is about to start. An entry with index 7 arriving behind index 9 marks
// the list for sorting; a blanked last entry does so too, since its index can no longer be
// compared.
void Scene::Enlist(Component* c) {
    for (int k = 0; k < 3; ++k) {
        auto& list = steppers_[k];
        // Starts mostly come in creation order; one that comes later puts the list in order again.
        if (!list.empty() && (!list.back() || list.back()->sceneIndex_ > c->sceneIndex_)) unsorted_[k] = true;
        c->stepSlots_[k] = static_cast<std::uint32_t>(list.size());
        list.push_back(c);
    }
}

void Scene::Unregister(Component* c) {
    for (int k = 0; k < 3; ++k) {
        const std::uint32_t slot = c->stepSlots_[k];
        // The entry is compared with c first, so an outdated slot cannot blank another component.
        if (slot != kNoSlot && slot < steppers_[k].size() && steppers_[k][slot] == c) steppers_[k][slot] = nullptr;
        c->stepSlots_[k] = kNoSlot;
    }
    // Each component knows its place: a scene of thousands is torn down without a search.
    if (c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c) {
        components_[c->sceneIndex_] = nullptr;
        return;
    }
    for (auto& p : components_)
        if (p == c) {
            p = nullptr;
            return;
        }
}

std::size_t Scene::ComponentCount() const {
    return static_cast<std::size_t>(std::count_if(components_.begin(), components_.end(),
                                                  [](Component* c) { return c && !c->IsDestroying(); }));
}

std::unique_ptr<SceneObject> Scene::Detach(SceneObject* o) {
    // Hands ownership to the caller, who decides whether the object dies or moves; o->parent_ is
    // left as it was.
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == o) {
            auto owned = std::move(*it);
            list.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<SceneObject> o, std::size_t index) {
    // An index past the end appends: 9 with three roots becomes 3.
    index = std::min(index, roots_.size());
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(o));
}

// --- destruction

void Scene::Destroy(SceneObject* o) {
    // The mark keeps an object from being queued twice. The queue holds handles, so an object that
    // dies before the flush simply reads as null there.
    if (!o || o->IsDestroying()) return;
    o->MarkDestroying();
    pendingObjects_.emplace_back(o);
}

void Scene::Destroy(Component* c) {
    if (!c || c->IsDestroying()) return;
    c->MarkDestroying();
    pendingComponents_.emplace_back(c);
}

// Runs the callbacks from parent to children while the whole tree still exists. Components that
// were never told they were on get OnDestroy without OnSwitchedOff.
void Scene::CallOnDestroy(SceneObject* o) {
    o->MarkDestroying();
    for (auto& c : o->components_) {
        if (c->enabledNotified_) {
            // Cleared before the call, so a SetEnabled(false) inside the callback does not notify
            // a second time.
            c->enabledNotified_ = false;
            c->OnSwitchedOff();
        }
        c->StopAllRoutines();
        c->OnDestroy();
        c->MarkDestroying();
    }
    for (std::size_t i = 0; i < o->children_.size(); ++i) CallOnDestroy(o->children_[i].get());
}

void Scene::InvalidateTree(SceneObject* o) {
    for (auto& c : o->components_) c->Invalidate();
    o->Invalidate();
    for (auto& ch : o->children_) InvalidateTree(ch.get());
}

void Scene::DestroyTree(SceneObject* o) {
    // The order matters: callbacks may still use handles into the tree, then all of those handles
    // turn null, and only then is the memory released.
    CallOnDestroy(o);
    InvalidateTree(o);
    std::unique_ptr<SceneObject> owned = Detach(o);
    owned.reset();
}

void Scene::DestroyNow(SceneObject* o) {
    if (!o) return;
    DestroyTree(o);
}

void Scene::DestroyNow(Component* c) {
    if (!c) return;
    SceneObject* owner = c->sceneObject();
    if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnSwitchedOff();
    }
    c->StopAllRoutines();
    c->OnDestroy();
    c->MarkDestroying();
    // Must precede the erase below, which frees the component and would leave its pointer in the
    // scene's lists.
    Unregister(c);
    if (owner) {
        auto& list = owner->components_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == c) {
                list.erase(it);
                break;
            }
    }
}

void Scene::FlushDestroys() {
    // Destroying may queue more destroys (OnDestroy of one object destroys another).
    for (int pass = 0; pass < 8 && (!pendingObjects_.empty() || !pendingComponents_.empty()); ++pass) {
        // The queue is moved out so that callbacks can queue more without disturbing this loop.
        // Whatever is left after eight passes stays queued for the next flush.
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& ref : comps)
            if (Component* c = ref.Get()) DestroyNow(c);
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& ref : objs)
            if (SceneObject* o = ref.Get()) DestroyTree(o);
    }
    // Closing the gaps moves later components down: the scanned mark follows.
    const auto scannedEnd = components_.begin() + static_cast<std::ptrdiff_t>(std::min(startsScanned_, components_.size()));
    // With [A, null, B, C] and a mark of 3, one gap lies below the mark, so it becomes 2: A and B
    // stay scanned, and C is still to be looked at.
    startsScanned_ -= static_cast<std::size_t>(std::count(components_.begin(), scannedEnd, nullptr));
    // Erasing keeps the relative order, so the step lists stay sorted, but each stored index must
    // be renewed for Unregister.
    if (std::erase(components_, nullptr) > 0)
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = i;
}

void Scene::Clear() {
    // A callback that calls Clear again returns here instead of tearing down the same roots twice.
    if (clearing_) return;
    clearing_ = true;
    while (!roots_.empty()) DestroyTree(roots_.back().get());
    pendingObjects_.clear();
    pendingComponents_.clear();
    components_.clear();
    for (auto& list : steppers_) list.clear();
    for (bool& u : unsorted_) u = false;
    startsScanned_ = 0;
    clearing_ = false;
}

// --- frame steps (only components that exist when the step starts take part)

void Scene::RunStarts() {
    // Fixed up front: components added by a Start wait for the next call.
    std::size_t n = components_.size();
    // Those below startsScanned_ are started or were switched off when last seen, and
    // stay so unless a switch-on was noted since (then all are looked at again).
    const std::size_t from = switchOns_ == switchOnsScanned_ ? std::min(startsScanned_, n) : 0;
    const std::uint64_t switchOnsBefore = switchOns_;
    for (std::size_t i = from; i < n; ++i) {
        Component* c = components_[i];
        if (c && !c->started_ && c->isSwitchedOn()) {
            c->started_ = true;
            Enlist(c);  // before Start, which may destroy it
            c->Start();
        }
    }
    // A Start that switched something on leaves switchOns_ changed: the next scan is whole.
    startsScanned_ = n;
    // The count from before the loop is stored: if it was 4 and a Start raised it to 5, the next
    // call sees 5 against 4 and scans from 0.
    switchOnsScanned_ = switchOnsBefore;
}

void Scene::RunStep(int step, void (Component::*callback)()) {
    auto& list = steppers_[step];
    if (unsorted_[step]) {
        // Blanks go before the sort, whose comparison reads through each pointer.
        std::erase(list, nullptr);
        std::sort(list.begin(), list.end(), [](const Component* a, const Component* b) { return a->sceneIndex_ < b->sceneIndex_; });
        // Sorting moved the entries, so their slots must follow or Unregister would not find them.
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->stepSlots_[step] = static_cast<std::uint32_t>(i);
        unsorted_[step] = false;
    }
    const std::uint8_t idle = static_cast<std::uint8_t>(1u << step);
    const std::size_t n = list.size();
    std::size_t kept = 0;
    // Kept entries move down as the pass goes; each one's slot follows it, so a destroy
    // during a callback finds it wherever it is.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        // Set when the empty base callback ran in an earlier pass; the component leaves this list
        // only and stays in the others.
        if (c->idleSteps_ & idle) {
            c->stepSlots_[step] = kNoSlot;
            continue;
        }
        // kept never passes i, so no unread entry is overwritten: [A, null, B] becomes [A, B].
        // Slot and entry are both updated before the callback, which may destroy c.
        c->stepSlots_[step] = static_cast<std::uint32_t>(kept);
        list[kept++] = c;
        // A component that is switched off keeps its place and is merely not called.
        if (c->started_ && c->isSwitchedOn()) (c->*callback)();
    }
    // Components created during the pass wait for the next one, behind the others.
    for (std::size_t i = n; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        c->stepSlots_[step] = static_cast<std::uint32_t>(kept);
        list[kept++] = c;
    }
    list.resize(kept);
}

// The step numbers 0, 1 and 2 pick the list and must match the bits that the base callbacks in
// Component set.
void Scene::RunPhysicsStep() { RunStep(0, &Component::PhysicsStep); }

void Scene::RunUpdate() { RunStep(1, &Component::Update); }

void Scene::RunAfterUpdate() { RunStep(2, &Component::AfterUpdate); }

// --- free helpers

void Destroy(SceneObject* o) {
    if (o && o->scene()) o->scene()->Destroy(o);
}
void Destroy(Component* c) {
    // The scene is reached through the owner, so a component without an owner, or whose owner has
    // no scene, is ignored.
    if (c && c->sceneObject() && c->sceneObject()->scene()) c->sceneObject()->scene()->Destroy(c);
}
void DestroyNow(SceneObject* o) {
    if (o && o->scene()) o->scene()->DestroyNow(o);
}
void DestroyNow(Component* c) {
    if (c && c->sceneObject() && c->sceneObject()->scene()) c->sceneObject()->scene()->DestroyNow(c);
}

}  // namespace emberloft
