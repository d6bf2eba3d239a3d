/*
 * Runs a host frame by frame and checks what happens in which order: callbacks, physics steps,
 * routine resumptions, destruction and quitting. Recorder appends a word to a shared trace at each
 * event, so a whole frame can be compared as one list. Waiter and Twin instead bump plain counters
 * around their co_await lines, so a counter tells how far a routine has got. Tests start routines
 * by hand, advance with Frames(n), and steer time through the frame length and Time::timeScale().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

using Trace = std::vector<std::string>;

// Records every host callback and routine resumption of one frame, in order.
struct Recorder : Component {
    // Every callback uses this without a null check, so a test must set it before the first frame
    // runs. Setting it after CreateComponent is early enough, because Start waits for the frame.
    Trace* trace = nullptr;
    bool routinesStarted = false;
    void Start() override { trace->push_back("start"); }
    void PhysicsStep() override { trace->push_back("fixed"); }
    void Update() override {
        trace->push_back("update");
        // Without this flag each update would start another pair of routines, and the trace would
        // hold more "routine" and "endofframe" entries every frame.
        if (!routinesStarted) {
            routinesStarted = true;
            StartRoutine(EachFrame());
            StartRoutine(AtEnd());
        }
    }
    void AfterUpdate() override { trace->push_back("late"); }
    void OnDestroy() override { trace->push_back("destroy"); }
    Routine EachFrame() {
        while (true) {
            // The wait comes before the entry, so starting the routine records nothing and its
            // first "routine" appears one frame later.
            co_await NextFrame{};
            trace->push_back("routine");
        }
    }
    Routine AtEnd() {
        while (true) {
            // Started during update, this wait still catches the end of the same frame, so
            // "endofframe" is already in the first trace.
            co_await EndOfFrame{};
            trace->push_back("endofframe");
        }
    }
};

class FrameTest : public test::HostTest {
protected:
    Trace trace;  // outlives the host, whose teardown still calls OnDestroy
};

TEST_F(FrameTest, CallbacksRoutinesAndDestroysRunInHostOrder) {
    auto* r = host->scene().CreateObject("rec")->CreateComponent<Recorder>();
    r->trace = &trace;
    host->SetFrameSeconds(0.02f);  // exactly one physics step per frame

    Frames(1);
    // First frame: start, one fixed step, update (starts the routines: NextFrame waits for the next frame;
    // the end-of-frame routine resumes at this frame's end).
    EXPECT_EQ(trace, (Trace{"start", "fixed", "update", "late", "endofframe"}));

    trace.clear();
    // Destroy takes effect at the end of the next frame: the object still gets all its callbacks
    // and both routines resume once more before "destroy" is recorded.
    Destroy(r->sceneObject());
    Frames(1);
    EXPECT_EQ(trace, (Trace{"fixed", "update", "routine", "late", "endofframe", "destroy"}));

    trace.clear();
    Frames(2);
    EXPECT_TRUE(trace.empty());  // destroyed: its routines stopped with it
}

TEST_F(FrameTest, FixedStepsAccumulateAndStopUnderTimeScaleZero) {
    host->scene().CreateObject("rec")->CreateComponent<Recorder>()->trace = &trace;
    // The remainder carries over between frames: the first 0.05 s gives 2 steps and leaves 0.01 s,
    // the second makes 0.06 s and gives 3.
    host->SetFrameSeconds(0.05f);  // 2.5 steps per frame
    Frames(2);                     // 0.1 s: 5 steps
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "fixed"), 5);
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.02f, 1e-7f);

    trace.clear();
    Time::timeScale() = 0;
    Frames(3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "fixed"), 0);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::realDeltaTime(), 0.05f, 1e-6f);
    // Frames count on while time stands still: 2 before the scale went to zero and 3 after.
    EXPECT_EQ(Time::frameCount(), 5);
}

struct Waiter : Component {
    int scaled = 0, real = 0, until = 0, nested = 0;
    bool flag = false;
    Routine Scaled() {
        co_await Seconds{1.0f};
        ++scaled;
    }
    Routine Real() {
        co_await RealSeconds{1.0f};
        ++real;
    }
    Routine WaitFlag() {
        // The condition reads flag through this each time it is checked, so a test can release the
        // routine from outside by setting the member.
        co_await Until{[this] { return flag; }};
        ++until;
    }
    Routine Inner() {
        co_await NextFrame{};
        co_await NextFrame{};
        nested += 10;
    }
    Routine Outer() {
        // Awaiting a routine runs it to its end first, so nested goes from 0 to 10 and then to 11.
        // A value of 1 would mean that the outer one did not wait.
        co_await Inner();
        ++nested;
    }
};

TEST_F(FrameTest, ScaledSecondsStallUnderTimeScaleZeroWhileRealSecondsPass) {
    auto* w = host->scene().CreateObject("w")->CreateComponent<Waiter>();
    w->StartRoutine(w->Scaled());
    w->StartRoutine(w->Real());
    Time::timeScale() = 0;
    Frames(90);  // 1.5 s of real time
    EXPECT_EQ(w->scaled, 0);
    EXPECT_EQ(w->real, 1);
    Time::timeScale() = 1;
    // 59 frames of 1/60 s are about 0.983 s, just short of the wait. Two more pass it clearly, so
    // rounding at exactly 60 frames cannot decide the result.
    Frames(59);
    EXPECT_EQ(w->scaled, 0);
    Frames(2);
    EXPECT_EQ(w->scaled, 1);
}

TEST_F(FrameTest, UntilAndNestedRoutines) {
    auto* w = host->scene().CreateObject("w")->CreateComponent<Waiter>();
    w->StartRoutine(w->WaitFlag());
    w->StartRoutine(w->Outer());
    // Starting Outer already brought Inner to its first wait. This frame moves it to the second
    // wait, and the next one lets it finish.
    Frames(1);
    EXPECT_EQ(w->until, 0);
    EXPECT_EQ(w->nested, 0);
    w->flag = true;
    Frames(1);
    EXPECT_EQ(w->until, 1);
    EXPECT_EQ(w->nested, 11);  // inner finished, then outer went on in the same frame
    EXPECT_EQ(w->RunningRoutines(), 0u);
}

struct Twin : Component {
    int a = 0, b = 0;
    Routine Count(int* n) {
        while (true) {
            // Counting before the wait makes StartRoutine itself count once, so three frames later
            // the value is 4. The pointer must stay valid as long as the routine runs; here it
            // points into the component that owns the routine.
            ++*n;
            co_await NextFrame{};
        }
    }
};

TEST_F(FrameTest, TwoRoutinesOfOneComponentRunTogetherAndStopTogether) {
    auto* t = host->scene().CreateObject("t")->CreateComponent<Twin>();
    t->StartRoutine(t->Count(&t->a));
    t->StartRoutine(t->Count(&t->b));
    EXPECT_EQ(t->a, 1);  // ran at once to the first wait
    Frames(3);
    EXPECT_EQ(t->a, 4);
    EXPECT_EQ(t->b, 4);
    EXPECT_EQ(t->RunningRoutines(), 2u);
    t->StopAllRoutines();
    Frames(3);
    EXPECT_EQ(t->a, 4);
    EXPECT_EQ(t->b, 4);
    EXPECT_EQ(t->RunningRoutines(), 0u);

    // Stopping one leaves the other.
    RoutineId id = t->StartRoutine(t->Count(&t->a));
    t->StartRoutine(t->Count(&t->b));
    // Both counters went from 4 to 5 when their routines started. From here a stays at 5, while
    // two frames take b to 7.
    t->StopRoutine(id);
    Frames(2);
    EXPECT_EQ(t->a, 5);
    EXPECT_EQ(t->b, 7);
}

TEST_F(FrameTest, QuitEventFiresOnce) {
    int quits = 0;
    host->onQuit.Subscribe([&] { ++quits; });
    host->RequestQuit();
    host->RequestQuit();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(host->QuitRequested());
    host->Run(100);  // returns at once
    // No frame ran anywhere in this test, so the zero shows that Run left before its first frame,
    // and that the event fired from RequestQuit itself.
    EXPECT_EQ(Time::frameCount(), 0);
}

}  // namespace
}  // namespace emberloft
