// What the frame settles around the render step: the UI is laid out before it (after
// the late callbacks), the render only reads, and draw requests it served read as done
// afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Screen.h"
#include "platform/audio/AudioDevice.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutHints.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/ColumnLayout.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

// A renderer that lets the test look at the scene as the render step sees it.
struct PeekRenderer : Renderer {
    // Runs inside the render step, after the frame has done its layout and before it marks draw
    // requests as done. Left empty, it is skipped.
    std::function<void(const Scene&)> onRender;
    int renders = 0;
    bool IsNull() const override { return true; }
    void Render(const Scene& scene) override {
        ++renders;
        if (onRender) onRender(scene);
    }
};

class PeekHost : public Host {
public:
    explicit PeekHost(std::unique_ptr<PeekRenderer> r) : Host(nullptr, std::move(r)) {}
    bool IsHeadless() const override { return true; }
    // The unchecked cast holds because the constructor accepts nothing but a PeekRenderer.
    PeekRenderer& peek() { return static_cast<PeekRenderer&>(renderer()); }

protected:
    // A fixed step keeps the frames independent of the real clock.
    float NextFrameDelta() override { return 1.0f / 60.0f; }
};

// Adds a child to a layout group in its late callback, once.
struct LateAdder : Component {
    RectTransform* group = nullptr;
    RectTransform* added = nullptr;
    void AfterUpdate() override {
        // Adds the child once, so that a later frame would not change the list again.
        if (added) return;
        // The child comes into being after the update callbacks, so a layout done any earlier in
        // the frame would miss it.
        added = RectTransform::CreateObject("Late", group);
        added->sceneObject()->CreateComponent<LayoutHints>()->preferredHeight = 40;
    }
};

class RenderStepTest : public ::testing::Test {
protected:
    void SetUp() override { host = std::make_unique<PeekHost>(std::make_unique<PeekRenderer>()); }
    void TearDown() override { host.reset(); }
    std::unique_ptr<PeekHost> host;
};

TEST_F(RenderStepTest, UiChangedInALateCallbackIsLaidOutBeforeTheRender) {
    RectTransform* root = RectTransform::CreateObject("Canvas");
    root->sceneObject()->CreateComponent<Canvas>();
    RectTransform* list = RectTransform::CreateObject("List", root);
    list->SetSize({200, 300});
    list->sceneObject()->CreateComponent<ColumnLayout>();
    RectTransform* first = RectTransform::CreateObject("First", list);
    // Gives the late child a sibling to be placed after, so that its laid out offset differs from
    // the (0, 0) of a child no layout has touched.
    first->sceneObject()->CreateComponent<LayoutHints>()->preferredHeight = 60;
    auto* adder = host->scene().CreateObject("Adder")->CreateComponent<LateAdder>();
    adder->group = list;

    // No layout result is expected to be (-1, -1). If the render step never ran, these would stay
    // and the comparisons at the end of the test would fail.
    Vector2 atRender{-1, -1};
    Vector2 sizeAtRender{-1, -1};
    host->peek().onRender = [&](const Scene&) {
        // A failing ASSERT returns from this lambda only, not from the test, which is why the same
        // check stands again after the frame.
        ASSERT_NE(adder->added, nullptr);
        atRender = adder->added->anchorOffset;
        sizeAtRender = adder->added->sizeOverAnchors;
    };
    const Vector2 unlaid = Vector2(0, 0);
    // One frame has to do it all: the late callback adds the child, the layout places it, and the
    // render step notes what it sees.
    host->RunFrame();
    ASSERT_NE(adder->added, nullptr);
    EXPECT_NE(atRender, unlaid) << "the group placed the late child before the render";
    // Laying out again changes nothing: the render saw the finished layout.
    UiLayout::RebuildAll(host->scene(), Screen::size());
    EXPECT_EQ(adder->added->anchorOffset, atRender);
    EXPECT_EQ(adder->added->sizeOverAnchors, sizeAtRender);
}

TEST_F(RenderStepTest, DrawRequestsAreServedAtTheRenderAndReadDoneAfter) {
    auto target = std::make_shared<Texture>(8, 8);
    target->isRenderTarget = true;
    SceneObject* camObj = host->scene().CreateObject("Icon Camera");
    auto* cam = camObj->CreateComponent<Camera>();
    cam->renderTarget = target;
    // Turning the object off shows that a request is served even when the camera would not draw by
    // itself.
    camObj->SetActive(false);
    auto* plain = host->scene().CreateObject("Screen Camera")->CreateComponent<Camera>();

    // Both fields start as the opposite of what the test expects, so a render step that never ran
    // would fail both checks.
    struct Seen {
        bool requested = false;
        bool drawn = true;
    } seen;
    // Reads the state from within the render step: the request must still be pending and the
    // texture not yet marked as drawn. Each render overwrites the values of the one before.
    host->peek().onRender = [&](const Scene&) {
        seen.requested = host->renderer().HasDrawRequest(*cam);
        seen.drawn = target->drawn;
    };

    host->renderer().RequestDraw(*plain);  // no target texture: nothing to draw into
    EXPECT_FALSE(host->renderer().HasDrawRequest(*plain));
    host->renderer().RequestDraw(*cam);
    host->renderer().RequestDraw(*cam);  // asked twice, drawn once
    // Asking marks nothing as drawn; that waits for the frame.
    EXPECT_FALSE(target->drawn);
    host->RunFrame();
    EXPECT_TRUE(seen.requested) << "the render step sees the request, camera off or not";
    EXPECT_FALSE(seen.drawn) << "done only after the render step";
    EXPECT_TRUE(target->drawn);
    EXPECT_FALSE(host->renderer().HasDrawRequest(*cam));
    host->RunFrame();
    EXPECT_FALSE(seen.requested) << "served once";

    // A camera that goes before the render leaves nothing behind.
    auto other = std::make_shared<Texture>(8, 8);
    other->isRenderTarget = true;
    // The first texture already reads as drawn from the earlier frame, so a fresh one is needed to
    // tell whether this request drew anything.
    cam->renderTarget = other;
    host->renderer().RequestDraw(*cam);
    DestroyNow(camObj);
    host->RunFrame();
    EXPECT_FALSE(other->drawn) << "nothing drew into it";
    EXPECT_FALSE(host->renderer().HasDrawRequest(*plain));
}

TEST_F(RenderStepTest, ScreenFactsFollowTheCurrentHost) {
    // Values written here belong to the host that is current. The frame must replace this size
    // with the host's own.
    Screen::size() = {640, 480};
    // Left set on purpose, so that the second host has something it could wrongly take over.
    Screen::pointerCaptured() = true;
    host->RunFrame();
    EXPECT_EQ(Screen::size(), host->ScreenSize()) << "written every frame";
    {
        // Building a host makes it the current one, so from here the Screen calls read its state
        // while the first host still exists.
        auto second = std::make_unique<PeekHost>(std::make_unique<PeekRenderer>());
        EXPECT_FALSE(Screen::pointerCaptured()) << "a new host starts clean";
        EXPECT_EQ(Canvas::CurrentScreenSize(), second->ScreenSize());
    }
    // With the second host destroyed at the end of the block, the first is current again and its
    // size is back.
    EXPECT_EQ(Screen::size(), host->ScreenSize());
}

}  // namespace
}  // namespace emberloft
