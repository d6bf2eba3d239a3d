#pragma once
// A single- or multi-line text entry. A pointer press focuses it; typed text goes to
// the focused field (UiInput routes it); submitting (Enter) or losing focus ends the
// edit and raises onEditDone with the text. maxChars counts characters (UTF-8
// code points), 0 = no limit.
//
// While an input method composes (Chinese pinyin, say) its unfinished text is shown
// after the field's text but is not part of it: only committed text reaches text(),
// onValueChanged and the submit. The field's text is plain: nothing in it is ever
// interpreted (no markup, no format strings), it is only shown.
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
    ObjectRef<Text> textView;
    /// Shown while the text is empty (hidden through its fadeAlpha otherwise).
    ObjectRef<Graphic> placeholder;
    int maxChars = 0;
    /// False: a line feed in typed text submits instead of being inserted.
    bool multiLine = false;
    bool readOnly = false;

    /// Every change of the text.
    Event<std::string> onValueChanged;
    /// Enter was pressed (the edit also ends).
    Event<std::string> onSubmit;
    /// The edit ended (submit or focus lost).
    Event<std::string> onEditDone;

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to maxChars); notifies when it changed.
    void SetText(std::string_view t);
    void SetTextQuietly(std::string_view t);
    bool isFocused() const;

    /// Focus the field (as a press on it does); returns false when it cannot take focus.
    bool StartEditing();
    /// Ends the edit if focused (raises onEditDone).
    void StopEditing();
    /// Inserts typed text at the end, as far as the limit allows.
    void AppendText(std::string_view utf8);
    /// Removes the last character (a whole UTF-8 sequence). While an input method
    /// composes, the key edits the composition there, not the field.
    void Backspace();
    /// The input method's unfinished text (empty: none); shown, not kept.
    void SetComposition(std::string_view utf8);
    const std::string& composition() const { return composition_; }
    /// What the label shows: the text and, after it, the composition.
    std::string shownText() const { return text_ + composition_; }
    /// Enter: raises onSubmit and ends the edit.
    void SubmitText();

    void OnPointerDown(const Vector2& localPoint) override;
    void OnPointerClick() override { StartEditing(); }

protected:
    void Start() override;
    void OnSwitchedOff() override;

private:
    void Set(std::string_view t, bool notify);
    void UpdateLabel();
    std::string text_;
    std::string composition_;
};

}  // namespace emberloft
