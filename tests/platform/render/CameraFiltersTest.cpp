// The camera image filters drawn by the desktop back end in a real window (Xvfb, or
// SDL's offscreen driver when there is no X display): each one changes the picture
// the way the player should see it, and switched off leaves it exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

// The tint grades towards the Rec. 709 luma, so its expected colours use the same weights.
float Luma(const Vector3& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

// Each test starts with a camera carrying all three filters switched off, adds a wall to look at,
// and compares captures taken with and without a filter. The unfiltered capture is the baseline,
// so it has to be taken before a filter is enabled.
class CameraFiltersTest : public DesktopTest {
protected:
    void SetUp() override {
        // Without a window nothing is built, and the camera and filter pointers stay null.
        if (!OpenWindow(320, 240)) return;
        SceneObject* camObj = host->scene().CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        cam = camObj->CreateComponent<Camera>();
        cam->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
        tint = camObj->CreateComponent<TintFilter>();
        light = camObj->CreateComponent<UnderwaterLightFilter>();
        drops = camObj->CreateComponent<LensDropsFilter>();
        // The filters start disabled so that a test sees the effect of only those it turns on.
        tint->SetEnabled(false);
        light->SetEnabled(false);
        drops->SetEnabled(false);
    }
    /// An unlit wall filling the view; a checkerboard shows where lookups were bent.
    MeshRenderer* Wall(const Color& color, bool checker) {
        // The quad reaches 4 units each way at a distance of 2, enough to cover the measured view.
        // Being unlit, it shows its material colour directly, which lets tests compare captures
        // with plain numbers.
        SceneObject* o = host->scene().CreateObject("Wall");
        o->SetPosition({0, 0, 2});
        auto* r = o->CreateComponent<MeshRenderer>();
        r->material->shader = ShaderKind::Unlit;
        r->material->color = color;
        const float s = 4;
        r->mesh->Set({{-s, -s, 0}, {-s, s, 0}, {s, s, 0}, {s, -s, 0}}, {0, 1, 2, 0, 2, 3}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        r->mesh->RecomputeNormals();
        if (checker) {
            auto tex = std::make_shared<Texture>(64, 64);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // Squares are 2 texels wide, giving 32 along each side of the texture. Bright
                    // ones are 1.0 and dark ones about 0.08, far enough apart to tell them by
                    // brightness after mild darkening.
                    const bool on = ((x / 2) + (y / 2)) % 2 == 0;
                    tex->SetPixel(x, y, on ? 255 : 20, on ? 255 : 20, on ? 255 : 20);
                }
            tex->MarkChanged();
            r->material->texture = tex;
        }
        return r;
    }

    Camera* cam = nullptr;
    TintFilter* tint = nullptr;
    UnderwaterLightFilter* light = nullptr;
    LensDropsFilter* drops = nullptr;
};

TEST_F(CameraFiltersTest, TintGradesEveryPixelTowardsItsColour) {
    MeshRenderer* wall = Wall({1, 1, 1, 1}, false);
    struct Case {
        Color surface;
        Color tint;
        float saturation;
    } cases[] = {
        {{0.8f, 0.8f, 0.8f, 1}, {1, 0.2f, 0.2f, 1}, 1.0f},   // grey turns red
        {{1, 0, 0, 1}, {1, 1, 1, 1}, 0.0f},                  // saturation 0 leaves the grey of red
        {{0.2f, 0.6f, 0.9f, 1}, {0.55f, 0.78f, 0.86f, 1}, 0.8f},  // the game's own water tint
    };
    for (const auto& c : cases) {
        wall->material->color = c.surface;
        tint->SetEnabled(false);
        // The baseline is captured with the tint off, as the previous case left it on.
        Vector3 before = Capture().Mean(0.1f, 0.1f, 0.9f, 0.9f);
        EXPECT_LT(glm::length(before - Vector3(c.surface.r, c.surface.g, c.surface.b)), 0.02f);
        tint->tint = c.tint;
        tint->saturation = c.saturation;
        tint->SetEnabled(true);
        Vector3 after = Capture().Mean(0.1f, 0.1f, 0.9f, 0.9f);
        const float luma = Luma(before);
        // Desaturate first, then multiply by the tint. Red at saturation 0 has luma 0.2126 and
        // becomes that grey in all three channels; grey 0.8 under tint (1, 0.2, 0.2) becomes (0.8,
        // 0.16, 0.16).
        const Vector3 want = glm::mix(Vector3(luma), before, c.saturation) * Vector3(c.tint.r, c.tint.g, c.tint.b);
        EXPECT_LT(glm::length(after - want), 0.03f) << "tint " << c.tint.r << "," << c.tint.g << "," << c.tint.b
                                                     << " saturation " << c.saturation;
    }
    tint->SetEnabled(false);
    // The wall still has the last case's surface colour, which is what must come back.
    Vector3 off = Capture().Mean(0.1f, 0.1f, 0.9f, 0.9f);
    EXPECT_LT(glm::length(off - Vector3(0.2f, 0.6f, 0.9f)), 0.02f) << "switched off, the picture is back";
}

TEST_F(CameraFiltersTest, UnderwaterIsDarkerBlueGreenWithShimmerFromAbove) {
    Wall({0.85f, 0.8f, 0.7f, 1}, false);  // sand
    Shot dry = Capture();
    tint->SetEnabled(true);
    light->SetEnabled(true);
    Shot wet = Capture();
    const Vector3 a = dry.Mean(0, 0, 1, 1), b = wet.Mean(0, 0, 1, 1);
    EXPECT_LT(Luma(b), Luma(a) * 0.85f) << "under water is darker";
    // The measure is the average of green and blue minus red. For the dry sand it is about 0.75 -
    // 0.85 = -0.1, so the wet picture has to come out above roughly 0.
    EXPECT_GT((b.y + b.z) * 0.5f - b.x, (a.y + a.z) * 0.5f - a.x + 0.1f) << "and shifts to blue-green";
    // Vertical fractions run from 0 at the top of the picture to 1 at the bottom.
    EXPECT_LT(Luma(wet.Mean(0, 0.85f, 1, 1)), Luma(wet.Mean(0, 0, 1, 0.15f))) << "light comes from above";

    // The light alone: caustics at the top that move, nothing added at the bottom.
    tint->SetEnabled(false);
    light->intensity = 0.8f;
    light->speed = 2.0f;
    Shot first = Capture();
    // Running a frame between the captures gives the animated pattern time to move; otherwise both
    // shots could show the same moment.
    host->RunFrame();
    Shot later = Capture(8);
    EXPECT_GT(ChangedShare(first, later, 0.04f), 0.01f) << "the caustic pattern moves";
    const Vector3 top = first.Mean(0, 0, 1, 0.2f), bottom = first.Mean(0, 0.9f, 1, 1);
    const Vector3 dryTop = dry.Mean(0, 0, 1, 0.2f), dryBottom = dry.Mean(0, 0.9f, 1, 1);
    // Compares the brightness gained over the dry picture rather than brightness itself, so the
    // wall's own shading cancels out.
    EXPECT_GT(Luma(top) - Luma(dryTop), Luma(bottom) - Luma(dryBottom) + 0.02f);
    // Only an upper limit: the bottom may be darker than the dry picture but not noticeably
    // brighter.
    EXPECT_LE(Luma(bottom), Luma(dryBottom) + 0.01f) << "no light reaches the bottom of the screen";
}

TEST_F(CameraFiltersTest, UnderwaterLightWobblesTheImage) {
    Wall({1, 1, 1, 1}, true);
    Shot still = Capture();
    // With the light at zero, a changed pixel cannot come from added caustics.
    light->intensity = 0;  // only the wobble
    light->waveAmplitude = 0.02f;
    light->SetEnabled(true);
    Shot wobbled = Capture();
    EXPECT_GT(ChangedShare(still, wobbled), 0.2f) << "the checkerboard is shifted";
    light->waveAmplitude = 0;
    Shot flat = Capture();
    // Only the depth gloom is left: the checker lines stay where they were.
    int moved = 0;
    // Sorts each pixel into bright or dark in both pictures and counts those that switched. The
    // filtered picture gets the lower limit of 0.45, so a bright square dimmed a little by the
    // gloom is not taken for a moved one.
    for (int y = 0; y < still.h; ++y)
        for (int x = 0; x < still.w; ++x)
            if ((Luma(still.At(x, y)) > 0.5f) != (Luma(flat.At(x, y)) > 0.45f)) ++moved;
    // Fewer than 1 in 100 pixels may switch; for a 320 by 240 picture that is under 768.
    EXPECT_LT(moved, still.w * still.h / 100);
}

TEST_F(CameraFiltersTest, LensDropsBendThePictureLocallyAndDryAway) {
    Wall({1, 1, 1, 1}, true);
    Shot plain = Capture();
    // Low values of Distortion mean freshly wet and higher ones drier: 4 shows full drops, 32
    // fewer changes, and from 60 on the picture is untouched.
    drops->Distortion = 4;
    drops->SetEnabled(true);
    Shot wet = Capture();
    const float wetShare = ChangedShare(plain, wet);
    EXPECT_GT(wetShare, 0.01f) << "the drops bend what is behind them";
    // The upper limit catches a filter that bends the whole picture instead of patches of it.
    EXPECT_LT(wetShare, 0.6f) << "only where there are drops";

    drops->Distortion = 32;
    Shot drying = Capture();
    const float dryingShare = ChangedShare(plain, drying);
    EXPECT_GT(dryingShare, 0.0f);
    EXPECT_LT(dryingShare, wetShare) << "drying drops shrink and fade";

    // The last case keeps the wet value 4, so only the disabled switch can account for a clean
    // picture. All three must match the plain capture with no changed pixel at all.
    struct Case {
        const char* what;
        float distortion;
        bool enabled;
    } clean[] = {{"dry", 60, true}, {"past dry", 75, true}, {"switched off", 4, false}};
    for (const auto& c : clean) {
        drops->Distortion = c.distortion;
        drops->SetEnabled(c.enabled);
        EXPECT_EQ(ChangedShare(plain, Capture(), 0.01f), 0.0f) << c.what;
    }

    // A new wetting lays a new pattern of drops.
    drops->Distortion = 4;
    // Distortion went past dry in the loop above and now drops back to 4, which is what counts as
    // a new wetting. The value equals that of the first wet capture, so any difference between the
    // two comes from the drop layout.
    drops->SetEnabled(true);
    Shot again = Capture();
    EXPECT_GT(ChangedShare(plain, again), 0.01f);
    EXPECT_GT(ChangedShare(wet, again), 0.01f) << "the same drops as last time";
}

TEST_F(CameraFiltersTest, UnfoggedMaterialsKeepTheirColourBeyondTheFog) {
    cam->farClipPlane = 100;
    // The fog is pure green and the wall pure red, so the captured colour tells at once which of
    // them won.
    RenderSettings::fogTint() = {0, 1, 0, 1};
    RenderSettings::fogStart() = 5;
    // Full white ambient light lets the lit wall show its own colour without any other light.
    RenderSettings::ambientTint() = {1, 1, 1, 1};
    RenderSettings::ambientStrength() = 1;
    MeshRenderer* wall = Wall({1, 0, 0, 1}, false);
    wall->material->shader = ShaderKind::Opaque;
    // At 95 the wall is far beyond the fog start of 5 but still inside the far plane at 100, so it
    // is not clipped away.
    wall->sceneObject()->SetPosition({0, 0, 95});
    // Scaled by 60, the 8-unit quad is 480 wide, enough to fill the measured centre at this
    // distance.
    wall->sceneObject()->SetLocalScale({60, 60, 1});
    struct Case {
        bool fog;
        Vector3 want;
    } cases[] = {{true, {0, 1, 0}}, {false, {1, 0, 0}}};
    for (const auto& c : cases) {
        // Only this flag changes between the captures, so it alone decides between green and red.
        wall->material->fog = c.fog;
        Vector3 mid = Capture().Mean(0.4f, 0.4f, 0.6f, 0.6f);
        EXPECT_LT(glm::length(mid - c.want), 0.1f) << "fog " << c.fog;
    }
}

}  // namespace
}  // namespace emberloft::test
