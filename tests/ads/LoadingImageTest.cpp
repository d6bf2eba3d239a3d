// The loading backgrounds by distribution platform.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ads/AdEmpty.h"
#include "ads/HideLoadingImage.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

// Sets up a plain background image for each case; the component under test is added to the image's
// own object, so destroying that object removes both.
class LoadingImageTest : public test::HostTest {
protected:
    // Half grey and "before" are start values that no component sets here, so a colour or sprite
    // left alone shows up as such.
    Image* MakeImage() {
        auto* img = host->scene().CreateObject("Background")->CreateComponent<Image>();
        img->color = {0.5f, 0.5f, 0.5f, 1};
        img->sprite = "before";
        return img;
    }
};

TEST_F(LoadingImageTest, BlackOnMiElsewhereWhiteWithEitherPicture) {
    struct Case {
        AdEmpty::platformName platform;
        Color color;
        std::set<std::string> sprites;
    };
    const Case cases[] = {
        {AdEmpty::platformName::MI, {0, 0, 0, 1}, {"before"}},
        {AdEmpty::platformName::VIVO, {1, 1, 1, 1}, {"one", "two"}},
        {AdEmpty::platformName::OPPO, {1, 1, 1, 1}, {"one", "two"}},
    };
    for (const Case& c : cases) {
        // platform() hands out a reference, so this assignment switches the platform that the
        // component made below will see.
        AdEmpty::platform() = c.platform;
        std::set<std::string> seen;
        // If each picture came up half the time, forty starts would miss one of them about once in
        // 2^39 runs.
        for (int i = 0; i < 40; ++i) {
            Image* img = MakeImage();
            auto* hide = img->sceneObject()->CreateComponent<HideLoadingImage>();
            hide->image = img;
            hide->loading1 = "one";
            hide->loading2 = "two";
            // The image and pictures are assigned after CreateComponent, so the component can only
            // use them in this frame.
            Frames(1);
            EXPECT_EQ(img->color, c.color);
            seen.insert(img->sprite);
            DestroyNow(img->sceneObject());
        }
        EXPECT_EQ(seen, c.sprites) << "both pictures come up in forty starts";
    }
}

TEST_F(LoadingImageTest, ChangeBackgroundOnlyOnMi) {
    struct Case {
        AdEmpty::platformName platform;
        const char* sprite;
    };
    // MI takes the raw picture; VIVO stands for the platforms that keep their sprite.
    for (Case c : {Case{AdEmpty::platformName::MI, "raw"}, Case{AdEmpty::platformName::VIVO, "before"}}) {
        AdEmpty::platform() = c.platform;
        Image* img = MakeImage();
        auto* change = img->sceneObject()->CreateComponent<ChangeBG>();
        change->image = img;
        change->rawBG = "raw";
        Frames(1);
        EXPECT_EQ(img->sprite, c.sprite);
        DestroyNow(img->sceneObject());
    }
}

}  // namespace
}  // namespace emberloft
