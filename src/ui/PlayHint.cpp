/*
 * Builds the hint as a small object tree, a canvas root with a panel and its label, and decides
 * each frame whether the panel shows. The component sits on the root and switches only the panel,
 * so hiding the hint leaves its own object active.
 */
#include "ui/PlayHint.h"

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"

namespace emberloft {

PlayHint* PlayHint::Create() {
    RectTransform* root = RectTransform::CreateObject("Play Hint");
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = kSortingOrder;
    canvas->scaleMode = Canvas::ScaleMode::FixedPixels;
    canvas->fixedScale = 1.0f;
    auto* self = root->sceneObject()->CreateComponent<PlayHint>();
    RectTransform* panel = RectTransform::CreateObject("Hint Panel", root);
    panel->anchorMin = panel->anchorMax = panel->pivot = {0.5f, 0.5f};
    panel->sizeOverAnchors = {300, 64};
    auto* bg = panel->sceneObject()->CreateComponent<Image>();
    bg->color = {0, 0, 0, 150 / 255.0f};
    // AfterUpdate tests for UI at the screen's middle, where this panel lies: an image that
    // counted there would make the hint switch itself off and on in turn.
    bg->takesPointer = false;  // the click that takes the mouse goes to the world
    RectTransform* label = RectTransform::CreateObject("Hint Text", panel);
    label->StretchToParent();
    auto* text = label->sceneObject()->CreateComponent<Text>();
    text->text = "Click to play\nEscape frees the mouse";
    text->fontSize = 20;
    text->alignment = TextAlign::MiddleCenter;
    text->color = {1, 1, 1, 1};
    self->panel_.Reset(panel->sceneObject());
    // Hidden until the first AfterUpdate has looked at the pointer.
    panel->sceneObject()->SetActive(false);
    return self;
}

bool PlayHint::shown() const {
    SceneObject* p = panel_.Get();
    return p && p->activeFlag() && isSwitchedOn();
}

void PlayHint::AfterUpdate() {
    SceneObject* p = panel_.Get();
    if (!p) return;
    Input* input = Input::Current();
    // Without an input or a touch source, touching stays false and the pointer alone decides so
    // far.
    const TouchControls* rig = input ? input->FindSource<TouchControls>() : nullptr;
    const bool touching = rig && rig->visible();
    bool on = !Screen::pointerCaptured() && !touching;
    // A screen open over the middle (the block menu, the settings, a box) is what the
    // free mouse is for: the hint would only cover it.
    if (on) on = !UiInput::IsPointerOverUi(Screen::size() * 0.5f);
    // Written only on a change, not every frame.
    if (p->activeFlag() != on) p->SetActive(on);
}

}  // namespace emberloft
