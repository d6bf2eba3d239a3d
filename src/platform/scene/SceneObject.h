#pragma once
// A node of the scene: name, tag, layer, active flag, transform, parent and
// ordered children (owned), and components (owned).
//
// Transform: local position, rotation (quaternion) and scale; world values are
// derived through the parents. See platform/core/Math.h for the space rules.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Scene;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    // --- identity
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool HasTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerInTree(int layer);
    Scene* scene() const { return scene_; }

    // --- activity
    bool activeFlag() const { return active_; }
    bool activeInTree() const;
    void SetActive(bool on);

    // --- transform (local)
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; Touch(); }
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); Touch(); }
    Vector3 localEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Math::Euler(e)); }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; Touch(); }

    // --- transform (world)
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Math::Euler(e)); }
    Vector3 worldScale() const;
    Vector3 forward() const { return rotation() * Vec3::forward; }
    Vector3 right() const { return rotation() * Vec3::right; }
    Vector3 up() const { return rotation() * Vec3::up; }
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    /// Rotates about the object's own axes by Euler degrees.
    void Rotate(const Vector3& eulerDegrees) { SetLocalRotation(localRotation_ * Math::Euler(eulerDegrees)); }
    void LookAt(const Vector3& worldPoint, const Vector3& up = Vec3::up);

    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 LocalToWorldPoint(const Vector3& p) const;
    Vector3 WorldToLocalPoint(const Vector3& p) const;
    Vector3 LocalToWorldDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 WorldToLocalDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    /// Grows whenever this object's world transform may have changed (self or any ancestor).
    std::uint64_t TransformVersion() const;

    // --- hierarchy
    SceneObject* parent() const { return parent_; }
    /// Re-parents (nullptr: to the scene root). With keepWorldPlace the world transform is kept.
    void SetParent(SceneObject* newParent, bool keepWorldPlace = true);
    std::size_t childCount() const { return children_.size(); }
    SceneObject* GetChild(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    int IndexInParent() const;
    void MoveToIndex(int index);
    void MoveToFirst() { MoveToIndex(0); }
    void MoveToLast() { MoveToIndex(1 << 30); }
    /// Child by name, or by a path of names separated by '/'.
    SceneObject* Find(std::string_view path) const;
    /// All descendants (not self) with this tag, depth first, including inactive ones.
    std::vector<SceneObject*> FindTaggedBelow(std::string_view tag) const;
    SceneObject* root();
    bool IsChildOf(const SceneObject* ancestor) const;

    // --- components
    template <class T, class... Args>
    T* CreateComponent(Args&&... args) {
        auto c = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// The same for a component whose members all carry initialisers or constructors: it is
    /// default-initialised, so its storage is not zero-filled before the constructor runs.
    /// For one holding large arrays (a chunk's cells) that fill is half its creation cost.
    template <class T>
    T* CreateInitializedComponent() {
        auto c = std::unique_ptr<T>(new T);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* FindComponent() const {
        for (auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->IsDestroying())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* FindComponentBelow(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree()) return nullptr;
        if (auto* t = FindComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->FindComponentBelow<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponentsBelow(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindComponentAbove() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (auto* t = o->FindComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Component;
    SceneObject(Scene* scene, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void Touch();
    void NotifyActive(bool wasActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInTree()) return;
        for (auto* t : FindComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    std::uint64_t version_ = 0;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> T* Component::FindComponent() const { return owner_ ? owner_->FindComponent<T>() : nullptr; }
template <class T> T* Component::FindComponentBelow(bool inc) const {
    return owner_ ? owner_->FindComponentBelow<T>(inc) : nullptr;
}
template <class T> T* Component::FindComponentAbove() const {
    return owner_ ? owner_->FindComponentAbove<T>() : nullptr;
}

}  // namespace emberloft
