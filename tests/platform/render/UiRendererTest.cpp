// The UI tree as the desktop host draws it: images (plain, textured, filled,
// clipped, outlined), and the text layout the UI font measures. Skipped where no
// window can open.
#include <gtest/gtest.h>


#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/gl/UiRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

class UiRendererTest : public DesktopTest {
protected:
    void SetUp() override {
        if (!OpenWindow(400, 400)) return;
        SceneObject* cam = host->scene().CreateObject("Main Camera");
        cam->CreateComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
        root = RectTransform::CreateObject("Canvas");
        auto* c = root->sceneObject()->CreateComponent<Canvas>();
        c->scaleMode = Canvas::ScaleMode::FixedPixels;  // one canvas unit per pixel
    }
    /// A widget covering a part of the screen, given as fractions from the top-left.
    RectTransform* Panel(float x0, float y0, float x1, float y1, RectTransform* parent = nullptr) {
        RectTransform* rt = RectTransform::CreateObject("Panel", parent ? parent : root);
        // Canvas space has y up: flip the fractions.
        rt->anchorMin = {x0, 1 - y1};
        rt->anchorMax = {x1, 1 - y0};
        rt->sizeOverAnchors = {0, 0};
        return rt;
    }
    Image* ImageOn(RectTransform* rt, const Color& c) {
        auto* img = rt->sceneObject()->CreateComponent<Image>();
        img->color = c;
        return img;
    }
    /// The pixel at a fraction of the screen from the top-left, in the last frame drawn
    /// (read back once per test).
    Vector3 Pixel(float fx, float fy) {
        if (shot.px.empty()) shot = Capture(0);
        return shot.AtFraction(fx, fy);
    }
    static bool Near(const Vector3& a, const Vector3& b) { return glm::length(a - b) < 0.06f; }

    RectTransform* root = nullptr;
    Shot shot;
};

TEST_F(UiRendererTest, FilledImagesShowTheirPart) {
    Image* horizontal = ImageOn(Panel(0, 0, 0.5f, 0.5f), {1, 0, 0, 1});
    horizontal->type = Image::Type::Filled;
    horizontal->SetFillAmount(0.5f);
    Image* vertical = ImageOn(Panel(0.5f, 0, 1, 0.5f), {0, 1, 0, 1});
    vertical->type = Image::Type::Filled;
    vertical->fillMethod = Image::FillMethod::Vertical;
    vertical->SetFillAmount(0.25f);
    Image* radial = ImageOn(Panel(0, 0.5f, 0.5f, 1), {0, 0, 1, 1});
    radial->type = Image::Type::Filled;
    radial->fillMethod = Image::FillMethod::Circular;
    radial->SetFillAmount(0.25f);
    struct Case {
        float x, y;
        Vector3 want;
        const char* where;
    } cases[] = {
        {0.1f, 0.25f, {1, 0, 0}, "left half of the horizontal fill"},
        {0.4f, 0.25f, {0, 0, 0}, "right half of the horizontal fill"},
        {0.75f, 0.45f, {0, 1, 0}, "bottom quarter of the vertical fill"},
        {0.75f, 0.3f, {0, 0, 0}, "above the vertical fill"},
        {0.35f, 0.6f, {0, 0, 1}, "radial: the first quarter clockwise from the top is the top right"},
        {0.15f, 0.9f, {0, 0, 0}, "radial: bottom left stays empty"},
        {0.15f, 0.6f, {0, 0, 0}, "radial: top left stays empty"},
    };
    host->RunFrame();
    for (const auto& c : cases) EXPECT_TRUE(Near(Pixel(c.x, c.y), c.want)) << c.where;
}

