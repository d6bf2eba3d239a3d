// The message box drawn by the desktop host in a real window (Xvfb, or SDL's offscreen
// driver without an X display): the Chinese title renders and its two buttons show.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/ui/gl/UiRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/DesktopFixture.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft::test {
namespace {

class MessageBoxWindowTest : public DesktopTest {};

TEST_F(MessageBoxWindowTest, SummonPromptShowsChineseTitleAndTwoButtons) {
    if (!OpenWindow(800, 600)) return;

    SceneObject* camObj = host->scene().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->CreateComponent<Camera>()->backgroundColor = {0.2f, 0.3f, 0.4f, 1};

    VmMessageBoxTemplate::ShowSummonDragonPrompt();
    for (int i = 0; i < 90; ++i) host->RunFrame();  // the box opens with a short bounce
    ASSERT_TRUE(VmMessageBox::IsShowingDialog());
    VmMessageBox* box = VmMessageBox::_Instance();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->TitleLabel_ugui, nullptr);
    EXPECT_EQ(box->TitleLabel_ugui->text, "召唤龙");

    Shot s = Capture(0);

    UiRenderer& ui = desk->ui();
    EXPECT_EQ(ui.missingGlyphs(), 0);
    for (char32_t c : {U'召', U'唤', U'龙', U'是', U'否'}) EXPECT_TRUE(ui.glyphs().Contains(c));

    const Vector2 screen{float(s.w), float(s.h)};
    // The title's glyphs put light ink on the orange band: brightness varies inside it.
    const PixelRect title = s.Pixels(box->TitleLabel_ugui->sceneObject()->FindComponent<RectTransform>()->GetScreenRect(screen));
    EXPECT_GT(s.BrightnessSpread(title), 0.05f) << "no glyph ink in the title";

    struct ButtonCase {
        SceneObject* button;
        bool active;
        Vector3 tint;  // dominant channel of its face
    };
    const ButtonCase buttons[] = {
        {box->ButtonYes->sceneObject(), true, {0, 1, 0}},
        {box->ButtonNo->sceneObject(), true, {1, 0, 0}},
        {box->ButtonOk->sceneObject(), false, {}},
        {box->ButtonAdvert->sceneObject(), false, {}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->name());
        EXPECT_EQ(b.button->activeInTree(), b.active);
        if (!b.active) continue;
        UiRect r = b.button->FindComponent<RectTransform>()->GetScreenRect(screen);
        EXPECT_GT(r.width, 40.0f);
        const Vector3 mean = s.Mean(s.Pixels(r));
        float dominant = glm::dot(mean, b.tint);
        EXPECT_GT(dominant, mean.z + 0.15f) << "button face colour " << mean.x << "," << mean.y << "," << mean.z;
        EXPECT_GT(s.BrightnessSpread(s.Pixels(r)), 0.03f) << "no label drawn on the button";
    }
}

}  // namespace
}  // namespace emberloft::test
