/*
 * Routes pointer, wheel and typing input to widgets. Pointer calls hit-test a freshly built draw
 * list, then climb from the graphic that was hit to the selectable or scroll view that handles it.
 * PointerDown records the press, PointerMove turns it into a widget drag or a scroll, and
 * PointerUp ends it, with a click where one is due. Typing goes to the focused field. The state
 * they share sits in the current host context and refers to widgets through ObjectRef.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/HostContext.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiKind.h"

namespace emberloft {

namespace {
struct State {
    ObjectRef<InputField> focused;
    ObjectRef<Selectable> pressed;
    ObjectRef<Selectable> hovered;
    ObjectRef<ScrollView> dragCandidate;
    ObjectRef<ScrollView> dragging;
    Vector2 pressPoint{0};
    Vector2 lastPoint{0};
    Vector2 screenOverride{0};
    bool pressOnUi = false;
};
State& S() { return HostContext::Current().Part<State>(); }

Vector2 Local(const Component& c, const Vector2& screenPoint) {
    auto* rt = c.FindComponent<RectTransform>();
    if (!rt) return {0, 0};
    return rt->ScreenToLocal(screenPoint, UiInput::ScreenSize()).value_or(Vector2(0));
}

// The widget a hit on g goes to: the nearest enabled selectable at or above it.
Selectable* HandlerOf(Graphic* g) {
    // The test is isSwitchedOn, not IsInteractable: a widget that is on but not interactable is
    // still returned, so the hit does not pass through to a selectable above it.
    for (SceneObject* o = g ? g->sceneObject() : nullptr; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* s = UiKind::As<Selectable>(c.get()); s && s->isSwitchedOn()) return s;
    return nullptr;
}

// Climbs separately from HandlerOf, so a press on a button inside a scroll view records both: the
// button as pressed and the view as a possible drag.
ScrollView* ScrollOf(Graphic* g) {
    for (SceneObject* o = g ? g->sceneObject() : nullptr; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* s = UiKind::As<ScrollView>(c.get()); s && s->isSwitchedOn()) return s;
    return nullptr;
}
}  // namespace

void UiInput::SetHovered(Selectable* s) {
    State& st = S();
    // The flag lives in the widget itself, so the old one must be cleared before its reference is
    // replaced.
    if (Selectable* old = st.hovered.Get(); old && old != s) old->hovered_ = false;
    st.hovered.Reset(s);
    if (s) s->hovered_ = true;
}

bool UiInput::Click(Selectable* s) {
    if (!s || !s->IsInteractable()) return false;
    s->OnPointerClick();
    return true;
}
bool UiInput::Click(Button* b) { return Click(static_cast<Selectable*>(b)); }
bool UiInput::Click(Toggle* t) { return Click(static_cast<Selectable*>(t)); }

void UiInput::SetScreenSize(const Vector2& size) { S().screenOverride = size; }

Vector2 UiInput::ScreenSize() {
    Vector2 o = S().screenOverride;
    // The override counts only when both sides are positive, so setting {0, 0} goes back to the
    // canvas's screen size.
    return (o.x > 0 && o.y > 0) ? o : Canvas::CurrentScreenSize();
}

std::vector<Graphic*> UiInput::RaycastAll(const Vector2& p, const Vector2& screenSize) {
    std::vector<Graphic*> hits;
    Scene* scene = Scene::Current();
    if (!scene) return hits;
    auto items = UiDrawList::Build(*scene, screenSize);
    // The list runs back to front, so reading it in reverse puts the frontmost hit first, which is
    // the one Raycast takes. The clip is tested too, so the masked-off part of a widget cannot be
    // hit.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->takesPointer) continue;
        if (!it->clip.Contains(p) || !it->quad.Contains(p)) continue;
        hits.push_back(it->graphic);
    }
    return hits;
}

std::vector<Graphic*> UiInput::RaycastAll(const Vector2& p) { return RaycastAll(p, ScreenSize()); }

Graphic* UiInput::Raycast(const Vector2& p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front();
}

Selectable* UiInput::SelectableAt(const Vector2& p) { return HandlerOf(Raycast(p)); }

bool UiInput::IsPointerOverUi(const Vector2& p) { return Raycast(p) != nullptr; }

bool UiInput::PointerDown(const Vector2& p) {
    State& st = S();
    st.pressPoint = st.lastPoint = p;
    st.dragging.Reset();
    Graphic* g = Raycast(p);
    st.pressOnUi = g != nullptr;
    Selectable* sel = HandlerOf(g);
    st.dragCandidate.Reset(ScrollOf(g));
    st.pressed.Reset(nullptr);
    // Pressing anywhere but the focused field ends its edit.
    if (Focused() && sel != Focused()) ClearFocus();
    // A widget that is not interactable gets no press, but pressOnUi stays true and the call still
    // returns true, so the press counts as landing on the UI.
    if (sel && sel->IsInteractable()) {
        st.pressed.Reset(sel);
        sel->pressed_ = true;
        sel->OnPointerDown(Local(*sel, p));
    }
    return g != nullptr;
}

void UiInput::PointerMove(const Vector2& p) {
    State& st = S();
    Selectable* pressed = st.pressed.Get();
    ScrollView* candidate = st.dragCandidate.Get();
    // A pressed Slider is left out because it needs the drag for its own value, even inside a
    // scroll view.
    if (!st.dragging && candidate && glm::length(p - st.pressPoint) > dragThreshold &&
        !dynamic_cast<Slider*>(pressed)) {
        // The press becomes a drag of the scroll view: the widget under it is not clicked.
        st.dragging.Reset(candidate);
        // The content follows the pointer from where it was pressed, threshold included.
        st.lastPoint = st.pressPoint;
        if (pressed) pressed->pressed_ = false;
        st.pressed.Reset();
        pressed = nullptr;
    }
    if (ScrollView* s = st.dragging.Get()) {
        if (RectTransform* v = s->viewRect()) {
            // Both points are converted to the view's local space, so ScrollBy gets a distance in
            // its units, not in pixels. If either conversion fails, this move scrolls nothing.
            auto a = v->ScreenToLocal(st.lastPoint, ScreenSize());
            auto b = v->ScreenToLocal(p, ScreenSize());
            if (a && b) s->ScrollBy(*b - *a);
        }
    } else if (pressed && pressed->IsInteractable()) {
        pressed->OnDrag(Local(*pressed, p));
    } else if (!pressed) {
        // Hover is updated only while nothing is pressed or scrolling, so it stays put during a
        // widget drag.
        SetHovered(SelectableAt(p));
    }
    st.lastPoint = p;
}

void UiInput::PointerUp(const Vector2& p) {
    State& st = S();
    st.lastPoint = p;
    st.pressOnUi = false;
    st.dragCandidate.Reset();
    // A press that became a scroll ends here with neither OnPointerUp nor a click; PointerMove has
    // already cleared the widget's pressed flag.
    if (st.dragging) {
        st.dragging.Reset();
        st.pressed.Reset();
        return;
    }
    Selectable* sel = st.pressed.Get();
    // The press is dropped before the handlers run, so one that asks PressStartedOnUi already gets
    // false.
    st.pressed.Reset();
    if (!sel) return;
    sel->pressed_ = false;
    // Runs before the click test, which checks IsInteractable and hit-tests anew, so changes made
    // by this handler decide whether the click still happens.
    sel->OnPointerUp(Local(*sel, p));
    // A click needs the release over the widget that was pressed.
    if (sel->IsInteractable() && SelectableAt(p) == sel) sel->OnPointerClick();
}

bool UiInput::PressStartedOnUi() { return S().pressOnUi; }

void UiInput::Scroll(const Vector2& p, float steps) {
    // Positive steps scroll by a negative y: 2 steps at a sensitivity of 10 call ScrollBy with {0,
    // -20}.
    if (ScrollView* s = ScrollOf(Raycast(p))) s->ScrollBy({0, -steps * s->scrollSensitivity});
}

void UiInput::TypeText(std::string_view utf8) {
    if (InputField* f = Focused()) f->AppendText(utf8);
}

void UiInput::Backspace() {
    if (InputField* f = Focused()) f->Backspace();
}

void UiInput::SubmitFocused() {
    if (InputField* f = Focused()) f->SubmitText();
}

void UiInput::Compose(std::string_view utf8) {
    if (InputField* f = Focused()) f->SetComposition(utf8);
}

bool UiInput::FocusedScreenRect(UiRect& out) {
    InputField* f = Focused();
    if (!f) return false;
    RectTransform* rt = f->sceneObject()->FindComponent<RectTransform>();
    if (!rt) return false;
    out = rt->GetScreenRect(ScreenSize());
    return true;
}

bool UiInput::Submit(InputField* field, std::string_view text) {
    if (!field || !field->IsInteractable() || field->readOnly) return false;
    Focus(field);
    // Focus runs the old field's onEditDone, and a handler there may move the focus elsewhere. The
    // text is then not entered and the call reports false.
    if (Focused() != field) return false;
    field->SetText(text);
    field->SubmitText();
    return true;
}

InputField* UiInput::Focused() {
    // A field that is being destroyed counts as no focus, so typing no longer reaches it and it
    // gets no onEditDone.
    InputField* f = S().focused.Get();
    return (f && !f->IsDestroying()) ? f : nullptr;
}

bool UiInput::AnyInputFieldFocused() { return Focused() != nullptr; }

void UiInput::Focus(InputField* field) {
    if (!field) {
        ClearFocus();
        return;
    }
    // Focusing the field that already has the focus does nothing, so its edit goes on without an
    // onEditDone.
    if (!field->IsInteractable() || Focused() == field) return;
    InputField* old = Focused();
    // The focus moves before the old field is told, so its handler sees the new field in Focused.
    // ClearFocus keeps the same order.
    S().focused.Reset(field);
    if (old) old->onEditDone.Invoke(old->text());
}

void UiInput::ClearFocus() {
    InputField* old = Focused();
    S().focused.Reset();
    if (old) old->onEditDone.Invoke(old->text());
}

// The pressed and hovered flags live in the widgets, so they are cleared while the state still
// refers to them; replacing it first would leave them set. The focus is dropped without
// onEditDone, and the screen size override is kept.
void UiInput::Reset() {
    State& st = S();
    if (Selectable* p = st.pressed.Get()) p->pressed_ = false;
    SetHovered(nullptr);
    Vector2 keep = st.screenOverride;
    st = State{};
    st.screenOverride = keep;
}

}  // namespace emberloft
