#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Blink(SceneObject* o) {
//       while (true) { o->SetActive(!o->activeFlag()); co_await Seconds{0.5f}; }
//   }
//   component->StartRoutine(Blink(obj));
//
// A routine runs at once until its first wait. Waits: NextFrame, EndOfFrame,
// Seconds (scaled game time), RealSeconds, Until(predicate), WhileTrue, or another
// Routine (runs it to its end, then goes on). Routines are owned by a component
// (see Component::StartRoutine); stopping or destroying the owner ends them.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace emberloft {

class RoutineScheduler;
struct RoutineTask;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a sub-routine of the current one.
    bool await_ready() const noexcept { return !handle_; }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until };

/// One started routine: a stack of coroutine frames (sub-routines on top) and what it waits for.
struct RoutineTask {
    std::uint64_t id = 0;
    const void* owner = nullptr;
    std::vector<Routine::Handle> stack;
    WaitKind wait = WaitKind::None;
    std::int64_t frame = 0;   // frame of the NextFrame / EndOfFrame wait
    double until = 0.0;       // target time of a Seconds / RealSeconds wait
    std::function<bool()> predicate;
    bool done = false;
    bool running = false;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
/// Waits this many seconds of scaled game time (never elapses while timeScale is 0).
struct Seconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
/// Waits this many seconds of unscaled time.
struct RealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
/// Waits until the predicate is true; checked once per frame (not at once).
struct Until {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

using RoutineId = std::uint64_t;

/// Runs every routine of the host. The host calls ResumeFrame in step 5 of the
/// frame and ResumeEndOfFrame in step 7.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler* Current();

    /// Starts a routine for an owner and runs it to its first wait.
    RoutineId Start(const void* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const void* owner);
    bool IsRunning(RoutineId id) const;
    std::size_t CountFor(const void* owner) const;
    std::size_t Count() const;

    void ResumeFrame();
    void ResumeEndOfFrame();

private:
    void Step(RoutineTask& t);
    void Collect();
    static void Destroy(RoutineTask& t);
    std::vector<std::unique_ptr<RoutineTask>> tasks_;
    std::uint64_t nextId_ = 0;
    int depth_ = 0;
    RoutineScheduler* previous_ = nullptr;
};

}  // namespace emberloft
