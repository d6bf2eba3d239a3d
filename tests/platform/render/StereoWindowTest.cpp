// The headset view in a real window: two eye images side by side, each through the
// lens (dark corners), a near thing seen from two sides, the UI in both eyes at the same
// place; the flat view when it is off.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/Camera.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StereoRig.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

struct Blob {
    int count = 0;
    Vector2 centre{0};  // pixels, relative to the region's top-left
};

/// Where the pixels of a region that pass `is` lie.
Blob Find(const Shot& s, const PixelRect& r, const std::function<bool(const Vector3&)>& is) {
    Blob b;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            if (is(s.At(x, y))) {
                ++b.count;
                b.centre += Vector2(static_cast<float>(x - r.x0), static_cast<float>(y - r.y0));
            }
    if (b.count) b.centre /= static_cast<float>(b.count);
    return b;
}

bool Red(const Vector3& c) { return c.x > 0.6f && c.y < 0.3f && c.z < 0.3f; }
bool Blue(const Vector3& c) { return c.z > 0.6f && c.x < 0.3f && c.y < 0.3f; }

class StereoWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        if (!OpenWindow(640, 360)) return;
        SceneObject* o = host->scene().CreateObject("Main Camera");
        o->SetTag("MainCamera");
        head = o;
        auto* cam = o->CreateComponent<Camera>();
        cam->backgroundColor = sky;
        cam->fieldOfView = 120;  // as the VR mode sets it
        // A small red card a metre ahead: near enough for the eyes to see it from two sides.
        SceneObject* q = host->scene().CreateObject("Near Card");
        q->SetPosition({0, 0, 1});
        auto* r = q->CreateComponent<MeshRenderer>();
        r->material->shader = ShaderKind::Unlit;
        r->material->color = {1, 0, 0, 1};
        const float h = 0.1f;
        r->mesh->Set({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}, {0, 1, 2, 0, 2, 3}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        r->mesh->RecomputeNormals();
        // A blue UI square in the upper middle of the screen.
        RectTransform* root = RectTransform::CreateObject("Canvas");
        root->sceneObject()->CreateComponent<Canvas>()->scaleMode = Canvas::ScaleMode::FixedPixels;
        RectTransform* panel = RectTransform::CreateObject("Panel", root);
        panel->anchorMin = {0.45f, 0.7f};
        panel->anchorMax = {0.55f, 0.8f};
        panel->sizeOverAnchors = {0, 0};
        panel->sceneObject()->CreateComponent<Image>()->color = {0, 0, 1, 1};
    }
    Color sky{0.5f, 0.7f, 0.9f, 1};
    SceneObject* head = nullptr;
};

