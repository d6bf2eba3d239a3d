/*
 * Drives VmXRManager through entering and leaving VR by running host frames and feeding a scripted
 * Back button. EnableVR opens a countdown box; when it runs out, or Back is pressed, the switch to
 * VR takes one more frame, and a later Back press leaves VR again. The fixture wires the manager
 * to a camera and a reminder object, and the tests read the result from those and from the host.
 * Frame counts matter here, because several effects show one frame after their cause.
 */
#include "ui/VmXRManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "support/HostFixture.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft {
namespace {

// Reports a press for one poll and a release from the next one on, like a short tap. Clearing the
// flag after passing it on matters: a button held down could end the countdown and then count as
// leaving VR.
struct BackKey : InputSource {
    bool press = false;
    void Poll(Input& in) override {
        in.SetButton("Back", press);
        press = false;
    }
};

class VmXRManagerTest : public test::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        auto key = std::make_unique<BackKey>();
        // Taken before the move, as the unique_ptr is empty afterwards. The host's input owns the
        // key, so this pointer is valid only while the host lives.
        back = key.get();
        host->input().AddSource(std::move(key));
        VmMessageBoxTemplate::Create();
        Scene& scene = host->scene();
        cam = scene.CreateObject("Main Camera")->CreateComponent<Camera>();
        // Turned away from zero so that the later check for zero angles proves a reset.
        cam->sceneObject()->SetEulerAngles({20, 70, 0});
        reminder = scene.CreateObject("VR Message");
        reminder->SetActive(false);
        xr = scene.CreateObject("XR")->CreateComponent<VmXRManager>();
        xr->vrMessage = reminder;
        xr->mainCamera = cam;
        Frames(1);
    }
    // Sets the press first, then runs the frame whose poll picks it up.
    void PressBack() {
        back->press = true;
        Frames(1);
    }
    BackKey* back = nullptr;
    Camera* cam = nullptr;
    SceneObject* reminder = nullptr;
    VmXRManager* xr = nullptr;
};

TEST_F(VmXRManagerTest, CountdownThenVrWithTheWideViewLookingAhead) {
    // With half-second frames, the 1 + 12 frames below make 6.5 s, and four more reach 8.5 s.
    host->SetFrameSeconds(0.5f);
    xr->EnableVR();
    Frames(1);
    ASSERT_TRUE(VmMessageBox::IsShowingDialog());
    Frames(12);  // 6.5 s: still counting
    EXPECT_FALSE(host->vrEnabled());
    Frames(4);  // the countdown ends, then one frame's wait
    EXPECT_TRUE(host->vrEnabled());
    EXPECT_EQ(host->vrDevice(), VmXRManager::vrDeviceName);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 120.0f);
    EXPECT_NEAR(glm::length(cam->sceneObject()->localEulerAngles()), 0.0f, 1e-3f);
    // The reminder is switched on a frame after VR itself.
    Frames(1);
    EXPECT_TRUE(reminder->activeFlag());
}

TEST_F(VmXRManagerTest, BackDuringTheCountdownEntersVrAtOnce) {
    xr->EnableVR();
    Frames(2);
    PressBack();
    Frames(1);  // the frame SwitchToVR waits
    EXPECT_TRUE(host->vrEnabled());
    EXPECT_FALSE(VmMessageBox::IsShowingDialog());
    Frames(1);
    EXPECT_TRUE(host->vrEnabled()) << "the press that ended the countdown does not leave VR";
}

// EnableVR is dropped while another box is open, not held back until it closes.
TEST_F(VmXRManagerTest, EnableUnderAnotherBoxDoesNothingAndQueuesNothing) {
    VmMessageBox::Show("Another", "box", VmMsgBoxType::OK);
    Frames(1);
    xr->EnableVR();
    VmMessageBox::Close();
    Frames(2);
    EXPECT_FALSE(VmMessageBox::IsShowingDialog()) << "no countdown box came after";
    // A long run, to catch a countdown that had started without showing its box.
    Frames(600);
    EXPECT_FALSE(host->vrEnabled());
}

// Three rounds on one host also show that VR can be entered again after leaving.
TEST_F(VmXRManagerTest, LeavingByBackSetsSixtyWhateverItWasAndHidesTheReminder) {
    for (float before : {90.0f, 30.0f, 120.0f}) {
        SCOPED_TRACE(before);
        xr->EnableVR();
        Frames(1);
        PressBack();
        Frames(2);
        ASSERT_TRUE(host->vrEnabled());
        ASSERT_TRUE(reminder->activeFlag());
        // Overwritten while VR is on, so the 60 below must be a fixed value and not the one in
        // force before leaving.
        cam->fieldOfView = before;
        PressBack();
        EXPECT_FALSE(host->vrEnabled());
        EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
        // VR and the view angle are reset in the frame of the press, but the reminder needs this
        // further frame to hide.
        Frames(1);
        EXPECT_FALSE(reminder->activeFlag());
    }
}

}  // namespace
}  // namespace emberloft
