// Checks a screenshot of the video panel over the game, written by the whole program
// (tests/scripts/desktop_video_panel.sh names it in EMBERLOFT_CHECK_VIDEO_SHOT; without
// it there is nothing to check). The window is 1280x720, so a canvas unit is 1.5 pixels
// and the panel's card spans x 220..1060, y 90..630.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "platform/store/PngCodec.h"
#include "support/PixelProbe.h"

namespace emberloft::test {
namespace {

float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = glm::abs(a - b);
    return d.x + d.y + d.z;
}

TEST(VideoPanelShot, CardOverTheDimmedGame) {
    const char* file = std::getenv("EMBERLOFT_CHECK_VIDEO_SHOT");
    if (!file) GTEST_SKIP() << "no screenshot named in EMBERLOFT_CHECK_VIDEO_SHOT";
    PngCodec::Pixels image = PngCodec::Load(file);
    ASSERT_FALSE(image.empty()) << file << " is missing or not an image";
    const Shot p{image.width, image.height, std::move(image.rgba)};
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);

    const Vector3 card{0.16f, 0.10f, 0.08f};
    const Vector3 screen{0.07f, 0.09f, 0.16f};
    const Vector3 edge{0.93f, 0.56f, 0.18f};
    // The card's left margin, between its edge and the video screen.
    EXPECT_LT(Distance(p.Mean(PixelRect{230, 300, 258, 420}), card), 0.06f) << "the card body";
    EXPECT_LT(p.BrightnessSpread(PixelRect{230, 300, 258, 420}), 0.01f);
    // The video screen's lower-right corner, away from where the ember drifts.
    EXPECT_LT(Distance(p.Mean(PixelRect{960, 470, 1005, 500}), screen), 0.06f) << "the video screen";
    // The outline on the card's left edge.
    EXPECT_LT(Distance(p.Mean(PixelRect{221, 340, 225, 380}), edge), 0.15f) << "the card's outline";
    // Around the card the game goes on, dimmed: textured, and darker than the card's outline.
    const PixelRect below{0, 650, 1280, 720};
    EXPECT_GT(p.BrightnessSpread(below), 0.005f) << "the game shows through the dim";
    EXPECT_LT(Brightness(p.Mean(below)), 0.35f) << "dimmed";
}

}  // namespace
}  // namespace emberloft::test
