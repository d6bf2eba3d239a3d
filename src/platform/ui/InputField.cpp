/*
 * Keeps a text field's committed text apart from an input method's unfinished text and shows both
 * in one label. Typing, deleting and setting text all end in Set, which cuts to the limit, ignores
 * unchanged text, refreshes the label and then notifies. Focus is held by UiInput, so whether the
 * field is being edited is asked there, not stored here.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/Utf8.h"

namespace emberloft {

namespace {
std::string_view Limit(std::string_view t, int limit) {
    return limit > 0 ? Utf8::Prefix(t, static_cast<std::size_t>(limit)) : t;
}
}  // namespace

// With maxChars 3 and text abc, typing d gives abcd, which is cut back to abc and raises nothing.
// The label is refreshed before the event, so listeners see both in step.
void InputField::Set(std::string_view t, bool notify) {
    t = Limit(t, maxChars);
    if (t == text_) return;
    text_ = std::string(t);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view t) { Set(t, true); }
void InputField::SetTextQuietly(std::string_view t) { Set(t, false); }

bool InputField::isFocused() const { return UiInput::Focused() == this; }

bool InputField::StartEditing() {
    if (!IsInteractable()) return false;
    UiInput::Focus(this);
    // Read back from UiInput, so the caller learns whether the focus was really taken.
    return isFocused();
}

void InputField::StopEditing() {
    if (isFocused()) UiInput::ClearFocus();
}

void InputField::AppendText(std::string_view utf8) {
    if (readOnly || utf8.empty()) return;
    // A commit ends the composition it came from.
    composition_.clear();
    std::string_view typed = utf8;
    bool submit = false;
    if (!multiLine) {
        // One line: Enter (a line feed or carriage return) submits; what follows it is not typed.
        auto nl = utf8.find_first_of("\r\n");
        if (nl != std::string_view::npos) {
            typed = utf8.substr(0, nl);
            submit = true;
        }
    }
    std::string next = text_;
    next.append(typed);
    Set(next, true);
    // Comes after Set, so onSubmit carries the characters typed before the Enter.
    if (submit) SubmitText();
}

void InputField::Backspace() {
    if (!composition_.empty()) return;
    if (readOnly || text_.empty()) return;
    std::string next = text_;
    Utf8::PopBack(next);
    Set(next, true);
}

void InputField::SetComposition(std::string_view utf8) {
    if (readOnly) return;
    if (composition_ == utf8) return;
    composition_ = std::string(utf8);
    UpdateLabel();
}

void InputField::SubmitText() {
    if (!composition_.empty()) {
        composition_.clear();
        UpdateLabel();
    }
    // Copy: a listener may clear or change the field (a chat box empties itself).
    std::string t = text_;
    onSubmit.Invoke(t);
    // A focused field ends its edit by losing focus; one submitted without focus has none to lose,
    // so onEditDone is raised directly.
    if (isFocused())
        UiInput::ClearFocus();
    else
        onEditDone.Invoke(t);
}

void InputField::OnPointerDown(const Vector2&) { StartEditing(); }

void InputField::UpdateLabel() {
    if (Text* label = textView.Get()) label->text = shownText();
    if (Graphic* ph = placeholder.Get()) ph->fadeAlpha = (text_.empty() && composition_.empty()) ? 1.0f : 0.0f;
}

void InputField::Start() { UpdateLabel(); }

void InputField::OnSwitchedOff() {
    Selectable::OnSwitchedOff();
    composition_.clear();
    if (isFocused()) UiInput::ClearFocus();
}

}  // namespace emberloft
