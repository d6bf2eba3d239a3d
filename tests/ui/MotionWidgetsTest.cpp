/*
 * Steps small motion and display widgets through frames of a fixed length and compares positions,
 * scales and angles with values worked out by hand. A test sets the component's fields first,
 * since the first frame is the one in which it starts and may record its end points. Many counts
 * are therefore written as 1 + n: the starting frame, then n frames of motion. Where timing
 * matters, values are collected frame by frame, so a pause that is one frame too long shows up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HostFixture.h"
#include "ui/Bounce.h"
#include "ui/Compass.h"
#include "ui/DefaultVelocity.h"
#include "ui/ExclamationShaker.h"
#include "ui/FPSDisplay.h"
#include "ui/Rotate.h"
#include "ui/ScaleBounce.h"
#include "ui/SetToObjectPosition.h"

namespace emberloft {
namespace {

// Quarter-second frames keep every sum of frame times exact.
class MotionTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host->SetFrameSeconds(0.25f);
    }
    Scene& scene() { return host->scene(); }
};

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// One leg takes 2 s, or eight frames, so the 8 units to the target make 1 unit a frame. The
// starting frame does not move the object, which is why four more frames end at 4.
TEST_F(MotionTest, BounceReachesTheTargetInOneLegAndIsBackAfterTwo) {
    SceneObject* target = scene().CreateObject("target");
    target->SetPosition({8, 0, 4});
    SceneObject* o = scene().CreateObject("mover");
    o->SetPosition({0, 0, 4});
    auto* b = o->CreateComponent<Bounce>();
    b->targetTransform = target;
    Frames(1);  // starts: the end points are recorded
    Frames(4);
    ExpectNear(o->position(), {4, 0, 4}, "half way after 1 s");
    Frames(4);
    ExpectNear(o->position(), {8, 0, 4}, "at the target after 2 s");
    Frames(4);
    ExpectNear(o->position(), {4, 0, 4}, "half way back after 3 s");
    Frames(4);
    ExpectNear(o->position(), {0, 0, 4}, "back at the start after 4 s");
    Frames(1);
    ExpectNear(o->position(), {1, 0, 4}, "and off again");
}

TEST_F(MotionTest, BouncePausesAtBothEnds) {
    SceneObject* target = scene().CreateObject("target");
    target->SetPosition({8, 0, 0});
    SceneObject* o = scene().CreateObject("mover");
    auto* b = o->CreateComponent<Bounce>();
    b->targetTransform = target;
    b->moveWaitTime = 1;
    b->moveBackWaitTime = 0.5f;
    // Ends exactly on arrival at the target, so the first value collected below belongs to the
    // pause.
    Frames(1 + 8);
    std::vector<float> xs;
    // The 16 frames are 4 of pause at 8, 8 of travel from 7 down to 0, 2 of pause at 0 and 2 of
    // the next leg. The third 0 in the list is the arrival.
    for (int i = 0; i < 16; ++i) {
        Frames(1);
        xs.push_back(o->position().x);
    }
    // 1 s at the target, then 8 frames back, then half a second at the start.
    const std::vector<float> expected{8, 8, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 1, 2};
    // Exact comparison of floats works here because the frame time and the steps are exact in
    // binary.
    EXPECT_EQ(xs, expected);
}

// Without a target the slide is percent times width along x: 0.5 of 200 gives 100 after one leg of
// eight frames. The starting offset of 30, 40 is dropped in the first frame, so the slide begins
// at zero.
TEST_F(MotionTest, BounceInUiModeSlidesByAShareOfItsWidth) {
    // The parent can be a scene object or a RectTransform, so a bare null would not say which is
    // meant.
    auto* canvasRect = RectTransform::CreateObject("Canvas", static_cast<SceneObject*>(nullptr));
    canvasRect->sceneObject()->CreateComponent<Canvas>();
    auto* rt = RectTransform::CreateObject("arrow", canvasRect);
    rt->sizeOverAnchors = {200, 40};
    rt->anchorOffset = {30, 40};
    auto* b = rt->sceneObject()->CreateComponent<Bounce>();
    b->goToTarget = false;
    b->percent = 0.5f;
    Frames(1);
    EXPECT_EQ(rt->anchorOffset, Vector2(0, 0));
    EXPECT_FLOAT_EQ(b->width, 200);
    Frames(8);
    EXPECT_NEAR(rt->anchorOffset.x, 100, 1e-4f);
    EXPECT_FLOAT_EQ(rt->anchorOffset.y, 0);
}

// Disabling gives up the leg under way instead of pausing it. After enabling, the object stays at
// 6 through the four frames of delay, then jumps to 1: the recorded start at 0 plus one step, not
// one step on from 6.
TEST_F(MotionTest, ReEnabledBounceStartsAgainWithTheFirstLegAfterTheDelay) {
    SceneObject* target = scene().CreateObject("target");
    target->SetPosition({8, 0, 0});
    SceneObject* o = scene().CreateObject("mover");
    auto* b = o->CreateComponent<Bounce>();
    b->targetTransform = target;
    b->delay = 1;
    Frames(1 + 4);
    EXPECT_FLOAT_EQ(o->position().x, 0) << "still waiting out the delay";
    Frames(8 + 2);  // at the target, then two frames of the way back
    EXPECT_FLOAT_EQ(o->position().x, 6);
    b->SetEnabled(false);
    Frames(3);
    EXPECT_FLOAT_EQ(o->position().x, 6) << "a disabled bounce does not move";
    b->SetEnabled(true);
    Frames(4);
    EXPECT_FLOAT_EQ(o->position().x, 6) << "the delay comes first";
    Frames(1);
    EXPECT_FLOAT_EQ(o->position().x, 1) << "then leg A from the recorded start";
}

// Growing and shrinking take bounceTime each and settling takes half of it. With 1 s and
// quarter-second frames that is 4 steps of 0.25 up, 4 of 0.375 down and 2 of 0.25 back to 1, then
// 2 frames of rest.
TEST_F(MotionTest, ScaleBouncePulsesThroughItsThreePhasesAndWaits) {
    SceneObject* o = scene().CreateObject("button");
    auto* s = o->CreateComponent<ScaleBounce>();
    s->smallScale = Vector3(0.5f);
    s->bounceTime = 1;
    s->waitTime = 0.5f;
    s->StartBounce();
    std::vector<float> xs;
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        xs.push_back(o->localScale().x);
    }
    const std::vector<float> expected{
        1.25f, 1.5f, 1.75f, 2,          // grow: normal -> large
        1.625f, 1.25f, 0.875f, 0.5f,    // shrink: large -> small
        0.75f, 1,                       // settle: small -> normal
        1, 1,                           // rest: half a second
        1.25f, 1.5f, 1.75f};            // the next pulse
    ASSERT_EQ(xs.size(), expected.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-5f) << "frame " << i + 1;
}

TEST_F(MotionTest, ScaleBounceStoppedMidPulseKeepsItsScale) {
    SceneObject* o = scene().CreateObject("button");
    auto* s = o->CreateComponent<ScaleBounce>();
    s->start = true;  // defaults: 1.2 s up to twice the size
    // Three or four steps of 0.25 s out of 1.2 s give about 1.63 or 1.83, so the bounds hold
    // whether or not the starting frame already grows.
    Frames(1 + 3);
    const Vector3 mid = o->localScale();
    EXPECT_GT(mid.x, 1.5f);
    EXPECT_LT(mid.x, 2.0f);
    s->StopBounce();
    // Five seconds is longer than a whole pulse, so a routine still running would have changed the
    // scale.
    Frames(20);
    EXPECT_EQ(o->localScale(), mid);
    s->StartBounce();
    Frames(1);
    EXPECT_NEAR(o->localScale().x, 1 + 0.25f / 1.2f, 1e-5f) << "a new pulse grows from the normal scale";
}

TEST_F(MotionTest, ShakerRestsUprightBetweenBurstsAndStartsEachFromZero) {
    // 1/64 s is exact in binary as well, and fine enough to follow the quick wobble.
    host->SetFrameSeconds(1.0f / 64);
    auto* rt = RectTransform::CreateObject("mark", static_cast<SceneObject*>(nullptr));
    auto* shaker = rt->sceneObject()->CreateComponent<ExclamationShaker>();
    shaker->rotationSize = 20;
    shaker->rotationSpeed = 9;
    shaker->shakeTime = 1;
    shaker->waitTime = 2;
    std::vector<float> angles;
    // Nine seconds leave room for about three rounds of 1 s shaking and 2 s waiting, so at least
    // two rests must appear.
    for (int i = 0; i < 64 * 9; ++i) {
        Frames(1);
        angles.push_back(shaker->CurrentAngle());
        EXPECT_LE(std::fabs(angles.back()), 20.0f);
        // An angle of exactly zero must also leave the object's rotation at identity, with no
        // remainder from the last wobble.
        if (angles.back() == 0.0f) {
            EXPECT_EQ(rt->sceneObject()->localRotation(), Quaternion(1, 0, 0, 0)) << "frame " << i;
        }
    }
    // Find the rests: runs of exactly upright frames.
    std::vector<std::pair<int, int>> rests;  // first frame, length
    for (int i = 0; i < static_cast<int>(angles.size());) {
        if (angles[static_cast<std::size_t>(i)] != 0.0f) {
            ++i;
            continue;
        }
        int j = i;
        while (j < static_cast<int>(angles.size()) && angles[static_cast<std::size_t>(j)] == 0.0f) ++j;
        // A wobble can touch zero for a moment in passing, so only runs of more than 8 frames
        // count as a rest.
        if (j - i > 8) rests.push_back({i, j - i});
        i = j;
    }
    ASSERT_GE(rests.size(), 2u);
    for (auto [first, length] : rests) {
        if (first + length >= static_cast<int>(angles.size())) continue;  // cut off by the end
        // Two seconds at 64 frames a second are 128 frames, and up to two more are allowed for the
        // change between phases.
        EXPECT_GE(length, 2 * 64) << "rests for the wait time";
        EXPECT_LE(length, 2 * 64 + 2);
        EXPECT_LT(std::fabs(angles[static_cast<std::size_t>(first + length)]), 0.05f) << "a burst starts from upright";
    }
    float peak = 0;
    for (float a : angles) peak = std::max(peak, std::fabs(a));
    EXPECT_GT(peak, 10.0f) << "it does wobble";
}

TEST_F(MotionTest, ShakerStopsWhenDisabledAndRestartsItsPhase) {
    auto* rt = RectTransform::CreateObject("mark", static_cast<SceneObject*>(nullptr));
    auto* shaker = rt->sceneObject()->CreateComponent<ExclamationShaker>();
    shaker->rotationSize = 20;
    shaker->rotationSpeed = 3;
    // Moves the phase above zero first; otherwise the check for a reset to zero would prove
    // nothing.
    Frames(3);
    EXPECT_GT(shaker->sineVal, 0.0f);
    rt->sceneObject()->SetActive(false);
    EXPECT_EQ(shaker->RunningRoutines(), 0u);
    rt->sceneObject()->SetActive(true);
    EXPECT_FLOAT_EQ(shaker->sineVal, 0.0f);
    // Exactly one routine: a second one left from before would advance the phase twice a frame.
    EXPECT_EQ(shaker->RunningRoutines(), 1u);
}

// The needle's z angle is the negated heading. The expected values fit a north point at z = 10 on
// the axis: from x = 10 it lies due west, heading -90, needle 90; from x = -10 the heading is 90
// and the needle -90, written as 270.
TEST_F(MotionTest, CompassNeedleTurnsByTheHeadingTowardsTheNorthPoint) {
    const struct {
        Vector3 at;
        float needleZ;
    } cases[] = {
        {{0, 0, 0}, 0},     // facing the point already
        {{10, 0, 10}, 90},  // the point is to the west: heading -90 about y
        {{-10, 0, 10}, 270},
        {{0, 0, 20}, 180},
    };
    SceneObject* compass = scene().CreateObject("compass");
    auto* needle = RectTransform::CreateObject("needle", static_cast<SceneObject*>(nullptr));
    auto* c = scene().CreateObject("ui")->CreateComponent<Compass>();
    c->compassTransform = compass;
    c->CompassNeedle = needle;
    for (const auto& k : cases) {
        compass->SetPosition(k.at);
        Frames(1);
        Vector3 e = needle->sceneObject()->localEulerAngles();
        // Folds the angle into 0 to 360, so that -90 and 270 compare as equal.
        EXPECT_NEAR(std::fmod(e.z + 360.0f, 360.0f), k.needleZ, 0.05f) << k.at.x << "," << k.at.z;
        EXPECT_NEAR(e.x, 0, 1e-3f);
    }
}

TEST_F(MotionTest, SetToObjectPositionFollowsTheTargetOrItsFirstChild) {
    SceneObject* target = scene().CreateObject("target");
    target->SetPosition({3, 4, 5});
    SceneObject* child = scene().CreateObject("child", target);
    child->SetLocalPosition({1, 0, 0});
    SceneObject* follower = scene().CreateObject("follower");
    auto* f = follower->CreateComponent<SetToObjectPosition>();
    f->target = target;
    Frames(1);
    ExpectNear(follower->position(), {3, 4, 5}, "follows the target");
    f->useChild = true;
    Frames(1);
    ExpectNear(follower->position(), {4, 4, 5}, "follows its first child");
    DestroyNow(child);
    // The target moves away as well, so the check also shows that the follower does not fall back
    // to the target when the child is gone.
    target->SetPosition({0, 0, 0});
    Frames(1);
    ExpectNear(follower->position(), {4, 4, 5}, "no child: stays");
}

// The speed set here is overwritten at the start with 10 about z and nothing about x and y. Five
// frames of 0.25 s at 10 degrees a second give 12.5.
TEST_F(MotionTest, RotateTurnsTenDegreesASecondWhateverTheSceneSet) {
    SceneObject* spinner = scene().CreateObject("spinner");
    auto* r = spinner->CreateComponent<Rotate>();
    r->rotationSpeed = {5, 5, 99};
    Frames(1 + 4);  // the starting frame turns too: five quarter seconds
    EXPECT_FLOAT_EQ(r->rotationSpeed.z, 10);
    Vector3 e = spinner->localEulerAngles();
    EXPECT_NEAR(e.z, 12.5f, 1e-3f);
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.y, 0, 1e-3f);
}

TEST_F(MotionTest, DefaultVelocityGivesTheBodyItsStartingSpeed) {
    SceneObject* o = scene().CreateObject("ball");
    auto* body = o->CreateComponent<Rigidbody>();
    // Gravity would change the y speed within the same frame.
    body->useGravity = false;
    auto* d = o->CreateComponent<DefaultVelocity>();
    d->velocity = {1, 2, 3};
    Frames(1);
    ExpectNear(body->velocity(), {1, 2, 3}, "velocity");
}

// The shown time is a running average that moves a tenth of the way to the real frame time each
// frame: from 0, the first 0.02 s frame gives 0.002, and after 200 frames the remaining gap is
// negligible.
TEST_F(MotionTest, FpsDisplayAveragesTheFrameTimeInTheTopLeftCorner) {
    host->SetFrameSeconds(0.02f);
    auto* fps = scene().CreateObject("fps")->CreateComponent<FPSDisplay>();
    Frames(1);
    EXPECT_NEAR(fps->deltaTime, 0.002f, 1e-6f);
    Frames(199);
    EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-5f);
    Text* label = fps->label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, FPSDisplay::Label(fps->deltaTime));
    EXPECT_EQ(label->color, (Color{0, 0, 0.5f, 1}));
    const Vector2 screen = Canvas::CurrentScreenSize();
    // Text size and label height are both 2% of the screen height, with the font size rounded to a
    // whole number.
    EXPECT_EQ(label->fontSize, static_cast<int>(std::lround(screen.y * 0.02f)));
    UiRect r = label->rectTransform()->GetScreenRect(screen);
    EXPECT_NEAR(r.x, 0, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f);
    EXPECT_NEAR(r.height, screen.y * 0.02f, 1e-3f);
    EXPECT_EQ(FPSDisplay::Label(0.02f), "20.0 ms (50 fps)");
    // A frame time of zero has no rate, so the label leaves out the fps part instead of dividing
    // by zero.
    EXPECT_EQ(FPSDisplay::Label(0.0f), "0.0 ms");
}

}  // namespace
}  // namespace emberloft
