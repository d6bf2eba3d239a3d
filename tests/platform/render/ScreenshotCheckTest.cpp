// Checks a screenshot the whole program wrote (tests/scripts/desktop_screenshot.sh
// names it in EMBERLOFT_CHECK_SCREENSHOT; without it there is nothing to check).
//   EMBERLOFT_CHECK_SIZE=WxH      the window size it must have
//   EMBERLOFT_CHECK_TERRAIN=1     lit, textured terrain must fill the lower part
//   EMBERLOFT_CHECK_CLOUDS=1      clouds may cross the sky: the sky test reads the
//                                 blue pixels between them (most of the band)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

/// The same over the pixels of the band that are not cloud (grey or white, where the
/// sky is blue), with the share of the band they make up.
Band MeasureBetweenClouds(const Shot& p, float y0, float y1, float& share) {
    const PixelRect r = p.Fractions(0, y0, 1, y1);
    double s = 0, s2 = 0;
    Vector3 sum(0);
    int n = 0, total = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x, ++total) {
            const Vector3 c = p.At(x, y);
            if (c.z - std::min(c.x, c.y) < 0.12f) continue;  // cloud
            const double l = Brightness(c);
            s += l;
            s2 += l * l;
            sum += c;
            ++n;
        }
    share = total ? float(n) / float(total) : 0.0f;
    Band out;
    if (!n) return out;
    const double m = s / n;
    out.mean = sum / float(n);
    out.luma = Brightness(out.mean);
    out.spread = static_cast<float>(std::sqrt(std::max(0.0, s2 / n - m * m)));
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
    const char* clouds = std::getenv("EMBERLOFT_CHECK_CLOUDS");
    Band sky;
    if (clouds && std::string(clouds) == "1") {
        float share = 0;
        sky = MeasureBetweenClouds(p, 0.0f, 0.08f, share);
        EXPECT_GT(share, 0.4f) << "clouds may cross the sky, not fill it";
    } else {
        sky = Measure(p, 0.0f, 0.08f);
    }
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
