#pragma once
// The distribution platform's advert layer as the game sees it: forwards advert
// requests to the running activity, runs the reward exchange (game time paused from
// the request to the answer), owns the reward and loop dialogs, and knows which
// distribution platform the game runs on.
//
// Without a ready layer (AdTag false) every reward is granted at once, within the request.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/HostContext.h"
#include "platform/native/NativeBridge.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;
class Text;

class AdEmpty : public Component, public NativeMessageReceiver {
public:
    enum class platformName { VIVO = 0, MI = 1, OPPO = 2 };

    /// Name of the object the native side sends its answers to.
    static constexpr const char* objectName = "AdEmpty";
    /// The single instance under the current host (null when none).
    static AdEmpty*& Instance() { return Kept().instance; }
    static platformName& platform() { return Kept().platform; }
    static platformName CurrentPlatform() { return Kept().platform; }

    /// The live instance, made (with its dialogs) on first use when none exists; null without a scene.
    static AdEmpty* Get();
    /// Builds the instance's object: the canvas with the reward and loop dialogs.
    static void Build(SceneObject& root);

    bool AdTag = false;
    std::function<void()> onReward;
    float delayShowTime = 300.0f;
    float loopShowTime = 30.0f;
    ObjectRef<SceneObject> loopDialog;
    ObjectRef<SceneObject> rewardDialog;
    ObjectRef<SceneObject> canvas;
    ObjectRef<SceneObject> Loading1;
    ObjectRef<SceneObject> Loading2;

    ~AdEmpty() override;

    // Requests to the native side, and their static twins.
    void ADShowKaiPing() { ADShowKaiPing_Static(); }
    void ADShowBanner() { ADShowBanner_Static(); }
    void ADShowReward(const std::string& award);
    void ADShowNative(bool apply) { ADShowNative_Static(apply); }
    void ADShowNative_IntervalTime() { ADShowNative_IntervalTime_Static(); }
    void ADShowNative_IntervalNumber() { ADShowNative_IntervalNumber_Static(); }
    void ADShowChaPing() { ADShowChaPing_Static(); }
    void ADShowQuit() { ADShowQuit_Static(); }
    void ADShowMoreExciting() { ADShowMoreExciting_Static(); }
    void ADShowMobileType() { ADShowMobileType_Static(); }
    void YinSiZhengCe() { YinSiZhengCe_Static(); }
    void SignoutOnlyAccount() { SignoutOnlyAccount_Static(); }
    void Btn_DisableShowBanner() { Btn_DisableShowBanner_Static(); }
    void Btn_EnableShowBanner() { Btn_EnableShowBanner_Static(); }
    void Btn_CloseNativeAd() { Btn_CloseNativeAd_Static(); }
    void CloseAD() { CloseAD_Static(); }
    void OpenAD() { OpenAD_Static(); }

    static void ADShowKaiPing_Static();
    static void ADShowBanner_Static();
    static void ADShowReward_Static(const std::string& award);
    static void ADShowNative_Static(bool apply);
    static void ADShowNative_IntervalTime_Static();
    static void ADShowNative_IntervalNumber_Static();
    /// On OPPO an interstitial is a native advert.
    static void ADShowChaPing_Static();
    static void ADShowQuit_Static();
    static void ADShowMoreExciting_Static();
    static void ADShowMobileType_Static();
    static void YinSiZhengCe_Static();
    static void SignoutOnlyAccount_Static();
    static void Btn_DisableShowBanner_Static();
    static void Btn_EnableShowBanner_Static();
    static void Btn_CloseNativeAd_Static();
    static void CloseAD_Static();
    static void OpenAD_Static();

    // Called by the native side.
    void SetAdTagToTrue() { AdTag = true; }
    void ReceiveRewardFromAndroid(std::string_view rewardIndex);
    void ShowLoopDialog();
    bool ReceiveNativeMessage(std::string_view method, std::string_view text) override;

    /// Asks for a reward; `dialog` (with a ready layer) is asked first in the reward dialog.
    void ShowRewardPanel(const std::string& dialog, std::function<void()> action);
    /// Shows the dialog and requests a reward at once that grants nothing.
    void ShowRewardPanel(const std::string& dialog);
    void Btn_Yes();
    void Btn_No();
    void Btn_YesLoop();
    void Btn_NoLoop();
    /// Shows the panel for 4 s of real time.
    void Loading(SceneObject* panel);

    /// Whether the running scene is the first of the game (no loop dialog there);
    /// the game has one scene, so it is never the first unless told otherwise.
    static inline std::function<bool()> InFirstScene = [] { return false; };

protected:
    void OnAdded() override;
    void Start() override;

private:
    void FindDialogs();
    Text* RewardText();
    Routine ShowForAWhile(ObjectRef<SceneObject> panel);

private:
    // Kept per host, so a new host starts without an instance and with the default platform.
    struct PerHost {
        AdEmpty* instance = nullptr;
        platformName platform = platformName::VIVO;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
