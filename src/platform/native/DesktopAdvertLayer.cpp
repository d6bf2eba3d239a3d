#include "platform/native/DesktopAdvertLayer.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace emberloft {

namespace {
constexpr Color kDim{0.03f, 0.02f, 0.02f, 0.78f};
constexpr Color kCard{0.16f, 0.10f, 0.08f, 1};
constexpr Color kCardEdge{0.93f, 0.56f, 0.18f, 1};
constexpr Color kScreen{0.07f, 0.09f, 0.16f, 1};
constexpr Color kEmber{1.0f, 0.55f, 0.12f, 1};
// This alpha is only the starting value: Update overwrites it on each frame of a video.
constexpr Color kGlow{1.0f, 0.78f, 0.30f, 0.35f};
constexpr Color kText{1.0f, 0.96f, 0.88f, 1};
constexpr Color kBar{0.93f, 0.56f, 0.18f, 1};
constexpr Color kBarBack{0.30f, 0.22f, 0.18f, 1};
constexpr Color kBanner{0.22f, 0.14f, 0.10f, 0.95f};
constexpr Color kClose{0.78f, 0.33f, 0.24f, 1};

// Adds a coloured Image to the rect's object and returns it, so that callers can set an outline or
// a fill type.
Image* Fill(RectTransform* rt, Color c, float radius = 0) {
    auto* img = rt->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = radius;
    return img;
}

// The text is centred in its rect, so the rect's size and anchors decide where it appears.
Text* Label(RectTransform* rt, std::string s, int size, bool bold = false) {
    auto* t = rt->sceneObject()->CreateComponent<Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->color = kText;
    t->bold = bold;
    t->shadow = true;
    t->alignment = TextAlign::MiddleCenter;
    return t;
}

// Anchors and pivot sit at the card's top right corner, so the offset of -12, -12 moves the button
// inwards from both edges. The caller must subscribe to onClick; nothing is attached here.
Button* CloseButton(RectTransform* card, const char* name) {
    auto* rt = RectTransform::CreateObject(name, card);
    rt->SetAnchorsAndPivot({1, 1});
    rt->sizeOverAnchors = {96, 40};
    rt->anchorOffset = {-12, -12};
    auto* img = Fill(rt, kClose, 10);
    auto* b = rt->sceneObject()->CreateComponent<Button>();
    b->tintTarget = img;
    auto* text = RectTransform::CreateObject("Text", rt);
    text->StretchToParent();
    Label(text, "关闭", 20, true);
    return b;
}

// The first argument as text, or an empty string when the call came without arguments.
std::string Text0(const std::vector<NativeValue>& args) { return args.empty() ? std::string() : Native::ToText(args[0]); }
}  // namespace

DesktopAdvertLayer* DesktopAdvertLayer::Create() {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    auto* root = RectTransform::CreateObject(objectName);
    auto* layer = root->sceneObject()->CreateComponent<DesktopAdvertLayer>();
    // Built here and not left to Start, so the layer can serve requests as soon as Create returns.
    layer->Build();
    return layer;
}

