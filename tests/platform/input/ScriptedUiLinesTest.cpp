/*
 * Checks script lines that act on the user interface, with verbs such as Click, Answer, Type and
 * Key, beside the lines that set controls. Parse splits the two kinds into separate lists,
 * uiActions and changes. Once the script is a source of the host, an action goes to onUiAction on
 * its frame, or to the log when no handler is set. The parse tests look at the lists and error
 * texts; the fixture tests run frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

TEST(ScriptedUiLinesParseTest, UiLinesAreKeptApartFromControlChanges) {
    std::string err;
    auto script = ScriptedInput::Parse(
        "10 Answer ADVERT\n"
        "5 Click PanelParent/ScaleParent/Buttons/ButtonYes\n"
        "7 Click Main Menu/Play Button   # a path with spaces\n"
        "8 Click 1\n"
        "9 Click 0\n"
        "11 Answer OK\n"
        "12 Summon RedBlackDragon\n",
        &err);
    ASSERT_TRUE(script) << err;
    // The actions come out ordered by frame, though the script names frame 10 first. Frames 8 and
    // 9 are missing here because a Click with a number is a control change.
    std::vector<std::string> ui;
    for (const auto& a : script->uiActions()) ui.push_back(std::to_string(a.frame) + " " + a.verb + " " + a.argument);
    EXPECT_EQ(ui, (std::vector<std::string>{"5 Click PanelParent/ScaleParent/Buttons/ButtonYes",
                                            "7 Click Main Menu/Play Button", "10 Answer ADVERT", "11 Answer OK",
                                            "12 Summon RedBlackDragon"}));
    ASSERT_EQ(script->changes().size(), 2u) << "a numeric Click is the pointer's button";
    EXPECT_EQ(script->changes()[0].control, "Click");
    EXPECT_EQ(script->changes()[0].value, 1.0f);
}

TEST(ScriptedUiLinesParseTest, BadUiLinesAreReported) {
    // Answer is matched by case: yes is refused though YES is allowed.
    const std::pair<const char*, const char*> cases[] = {
        {"3 Answer MAYBE\n", "line 1: Answer takes OK, YES, NO or ADVERT"},
        {"1 Jump 1\n3 Answer yes\n", "line 2: Answer takes"},
        {"x Answer OK\n", "line 1: bad frame number"},
        {"-2 Click Some/Button\n", "line 1: bad frame number"},
    };
    for (const auto& [text, error] : cases) {
        std::string err;
        EXPECT_FALSE(ScriptedInput::Parse(text, &err)) << text;
        EXPECT_NE(err.find(error), std::string::npos) << err;
    }
}

TEST(ScriptedUiLinesParseTest, TypeTakesTheRestOfTheLineAsWritten) {
    std::string err;
    // One space after Type is the separator, so a second one belongs to the text. '#' starts no
    // comment here, and the carriage return at the line's end is dropped.
    auto script = ScriptedInput::Parse(
        "3 Type hello, how are you?\n"
        "4 Type  two  spaces # not a comment\r\n"
        "5 Type 你好 %s {{name}} <b>\n"
        "6 Key Enter\n"
        "7 Key Backspace\n"
        "8 Jump 1\n",
        &err);
    ASSERT_TRUE(script) << err;
    std::vector<std::string> ui;
    for (const auto& a : script->uiActions()) ui.push_back(a.verb + "|" + a.argument);
    EXPECT_EQ(ui, (std::vector<std::string>{"Type|hello, how are you?", "Type| two  spaces # not a comment",
                                            "Type|你好 %s {{name}} <b>", "Key|Enter", "Key|Backspace"}));
    ASSERT_EQ(script->changes().size(), 1u);
    EXPECT_EQ(script->changes()[0].control, "Jump");

    const std::pair<const char*, const char*> bad[] = {
        {"3 Type\n", "line 1: Type needs the text"},
        {"3 Key Escape\n", "line 1: Key takes Enter or Backspace"},
    };
    for (const auto& [text, error] : bad) {
        EXPECT_FALSE(ScriptedInput::Parse(text, &err)) << text;
        EXPECT_NE(err.find(error), std::string::npos) << err;
    }
}

class ScriptedUiLinesTest : public test::HostTest {};

TEST_F(ScriptedUiLinesTest, ActionsArePerformedOnTheirFrame) {
    std::string err;
    auto script = ScriptedInput::Parse("2 Answer YES\n4 Click A/B\n4 Answer NO\n", &err);
    ASSERT_TRUE(script) << err;
    std::vector<std::string> done;
    // Set before the script is moved into the source, as the test keeps no pointer to it
    // afterwards.
    script->onUiAction = [&](const ScriptedInput::UiAction& a) {
        done.push_back(std::to_string(Time::frameCount()) + " " + a.verb + " " + a.argument);
    };
    host->input().AddSource(std::make_unique<ScriptedInput>(std::move(*script)));
    Frames(1);
    EXPECT_TRUE(done.empty());
    // Runs up to frame 4, which has two actions; they come in script order.
    Frames(3);
    EXPECT_EQ(done, (std::vector<std::string>{"2 Answer YES", "4 Click A/B", "4 Answer NO"}));
}

// A missing handler must not stop the run; the warning names the verb and its argument.
TEST_F(ScriptedUiLinesTest, WithoutAHandlerTheActionIsLoggedAndSkipped) {
    std::string err;
    auto script = ScriptedInput::Parse("1 Answer OK\n", &err);
    ASSERT_TRUE(script) << err;
    host->input().AddSource(std::make_unique<ScriptedInput>(std::move(*script)));
    LogCapture log;
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Answer OK"));
}

}  // namespace
}  // namespace emberloft
