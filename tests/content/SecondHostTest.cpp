// A second game in one process: the game's single instances, block lists, settings and
// scene loader of the first host are gone when the next host starts, and the same game
// built again loads exactly as the first did.
#include <gtest/gtest.h>

#include <memory>

#include "blocks/BlockFence.h"
#include "blocks/BlockFire.h"
#include "blocks/BlockGrass.h"
#include "content/ChunkTemplates.h"
#include "content/GameScene.h"
#include "game/AudioManager.h"
#include "game/GameAudioController.h"
#include "game/MainGameLoader.h"
#include "game/PlayerController.h"
#include "game/VmFirstPersonController.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/Resources.h"
#include "platform/store/AppFolders.h"
#include "platform/ui/Canvas.h"
#include "support/HostFixture.h"
#include "ui/Loading.h"
#include "ui/SettingsController.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"
#include "world/World.h"

namespace emberloft::test {
namespace {

class SecondGameTest : public HostTest {
protected:
    struct Run {
        int framesToLoad = -1;
        std::size_t chunks = 0;
    };
    Run BuildAndLoad() {
        BuildGameScene(*host, GameSceneOptions{});
        Run r;
        for (int i = 1; i <= 400; ++i) {
            host->RunFrame();
            if (!Loading::Showing()) {
                r.framesToLoad = i;
                break;
            }
        }
        if (World* w = host->scene().FindComponentInScene<World>()) r.chunks = w->chunks.size();
        return r;
    }
    /// Destroys the running host and starts another on a fresh data folder.
    void NextHost() {
        host.reset();
        prefs.reset();
        next = std::make_unique<TempDir>();
        AppFolders::Configure(next->path());
        Random::Seed(1234);
        host = std::make_unique<HeadlessHost>();
        prefs = std::make_unique<PreferenceStore>(AppFolders::Config() / "prefs.db");
    }
    std::unique_ptr<TempDir> next;
};

TEST_F(SecondGameTest, StartsWithoutTheFirstGamesInstancesListsAndSettings) {
    const Run first = BuildAndLoad();
    ASSERT_GT(first.framesToLoad, 0);
    // What a running game leaves behind.
    ASSERT_TRUE(PlayerController::PlayerCont());
    ASSERT_TRUE(VmFirstPersonController::Instance());
    ASSERT_TRUE(AudioManager::Manager());
    ASSERT_TRUE(GameAudioController::Instance());
    ASSERT_FALSE(Loading::Showing());
    if (!VmMessageBox::_Instance()) VmMessageBoxTemplate::Create();
    ASSERT_NE(VmMessageBox::_Instance(), nullptr);
    VmMessageBox::countdownDuration() = 3.0f;
    SettingsController::Sensitivity() = 0.5f;
    MainGameLoader::LoadSceneAsync() = [](const std::string&) {};
    const auto fire = std::make_shared<BlockFire>(std::make_shared<BlockGrass>());
    ASSERT_EQ(BlockFire::FireList().size(), 1u);  // a constructed fire joins the list
    BlockFence::fenceList().push_back(std::make_shared<BlockFence>());
    ASSERT_TRUE(Resources::HasTemplate(ChunkTemplates::chunkPath));
    ASSERT_FALSE(Canvas::All(host->scene()).empty());

    NextHost();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FALSE(PlayerController::PlayerCont());
    EXPECT_FALSE(VmFirstPersonController::Instance());
    EXPECT_FALSE(AudioManager::Manager());
    EXPECT_FALSE(GameAudioController::Instance());
    EXPECT_EQ(VmMessageBox::_Instance(), nullptr);
    EXPECT_FALSE(Loading::_Instance());
    EXPECT_TRUE(Loading::Showing());
    EXPECT_EQ(VmMessageBox::countdownDuration(), 10.0f);
    EXPECT_EQ(SettingsController::Sensitivity(), 2.0f);
    EXPECT_FALSE(MainGameLoader::LoadSceneAsync());
    EXPECT_TRUE(BlockFire::FireList().empty());
    EXPECT_TRUE(BlockFence::fenceList().empty());
    EXPECT_FALSE(Resources::HasTemplate(ChunkTemplates::chunkPath));
    EXPECT_TRUE(Canvas::All(host->scene()).empty());

    // Nothing of the first game shapes the second.
    const Run second = BuildAndLoad();
    EXPECT_EQ(second.framesToLoad, first.framesToLoad);
    EXPECT_EQ(second.chunks, first.chunks);
}

}  // namespace
}  // namespace emberloft
