#include "game/DayNightCycle.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

class DayNightCycleTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Scene& scene = host->scene();
        auto* camObject = scene.CreateObject("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->SetPosition({3, 20, -7});
        cam = camObject->CreateComponent<Camera>();
        sun = scene.CreateObject("Sun")->CreateComponent<Light>();
        body = scene.CreateObject("Celestial");
        cycle = scene.CreateObject("Cycle")->CreateComponent<DayNightCycle>();
        cycle->mainCam = cam;
        cycle->directionalLight = sun;
        cycle->celestialBody = body;
    }
    bool InHold() const { return cycle->delayCount < cycle->delayLength; }
    /// Runs frames of dt until the current hold is over (the next frame moves the blend);
    /// false if that takes longer than any hold should.
    bool FinishHold(float dt) { return RunWhile(dt, true); }
    /// Runs frames of dt until a hold begins.
    bool RunToNextHold(float dt) { return RunWhile(dt, false); }
    bool RunWhile(float dt, bool holding) {
        for (int i = 0; i < static_cast<int>(200.0f / dt); ++i) {
            if (InHold() != holding) return true;
            cycle->OnUpdate(dt);
        }
        return false;
    }

    Camera* cam = nullptr;
    Light* sun = nullptr;
    SceneObject* body = nullptr;
    DayNightCycle* cycle = nullptr;
};

void ExpectColorNear(const Color& a, const Color& b, float tol) {
    EXPECT_NEAR(a.r, b.r, tol);
    EXPECT_NEAR(a.g, b.g, tol);
    EXPECT_NEAR(a.b, b.b, tol);
    EXPECT_NEAR(a.a, b.a, tol);
}

TEST_F(DayNightCycleTest, StartsAtFullDay) {
    RenderSettings::fogTint() = {1, 0, 0, 1};
    cam->backgroundColor = {0, 1, 0, 1};
    sun->intensity = 0.1f;
    RenderSettings::ambientStrength() = 0.1f;
    cycle->OnStart();
    EXPECT_EQ(RenderSettings::fogTint(), cycle->dayColor);
    EXPECT_EQ(cam->backgroundColor, cycle->dayColor);
    EXPECT_FLOAT_EQ(sun->intensity, 1.0f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientStrength(), 0.85f);
}

TEST_F(DayNightCycleTest, OneCycleIs190SecondsOfDayDuskNightAndDawn) {
    // Frame times that add up exactly and ones that do not.
    for (float dt : {1.0f / 16.0f, 1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        cycle = host->scene().CreateObject("Cycle")->CreateComponent<DayNightCycle>();
        cycle->mainCam = cam;
        cycle->OnStart();
        struct HoldStart {
            double at;
            bool day;
        };
        std::vector<HoldStart> starts;
        double t = 0;
        bool wasHolding = false;
        const int frames = static_cast<int>(400.0 / dt);
        for (int i = 0; i < frames; ++i) {
            cycle->OnUpdate(dt);
            t += dt;
            bool holding = InHold();
            if (holding && !wasHolding) starts.push_back({t, cycle->dayDelay});
            wasHolding = holding;
        }
        ASSERT_EQ(starts.size(), 5u);
        const struct {
            double at;
            bool day;
        } expected[] = {{0, true}, {140, false}, {190, true}, {330, false}, {380, true}};
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_EQ(starts[k].day, expected[k].day) << k;
            // Each hold begins one frame into its transition; a hold may overrun by a
            // frame where frame times do not add up exactly.
            EXPECT_NEAR(starts[k].at, expected[k].at + dt, (1.5 + static_cast<double>(k)) * dt) << k;
        }
    }
}

TEST_F(DayNightCycleTest, DayAndNightStandJustOffTheEndsOfTheBlend) {
    const float dt = 1.0f / 16.0f;
    cycle->OnStart();
    cycle->OnUpdate(dt);
    ASSERT_TRUE(InHold());
    EXPECT_GT(cycle->prevLerp, 0.0f);
    EXPECT_LT(cycle->prevLerp, 0.01f);
    ExpectColorNear(RenderSettings::fogTint(), cycle->dayColor, 0.01f);
    ASSERT_TRUE(FinishHold(dt));
    ASSERT_TRUE(RunToNextHold(dt));  // dusk, up to the night hold
    EXPECT_TRUE(cycle->nightDelay);
    EXPECT_FALSE(cycle->dayDelay);
    EXPECT_LT(cycle->prevLerp, 1.0f);
    EXPECT_GT(cycle->prevLerp, 0.99f);
    ExpectColorNear(RenderSettings::fogTint(), cycle->nightColor, 0.01f);
    ExpectColorNear(cam->backgroundColor, cycle->nightColor, 0.01f);
    EXPECT_NEAR(sun->intensity, 0.35f, 0.01f);
    EXPECT_NEAR(RenderSettings::ambientStrength(), 0.35f, 0.01f);
}

