#pragma once
// The game's one modal message box. Any code asks for a box through the static Show
// forms with a callback for the answer; requests queue and are shown one at a time,
// oldest first, at the end of the frame (AfterUpdate) or right after the previous answer.
//
// The parts (panel, labels, buttons) are set by whoever builds the box
// (VmMessageBoxTemplate builds the game's own). The button listeners are attached when
// the box starts (its first frame), once the parts are in place.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/HostContext.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "ui/VmMsgBoxMessage.h"

namespace emberloft {

class SceneObject;
class Text;
class Button;

class VmMessageBox : public Component {
public:
    /// The live box: set when the component is created, cleared when it is destroyed.
    static VmMessageBox*& _Instance() { return Kept().instance; }
    /// Length of the next countdown box in seconds; a countdown given to Show stays for later boxes.
    static float& countdownDuration() { return Kept().countdownDuration; }

    std::deque<VmMsgBoxMessage> m_MessageBoxQueue;
    std::optional<VmMsgBoxMessage> m_CurrentMessage;

    ObjectRef<SceneObject> PanelParent;
    ObjectRef<SceneObject> ScaleParent;
    ObjectRef<Text> TitleLabel_ugui;
    ObjectRef<Text> MainTextLabel_ugui;
    /// Labels of a second text system; kept for layouts that have them, never written.
    ObjectRef<Text> TitleLabel;
    ObjectRef<Text> MainTextLabel;
    ObjectRef<Text> CountdownText;
    ObjectRef<Button> ButtonYes;
    ObjectRef<Button> ButtonNo;
    ObjectRef<Button> ButtonOk;
    ObjectRef<Button> ButtonAdvert;
    float timeLeft = 0.0f;

    ~VmMessageBox() override;

    static void Show(std::string_view title, std::string_view message);
    static void Show(std::string_view title, std::string_view message, VmMsgBoxType type);
    static void Show(std::string_view title, std::string_view message, VmMsgBoxType type,
                     VmMsgBoxHandler callbackHandle);
    static void Show(std::string_view title, std::string_view message, VmMsgBoxType type,
                     VmMsgBoxHandler callbackHandle, float countdownTime);
    /// A box exists and a message is on screen (or its panel is up).
    static bool IsShowingDialog();
    /// Ends the current message without answering it; the next queued one shows.
    static void Close();
    /// A request from the native side: "title#message" shows an OK box (later pieces are
    /// ignored); a text without "#" shows nothing.
    static void ShowOkDialogFromExternalRequest(std::string_view message);

    /// Every required part is present; logs the first missing one.
    bool CanMsgBoxShow() const;

    void ButtonYes_OnClick();
    void ButtonNo_OnClick();
    void ButtonOk_OnClick();
    void ButtonAdvert_OnClick();

    /// Puts a message on screen (dropped when a part is missing).
    void ShowMsgDialog(VmMsgBoxMessage message);
    /// Answers the current message, then shows the next one or closes.
    void FinishMsgDialog(VmMsgBoxResponse response);

protected:
    void OnAdded() override;
    void Start() override;
    void AfterUpdate() override;
    void OnDestroy() override;

private:
    void ShowNext();
    void Hide();
    /// The box opens without an animation: the scaled part is simply at full size.
    void AnimateMsgBox();
    // Each message on screen gets a new number, so an answer whose callback already moved
    // the box on (Close, another answer) does not move it on a second time.
    std::uint64_t shownSerial_ = 0;

private:
    // Kept per host, so a new host starts without it.
    struct PerHost {
        VmMessageBox* instance = nullptr;
        float countdownDuration = 10.0f;
    };
    static PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }
};

}  // namespace emberloft
