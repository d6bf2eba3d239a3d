#pragma once
// Everything that lives as long as one host: frame time, and one part per subsystem that
// keeps state of its own (render settings, UI state, resource registries, the game's
// single instances, caches). The host creates a context when it is built and destroys it
// when it goes, so a second host in one process starts clean and nothing set under one
// host leaks into the next.
//
// Code reaches the current context through static accessors that keep the names the
// game reads (Time::deltaTime(), RenderSettings::fog(), PlayerController::PlayerCont()).
// Without a live host (tools, benchmarks of pure code) a process-wide context stands in.
//
// A part is any default-constructible type; it is made on first use and destroyed with its
// context, newest first. Parts of higher layers register themselves just by being used,
// so this file knows none of them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace emberloft {

/// Frame time as Time:: exposes it.
struct TimeState {
    float deltaTime = 0.0f;
    float realDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;
    double realTime = 0.0;
    double physicsTime = 0.0;
    std::int64_t frameCount = 0;
    float timeScale = 1.0f;
    bool inPhysicsStep = false;
};

class HostContext {
public:
    HostContext() = default;
    ~HostContext();
    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;

    /// The context of the innermost live host, or the stand-in when there is none.
    static HostContext& Current() { return current_ ? *current_ : StandIn(); }

    /// Makes this context current; Leave restores the one that was current before.
    void Enter();
    void Leave();

    TimeState time;

    /// This context's part of type T, made on first use.
    template <class T>
    T& Part() {
        const std::size_t slot = SlotOf<T>();
        if (slot < parts_.size() && parts_[slot].object) return *static_cast<T*>(parts_[slot].object);
        return Make<T>(slot);
    }
    /// Whether the part of type T has been made (it is not made by asking).
    template <class T>
    bool HasPart() const {
        const std::size_t slot = SlotOf<T>();
        return slot < parts_.size() && parts_[slot].object;
    }

private:
    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };

    static HostContext& StandIn();
    static std::size_t NextSlot();
    // One slot number per part type for the whole program: a fact about types, not state.
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }
    template <class T>
    T& Make(std::size_t slot) {
        if (slot >= parts_.size()) parts_.resize(slot + 1);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        parts_[slot] = {owned.release(), [](void* p) { delete static_cast<T*>(p); }};
        order_.push_back(slot);
        return ref;
    }

    std::vector<Slot> parts_;
    std::vector<std::size_t> order_;  // creation order, so parts go newest first
    HostContext* previous_ = nullptr;
    bool entered_ = false;
    static inline HostContext* current_ = nullptr;
};

}  // namespace emberloft
