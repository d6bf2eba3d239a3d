// The block menu in a real window at 1280 x 720: each panel's buttons show their rendered
// blocks (not the bare cell), the badges and labels carry ink, and the reward screen and
// the popup draw. With EMBERLOFT_TEST_SHOTS=DIR the pictures are kept to look at.
#include <gtest/gtest.h>

#include "inventory/InventoryController.h"
#include "inventory/InventoryScreen.h"
#include "inventory/PopupVideo.h"
#include "inventory/VideoWatchReward.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Texture.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/AppFolders.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "support/DesktopFixture.h"
#include "ui/ScaleBounce.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft::test {
namespace {

// Opens a real window, builds the menu in it and waits for the icons before a test body runs.
// SetUp leaves early when no window opens, and then neither prefs nor screen is filled in, so a
// test here has to return on a null desk before touching either.
class InventoryWindowTest : public DesktopTest {
protected:
    void SetUp() override {
        if (!OpenWindow(1280, 720)) return;
        // The store is made before the screen is built, so code that runs during the build and
        // asks for saved state finds a current store.
        prefs = std::make_unique<PreferenceStore>(AppFolders::Config() / "prefs.db");
        Scene& scene = host->scene();
        SceneObject* camObj = scene.CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        camObj->CreateComponent<Camera>()->backgroundColor = {0.45f, 0.62f, 0.85f, 1};
        SceneObject* sun = scene.CreateObject("Sun");
        sun->SetEulerAngles({50, -30, 0});
        sun->CreateComponent<Light>();
        VmMessageBoxTemplate::Create();
        InventoryScreenOptions o;
        if (auto bytes = Resources::LoadBytes("atlas.png")) o.atlas = Texture::Decode(*bytes, "atlas.png");
        // A fatal failure in SetUp keeps the test body from running, and it stops here before the
        // next line goes through a null atlas.
        ASSERT_NE(o.atlas, nullptr);
        o.atlas->filter = TextureFilter::Point;
        screen = BuildInventoryScreen(scene, o);
        // One icon per frame per camera: give them all their turn.
        for (int i = 0; i < 40 && !AllIconsReady(); ++i) Capture(5);
        // The loop above gives up after 40 captures, so an icon that fails to render ends as a
        // failure here and not as an endless wait.
        ASSERT_TRUE(AllIconsReady());
    }
    // The base teardown runs while the store still exists. Resetting prefs first would take the
    // store away from whatever the base still has to shut down.
    void TearDown() override {
        DesktopTest::TearDown();
        prefs.reset();
    }
    // Empty slots and entries of category None are passed over, as they would hold the wait up for
    // an icon nobody expects. An empty list counts as ready.
    bool AllIconsReady() const {
        for (auto& b : screen.controller->blockObjs)
            if (b && b->category != BlockObj::BlockCategory::None && !b->MenuIconReady()) return false;
        return true;
    }
    SceneObject* At(SceneObject* root, const std::string& path) const { return root->Find(path); }
    // Lays the object out against the shot's own size, so the rectangle matches the captured
    // picture even if it is not 1280 by 720. The object must have a RectTransform; the pointer is
    // used unchecked.
    PixelRect RectOf(const Shot& shot, SceneObject* o) const {
        return shot.Pixels(o->FindComponent<RectTransform>()->GetScreenRect(Vector2(static_cast<float>(shot.w), static_cast<float>(shot.h))));
    }
    InventoryScreen screen;
    std::unique_ptr<PreferenceStore> prefs;
};

TEST_F(InventoryWindowTest, EveryPanelShowsItsBlocksAndBadges) {
    if (!desk) return;
    screen.controller->ToggleInventory();
    for (const char* page : {"Basic", "Special", "Flower", "House", "Dragons"}) {
        SCOPED_TRACE(page);
        At(screen.menu, std::string("Panel/Tabs/") + page)->FindComponent<Toggle>()->SetIsOn(true);
        const Shot shot = Capture(3);
        SceneObject* content = At(screen.menu, std::string("Panel/Pages/") + page + "/Viewport/Content");
        ASSERT_NE(content, nullptr);
        // At least five children, so GetChild(0) to GetChild(3) below stay in range.
        ASSERT_GT(content->childCount(), 4u);
        // The first buttons: the icon is more than the flat cell behind it.
        for (std::size_t i = 0; i < 4; ++i) {
            SceneObject* icon = content->GetChild(i)->Find("Icon");
            EXPECT_GT(shot.BrightnessSpread(RectOf(shot, icon)), 0.04f) << content->GetChild(i)->name();
        }
        // The unlocked count above the panel carries ink.
        EXPECT_GT(shot.BrightnessSpread(RectOf(shot, At(screen.menu, std::string("Panel/Pages/") + page + "/Unlocked"))),
                  0.05f);
    }
    // A locked kind's badge: red with a white number.
    At(screen.menu, "Panel/Tabs/Basic")->FindComponent<Toggle>()->SetIsOn(true);
    // The loop ended on the Dragons page, so Basic is switched on again and a new shot taken
    // before its badge is measured.
    const Shot shot = Capture(3);
    SceneObject* badge = At(screen.menu, "Panel/Pages/Basic/Viewport/Content/BaseBlue/Video");
    // With an inactive badge the rectangle would measure whatever lies behind it, so this has to
    // hold before the colours mean anything.
    ASSERT_TRUE(badge->activeFlag());
    const Vector3 mean = shot.Mean(RectOf(shot, badge));
    // White and grey have equal red and blue, so the number's pixels add nothing to this
    // difference; only the red ground can lift it past 0.2.
    EXPECT_GT(mean.x, mean.z + 0.2f) << "the badge is red";
    EXPECT_GT(shot.BrightnessSpread(RectOf(shot, badge)), 0.1f) << "with its number";
}

// The popup is measured in a shot taken before the reward screen is activated, so the reward
// screen cannot supply the contrast looked for there.
TEST_F(InventoryWindowTest, TheRewardScreenAndThePopupDraw) {
    if (!desk) return;
    const Shot popupShot = Capture(2);
    SceneObject* popup = screen.popup->sceneObject()->Find("Button");
    EXPECT_GT(popupShot.BrightnessSpread(RectOf(popupShot, popup->Find("Text"))), 0.05f);
    EXPECT_GT(popupShot.BrightnessSpread(RectOf(popupShot, popup->Find("Icon"))), 0.05f) << "the block on offer";
    EXPECT_FALSE(VmMessageBox::IsShowingDialog()) << "the four free kinds fill the hot bar without an offer";
    InventoryController* inv = screen.controller;
    std::vector<BlockObj*> blocks = {inv->blockObjs[4].Get(), inv->blockObjs[6].Get(), inv->blockObjs[8].Get()};
    screen.reward->sceneObject()->SetActive(true);
    screen.reward->ShowRewardScreen(blocks, false);
    screen.reward->CloseRewardScreen();  // skip to the end: everything shows
    const Shot shot = Capture(3);
    SceneObject* holder = screen.reward->blockHolder.Get();
    // One child for each block handed to ShowRewardScreen: three in, three out. Being fatal, it
    // also guards the GetChild calls below.
    ASSERT_EQ(holder->childCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_GT(shot.BrightnessSpread(RectOf(shot, holder->GetChild(i)->Find("Icon"))), 0.05f);
    EXPECT_GT(shot.BrightnessSpread(RectOf(shot, screen.reward->congratulations->sceneObject())), 0.08f);
}

}  // namespace
}  // namespace emberloft::test
