// Checks a screenshot the whole program wrote (tests/scripts/desktop_screenshot.sh
// names it in EMBERLOFT_CHECK_SCREENSHOT; without it there is nothing to check).
//   EMBERLOFT_CHECK_SIZE=WxH      the window size it must have
//   EMBERLOFT_CHECK_TERRAIN=1     lit, textured terrain must fill the lower part
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/store/PngCodec.h"

namespace emberloft::test {
namespace {

struct Band {
    float r = 0, g = 0, b = 0, luma = 0, spread = 0;
};

Band Measure(const PngCodec::Pixels& p, float y0, float y1) {
    Band out;
    double s[3] = {0, 0, 0}, l = 0, l2 = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
        for (int x = 0; x < p.width; ++x, ++n) {
            const auto* px = &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4];
            for (int i = 0; i < 3; ++i) s[i] += px[i] / 255.0;
            double lum = (0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2]) / 255.0;
            l += lum;
            l2 += lum * lum;
        }
    if (!n) return out;
    out.r = static_cast<float>(s[0] / n);
    out.g = static_cast<float>(s[1] / n);
    out.b = static_cast<float>(s[2] / n);
    out.luma = static_cast<float>(l / n);
    out.spread = static_cast<float>(std::sqrt(std::max(0.0, l2 / n - (l / n) * (l / n))));
    return out;
}

TEST(ScreenshotCheck, SkyAtTheTopTerrainBelow) {
    const char* file = std::getenv("EMBERLOFT_CHECK_SCREENSHOT");
    if (!file) GTEST_SKIP() << "no screenshot named in EMBERLOFT_CHECK_SCREENSHOT";
    PngCodec::Pixels p = PngCodec::Load(file);
    ASSERT_FALSE(p.empty()) << file << " is missing or not an image";
    if (const char* size = std::getenv("EMBERLOFT_CHECK_SIZE")) {
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(size, "%dx%d", &w, &h), 2);
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
    }
    Band sky = Measure(p, 0.0f, 0.08f);
    EXPECT_LT(sky.spread, 0.02f) << "the top of the picture is one sky colour";
    EXPECT_GT(sky.b, sky.r + 0.1f) << "the sky is blue (r " << sky.r << ", b " << sky.b << ")";
    EXPECT_GT(sky.b, 0.3f) << "a day sky (dusk dims it by half at most)";
    const char* terrain = std::getenv("EMBERLOFT_CHECK_TERRAIN");
    if (terrain && std::string(terrain) == "1") {
        Band ground = Measure(p, 0.65f, 1.0f);
        float d = std::fabs(ground.r - sky.r) + std::fabs(ground.g - sky.g) + std::fabs(ground.b - sky.b);
        EXPECT_GT(d, 0.2f) << "terrain, not sky, below";
        EXPECT_GT(ground.spread, 0.03f) << "textured, not flat";
        EXPECT_GT(ground.luma, 0.12f) << "lit, not black";
    }
}

}  // namespace
}  // namespace emberloft::test
