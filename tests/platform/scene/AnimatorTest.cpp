/*
 * Checks keyed animation from single tracks up to whole state machines. The first tests sample an
 * AnimationTrack directly; the rest build an Animator on a small model, advance its time by known
 * steps and read the result from the x position of one part. Most clips are straight slides or
 * constant poses, so each expected x can be worked out by hand from the time played and the blend
 * weights. Parameters set before an Advance decide which transitions that same Advance takes.
 * States are referred to by the index AddState returns, with 0 for the first one added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Animator.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

// A clip moving one part along x from x0 to x1 over len seconds.
std::shared_ptr<AnimationClip> Slide(std::string name, float x0, float x1, float len, std::string part = "Arm") {
    // Equal x0 and x1 make a constant pose: the sampled time then no longer matters, and the
    // part's x shows the blend weight alone. The y of both keys is 0, which sets a clip's pose
    // apart from the arm's rest place.
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    AnimationTrack t;
    t.partPath = std::move(part);
    t.times = {0.0f, len};
    t.values = {Vector4(x0, 0, 0, 0), Vector4(x1, 0, 0, 0)};
    c->tracks.push_back(t);
    return c;
}

AnimatorState StateOf(std::string name, std::shared_ptr<AnimationClip> clip, bool loop = true) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.loop = loop;
    return s;
}

// The arm rests at y = 5 while the Slide clips write y = 0, so its y tells whether a clip is
// posing it or it stands at its rest place.
class AnimatorTest : public test::HostTest {
protected:
    void SetUp() override {
        // Has to come first: the lines below already create objects in the host's scene.
        HostTest::SetUp();
        root = host->scene().CreateObject("Model");
        arm = host->scene().CreateObject("Arm", root);
        arm->SetLocalPosition({0, 5, 0});
        anim = root->CreateComponent<Animator>();
    }
    float ArmX() const { return arm->localPosition().x; }

    SceneObject* root = nullptr;
    SceneObject* arm = nullptr;
    Animator* anim = nullptr;
};

TEST(AnimationTrackTest, SamplesKeysExactly) {
    AnimationTrack lin;
    lin.times = {0.0f, 1.0f, 3.0f};
    lin.values = {Vector4(0), Vector4(2, 4, 0, 0), Vector4(0)};
    AnimationTrack step = lin;
    step.interpolation = KeyInterpolation::Step;
    struct Case {
        const AnimationTrack* track;
        float t;
        float x, y;
    } cases[] = {
        {&lin, -1.0f, 0, 0}, {&lin, 0.25f, 0.5f, 1.0f}, {&lin, 1.0f, 2, 4},   {&lin, 2.0f, 1, 2},
        {&lin, 9.0f, 0, 0},  {&step, 0.5f, 0, 0},       {&step, 2.5f, 2, 4}, {&step, 3.0f, 0, 0},
    };
    // Linear keys mix by the share of their own interval: t = 2 is halfway from 1 to 3, so (2, 4)
    // falls to (1, 2). A step track keeps (2, 4) until t reaches 3 exactly. Times outside the keys
    // hold the first or last value.
    for (const Case& c : cases) {
        const Vector4 v = c.track->Sample(c.t);
        EXPECT_FLOAT_EQ(v.x, c.x) << "t=" << c.t;
        EXPECT_FLOAT_EQ(v.y, c.y) << "t=" << c.t;
    }
    // A track with no keys gives zeros.
    EXPECT_EQ(AnimationTrack{}.Sample(1.0f), Vector4(0));
}

TEST(AnimationTrackTest, RotationsTurnSphericallyTheShortWay) {
    AnimationTrack r;
    r.property = TrackProperty::Rotation;
    r.times = {0.0f, 1.0f};
    const Quaternion a = Math::RotationAbout(0.0f, Vector3(0, 1, 0));
    // -q is the same 90-degree turn: the midpoint must still be 45 degrees, not 135.
    const Quaternion b = -Math::RotationAbout(90.0f, Vector3(0, 1, 0));
    // Keys store a rotation as x, y, z, w, while the Quaternion constructor takes w first; hence
    // the reordering here and when reading the sample back.
    r.values = {Vector4(a.x, a.y, a.z, a.w), Vector4(b.x, b.y, b.z, b.w)};
    const Vector4 v = r.Sample(0.5f);
    const Quaternion mid(v.w, v.x, v.y, v.z);
    // A 45-degree turn about y takes +z to x = z = 0.707. Going the long way round would make both
    // negative.
    const Vector3 turned = mid * Vector3(0, 0, 1);
    EXPECT_NEAR(turned.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(turned.z, std::sqrt(0.5f), 1e-5f);
}

TEST_F(AnimatorTest, PosesThePartAtAKnownTime) {
    // The first state added becomes current without a call to Play. At 0.5 s of 2 s the slide from
    // 0 to 8 is a quarter done, which gives 2.
    anim->AddState(StateOf("Slide", Slide("slide", 0, 8, 2.0f), /*loop=*/false));
    anim->Advance(0.5f);
    EXPECT_FLOAT_EQ(ArmX(), 2.0f);
    EXPECT_FLOAT_EQ(arm->localPosition().y, 0.0f);  // the clip owns the whole translation
    anim->Advance(1.0f);
    EXPECT_FLOAT_EQ(ArmX(), 6.0f);
    anim->Advance(5.0f);  // a clip played once holds its last key
    EXPECT_FLOAT_EQ(ArmX(), 8.0f);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, LoopingClipWrapsAndTheHostDrivesIt) {
    anim->AddState(StateOf("Slide", Slide("slide", 0, 1, 1.0f)));
    anim->Advance(1.25f);
    EXPECT_NEAR(ArmX(), 0.25f, 1e-5f);
    const float before = ArmX();
    // Here the host's frames advance the animator, not the test. The clip is at 0.25 of its 1 s,
    // so another 0.1 s does not reach the wrap.
    Frames(6);  // 0.1 s at the headless frame time
    EXPECT_NEAR(ArmX(), before + 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, TransitionsFireOnlyWhenTheirConditionsHold) {
    const int p = Animator::ParamId("P");
    // In each condition the third value is the float threshold and the fourth the integer to
    // compare with. Thresholds are strict: 0.5 is not above 0.5. A bool that was not set does not
    // count as true.
    struct Case {
        const char* what;
        AnimatorCondition cond;
        std::function<void(Animator&)> set;
        bool fires;
    } cases[] = {
        {"bool true", {ConditionKind::IsTrue, p}, [&](Animator& a) { a.SetBool(p, true); }, true},
        {"bool unset", {ConditionKind::IsTrue, p}, [](Animator&) {}, false},
        {"bool false", {ConditionKind::IsFalse, p}, [&](Animator& a) { a.SetBool(p, false); }, true},
        {"float above", {ConditionKind::Above, p, 0.5f}, [&](Animator& a) { a.SetFloat(p, 0.6f); }, true},
        {"float at threshold", {ConditionKind::Above, p, 0.5f}, [&](Animator& a) { a.SetFloat(p, 0.5f); }, false},
        {"float below", {ConditionKind::Below, p, 0.5f}, [&](Animator& a) { a.SetFloat(p, 0.4f); }, true},
        {"int equal", {ConditionKind::Equals, p, 0, 3}, [&](Animator& a) { a.SetInteger(p, 3); }, true},
        {"int other", {ConditionKind::Equals, p, 0, 3}, [&](Animator& a) { a.SetInteger(p, 4); }, false},
        {"int not equal", {ConditionKind::NotEquals, p, 0, 3}, [&](Animator& a) { a.SetInteger(p, 4); }, true},
        {"trigger", {ConditionKind::Trigger, p}, [&](Animator& a) { a.SetTrigger(p); }, true},
        {"other trigger", {ConditionKind::Trigger, p}, [](Animator& a) { a.SetTrigger("Q"); }, false},
    };
    // Each case gets its own object and animator, so no parameter or trigger is left over from the
    // case before.
    for (const Case& c : cases) {
        SceneObject* o = host->scene().CreateObject(c.what);
        auto* a = o->CreateComponent<Animator>();
        a->AddState(StateOf("A", Slide("a", 0, 0, 1.0f)));
        const int b = a->AddState(StateOf("B", Slide("b", 1, 1, 1.0f)));
        a->AddTransition({0, b, {c.cond}});
        c.set(*a);
        a->Advance(0.1f);
        EXPECT_EQ(a->currentStateName(), c.fires ? "B" : "A") << c.what;
    }
}

TEST_F(AnimatorTest, TriggerPlaysOnceAndReturns) {
    anim->AddState(StateOf("Idle", Slide("idle", 0, 0, 1.0f)));
    const int dig = anim->AddState(StateOf("Dig", Slide("dig", 0, 1, 0.5f), /*loop=*/false));
    const int digId = Animator::ParamId("Dig");
    anim->AddTransition({AnimatorTransition::AnyState, dig, {{ConditionKind::Trigger, digId}}});
    // With no conditions, this transition waits only for the clip to play through: exitAt is a
    // share of the clip's length, not seconds.
    anim->AddTransition({dig, 0, {}, 0.0f, /*exitAt=*/1.0f});

    anim->SetTrigger("Dig");
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentStateName(), "Dig");
    EXPECT_FALSE(anim->IsTriggerSet(digId));  // taken by the transition
    int digFrames = 0;
    // Three seconds are far more than the clip needs. A trigger still set would start Dig again
    // and raise the count.
    for (int i = 0; i < 30; ++i) {
        anim->Advance(0.1f);
        if (anim->currentState() == dig) ++digFrames;
    }
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_EQ(digFrames, 4);  // 0.5 s of clip: 0.1 s played, four more frames, then back
}

