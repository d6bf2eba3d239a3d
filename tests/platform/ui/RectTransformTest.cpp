/*
 * Checks how a widget's rectangle follows from its anchors, pivot, offset, size, scale and
 * rotation, and how screen points are tested against it. Widget coordinates run upwards, while the
 * screen rectangles have their origin at the top left, so vertical values are turned over on the
 * way. The last two tests turn to the canvas, whose scale factor multiplies the widgets below it
 * and whose own rectangle follows the host's screen.
 */
#include <gtest/gtest.h>

#include "UiTestTree.h"

namespace emberloft {
namespace {

using test::UiTest;

struct RectCase {
    const char* what;
    // Anchors and pivot are fractions, with (0, 0) at the bottom left and (1, 1) at the top right.
    // sizeOverAnchors is added to the span between the anchors, so it is the whole size where they
    // coincide and a negative value makes a margin.
    Vector2 anchorMin, anchorMax, pivot, anchorOffset, sizeOverAnchors;
    UiRect expected;  // pixels, top-left origin, on a 1280 × 720 screen
};

class RectTransformTest : public UiTest {};

TEST_F(RectTransformTest, ScreenRectFollowsAnchorsPivotAndPosition) {
    // In the bottom-right case the right edge is at 1280 - 5 = 1275, so x is 1175, and the top is
    // at 720 - 5 - 50 = 665. In the last case the pivot puts the bottom-left corner at the centre
    // (640, 360), so the top is at 310.
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"top-left corner, y up", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 20, 100, 50}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {100, 50}, {1175, 665, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
        {"stretched across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {0, 0, 1280, 40}},
        {"pivot moves the anchored point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {640, 310, 100, 50}},
    };
    Canvas* canvas = MakeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* rt = RectTransform::CreateObject(c.what, canvas->sceneObject());
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchorOffset = c.anchorOffset;
        rt->sizeOverAnchors = c.sizeOverAnchors;
        UiRect r = rt->GetScreenRect({1280, 720});
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    }
}

TEST_F(RectTransformTest, ChildLaysOutInsideScaledParent) {
    Canvas* canvas = MakeCanvas();
    auto* parent = Box("parent", canvas->sceneObject(), 100, 100, 200, 100);
    parent->sceneObject()->SetLocalScale({2, 2, 1});  // scales about the pivot (its top-left)
    auto* child = RectTransform::CreateObject("child", parent);
    // These anchors span the right half of the parent over its full height.
    child->anchorMin = {0.5f, 0};
    child->anchorMax = {1, 1};
    child->sizeOverAnchors = {0, 0};
    // size() is in the parent's own units, before its scale: half of 200 by the whole of 100.
    EXPECT_EQ(child->size(), Vector2(100, 100));
    UiRect r = child->GetScreenRect({1280, 720});
    // The left edge is 100 units into the parent, doubled by the scale and added to the parent's
    // own 100.
    EXPECT_NEAR(r.x, 100 + 2 * 100, 1e-3f);
    EXPECT_NEAR(r.y, 100, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 200, 1e-3f);
}

TEST_F(RectTransformTest, RotatedWidgetHitsOnlyInsideItsTurnedShape) {
    Canvas* canvas = MakeCanvas();
    auto* rt = RectTransform::CreateObject("bar", canvas->sceneObject());
    rt->sizeOverAnchors = {200, 20};  // centred at (640, 360)
    const Vector2 screen{1280, 720};
    // Unturned, the bar covers x from 540 to 740 and y from 350 to 370.
    EXPECT_TRUE(rt->ContainsScreenPoint({720, 360}, screen));
    EXPECT_FALSE(rt->ContainsScreenPoint({640, 440}, screen));
    rt->sceneObject()->SetLocalEulerAngles({0, 0, 90});
    // A quarter turn about the centre makes it cover x from 630 to 650 and y from 260 to 460, so
    // the two points change places.
    EXPECT_FALSE(rt->ContainsScreenPoint({720, 360}, screen));
    EXPECT_TRUE(rt->ContainsScreenPoint({640, 440}, screen));
    EXPECT_TRUE(rt->GetScreenQuad(screen).Contains({640, 280}));
    EXPECT_NEAR(rt->localRotationZ(), 90, 1e-3f);
}

TEST_F(RectTransformTest, CollapsedWidgetContainsNothing) {
    Canvas* canvas = MakeCanvas();
    auto* rt = RectTransform::CreateObject("gone", canvas->sceneObject());
    // A scale of zero cannot be inverted, so there is no local point to give, not even for the
    // widget's centre.
    rt->sceneObject()->SetLocalScale({0, 0, 1});
    EXPECT_FALSE(rt->ScreenToLocal({640, 360}, {1280, 720}).has_value());
    EXPECT_FALSE(rt->ContainsScreenPoint({640, 360}, {1280, 720}));
}

TEST_F(RectTransformTest, FollowScreenBlendsWidthAndHeight) {
    struct Case {
        Vector2 reference, screen;
        float match, scale;
    } cases[] = {
        {{640, 360}, {1280, 720}, 0.5f, 2.0f},
        {{800, 480}, {1600, 480}, 0.0f, 2.0f},
        {{800, 480}, {1600, 480}, 1.0f, 1.0f},
        {{800, 480}, {1600, 240}, 0.5f, 1.0f},  // twice as wide, half as tall
    };
    Canvas* canvas = MakeCanvas();
    canvas->scaleMode = Canvas::ScaleMode::FollowScreen;
    for (const auto& c : cases) {
        canvas->designSize = c.reference;
        canvas->heightWeight = c.match;
        // A weight of 0 takes the width ratio and 1 the height ratio. In the last case the ratios
        // 2 and 0.5 balance to 1, which a geometric mean gives; a plain average would give 1.25.
        EXPECT_NEAR(canvas->ScaleFactor(c.screen), c.scale, 1e-4f);
    }
    canvas->designSize = {640, 360};
    canvas->heightWeight = 0.5f;
    // Called by hand because this test runs no frame of its own. The factor becomes 2.
    canvas->ApplyScreenSize({1280, 720});
    auto* rt = RectTransform::CreateObject("w", canvas->sceneObject());
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeOverAnchors = {100, 50};
    UiRect r = rt->GetScreenRect({1280, 720});
    // Pinned to the top-right corner, 100 × 50 units become 200 × 100 pixels, so the left edge is
    // at 1280 - 200.
    EXPECT_NEAR(r.x, 1080, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 100, 1e-3f);
}

TEST_F(RectTransformTest, ScreenCanvasFollowsTheHostScreenEachFrame) {
    Canvas* canvas = MakeCanvas();
    // A wrong size on purpose: the test can pass only if the frame overwrites it.
    canvas->FindComponent<RectTransform>()->sizeOverAnchors = {1, 1};
    Frames(1);
    EXPECT_EQ(canvas->FindComponent<RectTransform>()->size(), host->ScreenSize());
}

}  // namespace
}  // namespace emberloft
