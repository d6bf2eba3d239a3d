// Checks a headset-view screenshot the whole program wrote (tests/scripts/desktop_vr.sh
// names it in EMBERLOFT_CHECK_STEREO_SHOT; without it there is nothing to check): two
// eye images side by side, each dark at its corners from the lens and lit in its middle,
// the two alike but not the same picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "platform/store/PngCodec.h"
#include "support/PixelProbe.h"

namespace emberloft::test {
namespace {

/// One half of a picture as a picture of its own.
Shot Half(const Shot& s, int x0, int w) {
    Shot out{w, s.h, {}};
    out.px.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(s.h) * 4);
    for (int y = 0; y < s.h; ++y) {
        const auto row = s.px.begin() + (static_cast<std::ptrdiff_t>(y) * s.w + x0) * 4;
        out.px.insert(out.px.end(), row, row + static_cast<std::ptrdiff_t>(w) * 4);
    }
    return out;
}

TEST(StereoScreenshotCheck, TwoEyesThroughTheLensSideBySide) {
    const char* file = std::getenv("EMBERLOFT_CHECK_STEREO_SHOT");
    if (!file) GTEST_SKIP() << "no screenshot named in EMBERLOFT_CHECK_STEREO_SHOT";
    PngCodec::Pixels image = PngCodec::Load(file);
    ASSERT_FALSE(image.empty()) << file << " is missing or not an image";
    const Shot p{image.width, image.height, std::move(image.rgba)};
    ASSERT_GE(p.w, 64);
    const int eyeW = p.w / 2;
    const Shot left = Half(p, 0, eyeW), right = Half(p, p.w - eyeW, eyeW);
    for (const Shot* eye : {&left, &right}) {
        const char* which = eye == &left ? "left" : "right";
        for (auto [fx, fy] : {std::pair{0.0f, 0.0f}, {0.96f, 0.0f}, {0.0f, 0.96f}, {0.96f, 0.96f}})
            EXPECT_LT(Brightness(eye->Mean(fx, fy, fx + 0.04f, fy + 0.04f)), 0.02f) << which << " eye corner " << fx << "," << fy;
        EXPECT_GT(Brightness(eye->Mean(0.3f, 0.3f, 0.7f, 0.7f)), 0.15f) << which << " eye: the world shows in the middle";
        EXPECT_GT(eye->BrightnessSpread(0.2f, 0.2f, 0.8f, 0.8f), 0.03f) << which << " eye: a picture, not a flat fill";
    }
    // The same world from two places 6.4 cm apart: alike overall, different in places.
    EXPECT_LT(glm::length(left.Mean(0, 0, 1, 1) - right.Mean(0, 0, 1, 1)), 0.05f);
    const float changed = ChangedShare(left, right);
    EXPECT_GT(changed, 0.002f) << "the eyes see from two places";
    EXPECT_LT(changed, 0.5f) << "the eyes see the same world";
}

}  // namespace
}  // namespace emberloft::test
