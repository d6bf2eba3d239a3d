/*
 * Stores the named controls and answers reads of them. The static readers forward to the current
 * instance and give a neutral value when there is none. BeginFrame copies the held states to the
 * previous ones before the sources write, and went-down and went-up come from comparing the two,
 * so it has to run once per frame ahead of the code that reads.
 */
#include "platform/input/Input.h"

namespace emberloft {

namespace {
Input* gCurrent = nullptr;
}

// A new instance takes over the static readers and remembers the one it displaced, which takes
// over again when this one is destroyed.
Input::Input() : previous_(gCurrent) { gCurrent = this; }
Input::~Input() {
    if (gCurrent == this) gCurrent = previous_;
}
Input* Input::Current() { return gCurrent; }

bool Input::Removed(std::string_view name) const { return removed_.find(name) != removed_.end(); }

float Input::Axis(std::string_view name) const {
    // Removal only hides the control. Writes still reach the stored value, so a restored control
    // reads its present value at once.
    if (Removed(name)) return 0.0f;
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}
bool Input::Button(std::string_view name) const {
    if (Removed(name)) return false;
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}
bool Input::ButtonDown(std::string_view name) const {
    if (Removed(name)) return false;
    auto it = buttons_.find(name);
    // If held turns true in frame 5, this is true in frame 5 and false in frame 6, because
    // BeginFrame has by then copied held into prev.
    return it != buttons_.end() && it->second.held && !it->second.prev;
}
bool Input::ButtonUp(std::string_view name) const {
    if (Removed(name)) return false;
    auto it = buttons_.find(name);
    return it != buttons_.end() && !it->second.held && it->second.prev;
}
bool Input::Toggle(std::string_view name) const {
    auto it = toggles_.find(name);
    return it != toggles_.end() && it->second;
}

float Input::AxisValue(std::string_view n) { return gCurrent ? gCurrent->Axis(n) : 0.0f; }
bool Input::ButtonIsHeld(std::string_view n) { return gCurrent && gCurrent->Button(n); }
bool Input::ButtonPressed(std::string_view n) { return gCurrent && gCurrent->ButtonDown(n); }
bool Input::ButtonReleased(std::string_view n) { return gCurrent && gCurrent->ButtonUp(n); }
bool Input::GetToggle(std::string_view n) { return gCurrent && gCurrent->Toggle(n); }
void Input::SetToggle(std::string_view n, bool on) {
    if (gCurrent) gCurrent->toggles_[std::string(n)] = on;
}
// A name that was never written counts as configured; only an explicit removal, or having no
// current instance, makes this false.
bool Input::HasAxisConfiguration(std::string_view n) { return gCurrent && !gCurrent->Removed(n); }
void Input::RemoveAxisConfiguration(std::string_view n) {
    if (gCurrent) gCurrent->removed_.insert(std::string(n));
}
void Input::RestoreAxisConfiguration(std::string_view n) {
    if (!gCurrent) return;
    auto it = gCurrent->removed_.find(n);
    if (it != gCurrent->removed_.end()) gCurrent->removed_.erase(it);
}
Vector2 Input::pointerPosition() { return gCurrent ? gCurrent->pointer_ : Vector2(0); }
bool Input::MouseIsHeld(int b) { return gCurrent && b >= 0 && b < 3 && gCurrent->mouse_[b]; }
bool Input::MousePressed(int b) {
    return gCurrent && b >= 0 && b < 3 && gCurrent->mouse_[b] && !gCurrent->mousePrev_[b];
}
bool Input::MouseReleased(int b) {
    return gCurrent && b >= 0 && b < 3 && !gCurrent->mouse_[b] && gCurrent->mousePrev_[b];
}
int Input::touchCount() { return gCurrent ? gCurrent->touches_ : 0; }
Vector2 Input::screenSize() { return gCurrent ? gCurrent->screen_ : Vector2(1280, 720); }

void Input::SetAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }
// A new name starts from 0. The sum carries over between frames unless the axis was marked with
// MarkDeltaAxis.
void Input::AddAxis(std::string_view name, float delta) { axes_[std::string(name)] += delta; }
// Only held changes; prev belongs to BeginFrame, so writing twice in one frame does not lose an
// edge.
void Input::SetButton(std::string_view name, bool held) { buttons_[std::string(name)].held = held; }
void Input::PressToggle(std::string_view name) {
    auto& t = toggles_[std::string(name)];
    t = !t;
}
void Input::SetPointer(const Vector2& pos) { pointer_ = pos; }
void Input::SetMouseButton(int button, bool held) {
    if (button >= 0 && button < 3) mouse_[button] = held;
}

void Input::SetFreesPointer(std::string_view control, bool on) {
    if (on) freesPointer_.insert(std::string(control));
    else if (auto it = freesPointer_.find(control); it != freesPointer_.end()) freesPointer_.erase(it);
}

void Input::AddSource(std::unique_ptr<InputSource> source) {
    if (source) sources_.push_back(std::move(source));
}

void Input::BeginFrame() {
    // This must come before the polls. Latched afterwards, prev would equal held and no press or
    // release would be seen.
    for (auto& [name, b] : buttons_) b.prev = b.held;
    for (int i = 0; i < 3; ++i) mousePrev_[i] = mouse_[i];
    // Other axes keep their last value until a source writes them again.
    for (auto& name : deltaAxes_) axes_[name] = 0.0f;
    text_.clear();
    // Sources run in the order they were added, so a later SetAxis or SetButton on the same name
    // wins. A source must not call AddSource from Poll, since that could invalidate this loop.
    for (auto& s : sources_) s->Poll(*this);
}

}  // namespace emberloft
