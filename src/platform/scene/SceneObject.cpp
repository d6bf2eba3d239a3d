/*
 * Runs a tree of nodes that own their children and components, and derives world transforms by
 * walking up the parents instead of storing them. A change to the local transform or the parent
 * stamps the node from one shared counter, so a reader can tell that a remembered world value is
 * out of date. Switching a node on or off, or moving it under another parent, walks down the
 * subtree and calls the components back where their effective state changes. The scene keeps the
 * roots and raw component pointers, so attaching, re-parenting and destruction keep it informed.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>

#include "platform/scene/Scene.h"

namespace emberloft {

namespace {
std::uint64_t NextStamp() {
    static std::uint64_t stamp = 0;
    return ++stamp;
}
}  // namespace

SceneObject::SceneObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {
    version_ = NextStamp();
}

SceneObject::~SceneObject() {
    // Children first, then components; the scene has already called OnDestroy.
    children_.clear();
    // The scene's list holds raw pointers, so each component is unregistered while it still
    // exists.
    for (auto& c : components_)
        if (scene_) scene_->Unregister(c.get());
    components_.clear();
}

void SceneObject::Touch() { version_ = NextStamp(); }

std::uint64_t SceneObject::TransformVersion() const {
    std::uint64_t v = 0;
    // Stamps come from one counter, so the newest change on the chain has the largest. With the
    // parent at 7 and this object at 3 the result is 7; touching this object next may give 8, and
    // the result grows to 8.
    for (const SceneObject* o = this; o; o = o->parent_) v = std::max(v, o->version_);
    return v;
}

void SceneObject::SetLayerInTree(int layer) {
    layer_ = layer;
    for (auto& c : children_) c->SetLayerInTree(layer);
}

bool SceneObject::activeInTree() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::NotifyActive(bool nowActive) {
    for (auto& c : components_) {
        if (c->IsDestroying() || !c->enabled_) continue;
        // enabledNotified_ remembers which callback came last, so on and off calls alternate and a
        // repeated notification does nothing.
        if (nowActive && !c->enabledNotified_) {
            c->enabledNotified_ = true;
            c->OnSwitchedOn();
        } else if (!nowActive && c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->OnSwitchedOff();
        }
    }
    // A child whose own flag is off was inactive before and stays so, hence its whole subtree is
    // skipped.
    for (auto& ch : children_)
        if (ch->active_) ch->NotifyActive(nowActive);
}

void SceneObject::SetActive(bool on) {
    if (active_ == on) return;
    // Under an inactive parent the effective state cannot change: only the flag is stored, and the
    // callbacks wait until the parent is activated.
    bool parentActive = !parent_ || parent_->activeInTree();
    active_ = on;
    if (on && scene_) scene_->NoteSwitchOn();
    if (parentActive) NotifyActive(on);
}

// --- transform

Matrix4 SceneObject::localToWorldMatrix() const {
    // Applied right to left: scale, rotation, translation. With scale 2, no rotation and position
    // (5,0,0), the local point (1,0,0) lands at (7,0,0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Matrix4 SceneObject::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 SceneObject::position() const {
    return parent_ ? parent_->LocalToWorldPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->WorldToLocalPoint(p) : p);
}

Quaternion SceneObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void SceneObject::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 SceneObject::worldScale() const {
    return parent_ ? parent_->worldScale() * localScale_ : localScale_;
}

Vector3 SceneObject::LocalToWorldPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 SceneObject::WorldToLocalPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

void SceneObject::LookAt(const Vector3& worldPoint, const Vector3& upDir) {
    Vector3 d = worldPoint - position();
    // A point this close gives no usable direction, so the rotation is left as it is.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(Math::LookRotation(d, upDir));
}

// --- hierarchy

void SceneObject::SetParent(SceneObject* newParent, bool keepWorldPlace) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->IsChildOf(this))) return;  // would make a cycle
    // World values depend on parent_, so they must be read before the object is detached.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = worldScale();
    bool wasActive = activeInTree();

    // self is now the sole owner; it must be handed to the new parent or the scene, or this object
    // would be deleted.
    std::unique_ptr<SceneObject> self = scene_->Detach(this);
    parent_ = newParent;
    scene_->NoteSwitchOn();  // under an active parent now, perhaps
    if (newParent) {
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->AdoptRoot(std::move(self), scene_->roots_.size());
    }
    if (keepWorldPlace) {
        localPosition_ = parent_ ? parent_->WorldToLocalPoint(wp) : wp;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * wr) : wr;
        Vector3 ps = parent_ ? parent_->worldScale() : Vector3(1);
        // Per axis, a world scale of 6 under a parent scale of 2 becomes a local 3. A zero parent
        // axis cannot be divided by, so the world value is stored unchanged.
        localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                              ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    Touch();
    bool nowActive = activeInTree();
    if (wasActive != nowActive && active_) NotifyActive(nowActive);
}

int SceneObject::IndexInParent() const {
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void SceneObject::MoveToIndex(int index) {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    int cur = IndexInParent();
    if (cur < 0) return;
    int last = static_cast<int>(list.size()) - 1;
    // Out-of-range requests end at the nearest end; MoveToLast relies on this with its huge index.
    index = std::clamp(index, 0, last);
    if (index == cur) return;
    auto self = std::move(list[static_cast<std::size_t>(cur)]);
    list.erase(list.begin() + cur);
    // The index counts positions after removal: moving A to 2 in A B C D gives B C A D.
    list.insert(list.begin() + index, std::move(self));
}

SceneObject* SceneObject::Find(std::string_view path) const {
    std::string_view head = path, rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (auto& c : children_) {
        if (c->name_ == head) {
            if (rest.empty()) return c.get();
            // Siblings may share a name, so a failed search below one match goes on to the next.
            if (auto* f = c->Find(rest)) return f;
        }
    }
    return nullptr;
}

std::vector<SceneObject*> SceneObject::FindTaggedBelow(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (auto& c : children_) {
        if (c->tag_ == tag) out.push_back(c.get());
        auto sub = c->FindTaggedBelow(tag);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (scene_) scene_->Register(raw);
    raw->addedNotified_ = true;
    raw->OnAdded();
    // Tested after OnAdded, since that callback may have disabled or destroyed the component or
    // deactivated the object.
    if (activeInTree() && raw->enabled_ && !raw->IsDestroying()) {
        raw->enabledNotified_ = true;
        raw->OnSwitchedOn();
    }
}

}  // namespace emberloft
