/*
 * Builds the settings screen in code and connects it to the components that act on it. Small
 * helpers make the widgets, one long function lays them out from top to bottom, hands them to the
 * settings, desktop, headset and menu components, and then subscribes the handlers. A user's
 * change goes from a widget's event through a handle to one of those components. The panel, the
 * consent popup and the headset reminder are on three separate canvases, so each can be shown
 * without the others.
 */
#include "content/SettingsScreen.h"

// Index: widget helpers (panel, label, toggle, slider, button); the screen's rows in order.
#include <string>

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/DesktopSettings.h"
#include "ui/SettingsController.h"
#include "ui/SettingsMenu.h"
#include "ui/VmXRManager.h"

namespace emberloft {

namespace {

constexpr Color kPanel{0.10f, 0.12f, 0.18f, 1.0f};
constexpr Color kEdge{0.95f, 0.62f, 0.25f, 1};
constexpr Color kOff{0.22f, 0.25f, 0.33f, 1};
constexpr Color kOn{0.93f, 0.50f, 0.18f, 1};
constexpr Color kLabel{0.92f, 0.93f, 0.96f, 1};
constexpr Color kDim{0.62f, 0.66f, 0.74f, 1};
// Sizes in canvas units. Rows are 44 high, captions take 190 from the left margin of 24, and the
// right margin is meant to be 24 as well.
constexpr float kPanelW = 600, kPanelH = 440, kRowH = 44, kLabelW = 190, kLeft = 24;

// Lets the layout count from the parent's top left corner with y growing downwards. Offsets grow
// upwards, so y is negated: {24, 64} becomes an offset of {24, -64}.
RectTransform* Place(const std::string& name, RectTransform* parent, Vector2 topLeft, Vector2 size) {
    RectTransform* rt = RectTransform::CreateObject(name, parent);
    // Anchor and pivot share the corner, so the size extends right and down from the given point.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchorOffset = {topLeft.x, -topLeft.y};
    rt->sizeOverAnchors = size;
    return rt;
}

Image* AddImage(RectTransform* rt, Color c, float radius = 8) {
    auto* img = rt->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = radius;
    return img;
}

Text* AddText(RectTransform* rt, const std::string& s, int size, TextAlign align, Color c) {
    auto* t = rt->sceneObject()->CreateComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->color = c;
    // Captions stay on one line; the consent question turns wrapping back on for itself.
    t->wrap = false;
    return t;
}

Text* Label(RectTransform* panel, const std::string& name, const std::string& s, float y) {
    return AddText(Place(name, panel, {kLeft, y}, {kLabelW, kRowH}), s, 20, TextAlign::MiddleLeft, kLabel);
}

// A box that reads as pressed in while on: the highlight child fades in over the plain one.
Toggle* AddToggle(RectTransform* panel, const std::string& name, const std::string& caption, Vector2 at,
                  Vector2 size, ToggleGroup* group = nullptr) {
    RectTransform* rt = Place(name, panel, at, size);
    AddImage(rt, kOff);
    RectTransform* lit = RectTransform::CreateObject("On", rt);
    lit->StretchToParent();
    Image* glow = AddImage(lit, kOn);
    // The highlight covers the whole box, so it must let the pointer through to the object that
    // carries the Toggle.
    glow->takesPointer = false;
    RectTransform* text = RectTransform::CreateObject("Label", rt);
    text->StretchToParent();
    AddText(text, caption, 18, TextAlign::MiddleCenter, kLabel);
    auto* t = rt->sceneObject()->CreateComponent<Toggle>();
    t->graphic = glow;
    // The toggles of one group exclude each other; without a group a toggle switches by itself.
    if (group) t->SetGroup(group);
    t->SetIsOnQuietly(false);
    return t;
}

Slider* AddSlider(RectTransform* panel, const std::string& name, Vector2 at, float width, float lo, float hi) {
    RectTransform* rt = Place(name, panel, at, {width, 16});
    // Centres the 16 high track in its 44 high row by moving it down another 14: a row at y = 160
    // gives an offset of -174.
    rt->anchorOffset.y -= (kRowH - 16) / 2;
    AddImage(rt, kOff);
    RectTransform* fill = RectTransform::CreateObject("Fill", rt);
    fill->sizeOverAnchors = {0, 0};
    // Fill and knob both ignore the pointer, so presses and drags reach the track, which carries
    // the Slider.
    AddImage(fill, kOn)->takesPointer = false;
    RectTransform* knob = RectTransform::CreateObject("Knob", rt);
    knob->sizeOverAnchors = {22, 30};
    AddImage(knob, kLabel, 6)->takesPointer = false;
    auto* s = rt->sceneObject()->CreateComponent<Slider>();
    s->minValue = lo;
    s->maxValue = hi;
    // The fill and knob are made without a position here; the slider gets both parts to place.
    s->fillPart = fill;
    s->knobPart = knob;
    // Set after the limits, so the starting value lies inside the range.
    s->SetValueQuietly(lo);
    return s;
}

Button* AddButton(RectTransform* parent, const std::string& name, const std::string& caption, Vector2 at,
                  Vector2 size) {
    RectTransform* rt = Place(name, parent, at, size);
    Image* img = AddImage(rt, kOff);
    img->outlineWidth = 2;
    img->outlineColor = kEdge;
    RectTransform* text = RectTransform::CreateObject("Label", rt);
    text->StretchToParent();
    AddText(text, caption, 18, TextAlign::MiddleCenter, kLabel);
    auto* b = rt->sceneObject()->CreateComponent<Button>();
    // The tint goes to the box image only, not to the caption.
    b->tintTarget = img;
    b->colors.highlightedColor = {1.25f, 1.25f, 1.25f, 1};
    return b;
}

}  // namespace

// The settings must already hold their addresses, and gameCamera may be null. Widgets are created
// first, then the references, then the handlers, because each stage uses what the one before made.
SettingsScreen BuildSettingsScreen(SettingsController& settings, Camera* gameCamera, bool backOpens) {
    SettingsScreen out;
    RectTransform* root = RectTransform::CreateObject("Settings Screen");
    // The base order for the screen: the consent popup is drawn 5 above it and the headset
    // reminder 1 below.
    root->sceneObject()->CreateComponent<Canvas>()->drawOrder = SettingsScreen::kDrawOrder;

    // Over the game, below the loading screen and the message boxes.
    RectTransform* panel = RectTransform::CreateObject("Settings Panel", root);
    panel->sizeOverAnchors = {kPanelW, kPanelH};
    Image* bg = AddImage(panel, kPanel, 14);
    bg->outlineWidth = 3;
    bg->outlineColor = kEdge;
    AddText(Place("Title", panel, {0, 10}, {kPanelW, 44}), "SETTINGS", 30, TextAlign::MiddleCenter, kEdge);

    // Controls begin at 24 + 190 = 214, just right of the captions.
    const float controlsX = kLeft + kLabelW;
    // The running top of the current row. It visits 64, 112, 160, 208 and 256, then 316 for the
    // links, which end at 356 and so clear the bottom buttons at 384. A new row needs a taller
    // panel or smaller steps.
    float y = 64;
    // Sound: one of two.
    Label(panel, "Sound Label", "Sound", y);
    // Both groups sit on the panel object, but each toggle is tied to its group by pointer, so
    // picking a quality leaves the sound choice alone.
    auto* soundGroup = panel->sceneObject()->CreateComponent<ToggleGroup>();
    Toggle* soundOn = AddToggle(panel, "Sound On", "ON", {controlsX, y + 4}, {110, kRowH - 8}, soundGroup);
    // The step of 120 is a width of 110 and a gap of 10. With three choices the last one ends at
    // 214 + 350 = 564, inside the right margin at 576.
    Toggle* soundOff = AddToggle(panel, "Sound Off", "OFF", {controlsX + 120, y + 4}, {110, kRowH - 8}, soundGroup);
    y += kRowH + 4;
    // View distance: the three qualities.
    Label(panel, "Quality Label", "View distance", y);
    auto* qualityGroup = panel->sceneObject()->CreateComponent<ToggleGroup>();
    Toggle* low = AddToggle(panel, "Low", "LOW", {controlsX, y + 4}, {110, kRowH - 8}, qualityGroup);
    Toggle* medium = AddToggle(panel, "Medium", "MEDIUM", {controlsX + 120, y + 4}, {110, kRowH - 8}, qualityGroup);
    Toggle* high = AddToggle(panel, "High", "HIGH", {controlsX + 240, y + 4}, {110, kRowH - 8}, qualityGroup);
    y += kRowH + 4;
    Label(panel, "Sensitivity Label", "Mouse sensitivity", y);
    Slider* sensitivity = AddSlider(panel, "Sensitivity", {controlsX + 10, y}, 330, 0.5f, 6.0f);
    y += kRowH + 4;
    Label(panel, "Field Of View Label", "Field of view", y);
    // Shorter than the sensitivity track to make room for the number: the track ends at 514 and
    // the value starts at 524.
    Slider* fov = AddSlider(panel, "Field Of View", {controlsX + 10, y}, 290, DesktopSettings::minFieldOfView,
                            DesktopSettings::maxFieldOfView);
    fov->integersOnly = true;
    Text* fovValue =
        AddText(Place("Field Of View Value", panel, {controlsX + 310, y}, {60, kRowH}), "60", 20, TextAlign::MiddleRight,
                kLabel);
    y += kRowH + 4;
    // Three switches of the window and the mouse.
    Toggle* invert = AddToggle(panel, "Invert Y", "INVERT Y", {kLeft, y + 4}, {176, kRowH - 8});
    // Three boxes of 176 with gaps of 12 fill the width between the margins: 24 + 376 + 176 = 576.
    Toggle* fullscreen = AddToggle(panel, "Fullscreen", "FULLSCREEN", {kLeft + 188, y + 4}, {176, kRowH - 8});
    Toggle* vsync = AddToggle(panel, "Vsync", "VSYNC", {kLeft + 376, y + 4}, {176, kRowH - 8});
    y += kRowH + 16;
    // Links, shown only when the build has their address.
    Button* contact = AddButton(panel, "Contact", "CONTACT", {kLeft, y}, {176, 40});
    Button* privacy = AddButton(panel, "Privacy", "PRIVACY", {kLeft + 188, y}, {176, 40});
    Button* terms = AddButton(panel, "Terms", "TERMS", {kLeft + 376, y}, {176, 40});
    // Checked once, at build time: an address set later does not bring its button back.
    contact->sceneObject()->SetActive(!settings.supportAddress.empty());
    privacy->sceneObject()->SetActive(!settings.privacyPolicyPage.empty());
    terms->sceneObject()->SetActive(!settings.termsOfServicePage.empty());
    Text* version = AddText(Place("Version", panel, {kLeft, kPanelH - 52}, {200, 40}), "V:", 16,
                            TextAlign::MiddleLeft, kDim);
    // Placed from the right and bottom edges: CLOSE starts at x = 400 and VR MODE 188 to its left,
    // at 212, both 12 above the bottom.
    Button* close = AddButton(panel, "Close", "CLOSE", {kPanelW - kLeft - 176, kPanelH - 56}, {176, 44});
    Button* vr = AddButton(panel, "VR Mode", "VR MODE", {kPanelW - kLeft - 176 - 188, kPanelH - 56}, {176, 44});
    // The headset mode needs the game's camera.
    vr->sceneObject()->SetActive(gameCamera != nullptr);

    // The consent popup: shown by the consent routine when the player is in the EEA.
    RectTransform* consentRoot = RectTransform::CreateObject("Consent Screen");
    // A canvas of its own lets the question appear while the settings panel is hidden.
    consentRoot->sceneObject()->CreateComponent<Canvas>()->drawOrder = SettingsScreen::kDrawOrder + 5;
    RectTransform* consent = RectTransform::CreateObject("Consent Popup", consentRoot);
    consent->sizeOverAnchors = {520, 230};
    Image* consentBg = AddImage(consent, kPanel, 14);
    consentBg->outlineWidth = 3;
    consentBg->outlineColor = kEdge;
    Text* ask = AddText(Place("Question", consent, {24, 20}, {472, 120}),
                        "May we use your data to show adverts that suit you?\nYou can change this later.", 20,
                        TextAlign::MiddleCenter, kLabel);
    ask->wrap = true;
    // Both buttons are 180 wide, with 60 free on either side and 40 between them: 60 + 180 + 40 +
    // 180 + 60 = 520.
    Button* yes = AddButton(consent, "Yes", "YES", {60, 160}, {180, 48});
    Button* no = AddButton(consent, "No", "NO", {280, 160}, {180, 48});
    consent->sceneObject()->SetActive(false);

    // The reminder while the headset mode is on.
    RectTransform* vrRoot = RectTransform::CreateObject("VR Reminder");
    vrRoot->sceneObject()->CreateComponent<Canvas>()->drawOrder = SettingsScreen::kDrawOrder - 1;
    RectTransform* reminder = RectTransform::CreateObject("VR Message", vrRoot);
    reminder->anchorMin = {0, 1};
    reminder->anchorMax = {1, 1};
    reminder->pivot = {0.5f, 1};
    reminder->anchorOffset = {0, -8};
    // The anchors run from the left to the right edge, so a width of 0 means the full width of the
    // canvas. Vertically they coincide, so 30 is the real height.
    reminder->sizeOverAnchors = {0, 30};
    Text* reminderText = AddText(reminder, "VR MODE   (Escape leaves)", 18, TextAlign::MiddleCenter, kLabel);
    reminderText->shadow = true;
    reminder->sceneObject()->SetActive(false);

    // The small button that opens the panel while the mouse is free: under the centre's
    // "click to play", where a player who just freed the mouse looks.
    RectTransform* openRt = RectTransform::CreateObject("Open Settings", root);
    openRt->anchorOffset = {0, -62};
    openRt->sizeOverAnchors = {130, 34};
    Image* openImg = AddImage(openRt, kPanel);
    openImg->outlineWidth = 2;
    openImg->outlineColor = kEdge;
    RectTransform* openText = RectTransform::CreateObject("Label", openRt);
    openText->StretchToParent();
    AddText(openText, "SETTINGS", 18, TextAlign::MiddleCenter, kLabel);
    auto* open = openRt->sceneObject()->CreateComponent<Button>();
    open->tintTarget = openImg;
    open->colors.highlightedColor = {1.25f, 1.25f, 1.25f, 1};

    // The settings read their widgets at their first frame.
    settings.soundOn = soundOn;
    settings.soundOff = soundOff;
    settings.lowQuality = low;
    settings.mediumQuality = medium;
    settings.highQuality = high;
    settings.sensitivitySlider = sensitivity;
    settings.version = version;
    // The menu gets this same panel object below.
    settings.settingsPanel = panel->sceneObject();
    settings.gdprPopup = consent->sceneObject();
    // The headset and desktop components go on the settings object rather than the panel, so
    // hiding the panel leaves them active.
    auto* xr = settings.sceneObject()->CreateComponent<VmXRManager>();
    xr->vrMessage = reminder->sceneObject();
    xr->mainCamera = gameCamera;

    auto* desktop = settings.sceneObject()->CreateComponent<DesktopSettings>();
    desktop->gameCamera = gameCamera;
    desktop->fieldOfViewSlider = fov;
    desktop->fieldOfViewLabel = fovValue;
    desktop->invertYToggle = invert;
    desktop->fullscreenToggle = fullscreen;
    desktop->vsyncToggle = vsync;

    // Sits on the root, which stays active while the panel is hidden, so the menu is still there
    // to open it again.
    auto* menu = root->sceneObject()->CreateComponent<SettingsMenu>();
    menu->settingsPanel = panel->sceneObject();
    menu->openButton = openRt->sceneObject();
    menu->backOpens = backOpens;

    // Handlers through handles: the widgets and the settings may go in either order.
    ObjectRef<SettingsController> s(&settings);
    // The handlers copy these handles and ask them again at each event; one whose target is gone
    // does nothing.
    ObjectRef<DesktopSettings> d(desktop);
    ObjectRef<SettingsMenu> m(menu);
    soundOn->onValueChanged.Subscribe([s](bool on) {
        // Only the toggle that turns on acts. Going from ON to OFF, this handler ignores its false
        // and the other one switches the sound off and saves, so the change is stored once.
        if (SettingsController* c = s.Get(); c && on) {
            c->ToggleSound(true);
            c->SaveSettings();
        }
    });
    soundOff->onValueChanged.Subscribe([s](bool on) {
        if (SettingsController* c = s.Get(); c && on) {
            c->ToggleSound(false);
            c->SaveSettings();
        }
    });
    low->onValueChanged.Subscribe([s](bool on) {
        // Unlike the sound handlers, the quality ones pass on both states and do not save here;
        // CLOSE saves.
        if (SettingsController* c = s.Get()) c->ToggleLow(on);
    });
    medium->onValueChanged.Subscribe([s](bool on) {
        if (SettingsController* c = s.Get()) c->ToggleMedium(on);
    });
    high->onValueChanged.Subscribe([s](bool on) {
        if (SettingsController* c = s.Get()) c->ToggleHigh(on);
    });
    sensitivity->onValueChanged.Subscribe([s](float) {
        // The slider's value is not passed along, because the settings hold the slider itself.
        if (SettingsController* c = s.Get()) c->SetSensitivity();
    });
    fov->onValueChanged.Subscribe([d](float v) {
        // The field of view slider belongs to the desktop component, which is handed the new value
        // directly.
        if (DesktopSettings* c = d.Get()) c->SetFieldOfView(v);
    });
    invert->onValueChanged.Subscribe([d](bool on) {
        if (DesktopSettings* c = d.Get()) c->SetInvertY(on);
    });
    fullscreen->onValueChanged.Subscribe([d](bool on) {
        if (DesktopSettings* c = d.Get()) c->SetFullscreen(on);
    });
    vsync->onValueChanged.Subscribe([d](bool on) {
        if (DesktopSettings* c = d.Get()) c->SetVsync(on);
    });
    contact->onClick.Subscribe([s] {
        if (SettingsController* c = s.Get()) c->ContactUs();
    });
    privacy->onClick.Subscribe([s] {
        if (SettingsController* c = s.Get()) c->PrivacyPolicy();
    });
    terms->onClick.Subscribe([s] {
        if (SettingsController* c = s.Get()) c->TermsOfService();
    });
    close->onClick.Subscribe([s, m] {
        // Leaving the screen keeps what was chosen, the slider's value too.
        if (SettingsController* c = s.Get()) c->SaveSettings();
        // Saving comes before closing. The two handles are checked separately, so the menu still
        // closes when the settings are gone.
        if (SettingsMenu* c = m.Get()) c->Close();
    });
    ObjectRef<VmXRManager> x(xr);
    vr->onClick.Subscribe([m, x] {
        // The panel closes first, so it is out of the way when the headset mode starts.
        if (SettingsMenu* c = m.Get()) c->Close();
        if (VmXRManager* c = x.Get()) c->EnableVR();
    });
    yes->onClick.Subscribe([s] {
        if (SettingsController* c = s.Get()) c->GDPRConsent(true);
    });
    no->onClick.Subscribe([s] {
        if (SettingsController* c = s.Get()) c->GDPRConsent(false);
    });
    open->onClick.Subscribe([m] {
        if (SettingsMenu* c = m.Get()) c->Open();
    });

    // Hidden last, once everything is connected. The link buttons keep their own active state, so
    // those without an address stay hidden when the panel is shown.
    panel->sceneObject()->SetActive(false);
    out.panel = panel->sceneObject();
    out.menu = menu;
    out.desktop = desktop;
    out.xr = xr;
    return out;
}

}  // namespace emberloft
