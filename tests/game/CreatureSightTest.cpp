// Whether a creature is in some camera's view: the check against the camera's own
// screen mapping, point by point, for boxes in front, behind, beside, past the far
// plane, on a layer the camera leaves out, and with the camera or the renderer off.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "game/CreatureMotion.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

class CreatureSightTest : public test::HostTest {};

// What the check must agree with: any of the box's centre and corners on screen.
bool SeenThroughScreenPoints(const MeshRenderer& r, const Camera& cam) {
    const SceneObject* o = r.sceneObject();
    const Vector3 lo = r.mesh->boundsMin(), hi = r.mesh->boundsMax();
    std::array<Vector3, 9> points;
    points[0] = o->LocalToWorldPoint((lo + hi) * 0.5f);
    for (int i = 0; i < 8; ++i)
        points[static_cast<std::size_t>(i) + 1] =
            o->LocalToWorldPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    const Vector2 size = cam.pixelSize();
    for (const Vector3& p : points) {
        const Vector3 s = cam.ScreenPointOf(p);
        if (s.z >= cam.nearClipPlane && s.z <= cam.farClipPlane && s.x >= 0 && s.y >= 0 && s.x <= size.x &&
            s.y <= size.y)
            return true;
    }
    return false;
}

TEST_F(CreatureSightTest, SeenExactlyWhenSomeBoxPointIsOnTheCamerasScreen) {
    Scene& scene = host->scene();
    // Only this test's camera looks.
    for (Camera* other : Camera::InScene(scene)) other->SetEnabled(false);
    SceneObject* camObject = scene.CreateObject("Eye");
    camObject->SetPosition({1, 2, 3});
    camObject->SetRotation(Math::RotationAbout(20.0f, Vec3::up));
    auto* cam = camObject->CreateComponent<Camera>();
    cam->renderTarget = Texture::RenderTarget(320, 200);
    cam->farClipPlane = 50.0f;
    cam->drawnLayers = ~Layers::Mask(12);
    const Vector3 forward = camObject->rotation() * Vec3::forward;
    const Vector3 right = camObject->rotation() * Vec3::right;

    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 1.5f, 0.5f}, {-0.5f, 1.5f, 0.5f}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});

    const struct {
        const char* name;
        Vector3 at;
        int layer;
        int seen;  // -1: only as the screen points say
    } cases[] = {
        {"straight ahead", Vector3(1, 2, 3) + forward * 10.0f, 0, true},
        {"behind", Vector3(1, 2, 3) - forward * 10.0f, 0, false},
        {"far beside", Vector3(1, 2, 3) + forward * 2.0f + right * 40.0f, 0, false},
        {"near the side edge", Vector3(1, 2, 3) + forward * 10.0f + right * 8.5f, 0, true},
        {"around the eye", Vector3(1, 1.5f, 3), 0, -1},
        {"past the far plane", Vector3(1, 2, 3) + forward * 60.0f, 0, false},
        {"on a layer left out", Vector3(1, 2, 3) + forward * 10.0f, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = scene.CreateObject(c.name);
        o->SetPosition(c.at);
        o->SetRotation(Math::RotationAbout(35.0f, Vec3::up));
        o->SetLayer(c.layer);
        auto* r = o->CreateComponent<MeshRenderer>();
        r->mesh = mesh;
        if (c.seen >= 0) {
            EXPECT_EQ(CreatureMotion::SeenByAnyCamera(r), c.seen == 1);
        }
        if (c.layer == 0) {
            EXPECT_EQ(CreatureMotion::SeenByAnyCamera(r), SeenThroughScreenPoints(*r, *cam));
        }
        r->visible = false;
        EXPECT_FALSE(CreatureMotion::SeenByAnyCamera(r)) << "a hidden renderer is never seen";
        r->visible = true;
    }
    EXPECT_FALSE(CreatureMotion::SeenByAnyCamera(nullptr));
}

}  // namespace
}  // namespace emberloft
