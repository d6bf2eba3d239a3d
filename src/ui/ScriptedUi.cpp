/*
 * Turns the verbs of an input script into UI actions. Perform sends the four built-in verbs to
 * Answer, Click, Type and Key, and looks up other verbs in a table that SetVerb fills. Type and
 * Key need a focused text field, which an earlier Click on that field can provide, so the order of
 * a script's lines matters.
 */
#include "ui/ScriptedUi.h"

#include <map>
#include <string>

#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiInput.h"
#include "ui/VmMessageBox.h"

namespace emberloft::ScriptedUi {

namespace {
// Handlers by verb name, one table per host. std::less<> allows a lookup by other string types
// without building a std::string.
struct Verbs {
    std::map<std::string, std::function<bool(std::string_view)>, std::less<>> perform;
};
Verbs& KeptVerbs() { return HostContext::Current().Part<Verbs>(); }

// The checks run left to right, so a null button is never dereferenced and a hidden or
// switched-off one is never pressed.
bool PressIfUsable(Button* b) {
    return b && b->sceneObject()->activeInTree() && b->isSwitchedOn() && b->Press();
}
}  // namespace

bool Answer(std::string_view response) {
    VmMessageBox* box = VmMessageBox::_Instance();
    if (!box || !VmMessageBox::IsShowingDialog() || !box->m_CurrentMessage) {
        Log::Warning("ScriptedUi: no message box is showing to answer " + std::string(response));
        return false;
    }
    // Responses match exactly, in capitals: "ok" leaves b null and ends in the warning below.
    Button* b = nullptr;
    if (response == "OK") b = box->ButtonOk.Get();
    else if (response == "YES") b = box->ButtonYes.Get();
    else if (response == "NO") b = box->ButtonNo.Get();
    else if (response == "ADVERT") b = box->ButtonAdvert.Get();
    if (!PressIfUsable(b)) {
        Log::Warning("ScriptedUi: the showing message box has no " + std::string(response) + " button");
        return false;
    }
    return true;
}

namespace {
// A button is pressed, a toggle flipped; a text field takes the focus, as a tap on it would.
bool UseIfUsable(SceneObject* o) {
    if (!o) return false;
    // A button that cannot be pressed does not end the attempt: the same object may still carry a
    // usable toggle or text field.
    if (PressIfUsable(o->FindComponent<Button>())) return true;
    // A tab or switch: flipped as a tap flips it.
    if (Toggle* t = o->FindComponent<Toggle>(); t && o->activeInTree() && t->isSwitchedOn() && t->IsInteractable()) {
        t->OnPointerClick();
        return true;
    }
    InputField* field = o->FindComponent<InputField>();
    return field && o->activeInTree() && field->StartEditing();
}
}  // namespace

bool Click(std::string_view path) {
    Scene* scene = Scene::Current();
    if (!scene) return false;
    // The path is taken under each root canvas first, then from the scene's roots.
    for (Canvas* c : scene->FindComponentsInScene<Canvas>()) {
        if (!c->isTopCanvas()) continue;
        // Finding an object is not enough. If it cannot be used, the search goes on with the next
        // canvas and at last the scene's roots.
        if (UseIfUsable(c->sceneObject()->Find(path))) return true;
    }
    if (UseIfUsable(scene->Find(path))) return true;
    Log::Warning("ScriptedUi: no active button or text field at " + std::string(path));
    return false;
}

bool Type(std::string_view text) {
    if (!UiInput::Focused()) {
        Log::Warning("ScriptedUi: no text field has the focus to type into");
        return false;
    }
    // True means that a field had the focus; the effect of the text is not checked.
    UiInput::TypeText(text);
    return true;
}

bool Key(std::string_view key) {
    if (!UiInput::Focused()) {
        Log::Warning("ScriptedUi: no text field has the focus for " + std::string(key));
        return false;
    }
    if (key == "Enter") UiInput::SubmitFocused();
    else if (key == "Backspace") UiInput::Backspace();
    else return false;
    return true;
}

bool Perform(const ScriptedInput::UiAction& action) {
    if (action.verb == "Answer") return Answer(action.argument);
    if (action.verb == "Click") return Click(action.argument);
    if (action.verb == "Type") return Type(action.argument);
    if (action.verb == "Key") return Key(action.argument);
    auto& verbs = KeptVerbs().perform;
    // Built-in verbs are compared first, so a handler set under "Click" is not reached from here.
    // An empty handler counts as unknown, because calling an empty std::function throws.
    if (auto it = verbs.find(action.verb); it != verbs.end() && it->second) return it->second(action.argument);
    Log::Warning("ScriptedUi: unknown action " + action.verb);
    return false;
}

// A second call with the same verb replaces the first handler.
void SetVerb(std::string verb, std::function<bool(std::string_view argument)> perform) {
    KeptVerbs().perform[std::move(verb)] = std::move(perform);
}

}  // namespace emberloft::ScriptedUi
