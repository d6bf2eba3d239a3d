// The headset view's geometry: where each eye sits and what it sees, the eye image
// size, where the UI goes in each eye and the lens pre-warp.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/StereoRig.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "support/PixelProbe.h"

namespace emberloft::test {
namespace {

class StereoRigTest : public HostTest {
protected:
    Camera* MakeCamera(const char* name) { return host->scene().CreateObject(name)->CreateComponent<Camera>(); }
    /// Normalised device coordinates of a world point as the camera sees it.
    static Vector3 Ndc(const Camera& c, const Vector3& world) {
        const Vector4 clip = c.ProjectionMatrix() * c.ViewMatrix() * Vector4(world, 1.0f);
        return Vector3(clip) / clip.w;
    }
};

TEST_F(StereoRigTest, EyesSitHalfTheEyeDistanceEitherSideAlongTheHeadsRight) {
    struct Case {
        Vector3 head;
        Vector3 euler;  // degrees
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 64, -3}, {0, 90, 0}},     // looking east: right is south
        {{-5, 20, 7}, {30, -135, 0}},  // looking down to the north-west
        {{1, 2, 3}, {-10, 45, 20}},    // a rolled head: the eyes tilt with it
    };
    for (const Case& c : cases) {
        const Quaternion r = Math::Euler(c.euler);
        const Vector3 left = StereoRig::EyePosition(c.head, r, EyeSide::Left);
        const Vector3 right = StereoRig::EyePosition(c.head, r, EyeSide::Right);
        const Vector3 headRight = r * Vec3::right;
        EXPECT_NEAR(glm::length(right - left), StereoRig::eyeDistance, 1e-5f);
        EXPECT_NEAR(glm::length((left + right) * 0.5f - c.head), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::dot(right - left, headRight), StereoRig::eyeDistance, 1e-5f) << "the right eye is to the right";
    }
}

TEST_F(StereoRigTest, AnEyeCopiesTheHeadsLensAndLooksTheSameWay) {
    Camera* head = MakeCamera("Head");
    head->sceneObject()->SetPosition({3, 40, -8});
    head->sceneObject()->SetEulerAngles({15, 70, 0});
    head->fieldOfView = 120;
    head->nearClipPlane = 0.05f;
    head->farClipPlane = 90;
    head->clearWith = CameraClear::SkyFill;
    head->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
    head->drawnLayers = 0x00FF00FFu;
    head->depth = -1;
    Camera* eye = MakeCamera("Eye");
    auto image = std::make_shared<Texture>(640, 720);
    image->isRenderTarget = true;
    for (EyeSide side : {EyeSide::Left, EyeSide::Right}) {
        StereoRig::PlaceEye(*head, *eye, side, image);
        const SceneObject* h = head->sceneObject();
        const SceneObject* e = eye->sceneObject();
        EXPECT_NEAR(glm::length(e->position() - StereoRig::EyePosition(h->position(), h->rotation(), side)), 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(glm::dot(e->rotation(), h->rotation())), 1.0f, 1e-5f);
        EXPECT_EQ(eye->fieldOfView, 120);
        EXPECT_EQ(eye->nearClipPlane, 0.05f);
        EXPECT_EQ(eye->farClipPlane, 90);
        EXPECT_EQ(eye->clearWith, CameraClear::SkyFill);
        EXPECT_EQ(eye->drawnLayers, 0x00FF00FFu);
        EXPECT_EQ(eye->depth, -1);
        EXPECT_EQ(glm::length(Rgb(eye->backgroundColor) - Rgb(head->backgroundColor)), 0.0f);
        EXPECT_EQ(eye->renderTarget, image);
        // Its picture is the eye image's shape, with the head's vertical field of view.
        const Matrix4 p = eye->ProjectionMatrix();
        EXPECT_NEAR(p[1][1], 1.0f / std::tan(glm::radians(60.0f)), 1e-5f);
        EXPECT_NEAR(p[1][1] / p[0][0], 640.0f / 720.0f, 1e-5f);
    }
}

// A near point straight ahead shows right of centre to the left eye and left of centre to
// the right eye, by the same amount; a far one shows nearly the same to both.
TEST_F(StereoRigTest, TheEyesSeeNearThingsFromTwoSides) {
    Camera* head = MakeCamera("Head");
    head->sceneObject()->SetPosition({0, 30, 0});
    head->sceneObject()->SetEulerAngles({0, 40, 0});
    head->fieldOfView = 120;
    head->farClipPlane = 1000;
    Camera* left = MakeCamera("Left");
    Camera* right = MakeCamera("Right");
    auto image = std::make_shared<Texture>(640, 720);
    image->isRenderTarget = true;
    StereoRig::PlaceEye(*head, *left, EyeSide::Left, image);
    StereoRig::PlaceEye(*head, *right, EyeSide::Right, image);
    const SceneObject* h = head->sceneObject();
    struct Case {
        float distance;
        float minShift, maxShift;  // left eye's x minus right eye's x, in NDC
    } cases[] = {
        // 2 x 0.032 x (1 / tan 60°) / (640 / 720) / distance
        {0.5f, 0.075f, 0.09f},
        {4.0f, 0.009f, 0.012f},
        {500.0f, 0.0f, 2e-4f},
    };
    for (const Case& c : cases) {
        const Vector3 point = h->position() + h->forward() * c.distance + h->up() * 0.1f;
        const Vector3 a = Ndc(*left, point), b = Ndc(*right, point);
        EXPECT_GT(a.x, 0.0f) << c.distance;
        EXPECT_LT(b.x, 0.0f) << c.distance;
        EXPECT_NEAR(a.x, -b.x, 1e-4f) << c.distance;
        EXPECT_NEAR(a.y, b.y, 1e-5f) << c.distance << ": the eyes are level";
        EXPECT_GE(a.x - b.x, c.minShift) << c.distance;
        EXPECT_LE(a.x - b.x, c.maxShift) << c.distance;
    }
}

