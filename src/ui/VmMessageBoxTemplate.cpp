/*
 * Builds the message box's object tree in code and hands its parts to a VmMessageBox. Build
 * creates the backdrop, then the panel's pieces from back to front, since later siblings are drawn
 * over earlier ones, and hides the result at the end. Create runs Build on a fresh object in a
 * scene, while Register offers the same function as a resource template. Layout values are in
 * units of the canvas's 800 by 480 design size.
 */
#include "ui/VmMessageBoxTemplate.h"

#include <string>

#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RowLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/VmMessageBox.h"

namespace emberloft::VmMessageBoxTemplate {

namespace {
// Warm palette shared with the rest of the game's screens.
constexpr Color kDim{0.08f, 0.05f, 0.02f, 0.55f};
constexpr Color kPanel{0.99f, 0.94f, 0.82f, 1};
constexpr Color kPanelEdge{0.55f, 0.32f, 0.15f, 1};
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color kTitleBand{0.91f, 0.50f, 0.18f, 1};
constexpr Color kTitleText{1.0f, 0.98f, 0.92f, 1};
constexpr Color kBodyText{0.36f, 0.22f, 0.11f, 1};
constexpr Color kCountdown{0.86f, 0.38f, 0.10f, 1};
constexpr Color kYes{0.42f, 0.69f, 0.26f, 1};
constexpr Color kNo{0.78f, 0.33f, 0.24f, 1};
constexpr Color kOk{0.93f, 0.60f, 0.16f, 1};
constexpr Color kAdvert{0.30f, 0.55f, 0.82f, 1};
constexpr Color kButtonEdge{0.40f, 0.22f, 0.10f, 1};

constexpr float kPanelW = 520, kPanelH = 300, kTitleH = 64, kButtonW = 150, kButtonH = 56;

// The defaults give a plain filled shape without an outline, as the backdrop and the shadow use
// it.
Image* AddImage(RectTransform* rt, Color c, float radius, float outline = 0, Color edge = {}) {
    auto* img = rt->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = radius;
    img->outlineWidth = outline;
    img->outlineColor = edge;
    return img;
}

Text* AddText(RectTransform* rt, std::string s, int size, Color c, bool bold) {
    auto* t = rt->sceneObject()->CreateComponent<Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    t->alignment = TextAlign::MiddleCenter;
    return t;
}

Button* AddButton(RectTransform* row, const char* name, const char* label, Color c) {
    auto* rt = RectTransform::CreateObject(name, row);
    rt->sizeOverAnchors = {kButtonW, kButtonH};
    auto* img = AddImage(rt, c, 14, 3, kButtonEdge);
    auto* b = rt->sceneObject()->CreateComponent<Button>();
    // The button tints this image, so the image has to exist before the button is set up.
    b->tintTarget = img;
    b->colors.highlightedColor = {1.08f, 1.08f, 1.08f, 1};
    b->colors.pressedColor = {0.80f, 0.80f, 0.80f, 1};
    auto* text = RectTransform::CreateObject("Text", rt);
    text->StretchToParent();
    auto* t = AddText(text, label, 26, kTitleText, true);
    t->shadow = true;
    return b;
}
}  // namespace

// Reuses a RectTransform already on root but adds a new Canvas and VmMessageBox each time, so call
// it once per object.
void Build(SceneObject& root) {
    auto* rootRect = root.FindComponent<RectTransform>();
    if (!rootRect) rootRect = root.CreateComponent<RectTransform>();
    auto* canvas = root.CreateComponent<Canvas>();
    canvas->drawOrder = 100;  // above every other screen
    canvas->designSize = {800, 480};

    // The dimmed backdrop also catches presses, so nothing behind the box can be used.
    auto* panelParent = RectTransform::CreateObject("PanelParent", rootRect);
    // This object becomes PanelParent, the one the box switches on and off, so everything visible
    // has to hang below it.
    panelParent->StretchToParent();
    AddImage(panelParent, kDim, 0);

    auto* scaleParent = RectTransform::CreateObject("ScaleParent", panelParent);
    // The pieces below are laid out relative to this rectangle, so scaling it scales the whole
    // panel together.
    scaleParent->sizeOverAnchors = {kPanelW, kPanelH};

    auto* shadow = RectTransform::CreateObject("Shadow", scaleParent);
    shadow->StretchToParent();
    // Shifted 6 right and 8 down; the panel created next covers all but the protruding edge.
    shadow->anchorOffset = {6, -8};
    AddImage(shadow, kShadow, 22);

    auto* panel = RectTransform::CreateObject("Panel", scaleParent);
    panel->StretchToParent();
    AddImage(panel, kPanel, 22, 4, kPanelEdge);

    auto* band = RectTransform::CreateObject("TitleBand", scaleParent);
    // Anchored along the panel's top edge: 520 - 16 = 504 wide and 64 high, starting 8 below the
    // top, which leaves a margin of 8 on three sides.
    band->anchorMin = {0, 1};
    band->anchorMax = {1, 1};
    band->pivot = {0.5f, 1};
    band->sizeOverAnchors = {-16, kTitleH};
    band->anchorOffset = {0, -8};
    AddImage(band, kTitleBand, 16);

    auto* title = RectTransform::CreateObject("Title", band);
    title->StretchToParent();
    auto* titleText = AddText(title, "", 30, kTitleText, true);
    titleText->shadow = true;

    auto* message = RectTransform::CreateObject("Message", scaleParent);
    message->StretchToParent();
    // The area is 520 - 56 = 464 wide and 300 - 176 = 124 high, and the offset works out as -4 + 4
    // = 0. It therefore spans heights 88 to 212, between the buttons' top at 78 and the band's
    // lower edge at 228. Changing a size constant moves these gaps.
    message->sizeOverAnchors = {-56, -(kTitleH + kButtonH + 56)};
    message->anchorOffset = {0, (kButtonH - kTitleH) / 2 + 4};
    auto* messageText = AddText(message, "", 24, kBodyText, false);

    auto* countdown = RectTransform::CreateObject("Countdown", scaleParent);
    // Shares the bottom strip with the button row. The two don't collide, because a COUNTDOWN
    // message hides all four buttons and the other types hide this label.
    countdown->anchorMin = countdown->anchorMax = {0.5f, 0};
    countdown->pivot = {0.5f, 0};
    countdown->sizeOverAnchors = {200, kButtonH};
    countdown->anchorOffset = {0, 20};
    auto* countdownText = AddText(countdown, "", 44, kCountdown, true);

    auto* row = RectTransform::CreateObject("Buttons", scaleParent);
    row->anchorMin = {0, 0};
    row->anchorMax = {1, 0};
    row->pivot = {0.5f, 0};
    // The row is 520 - 40 = 480 wide. A Yes and No pair needs 150 + 28 + 150 = 328 of it.
    row->sizeOverAnchors = {-40, kButtonH};
    row->anchorOffset = {0, 22};
    auto* layout = row->sceneObject()->CreateComponent<RowLayout>();
    layout->spacing = 28;
    layout->childPlacement = TextAlign::MiddleCenter;

    // The parts are assigned right after creation and must all be in place before the box's Start,
    // which attaches the button listeners.
    auto* box = root.CreateComponent<VmMessageBox>();
    box->PanelParent = panelParent->sceneObject();
    box->ScaleParent = scaleParent->sceneObject();
    box->TitleLabel_ugui = titleText;
    box->MainTextLabel_ugui = messageText;
    box->CountdownText = countdownText;
    box->ButtonYes = AddButton(row, "ButtonYes", "是", kYes);
    box->ButtonNo = AddButton(row, "ButtonNo", "否", kNo);
    box->ButtonOk = AddButton(row, "ButtonOk", "确定", kOk);
    box->ButtonAdvert = AddButton(row, "ButtonAdvert", "观看视频", kAdvert);
    // Hides the panel but leaves root active, so the box can still receive AfterUpdate and show a
    // queued request.
    panelParent->sceneObject()->SetActive(false);
}

void Register() { Resources::RegisterTemplate(std::string(kPath), Build); }

VmMessageBox* Create(SceneObject* parent) {
    // A given parent decides the scene, even when another one is current.
    Scene* scene = parent ? parent->scene() : Scene::Current();
    if (!scene) return nullptr;
    SceneObject* root = scene->CreateObject("VmMessageBox", parent);
    Build(*root);
    return root->FindComponent<VmMessageBox>();
}

void ShowSummonDragonPrompt() {
    // Without a scene Create gives nullptr; Show then finds no box, logs a warning and drops the
    // request. No callback is passed, so the answer has no effect beyond closing the box.
    if (!VmMessageBox::_Instance()) Create();
    VmMessageBox::Show("召唤龙", "你想把你的龙召唤到你的位置吗?", VmMsgBoxType::YES_NO);
}

}  // namespace emberloft::VmMessageBoxTemplate
