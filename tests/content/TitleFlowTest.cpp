// From the title to the game: the game is assembled behind the title, play lets it run,
// and the loading scene shows only when the game was not nearly assembled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameScene.h"
#include "content/TitleScene.h"
#include "game/GameManager.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"
#include "ui/Loading.h"
#include "ui/PlayButton.h"
#include "ui/ScriptedUi.h"

namespace emberloft::test {
namespace {

class TitleFlowTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        GameSceneOptions game;
        host->RegisterScene(PlayButton::gameSceneName, [game] { return GameSceneSteps(game); });
        host->RegisterScene(PlayButton::loadingSceneName, [] { return LoadingSceneSteps(); });
        host->RegisterScene(kTitleSceneName, [] { return TitleSceneSteps({}); });
        ASSERT_TRUE(host->StartWithScene(kTitleSceneName));
    }
    // Runs frames, noting each scene the host ran, until the game runs (or maxFrames).
    std::vector<std::string> RunToGame(int maxFrames = 20) {
        std::vector<std::string> seen;
        for (int i = 0; i < maxFrames && host->sceneName() != PlayButton::gameSceneName; ++i) {
            Frames(1);
            if (seen.empty() || seen.back() != host->sceneName()) seen.push_back(host->sceneName());
        }
        return seen;
    }
};

TEST_F(TitleFlowTest, TheTitleWaitsWhileTheGameIsAssembledBehindIt) {
    Frames(10);
    EXPECT_EQ(host->sceneName(), kTitleSceneName);
    auto* play = host->scene().FindComponentInScene<PlayButton>();
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->load(), nullptr);
    EXPECT_FLOAT_EQ(play->load()->progress(), 0.9f) << "assembled, held back";
    EXPECT_EQ(host->scene().FindComponentInScene<GameManager>(), nullptr) << "nothing of the game runs yet";
}

TEST_F(TitleFlowTest, PlayWhenNearlyAssembledGoesStraightToTheGame) {
    Frames(5);
    ASSERT_TRUE(ScriptedUi::Click("Play"));
    EXPECT_EQ(RunToGame(), (std::vector<std::string>{PlayButton::gameSceneName}));
    EXPECT_FALSE(prefs->HasKey(PlayButton::levelLoadKey));
    EXPECT_NE(host->scene().FindComponentInScene<GameManager>(), nullptr);
}

TEST_F(TitleFlowTest, EarlyPlayShowsTheLoadingSceneThenTheGameAndItsLoadingScreenHides) {
    // Clicked before the title's first frame: nothing of the game is assembled yet.
    ASSERT_TRUE(ScriptedUi::Click("Play"));
    EXPECT_EQ(RunToGame(), (std::vector<std::string>{PlayButton::loadingSceneName, PlayButton::gameSceneName}));
    EXPECT_FLOAT_EQ(prefs->GetFloat(PlayButton::levelLoadKey, -1.0f), 0.0f);
    int frames = 0;
    while (Loading::Showing() && frames < 600) {
        Frames(1);
        ++frames;
    }
    EXPECT_FALSE(Loading::Showing()) << "the game's first walk was built";
}

TEST_F(TitleFlowTest, PlayWaitsWhileTheSettingsAreOpen) {
    Frames(3);
    ASSERT_TRUE(ScriptedUi::Click("Settings"));
    ASSERT_TRUE(ScriptedUi::Click("Play"));  // under the open settings: not taken
    Frames(3);
    EXPECT_EQ(host->sceneName(), kTitleSceneName);
    ASSERT_TRUE(ScriptedUi::Click("Settings Panel/Close"));
    ASSERT_TRUE(ScriptedUi::Click("Play"));
    Frames(2);
    EXPECT_EQ(host->sceneName(), PlayButton::gameSceneName);
}

}  // namespace
}  // namespace emberloft::test
