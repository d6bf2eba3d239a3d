/*
 * Runs the reward exchange and builds the two dialogs that lead into it. Get makes the object,
 * Build hangs the dialogs below it, and only then is the component added; OnAdded claims the
 * instance slot and the platform, and Start wires the buttons. A reward request stores its action
 * in onReward and goes through ADShowReward, at once or after Btn_Yes. The answer reaches
 * ReceiveRewardFromAndroid, which runs the action and lets game time go on. The static functions
 * at the end pass requests straight to AdvertisingSystem and need no instance.
 */
#include "ads/AdEmpty.h"

#include <string>

#include "ads/AdvertisingSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace emberloft {

namespace {
constexpr Color kPanel{0.99f, 0.94f, 0.82f, 1};
constexpr Color kEdge{0.55f, 0.32f, 0.15f, 1};
constexpr Color kBody{0.36f, 0.22f, 0.11f, 1};
constexpr Color kYes{0.42f, 0.69f, 0.26f, 1};
constexpr Color kNo{0.78f, 0.33f, 0.24f, 1};
constexpr Color kLabel{1.0f, 0.98f, 0.92f, 1};

// The label is returned so that the caller can style it further, as AddButton does to make its
// text bold.
Text* AddLabel(RectTransform* rt, std::string s, int size, Color c) {
    auto* t = rt->sceneObject()->CreateComponent<Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->color = c;
    t->alignment = TextAlign::MiddleCenter;
    return t;
}

// Both anchors and the pivot sit at half the dialog's width, so x is the distance from its centre
// line. With a width of 140, the offsets -90 and 90 used by AddDialog leave a gap of 40 between
// the two buttons.
void AddButton(RectTransform* dialog, const char* name, const char* label, Color c, float x) {
    auto* rt = RectTransform::CreateObject(name, dialog);
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeOverAnchors = {140, 52};
    rt->anchorOffset = {x, 22};
    auto* img = rt->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = 12;
    auto* b = rt->sceneObject()->CreateComponent<Button>();
    b->tintTarget = img;
    auto* text = RectTransform::CreateObject("Text", rt);
    text->StretchToParent();
    AddLabel(text, label, 24, kLabel)->bold = true;
}

// A centred yes/no card, hidden until asked for.
RectTransform* AddDialog(RectTransform* panel, const char* name, const char* body) {
    auto* dialog = RectTransform::CreateObject(name, panel);
    dialog->sizeOverAnchors = {480, 240};
    auto* img = dialog->sceneObject()->CreateComponent<Image>();
    img->color = kPanel;
    img->cornerRadius = 20;
    img->outlineWidth = 4;
    img->outlineColor = kEdge;
    auto* text = RectTransform::CreateObject("Text_Dialog", dialog);
    text->StretchToParent();
    // Sizes on a stretched element are relative to the parent: -48 and -110 make the text 432 by
    // 130 in the 480 by 240 card. The shift of 36 then keeps it 91 to 221 units from the edge the
    // buttons are anchored to, clear of the buttons, which take up 22 to 74.
    text->sizeOverAnchors = {-48, -110};
    text->anchorOffset = {0, 36};
    AddLabel(text, body, 24, kBody);
    AddButton(dialog, "Button_No", "取消", kNo, -90);
    AddButton(dialog, "Button_Yes", "确定", kYes, 90);
    dialog->sceneObject()->SetActive(false);
    return dialog;
}

// Takes an ObjectRef instead of a plain pointer because the button keeps the handler and may
// outlive the AdEmpty. A null dialog, a missing child and a child without a Button all end in the
// same warning, and the caller goes on with its other buttons.
void Listen(SceneObject* dialog, const char* button, ObjectRef<AdEmpty> self, void (AdEmpty::*method)()) {
    SceneObject* o = dialog ? dialog->Find(button) : nullptr;
    Button* b = o ? o->FindComponent<Button>() : nullptr;
    if (!b) {
        Log::Warning(std::string("AdEmpty: ") + button + " is missing");
        return;
    }
    // The reference is looked up again at each click, so a click after the AdEmpty is gone does
    // nothing.
    b->onClick.Subscribe([self, method] {
        if (AdEmpty* a = self.Get()) (a->*method)();
    });
}
}  // namespace