TEST(StereoRig, EyeImagesAreHalfTheScreenWideAndTheUiKeepsItsShape) {
    struct Case {
        Vector2 screen, eye;
    } cases[] = {
        {{1280, 720}, {640, 720}},
        {{1281, 720}, {640, 720}},  // the odd column stays between the eyes
        {{800, 1200}, {400, 1200}},
        {{1, 1}, {1, 1}},
    };
    for (const Case& c : cases) {
        const Vector2 eye = StereoRig::EyePixelSize(c.screen);
        EXPECT_EQ(eye, c.eye) << c.screen.x << "x" << c.screen.y;
        const Vector4 area = StereoRig::UiArea(eye, c.screen);
        EXPECT_NEAR(area.z - area.x, StereoRig::uiWidthShare, 1e-6f);
        EXPECT_NEAR((area.x + area.z) / 2, 0.5f, 1e-6f);
        EXPECT_NEAR((area.y + area.w) / 2, 0.5f, 1e-6f);
        const float shownAspect = (area.z - area.x) * eye.x / ((area.w - area.y) * eye.y);
        EXPECT_NEAR(shownAspect, c.screen.x / c.screen.y, 1e-3f) << "the UI is not stretched";
    }
}

TEST(StereoLens, TheMiddleIsMagnifiedTheEdgesSqueezedAndTheCornersDark) {
    const StereoLens lens;
    const float aspect = 640.0f / 720.0f;
    struct Case {
        Vector2 uv, source;
        bool inside;
    } fixed[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, true},  // the centre stays
        {{1.0f, 0.5f}, {1.0f, 0.5f}, true},  // the middle row reaches the sides
        {{0.0f, 0.5f}, {0.0f, 0.5f}, true},
    };
    for (const Case& c : fixed) {
        const Vector2 s = lens.SourcePoint(c.uv, aspect);
        EXPECT_NEAR(s.x, c.source.x, 1e-5f);
        EXPECT_NEAR(s.y, c.source.y, 1e-5f);
        EXPECT_EQ(StereoLens::Inside(s), c.inside);
    }
    for (Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1), Vector2(0.5f, 1), Vector2(0.5f, 0)})
        EXPECT_FALSE(StereoLens::Inside(lens.SourcePoint(corner, aspect))) << corner.x << "," << corner.y;
    // Along any direction from the centre the source runs out faster than the view: barrel.
    for (Vector2 dir : {Vector2(1, 0), Vector2(0, 1), Vector2(0.7f, 0.7f), Vector2(-0.6f, 0.8f)}) {
        float lastRatio = 0;
        for (float t = 0.05f; t <= 0.5f; t += 0.05f) {
            const Vector2 uv = Vector2(0.5f) + dir * t;
            const Vector2 s = lens.SourcePoint(uv, aspect);
            const float ratio = glm::length(s - Vector2(0.5f)) / glm::length(uv - Vector2(0.5f));
            EXPECT_GT(ratio, lastRatio) << dir.x << "," << dir.y << " at " << t;
            EXPECT_NEAR(glm::dot(glm::normalize(s - Vector2(0.5f)), glm::normalize(uv - Vector2(0.5f))), 1.0f, 1e-4f)
                << "the warp is radial";
            lastRatio = ratio;
        }
    }
    EXPECT_LT(glm::length(lens.SourcePoint({0.6f, 0.5f}, aspect) - Vector2(0.5f)), 0.1f) << "the middle is magnified";
}

// The pointer goes through the same lens and UI placement as the picture: a UI point
// drawn at a window pixel is found back there.
TEST(StereoLens, ThePointerReachesTheUiWhereTheEyesShowIt) {
    const StereoLens lens;
    struct Case {
        Vector2 screen;
    } cases[] = {{{1280, 720}}, {{1281, 720}}, {{800, 1000}}};
    for (const Case& c : cases) {
        const Vector2 eye = StereoRig::EyePixelSize(c.screen);
        const Vector2 mid = c.screen * 0.5f;
        // Both eyes' centres show the UI's centre.
        for (float x0 : {0.0f, c.screen.x - eye.x}) {
            const Vector2 at = lens.FlatPoint({x0 + eye.x / 2, eye.y / 2}, c.screen);
            EXPECT_NEAR(at.x, mid.x, 1e-2f * c.screen.x) << c.screen.x;
            EXPECT_NEAR(at.y, mid.y, 1e-2f * c.screen.y) << c.screen.x;
            // Left of the centre in the eye is left in the flat UI, higher is higher.
            EXPECT_LT(lens.FlatPoint({x0 + eye.x * 0.4f, eye.y / 2}, c.screen).x, at.x);
            EXPECT_LT(lens.FlatPoint({x0 + eye.x / 2, eye.y * 0.45f}, c.screen).y, at.y);
        }
        // The corners, and the world outside the UI's area, point at nothing.
        for (Vector2 p : {Vector2(0, 0), Vector2(c.screen.x - 1, c.screen.y - 1), Vector2(eye.x / 2, 2)}) {
            const Vector2 at = lens.FlatPoint(p, c.screen);
            EXPECT_TRUE(at.x < 0 || at.y < 0) << p.x << "," << p.y;
        }
    }
}

}  // namespace
}  // namespace emberloft::test