TEST_F(AnimatorTest, CrossFadeWeightsBothClips) {
    anim->AddState(StateOf("Low", Slide("low", 0, 0, 1.0f)));
    const int high = anim->AddState(StateOf("High", Slide("high", 10, 10, 1.0f)));
    anim->AddTransition({0, high, {{ConditionKind::IsTrue, Animator::ParamId("Up")}}, /*fadeSeconds=*/1.0f});
    anim->Advance(0.1f);
    EXPECT_FLOAT_EQ(ArmX(), 0.0f);
    anim->SetBool("Up", true);
    // The step that starts the fade also counts towards it: 0.25 s of 1 s leaves Low at 0.75 and
    // High at 0.25, so x = 10 * 0.25 = 2.5.
    anim->Advance(0.25f);
    EXPECT_EQ(anim->currentStateName(), "High");
    EXPECT_EQ(anim->fadingOutState(), 0);
    EXPECT_FLOAT_EQ(anim->fadingOutWeight(), 0.75f);
    EXPECT_NEAR(ArmX(), 2.5f, 1e-5f);
    anim->Advance(0.5f);
    EXPECT_NEAR(ArmX(), 7.5f, 1e-5f);
    anim->Advance(0.5f);
    EXPECT_EQ(anim->fadingOutState(), -1);
    EXPECT_FLOAT_EQ(ArmX(), 10.0f);
}

