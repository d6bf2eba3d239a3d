// Scenes by name: assembled at once or over frames with the activation held back, and
// the switch at the end of a frame, after the old scene's components are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {
namespace {

// Notes what it lived through in a shared log.
class Witness : public Component {
public:
    // Must be set before the first Update, which writes through it unchecked. The assembling step
    // does so right after creating the component.
    std::vector<std::string>* log = nullptr;
    std::string name;

protected:
    void Update() override { log->push_back(name + " update"); }
    void OnDestroy() override { log->push_back(name + " destroyed"); }
};

class SceneLoadTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // outlives the host, whose scene's components write to it
    // Keep this below log: members are destroyed in reverse order, and destroying the scene still
    // writes "destroyed" lines.
    HeadlessHost host{1.0f / 60.0f};

    // Makes a step for the host to run later, while it assembles the scene. The name is captured
    // by value because the reference may be gone by then. The "made" line marks when the step
    // really ran, not when the scene was registered or asked for.
    SceneStep Add(const std::string& name) {
        return [this, name](Scene& scene) {
            EXPECT_EQ(Scene::Current(), &scene) << "a step assembles the scene it is given, as the current one";
            auto* w = scene.CreateObject(name)->CreateComponent<Witness>();
            w->log = &log;
            w->name = name;
            log.push_back(name + " made");
        };
    }
    void Register(const std::string& scene, std::vector<std::string> parts) {
        // The list is copied into the function, which outlives this call, and each call of it
        // builds fresh steps. One step per part means that a background load of three parts needs
        // three frames to assemble.
        host.RegisterScene(scene, [this, parts] {
            std::vector<SceneStep> steps;
            for (const auto& p : parts) steps.push_back(Add(p));
            return steps;
        });
    }
};

TEST_F(SceneLoadTest, UnknownNamesDoNothing) {
    EXPECT_FALSE(host.StartWithScene("None"));
    EXPECT_FALSE(host.SwitchToScene("None"));
    EXPECT_EQ(host.LoadSceneInBackground("None"), nullptr);
    EXPECT_EQ(host.sceneName(), "");
}

TEST_F(SceneLoadTest, SwitchHappensAtTheEndOfTheFrameAfterTheOldSceneWent) {
    Register("A", {"a"});
    Register("B", {"b"});
    ASSERT_TRUE(host.StartWithScene("A"));
    EXPECT_EQ(host.sceneName(), "A");
    host.RunFrame();
    ASSERT_TRUE(host.SwitchToScene("B"));
    EXPECT_EQ(host.sceneName(), "A") << "until the frame ends";
    host.RunFrame();
    EXPECT_EQ(host.sceneName(), "B");
    EXPECT_EQ(Scene::Current(), &host.scene());
    EXPECT_EQ(host.scene().Find("a"), nullptr);
    host.RunFrame();
    // The new scene is already assembled when the old one gets its last update. The old one goes
    // at the end of that same frame, and b first updates in the frame after, so the two never
    // update in the same frame.
    const std::vector<std::string> expected = {"a made", "a update", "b made", "a update", "a destroyed", "b update"};
    EXPECT_EQ(log, expected);
}

TEST_F(SceneLoadTest, BackgroundLoadTakesAStepAFrameAndWaitsForActivation) {
    Register("Title", {"title"});
    Register("Game", {"world", "player", "hud"});
    host.StartWithScene("Title");
    auto load = host.LoadSceneInBackground("Game");
    ASSERT_NE(load, nullptr);
    // While a load is under way, its own name returns the same handle and another name is refused
    // with null.
    EXPECT_EQ(host.LoadSceneInBackground("Game"), load) << "one load for a name";
    EXPECT_EQ(host.LoadSceneInBackground("Title"), nullptr) << "one load at a time";
    struct Expect {
        float progress;
        const char* scene;
    };
    // Assembling fills the first 0.9 of the progress: three steps give 0.3, 0.6 and 0.9. The
    // fourth frame has no step left and stays at 0.9, since the rest comes with activation.
    const std::vector<Expect> frames = {{0.3f, "Title"}, {0.6f, "Title"}, {0.9f, "Title"}, {0.9f, "Title"}};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        host.RunFrame();
        EXPECT_NEAR(load->progress(), frames[i].progress, 1e-6) << i;
        EXPECT_EQ(host.sceneName(), frames[i].scene) << i;
        EXPECT_FALSE(load->isDone());
    }
    // Made aside: nothing of the game ran while held back.
    for (const auto& line : log)
        if (line.find("update") != std::string::npos) {
            // The "made" lines of the game are expected by now and are passed over. An update line
            // may only come from the title.
            EXPECT_EQ(line, "title update");
        }
    load->allowActivation = true;
    // Everything is assembled, so one frame after the release is enough to switch.
    host.RunFrame();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(host.sceneName(), "Game");
    EXPECT_NE(host.scene().Find("player"), nullptr);
    EXPECT_EQ(host.scene().Find("title"), nullptr);
    host.RunFrame();
    // The switch came at the end of the frame before, so this is the game's first update. The hud
    // was made last and also updates last.
    EXPECT_EQ(log.back(), "hud update");
}

TEST_F(SceneLoadTest, ASwitchDuringABackgroundLoadKeepsTheLoadGoing) {
    Register("Title", {"title"});
    Register("Loading", {"loading"});
    Register("Game", {"world", "player"});
    host.StartWithScene("Title");
    auto load = host.LoadSceneInBackground("Game");
    // Allowed before any step has run, so the load activates by itself once its steps are done.
    load->allowActivation = true;
    host.SwitchToScene("Loading");
    std::vector<std::string> scenes;
    // Four frames are needed: one for the switch to Loading, one for each of the two parts, and
    // one for the activation. The name is noted after each, so the frames that run the steps still
    // read Loading.
    for (int i = 0; i < 4; ++i) {
        host.RunFrame();
        scenes.push_back(host.sceneName());
    }
    // The switch takes its frame; then the two steps; then the game runs.
    EXPECT_EQ(scenes, (std::vector<std::string>{"Loading", "Loading", "Loading", "Game"}));
    EXPECT_TRUE(load->isDone());
}

}  // namespace
}  // namespace emberloft