TEST_F(DayNightCycleTest, AFrameInsideAHoldChangesNothing) {
    const float dt = 1.0f / 16.0f;
    cycle->OnStart();
    for (int i = 0; i < 100; ++i) cycle->OnUpdate(dt);
    ASSERT_TRUE(InHold());
    // Values a hold must not touch, set apart from anything the cycle would write.
    RenderSettings::fogTint() = {0.2f, 0.3f, 0.4f, 1};
    cam->backgroundColor = {0.5f, 0.6f, 0.7f, 1};
    sun->intensity = 0.77f;
    RenderSettings::ambientStrength() = 0.66f;
    const Quaternion rotation = body->rotation();
    const float time = cycle->time, prev = cycle->prevLerp, count = cycle->delayCount;

    cycle->OnUpdate(dt);

    EXPECT_EQ(RenderSettings::fogTint(), (Color{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_EQ(cam->backgroundColor, (Color{0.5f, 0.6f, 0.7f, 1}));
    EXPECT_EQ(sun->intensity, 0.77f);
    EXPECT_EQ(RenderSettings::ambientStrength(), 0.66f);
    EXPECT_EQ(body->rotation(), rotation);
    EXPECT_EQ(cycle->time, time);
    EXPECT_EQ(cycle->prevLerp, prev);
    EXPECT_FLOAT_EQ(cycle->delayCount, count + dt);
}

TEST_F(DayNightCycleTest, DuskBlendsSkyFogAndLightsTowardsNight) {
    const float dt = 1.0f / 16.0f;
    cycle->OnStart();
    cycle->OnUpdate(dt);
    ASSERT_TRUE(FinishHold(dt));
    // The blend then rises by dt / 20 each frame from where the hold left it.
    const struct {
        float seconds;  // into the dusk, counting the frame that started the hold
        float blend;
    } points[] = {{5, 0.25f}, {10, 0.5f}, {15, 0.75f}};
    float done = dt;
    for (const auto& p : points) {
        SCOPED_TRACE(p.seconds);
        while (done < p.seconds - dt / 2) {
            cycle->OnUpdate(dt);
            done += dt;
        }
        const float b = p.blend;
        EXPECT_NEAR(cycle->prevLerp, b, 1e-4f);
        const Color expect = Color::Lerp(cycle->dayColor, cycle->nightColor, b);
        ExpectColorNear(RenderSettings::fogTint(), expect, 1e-4f);
        ExpectColorNear(cam->backgroundColor, expect, 1e-4f);
        EXPECT_NEAR(sun->intensity, 1.0f + (0.35f - 1.0f) * b, 1e-4f);
        EXPECT_NEAR(RenderSettings::ambientStrength(), 0.85f + (0.35f - 0.85f) * b, 1e-4f);
    }
}

TEST_F(DayNightCycleTest, TheBodyTurnsHalfATurnPerTransitionAndStaysWithTheCamera) {
    const float dt = 1.0f / 16.0f;
    cycle->OnStart();
    cycle->OnUpdate(dt);  // the first frame of the dusk turns it, and starts the day hold
    EXPECT_LT(Math::Distance(body->position(), {3, 20, -7}), 1e-4f);
    const Quaternion afterFirst = body->rotation();

    // The player walks off during the hold: the body keeps to the camera but does not turn.
    cam->sceneObject()->SetPosition({40, 22, 15});
    cycle->OnUpdate(dt);
    ASSERT_TRUE(InHold());
    EXPECT_LT(Math::Distance(body->position(), {40, 22, 15}), 1e-4f);
    EXPECT_EQ(body->rotation(), afterFirst);

    // 9 degrees a second about the body's own left axis: a quarter turn puts its forward
    // up, a whole transition turns it right round.
    ASSERT_TRUE(FinishHold(dt));
    for (int i = 1; i < 160; ++i) cycle->OnUpdate(dt);
    EXPECT_LT(Math::Distance(body->forward(), Vec3::up), 1e-3f);
    for (int i = 160; i < 320; ++i) cycle->OnUpdate(dt);
    EXPECT_LT(Math::Distance(body->forward(), Vec3::back), 1e-3f);
    EXPECT_LT(Math::Distance(body->up(), Vec3::down), 1e-3f);
}

TEST_F(DayNightCycleTest, MissingSceneReferencesAreSkipped) {
    cycle->directionalLight = nullptr;
    cycle->celestialBody = nullptr;
    sun->intensity = 0.5f;
    cycle->mainCam = nullptr;  // falls back to the scene's main camera
    cycle->OnStart();
    EXPECT_EQ(cam->backgroundColor, cycle->dayColor);
    for (int i = 0; i < 3000; ++i) cycle->OnUpdate(0.05f);
    EXPECT_EQ(cam->backgroundColor, RenderSettings::fogTint());

    host->scene().DestroyNow(cam->sceneObject());
    for (int i = 0; i < 3000; ++i) cycle->OnUpdate(0.05f);
    EXPECT_EQ(sun->intensity, 0.5f);  // not wired, never touched
}

}  // namespace
}  // namespace emberloft
