/*
 * Shows a smoothed frame time on a canvas of its own. Start builds the canvas and label, and
 * Update folds the latest frame time into deltaTime, then resizes and rewrites the label. The
 * canvas is created without a parent, so OnDestroy has to remove it explicitly.
 */
#include "ui/FPSDisplay.h"

#include <cstdio>

#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace emberloft {

std::string FPSDisplay::Label(float s) {
    char buf[64];
    // Only a positive time is divided into a rate, which keeps zero out of the division; 0.02
    // gives "20.0 ms (50 fps)".
    if (s > 0)
        std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", s * 1000.0f, 1.0f / s);
    else
        std::snprintf(buf, sizeof buf, "%.1f ms", 0.0);
    return buf;
}

void FPSDisplay::Start() {
    // Its own canvas in screen pixels, above the game's screens, so the label keeps its
    // corner and size whatever the other canvases do.
    auto* rt = RectTransform::CreateObject("FPSDisplay Canvas", static_cast<SceneObject*>(nullptr));
    auto* canvas = rt->sceneObject()->CreateComponent<Canvas>();
    canvas->scaleMode = Canvas::ScaleMode::FixedPixels;
    canvas->drawOrder = 1000;
    auto* labelRect = RectTransform::CreateObject("Label", rt);
    // The anchors span the whole top edge, so the zero width set in Update means full width, and h
    // alone gives the height.
    labelRect->anchorMin = {0, 1};
    labelRect->anchorMax = {1, 1};
    labelRect->pivot = {0, 1};
    auto* text = labelRect->sceneObject()->CreateComponent<Text>();
    text->color = {0, 0, 0.5f, 1};
    text->alignment = TextAlign::UpperLeft;
    text->wrap = false;
    label_ = text;
    canvas_ = rt->sceneObject();
}

void FPSDisplay::Update() {
    // Moves a tenth of the way to the new frame time. From 0, a steady 0.020 s gives 0.002, then
    // 0.0038, so the first readings are low.
    deltaTime += (Time::realDeltaTime() - deltaTime) * 0.1f;
    Text* text = label_.Get();
    if (!text) return;
    const float h = Canvas::CurrentScreenSize().y * 0.02f;
    // At 1080 pixels high h is 21.6 and the font size 22; the floor of 1 covers a tiny or
    // zero-height screen.
    text->fontSize = std::max(1, static_cast<int>(std::lround(h)));
    text->rectTransform()->sizeOverAnchors = {0, h};
    text->text = Label(deltaTime);
}

void FPSDisplay::OnDestroy() {
    if (SceneObject* c = canvas_.Get()) Destroy(c);
}

}  // namespace emberloft