// Must run once per layer: a second run would add another canvas and another set of panels. Each
// panel is switched off as soon as it is complete.
void DesktopAdvertLayer::Build() {
    auto* root = FindComponent<RectTransform>();
    auto* canvas = sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = 120;  // above the game's own screens and boxes: an advert covers them
    canvas->designSize = {800, layoutHeight};
    canvas->heightWeight = 1.0f;  // units follow the height, so the banner's units are its pixels × 480 / height

    // The banner strip.
    auto* banner = RectTransform::CreateObject("Banner", root);
    Fill(banner, kBanner);
    auto* bannerText = RectTransform::CreateObject("Text", banner);
    bannerText->StretchToParent();
    Label(bannerText, "Emberloft · 余烬阁楼", 22, true);
    // Has no anchors or size yet; PlaceBanner sets them each time ShowBanner runs.
    banner_ = banner;
    banner->sceneObject()->SetActive(false);

    // The house card (interstitial, splash, native advert).
    auto* house = RectTransform::CreateObject("HouseCard", root);
    house->StretchToParent();
    Fill(house, kDim);
    auto* houseCard = RectTransform::CreateObject("Card", house);
    houseCard->sizeOverAnchors = {460, 260};
    Fill(houseCard, kCard, 20)->outlineWidth = 4;
    houseCard->sceneObject()->FindComponent<Image>()->outlineColor = kCardEdge;
    auto* houseText = RectTransform::CreateObject("Title", houseCard);
    houseText->StretchToParent();
    houseTitle_ = Label(houseText, "", 30, true);
    // The handlers capture this reference instead of the bare pointer, so a press that arrives
    // after the layer is destroyed finds null and does nothing.
    ObjectRef<DesktopAdvertLayer> self(this);
    CloseButton(houseCard, "Close")->onClick.Subscribe([self] {
        if (auto* l = self.Get()) l->CloseHouseCard();
    });
    house_ = house->sceneObject();
    house->sceneObject()->SetActive(false);

    // The video panel: a dimmed screen that also catches every press meant for the game.
    auto* video = RectTransform::CreateObject("Video", root);
    video->StretchToParent();
    Fill(video, kDim);
    auto* card = RectTransform::CreateObject("Card", video);
    card->sizeOverAnchors = {560, 360};
    auto* cardImage = Fill(card, kCard, 22);
    cardImage->outlineWidth = 4;
    cardImage->outlineColor = kCardEdge;
    auto* title = RectTransform::CreateObject("Title", card);
    title->SetAnchorsAndPivot({0.5f, 1});
    title->sizeOverAnchors = {400, 48};
    title->anchorOffset = {0, -10};
    Label(title, "视频广告", 28, true);
    auto* screen = RectTransform::CreateObject("Screen", card);
    screen->sizeOverAnchors = {500, 200};
    screen->anchorOffset = {0, 0};
    Fill(screen, kScreen, 12);
    auto* glow = RectTransform::CreateObject("Glow", screen);
    glow->sizeOverAnchors = {110, 110};
    // A radius of 55 is half of the 110 side, which makes the square a circle; the ember's 28 of
    // 56 does the same.
    emberGlow_ = Fill(glow, kGlow, 55);
    auto* ember = RectTransform::CreateObject("Ember", glow);
    ember->sizeOverAnchors = {56, 56};
    Fill(ember, kEmber, 28);
    // Points at the glow, the ember's parent, so moving or scaling it carries both.
    ember_ = glow;
    auto* countdown = RectTransform::CreateObject("Countdown", card);
    countdown->SetAnchorsAndPivot({0.5f, 0});
    countdown->sizeOverAnchors = {200, 44};
    countdown->anchorOffset = {0, 34};
    countdown_ = Label(countdown, "", 30, true);
    auto* barBack = RectTransform::CreateObject("ProgressBack", card);
    barBack->SetAnchorsAndPivot({0.5f, 0});
    barBack->sizeOverAnchors = {500, 12};
    // Measured up from the card's bottom: the bar covers 18 to 30, and the countdown starts at 34,
    // leaving 4 units between them.
    barBack->anchorOffset = {0, 18};
    Fill(barBack, kBarBack, 6);
    auto* bar = RectTransform::CreateObject("Progress", barBack);
    bar->StretchToParent();
    auto* barImage = Fill(bar, kBar, 6);
    // Progress is shown through fillAmount, from 0 to 1, while the rect keeps the full width of
    // its back.
    barImage->type = Image::Type::Filled;
    barImage->fillAmount = 0;
    progress_ = barImage;
    // Closing by hand ends in FinishVideo(false), so the game hears "fail".
    CloseButton(card, "Close")->onClick.Subscribe([self] {
        if (auto* l = self.Get()) l->CloseVideo();
    });
    video_ = video->sceneObject();
    video->sceneObject()->SetActive(false);
}

// Does nothing after Create, which has built already; a component added in another way gets its
// panels here. video_ is a fitting test because Build sets it near its end.
void DesktopAdvertLayer::Start() {
    if (!video_.Get()) Build();
}

