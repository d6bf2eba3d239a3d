#pragma once
// Routes pointer presses, typed text and focus to the widget tree. Hosts reach it
// through UiEventQueue, delivered once per frame; tests call it directly.
//
// Hit-testing walks the draw list front to back: the first graphic with takesPointer
// that contains the point (and is inside its clip) is hit; the nearest Selectable above it
// receives the press, and a non-interactable one swallows it. A click is a press and a
// release over the same selectable; moving the pointer by more than dragThreshold pixels
// inside a scroll view turns the press into a drag of its content instead.
#include <string_view>
#include <vector>

#include "platform/ui/UiDrawList.h"

namespace emberloft {

class Button;
class Toggle;
class InputField;
class ScrollView;

class UiInput {
public:
    static constexpr float dragThreshold = 10.0f;

    /// Clicks a widget directly (not through a hit-test) if it is active and
    /// interactable; returns whether it was clicked.
    static bool Click(Selectable* s);
    static bool Click(Button* b);
    static bool Click(Toggle* t);

    /// Graphics under a screen point (pixels, top-left origin), front to back.
    static std::vector<Graphic*> RaycastAll(const Vector2& screenPoint);
    static std::vector<Graphic*> RaycastAll(const Vector2& screenPoint, const Vector2& screenSize);
    /// The front graphic under the point, or nullptr.
    static Graphic* Raycast(const Vector2& screenPoint);
    /// The selectable a press at the point goes to (even if not interactable), or nullptr.
    static Selectable* SelectableAt(const Vector2& screenPoint);
    static bool IsPointerOverUi(const Vector2& screenPoint);

    /// Pointer press, move and release. Down returns whether the UI took the press.
    static bool PointerDown(const Vector2& screenPoint);
    static void PointerMove(const Vector2& screenPoint);
    static void PointerUp(const Vector2& screenPoint);
    /// True while the press that is down started over the UI.
    static bool PressStartedOnUi();
    /// Mouse wheel over a scroll view, in steps; positive (the wheel turned away from the
    /// player) shows content nearer its top.
    static void Scroll(const Vector2& screenPoint, float steps);
    /// Overrides the screen size used by the pointer calls (0, 0: Canvas::CurrentScreenSize()).
    static void SetScreenSize(const Vector2& size);
    static Vector2 ScreenSize();

    /// Typed text and editing keys for the focused input field.
    static void TypeText(std::string_view utf8);
    static void Backspace();
    static void SubmitFocused();
    /// The input method's unfinished text for the focused field.
    static void Compose(std::string_view utf8);
    /// Where the focused field is on the screen (pixels, top-left origin), so an input
    /// method's candidate list can open beside it; false without a focused field.
    static bool FocusedScreenRect(UiRect& out);
    /// Focuses the field and submits this text as if typed and Enter pressed: the text
    /// replaces the field's (within its limit), then onSubmit and onEditDone fire.
    /// Returns false when the field cannot take focus (inactive, not interactable).
    static bool Submit(InputField* field, std::string_view text);

    static InputField* Focused();
    static bool AnyInputFieldFocused();
    static void Focus(InputField* field);
    static void ClearFocus();

    /// Forgets presses, drags and focus (a new scene or host).
    static void Reset();

private:
    static void SetHovered(Selectable* s);
};

}  // namespace emberloft
