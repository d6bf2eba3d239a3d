// The host's UI events: queued as they come, delivered once, in order, at the frame's
// input step (before any per-frame callback sees the frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/InputField.h"
#include "platform/ui/UiEventQueue.h"
#include "platform/ui/UiTestTree.h"

namespace emberloft {
namespace {

using test::UiTest;

class UiEventQueueTest : public UiTest {};

// Counts the button's clicks as its own Update sees them.
struct ClickWatcher : Component {
    // Must be set before the first frame, since Update() reads through it.
    const int* clicks = nullptr;
    // One entry per Update() call, so it shows both how often the callback ran and what it saw.
    std::vector<int> seen;
    void Update() override { seen.push_back(*clicks); }
};

TEST_F(UiEventQueueTest, QueuedClickReachesTheUiOnceAtTheInputStep) {
    Canvas* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton("b", canvas->sceneObject(), 100, 100, 200, 100, &clicks);
    auto* watcher = host->scene().CreateObject("Watcher")->CreateComponent<ClickWatcher>();
    watcher->clicks = &clicks;

    // Both points lie inside the button, so together they make one click.
    UiEventQueue::PointerDown({150, 150});
    UiEventQueue::PointerUp({150, 150});
    EXPECT_EQ(clicks, 0) << "queued, not delivered";
    EXPECT_EQ(UiEventQueue::pending(), 2u);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UiEventQueue::pending(), 0u);
    // Had the events arrived after the callbacks, the single entry would be 0.
    EXPECT_EQ(watcher->seen, std::vector<int>{1}) << "delivered before the frame's Update callbacks";
    Frames(2);
    EXPECT_EQ(clicks, 1) << "each event once";
    // With nothing queued, a direct delivery reports 0 events.
    EXPECT_EQ(UiEventQueue::Deliver(), 0u);
}

TEST_F(UiEventQueueTest, TypingEventsKeepTheirOrder) {
    Canvas* canvas = MakeCanvas();
    auto* rt = Box("Field", canvas->sceneObject(), 100, 100, 300, 60);
    rt->sceneObject()->CreateComponent<Image>();
    auto* field = rt->sceneObject()->CreateComponent<InputField>();
    std::vector<std::string> submitted;
    field->onSubmit.Subscribe([&](const std::string& s) { submitted.push_back(s); });

    struct Case {
        std::vector<UiEvent> events;
        std::string text;
    };
    // The second case starts with a Backspace on an empty field, which must do no harm. The
    // character in the third is three bytes long in UTF-8, so two Backspaces clear it only if one
    // removes a whole character rather than a byte.
    const Case cases[] = {
        {{{UiEvent::Kind::Text, {}, 0, "ab"}, {UiEvent::Kind::Backspace, {}, 0, {}}, {UiEvent::Kind::Text, {}, 0, "c"}}, "ac"},
        {{{UiEvent::Kind::Backspace, {}, 0, {}}, {UiEvent::Kind::Text, {}, 0, "xy"}}, "xy"},
        {{{UiEvent::Kind::Text, {}, 0, "好"}, {UiEvent::Kind::Backspace, {}, 0, {}}, {UiEvent::Kind::Backspace, {}, 0, {}}}, ""},
    };
    for (const Case& c : cases) {
        // The cases share one field, so each starts by emptying it. The focus set next decides
        // where the typed events go.
        field->SetTextQuietly("");
        UiInput::Focus(field);
        ASSERT_EQ(UiInput::Focused(), field);
        for (const UiEvent& e : c.events) UiEventQueue::Push(e);
        Frames(1);
        EXPECT_EQ(field->text(), c.text);
    }
    UiEventQueue::Submit();
    EXPECT_TRUE(submitted.empty());
    Frames(1);
    // The last case left the field empty, so exactly one empty string is submitted.
    EXPECT_EQ(submitted, std::vector<std::string>{""});
}

TEST_F(UiEventQueueTest, ANewHostStartsWithAnEmptyQueue) {
    UiEventQueue::PointerDown({1, 1});
    host.reset();
    EXPECT_EQ(UiEventQueue::pending(), 0u) << "a host takes its events with it";
    // Pushed while no host exists, so here it is the start of the new host that has to drop the
    // event.
    UiEventQueue::PointerDown({1, 1});
    host = std::make_unique<HeadlessHost>();
    EXPECT_EQ(UiEventQueue::pending(), 0u);
}

}  // namespace
}  // namespace emberloft
