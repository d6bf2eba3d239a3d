// What a camera draws, worked out without a GPU: visibility, culling, order, lights.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/Frustum.h"
#include "platform/render/gl/RenderList.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"

namespace emberloft::test {
namespace {

// The helpers fill a host scene with cubes and lights, and each test then has the list built from
// that scene as the camera sees it. The list reflects the scene only as it stood at the last
// Build, so a test that changes something must build again before it reads items, lights or the
// sun. Names() does both in one step and is the usual way to check which renderers are drawn and
// in what order.
class RenderListTest : public HostTest {
protected:
    // The base SetUp has to run before the first use of host below.
    void SetUp() override {
        HostTest::SetUp();
        SceneObject* o = host->scene().CreateObject("Camera");
        camera = o->CreateComponent<Camera>();  // at the origin, looking north (+z)
    }
    // The mesh is a single triangle, but its corners reach -0.5 and 0.5 on every axis, so its
    // bounds are those of a unit cube around the object's position.
    MeshRenderer* Cube(const std::string& name, const Vector3& at, ShaderKind kind = ShaderKind::Opaque) {
        SceneObject* o = host->scene().CreateObject(name);
        o->SetPosition(at);
        auto* r = o->CreateComponent<MeshRenderer>();
        r->material->shader = kind;
        r->mesh->Set({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}}, {0, 1, 2}, {});
        return r;
    }
    // Builds the list anew on every call and returns the names in draw order, so comparing the
    // result with a vector checks order and contents together.
    std::vector<std::string> Names() {
        list.Build(host->scene(), *camera);
        std::vector<std::string> out;
        for (const auto& d : list.items()) out.push_back(d.renderer->sceneObject()->name());
        return out;
    }
    Light* Point(const Vector3& at, float range) {
        SceneObject* o = host->scene().CreateObject("Torch");
        o->SetPosition(at);
        auto* l = o->CreateComponent<Light>();
        l->type = LightType::Point;
        l->range = range;
        return l;
    }
    Camera* camera = nullptr;
    RenderList list;
};

// Each case first proves that the plain cube is listed, so the empty list afterwards can only come
// from the one change made to it.
TEST_F(RenderListTest, SkipsWhatIsNotShown) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer*)> change;
    } cases[] = {
        {"inactive object", [](MeshRenderer* r) { r->sceneObject()->SetActive(false); }},
        {"hidden renderer", [](MeshRenderer* r) { r->visible = false; }},
        {"disabled renderer", [](MeshRenderer* r) { r->SetEnabled(false); }},
        {"empty mesh", [](MeshRenderer* r) { r->mesh->Clear(); }},
        {"no material", [](MeshRenderer* r) { r->material.reset(); }},
        {"layer the camera does not see", [](MeshRenderer* r) { r->sceneObject()->SetLayer(Layers::UI); }},
        {"behind the camera", [](MeshRenderer* r) { r->sceneObject()->SetPosition({0, 0, -5}); }},
        {"beyond the far clip", [](MeshRenderer* r) { r->sceneObject()->SetPosition({0, 0, 400}); }},
    };
    // Every layer except UI stays in the mask, so the cube is seen until the layer case moves it
    // to UI.
    camera->drawnLayers = ~Layers::Mask(Layers::UI);
    for (const auto& c : cases) {
        MeshRenderer* r = Cube("shown", {0, 0, 5});
        EXPECT_EQ(Names().size(), 1u) << c.what;
        c.change(r);
        EXPECT_TRUE(Names().empty()) << c.what;
        // The cube must be gone before the next round, which expects exactly one name in the list.
        DestroyNow(r->sceneObject());
    }
}

TEST_F(RenderListTest, CountsWhatTheViewCulls) {
    Cube("ahead", {0, 0, 5});
    Cube("behind", {0, 0, -5});
    // About 85 degrees off the view axis (60 sideways at depth 5), so it falls outside the side of
    // the view rather than behind it.
    Cube("left", {-60, 0, 5});
    EXPECT_EQ(Names(), std::vector<std::string>{"ahead"});
    EXPECT_EQ(list.culled(), 2);
}

// The blended names come out by distance alone, 40, 30, then 4, with Water and Transparent mixed.
// The opaque cube at 20 still precedes them all, although the near water is closer to the camera.
TEST_F(RenderListTest, OpaqueFirstThenBlendedBackToFront) {
    Cube("near water", {0, 0, 4}, ShaderKind::Water);
    Cube("far glass", {0, 0, 30}, ShaderKind::Transparent);
    Cube("opaque", {0, 0, 20});
    Cube("far water", {0, 0, 40}, ShaderKind::Water);
    Cube("cutout", {0, 0, 10}, ShaderKind::Cutout);
    std::vector<std::string> want{"opaque", "cutout", "far water", "far glass", "near water"};
    EXPECT_EQ(Names(), want);
}

// The hand is drawn after everything, blended water too, so its own depth range wins.
TEST_F(RenderListTest, WhatIsHeldInFrontComesLast) {
    // The held block is created first and is nearest to the camera, so neither creation order nor
    // depth would put it behind the wall and the water.
    Cube("held block", {0, 0, 1})->inFront = true;
    Cube("near water", {0, 0, 4}, ShaderKind::Water);
    Cube("wall", {0, 0, 2});
    Cube("held arm", {0, 0, 1.5f}, ShaderKind::Cutout)->inFront = true;
    EXPECT_EQ(Names(), (std::vector<std::string>{"wall", "near water", "held block", "held arm"}));
}

