// The sun and moon the day-night cycle turns: where they hang and how they are drawn.
#include "content/SkyBody.h"

#include <gtest/gtest.h>

#include "game/DayNightCycle.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"

namespace emberloft::test {
namespace {

// Builds the sky body in the host's scene and checks it first at rest, reading positions, mesh
// sizes, materials and vertex colours straight from the objects, then in motion, turned by a
// DayNightCycle. No picture is drawn. The second test steps the cycle by hand, so the camera and
// the pivot have to be assigned before OnStart, and OnStart has to come before the first OnUpdate.
class SkyBodyTest : public HostTest {};

// Measures the farthest vertex from the mesh's own origin, so the result holds however the object
// is turned. Object scale is not counted, and a mesh without vertices gives 0.
float Extent(const MeshRenderer& r) {
    float m = 0;
    for (const Vector3& v : r.mesh->vertices()) m = std::max(m, glm::length(v));
    return m;
}

TEST_F(SkyBodyTest, SunHighAboveMoonOppositeBothUnfoggedInsideTheFarClip) {
    SkyBodyOptions o;
    SkyBody b = BuildSkyBody(host->scene(), o);
    ASSERT_NE(b.pivot, nullptr);
    ASSERT_EQ(b.sun->parent(), b.pivot);
    ASSERT_EQ(b.moon->parent(), b.pivot);
    const Vector3 sun = b.sun->localPosition(), moon = b.moon->localPosition();
    EXPECT_NEAR(glm::length(sun), o.radius, 0.01f);
    EXPECT_GT(sun.y, 0.9f * o.radius) << "the sun starts high in the sky";
    EXPECT_LT(sun.z, 0.0f);
    EXPECT_LT(glm::length(sun + moon), 0.01f) << "the moon is opposite";
    // Orbit radius plus extent bounds the sun's distance from the pivot at every angle. The moon
    // needs no check of its own: it hangs opposite at the same distance and is shown below to be
    // smaller.
    EXPECT_LT(o.radius + Extent(*b.sun->FindComponent<MeshRenderer>()), 90.0f) << "inside the nearest far clip";

    auto* sunR = b.sun->FindComponent<MeshRenderer>();
    auto* moonR = b.moon->FindComponent<MeshRenderer>();
    EXPECT_GT(Extent(*sunR), Extent(*moonR)) << "the moon is smaller";
    for (MeshRenderer* r : {sunR, moonR}) {
        EXPECT_EQ(r->material->shader, ShaderKind::Unlit);
        EXPECT_FALSE(r->material->fog);
        EXPECT_LT(r->material->renderQueue, 1500) << "behind all of the world";
    }
    const Color& core = sunR->mesh->colors()[0];
    EXPECT_GT(core.r, core.b) << "the sun is warm";
    const Color& moonCore = moonR->mesh->colors()[0];
    // The 0.001 slack lets a neutral grey, with red equal to blue, pass as pale.
    EXPECT_GT(moonCore.b, moonCore.r - 0.001f) << "the moon is pale, not warm";

    // The disc faces the pivot, where the camera is: its normal points back at it.
    const Vector3 n = b.sun->rotation() * Vector3(0, 0, 1);
    // Both vectors have unit length, so 0.99 allows a tilt of about 8 degrees.
    EXPECT_GT(glm::dot(n, Math::Normalized(sun)), 0.99f);
}

TEST_F(SkyBodyTest, TheCycleCarriesItWithTheCameraAndSetsTheSun) {
    SkyBody b = BuildSkyBody(host->scene());
    SceneObject* camObj = host->scene().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    auto* cam = camObj->CreateComponent<Camera>();
    camObj->SetPosition({10, 40, -5});
    auto* cycle = host->scene().CreateObject("Cycle")->CreateComponent<DayNightCycle>();
    cycle->mainCam = cam;
    cycle->celestialBody = b.pivot;
    cycle->delayLength = 0;
    cycle->dayDelay = true;  // straight into the dusk, no hold
    cycle->OnStart();
    cycle->OnUpdate(0.0f);
    EXPECT_LT(glm::length(b.pivot->position() - camObj->position()), 1e-4f);
    EXPECT_GT(b.sun->position().y, camObj->position().y + 60);
    // One transition is half a turn: the sun has gone below and the moon is up.
    for (int i = 0; i < 200; ++i) cycle->OnUpdate(cycle->dayTransitionTime / 200.0f);
    // The 200 steps add up to exactly one dayTransitionTime. With the camera at height 40, the sun
    // must be below -20 and the moon above 100.
    EXPECT_LT(b.sun->position().y, camObj->position().y - 60);
    EXPECT_GT(b.moon->position().y, camObj->position().y + 60);
}

}  // namespace
}  // namespace emberloft::test