// The dialogs are built before the component is created, so that they are already below its object
// when FindDialogs looks for them.
AdEmpty* AdEmpty::Get() {
    if (Instance()) return Instance();
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    SceneObject* root = scene->CreateObject(objectName);
    Build(*root);
    return root->CreateComponent<AdEmpty>();
}

// The object names are a contract: FindDialogs looks the dialogs up by the path
// CustomCanvas/Panel, and RewardText and Listen look up the children that AddDialog names.
// Renaming one here means renaming it there too.
void AdEmpty::Build(SceneObject& root) {
    auto* canvasRect = RectTransform::CreateObject("CustomCanvas", &root);
    auto* c = canvasRect->sceneObject()->CreateComponent<Canvas>();
    c->drawOrder = 110;  // above the message box: a dialog here answers a request made from it
    auto* panel = RectTransform::CreateObject("Panel", canvasRect);
    panel->StretchToParent();
    AddDialog(panel, "LoopDialog", "观看视频支持我们?");
    // The text starts empty because ShowRewardPanel fills it in for each request.
    AddDialog(panel, "RewardDialog", "");
}

// The slot is cleared only by its owner. A duplicate turned away by OnAdded is destroyed too, and
// must not wipe out the entry of the live instance.
AdEmpty::~AdEmpty() {
    if (Instance() == this) Instance() = nullptr;
}

// The first instance wins: a later one destroys its whole object and returns before it touches the
// slot or the platform.
void AdEmpty::OnAdded() {
    if (Instance() && Instance() != this) {
        Destroy(sceneObject());
        return;
    }
    Instance() = this;
    // A name other than these three leaves the platform as it was, which is VIVO on a new host.
    const std::string name = AdvertisingSystem::PlatformName();
    if (name == "MI") Kept().platform = platformName::MI;
    else if (name == "VIVO") Kept().platform = platformName::VIVO;
    else if (name == "OPPO") Kept().platform = platformName::OPPO;
}

void AdEmpty::Start() {
    // A duplicate that OnAdded turned away stops here, before it changes the log or subscribes to
    // buttons.
    if (Instance() != this) return;
    // Only the console chatter goes quiet: the log file keeps every line, since damaged
    // and failed saves are reported there; a player who asked for every line keeps them.
    Log::QuietConsole();
    // Must come before the Listen calls, which would otherwise get null dialogs and only log
    // warnings.
    FindDialogs();
    ObjectRef<AdEmpty> self(this);
    Listen(rewardDialog.Get(), "Button_Yes", self, &AdEmpty::Btn_Yes);
    Listen(rewardDialog.Get(), "Button_No", self, &AdEmpty::Btn_No);
    Listen(loopDialog.Get(), "Button_Yes", self, &AdEmpty::Btn_YesLoop);
    Listen(loopDialog.Get(), "Button_No", self, &AdEmpty::Btn_NoLoop);
}

// Fills in only the references that are empty, so dialogs assigned from elsewhere are kept and
// repeated calls do no harm. ShowLoopDialog and RewardText call it as well, and so do not depend
// on Start having run.
void AdEmpty::FindDialogs() {
    SceneObject* own = sceneObject();
    if (!loopDialog.Get()) loopDialog = own->Find("CustomCanvas/Panel/LoopDialog");
    if (!rewardDialog.Get()) rewardDialog = own->Find("CustomCanvas/Panel/RewardDialog");
    if (!canvas.Get()) {
        SceneObject* c = own->Find("CustomCanvas");
        // Without a canvas of its own, the object falls back to one tagged in the scene; if there
        // is none either, the reference stays null.
        if (!c && own->scene()) c = own->scene()->FindTagged("CustomCanvas");
        canvas = c;
    }
}