TEST_F(StereoWindowTest, TwoEyesSideBySideThroughTheLensWithTheUiInEach) {
    Shot flat = Capture(1);
    ASSERT_EQ(flat.w, 640);
    for (Vector2 corner : {Vector2(0.01f, 0.01f), Vector2(0.99f, 0.01f), Vector2(0.01f, 0.99f), Vector2(0.99f, 0.99f)})
        EXPECT_LT(glm::length(flat.AtFraction(corner.x, corner.y) - Rgb(sky)), 0.05f) << "the flat view has no lens";
    EXPECT_FALSE(desk->gl().stereo());

    host->SetVrEnabled(true);
    Shot vr = Capture(1);
    ASSERT_EQ(vr.w, 640);
    ASSERT_EQ(vr.h, 360);
    EXPECT_TRUE(desk->gl().stereo());
    const int eyeW = vr.w / 2;
    const float ew = static_cast<float>(eyeW), eh = static_cast<float>(vr.h);
    const PixelRect eyes[2] = {{0, 0, eyeW, vr.h}, {vr.w - eyeW, 0, vr.w, vr.h}};
    Blob card[2], ui[2];
    for (int i = 0; i < 2; ++i) {
        const PixelRect& e = eyes[i];
        auto at = [&](float fx, float fy) {
            return vr.At(e.x0 + static_cast<int>(fx * (ew - 1)), static_cast<int>(fy * (eh - 1)));
        };
        for (Vector2 corner : {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1), Vector2(0.03f, 0.05f)})
            EXPECT_LT(Brightness(at(corner.x, corner.y)), 0.03f) << "eye " << i << ": the lens leaves its corners dark";
        // The middle row reaches across the eye; the sky shows near its ends.
        for (float fx : {0.05f, 0.95f})
            EXPECT_LT(glm::length(at(fx, 0.5f) - Rgb(sky)), 0.08f) << "eye " << i << " at " << fx;
        card[i] = Find(vr, e, Red);
        ui[i] = Find(vr, e, Blue);
        ASSERT_GT(card[i].count, 50) << "eye " << i << " sees the card";
        ASSERT_GT(ui[i].count, 20) << "eye " << i << " shows the UI";
        EXPECT_NEAR(card[i].centre.x, ew / 2.0f, ew * 0.1f) << "eye " << i;
        EXPECT_NEAR(card[i].centre.y, eh / 2.0f, eh * 0.05f) << "eye " << i;
        EXPECT_LT(ui[i].centre.y, eh * 0.45f) << "eye " << i << ": the UI square is in the upper middle";
    }
    // The left eye sees the near card right of where the right eye sees it.
    EXPECT_GT(card[0].centre.x - card[1].centre.x, 4.0f);
    EXPECT_NEAR(card[0].centre.y, card[1].centre.y, 0.5f);
    // The UI is at the same place in both eyes (as if far away).
    EXPECT_NEAR(ui[0].centre.x, ui[1].centre.x, 1.0f);
    EXPECT_NEAR(ui[0].centre.y, ui[1].centre.y, 1.0f);
    // Where the pointer finds the widget: the square where either eye shows it, nothing
    // at the dark edge or on the world beside the UI.
    const StereoLens lens;
    const Vector2 screen(640, 360);
    for (int i = 0; i < 2; ++i) {
        const Vector2 at = lens.FlatPoint(ui[i].centre + Vector2(static_cast<float>(eyes[i].x0), 0.0f), screen);
        EXPECT_GT(at.x, 0.45f * 640) << "eye " << i;
        EXPECT_LT(at.x, 0.55f * 640) << "eye " << i;
        EXPECT_GT(at.y, 0.2f * 360) << "eye " << i;
        EXPECT_LT(at.y, 0.3f * 360) << "eye " << i;
    }
    for (Vector2 nowhere : {Vector2(1, 1), Vector2(318, 358), Vector2(320, 180), Vector2(330, 2)}) {
        const Vector2 at = lens.FlatPoint(nowhere, screen);
        EXPECT_TRUE(at.x < 0 || at.y < 0 || at.x > 640 || at.y > 360) << nowhere.x << "," << nowhere.y;
    }

    host->SetVrEnabled(false);
    Shot back = Capture(1);
    EXPECT_LT(glm::length(back.AtFraction(0.01f, 0.01f) - Rgb(sky)), 0.05f) << "leaving the mode gives the flat view back";
}

// The head camera's filters colour both eyes, as they colour the flat view.
TEST_F(StereoWindowTest, CameraFiltersReachBothEyes) {
    auto* tint = head->CreateComponent<TintFilter>();
    tint->tint = {1, 0.5f, 0.25f, 1};
    tint->saturation = 1;
    const Vector3 tinted = Rgb(sky) * Vector3(1, 0.5f, 0.25f);
    Shot flat = Capture(1);
    EXPECT_LT(glm::length(flat.AtFraction(0.1f, 0.5f) - tinted), 0.05f) << "the flat view is tinted";
    host->SetVrEnabled(true);
    Shot vr = Capture(1);
    for (float fx : {0.05f, 0.45f, 0.55f, 0.95f})
        EXPECT_LT(glm::length(vr.AtFraction(fx, 0.5f) - tinted), 0.05f) << "at " << fx << " of the window";
    for (float fx : {0.0f, 0.5f, 0.99f})
        EXPECT_LT(Brightness(vr.AtFraction(fx, 0.02f)), 0.03f) << "the corner the filter passes through stays dark at " << fx;
    tint->SetEnabled(false);
    Shot plain = Capture(1);
    EXPECT_LT(glm::length(plain.AtFraction(0.05f, 0.5f) - Rgb(sky)), 0.05f) << "without the filter the eyes show the sky";
}

}  // namespace
}  // namespace emberloft::test