// The answer has two levels: nullopt means the method is unknown here, while a NativeValue of
// false is a real answer to a known method.
std::optional<NativeValue> DesktopAdvertLayer::Request(std::string_view method, const std::vector<NativeValue>& args) {
    // Rewarded videos and the house adverts of the distribution layer.
    if (method == "ADShowReward") {
        // Starting again would overwrite award_ and restart the clock of the video that is
        // showing.
        if (VideoShowing()) return NativeValue{false};  // one at a time; the first one answers
        StartVideo(Text0(args));
        return NativeValue{true};
    }
    if (method == "ADShowChaPing" || method == "showInterstitial") {
        ShowHouseCard("Emberloft\n更多精彩游戏");
        return NativeValue{true};
    }
    if (method == "ADShowKaiPing") {
        ShowHouseCard("Emberloft");
        return NativeValue{true};
    }
    if (method == "ADShowNative") {
        ShowHouseCard("Emberloft\n推荐");
        return NativeValue{true};
    }
    if (method == "DestroyNativeAd" || method == "CloseAD") {
        CloseHouseCard();
        return NativeValue{true};
    }
    if (method == "ADShowBanner" || method == "EnableShowBanner" || method == "showBanner") {
        ShowBanner(true);
        return NativeValue{true};
    }
    if (method == "DisableShowBanner") {
        ShowBanner(false);
        return NativeValue{true};
    }
    // The banner facade's calls. Its status check asks through "hideBanner", whose
    // answer is whether a banner still shows: none does after it.
    if (method == "hideBanner") {
        ShowBanner(false);
        return NativeValue{false};
    }
    if (method == "setBannerAdConfiguration") {
        // Only an integer changes the setting. With another type, or no argument, the old value
        // stays and the call still answers true.
        if (!args.empty())
            if (auto* i = std::get_if<std::int64_t>(&args[0])) bannerConfig_ = static_cast<int>(*i);
        // Works on a hidden banner as well, and moves a visible one at once.
        PlaceBanner();
        return NativeValue{true};
    }
    if (method == "getBannerHeight") return NativeValue{std::int64_t{BannerHeightPixels()}};
    if (method == "setApplicationID" || method == "setBannerKeyAndInitialize" ||
        method == "setInterstitialKeyAndInitialize" || method == "setConsent" || method == "OpenAD" ||
        method == "ADShowQuit" || method == "ADShowMoreExciting" || method == "ADShowMobileType" ||
        method == "ADShowNative_IntervalTime" || method == "ADShowNative_IntervalNumber" ||
        method == "YinSiZhengCe" || method == "SignOutOnlyAccount")
        return NativeValue{true};  // nothing of these exists on the desktop
    return std::nullopt;
}

bool DesktopAdvertLayer::VideoShowing() const {
    SceneObject* v = video_.Get();
    return v && v->activeFlag();
}

bool DesktopAdvertLayer::BannerShowing() const {
    RectTransform* b = banner_.Get();
    return b && b->sceneObject()->activeFlag();
}

bool DesktopAdvertLayer::HouseCardShowing() const {
    SceneObject* h = house_.Get();
    return h && h->activeFlag();
}

// Converts layout units to pixels by the screen's height: at 1080 pixels, 50 * 1080 / 480 is
// 112.5, which rounds to 113. If the screen has no height yet, the layout height is used and the
// answer is 50.
int DesktopAdvertLayer::BannerHeightPixels() const {
    if (!BannerShowing()) return 0;
    const float screen = Screen::size().y > 0 ? Screen::size().y : layoutHeight;
    return static_cast<int>(std::lround(bannerUnits * screen / layoutHeight));
}

// Resets both clocks and shows the panel before telling the game, so VideoShowing() is already
// true when the message goes out.
void DesktopAdvertLayer::StartVideo(std::string award) {
    award_ = std::move(award);
    videoLeft_ = videoSeconds;
    videoClock_ = 0.0f;
    if (SceneObject* v = video_.Get()) v->SetActive(true);
    if (Image* p = progress_.Get()) p->fillAmount = 0;
    // Rounded up, as in Update, so a 5 second video opens with "5".
    if (Text* t = countdown_.Get()) t->text = std::to_string(static_cast<int>(std::ceil(videoLeft_)));
    Native::SendMessage(videoObject, "VideoShown", award_);
}

void DesktopAdvertLayer::CloseVideo() {
    // Without this check, a call with no video showing would send the game a second dismissal and
    // a "fail" for a video already answered.
    if (VideoShowing()) FinishVideo(false);
}

