/*
 * Checks which widget a pointer press reaches, when a press counts as a click, and what the draw
 * list holds for the same tree. Buttons with click counters are placed on test canvases and
 * pressed through taps, direct UiInput calls or a scripted device. Hits and drawing share one
 * order: later siblings and canvases with a higher draw order are in front, so a press goes to the
 * front while the draw list runs from back to front.
 */
#include <gtest/gtest.h>

#include "UiTestTree.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiEventSystem.h"

namespace emberloft {
namespace {

using test::UiTest;

class UiInputTest : public UiTest {};

TEST_F(UiInputTest, LaterSiblingIsOnTopAndReorderingChangesTheHit) {
    Canvas* canvas = MakeCanvas();
    int under = 0, over = 0;
    MakeButton("a", canvas->sceneObject(), 100, 100, 200, 100, &under);
    Button* b = MakeButton("b", canvas->sceneObject(), 150, 120, 200, 100, &over);
    // Button a covers (100, 100) to (300, 200) and b covers (150, 120) to (350, 220), so the first
    // point is in both and the second in a alone.
    const Vector2 overlap{200, 150}, onlyA{110, 110};

    EXPECT_EQ(UiInput::SelectableAt(overlap), b);
    Tap(overlap);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Tap(onlyA);
    EXPECT_EQ(under, 1);

    // As the first sibling, b lies below a, and the next tap already follows the new order.
    b->sceneObject()->MoveToFirst();
    Tap(overlap);
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 1);
}

TEST_F(UiInputTest, HigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
    // The canvas meant to be in front is made first, so creation order alone would put the other
    // one over it.
    Canvas* top = MakeCanvas("top", 5);
    Canvas* bottom = MakeCanvas("bottom", 0);
    int topClicks = 0, bottomClicks = 0;
    MakeButton("t", top->sceneObject(), 0, 0, 100, 100, &topClicks);
    MakeButton("b", bottom->sceneObject(), 0, 0, 100, 100, &bottomClicks);
    Tap({50, 50});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);
    // Now below the other canvas's 0; the order is read at the time of the press, not fixed at
    // creation.
    top->drawOrder = -1;
    Tap({50, 50});
    EXPECT_EQ(bottomClicks, 1);
}

