// A host built after another in the same process starts from defaults: what the first
// host's subsystems kept (time, render settings, UI state, registries, listeners) is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/host/HeadlessHost.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiSprites.h"

namespace emberloft {
namespace {

// One kind of state that could outlive its host. The test reads fresh three times: true on the
// first host, false there after set, and true again on the second host.
struct Case {
    const char* name;
    std::function<void(Host&)> set;  // leaves state behind under the first host
    std::function<bool(Host&)> fresh;  // true when the state reads as a new host's
};

// Each call adds a label to the host's scene and leaves it there, so no case may rely on the scene
// being empty of other objects.
Vector2 MeasureOf(Host& h, const char* s) {
    auto* t = h.scene().CreateObject("label")->CreateComponent<Text>();
    t->text = s;
    t->fontSize = 10;
    return Text::Measure(*t, 0);
}

// Built once and shared by both passes. The sets pile up under one first host, so the fresh check
// of a case must not be disturbed by the cases above it.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"time",
         [](Host& h) {
             // The scale is halved rather than set to zero, so that the scaled clocks move as well
             // as the real one. This case has to come before any other that runs frames, because
             // its fresh check wants a frame count of 0.
             Time::timeScale() = 0.5f;
             for (int i = 0; i < 5; ++i) h.RunFrame();
         },
         [](Host&) {
             // All parts must hold on the second host, so each clock is covered there. On the
             // first host one changed value is enough to make this false.
             return Time::frameCount() == 0 && Time::time() == 0.0 && Time::realTime() == 0.0 &&
                    Time::physicsTime() == 0.0 && Time::timeScale() == 1.0f && Time::fixedDeltaTime() == 0.02f;
         }},
        {"render settings",
         [](Host&) {
             RenderSettings::fog() = false;
             RenderSettings::fogTint() = {1, 0, 0, 1};
             RenderSettings::ambientStrength() = 0.1f;
         },
         [](Host&) {
             return RenderSettings::fog() && RenderSettings::fogTint() == Color{0.62f, 0.78f, 0.95f, 1} &&
                    RenderSettings::ambientStrength() == 1.0f;
         }},
        {"canvases",
         [](Host& h) { h.scene().CreateObject("Canvas")->CreateComponent<Canvas>(); },
         [](Host& h) { return Canvas::All(h.scene()).empty(); }},
        {"ui input",
         [](Host&) {
             UiInput::SetScreenSize({111, 222});
             // The cast picks the overload that takes a SceneObject parent; a bare nullptr would
             // fit the RectTransform one just as well.
             auto* rt = RectTransform::CreateObject("field", static_cast<SceneObject*>(nullptr));
             rt->sceneObject()->CreateComponent<Text>();
             // The focused field belongs to the first host's scene. A focus kept beyond that host
             // would point to a destroyed component.
             UiInput::Focus(rt->sceneObject()->CreateComponent<InputField>());
         },
         [](Host&) { return UiInput::Focused() == nullptr && UiInput::ScreenSize() == Canvas::CurrentScreenSize(); }},
        {"text measure",
         [](Host&) { Text::SetMeasureFunction([](const Text&, float) { return Vector2(999, 999); }); },
         [](Host& h) { return MeasureOf(h, "abc") != Vector2(999, 999); }},
        {"sprites",
         [](Host&) { UiSprites::Register({"Leaked", nullptr, {0, 0, 1, 1}}); },
         [](Host&) { return UiSprites::Find("Leaked") == nullptr; }},
        {"templates and bytes",
         [](Host&) {
             Resources::RegisterTemplate("Test/Leaked", [](SceneObject&) {});
             Resources::RegisterBytes("Test/LeakedBytes", {1, 2, 3});
         },
         [](Host&) { return !Resources::HasTemplate("Test/Leaked") && !Resources::LoadBytes("Test/LeakedBytes"); }},
        {"assets folder",
         [](Host&) { Resources::SetAssetsDir("/nonexistent/leaked"); },
         [](Host&) { return Resources::AssetsDir() != "/nonexistent/leaked"; }},
        {"listeners and master volume",
         [](Host& h) {
             AudioListener::volume() = 0.25f;
             // The active listener lives in the first host's scene too, so the second host, which
             // has none, must read null and not the old pointer.
             h.scene().CreateObject("Ears")->CreateComponent<AudioListener>();
         },
         [](Host&) { return AudioListener::volume() == 1.0f && AudioListener::Active() == nullptr; }},
        {"layer names",
         [](Host&) { Layers::SetLayerName(20, "Leaked"); },
         [](Host&) { return Layers::LayerByName("Leaked") == -1 && Layers::NameOfLayer(20).empty(); }},
        {"trigger queries",
         [](Host&) { Physics::hitTriggersByDefault() = false; },
         [](Host&) { return Physics::hitTriggersByDefault(); }},
    };
    return cases;
}

TEST(SecondHost, StartsCleanAfterTheFirstIsDestroyed) {
    {
        HeadlessHost first;
        for (const Case& c : Cases()) {
            SCOPED_TRACE(c.name);
            // Proves that the defaults written in the case are the real ones. Otherwise a wrong
            // default would look like a leak in the second host.
            ASSERT_TRUE(c.fresh(first)) << "a new host does not start at the defaults";
            c.set(first);
            // A set that changed nothing would let the later check pass without testing anything.
            ASSERT_FALSE(c.fresh(first)) << "the case leaves nothing to leak";
        }
    }
    // Built after the block has destroyed the first host, so the two are never alive together
    // here.
    HeadlessHost second;
    for (const Case& c : Cases()) EXPECT_TRUE(c.fresh(second)) << c.name << " leaked into the second host";
}

TEST(SecondHost, AnInnerHostLeavesTheOuterHostsStateAlone) {
    HeadlessHost outer;
    // Differs from the default of true, so the inner host's own value and the outer one can be
    // told apart.
    RenderSettings::fog() = false;
    outer.RunFrame();
    {
        HeadlessHost inner;
        EXPECT_TRUE(RenderSettings::fog());
        EXPECT_EQ(Time::frameCount(), 0);
        // Two frames inside against one outside: if both hosts shared a counter the outer one
        // would read 3 at the end, and if the inner host's were kept it would read 2.
        inner.RunFrame();
        inner.RunFrame();
    }
    // Destroying the inner host makes the outer one's values current again, just as they were
    // before the block.
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(Time::frameCount(), 1);
}

}  // namespace
}  // namespace emberloft
