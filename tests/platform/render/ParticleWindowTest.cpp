// Particle systems drawn in a real window: camera-facing quads, one draw call per system,
// alpha and additive blending, sprites from a texture.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

class ParticleWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        if (!OpenWindow(160, 120)) return;
        SceneObject* o = host->scene().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        camera = o->CreateComponent<Camera>();
        camera->backgroundColor = {0, 0, 0.2f, 1};
    }
    /// A still cloud of particles at distance z, x to the side, sized to cover a patch.
    ParticleSystem* Cloud(float x, float z, const Color& color, ParticleBlend blend, int count = 40) {
        SceneObject* o = host->scene().CreateObject("Cloud");
        o->SetPosition({x, 0, z});
        auto* ps = o->CreateComponent<ParticleSystem>();
        ps->effect.rate = 0;
        ps->effect.loop = true;
        ps->effect.duration = 100;
        ps->effect.lifetime = {100, 100};
        ps->effect.startSpeed = {0, 0};
        ps->effect.startSize = {0.6f, 0.6f};
        ps->effect.shape = EmitShape::Box;
        ps->effect.boxSize = {0.3f, 0.3f, 0.0f};
        ps->effect.startColorA = ps->effect.startColorB = color;
        ps->effect.blend = blend;
        ps->Play();
        ps->Emit(count);
        return ps;
    }
    Camera* camera = nullptr;
};

TEST_F(ParticleWindowTest, SystemsDrawAsQuadsOneCallEach) {
    if (!desk) return;
    Shot empty = Capture(2);
    const int baseCalls = desk->stats().drawCalls;
    ParticleSystem* red = Cloud(-1.2f, 4, {1, 0, 0, 1}, ParticleBlend::Alpha);
    Cloud(1.2f, 4, {0, 1, 0, 1}, ParticleBlend::Additive);
    Shot shot = Capture(2);
    EXPECT_EQ(desk->stats().drawCalls - baseCalls, 2);  // 80 particles, two systems, two calls

    const Vector3 left = shot.Mean(0.25f, 0.45f, 0.3f, 0.55f);
    const Vector3 right = shot.Mean(0.7f, 0.45f, 0.75f, 0.55f);
    EXPECT_GT(left.x, 0.6f);
    EXPECT_LT(left.y, 0.2f);
    // Additive over the dark blue sky keeps the blue and adds green.
    EXPECT_GT(right.y, 0.6f);
    EXPECT_GT(right.z, 0.15f);
    EXPECT_NEAR(shot.AtFraction(0.5f, 0.1f).z, empty.AtFraction(0.5f, 0.1f).z, 0.02f);

    red->Clear();
    Shot cleared = Capture(2);
    EXPECT_LT(cleared.Mean(0.25f, 0.45f, 0.3f, 0.55f).x, 0.1f);
    EXPECT_EQ(desk->stats().drawCalls - baseCalls, 1);
}

TEST_F(ParticleWindowTest, SpriteTextureShapesTheQuad) {
    if (!desk) return;
    // A sprite whose top half is clear: only the lower half of the quad shows.
    auto sprite = std::make_shared<Texture>(4, 4);
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 4; ++x) sprite->SetPixel(x, y, 255, 255, 0, 255);
    ParticleSystem* ps = Cloud(0, 3, {1, 1, 1, 1}, ParticleBlend::Alpha, 1);
    ps->effect.texture = sprite;
    ps->effect.startSize = {2.0f, 2.0f};
    ps->Clear();
    ps->effect.boxSize = {0, 0, 0};
    ps->Emit(1);
    Shot shot = Capture(2);
    const Vector3 below = shot.AtFraction(0.5f, 0.6f);
    const Vector3 above = shot.AtFraction(0.5f, 0.4f);
    EXPECT_GT(below.x, 0.8f);
    EXPECT_GT(below.y, 0.8f);
    EXPECT_LT(above.x, 0.1f);
}

}  // namespace
}  // namespace emberloft::test