// Looks the dialogs up first, and the ShowRewardPanel overloads rely on that: they use
// rewardDialog right after this call.
Text* AdEmpty::RewardText() {
    FindDialogs();
    SceneObject* d = rewardDialog.Get();
    SceneObject* t = d ? d->Find("Text_Dialog") : nullptr;
    return t ? t->FindComponent<Text>() : nullptr;
}

// ------------------------------------------------------------ reward exchange

void AdEmpty::ShowRewardPanel(const std::string& dialog, std::function<void()> action) {
    // With no question to ask, or no ready layer, the dialog is skipped. The pause and the action
    // must be in place before ADShowReward, since the answer can come within that call: with AdTag
    // false, time stops, the action is stored, "Reward" comes straight back, the action runs and
    // time goes on.
    if (dialog.empty() || !AdTag) {
        Time::timeScale() = 0.0f;
        onReward = std::move(action);
        ADShowReward("Reward");
        return;
    }
    if (Text* t = RewardText()) t->text = dialog;
    if (SceneObject* d = rewardDialog.Get()) d->SetActive(true);
    // The action waits here until Btn_Yes makes the request. Game time is not paused while the
    // question is open.
    onReward = std::move(action);
}

void AdEmpty::ShowRewardPanel(const std::string& dialog) {
    if (Text* t = RewardText()) t->text = dialog;
    if (SceneObject* d = rewardDialog.Get()) d->SetActive(true);
    Time::timeScale() = 0.0f;
    // Drops an action still waiting from an earlier panel, so that the answer to this request
    // cannot run it.
    onReward = nullptr;
    ADShowReward("Reward");
}

// With a ready layer the answer comes back through ReceiveNativeMessage. Without one the award's
// own name serves as the answer, so only "Reward" runs the stored action.
void AdEmpty::ADShowReward(const std::string& award) {
    if (AdTag) {
        // A request the native side cannot take would leave the game paused for good:
        // it is answered as a failure instead.
        if (!AdvertisingSystem::ADShowReward(award)) ReceiveRewardFromAndroid("fail");
        return;
    }
    Log::Message("ADShowReward:" + award);
    ReceiveRewardFromAndroid(award);
}

// Only the exact text "Reward" runs the action. Other answers, such as "fail" or an empty text,
// just end the pause.
void AdEmpty::ReceiveRewardFromAndroid(std::string_view rewardIndex) {
    if (!rewardIndex.empty() && rewardIndex.find("fail") == std::string_view::npos && rewardIndex == "Reward") {
        // Cleared before it runs, so an action that asks for the next reward keeps it.
        auto action = std::move(onReward);
        onReward = nullptr;
        if (action) action();
    }
    // Reached for refusals too, so a failed advert does not leave the game paused. The scale
    // becomes 1, whatever it was before the request.
    Time::timeScale() = 1.0f;
}

// The pause has to come before the request: an answer given within ADShowReward sets the scale
// back to 1, and pausing afterwards would stop the game with no answer left to resume it.
void AdEmpty::Btn_Yes() {
    Time::timeScale() = 0.0f;
    if (SceneObject* d = rewardDialog.Get()) d->SetActive(false);
    ADShowReward("Reward");
}

// No request was made and the open dialog did not pause the game, so there is no time scale to
// restore.
void AdEmpty::Btn_No() {
    if (SceneObject* d = rewardDialog.Get()) d->SetActive(false);
}

void AdEmpty::ShowLoopDialog() {
    // The hook is tested first because calling an empty std::function throws.
    if (InFirstScene && InFirstScene()) return;
    ADShowNative(true);
    FindDialogs();
    if (SceneObject* d = loopDialog.Get()) d->SetActive(true);
}