TEST_F(AnimatorTest, CrossFadeReturnsPartsTheNewClipLeavesAlone) {
    anim->AddState(StateOf("Moved", Slide("moved", 4, 4, 1.0f)));
    // The empty path addresses the animator's own object, so this clip has no track for the arm.
    auto other = Slide("other", 0, 0, 1.0f, "");  // moves only the root
    const int still = anim->AddState(StateOf("Still", other));
    anim->AddTransition({0, still, {{ConditionKind::IsTrue, Animator::ParamId("Go")}}, 1.0f});
    anim->Advance(0.1f);
    EXPECT_FLOAT_EQ(ArmX(), 4.0f);
    anim->SetBool("Go", true);
    // Half the fade mixes the old clip's x = 4 with the rest x = 0. Once the fade is over, the arm
    // is back at y = 5 as well.
    anim->Advance(0.5f);
    EXPECT_NEAR(ArmX(), 2.0f, 1e-5f);  // halfway back to the arm's rest place
    anim->Advance(1.0f);
    EXPECT_FLOAT_EQ(ArmX(), 0.0f);
    EXPECT_FLOAT_EQ(arm->localPosition().y, 5.0f);
}

TEST_F(AnimatorTest, FloatBlendsTwoClips) {
    AnimatorState move = StateOf("Move", Slide("walk", 0, 0, 1.0f));
    move.blendClip = Slide("run", 4, 4, 0.5f);
    move.blendParam = Animator::ParamId("Vertical");
    move.blendFrom = 0.0f;
    move.blendTo = 1.0f;
    anim->AddState(move);
    struct Case {
        float vertical, x;
    } cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 2.0f}, {1.0f, 4.0f}, {3.0f, 4.0f}};
    // The weight is the parameter's place between blendFrom and blendTo, held within 0 and 1: 0.25
    // gives 4 * 0.25 = 1, while -1 and 3 give the pure clips.
    for (const Case& c : cases) {
        anim->SetFloat("Vertical", c.vertical);
        anim->Advance(0.05f);
        EXPECT_NEAR(ArmX(), c.x, 1e-5f) << "Vertical " << c.vertical;
    }
}

