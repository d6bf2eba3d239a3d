// Checks a screenshot of the block menu's News page with a house advert from a server on
// this machine, written by the whole program (tests/scripts/desktop_menu_advert.sh names
// it in EMBERLOFT_CHECK_ADVERT_SHOT; without it there is nothing to check). The window is
// 1280x720 like the menu's canvas, so the advert slot spans x 415..1055, y 400..560; the
// served banner is magenta on its left half and teal on its right.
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

TEST(MenuAdvertShot, TheServedBannerFillsTheNewsPagesSlot) {
    const char* file = std::getenv("EMBERLOFT_CHECK_ADVERT_SHOT");
    if (!file) GTEST_SKIP() << "no screenshot named in EMBERLOFT_CHECK_ADVERT_SHOT";
    PngCodec::Pixels image = PngCodec::Load(file);
    ASSERT_FALSE(image.empty()) << file << " is missing or not an image";
    const Shot p{image.width, image.height, std::move(image.rgba)};
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);

    const Vector3 magenta{230 / 255.0f, 40 / 255.0f, 160 / 255.0f};
    const Vector3 teal{40 / 255.0f, 180 / 255.0f, 220 / 255.0f};
    struct Case {
        const char* what;
        PixelRect where;
        Vector3 colour;
    };
    // The left half's middle is kept clear of the window's "click to play" hint and its settings button.
    for (const Case& c : {Case{"the banner's left half", {430, 490, 715, 552}, magenta},
                          Case{"the banner's left edge", {422, 410, 530, 552}, magenta},
                          Case{"the banner's right half", {755, 415, 1040, 545}, teal}}) {
        EXPECT_LT(Distance(p.Mean(c.where), c.colour), 0.08f) << c.what;
        EXPECT_LT(p.BrightnessSpread(c.where), 0.02f) << c.what << " is one flat colour";
    }
    // Around the slot the menu's own panel shows, not the banner.
    for (const PixelRect& around : {PixelRect{300, 415, 405, 545}, PixelRect{1065, 415, 1180, 545}}) {
        EXPECT_GT(Distance(p.Mean(around), magenta), 0.5f);
        EXPECT_GT(Distance(p.Mean(around), teal), 0.5f);
    }
    // The news text above the slot carries ink.
    EXPECT_GT(p.BrightnessSpread(PixelRect{300, 90, 1180, 300}), 0.03f) << "the news text";
}

}  // namespace
}  // namespace emberloft::test