void DesktopAdvertLayer::FinishVideo(bool watched) {
    // Hidden before the messages go out, so VideoShowing() is false by the time the game handles
    // them.
    if (SceneObject* v = video_.Get()) v->SetActive(false);
    videoLeft_ = 0.0f;
    Native::SendMessage(videoObject, "VideoDismissed", award_);
    // The answer is the award asked for when watched to the end, like a device's layer.
    Native::SendMessage(advertObject, "ReceiveRewardFromAndroid", watched ? award_ : std::string("fail"));
}

void DesktopAdvertLayer::ShowBanner(bool on) {
    if (RectTransform* b = banner_.Get()) b->sceneObject()->SetActive(on);
    PlaceBanner();
}

void DesktopAdvertLayer::PlaceBanner() {
    RectTransform* b = banner_.Get();
    if (!b) return;
    // Only the lowest bit is read: the default 18 is even and gives the bottom edge, while an odd
    // value such as 17 gives the top.
    const bool top = (bannerConfig_ & 1) != 0;
    b->anchorMin = {0, top ? 1.0f : 0.0f};
    b->anchorMax = {1, top ? 1.0f : 0.0f};
    // The pivot lies on the same edge as the anchors, so the strip extends inwards from the
    // screen's edge. The anchors span the full width, so its width needs no units of its own.
    b->pivot = {0.5f, top ? 1.0f : 0.0f};
    b->sizeOverAnchors = {0, bannerUnits};
    b->anchorOffset = {0, 0};
}

// If the card is open already, only its text changes.
void DesktopAdvertLayer::ShowHouseCard(const char* title) {
    if (Text* t = houseTitle_.Get()) t->text = title;
    if (SceneObject* h = house_.Get()) h->SetActive(true);
}

void DesktopAdvertLayer::CloseHouseCard() {
    if (SceneObject* h = house_.Get()) h->SetActive(false);
}

// Announces the layer first, with or without a video, then moves a showing video on by one frame.
void DesktopAdvertLayer::Update() {
    // Each new advert object of the game (a fresh scene has its own) hears once that the layer is ready.
    for (const auto& r : sceneObject()->scene()->roots())
        if (r->name() == advertObject && !r->IsDestroying()) {
            // The object is remembered only when the message was delivered, so a failed one is
            // tried again on the next frame.
            if (announcedTo_.Get() != r.get() && Native::SendMessage(advertObject, "SetAdTagToTrue", ""))
                announcedTo_ = r.get();
            break;
        }
    if (!VideoShowing()) return;
    // Real time: the game behind the panel is paused.
    const float dt = Time::realDeltaTime();
    videoLeft_ -= dt;
    videoClock_ += dt;
    if (RectTransform* e = ember_.Get()) {
        // The ember drifts on a figure of eight and breathes.
        e->anchorOffset = {150.0f * std::sin(videoClock_ * 1.3f), 45.0f * std::sin(videoClock_ * 2.6f)};
        // Swings between 0.82 and 1.18 of full size.
        const float s = 1.0f + 0.18f * std::sin(videoClock_ * 6.0f);
        e->sceneObject()->SetLocalScale({s, s, 1});
    }
    // Alpha runs from 0.25 to 0.45 at the same rate as the scale, so the glow is strongest when
    // largest.
    if (Image* g = emberGlow_.Get()) g->color.a = 0.25f + 0.2f * (0.5f + 0.5f * std::sin(videoClock_ * 6.0f));
    // The floor of 0.01 avoids dividing by zero when videoSeconds is 0, and the cap at 1 absorbs
    // the overshoot of the last frame.
    if (Image* p = progress_.Get()) p->fillAmount = std::fmin(1.0f, videoClock_ / std::fmax(videoSeconds, 0.01f));
    // With 4.2 seconds left it reads "5", and with 0.3 left "1"; the lower bound keeps an
    // overshoot from showing a negative number.
    if (Text* t = countdown_.Get()) t->text = std::to_string(static_cast<int>(std::ceil(std::fmax(videoLeft_, 0.0f))));
    // Comes last because it hides the panel and resets videoLeft_.
    if (videoLeft_ <= 0.0f) FinishVideo(true);
}

}  // namespace emberloft