TEST_F(UiInputTest, HitOnALabelGoesToTheButtonAboveIt) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton("b", canvas->sceneObject(), 0, 0, 200, 100, &clicks);
    auto* label = RectTransform::CreateObject("label", b->sceneObject());
    label->StretchToParent();
    auto* text = label->sceneObject()->CreateComponent<Text>();
    // The text has to catch the point itself, otherwise the press would go straight to the
    // button's own graphic and prove nothing about labels.
    text->takesPointer = true;
    EXPECT_EQ(UiInput::Raycast({50, 50}), text);
    // The hit lands on the text, and the click then goes to the button further up the tree.
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, GraphicWithoutRaycastTargetLetsThePressThrough) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("b", canvas->sceneObject(), 0, 0, 200, 100, &clicks);
    // Made after the button, so it lies in front. It has no button above it in the tree, so a
    // press that it takes clicks nothing.
    auto* cover = Box("cover", canvas->sceneObject(), 0, 0, 400, 400);
    auto* img = cover->sceneObject()->CreateComponent<Image>();
    Tap({50, 50});
    EXPECT_EQ(clicks, 0) << "an image on top blocks the press";
    img->takesPointer = false;
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, UnavailableButtonsIgnoreClicks) {
    struct Case {
        const char* what;
        // Puts the button out of use in one particular way; parent is the holder object directly
        // above it. The lambdas capture nothing, which is what lets them convert to a plain
        // function pointer.
        void (*spoil)(Button* b, SceneObject* parent);
    } cases[] = {
        {"inactive object", [](Button* b, SceneObject*) { b->sceneObject()->SetActive(false); }},
        {"inactive parent", [](Button*, SceneObject* p) { p->SetActive(false); }},
        {"not interactable", [](Button* b, SceneObject*) { b->interactable = false; }},
        {"component disabled", [](Button* b, SceneObject*) { b->SetEnabled(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas* canvas = MakeCanvas(c.what);
        auto* holder = Box("holder", canvas->sceneObject(), 0, 0, 1280, 720);
        int clicks = 0;
        Button* b = MakeButton("b", holder->sceneObject(), 0, 0, 200, 100, &clicks);
        c.spoil(b, holder->sceneObject());
        // A click is tried by three routes: through UiInput, on the button itself and with the
        // pointer. The first two also report the refusal as false.
        EXPECT_FALSE(UiInput::Click(b));
        EXPECT_FALSE(b->Press());
        Tap({50, 50});
        EXPECT_EQ(clicks, 0);
        // Each case places its button at the same spot, so the old canvas must be gone before the
        // next tap.
        DestroyNow(canvas->sceneObject());
    }
}

TEST_F(UiInputTest, NonInteractableButtonSwallowsThePressAndShowsDisabled) {
    Canvas* canvas = MakeCanvas();
    int belowClicks = 0, clicks = 0;
    MakeButton("below", canvas->sceneObject(), 0, 0, 200, 100, &belowClicks);
    // Same rectangle as the button before it and created later, so it covers that one completely.
    Button* b = MakeButton("b", canvas->sceneObject(), 0, 0, 200, 100, &clicks);
    b->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(belowClicks, 0);
    EXPECT_EQ(clicks, 0);
    auto items = UiDrawList::Build(host->scene(), {1280, 720});
    ASSERT_EQ(items.size(), 2u);
    // The list runs from back to front, so the second entry is the covering button's graphic.
    EXPECT_EQ(items[1].graphic, b->tintTarget.Get());
    EXPECT_FLOAT_EQ(items[1].color.a, b->colors.disabledColor.a);
}

TEST_F(UiInputTest, ReleaseAwayFromThePressedButtonIsNoClick) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton("b", canvas->sceneObject(), 0, 0, 200, 100, &clicks);
    EXPECT_TRUE(UiInput::PointerDown({50, 50}));
    EXPECT_TRUE(b->isPressed());
    auto items = UiDrawList::Build(host->scene(), {1280, 720});
    // Read between press and release, the only time at which the pressed colour applies.
    EXPECT_FLOAT_EQ(items[0].color.r, b->colors.pressedColor.r);
    // The release is outside the button's 200 × 100 area. It must still end the pressed state, or
    // the button would go on looking held down.
    UiInput::PointerUp({600, 600});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->isPressed());
    EXPECT_FALSE(UiInput::PointerDown({600, 600})) << "nothing of the UI is there";
}

TEST_F(UiInputTest, DrawListSkipsHiddenWidgetsAndKeepsTreeOrder) {
    Canvas* canvas = MakeCanvas();
    auto* panel = Box("panel", canvas->sceneObject(), 0, 0, 400, 400);
    auto* panelImage = panel->sceneObject()->CreateComponent<Image>();
    auto* first = Box("first", panel->sceneObject(), 0, 0, 10, 10)->sceneObject()->CreateComponent<Image>();
    auto* hidden = Box("hidden", panel->sceneObject(), 0, 0, 10, 10);
    hidden->sceneObject()->CreateComponent<Image>();
    Box("inside hidden", hidden->sceneObject(), 0, 0, 10, 10)->sceneObject()->CreateComponent<Image>();
    hidden->sceneObject()->SetActive(false);
    auto* off = Box("off", panel->sceneObject(), 0, 0, 10, 10)->sceneObject()->CreateComponent<Image>();
    off->SetEnabled(false);
    auto* last = Box("last", canvas->sceneObject(), 0, 0, 10, 10)->sceneObject()->CreateComponent<Text>();

    auto items = UiDrawList::Build(host->scene(), {1280, 720});
    // Six graphics exist and three are listed. Two drop out with the inactive object, its own and
    // its child's, and one because the component itself is disabled.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].graphic, panelImage);
    EXPECT_EQ(items[1].graphic, first);
    // The panel's children come before the panel's next sibling, so the tree is walked depth
    // first.
    EXPECT_EQ(items[2].graphic, last);
    EXPECT_FLOAT_EQ(items[0].scale, 1.0f);
}

// Adds nothing but a new type, to show that widgets are recognised by their base class and not by
// their exact type.
struct RoundBadge : Image {};
struct CountingButton : Button {
    int presses = 0;
    void OnPointerClick() override {
        ++presses;
        // Passing the call on keeps the ordinary click handling working beside the count.
        Button::OnPointerClick();
    }
};

TEST_F(UiInputTest, GameSideSubclassesOfWidgetsAreDrawnAndHit) {
    Canvas* canvas = MakeCanvas();
    auto* rt = Box("b", canvas->sceneObject(), 0, 0, 100, 100);
    auto* badge = rt->sceneObject()->CreateComponent<RoundBadge>();
    auto* b = rt->sceneObject()->CreateComponent<CountingButton>();
    b->tintTarget = badge;
    // Switched off first so that the tint can be checked, then on again below for the tap.
    b->interactable = false;
    auto items = UiDrawList::Build(host->scene(), {1280, 720});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].graphic, badge);
    // Follows the tintTarget link backwards, from the graphic to the button that colours it.
    EXPECT_EQ(UiDrawList::SelectableTinting(*badge), b);
    EXPECT_FLOAT_EQ(items[0].color.a, b->colors.disabledColor.a);
    b->interactable = true;
    Tap({50, 50});
    EXPECT_EQ(b->presses, 1);
}

TEST_F(UiInputTest, EventSystemClicksFromThePointerOfTheNamedInput) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("b", canvas->sceneObject(), 100, 100, 200, 100, &clicks);
    host->scene().CreateObject("EventSystem")->CreateComponent<UiEventSystem>();
    auto script = std::make_unique<ScriptedInput>();
    script->Add(2, "Pointer X", 150);
    script->Add(2, "Pointer Y", 150);
    // The pointer is already over the button from step 2, so the press at 3 starts on it. The
    // release at 5 completes the click.
    script->Add(3, "Click", 1);
    script->Add(5, "Click", 0);
    // Ownership passes to the input here, so the script has to be complete by now.
    host->input().AddSource(std::move(script));
    // Far enough to take in the press but not the release, which arrives within the two frames
    // that follow.
    Frames(4);
    EXPECT_EQ(clicks, 0) << "held, not released yet";
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace emberloft
