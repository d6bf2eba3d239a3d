// The chat screen drawn by the desktop host in a real window (Xvfb, or SDL's offscreen
// driver): a conversation in Chinese and English renders with every glyph, the
// bubbles stack in the list and the creature's name shows in capitals.
#include <chrono>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chat/Chat.h"
#include "chat/ChatPanel.h"
#include "content/ChatScene.h"
#include "game/VmAIController.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/gl/UiRenderer.h"
#include "support/DesktopFixture.h"
#include "world/Creature.h"

namespace emberloft::test {
namespace {

class ChatWindowTest : public DesktopTest {};

TEST_F(ChatWindowTest, AConversationInChineseAndEnglishRenders) {
    if (!OpenWindow(1280, 720)) return;
    Scene& scene = host->scene();
    SceneObject* camObj = scene.CreateObject("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->CreateComponent<Camera>()->backgroundColor = {0.35f, 0.55f, 0.75f, 1};

    ChatScreen screen = BuildChatScreen(scene, {});
    auto* pony = scene.CreateObject("Dragon")->CreateComponent<VmAIController>();
    pony->creature = std::make_shared<Creature>();
    pony->creature->CreatureName = "Ember 小龙";
    pony->creature->happiness = 0.6f;
    screen.chat->TargetPony = pony;
    screen.happinessMeter->fillAmount = pony->creature->happiness;
    host->RunFrame();
    screen.chat->ToggleChat();
    ASSERT_TRUE(screen.chat->isOpen());

    const char* messages[] = {"你好，小龙!", "Hello, how are you?", "我们去冒险吧 let's go on an adventure"};
    InputField* field = screen.chat->inputField.Get();
    ASSERT_NE(field, nullptr);
    for (const char* m : messages) {
        ASSERT_TRUE(field->StartEditing());
        UiInput::TypeText(m);
        UiInput::SubmitFocused();
        // The reply comes a second later (windowed frames take real time).
        const std::size_t want = screen.chat->chatHolder->childCount() + 1;
        // Bounded by the clock, not a frame count: a light scene can run 600 frames in under a second.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (screen.chat->chatHolder->childCount() < want && std::chrono::steady_clock::now() < deadline)
            host->RunFrame();
        ASSERT_EQ(screen.chat->chatHolder->childCount(), want) << m;
    }
    ASSERT_TRUE(field->StartEditing());
    UiInput::TypeText("你今天");  // left in the field, unsent
    UiInput::Compose("kaixin");   // and an input method still composing
    Shot s = Capture(3);

    EXPECT_EQ(screen.chat->lastReply(), "Can't wait to explore!");
    EXPECT_EQ(screen.chat->PonyName->text, "EMBER 小龙");
    UiRenderer& ui = desk->ui();
    EXPECT_EQ(ui.missingGlyphs(), 0);
    for (char32_t c : {U'你', U'好', U'冒', U'险', U'龙'}) EXPECT_TRUE(ui.glyphs().Contains(c));
    // The newest bubbles (the list is scrolled to its end) have ink in them.
    const Vector2 size{float(s.w), float(s.h)};
    for (std::size_t i = 3; i < screen.chat->chatHolder->childCount(); ++i) {
        SceneObject* bubble = screen.chat->chatHolder->GetChild(i);
        auto* text = bubble->FindComponent<ChatPanel>()->Text->sceneObject()->FindComponent<RectTransform>();
        EXPECT_GT(s.BrightnessSpread(s.Pixels(text->GetScreenRect(size))), 0.05f) << "bubble " << i;
    }
}

}  // namespace
}  // namespace emberloft::test
