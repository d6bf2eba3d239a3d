/*
 * Builds small widget trees for tests and sends pointer taps to them. SetUp first makes a fresh
 * host through HostTest, then MakeCanvas creates a root canvas, and Box and MakeButton hang
 * widgets below it from plain screen coordinates. The objects belong to the scene, so the helpers
 * hand out raw pointers that tests use but do not delete.
 */
#pragma once
// Small builders for widget-tree tests: a 1280 × 720 screen canvas at one pixel per unit.
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiInput.h"
#include "support/HostFixture.h"

namespace emberloft::test {

class UiTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // UiInput keeps the screen size in static state that outlives a test, so it is set again
        // here before each one.
        UiInput::SetScreenSize({0, 0});
    }

    Canvas* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        // CreateObject is also called with a RectTransform as parent, so the cast says which
        // pointer type this null is.
        auto* rt = RectTransform::CreateObject(name, static_cast<SceneObject*>(nullptr));
        auto* c = rt->sceneObject()->CreateComponent<Canvas>();
        c->scaleMode = Canvas::ScaleMode::FixedPixels;
        c->drawOrder = order;
        // Applied at once, so widgets can be placed and tapped without running a frame first.
        c->ApplyScreenSize(Canvas::CurrentScreenSize());
        return c;
    }

    /// A widget whose rectangle is given by its top-left corner and size in screen pixels.
    static RectTransform* Box(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
        auto* rt = RectTransform::CreateObject(name, parent);
        // Anchors and pivot all sit at the parent's top-left corner, where y grows upwards. That
        // is why y is negated below: a box at (100, 100) gets the offset (100, -100). With both
        // anchors equal, sizeOverAnchors is the plain size.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->anchorOffset = {x, -y};
        rt->sizeOverAnchors = {w, h};
        return rt;
    }

    static Button* MakeButton(const std::string& name, SceneObject* parent, float x, float y, float w, float h,
                              int* clicks) {
        auto* rt = Box(name, parent, x, y, w, h);
        auto* img = rt->sceneObject()->CreateComponent<Image>();
        auto* b = rt->sceneObject()->CreateComponent<Button>();
        b->tintTarget = img;
        // The lambda keeps the pointer, so the counter must live as long as the button can be
        // clicked. Pass null when clicks need no counting.
        if (clicks) b->onClick.Subscribe([clicks] { ++*clicks; });
        return b;
    }

    static void Tap(const Vector2& p) {
        UiInput::PointerDown(p);
        UiInput::PointerUp(p);
    }
};

}  // namespace emberloft::test
