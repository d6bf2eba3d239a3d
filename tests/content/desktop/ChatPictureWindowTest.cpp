// The chat screen's live picture in a real window: the talked-to creature, seen through
// its own camera from the player's side, fills the middle of the picture; with the
// creature gone the same picture shows only what was behind it.
#include <gtest/gtest.h>

#include "chat/Chat.h"
#include "content/ChatScene.h"
#include "content/CreatureScene.h"
#include "game/CreatureManager.h"
#include "game/VmAIController.h"
#include "platform/model/Models.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffects.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "support/DesktopFixture.h"

namespace emberloft::test {
namespace {

class ChatPictureWindowTest : public DesktopTest {
protected:
    void SetUp() override { OpenWindow(1280, 720); }
};

TEST_F(ChatPictureWindowTest, ThePictureShowsTheCreatureTalkedTo) {
    if (!desk) return;
    ParticleEffects::Register();
    Models::RegisterFolder(Resources::AssetsDir() / "models", nullptr);
    ASSERT_EQ(CreatureTemplates::Register(), Creature::kCreatureTypeCount);
    Scene& scene = host->scene();
    auto* manager = scene.CreateObject("Creatures")->CreateComponent<CreatureManager>();
    manager->loadWhenStarted = false;
    manager->UseRegisteredTemplates();
    Creature record;
    record.Type = Creature::CreatureType::BananaDragon;
    SceneObject* dragon = manager->CreateCreature({0, 0, 0}, record);
    ASSERT_NE(dragon, nullptr);
    auto* talked = dragon->FindComponent<VmAIController>();
    ASSERT_NE(talked, nullptr);

    // The player stands to the south-west; the main camera looks elsewhere.
    SceneObject* player = scene.CreateObject("Player");
    player->SetPosition({-5, 1, -6});
    SceneObject* camObject = scene.CreateObject("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->SetPosition({0, 2, -30});
    camObject->LookAt({0, 2, -60});
    auto* cam = camObject->CreateComponent<Camera>();
    cam->backgroundColor = {0.55f, 0.7f, 0.86f, 1};
    SceneObject* sun = scene.CreateObject("Sun");
    sun->SetEulerAngles({45, -35, 0});
    sun->CreateComponent<Light>();

    ChatScreen screen = BuildChatScreen(scene, {});
    screen.chat->TargetPony = talked;
    GiveChatPicture(screen, *talked, player);
    screen.chat->ToggleChat();
    ASSERT_TRUE(screen.chat->isOpen());
    ASSERT_TRUE(talked->RenderTextureCamera->activeFlag());

    Capture(10);
    const Shot with = Capture(1);
    auto* view = screen.creatureView->sceneObject()->FindComponent<RectTransform>();
    const UiRect rect = view->GetScreenRect({float(with.w), float(with.h)});
    // The middle third of the picture, where the framed creature stands.
    const UiRect middle{rect.x + rect.width / 3, rect.y + rect.height / 3, rect.width / 3, rect.height / 3};
    const PixelRect centre = with.Pixels(middle);
    const PixelRect whole = with.Pixels(rect);
    ASSERT_GT(centre.x1 - centre.x0, 10);

    // The same picture without the creature's models (its camera, a child, stays on).
    for (MeshRenderer* r : dragon->FindComponentsBelow<MeshRenderer>(true)) r->SetEnabled(false);
    Capture(3);
    const Shot without = Capture(1);
    const int area = (centre.x1 - centre.x0) * (centre.y1 - centre.y0);
    EXPECT_GT(ChangedPixels(with, without, centre), area / 3) << "the creature fills the middle";
    // Banana yellow: red and green well above blue where it stands.
    const Vector3 mean = with.Mean(centre);
    EXPECT_GT(mean.x + mean.y, 2.4f * mean.z) << mean.x << "," << mean.y << "," << mean.z;
    EXPECT_GT(with.BrightnessSpread(whole), 0.03f) << "a picture, not a flat fill";

    screen.chat->ToggleChat();
    EXPECT_FALSE(talked->RenderTextureCamera->activeFlag());
}

}  // namespace
}  // namespace emberloft::test
