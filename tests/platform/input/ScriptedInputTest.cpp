/*
 * Checks scripts of timed input, written as text with a frame number, a control name and a value
 * on each line. One test parses a script, gives it to the host as an input source and steps
 * through the frames, so each check belongs to the frame count reached by then. The other feeds
 * Parse and Load bad input and looks at the error text.
 */
#include <gtest/gtest.h>

#include "platform/input/ScriptedInput.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

class ScriptedInputTest : public test::HostTest {};

TEST_F(ScriptedInputTest, ScriptDrivesControlsFrameByFrame) {
    std::string err;
    auto script = ScriptedInput::Parse(
        "# walk, look, jump\n"
        "2 Vertical 1\n"
        "3 Jump 1   # pressed on frame 3\n"
        "4 Jump 0\n"
        "4 Mouse X 2.5\n"
        "5 Toggle Fly 1\n",
        &err);
    ASSERT_TRUE(script) << err;
    host->input().AddSource(std::make_unique<ScriptedInput>(std::move(*script)));

    Frames(1);
    EXPECT_EQ(Input::AxisValue("Vertical"), 0.0f);
    Frames(1);
    EXPECT_EQ(Input::AxisValue("Vertical"), 1.0f);
    Frames(1);
    EXPECT_TRUE(Input::ButtonPressed("Jump"));
    EXPECT_TRUE(Input::ButtonIsHeld("Jump"));
    Frames(1);
    EXPECT_TRUE(Input::ButtonReleased("Jump"));
    EXPECT_FALSE(Input::ButtonIsHeld("Jump"));
    EXPECT_FLOAT_EQ(Input::AxisValue("Mouse X"), 2.5f);  // a space inside the control name
    EXPECT_EQ(Input::AxisValue("Vertical"), 1.0f);      // values hold until changed
    EXPECT_FALSE(Input::GetToggle("Fly"));
    Frames(1);
    EXPECT_TRUE(Input::GetToggle("Fly"));
    EXPECT_FALSE(Input::ButtonReleased("Jump"));

    // Removal takes effect at once: no frame runs before the checks, although the script still
    // holds Vertical at 1.
    Input::RemoveAxisConfiguration("Vertical");
    EXPECT_EQ(Input::AxisValue("Vertical"), 0.0f);
    EXPECT_FALSE(Input::HasAxisConfiguration("Vertical"));
}

TEST(ScriptedInputParseTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"x Jump 1\n", "line 1: bad frame number"},
        {"1 Jump\n", "line 1: expected"},
        {"# ok\n\n3 Jump yes\n", "line 3: bad value"},
        {"-4 Jump 1\n", "line 1: bad frame number"},
        {"1 Horizontal nan\n", "line 1: bad value"},
        {"1 Horizontal inf\n", "line 1: bad value"},
        {"2 Mouse X -inf\n", "line 1: bad value"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, &err)) << c.text;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    std::string err;
    EXPECT_FALSE(ScriptedInput::Load("/nonexistent/input.txt", &err));
    EXPECT_NE(err.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace emberloft
