// The cameras' own list of themselves must name exactly the cameras a scan of the scene
// finds, in creation order, as cameras come, go and are switched off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"

namespace emberloft::test {
namespace {

class CameraListTest : public HostTest {
protected:
    Camera* Add(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject* o = host->scene().CreateObject(name, parent);
        o->CreateComponent<MeshRenderer>();  // other components between the cameras
        return o->CreateComponent<Camera>();
    }
    static std::vector<std::string> Names(const std::vector<Camera*>& cams) {
        std::vector<std::string> out;
        for (Camera* c : cams) out.push_back(c->sceneObject()->name());
        return out;
    }
    void ExpectListMatchesScan(const std::vector<std::string>& expected) {
        EXPECT_EQ(Names(Camera::InScene(host->scene())), expected);
        EXPECT_EQ(Names(host->scene().FindComponentsInScene<Camera>()), expected);
    }
};

TEST_F(CameraListTest, FollowsCreationDestroyAndDeferredDestroy) {
    ExpectListMatchesScan({});
    Add("A");
    Camera* b = Add("B");
    SceneObject* holder = host->scene().CreateObject("Holder");
    Add("C", holder);
    ExpectListMatchesScan({"A", "B", "C"});

    // A deferred destroy leaves the lists at once, before the end of the frame.
    Destroy(b);
    ExpectListMatchesScan({"A", "C"});
    Frames(1);
    ExpectListMatchesScan({"A", "C"});

    // Destroying the parent takes its camera with it; a later camera comes last.
    DestroyNow(holder);
    Add("D");
    ExpectListMatchesScan({"A", "D"});
}

TEST_F(CameraListTest, MainCameraPrefersTagThenFirstSwitchedOn) {
    struct Case {
        const char* name;
        bool firstOff;       // the first camera switched off
        bool tagSecond;      // the second camera tagged MainCamera
        const char* expect;  // the main camera's object
    };
    const Case cases[] = {
        {"first of two", false, false, "One"},
        {"first switched off", true, false, "Two"},
        {"tagged wins over first", false, true, "Two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        host = std::make_unique<HeadlessHost>();
        Camera* one = Add("One");
        Camera* two = Add("Two");
        if (c.firstOff) one->SetEnabled(false);
        if (c.tagSecond) two->sceneObject()->SetTag("MainCamera");
        ASSERT_NE(Camera::main(), nullptr);
        EXPECT_EQ(Camera::main()->sceneObject()->name(), c.expect);
    }
}

TEST_F(CameraListTest, CamerasOfAnotherSceneAreLeftOut) {
    Add("Here");
    Scene aside{Scene::Aside{}};
    aside.CreateObject("There")->CreateComponent<Camera>();
    EXPECT_EQ(Names(Camera::InScene(host->scene())), std::vector<std::string>{"Here"});
    EXPECT_EQ(Names(Camera::InScene(aside)), std::vector<std::string>{"There"});
}

}  // namespace
}  // namespace emberloft::test
