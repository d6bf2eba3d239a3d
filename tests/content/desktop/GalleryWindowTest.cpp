// The gallery in a real window: every model and effect shows, none in the missing-texture colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/GalleryScene.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/PngCodec.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

// Looks for art in the gallery by counting pixels that differ from a backdrop colour, and for
// missing textures by counting magenta ones. The window test builds the scene, projects each
// item's position and searches a patch around it, using the camera's background as the backdrop.
// The screenshot test opens no window and knows no item positions, so it divides an image file
// into cells and samples its backdrop near a corner.
class GalleryWindowTest : public DesktopTest {
protected:
    void SetUp() override { OpenWindow(960, 540); }
};

TEST_F(GalleryWindowTest, EveryModelAndEffectIsVisible) {
    if (!desk) return;
    const std::vector<GalleryItem> items = BuildGalleryScene(*host);
    ASSERT_GE(items.size(), 24u);  // sixteen models and eight effects
    Capture(30);
    const Shot shot = Capture(30);
    auto* cam = host->scene().Find("Main Camera")->FindComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    const Vector3 sky = Rgb(cam->backgroundColor);
    for (const GalleryItem& item : items) {
        SCOPED_TRACE(item.path);
        // The patch around the item's place on screen must hold something besides the backdrop.
        const Vector3 p = cam->ScreenPointOf(item.object->position());
        const float fx = p.x / static_cast<float>(shot.w), fy = 1.0f - p.y / static_cast<float>(shot.h);
        // A point behind the camera can still project to x and y values within the picture, so the
        // depth is checked as well.
        ASSERT_GT(p.z, 0.0f);
        ASSERT_TRUE(fx > 0.02f && fx < 0.98f && fy > 0.02f && fy < 0.98f) << fx << "," << fy;
        const PixelRect r = shot.Fractions(fx - 0.07f, fy - 0.1f, fx + 0.07f, fy + 0.06f);
        int differing = 0, magenta = 0, total = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const Vector3 c = shot.At(x, y);
                ++total;
                if (glm::length(c - sky) > 0.08f) ++differing;
                if (c.x > 0.9f && c.z > 0.9f && c.y < 0.15f) ++magenta;
            }
        // One pixel in 200 is enough, so a thin or sparse effect still counts. At 960 by 540 the
        // patch holds about 11,500 pixels and needs some 58 that differ.
        EXPECT_GT(differing, total / 200) << "nothing drawn near " << fx << "," << fy;
        EXPECT_EQ(magenta, 0);
    }
}

// The program's own gallery screenshot (tests/scripts/gallery_screenshot.sh): the art
// spreads over the picture's cells and nothing shows the missing-texture colour.
TEST(GalleryShotCheck, ArtFillsThePicture) {
    const char* file = std::getenv("EMBERLOFT_CHECK_GALLERY");
    // The skip also returns from the test, so a null file name never reaches Load.
    if (!file) GTEST_SKIP() << "no screenshot named in EMBERLOFT_CHECK_GALLERY";
    PngCodec::Pixels image = PngCodec::Load(file);
    ASSERT_FALSE(image.empty()) << file << " is missing or not an image";
    // The pixel buffer is moved into the shot, so image.rgba must not be used after this line.
    const Shot p{image.width, image.height, std::move(image.rgba)};
    // This assumes that no art reaches the corner; every difference below is measured against this
    // one sample.
    const Vector3 backdrop = p.AtFraction(0.01f, 0.01f);
    int busyCells = 0, magenta = 0;
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 6; ++cx) {
            // The six by four cells cover 0.15 to 0.85 across and 0.08 to 0.88 in the other
            // direction. Cell cx 2, cy 1 spans 0.383 to 0.5 and 0.28 to 0.48.
            const PixelRect r = p.Fractions(0.15f + 0.7f * static_cast<float>(cx) / 6.0f, 0.08f + 0.8f * static_cast<float>(cy) / 4.0f,
                                            0.15f + 0.7f * static_cast<float>(cx + 1) / 6.0f, 0.08f + 0.8f * static_cast<float>(cy + 1) / 4.0f);
            int differing = 0, total = 0;
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) {
                    const Vector3 c = p.At(x, y);
                    ++total;
                    if (glm::length(c - backdrop) > 0.08f) ++differing;
                    if (c.x > 0.9f && c.z > 0.9f && c.y < 0.15f) ++magenta;
                }
            if (differing > total / 200) ++busyCells;
        }
    // Up to four cells may stay empty.
    EXPECT_GE(busyCells, 20) << "of 24 cells";
    EXPECT_EQ(magenta, 0);
}

}  // namespace
}  // namespace emberloft::test