TEST_F(UiRendererTest, TexturesShowUprightAndTheirUvRect) {
    // A 1 x 2 texture: green row on top, blue below (row 0 is the top of an image).
    auto tex = std::make_shared<Texture>(1, 2);
    tex->SetPixel(0, 0, 0, 255, 0);
    tex->SetPixel(0, 1, 0, 0, 255);
    Image* whole = ImageOn(Panel(0, 0, 0.5f, 1), {1, 1, 1, 1});
    whole->texture = tex;
    Image* lower = ImageOn(Panel(0.5f, 0, 1, 1), {1, 1, 1, 1});
    lower->texture = tex;
    lower->uvRect = {0, 0, 1, 0.5f};  // v up: the bottom half of the image
    host->RunFrame();
    EXPECT_TRUE(Near(Pixel(0.25f, 0.2f), {0, 1, 0}));
    EXPECT_TRUE(Near(Pixel(0.25f, 0.8f), {0, 0, 1}));
    EXPECT_TRUE(Near(Pixel(0.75f, 0.2f), {0, 0, 1}));
    EXPECT_TRUE(Near(Pixel(0.75f, 0.8f), {0, 0, 1}));
}

TEST_F(UiRendererTest, MasksClipTheirChildren) {
    RectTransform* mask = Panel(0.25f, 0.25f, 0.75f, 0.75f);
    mask->sceneObject()->CreateComponent<ClipRect>();
    // The child is as big as the mask; moved half out of it to the right.
    RectTransform* child = Panel(0, 0, 1, 1, mask);
    ImageOn(child, {1, 1, 0, 1});
    child->anchorOffset = {100, 0};
    host->RunFrame();
    EXPECT_TRUE(Near(Pixel(0.7f, 0.5f), {1, 1, 0})) << "inside the mask";
    EXPECT_TRUE(Near(Pixel(0.85f, 0.5f), {0, 0, 0})) << "clipped at the mask's edge";
}

TEST_F(UiRendererTest, OutlinesSitInsideTheEdge) {
    Image* img = ImageOn(Panel(0.25f, 0.25f, 0.75f, 0.75f), {0, 0, 1, 1});
    img->outlineWidth = 8;
    img->outlineColor = {1, 1, 1, 1};
    img->cornerRadius = 20;
    host->RunFrame();
    EXPECT_TRUE(Near(Pixel(0.5f, 0.5f), {0, 0, 1}));
    EXPECT_TRUE(Near(Pixel(0.5f, 0.255f), {1, 1, 1})) << "the outline along the top edge";
    EXPECT_TRUE(Near(Pixel(0.5f, 0.24f), {0, 0, 0})) << "nothing outside the edge";
    EXPECT_TRUE(Near(Pixel(0.255f, 0.255f), {0, 0, 0})) << "the corner is rounded off";
}

TEST_F(UiRendererTest, TextLayoutWrapsAtSpacesAndBetweenChineseCharacters) {
    UiRenderer& ui = desk->ui();
    const float size = 20;
    auto unwrapped = ui.LayoutText("hello world", size, 0);
    ASSERT_EQ(unwrapped.size(), 1u);
    const float hello = ui.LayoutText("hello", size, 0)[0].width;
    const float word = std::max(hello, ui.LayoutText("world", size, 0)[0].width);
    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello world", unwrapped[0].width + 1, {"hello world"}},
        {"hello world", word + 2, {"hello", "world"}},
        {"hello  world ", word + 2, {"hello", "world"}},
        {"one\ntwo", 0, {"one", "two"}},
        {"", 100, {""}},
        {"你好世界", size * 2.5f, {"你好", "世界"}},
        {"abcdefgh", size * 1.2f, {}},  // a word longer than the line is broken, never lost
    };
    for (const auto& c : cases) {
        auto lines = ui.LayoutText(c.text, size, c.maxWidth);
        std::vector<std::string> got;
        std::string joined;
        for (const auto& l : lines) {
            got.push_back(c.text.substr(l.begin, l.end - l.begin));
            joined += got.back();
            if (c.maxWidth > 0 && l.end - l.begin > 1) {
                EXPECT_LE(l.width, c.maxWidth + 0.01f) << c.text;
            }
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(got, c.lines) << c.text;
        } else {
            EXPECT_EQ(joined, c.text) << "every character stays";
        }
    }
    // The measure the UI's layout uses comes from the same font.
    host->RunFrame();
    RectTransform* rt = Panel(0, 0, 1, 1);
    auto* t = rt->sceneObject()->CreateComponent<Text>();
    t->text = "hello";
    t->fontSize = 20;
    t->wrap = false;
    EXPECT_NEAR(Text::Measure(*t, 0).x, hello, 0.01f);
}

}  // namespace
}  // namespace emberloft::test
