/*
 * Runs the message queue of the modal box and turns clicks, the Back key and an expired countdown
 * into one answer. The static Show forms append to the live box's queue, and AfterUpdate takes the
 * next request while no message is current. Each kind of answer ends in FinishMsgDialog, which
 * runs the callback and then shows the next message or hides the panel. m_CurrentMessage says
 * whether the box is busy, and shownSerial_ reveals whether a callback has already moved it on.
 */
#include "ui/VmMessageBox.h"

#include <charconv>

#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/VmUtility.h"

namespace emberloft {

namespace {
// The shortest text that reads back as the same float: "10" for 10, "7.5" for 7.5.
std::string FloatText(float v) {
    char buf[32];
    // The shortest form of a float fits easily in 32 characters, so the error code is not
    // consulted. to_chars writes no terminator; r.ptr marks the end of the text.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void ShowObject(const ObjectRef<SceneObject>& o, bool on) {
    if (SceneObject* so = o.Get()) so->SetActive(on);
}

// Tolerates an empty handle, which matters for ButtonAdvert and CountdownText: CanMsgBoxShow does
// not require them.
template <class W>
void ShowWidget(const ObjectRef<W>& w, bool on) {
    if (W* widget = w.Get()) widget->sceneObject()->SetActive(on);
}
}  // namespace

VmMessageBox::~VmMessageBox() {
    // A box created later has replaced the pointer in OnAdded, and the end of the older box must
    // not clear it.
    if (_Instance() == this) _Instance() = nullptr;
}

void VmMessageBox::OnAdded() { _Instance() = this; }

void VmMessageBox::OnDestroy() {
    if (_Instance() == this) _Instance() = nullptr;
}

void VmMessageBox::Start() {
    // The lines below dereference the Yes, No and OK buttons, so they need the check first.
    if (!CanMsgBoxShow()) return;
    // The buttons may outlive the box (a layout that keeps them elsewhere): hold a handle.
    ObjectRef<VmMessageBox> self(this);
    ButtonYes->onClick.Subscribe([self] { if (self) self->ButtonYes_OnClick(); });
    ButtonNo->onClick.Subscribe([self] { if (self) self->ButtonNo_OnClick(); });
    ButtonOk->onClick.Subscribe([self] { if (self) self->ButtonOk_OnClick(); });
    if (Button* advert = ButtonAdvert.Get())
        advert->onClick.Subscribe([self] { if (self) self->ButtonAdvert_OnClick(); });
}

// --- requests

void VmMessageBox::Show(std::string_view title, std::string_view message) {
    Show(title, message, VmMsgBoxType::OK, nullptr);
}

void VmMessageBox::Show(std::string_view title, std::string_view message, VmMsgBoxType type) {
    Show(title, message, type, nullptr);
}

void VmMessageBox::Show(std::string_view title, std::string_view message, VmMsgBoxType type,
                        VmMsgBoxHandler callbackHandle, float countdownTime) {
    // The length is not stored in the queued message. ShowMsgDialog reads this shared value when
    // the box appears, so the last length given before that moment applies.
    countdownDuration() = countdownTime;
    Show(title, message, type, std::move(callbackHandle));
}

void VmMessageBox::Show(std::string_view title, std::string_view message, VmMsgBoxType type,
                        VmMsgBoxHandler callbackHandle) {
    // There are three outcomes. Without a box the request is dropped with a warning and the
    // callback is not run; with all required parts it is queued; with a part missing the callback
    // is answered at once, inside this call, with OK for an OK box and YES for the other types.
    VmMessageBox* box = _Instance();
    if (!box) {
        Log::Warning("VmMsgBox: Show() - _Instance is null!!!");
        return;
    }
    if (box->CanMsgBoxShow()) {
        box->m_MessageBoxQueue.push_back(
            VmMsgBoxMessage{VmUtility::ToUpper(title), std::string(message), type, std::move(callbackHandle)});
        return;
    }
    if (callbackHandle) {
        Log::Warning("VmMsgBox: Show() - Could not show message box so invoking function");
        callbackHandle(type == VmMsgBoxType::OK ? VmMsgBoxResponse::OK : VmMsgBoxResponse::YES);
    }
}

// A request that is still waiting in the queue does not count, so this can be false between Show
// and the next AfterUpdate.
bool VmMessageBox::IsShowingDialog() {
    VmMessageBox* box = _Instance();
    if (!box) return false;
    SceneObject* panel = box->PanelParent.Get();
    return box->m_CurrentMessage.has_value() || (panel && panel->activeFlag());
}

void VmMessageBox::Close() {
    VmMessageBox* box = _Instance();
    if (!box) return;
    if (!box->m_MessageBoxQueue.empty())
        box->ShowNext();
    else
        box->Hide();
}

void VmMessageBox::ShowOkDialogFromExternalRequest(std::string_view message) {
    std::size_t hash = message.find('#');
    if (hash == std::string_view::npos) return;
    std::string_view title = message.substr(0, hash);
    std::string_view rest = message.substr(hash + 1);
    // Without a second '#', find gives npos and substr keeps the whole rest. "Hi#There#x" gives
    // the title "Hi" and the message "There".
    Show(title, rest.substr(0, rest.find('#')));
}

bool VmMessageBox::CanMsgBoxShow() const {
    const char* missing = !PanelParent          ? "VmMsgBox: PanelParent is null"
                          : !ScaleParent        ? "VmMsgBox: ScaleParent is null"
                          : !TitleLabel_ugui    ? "VmMsgBox: TitleLabel is null"
                          : !MainTextLabel_ugui ? "VmMsgBox: MainTextLabel is null"
                          : !ButtonYes          ? "VmMsgBox: ButtonYes is null"
                          : !ButtonNo           ? "VmMsgBox: ButtonNo is null"
                          : !ButtonOk           ? "VmMsgBox: ButtonOk is null"
                                                : nullptr;
    if (missing) {
        Log::Warning(missing);
        return false;
    }
    return true;
}

// --- showing and answering

void VmMessageBox::ShowNext() {
    // The queue must not be empty. The message leaves the queue before it is shown, so one that
    // ShowMsgDialog drops is not tried again each frame.
    VmMsgBoxMessage next = std::move(m_MessageBoxQueue.front());
    m_MessageBoxQueue.pop_front();
    ShowMsgDialog(std::move(next));
}

void VmMessageBox::Hide() {
    m_CurrentMessage.reset();
    // Hiding counts as a change too, so FinishMsgDialog notices a callback that called Close with
    // an empty queue.
    ++shownSerial_;
    ShowObject(PanelParent, false);
}

void VmMessageBox::ShowMsgDialog(VmMsgBoxMessage message) {
    if (!CanMsgBoxShow()) return;
    // Read before the move below, which leaves the parameter's contents unspecified.
    const VmMsgBoxType type = message.MsgType;
    m_CurrentMessage = std::move(message);
    ++shownSerial_;
    ShowObject(PanelParent, true);
    TitleLabel_ugui->text = m_CurrentMessage->Title;
    MainTextLabel_ugui->text = m_CurrentMessage->Message;
    ShowWidget(ButtonYes, type == VmMsgBoxType::YES_NO);
    ShowWidget(ButtonNo, type == VmMsgBoxType::YES_NO || type == VmMsgBoxType::ADVERT);
    ShowWidget(ButtonOk, type == VmMsgBoxType::OK);
    ShowWidget(ButtonAdvert, type == VmMsgBoxType::ADVERT);
    ShowWidget(CountdownText, type == VmMsgBoxType::COUNTDOWN);
    if (type == VmMsgBoxType::COUNTDOWN) {
        timeLeft = countdownDuration();
        // The first text keeps the fraction, while AfterUpdate writes whole seconds: a length of
        // 7.5 starts as "7.5" and reads "7" once 7.48 is left.
        if (Text* label = CountdownText.Get()) label->text = FloatText(countdownDuration());
    }
    AnimateMsgBox();
}

void VmMessageBox::AnimateMsgBox() {
    if (SceneObject* s = ScaleParent.Get()) s->SetLocalScale(Vec3::one);
}

void VmMessageBox::FinishMsgDialog(VmMsgBoxResponse response) {
    if (!m_CurrentMessage) return;
    const std::uint64_t answered = shownSerial_;
    // Copy: the callback may queue, close or answer again while it runs.
    VmMsgBoxHandler callback = m_CurrentMessage->CallBack;
    if (callback) callback(response);
    // If the serial was 4 and the callback called Close, it is now 5 and the box has already moved
    // on; continuing would skip a message. A callback that only queues another request leaves it
    // at 4, and that request can be shown straight away.
    if (shownSerial_ != answered) return;
    if (!m_MessageBoxQueue.empty())
        ShowNext();
    else
        Hide();
}

void VmMessageBox::ButtonYes_OnClick() { FinishMsgDialog(VmMsgBoxResponse::YES); }

void VmMessageBox::ButtonNo_OnClick() {
    Log::Message("no");
    FinishMsgDialog(VmMsgBoxResponse::NO);
}

void VmMessageBox::ButtonOk_OnClick() { FinishMsgDialog(VmMsgBoxResponse::OK); }

void VmMessageBox::ButtonAdvert_OnClick() { FinishMsgDialog(VmMsgBoxResponse::ADVERT); }

// --- after every frame

void VmMessageBox::AfterUpdate() {
    if (!m_CurrentMessage) {
        if (!m_MessageBoxQueue.empty()) ShowNext();
        // A countdown shown here loses no time in the frame in which it appears.
        return;
    }
    if (Input::ButtonPressed("Back")) {
        switch (m_CurrentMessage->MsgType) {
            case VmMsgBoxType::YES_NO: ButtonNo_OnClick(); break;
            case VmMsgBoxType::ADVERT: FinishMsgDialog(VmMsgBoxResponse::ADVERT); break;
            case VmMsgBoxType::OK:
            case VmMsgBoxType::COUNTDOWN: FinishMsgDialog(VmMsgBoxResponse::OK); break;
        }
    }
    // Tested afresh, because an answer given through Back may have cleared the current message or
    // replaced it with the next one.
    if (m_CurrentMessage && m_CurrentMessage->MsgType == VmMsgBoxType::COUNTDOWN) {
        timeLeft -= Time::deltaTime();
        if (timeLeft <= 0) {
            // Reset before answering: FinishMsgDialog may show another countdown, which sets
            // timeLeft anew, and a later reset would wipe that out.
            timeLeft = 0;
            FinishMsgDialog(VmMsgBoxResponse::OK);
        } else if (Text* label = CountdownText.Get()) {
            label->text = std::to_string(static_cast<long long>(Math::RoundHalfEven(timeLeft)));
        }
    }
}

}  // namespace emberloft
