#pragma once
// A single- or multi-line text entry. A pointer press focuses it; typed text goes to
// the focused field (UiInput routes it); submitting (Enter) or losing focus ends the
// edit and raises onEndEdit with the text. characterLimit counts characters (UTF-8
// code points), 0 = no limit.
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Selectable.h"

namespace emberloft {

class Text;

class InputField : public Selectable {
public:
    /// The label that shows the text (kept in step by the field).
    ObjectRef<Text> textComponent;
    /// Shown while the text is empty (hidden through its crossFadeAlpha otherwise).
    ObjectRef<Graphic> placeholder;
    int characterLimit = 0;
    /// False: a line feed in typed text submits instead of being inserted.
    bool multiLine = false;
    bool readOnly = false;

    /// Every change of the text.
    Event<std::string> onValueChanged;
    /// Enter was pressed (the edit also ends).
    Event<std::string> onSubmit;
    /// The edit ended (submit or focus lost).
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to characterLimit); notifies when it changed.
    void SetText(std::string_view t);
    void SetTextWithoutNotify(std::string_view t);
    bool isFocused() const;

    /// Focus the field (as a press on it does); returns false when it cannot take focus.
    bool ActivateInputField();
    /// Ends the edit if focused (raises onEndEdit).
    void DeactivateInputField();
    /// Inserts typed text at the end, as far as the limit allows.
    void AppendText(std::string_view utf8);
    /// Removes the last character.
    void Backspace();
    /// Enter: raises onSubmit and ends the edit.
    void SubmitText();

    void OnPointerDown(const Vector2& localPoint) override;
    void OnPointerClick() override { ActivateInputField(); }

protected:
    void Start() override;
    void OnDisable() override;

private:
    void Set(std::string_view t, bool notify);
    void UpdateLabel();
    std::string text_;
};

}  // namespace emberloft
