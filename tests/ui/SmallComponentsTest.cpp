// Two tiny components: the focus flag follows the host, the chat button hides at once.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "ui/DetectFocus.h"
#include "ui/DisableChatButton.h"

namespace emberloft {
namespace {

class SmallComponentsTest : public test::HostTest {};

TEST_F(SmallComponentsTest, FocusFollowsTheHost) {
    host->scene().CreateObject("Focus")->CreateComponent<DetectFocus>();
    for (bool focused : {true, false, true}) {
        host->SetFocused(focused);
        Frames(1);
        EXPECT_EQ(DetectFocus::focused(), focused);
    }
}

TEST_F(SmallComponentsTest, ChatButtonIsHiddenFromTheFirstFrame) {
    SceneObject* button = host->scene().CreateObject("Chat Button");
    button->CreateComponent<DisableChatButton>();
    ASSERT_TRUE(button->activeFlag());
    Frames(1);
    EXPECT_FALSE(button->activeFlag());
    button->SetActive(true);  // once: shown again later, it stays
    Frames(1);
    EXPECT_TRUE(button->activeFlag());
}

}  // namespace
}  // namespace emberloft
