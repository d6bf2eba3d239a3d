/*
 * Each AfterUpdate copies the state of the on-screen control rig into a pool of UI images and
 * labels. Create builds the canvas with a hidden content object and the knob. AfterUpdate then
 * switches the content on or off, asks ControlAt for a drawn control per widget, and places it
 * through Place. The UI objects are held by handles that are tested before drawing, so a destroyed
 * disk, ring, label or knob is skipped.
 */
#include "ui/TouchHud.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace emberloft {

namespace {
constexpr float kA = 1.0f / 255.0f;

// A square at a pixel position of the rig (top-left origin) on the pixel canvas (bottom-left origin).
void Place(RectTransform& rt, const Vector2& centre, float size) {
    // With both anchors on the parent's bottom-left corner, the offset is an absolute position and
    // the size is the full size. On a screen 1080 pixels high, a rig y of 100 becomes 980.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0.5f, 0.5f};
    rt.anchorOffset = {centre.x, Screen::size().y - centre.y};
    rt.sizeOverAnchors = {size, size};
}

Image* Disk(const char* name, RectTransform* parent) {
    auto* img = RectTransform::CreateObject(name, parent)->sceneObject()->CreateComponent<Image>();
    img->takesPointer = false;  // the fingers go to the rig, not the UI
    return img;
}
}  // namespace

TouchHud* TouchHud::Create() {
    RectTransform* root = RectTransform::CreateObject("Touch Controls");
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = kSortingOrder;
    // One canvas unit must equal one screen pixel, because Place passes the rig's pixel values on
    // unchanged.
    canvas->scaleMode = Canvas::ScaleMode::FixedPixels;
    canvas->fixedScale = 1.0f;
    auto* self = root->sceneObject()->CreateComponent<TouchHud>();
    RectTransform* content = RectTransform::CreateObject("Controls", root);
    content->StretchToParent();
    self->content_.Reset(content->sceneObject());
    Image* knob = Disk("Knob", content);
    knob->color = {1, 1, 1, 150 * kA};
    self->knob_.Reset(knob);
    // Only the child is hidden. The component sits on the root, which stays active, so AfterUpdate
    // can switch the content on later.
    content->sceneObject()->SetActive(false);
    return self;
}

bool TouchHud::shown() const {
    SceneObject* c = content_.Get();
    return c && c->activeFlag() && isSwitchedOn();
}

// Grows the pool until index i exists and never shrinks it. The returned reference can dangle
// after a later call that grows the vector, so use it before asking for another control. The
// content object must be alive.
TouchHud::Control& TouchHud::ControlAt(std::size_t i) {
    while (controls_.size() <= i) {
        auto* parent = content_->FindComponent<RectTransform>();
        Control c;
        Image* disk = Disk("Control", parent);
        Image* ring = Disk("Ring", disk->FindComponent<RectTransform>());
        ring->outlineOnly = true;
        ring->outlineWidth = 2;
        ring->outlineColor = {1, 1, 1, 160 * kA};
        RectTransform* labelRt = RectTransform::CreateObject("Label", disk->FindComponent<RectTransform>());
        labelRt->StretchToParent();
        auto* label = labelRt->sceneObject()->CreateComponent<Text>();
        label->alignment = TextAlign::MiddleCenter;
        label->color = {1, 1, 1, 230 * kA};
        label->takesPointer = false;
        c.disk.Reset(disk);
        c.ring.Reset(ring);
        c.label.Reset(label);
        controls_.push_back(c);
        // The knob stays drawn over every control.
        if (Image* k = knob_.Get()) k->sceneObject()->MoveToLast();
    }
    return controls_[i];
}

void TouchHud::AfterUpdate() {
    SceneObject* content = content_.Get();
    if (!content) return;
    Input* input = Input::Current();
    const TouchControls* rig = input ? input->FindSource<TouchControls>() : nullptr;
    // An empty widget list counts as hidden, which also guarantees that widgets.front() below has
    // an element.
    const bool on = rig && rig->visible() && !rig->widgets().empty();
    if (content->activeFlag() != on) content->SetActive(on);
    if (!on) return;
    const auto& widgets = rig->widgets();
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const TouchControls::Widget& w = widgets[i];
        Control& c = ControlAt(i);
        Image* disk = c.disk.Get();
        if (!disk) continue;
        // The disk may have been switched off in an earlier frame that had fewer widgets.
        if (!disk->sceneObject()->activeFlag()) disk->sceneObject()->SetActive(true);
        Place(*disk->FindComponent<RectTransform>(), w.center, 2 * w.radius);
        disk->cornerRadius = w.radius;
        disk->color = {1, 1, 1, (w.pressed ? 110 : 55) * kA};
        if (Image* ring = c.ring.Get()) {
            // The ring straddles the disk's edge, one pixel either side.
            auto* rt = ring->FindComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
            rt->anchorOffset = {0, 0};
            rt->sizeOverAnchors = {2 * w.radius + 2, 2 * w.radius + 2};
            ring->cornerRadius = w.radius + 1;
        }
        if (Text* label = c.label.Get()) {
            label->text = w.label;
            label->sceneObject()->SetActive(!w.label.empty());
            // The label fits inside its circle whatever the screen size.
            label->fontSize = std::max(1, static_cast<int>(std::lround(w.radius * 0.6f)));
            // Measured after the text and font size are set, since both decide the width. For
            // radius 50 the size starts at 30 and the limit is 80; a label measuring 120 wide is
            // cut to 30 * 80 / 120 = 20. The size never falls below 1.
            const float width = Text::Measure(*label, 0).x;
            if (width > w.radius * 1.6f)
                label->fontSize = std::max(1, static_cast<int>(static_cast<float>(label->fontSize) * w.radius * 1.6f / width));
        }
    }
    // Surplus controls are kept for reuse. Ring and label are children of the disk, so hiding the
    // disk hides them too.
    for (std::size_t i = widgets.size(); i < controls_.size(); ++i)
        if (Image* d = controls_[i].disk.Get()) d->sceneObject()->SetActive(false);
    if (Image* k = knob_.Get()) {
        // The knob takes its size from the first widget: a radius of 60 gives a knob of radius 24,
        // drawn 48 pixels wide.
        const float r = widgets.front().radius * 0.4f;
        Place(*k->FindComponent<RectTransform>(), rig->padKnob(), 2 * r);
        k->cornerRadius = r;
    }
}

}  // namespace emberloft
