/*
 * Drives the user interface through text commands and checks that each has the effect of a real
 * press, tap or keystroke. The fixture puts one message box into a fresh host, and its recorder
 * collects whatever answers the box hands to its callback. Answering, clicking, typing and
 * pressing keys are tested by direct calls and through the dispatcher that picks the action by its
 * verb. A command that finds no target must return false, and several tests also look for the
 * warning it logs. Objects are built first and given at least one frame before a command is sent
 * to them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiInput.h"
#include "support/HostFixture.h"
#include "ui/ScriptedUi.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft {
namespace {

class ScriptedUiTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // UiInput is reached through static calls and belongs to no fixture, so a focus left by
        // another test could otherwise reach this one.
        UiInput::Reset();
        VmMessageBoxTemplate::Create();
    }
    VmMsgBoxHandler Record() {
        // The handler holds a plain pointer to the fixture and must not be called after the test
        // has ended.
        return [this](VmMsgBoxResponse r) { answers.push_back(r); };
    }
    std::vector<VmMsgBoxResponse> answers;
};

TEST_F(ScriptedUiTest, AnswerPressesTheShowingBoxsButton) {
    struct Case {
        VmMsgBoxType type;
        const char* response;
        bool answered;
        // Read only when answered is true; the {} in the refused rows is a filler.
        VmMsgBoxResponse expected;
    };
    const Case cases[] = {
        {VmMsgBoxType::ADVERT, "ADVERT", true, VmMsgBoxResponse::ADVERT},
        {VmMsgBoxType::ADVERT, "NO", true, VmMsgBoxResponse::NO},
        {VmMsgBoxType::ADVERT, "YES", false, {}},  // an advert offer has no Yes
        {VmMsgBoxType::YES_NO, "YES", true, VmMsgBoxResponse::YES},
        {VmMsgBoxType::YES_NO, "OK", false, {}},
        {VmMsgBoxType::OK, "OK", true, VmMsgBoxResponse::OK},
    };
    for (const auto& c : cases) {
        answers.clear();
        VmMessageBox::Show("飞行", "?", c.type, Record());
        // Show only queues the request. Without a frame in between, Answer would find no box to
        // press.
        Frames(2);
        ASSERT_TRUE(VmMessageBox::IsShowingDialog()) << c.response;
        // Capturing starts once the box is up, so a warning found below comes from Answer and not
        // from showing the box.
        LogCapture log;
        EXPECT_EQ(ScriptedUi::Answer(c.response), c.answered) << c.response;
        if (c.answered) {
            ASSERT_EQ(answers.size(), 1u) << c.response;
            EXPECT_EQ(answers[0], c.expected) << c.response;
        } else {
            EXPECT_TRUE(answers.empty()) << c.response;
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no")) << c.response;
            // A refused answer leaves the box standing. If it stayed, the next row's request would
            // queue behind it and Answer would press the wrong box.
            VmMessageBox::Close();
        }
        Frames(1);
    }
}

TEST_F(ScriptedUiTest, AnswerWithNoBoxShowingIsAWarning) {
    LogCapture log;
    // SetUp has made a box, but nothing was requested, so the refusal is about no box showing and
    // not about a missing one.
    EXPECT_FALSE(ScriptedUi::Answer("OK"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no message box is showing"));
}

TEST_F(ScriptedUiTest, ClickFindsAnActiveButtonByItsPathUnderACanvas) {
    auto* root = RectTransform::CreateObject("Menu");
    root->sceneObject()->CreateComponent<Canvas>();
    auto* panel = RectTransform::CreateObject("Panel", root);
    auto* play = RectTransform::CreateObject("Play Button", panel);
    int clicks = 0;
    play->sceneObject()->CreateComponent<Button>()->onClick.Subscribe([&] { ++clicks; });
    Frames(1);

    struct Case {
        const char* path;
        bool clicked;
    };
    // A path may start below the canvas or with the canvas's own name; both forms reach the same
    // button. An empty path finds nothing.
    for (const Case c : {Case{"Panel/Play Button", true}, Case{"Menu/Panel/Play Button", true},
                         Case{"Panel/Missing", false}, Case{"", false}}) {
        // The counter keeps growing over the rows, so each row compares the difference.
        const int before = clicks;
        EXPECT_EQ(ScriptedUi::Click(c.path), c.clicked) << c.path;
        EXPECT_EQ(clicks - before, c.clicked ? 1 : 0) << c.path;
    }
    // Only the parent is switched off. The button's own flag stays on, so the search has to
    // respect the state of the objects above it.
    panel->sceneObject()->SetActive(false);
    LogCapture log;
    EXPECT_FALSE(ScriptedUi::Click("Panel/Play Button")) << "a hidden button cannot be clicked";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no active button"));
}

TEST_F(ScriptedUiTest, ClickFlipsAToggleAsATapWouldInAndOutOfAGroup) {
    auto* root = RectTransform::CreateObject("Menu");
    root->sceneObject()->CreateComponent<Canvas>();
    auto* tabs = RectTransform::CreateObject("Tabs", root);
    auto* group = tabs->sceneObject()->CreateComponent<ToggleGroup>();
    Toggle* first = RectTransform::CreateObject("First", tabs)->sceneObject()->CreateComponent<Toggle>();
    Toggle* second = RectTransform::CreateObject("Second", tabs)->sceneObject()->CreateComponent<Toggle>();
    Toggle* lone = RectTransform::CreateObject("Lone", root)->sceneObject()->CreateComponent<Toggle>();
    first->SetGroup(group);
    second->SetGroup(group);
    first->SetIsOn(true);
    Frames(1);

    struct Case {
        const char* path;
        bool clicked;
        bool firstOn, secondOn, loneOn;
    };
    // Each row starts from the state the row before left. First is on at the start; clicking
    // Second turns it on and First off. Clicking Second again is accepted but changes nothing.
    // Lone has no group, so its two clicks turn it on and then off again.
    for (const Case c : {Case{"Tabs/Second", true, false, true, false},
                         Case{"Tabs/Second", true, false, true, false},  // the group keeps one on
                         Case{"Tabs/First", true, true, false, false},
                         Case{"Lone", true, true, false, true},
                         Case{"Lone", true, true, false, false}}) {
        EXPECT_EQ(ScriptedUi::Click(c.path), c.clicked) << c.path;
        EXPECT_EQ(first->isOn(), c.firstOn) << c.path;
        EXPECT_EQ(second->isOn(), c.secondOn) << c.path;
        EXPECT_EQ(lone->isOn(), c.loneOn) << c.path;
    }
    // The last row left Lone off, so a click that slipped through would show as on.
    lone->interactable = false;
    EXPECT_FALSE(ScriptedUi::Click("Lone")) << "a switched-off toggle cannot be clicked";
    EXPECT_FALSE(lone->isOn());
    // First is still on from the third row. A click that reached the hidden Second would have
    // turned it off through the group.
    tabs->sceneObject()->SetActive(false);
    EXPECT_FALSE(ScriptedUi::Click("Tabs/Second")) << "a hidden toggle cannot be clicked";
    EXPECT_TRUE(first->isOn());
}

TEST_F(ScriptedUiTest, ClickFocusesATextFieldAndTypeAndKeyEditIt) {
    auto* root = RectTransform::CreateObject("Chat");
    root->sceneObject()->CreateComponent<Canvas>();
    auto* box = RectTransform::CreateObject("Message", root);
    auto* field = box->sceneObject()->CreateComponent<InputField>();
    std::vector<std::string> submitted;
    field->onSubmit.Subscribe([&](std::string t) { submitted.push_back(t); });
    Frames(1);

    {
        LogCapture log;
        EXPECT_FALSE(ScriptedUi::Type("early")) << "nothing has the focus yet";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "no text field has the focus"));
        EXPECT_FALSE(ScriptedUi::Key("Enter"));
    }
    // From here on the commands go through Perform. The click gives the field the focus that Type
    // and Key were refused without.
    EXPECT_TRUE(ScriptedUi::Perform({1, "Click", "Message"}));
    EXPECT_TRUE(field->isFocused());
    // The %d has to arrive as typed, not be taken for a format, and 龙 takes several bytes in
    // UTF-8.
    EXPECT_TRUE(ScriptedUi::Perform({1, "Type", "hi %d 龙"}));
    EXPECT_TRUE(ScriptedUi::Perform({1, "Type", "!"}));
    // Typing appends, so Backspace removes just the "!" and must leave the whole 龙 before it.
    EXPECT_TRUE(ScriptedUi::Perform({1, "Key", "Backspace"}));
    EXPECT_EQ(field->text(), "hi %d 龙");
    EXPECT_TRUE(ScriptedUi::Perform({1, "Key", "Enter"}));
    EXPECT_EQ(submitted, std::vector<std::string>{"hi %d 龙"});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(ScriptedUiTest, PerformDispatchesByVerb) {
    VmMessageBox::Show("T", "M", VmMsgBoxType::OK, Record());
    Frames(2);
    EXPECT_TRUE(ScriptedUi::Perform({1, "Answer", "OK"}));
    EXPECT_EQ(answers, std::vector<VmMsgBoxResponse>{VmMsgBoxResponse::OK});
    // No handler is known for this verb, so Perform reports failure.
    EXPECT_FALSE(ScriptedUi::Perform({1, "Shout", "OK"}));
}

TEST_F(ScriptedUiTest, AVerbOfAHigherLayerIsCarriedOutByItsHandler) {
    EXPECT_FALSE(ScriptedUi::Perform({1, "Summon", "RedDragon"})) << "nobody handles it yet";
    std::vector<std::string> asked;
    ScriptedUi::SetVerb("Summon", [&](std::string_view kind) {
        // The text arrives as a view, so it is copied into a string to be compared after the call.
        asked.emplace_back(kind);
        return kind != "Nothing";
    });
    EXPECT_TRUE(ScriptedUi::Perform({3, "Summon", "RedDragon"}));
    // The handler's result becomes Perform's result: "Nothing" reaches the handler and is
    // recorded, yet the command counts as failed.
    EXPECT_FALSE(ScriptedUi::Perform({4, "Summon", "Nothing"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"RedDragon", "Nothing"}));
}

}  // namespace
}  // namespace emberloft