void AdEmpty::Btn_YesLoop() {
    Time::timeScale() = 0.0f;
    if (SceneObject* d = loopDialog.Get()) d->SetActive(false);
    // An action that does nothing replaces one still waiting from a reward panel, so this advert
    // grants no reward.
    onReward = [] {};
    ADShowReward("Reward");
}

// Declining still requests an interstitial, which ADShowChaPing_Static turns into a native advert
// on OPPO.
void AdEmpty::Btn_NoLoop() {
    if (SceneObject* d = loopDialog.Get()) d->SetActive(false);
    ADShowChaPing();
}

void AdEmpty::Loading(SceneObject* panel) {
    if (!panel) return;
    panel->SetActive(true);
    // The routine gets a reference, not the pointer, because the panel may be destroyed during the
    // wait.
    StartRoutine(ShowForAWhile(ObjectRef<SceneObject>(panel)));
}

Routine AdEmpty::ShowForAWhile(ObjectRef<SceneObject> panel) {
    // Counted in real time because the reward exchange sets the game's time scale to 0.
    co_await RealSeconds{4.0f};
    if (SceneObject* p = panel.Get()) p->SetActive(false);
}

// Method names must match exactly, and false tells the caller that the message was not handled
// here. The text matters only to the reward answer.
bool AdEmpty::ReceiveNativeMessage(std::string_view method, std::string_view text) {
    if (method == "SetAdTagToTrue") SetAdTagToTrue();
    else if (method == "ReceiveRewardFromAndroid") ReceiveRewardFromAndroid(text);
    else if (method == "ShowLoopDialog") ShowLoopDialog();
    else return false;
    return true;
}

// ------------------------------------------------------------ native requests

void AdEmpty::ADShowKaiPing_Static() { AdvertisingSystem::ADShowKaiPing(); }
void AdEmpty::ADShowBanner_Static() { AdvertisingSystem::ADShowBanner(); }
// Unlike the member ADShowReward, this neither looks at AdTag nor answers a refused request
// itself.
void AdEmpty::ADShowReward_Static(const std::string& award) { AdvertisingSystem::ADShowReward(award); }
void AdEmpty::ADShowNative_Static(bool apply) { AdvertisingSystem::ADShowNative(apply); }
void AdEmpty::ADShowNative_IntervalTime_Static() { AdvertisingSystem::ADShowNative_IntervalTime(); }
void AdEmpty::ADShowNative_IntervalNumber_Static() { AdvertisingSystem::ADShowNative_IntervalNumber(); }
void AdEmpty::ADShowChaPing_Static() {
    // The platform is the one OnAdded stored. Until an AdEmpty has been added on this host it is
    // the default, VIVO, and the ordinary interstitial is requested.
    if (CurrentPlatform() == platformName::OPPO) AdvertisingSystem::ADShowNative(true);
    else AdvertisingSystem::ADShowChaPing();
}
void AdEmpty::ADShowQuit_Static() { AdvertisingSystem::ADShowQuit(); }
void AdEmpty::ADShowMoreExciting_Static() { AdvertisingSystem::ADShowMoreExciting(); }
void AdEmpty::ADShowMobileType_Static() { AdvertisingSystem::ADShowMobileType(); }
void AdEmpty::YinSiZhengCe_Static() { AdvertisingSystem::YinSiZhengCe(); }
void AdEmpty::SignoutOnlyAccount_Static() { AdvertisingSystem::SignoutOnlyAccount(); }
void AdEmpty::Btn_DisableShowBanner_Static() { AdvertisingSystem::Btn_DisableShowBanner(); }
void AdEmpty::Btn_EnableShowBanner_Static() { AdvertisingSystem::Btn_EnableShowBanner(); }
void AdEmpty::Btn_CloseNativeAd_Static() { AdvertisingSystem::Btn_CloseNativeAd(); }
void AdEmpty::CloseAD_Static() { AdvertisingSystem::CloseAD(); }
void AdEmpty::OpenAD_Static() { AdvertisingSystem::OpenAD(); }

}  // namespace emberloft
