/*
 * Paints a pixel picture in code and assembles two scenes that use it, each returned as a list
 * holding one step that builds everything when it is run. The title scene puts the dusk picture
 * behind a play and a settings button, whose click handlers reach the play component and the
 * settings menu through ObjectRefs. The loading scene registers the dusk and the day picture by
 * name, then hands its panel and texts to the components that work on them. Small helpers for
 * pictures, texts and buttons keep the title's widgets alike.
 */
#include "content/TitleScene.h"

// Index: the painted pictures; the title scene; the loading scene.
#include <algorithm>
#include <cmath>

#include "ads/HideLoadingImage.h"
#include "content/SettingsScene.h"
#include "content/SettingsScreen.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprites.h"
#include "ui/DetectFocus.h"
#include "ui/Loading.h"
#include "ui/PlayButton.h"
#include "ui/SettingsController.h"
#include "ui/SettingsMenu.h"

namespace emberloft {

// ---- pictures

namespace {
constexpr int kArtW = 320, kArtH = 180;

// A small fixed hash, so the picture is the same on every run.
std::uint32_t Hash(int x, int y) {
    // Unsigned arithmetic is deliberate: the products overflow, and wrapping is well defined only
    // for unsigned types.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

// Works out each pixel from back to front: sky, sun or glow, stars, far hills, near blocks. A
// later layer simply overwrites the colour so far, so the order of the tests decides what covers
// what. Row 0 is the top of the picture.
std::shared_ptr<Texture> PaintTitleArt(bool dusk) {
    auto tex = std::make_shared<Texture>(kArtW, kArtH);
    // Point filtering keeps the block edges hard when the small picture is stretched over a
    // screen.
    tex->filter = TextureFilter::Point;
    const Vector3 top = dusk ? Vector3{0.10f, 0.08f, 0.24f} : Vector3{0.22f, 0.46f, 0.85f};
    const Vector3 low = dusk ? Vector3{0.95f, 0.48f, 0.25f} : Vector3{0.70f, 0.86f, 0.98f};
    const float sunX = 230, sunY = 70, sunR = 22;
    // The skyline: columns of 8-pixel blocks, two hill ranges.
    auto hill = [](int column, float base, float amp, float freq, float phase) {
        const float c = static_cast<float>(column);
        // The second, faster wave at 2.7 times the frequency breaks up the regular hills. The
        // offset from `base` stays within 1.5 * amp, so the near range lies between 122 and 158
        // and leaves ground at the bottom of the 180 rows.
        return static_cast<int>(base + amp * std::sin(c * freq + phase) + amp * 0.5f * std::sin(c * freq * 2.7f));
    };
    for (int y = 0; y < kArtH; ++y) {
        for (int x = 0; x < kArtW; ++x) {
            const float t = static_cast<float>(y) / kArtH;
            // The exponent holds the top colour longer: halfway down, the blend is only about 0.38
            // of the way to the low colour.
            Vector3 c = top + (low - top) * std::pow(t, 1.4f);
            // The ember sun with a soft glow.
            const float d = std::hypot(static_cast<float>(x) - sunX, static_cast<float>(y) - sunY);
            if (d < sunR) c = dusk ? Vector3{1.0f, 0.78f, 0.40f} : Vector3{1.0f, 0.93f, 0.62f};
            else c += Vector3{1.0f, 0.6f, 0.2f} * (0.35f * std::exp(-(d - sunR) / 18.0f));
            // Stars at dusk, high up.
            if (dusk && t < 0.45f && Hash(x, y) % 211u == 0) c = Vector3{0.95f, 0.95f, 1.0f};
            // Heights depend on the column, not on x, so eight neighbouring pixels share one
            // height and the skyline is stepped.
            const int column = x / 8;
            const int farTop = hill(column, 118, 10, 0.45f, 1.0f);
            // Dividing and multiplying by 8 as integers snaps the height to the block grid. Column
            // 0 gives 130, which becomes 128; its far hill starts at row 126, so two rows of that
            // show above the grass.
            const int nearTop = hill(column, 140, 12, 0.33f, 4.0f) / 8 * 8;
            if (y >= farTop) c = dusk ? Vector3{0.28f, 0.20f, 0.36f} : Vector3{0.42f, 0.60f, 0.62f};
            if (y >= nearTop) {
                // Blocks: grass on the top row, earth below, a darker line between blocks.
                const bool grass = y < nearTop + 8;
                Vector3 block = grass ? Vector3{0.36f, 0.72f, 0.26f} : Vector3{0.52f, 0.34f, 0.20f};
                // Gives 0 to 8 sixtieths, at most about 0.13, added equally to the three channels
                // so the speckle changes brightness.
                const float speck = static_cast<float>(Hash(x, y) % 9u) / 60.0f;
                block += Vector3{speck};
                // Darkens the left column and top row of each block. Counting rows from nearTop
                // keeps the lines in step with the grass row.
                if (x % 8 == 0 || (y - nearTop) % 8 == 0) block *= 0.8f;
                if (dusk) block *= 0.7f;
                c = block;
            }
            tex->SetPixel(x, y, Byte(c.x), Byte(c.y), Byte(c.z));
        }
    }
    // Flagged once, after the last pixel is written, rather than inside the loop.
    tex->MarkChanged();
    return tex;
}

namespace {

constexpr Color kEmber{0.95f, 0.55f, 0.18f, 1};
constexpr Color kInk{0.10f, 0.12f, 0.18f, 1};

// The picture ignores the pointer by default; a caller that wants it to stop clicks turns
// takesPointer on afterwards, as the title does.
RectTransform* FullScreenPicture(const char* name, RectTransform* parent, std::shared_ptr<Texture> art) {
    RectTransform* rt = RectTransform::CreateObject(name, parent);
    rt->StretchToParent();
    auto* img = rt->sceneObject()->CreateComponent<Image>();
    img->texture = std::move(art);
    img->takesPointer = false;
    return rt;
}

Text* AddText(RectTransform* rt, const char* s, int size, Color c) {
    auto* t = rt->sceneObject()->CreateComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = TextAlign::MiddleCenter;
    t->color = c;
    t->wrap = false;
    return t;
}

Button* TitleButton(RectTransform* parent, const char* name, const char* caption, float y, Vector2 size, Color c) {
    RectTransform* rt = RectTransform::CreateObject(name, parent);
    rt->anchorOffset = {0, y};
    rt->sizeOverAnchors = size;
    auto* img = rt->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = 12;
    img->outlineWidth = 3;
    img->outlineColor = kInk;
    RectTransform* label = RectTransform::CreateObject("Label", rt);
    label->StretchToParent();
    // The caption scales with the button: a height of 72 gives size 32, and 50 gives 22 after
    // truncation.
    Text* t = AddText(label, caption, static_cast<int>(size.y * 0.45f), Color{1, 1, 1, 1});
    t->shadow = true;
    auto* b = rt->sceneObject()->CreateComponent<Button>();
    b->tintTarget = img;
    b->colors.highlightedColor = {1.15f, 1.15f, 1.15f, 1};
    return b;
}

}  // namespace

// ---- the title

std::vector<SceneStep> TitleSceneSteps(const TitleSceneOptions& options) {
    // Captures the options by value, since the step can run after this function has returned and a
    // reference could dangle. Only the nativeSide pointer is copied, so its object must still
    // exist when the step runs.
    return {[options](Scene& scene) {
        RectTransform* root = RectTransform::CreateObject("Title Screen");
        root->sceneObject()->CreateComponent<Canvas>();
        // The picture takes clicks, so a click beside the buttons never captures the mouse.
        FullScreenPicture("Background", root, PaintTitleArt(true))->sceneObject()->FindComponent<Image>()->takesPointer =
            true;
        RectTransform* name = RectTransform::CreateObject("Game Name", root);
        // Anchored to both top corners with no extra width, the name spans the full screen width.
        // It reaches from 40 to 130 units below the top edge, and the tagline starts at 128, so
        // moving one means checking the other.
        name->anchorMin = {0, 1};
        name->anchorMax = {1, 1};
        name->pivot = {0.5f, 1};
        name->anchorOffset = {0, -40};
        name->sizeOverAnchors = {0, 90};
        Text* title = AddText(name, "EMBERLOFT", 64, Color{1.0f, 0.86f, 0.55f, 1});
        title->bold = true;
        title->shadow = true;
        title->shadowColor = {0.25f, 0.08f, 0.02f, 0.9f};
        RectTransform* tagline = RectTransform::CreateObject("Tagline", root);
        tagline->anchorMin = {0, 1};
        tagline->anchorMax = {1, 1};
        tagline->pivot = {0.5f, 1};
        tagline->anchorOffset = {0, -128};
        tagline->sizeOverAnchors = {0, 30};
        AddText(tagline, "build, dig and ride among the clouds", 20, Color{0.95f, 0.92f, 1.0f, 1})->shadow = true;

        Button* play = TitleButton(root, "Play", "PLAY", -10, {240, 72}, kEmber);
        Button* settingsButton = TitleButton(root, "Settings", "SETTINGS", -100, {200, 50}, Color{0.22f, 0.25f, 0.36f, 1});
        auto* playButton = play->sceneObject()->CreateComponent<PlayButton>();
        scene.CreateObject("Focus")->CreateComponent<DetectFocus>();

        // The settings as in the game, opened from their button only.
        SettingsController* settings = BuildSettings(scene, nullptr, options.nativeSide, false);
        // Looked up only after BuildSettings has run, so that a menu it adds can be found. The
        // handlers below test for null: without a menu, Play still works and Settings does
        // nothing.
        SettingsMenu* menu = scene.FindComponentInScene<SettingsMenu>();
        ObjectRef<PlayButton> p(playButton);
        ObjectRef<SettingsMenu> m(menu);
        // A click on Play is dropped while the settings are open, so it cannot start the game from
        // behind them.
        play->onClick.Subscribe([p, m] {
            if (SettingsMenu* c = m.Get(); c && c->isOpen()) return;
            if (PlayButton* b = p.Get()) b->Click();
        });
        settingsButton->onClick.Subscribe([m] {
            if (SettingsMenu* c = m.Get()) c->Open();
        });
        (void)settings;
    }};
}

// ---- the loading scene: what shows while the game is still being assembled

std::vector<SceneStep> LoadingSceneSteps() {
    return {[](Scene&) {
        // Registered before the panel is built, because HideLoadingImage is given names rather
        // than textures; these strings must match the ones set on it below.
        UiSprites::Register({"loading1", PaintTitleArt(true)});
        UiSprites::Register({"loading2", PaintTitleArt(false)});
        RectTransform* root = RectTransform::CreateObject("Loading Screen");
        // Above the settings screen's order of 90, so the loading screen covers it if both are
        // present.
        root->sceneObject()->CreateComponent<Canvas>()->drawOrder = 100;
        RectTransform* panel = RectTransform::CreateObject("Loading Panel", root);
        panel->StretchToParent();
        auto* bg = panel->sceneObject()->CreateComponent<Image>();
        auto* pictures = panel->sceneObject()->CreateComponent<HideLoadingImage>();
        pictures->image = bg;
        pictures->loading1 = "loading1";
        pictures->loading2 = "loading2";
        // A dark band under the texts, so they read on either picture.
        RectTransform* band = RectTransform::CreateObject("Band", panel);
        // A strip across the full width at mid-height. The main text is centred on the middle and
        // the sub text sits 50 units lower, hence the shift down by 20 to back both.
        band->anchorMin = {0, 0.5f};
        band->anchorMax = {1, 0.5f};
        band->anchorOffset = {0, -20};
        band->sizeOverAnchors = {0, 130};
        band->sceneObject()->CreateComponent<Image>()->color = {0, 0, 0, 0.55f};
        RectTransform* label = RectTransform::CreateObject("Loading Text", panel);
        label->StretchToParent();
        Text* text = AddText(label, "BUILDING WORLD", 32, Color{1, 1, 1, 1});
        RectTransform* subLabel = RectTransform::CreateObject("Loading Sub Text", panel);
        subLabel->StretchToParent();
        // Shifts the whole stretched rectangle, so the centred text lands 50 units below the main
        // one.
        subLabel->anchorOffset = {0, -50};
        Text* subText = AddText(subLabel, "", 20, Color{0.95f, 0.8f, 0.6f, 1});
        // Sits on the root rather than on the panel it is given, so switching that panel off does
        // not switch off this component with it.
        auto* loading = root->sceneObject()->CreateComponent<Loading>();
        loading->loadingPanel = panel->sceneObject();
        loading->LoadingText = text;
        loading->LoadingSubText = subText;
        root->sceneObject()->CreateComponent<DetectFocus>();
    }};
}

}  // namespace emberloft
