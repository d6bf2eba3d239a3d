// The message box drawn by the desktop host in a real window (Xvfb, or SDL's offscreen
// driver without an X display): the Chinese title renders and its two buttons show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/host/DesktopHost.h"
#include "platform/render/Camera.h"
#include "platform/store/PngCodec.h"
#include "platform/ui/gl/UiRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HostFixture.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft::test {
namespace {

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    Vector3 At(int x, int y) const {
        auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return {px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f};
    }
    // Mean colour and the spread of brightness over a pixel rectangle.
    void Stats(const UiRect& r, Vector3& mean, float& spread) const {
        Vector3 s(0);
        double l1 = 0, l2 = 0;
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.yMax())); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.xMax())); ++x, ++n) {
                Vector3 c = At(x, y);
                s += c;
                double l = 0.3 * c.x + 0.59 * c.y + 0.11 * c.z;
                l1 += l;
                l2 += l * l;
            }
        mean = n ? s / float(n) : s;
        double m = n ? l1 / n : 0;
        spread = n ? float(std::sqrt(std::max(0.0, l2 / n - m * m))) : 0;
    }
};

TEST(MessageBoxWindowTest, SummonPromptShowsChineseTitleAndTwoButtons) {
    if (const char* d = std::getenv("DISPLAY"); !d || !*d) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    TempDir dir;
    AppFolders::Configure(dir.path());
    DesktopOptions o;
    o.width = 800;
    o.height = 600;
    o.vsync = false;
    o.frameCap = 0;
    auto host = CreateDesktopHost(o);
    if (!host) GTEST_SKIP() << "no display for a window on this machine";
    auto* desk = static_cast<DesktopHost*>(host.get());

    SceneObject* camObj = host->scene().CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->AddComponent<Camera>()->backgroundColor = {0.2f, 0.3f, 0.4f, 1};

    VmMessageBoxTemplate::ShowSummonDragonPrompt();
    for (int i = 0; i < 90; ++i) host->RunFrame();  // the box opens with a short bounce
    ASSERT_TRUE(VmMessageBox::IsShowingDialog());
    VmMessageBox* box = VmMessageBox::_Instance;
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->TitleLabel_ugui, nullptr);
    EXPECT_EQ(box->TitleLabel_ugui->text, "召唤龙");

    Shot s;
    s.px = desk->CaptureFrame(s.w, s.h);
    if (const char* keep = std::getenv("EMBERLOFT_TEST_SHOTS"))
        PngCodec::Save(std::filesystem::path(keep) / "MessageBoxYesNo.png", s.w, s.h, s.px);

    UiRenderer& ui = desk->ui();
    EXPECT_EQ(ui.missingGlyphs(), 0);
    for (char32_t c : {U'召', U'唤', U'龙', U'是', U'否'}) EXPECT_TRUE(ui.glyphs().Contains(c));

    const Vector2 screen{float(s.w), float(s.h)};
    Vector3 mean;
    float spread = 0;
    // The title's glyphs put light ink on the orange band: brightness varies inside it.
    s.Stats(box->TitleLabel_ugui->sceneObject()->GetComponent<RectTransform>()->GetScreenRect(screen), mean, spread);
    EXPECT_GT(spread, 0.05f) << "no glyph ink in the title";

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
        EXPECT_EQ(b.button->activeInHierarchy(), b.active);
        if (!b.active) continue;
        UiRect r = b.button->GetComponent<RectTransform>()->GetScreenRect(screen);
        EXPECT_GT(r.width, 40.0f);
        s.Stats(r, mean, spread);
        float dominant = glm::dot(mean, b.tint);
        EXPECT_GT(dominant, mean.z + 0.15f) << "button face colour " << mean.x << "," << mean.y << "," << mean.z;
        EXPECT_GT(spread, 0.03f) << "no label drawn on the button";
    }
}

}  // namespace
}  // namespace emberloft::test
