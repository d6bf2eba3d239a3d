/*
 * Runs coroutines cooperatively: each started task keeps a stack of frames, and the top one is
 * resumed until it suspends on a wait or the stack empties. Awaiting a Routine pushes its frame
 * and jumps into it; finishing pops the frame and jumps back to its parent. The wait types write
 * their condition into the task, which the two resume passes test against Time before calling
 * Step. While depth_ is above zero no task is erased, so references and indexes stay valid when
 * routines start or stop others.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace emberloft {
namespace {
RoutineScheduler* gCurrent = nullptr;
}

// The exception is logged and swallowed; the coroutine then reaches its final suspend, so a parent
// goes on as if the sub-routine had returned.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine: uncaught exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine: uncaught exception");
    }
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Read first, because destroying h also frees the promise that holds this pointer.
    RoutineTask* t = h.promise().task;
    if (!t) return std::noop_coroutine();
    // Pop the finished frame; the parent (if any) goes on at once.
    if (!t->stack.empty() && t->stack.back() == h) {
        t->stack.pop_back();
        h.destroy();
    }
    if (t->stack.empty()) {
        t->done = true;
        return std::noop_coroutine();
    }
    return t->stack.back();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    RoutineTask* t = parent.promise().task;
    // The task's stack takes ownership here, so the Routine object's destructor no longer destroys
    // the frame.
    Handle child = Release();
    child.promise().task = t;
    t->stack.push_back(child);
    return child;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::NextFrame;
    // Waiting in frame 10 makes the task due from frame 11.
    t->frame = Time::frameCount();
}
void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::EndOfFrame;
    t->frame = Time::frameCount();
}
void Seconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::Seconds;
    // At time 10.0 a wait of 0.5 ends in the first pass where time reaches 10.5.
    t->until = Time::time() + seconds;
}
void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::RealSeconds;
    t->until = Time::realTime() + seconds;
}
void Until::await_suspend(Routine::Handle h) const {
    RoutineTask* t = h.promise().task;
    t->wait = WaitKind::Until;
    t->predicate = predicate;
}

// Schedulers nest: the newest becomes current and hands back to the one before it when destroyed.
RoutineScheduler::RoutineScheduler() : previous_(gCurrent) { gCurrent = this; }
RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks_) Destroy(*t);
    tasks_.clear();
    if (gCurrent == this) gCurrent = previous_;
}
RoutineScheduler* RoutineScheduler::Current() { return gCurrent; }

void RoutineScheduler::Destroy(RoutineTask& t) {
    // Top first: a parent frame must not outlive... nor be destroyed before its child.
    while (!t.stack.empty()) {
        auto h = t.stack.back();
        t.stack.pop_back();
        h.destroy();
    }
    t.done = true;
}

RoutineId RoutineScheduler::Start(const void* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    auto task = std::make_unique<RoutineTask>();
    task->id = ++nextId_;
    task->owner = owner;
    Routine::Handle h = routine.Release();
    h.promise().task = task.get();
    task->stack.push_back(h);
    RoutineTask& t = *task;
    tasks_.push_back(std::move(task));
    Step(t);
    // Copied before Collect, which frees the task if it already finished; the id returned then no
    // longer counts as running.
    RoutineId id = t.id;
    if (depth_ == 0) Collect();
    return id;
}

void RoutineScheduler::Step(RoutineTask& t) {
    // The running check keeps a coroutine from being resumed while it is already executing.
    if (t.done || t.stack.empty() || t.running) return;
    // Cleared before resuming, since the coroutine sets its next wait during resume().
    t.wait = WaitKind::None;
    t.predicate = nullptr;
    t.running = true;
    ++depth_;
    t.stack.back().resume();
    --depth_;
    t.running = false;
    if (t.done) Destroy(t);
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& t : tasks_) {
        if (t->id == id && !t->done) {
            if (t->running) {
                // Stopping itself from inside: finish once it suspends.
                t->owner = nullptr;
                t->wait = WaitKind::None;
                // Step destroys the frames after resume() returns; destroying an executing
                // coroutine is undefined.
                t->done = true;
            } else {
                Destroy(*t);
            }
        }
    }
    if (depth_ == 0) Collect();
}

void RoutineScheduler::StopAll(const void* owner) {
    // Null means no owner, so it matches no tasks here.
    if (!owner) return;
    for (auto& t : tasks_) {
        if (t->owner == owner && !t->done) {
            if (t->running) {
                t->done = true;
            } else {
                Destroy(*t);
            }
        }
    }
    if (depth_ == 0) Collect();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(tasks_.begin(), tasks_.end(), [id](const auto& t) { return t->id == id && !t->done; });
}
std::size_t RoutineScheduler::CountFor(const void* owner) const {
    return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                                  [owner](const auto& t) { return t->owner == owner && !t->done; }));
}
std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->done; }));
}

void RoutineScheduler::ResumeFrame() {
    ++depth_;
    // Only tasks that exist now; routines started during this pass wait for the next frame.
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.done) continue;
        bool due = false;
        switch (t.wait) {
            case WaitKind::NextFrame: due = Time::frameCount() > t.frame; break;
            case WaitKind::Seconds: due = Time::time() >= t.until; break;
            case WaitKind::RealSeconds: due = Time::realTime() >= t.until; break;
            // An empty predicate counts as true.
            case WaitKind::Until: due = !t.predicate || t.predicate(); break;
            default: break;
        }
        if (due) Step(t);
    }
    --depth_;
    if (depth_ == 0) Collect();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++depth_;
    std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        // Unlike NextFrame, a wait begun in frame 10 is already due in frame 10's end pass.
        if (!t.done && t.wait == WaitKind::EndOfFrame && t.frame <= Time::frameCount()) Step(t);
    }
    --depth_;
    if (depth_ == 0) Collect();
}

void RoutineScheduler::Collect() {
    for (auto& t : tasks_)
        if (t->done && !t->running) Destroy(*t);
    std::erase_if(tasks_, [](const auto& t) { return t->done && !t->running; });
}

}  // namespace emberloft
