// Checks a screenshot the whole program wrote (tests/scripts/desktop_screenshot.sh
// names it in EMBERLOFT_CHECK_SCREENSHOT; without it there is nothing to check).
//   EMBERLOFT_CHECK_SIZE=WxH      the window size it must have
//   EMBERLOFT_CHECK_TERRAIN=1     lit, textured terrain must fill the lower part
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/store/PngCodec.h"
#include "support/PixelProbe.h"

namespace emberloft::test {
namespace {

struct Band {
    Vector3 mean{0};
    float luma = 0, spread = 0;
};

/// A full-width band of the picture between two heights (fractions from the top).
Band Measure(const Shot& p, float y0, float y1) {
    const PixelRect r = p.Fractions(0, y0, 1, y1);
    Band out;
    out.mean = p.Mean(r);
    out.luma = Brightness(out.mean);
    out.spread = p.BrightnessSpread(r);
    return out;
}

TEST(ScreenshotCheck, SkyAtTheTopTerrainBelow) {
    const char* file = std::getenv("EMBERLOFT_CHECK_SCREENSHOT");
    if (!file) GTEST_SKIP() << "no screenshot named in EMBERLOFT_CHECK_SCREENSHOT";
    PngCodec::Pixels image = PngCodec::Load(file);
    ASSERT_FALSE(image.empty()) << file << " is missing or not an image";
    const Shot p{image.width, image.height, std::move(image.rgba)};
    if (const char* size = std::getenv("EMBERLOFT_CHECK_SIZE")) {
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(size, "%dx%d", &w, &h), 2);
        EXPECT_EQ(p.w, w);
        EXPECT_EQ(p.h, h);
    }
    Band sky = Measure(p, 0.0f, 0.08f);
    EXPECT_LT(sky.spread, 0.02f) << "the top of the picture is one sky colour";
    EXPECT_GT(sky.mean.z, sky.mean.x + 0.1f) << "the sky is blue (r " << sky.mean.x << ", b " << sky.mean.z << ")";
    EXPECT_GT(sky.mean.z, 0.3f) << "a day sky (dusk dims it by half at most)";
    const char* terrain = std::getenv("EMBERLOFT_CHECK_TERRAIN");
    if (terrain && std::string(terrain) == "1") {
        Band ground = Measure(p, 0.65f, 1.0f);
        const Vector3 d3 = glm::abs(ground.mean - sky.mean);
        const float d = d3.x + d3.y + d3.z;
        EXPECT_GT(d, 0.2f) << "terrain, not sky, below";
        EXPECT_GT(ground.spread, 0.03f) << "textured, not flat";
        EXPECT_GT(ground.luma, 0.12f) << "lit, not black";
    }
}

}  // namespace
}  // namespace emberloft::test