// All three are opaque and so share one pass. The distances 5, 9 and 7 run against the expected
// order: sorting near to far would give late, default, early. The default queue has to lie between
// 1000 and 2450.
TEST_F(RenderListTest, RenderQueueOrdersWithinEachPass) {
    Cube("late", {0, 0, 5})->material->renderQueue = 2450;
    Cube("early", {0, 0, 9})->material->renderQueue = 1000;
    Cube("default", {0, 0, 7});
    EXPECT_EQ(Names(), (std::vector<std::string>{"early", "default", "late"}));
}

TEST_F(RenderListTest, EachDrawGetsItsNearestEightPointLights) {
    Cube("block", {0, 0, 10});
    // Lights stand at z 11 to 20, which is 1 to 10 away from the block and within their range of
    // 20, so ten candidates compete for the slots.
    for (int i = 0; i < 10; ++i) Point({0, 0, 10.0f + 1.0f + static_cast<float>(i)}, 20);
    Point({0, 0, 60}, 5)->sceneObject()->SetName("out of range");
    Point({0, 0, 10}, 5)->SetEnabled(false);
    list.Build(host->scene(), *camera);
    // These two checks stop the test on failure, because the code after them indexes into the
    // items and the lights.
    ASSERT_EQ(list.items().size(), 1u);
    const DrawItem& d = list.items()[0];
    ASSERT_EQ(d.lightCount, RenderList::kMaxLightsPerDraw);
    float last = 0;
    for (int i = 0; i < d.lightCount; ++i) {
        // A draw item stores indices into the list's pointLights(), not the lights themselves, so
        // they have meaning only together with the same build. With eight slots the lights kept
        // are at z 11 to 18.
        float z = list.pointLights()[static_cast<std::size_t>(d.lights[static_cast<std::size_t>(i)])].position.z;
        EXPECT_GE(z, last) << "nearest first";
        EXPECT_LE(z, 10.0f + 8.0f) << "one of the eight nearest";
        last = z;
    }
}

TEST_F(RenderListTest, TheBrightestActiveSunLights) {
    // Leaves the light type at its default, which the test relies on to be the kind that counts as
    // a sun.
    auto sun = [&](const Vector3& euler, float intensity) {
        SceneObject* o = host->scene().CreateObject("Sun");
        o->SetEulerAngles(euler);
        auto* l = o->CreateComponent<Light>();
        l->intensity = intensity;
        return l;
    };
    list.Build(host->scene(), *camera);
    EXPECT_FALSE(list.hasSun());
    sun({90, 0, 0}, 0.5f);
    // The brighter sun is added second, so simply taking the first one found would fail the check
    // below.
    Light* bright = sun({45, 0, 0}, 1.0f);
    list.Build(host->scene(), *camera);
    ASSERT_TRUE(list.hasSun());
    // A pitch of 45 degrees turns +z to (0, -0.707, 0.707). The weaker sun has a pitch of 90 and
    // points straight down, giving the -1 expected at the end.
    EXPECT_NEAR(list.sunDirection().y, -std::sqrt(0.5f), 1e-4f) << "shines along its +z";
    bright->sceneObject()->SetActive(false);
    list.Build(host->scene(), *camera);
    EXPECT_NEAR(list.sunDirection().y, -1.0f, 1e-4f) << "the other sun takes over";
}

TEST(FrustumTest, BoxesInsideOutsideAndAcross) {
    // With a 60 degree view and aspect 1, half the visible width is depth times tan 30: about 2.9
    // at depth 5 and 3.5 at depth 6. A box starting at x 20 is therefore outside, while one
    // starting at x 2 reaches in. The _NO projection puts the near plane at clip z = -w, which the
    // plane extraction has to match.
    Matrix4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.1f, 100.0f);
    Matrix4 view = glm::lookAtLH(Vector3(0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    Frustum f = Frustum::FromMatrix(proj * view);
    struct Case {
        Vector3 lo, hi;
        bool in;
    } cases[] = {
        {{-1, -1, 5}, {1, 1, 6}, true},        // ahead
        {{-1, -1, -6}, {1, 1, -5}, false},     // behind
        {{-1, -1, 99}, {1, 1, 120}, true},     // across the far plane
        {{-1, -1, 101}, {1, 1, 120}, false},   // beyond it
        {{20, -1, 5}, {21, 1, 6}, false},      // off to the right at short range
        {{2, -1, 5}, {30, 1, 6}, true},        // reaching into view from the right
        {{-1, -1, 0.01f}, {1, 1, 0.05f}, false},  // nearer than the near plane
    };
    // A box counts as inside when any part of it may be visible. The low corner is printed to tell
    // which case failed.
    for (const auto& c : cases) EXPECT_EQ(f.Intersects(c.lo, c.hi), c.in) << c.lo.x << "," << c.lo.z;
}

// The result is the axis-aligned box around the turned one. A 45 degree turn about y pushes the
// corners out to the square root of 2, so x spans about 8.59 to 11.41, while y keeps its 1. The
// matrix rotates first and then moves, so the centre ends at x 10.
TEST(FrustumTest, TransformedBoundsHoldTheRotatedBox) {
    Matrix4 m = glm::translate(Matrix4(1), Vector3(10, 0, 0)) * glm::mat4_cast(Math::Euler(0, 45, 0));
    Vector3 lo, hi;
    Frustum::TransformBounds(m, {-1, -1, -1}, {1, 1, 1}, lo, hi);
    EXPECT_NEAR(lo.x, 10 - std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(hi.x, 10 + std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(hi.z, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace emberloft::test
