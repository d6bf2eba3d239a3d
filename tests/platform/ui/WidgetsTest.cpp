/*
 * Drives toggles, sliders, input fields and a scroll view through UiInput and checks the values,
 * visuals and notifications that result. WidgetsTest makes one canvas per test, and its helpers
 * place widgets on it by screen coordinates. Handlers append to local vectors or raise counters,
 * so the tests can check how often and in what order notifications came. No test runs a frame:
 * effects are expected as soon as the input call returns, or after Deliver for queued events.
 * ScrollTest adds a clipped list with a button at either end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestTree.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiEventQueue.h"

namespace emberloft {
namespace {

using test::UiTest;

class WidgetsTest : public UiTest {
protected:
    // Builds a 50 × 50 toggle at the top of the canvas with a smaller check image inside it. The
    // vector behind changes, when given, must outlive the toggle's notifications.
    Toggle* MakeToggle(const std::string& name, float x, std::vector<bool>* changes) {
        auto* rt = Box(name, canvas->sceneObject(), x, 0, 50, 50);
        auto* bg = rt->sceneObject()->CreateComponent<Image>();
        auto* t = rt->sceneObject()->CreateComponent<Toggle>();
        t->tintTarget = bg;
        auto* check = Box("check", rt->sceneObject(), 10, 10, 30, 30);
        t->graphic = check->sceneObject()->CreateComponent<Image>();
        // Puts the toggle in a known off state before the handler is subscribed, so changes starts
        // empty.
        t->SetIsOnQuietly(false);
        if (changes) t->onValueChanged.Subscribe([changes](bool on) { changes->push_back(on); });
        return t;
    }

    // Builds a 300 × 40 field at the left edge. The typed text and the placeholder are separate
    // stretched children, so a test can read what is shown in textView apart from the field's own
    // text().
    InputField* MakeField(const std::string& name, float y) {
        auto* rt = Box(name, canvas->sceneObject(), 0, y, 300, 40);
        auto* bg = rt->sceneObject()->CreateComponent<Image>();
        auto* f = rt->sceneObject()->CreateComponent<InputField>();
        f->tintTarget = bg;
        auto* label = RectTransform::CreateObject("Text", rt);
        label->StretchToParent();
        f->textView = label->sceneObject()->CreateComponent<Text>();
        auto* ph = RectTransform::CreateObject("Placeholder", rt);
        ph->StretchToParent();
        auto* phText = ph->sceneObject()->CreateComponent<Text>();
        phText->text = "说点什么…";
        f->placeholder = phText;
        return f;
    }

    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas();
    }
    Canvas* canvas = nullptr;
};

TEST_F(WidgetsTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
    std::vector<bool> changes;
    Toggle* t = MakeToggle("t", 0, &changes);
    // The check mark is hidden through its fade alpha, so its object stays in the tree while the
    // toggle is off.
    EXPECT_FLOAT_EQ(t->graphic->fadeAlpha, 0.0f);
    Tap({25, 25});
    EXPECT_TRUE(t->isOn());
    EXPECT_FLOAT_EQ(t->graphic->fadeAlpha, 1.0f);
    EXPECT_TRUE(UiInput::Click(t));
    EXPECT_FALSE(t->isOn());
    t->SetIsOn(false);  // no change, no notification
    t->SetIsOnQuietly(true);
    // Two entries, from the tap and from the Click. Neither the SetIsOn to the same value nor the
    // quiet set that did change the state added one.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    t->interactable = false;
    // A toggle that is not interactable refuses the click, so it keeps the true set quietly above.
    EXPECT_FALSE(UiInput::Click(t));
    EXPECT_TRUE(t->isOn());
}

TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneOn) {
    auto* group = canvas->sceneObject()->CreateComponent<ToggleGroup>();
    std::vector<bool> aChanges, bChanges;
    Toggle* a = MakeToggle("a", 0, &aChanges);
    Toggle* b = MakeToggle("b", 100, &bChanges);
    // Both toggles join while off, so the group starts with none on. Exactly one is on only after
    // the first is switched on below.
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    // b covers x from 100 to 150, so this tap hits b alone. Switching b on makes the group switch
    // a off, and a's handler hears of it.
    Tap({125, 25});
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    EXPECT_EQ(aChanges, (std::vector<bool>{true, false}));
    // Without allowNoneOn a click on the toggle that is on leaves it on.
    Tap({125, 25});
    EXPECT_TRUE(b->isOn());
    // The refused second tap sends nothing, so b has reported only its first change.
    EXPECT_EQ(bChanges, (std::vector<bool>{true}));
    EXPECT_EQ(group->TogglesOn(), (std::vector<Toggle*>{b}));
    group->allowNoneOn = true;
    Tap({125, 25});
    EXPECT_FALSE(group->AnyOn());
}

TEST_F(WidgetsTest, SliderClampsRoundsAndFollowsThePointer) {
    auto* rt = Box("slider", canvas->sceneObject(), 100, 100, 200, 20);
    auto* s = rt->sceneObject()->CreateComponent<Slider>();
    auto* fill = RectTransform::CreateObject("fill", rt);
    s->fillPart = fill;
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> values;
    s->onValueChanged.Subscribe([&](float v) { values.push_back(v); });
    struct Case {
        bool whole;
        // Out of range input is clamped to 0..10. With whole numbers, halves go to the even
        // neighbour: 2.5 becomes 2 while 3.5 becomes 4, so plain rounding up at .5 would fail
        // here.
        float in, out;
    } cases[] = {{false, 12, 10}, {false, -3, 0}, {false, 2.5f, 2.5f}, {true, 2.5f, 2}, {true, 3.5f, 4}, {true, 6.4f, 6}};
    for (const auto& c : cases) {
        s->integersOnly = c.whole;
        s->SetValue(c.in);
        EXPECT_FLOAT_EQ(s->value(), c.out) << c.in;
    }
    // Back to fractions, as the pointer positions below give 7.5 and 2.5.
    s->integersOnly = false;
    // The slider area is needed for a hit: give it a graphic.
    rt->sceneObject()->CreateComponent<Image>();
    // The slider spans x from 100 to 300, so (250 - 100) / 200 = 0.75, which is 7.5 on the 0..10
    // range.
    UiInput::PointerDown({250, 110});  // three quarters along
    EXPECT_NEAR(s->value(), 7.5f, 1e-3f);
    UiInput::PointerMove({150, 110});
    EXPECT_NEAR(s->value(), 2.5f, 1e-3f);
    UiInput::PointerUp({150, 110});
    // The fill's right anchor follows the value's share of the range: (150 - 100) / 200 = 0.25.
    EXPECT_NEAR(fill->anchorMax.x, 0.25f, 1e-4f);
    EXPECT_EQ(values.back(), s->value());
    const auto notified = values.size();
    // The value does change here, from 2.5 to 1, so an unchanged count shows that the quiet setter
    // skips the handlers.
    s->SetValueQuietly(1);
    EXPECT_EQ(values.size(), notified);
}

TEST_F(WidgetsTest, InputFieldTakesFocusTypedTextAndSubmits) {
    InputField* f = MakeField("chat", 0);
    // Three lists, because a change, a submit and the end of editing are separate events: ending
    // by a submit raises both of the last two.
    std::vector<std::string> changed, submitted, ended;
    f->onValueChanged.Subscribe([&](std::string t) { changed.push_back(t); });
    f->onSubmit.Subscribe([&](std::string t) { submitted.push_back(t); });
    f->onEditDone.Subscribe([&](std::string t) { ended.push_back(t); });

    EXPECT_FALSE(UiInput::AnyInputFieldFocused());
    UiInput::PointerDown({10, 10});
    UiInput::PointerUp({10, 10});
    EXPECT_TRUE(f->isFocused());
    EXPECT_TRUE(UiInput::AnyInputFieldFocused());
    UiInput::TypeText("你好");
    UiInput::TypeText("!");
    EXPECT_EQ(f->text(), "你好!");
    EXPECT_EQ(f->textView->text, "你好!");
    // The placeholder is hidden by its alpha once the field has text.
    EXPECT_FLOAT_EQ(f->placeholder->fadeAlpha, 0.0f);
    UiInput::Backspace();
    UiInput::Backspace();
    EXPECT_EQ(f->text(), "你") << "backspace removes whole characters";
    UiInput::SubmitFocused();
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(UiInput::AnyInputFieldFocused());
    // One entry per edit: two for the typed pieces and two for the backspaces. The submit itself
    // adds none.
    EXPECT_EQ(changed, (std::vector<std::string>{"你好", "你好!", "你好", "你"}));
    EXPECT_EQ(submitted, (std::vector<std::string>{"你"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"你"}));

    // This form sets the text and submits in one call, without the field being focused before, and
    // leaves it unfocused.
    EXPECT_TRUE(UiInput::Submit(f, "hello"));
    EXPECT_EQ(f->text(), "hello");
    EXPECT_EQ(ended.back(), "hello");
    EXPECT_FALSE(f->isFocused());
}

TEST_F(WidgetsTest, BackspaceRemovesWholeCharactersOfEveryLength) {
    // One character each of 1, 2, 3 and 4 UTF-8 bytes: each backspace takes one whole.
    InputField* f = MakeField("chat", 0);
    ASSERT_TRUE(f->StartEditing());
    UiInput::TypeText("a\xC3\xA9\xE9\xBE\x99\xF0\x9F\x90\x89");  // a é 龙 🐉
    // The text is 1 + 2 + 3 + 4 = 10 bytes long. The backspaces leave 6, 3, 1 and 0 bytes, so
    // removing a single byte would already fail at the first step.
    const std::vector<std::string> after = {"a\xC3\xA9\xE9\xBE\x99", "a\xC3\xA9", "a", ""};
    for (const std::string& expected : after) {
        UiInput::Backspace();
        EXPECT_EQ(f->text(), expected);
    }
    UiInput::Backspace();  // nothing left: nothing happens
    EXPECT_EQ(f->text(), "");
}

TEST_F(WidgetsTest, CompositionIsShownButNotKeptUntilCommitted) {
    InputField* f = MakeField("chat", 0);
    std::vector<std::string> changed, submitted;
    f->onValueChanged.Subscribe([&](std::string t) { changed.push_back(t); });
    f->onSubmit.Subscribe([&](std::string t) { submitted.push_back(t); });
    ASSERT_TRUE(f->StartEditing());
    UiInput::TypeText("I say ");
    UiEventQueue::Composition("ni");
    UiEventQueue::Composition("nih");
    // Composition only queues its events. Deliver hands them on in order, and the later "nih"
    // replaces "ni" instead of being added to it.
    UiEventQueue::Deliver();
    EXPECT_EQ(f->text(), "I say ") << "unfinished pinyin is not the field's text";
    EXPECT_EQ(f->textView->text, "I say nih") << "but it is shown after it";
    UiInput::Backspace();
    EXPECT_EQ(f->text(), "I say ") << "backspace edits the composition, inside the input method";
    UiInput::TypeText("你好");  // the input method commits the chosen characters
    EXPECT_EQ(f->composition(), "");
    EXPECT_EQ(f->textView->text, "I say 你好");
    // Compose acts at once, without the queue, and leaves an unfinished "a" for the submit to
    // drop.
    UiInput::Compose("a");
    UiInput::SubmitFocused();
    EXPECT_EQ(submitted, (std::vector<std::string>{"I say 你好"}));
    // Neither the compositions nor the backspace during one raised a change: only the two
    // committed pieces are listed.
    EXPECT_EQ(changed, (std::vector<std::string>{"I say ", "I say 你好"}));
    EXPECT_EQ(f->textView->text, "I say 你好") << "a submit drops the unfinished composition";

    // A composition on an empty field hides the placeholder; ending it brings it back.
    f->SetText("");
    // The submit above ended the focus, so editing has to start again before a composition can
    // reach the field.
    ASSERT_TRUE(f->StartEditing());
    UiInput::Compose("long");
    EXPECT_FLOAT_EQ(f->placeholder->fadeAlpha, 0.0f);
    UiInput::Compose("");
    EXPECT_FLOAT_EQ(f->placeholder->fadeAlpha, 1.0f);
}

TEST_F(WidgetsTest, FocusedFieldReportsItsScreenRectangle) {
    InputField* f = MakeField("chat", 100);
    UiRect r;
    // With no field focused there is no rectangle, and the return value says so. Check it before
    // using r.
    EXPECT_FALSE(UiInput::FocusedScreenRect(r));
    ASSERT_TRUE(f->StartEditing());
    ASSERT_TRUE(UiInput::FocusedScreenRect(r));
    EXPECT_GT(r.width, 0.0f);
    EXPECT_GT(r.height, 0.0f);
    const auto* rt = f->sceneObject()->FindComponent<RectTransform>();
    const UiRect expected = rt->GetScreenRect(UiInput::ScreenSize());
    EXPECT_FLOAT_EQ(r.x, expected.x);
    EXPECT_FLOAT_EQ(r.y, expected.y);
}

TEST_F(WidgetsTest, InputFieldLimitCountsCharacters) {
    InputField* f = MakeField("name", 0);
    // The limit is in characters, not bytes: three 龙 take nine bytes and still fit. Typing cuts
    // two plus three characters to three, and SetText is cut in the same way.
    f->maxChars = 3;
    ASSERT_TRUE(f->StartEditing());
    UiInput::TypeText("龙龙");
    UiInput::TypeText("龙龙龙");
    EXPECT_EQ(f->text(), "龙龙龙");
    f->SetText("abcdef");
    EXPECT_EQ(f->text(), "abc");
}

TEST_F(WidgetsTest, EnterInASingleLineFieldSubmitsAndDropsTheRest) {
    InputField* f = MakeField("chat", 0);
    std::vector<std::string> ended;
    f->onEditDone.Subscribe([&](std::string t) { ended.push_back(t); });
    f->StartEditing();
    // The newline acts as Enter: "hi" is submitted, focus ends, and "there" finds no field to go
    // to.
    UiInput::TypeText("hi\nthere");
    EXPECT_EQ(f->text(), "hi");
    EXPECT_EQ(ended, (std::vector<std::string>{"hi"}));
    EXPECT_FALSE(f->isFocused());
}

TEST_F(WidgetsTest, FocusMovesAndEndsWhenPressingElsewhereOrHiding) {
    InputField* a = MakeField("a", 0);
    InputField* b = MakeField("b", 100);
    int aEnded = 0, bEnded = 0;
    a->onEditDone.Subscribe([&](std::string) { ++aEnded; });
    b->onEditDone.Subscribe([&](std::string) { ++bEnded; });
    Tap({10, 10});
    // b covers y from 100 to 140, so the press moves the focus. That ends a's edit once, though
    // nothing was typed.
    Tap({10, 110});
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(aEnded, 1);
    Tap({900, 600});  // empty screen
    EXPECT_FALSE(UiInput::AnyInputFieldFocused());
    EXPECT_EQ(bEnded, 1);
    a->StartEditing();
    // Hiding the focused field's object ends the edit like a press elsewhere, so a's count goes
    // from 1 to 2.
    a->sceneObject()->SetActive(false);
    EXPECT_FALSE(UiInput::AnyInputFieldFocused());
    EXPECT_EQ(aEnded, 2);
    EXPECT_FALSE(UiInput::Submit(a, "x")) << "a hidden field takes no text";
    EXPECT_EQ(a->text(), "");
    b->interactable = false;
    EXPECT_FALSE(b->StartEditing());
    // Nothing has the focus now, so the typed text is dropped.
    UiInput::TypeText("lost");
    EXPECT_EQ(b->text(), "");
}

class ScrollTest : public WidgetsTest {
protected:
    // The base SetUp must run first, since it makes the canvas that the viewport hangs on.
    void SetUp() override {
        WidgetsTest::SetUp();
        // A 300 × 200 viewport at (100, 100) holding a 300 × 1000 list anchored at its top.
        view = Box("view", canvas->sceneObject(), 100, 100, 300, 200);
        view->sceneObject()->CreateComponent<Image>();
        view->sceneObject()->CreateComponent<ClipRect>();
        scroll = view->sceneObject()->CreateComponent<ScrollView>();
        content = Box("content", view->sceneObject(), 0, 0, 300, 1000);
        content->anchorMin = content->anchorMax = {0, 1};
        scroll->content = content;
        scroll->horizontal = false;
        topButton = MakeButton("top", content->sceneObject(), 0, 0, 300, 50, &topClicks);
        // Rows are placed in the content's coordinates: 950 + 50 = 1000 puts this one flush with
        // the end of the list.
        bottomButton = MakeButton("bottom", content->sceneObject(), 0, 950, 300, 50, &bottomClicks);
    }
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    ScrollView* scroll = nullptr;
    Button* topButton = nullptr;
    Button* bottomButton = nullptr;
    int topClicks = 0, bottomClicks = 0;
};

TEST_F(ScrollTest, NormalizedPositionRunsFromTopOneToBottomZero) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0);
    // The list can move by 1000 - 200 = 800 units. The offset is (1 - position) × 800, so position
    // 0 gives 800 and 0.5 gives 400.
    EXPECT_NEAR(content->anchorOffset.y, 800, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchorOffset.y, 400, 1e-3f);
    scroll->SetVerticalNormalizedPosition(-3);
    EXPECT_NEAR(content->anchorOffset.y, 800, 1e-3f) << "clamped to the end";
}

TEST_F(ScrollTest, MaskHidesRowsScrolledOutOfView) {
    // Scrolled to the top, the bottom row lies at y = 100 + 950 = 1050, far below the viewport's
    // end at 300.
    Tap({200, 250});
    EXPECT_EQ(bottomClicks, 0) << "the bottom row is below the viewport";
    Tap({200, 110});
    EXPECT_EQ(topClicks, 1);
    scroll->SetVerticalNormalizedPosition(0);
    Tap({200, 110});
    EXPECT_EQ(topClicks, 1) << "the top row is above the viewport";
    // After scrolling by 800 the bottom row covers y from 250 to 300, so this tap lands on it.
    Tap({200, 280});
    EXPECT_EQ(bottomClicks, 1);
}

TEST_F(ScrollTest, DragScrollsTheContentInsteadOfClicking) {
    UiInput::PointerDown({200, 120});
    UiInput::PointerMove({200, 110});  // within the threshold: still a press
    EXPECT_TRUE(topButton->isPressed());
    // The pointer leaves the viewport, which begins at y = 100, and the drag goes on. The total
    // move is 120 - 20 = 100, which includes the first 10 below the threshold.
    UiInput::PointerMove({200, 20});
    UiInput::PointerUp({200, 20});
    EXPECT_EQ(topClicks, 0);
    EXPECT_NEAR(content->anchorOffset.y, 100, 1e-3f) << "the content follows the pointer from where it was pressed";
    // A negative wheel step moves further down the list, by scrollSensitivity per step.
    UiInput::Scroll({200, 200}, -1);
    EXPECT_NEAR(content->anchorOffset.y, 100 + scroll->scrollSensitivity, 1e-3f);
}

}  // namespace
}  // namespace emberloft