TEST_F(AnimatorTest, PlayJumpsAndUnknownStatesAreRefused) {
    anim->AddState(StateOf("A", Slide("a", 0, 0, 1.0f)));
    anim->AddState(StateOf("B", Slide("b", 3, 3, 1.0f)));
    EXPECT_FALSE(anim->Play("Nope"));
    EXPECT_EQ(anim->currentStateName(), "A");
    EXPECT_TRUE(anim->Play("B"));
    // A step of zero poses the arm from the new state without moving time on.
    anim->Advance(0.0f);
    EXPECT_FLOAT_EQ(ArmX(), 3.0f);
}

TEST_F(AnimatorTest, MissingAndDestroyedPartsAreSkipped) {
    auto clip = Slide("ghost", 0, 1, 1.0f, "NoSuchPart");
    // The arm's track comes after the one whose part is not found, so this also shows that a
    // missing part does not stop the tracks behind it. The track is copied before the temporary
    // clip goes away.
    clip->tracks.push_back(Slide("x", 0, 2, 1.0f).get()->tracks[0]);
    anim->AddState(StateOf("S", clip));
    anim->Advance(0.5f);
    EXPECT_FLOAT_EQ(ArmX(), 1.0f);
    DestroyNow(arm);
    arm = nullptr;
    anim->Advance(0.1f);  // must not touch the destroyed part
    EXPECT_EQ(root->childCount(), 0u);
}

// With no state there is no transition to take the trigger, so it stays set across frames until
// ConsumeTrigger clears it; the second call therefore returns false. The current state is -1 and
// the arm keeps its rest place.
TEST_F(AnimatorTest, WithoutStatesItOnlyStoresParameters) {
    anim->SetTrigger("Dig");
    Frames(2);  // nothing consumes it but the reader
    EXPECT_TRUE(anim->ConsumeTrigger(Animator::ParamId("Dig")));
    EXPECT_FALSE(anim->ConsumeTrigger(Animator::ParamId("Dig")));
    anim->SetInteger("Kind", 7);
    EXPECT_EQ(anim->GetInteger("Kind"), 7);
    EXPECT_EQ(anim->currentState(), -1);
    EXPECT_FLOAT_EQ(arm->localPosition().y, 5.0f);
}

}  // namespace
}  // namespace emberloft
