#pragma once
// Handles to scene objects and components that read as null once their target
// is destroyed. Every Object carries a small shared token; destroying the object
// clears the token, so a handle never dangles.
#include <memory>
#include <type_traits>

namespace emberloft {

class Object;

struct ObjectToken {
    Object* object = nullptr;
};

class Object {
public:
    Object() : token_(std::make_shared<ObjectToken>(ObjectToken{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->object = nullptr; }

    const std::shared_ptr<ObjectToken>& Token() const { return token_; }
    /// True once Destroy has been called (the object goes at the end of the frame).
    bool IsDestroying() const { return destroying_; }

protected:
    friend class Scene;
    friend class SceneObject;
    void MarkDestroying() { destroying_ = true; }
    /// Makes every handle read null now (the memory goes a little later).
    void Invalidate() { token_->object = nullptr; }

private:
    std::shared_ptr<ObjectToken> token_;
    bool destroying_ = false;
};

template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* p) { Reset(p); }  // NOLINT: implicit by design, like a pointer
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ObjectRef(const ObjectRef<U>& o) {
        Reset(o.Get());
    }

    void Reset(T* p = nullptr) {
        if (p) {
            token_ = static_cast<const Object*>(p)->Token();
            ptr_ = p;
        } else {
            token_.reset();
            ptr_ = nullptr;
        }
    }

    T* Get() const { return (token_ && token_->object) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    std::shared_ptr<ObjectToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace emberloft
