/*
 * Tests the inventory as the game lays it out, with hot bar, tabbed pages, reward screen and video
 * popup made by BuildInventoryScreen, plus the catalog, the block icons and the small helpers
 * around them. Most tests call Screen, which also sets the inherited inv, and then find widgets by
 * scene path and click them as a player would. Tests that need a creature source, a fixed clock or
 * the tutorial option build the screen themselves, so that these are in place before the first
 * frame. The News advert runs against a local server and waits in real time.
 */
#include <chrono>
#include <set>
#include <thread>

#include "ads/VmAdRenderer.h"
#include "ads/VmHouseAdManager.h"

#include "inventory/ADButton.h"
#include "inventory/InventoryFixture.h"
#include "inventory/PopupVideo.h"
#include "inventory/UnlockedBlocksText.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Resources.h"
#include "platform/store/PngCodec.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "support/LoopbackServer.h"
#include "ui/ScaleBounce.h"

namespace emberloft {
namespace {

using test::BC;
using test::BT;
using test::LoopbackServer;

// Uses the base's helpers that go through inv. The base's panel, interaction and holders stay null
// here, because Screen does not fill them; use At with a path in their place.
class InventoryScreensTest : public test::InventoryTest {
protected:
    void NewsPageShowsTheServersAdvert(bool fromKeys);
    // Without the popup, no second source of video offers is present. The frame lets the new
    // objects start before the test looks at them.
    InventoryScreen Screen(bool popup = true) {
        InventoryScreenOptions o;
        o.popup = popup;
        screen = BuildInventoryScreen(host->scene(), o);
        inv = screen.controller;
        Frames(1);
        return screen;
    }
    // The part before the first slash names a root object and the rest is searched below it:
    // "Inventory/Panel/Close" looks for "Panel/Close" under the root "Inventory". A path without a
    // slash gives the root itself. The first root of that name decides, and an unknown name gives
    // null.
    SceneObject* At(const std::string& path) const {
        const auto slash = path.find('/');
        for (const auto& r : host->scene().roots())
            if (r->name() == path.substr(0, slash)) return slash == std::string::npos ? r.get() : r->Find(path.substr(slash + 1));
        return nullptr;
    }
    // Handles plain buttons and other selectable widgets such as the slot and tab toggles. A
    // button that refuses the press counts as a failure, reported with its path.
    void Click(const std::string& path) {
        SceneObject* o = At(path);
        ASSERT_NE(o, nullptr) << path;
        if (Button* b = o->FindComponent<Button>()) {
            ASSERT_TRUE(b->Press()) << path;
        } else {
            Selectable* s = o->FindComponent<Selectable>();
            ASSERT_NE(s, nullptr) << path;
            s->OnPointerClick();
        }
    }
    InventoryScreen screen;
};

TEST(InventoryCatalog, EveryKindOnceWithItsCategoryAndTheFreeFourFirst) {
    const auto& entries = InventoryEntries();
    // Together with the duplicate check in the loop, the matching size proves that each block type
    // appears exactly once.
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(BlockObj::BlockTypeCount));
    std::set<int> seen;
    for (const InventoryEntry& e : entries) {
        EXPECT_TRUE(seen.insert(static_cast<int>(e.type)).second) << BlockObj::BlockTypeName(e.type);
        // Kinds that build air have no tab; every other kind has one.
        const bool air = e.type == BT::Air || e.type == BT::Teleport || e.type == BT::None;
        // Comparing two booleans checks both directions: an air kind with a tab fails, and so does
        // a visible kind without one.
        EXPECT_EQ(e.category == BC::None, air) << BlockObj::BlockTypeName(e.type);
        EXPECT_GE(e.videosToUnlock, 0);
    }
    // This order fills the hot bar, since the menu's sort keeps kinds of equal price in catalog
    // order.
    const BT free[] = {BT::GrassBlock, BT::Sand, BT::Gravel, BT::GravelGrass};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].type, free[i]);
        EXPECT_EQ(entries[static_cast<std::size_t>(i)].videosToUnlock, 0);
    }
    // From the fifth entry on, a video is needed, so nothing can sort in among the four free
    // kinds.
    for (std::size_t i = 4; i < entries.size(); ++i) EXPECT_GT(entries[i].videosToUnlock, 0);
}

TEST_F(InventoryScreensTest, TheMenuHoldsEveryKindAndCreatureUnderItsTab) {
    Screen();
    struct Case {
        const char* page;
        BC category;
    };
    std::size_t blockButtons = 0;
    for (const Case& c : {Case{"Basic", BC::Basic}, Case{"Special", BC::Special}, Case{"Flower", BC::Flower},
                          Case{"House", BC::House}}) {
        SceneObject* content = At(std::string("Inventory/Panel/Pages/") + c.page + "/Viewport/Content");
        ASSERT_NE(content, nullptr) << c.page;
        EXPECT_EQ(content->childCount(), static_cast<std::size_t>(inv->NumberBlocksInCategory(c.category))) << c.page;
        blockButtons += content->childCount();
        for (std::size_t i = 0; i < content->childCount(); ++i) {
            // Buttons carry the name of their block type, which lets the test map each one back to
            // its entry.
            auto type = BlockObj::BlockTypeFromName(content->GetChild(i)->name());
            ASSERT_TRUE(type.has_value());
            for (auto& b : inv->blockObjs) {
                if (b->type == *type) {
                    EXPECT_EQ(b->category, c.category) << content->GetChild(i)->name();
                }
            }
        }
    }
    // The per-page counts alone would not notice a kind missing from both the menu and its count,
    // so the sum is held against the catalog.
    EXPECT_EQ(blockButtons, InventoryEntries().size() - 3) << "all but the three that build air";
    inv->ToggleInventory();
    Frames(1);
    EXPECT_EQ(At("Inventory/Panel/Pages/Dragons/Viewport/Content")->childCount(),
              static_cast<std::size_t>(Creature::kCreatureTypeCount));
    // Each panel scrolls: its content grows past the viewport.
    auto* scroll = At("Inventory/Panel/Pages/Basic")->FindComponent<ScrollView>();
    ASSERT_NE(scroll, nullptr);
    // Content no taller than the viewport would leave nothing to scroll.
    EXPECT_GT(scroll->ContentBounds().height, scroll->viewRect()->height());
    // The tabs show one page at a time.
    EXPECT_TRUE(At("Inventory/Panel/Pages/Basic")->activeFlag());
    // Switching on one tab must also switch off the page shown before, though the test never
    // touches the Basic tab.
    At("Inventory/Panel/Tabs/House")->FindComponent<Toggle>()->SetIsOn(true);
    EXPECT_TRUE(At("Inventory/Panel/Pages/House")->activeFlag());
    EXPECT_FALSE(At("Inventory/Panel/Pages/Basic")->activeFlag());
    // The tab icons are the entries the menu names for them.
    Frames(1);
    // These numbers are positions in the sorted list: 1 is Sand, the second free kind. Changing
    // prices or the catalog's order therefore changes the icons on the tabs.
    EXPECT_EQ(At("Inventory/Panel/Tabs/Basic/Icon")->FindComponent<RawImage>()->texture, inv->blockObjs[1]->rt);
    EXPECT_EQ(At("Inventory/Panel/Tabs/House/Icon")->FindComponent<RawImage>()->texture, inv->blockObjs[13]->rt);
    // On a fresh store the four free kinds are the only Basic ones unlocked, hence the 4.
    EXPECT_EQ(At("Inventory/Panel/Pages/Basic/Unlocked")->FindComponent<Text>()->text,
              "Unlocked: 4/" + std::to_string(inv->NumberBlocksInCategory(BC::Basic)));
}

TEST_F(InventoryScreensTest, OpeningPickingAndClosingThroughTheScreen) {
    Screen();
    EXPECT_FALSE(inv->IsOpen());
    Click("Hotbar/Interaction/Blocks");
    EXPECT_TRUE(inv->IsOpen());
    EXPECT_FALSE(At("Hotbar/Interaction")->activeFlag());
    // A locked kind offers a video; taking it unlocks the kind (granted at once here).
    Click("Inventory/Panel/Pages/Basic/Viewport/Content/BaseBlue");
    // Rewards are not delayed in this test, so the kind is unlocked by the time the call returns.
    // The reward screen follows a frame later.
    Answer(VmMsgBoxResponse::ADVERT);
    EXPECT_TRUE(Unlocked(BT::BaseBlue));
    Frames(1);
    EXPECT_TRUE(At("Reward Screen")->activeFlag());
    EXPECT_TRUE(At("Reward Screen/Screen")->activeFlag());
    // Into the selected slot, equipped.
    Click("Hotbar/Slots/Slot3");
    // Slot3 is position 2, counted from zero.
    EXPECT_EQ(inv->selectedPos, 2);
    // The same click as before, but the kind is now unlocked, so it goes into the slot and no
    // video is offered.
    Click("Inventory/Panel/Pages/Basic/Viewport/Content/BaseBlue");
    EXPECT_EQ(player->EquippedBlockType, BT::BaseBlue);
    EXPECT_EQ(inv->selectionButtons[2]->CurrentBlock->type, BT::BaseBlue);
    Click("Inventory/Panel/Close");
    EXPECT_FALSE(inv->IsOpen());
}

/// The News page's advert slot against a server on this machine: named by the keys (the
/// menu's creation downloads the list), or set only later (the empty slot asks for it itself).
void InventoryScreensTest::NewsPageShowsTheServersAdvert(bool fromKeys) {
    {
        LoopbackServer server;
        // Four bytes per pixel, 10240 in all. The loop sets the first and fourth byte of each to
        // 255, which makes an opaque red image.
        std::vector<std::uint8_t> red(64 * 40 * 4);
        for (std::size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = 255;
        const auto png = PngCodec::Encode(64, 40, red);
        // The list is served at /ads/true although the manager is given only /ads; it adds the
        // last part itself.
        server.Set("/ads/true", {"200 OK",
                                 "<adverts><ad slotid=\"menuBanner\" updatetime=\"3\" adurl=\"com.example.other\" imgurl=\"" +
                                     server.Url("/banner.png") + "\" active=\"1\"/></adverts>",
                                 "", 0});
        server.Set("/banner.png", {"200 OK", std::string(png.begin(), png.end()), "", 0});
        // Drops keys loaded earlier, so that building the screen reads them again and sees what is
        // registered here, or finds nothing.
        PluginInterface::UnloadKeys();
        if (fromKeys) {
            const std::string keys = R"({"HouseAds": {"AndroidLink": ")" + server.Url("/ads") + R"("}})";
            Resources::RegisterBytes(PluginInterface::keysResource, std::vector<std::uint8_t>(keys.begin(), keys.end()));
        }
        Screen();
        // The keys have been read by now. Removing them keeps this server's address out of later
        // tests.
        Resources::UnregisterBytes(PluginInterface::keysResource);
        VmHouseAdManager* manager = PluginInterface::HouseAdInstance();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->IsDownloadingNewXML(), fromKeys) << "only an address is worth a download";
        // Set only after creation, so the menu had no address to download from and the empty slot
        // has to start the request.
        if (!fromKeys) manager->serverAddress = server.Url("/ads");

        SceneObject* slot = At("Inventory/Panel/Pages/News/Advert");
        ASSERT_NE(slot, nullptr);
        auto* renderer = slot->FindComponent<VmAdRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->slotName, "menu");
        auto* image = At("Inventory/Panel/Pages/News/Advert/Image")->FindComponent<RawImage>();
        ASSERT_NE(image, nullptr);
        EXPECT_FALSE(slot->activeInTree()) << "the menu opens on its first tab";
        inv->ToggleInventory();
        // The advert's object is inactive until its page is shown, so opening the menu is not
        // enough.
        Click("Inventory/Panel/Tabs/News");
        EXPECT_TRUE(slot->activeInTree());
        if (!fromKeys) {
            EXPECT_EQ(image->color.a, 0.0f) << "clear while there is no advert";
        }
        // One list and one image, however many frames the wait takes.
        bool shown = false;
        // The server answers in real time while frames run as fast as they can. Each round
        // therefore sleeps a millisecond, and the count of 4000 ends the wait if nothing arrives.
        for (int i = 0; i < 4000 && !shown; ++i) {
            Frames(1);
            shown = image->texture != nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(shown);
        // Comparing the whole list catches a slot that asks again on each frame while it waits.
        EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/ads/true", "/banner.png"}));
        EXPECT_EQ(image->texture->width(), 64);
        EXPECT_EQ(image->texture->height(), 40);
        // First pixel: red is 255 and green is 0, so the picture is the one served and its
        // channels are in the right order.
        EXPECT_EQ(image->texture->pixels()[0], 255);
        EXPECT_EQ(image->texture->pixels()[1], 0);
        EXPECT_EQ(image->color.a, 1.0f);
        Click("Inventory/Panel/Pages/News/Advert");
        auto opened = bridge->CallsOf("openStoreToApp");
        // Fatal, because the next line reads the first call. The address must be the adurl from
        // the list.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(std::get<std::string>(opened[0].args[0]), "com.example.other");
    }
}

TEST_F(InventoryScreensTest, TheNewsPageShowsTheHouseAdvertOfTheServerTheKeysName) {
    NewsPageShowsTheServersAdvert(true);
}

TEST_F(InventoryScreensTest, AnEmptyNewsSlotAsksForTheListItselfOnceTheAddressIsSet) {
    NewsPageShowsTheServersAdvert(false);
}

TEST_F(InventoryScreensTest, KindsDrawnByTheirOwnModelShowItScaledToOneBlockOnTheIconLayers) {
    // A stand-in ladder two blocks tall with its foot at the origin; no trapdoor model.
    Resources::RegisterTemplate("Objects/Ladder", [](SceneObject& root) {
        SceneObject* part = root.scene()->CreateObject("Rails", &root);
        auto* r = part->CreateComponent<MeshRenderer>();
        // One block wide, two tall and 0.2 deep. The longest side, 2, must shrink to 1, a scale of
        // 0.5, and the middle at (0.5, 1, 0.1) must move to the origin.
        r->mesh->Set({{0, 0, 0}, {1, 0, 0}, {1, 2, 0.2f}, {0, 2, 0.2f}}, {0, 1, 2, 0, 2, 3}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    });
    Resources::UnregisterTemplate("Objects/Trapdoor");
    // Called once the ladder's model is present and the trapdoor's is gone, so that the trapdoor
    // takes the path without a model.
    RegisterMenuBlockModels(nullptr);
    struct Case {
        BT type;
        bool ownModel;
    };
    for (const Case c : {Case{BT::Ladder, true}, Case{BT::Trapdoor, false}, Case{BT::GrassBlock, false}}) {
        SCOPED_TRACE(std::string(BlockObj::BlockTypeName(c.type)));
        SceneObject* icon = Instantiate(Resources::LoadTemplate(MenuBlockModelPath(static_cast<int>(c.type))), nullptr);
        ASSERT_NE(icon, nullptr);
        const auto renderers = icon->FindComponentsBelow<MeshRenderer>();
        ASSERT_FALSE(renderers.empty());
        // A cube or a panel is the icon's own mesh; a model is a child tree.
        EXPECT_EQ(icon->FindComponent<MeshRenderer>() == nullptr, c.ownModel);
        // The bounds start inside out, so the first vertex sets both corners.
        Vector3 lo(1e9f), hi(-1e9f);
        for (MeshRenderer* r : renderers) {
            // The icon cameras draw by layer, so a part outside this range would not belong to an
            // icon. The upper bound itself is excluded.
            EXPECT_GE(r->sceneObject()->layer(), kFirstIconLayer);
            EXPECT_LT(r->sceneObject()->layer(), kFirstIconLayer + kIconLayers);
            EXPECT_FALSE(r->material->fog);
            for (const Vector3& v : r->mesh->vertices()) {
                // World space, so that scaling and shifting done on parent objects are included;
                // the 1 in the last component lets the translation take effect.
                const Vector3 p = Vector3(r->sceneObject()->localToWorldMatrix() * Vector4(v, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        if (c.ownModel) {
            const Vector3 size = hi - lo;
            EXPECT_NEAR(std::max(size.x, std::max(size.y, size.z)), 1.0f, 1e-4f) << "the largest side is one block";
            EXPECT_NEAR(glm::length((lo + hi) * 0.5f), 0.0f, 1e-4f) << "centred on the icon";
        }
        DestroyNow(icon);
    }
    // The template registry outlives the test, so the ladder must not stay behind in it.
    Resources::UnregisterTemplate("Objects/Ladder");
}

// Builds the screen directly because Screen has no tutorial option. inv is left unset, so this
// test looks things up by path and scene alone.
TEST_F(InventoryScreensTest, TheTutorialsCopyHasNoAdvertSlot) {
    InventoryScreenOptions o;
    o.isTutorial = true;
    screen = BuildInventoryScreen(host->scene(), o);
    Frames(1);
    ASSERT_NE(At("Inventory/Panel/Pages/News"), nullptr);
    EXPECT_EQ(At("Inventory/Panel/Pages/News/Advert"), nullptr);
    // Searching the whole scene also catches a renderer placed somewhere other than the News page.
    EXPECT_TRUE(host->scene().FindComponentsInScene<VmAdRenderer>().empty());
}

TEST_F(InventoryScreensTest, TheRewardScreenPresentsSkipsAndCloses) {
    Screen();
    VideoWatchReward* reward = screen.reward;
    // Positions 4, 5 and 7 lie past the four free kinds in the sorted list.
    std::vector<BlockObj*> blocks = {inv->blockObjs[4].Get(), inv->blockObjs[5].Get(), inv->blockObjs[7].Get()};
    reward->sceneObject()->SetActive(true);
    reward->ShowRewardScreen(blocks, false);
    SceneObject* holder = reward->blockHolder.Get();
    // Fatal, since the children are indexed from here on.
    ASSERT_EQ(holder->childCount(), 3u);
    EXPECT_EQ(holder->FindComponent<GridLayout>()->padding.left, 40.0f);
    EXPECT_EQ(holder->FindComponent<RectTransform>()->width(), 600.0f);
    // The text says that 3 blocks are unlocked. It is filled in at once but stays hidden until its
    // turn.
    EXPECT_EQ(reward->blockText->sceneObject()->FindComponent<Text>()->text, "3个方块已解锁");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(holder->GetChild(i)->activeFlag());
    EXPECT_FALSE(reward->blockText->sceneObject()->activeFlag());
    // The presentation: congratulations, then the count, then each block in turn.
    Frames(2);
    EXPECT_TRUE(reward->congratulations->sceneObject()->activeFlag());
    // Frames per second from the step length. Adding 0.5 before the cut rounds to the nearest
    // number, so a division that lands just under 60 still gives 60.
    const int perSecond = static_cast<int>(1.0f / Time::deltaTime() + 0.5f);
    // Two seconds is far enough for the count and the first block, but the presentation is still
    // running, so the tap below has something to skip.
    Frames(perSecond * 2);
    EXPECT_TRUE(reward->blockText->sceneObject()->activeFlag());
    EXPECT_TRUE(holder->GetChild(0)->activeFlag());
    EXPECT_FALSE(reward->continueText->activeFlag());
    // A tap skips to the end: every block shown at 1.5, "continue" offered.
    reward->CloseRewardScreen();
    // Skipping must leave what the full run would have reached: with the presentation merely
    // stopped, later blocks would stay hidden or half grown.
    EXPECT_FALSE(reward->Presenting());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(holder->GetChild(i)->activeFlag());
        EXPECT_EQ(holder->GetChild(i)->localScale(), Vector3(1.5f));
    }
    EXPECT_TRUE(reward->continueText->activeFlag());
    EXPECT_FALSE(reward->unlockMoreBlocksButton->sceneObject()->activeFlag());
    // The next tap closes it: the game's canvas back, the screen's object inactive.
    reward->CloseRewardScreen();
    Frames(1);
    EXPECT_FALSE(reward->sceneObject()->activeFlag());
    EXPECT_EQ(holder->childCount(), 0u);
    // While firstClick is true a tap skips, and once it is false a tap closes. Closing has to set
    // it again, or the next reward would vanish on the first tap.
    EXPECT_TRUE(reward->firstClick);
}

TEST_F(InventoryScreensTest, AnUninterruptedPresentationEndsOnContinue) {
    Screen();
    VideoWatchReward* reward = screen.reward;
    // The second video of a reward screen: its unlock-more offer was used up.
    reward->videoFromRewardScreen = true;
    // Set before showing, since the end of the presentation uses it to decide whether to offer
    // another video.
    reward->unlockButtonEnabled = false;
    reward->sceneObject()->SetActive(true);
    reward->ShowRewardScreen({inv->blockObjs[4].Get()}, true);
    const int perSecond = static_cast<int>(1.0f / Time::deltaTime() + 0.5f);
    // Four seconds is ample for a single block, so the run ends without a tap.
    Frames(perSecond * 4);
    EXPECT_FALSE(reward->Presenting());
    // A natural end shows the continue button, whereas a skipped one shows the continue text; the
    // two must not appear together.
    EXPECT_TRUE(reward->continueButton->activeFlag());
    EXPECT_FALSE(reward->continueText->activeFlag());
    EXPECT_FALSE(reward->unlockMoreBlocksButton->sceneObject()->activeFlag()) << "never shown";
    // Already false, so the one click below closes the screen and does not count as a skip.
    EXPECT_FALSE(reward->firstClick);
    Click("Reward Screen/Screen/Continue");
    Frames(1);
    EXPECT_FALSE(reward->sceneObject()->activeFlag());
}

TEST_F(InventoryScreensTest, UnlockMoreAsksForAVideoOfThePresentedCategoryThenCloses) {
    Screen(false);
    VideoWatchReward* reward = screen.reward;
    // Holds the reward back, so that the waiting state, with its pending category and dark panel,
    // can be looked at before Grant.
    Delayed(true);
    reward->sceneObject()->SetActive(true);
    BlockObj* flower = nullptr;
    for (auto& b : inv->blockObjs)
        if (b->category == BC::Flower) {
            flower = b.Get();
            break;
        }
    reward->ShowRewardScreen({flower}, false);
    reward->UnlockMoreBlocks();
    EXPECT_TRUE(reward->secondVideo);
    EXPECT_FALSE(reward->unlockButtonEnabled);
    // Checked before it is read, as reading an empty optional is undefined.
    ASSERT_TRUE(inv->pendingVideoCategory().has_value());
    EXPECT_EQ(*inv->pendingVideoCategory(), BC::Flower);
    EXPECT_TRUE(reward->darkPanel->activeFlag());
    reward->UnlockMoreBlocks();  // only once
    // The first press used up the offer, so the second one must not start another video.
    EXPECT_EQ(Requested().size(), 1u);
    Grant();
    // The video counts for the category that was pending when it was granted, the one of the block
    // on show.
    EXPECT_EQ(Serialization::GetVideosWatched(BC::Flower), 1);
}

TEST_F(InventoryScreensTest, PopupOffersADragonOnFirstStartThenBlocks) {
    // Returned through a link that captures the list by reference, in place of the creature side.
    std::vector<Creature::CreatureType> left = {Creature::CreatureType::RedDragon, Creature::CreatureType::WhiteDragon};
    std::vector<Creature::CreatureType> spawned;
    InventoryScreenOptions o;
    screen = BuildInventoryScreen(host->scene(), o);
    inv = screen.controller;
    inv->creatureLinks.availableCreatureTypes = [&] { return left; };
    inv->creatureLinks.spawner = [&](Creature::CreatureType t) { spawned.push_back(t); };
    inv->creatureLinks.startHatching = [](bool) {};
    std::time_t clock = 1700000000;
    // The popup's clock is replaced before the first frame, in which it makes its offer and stores
    // the time.
    screen.popup->now = [&] { return clock; };
    Frames(1);
    PopupVideo* popup = screen.popup;
    EXPECT_TRUE(popup->showCreature);
    EXPECT_EQ(popup->textBox->text, "Get Free \nDragon!");
    // Storing the time of the offer starts the wait for the next dragon.
    EXPECT_EQ(Serialization::GetString("timesincedragon"), PopupVideo::FormatTime(clock));
    // A dragon on offer: an egg video and the offered dragon at once; then blocks. The
    // first press comes before the dragon tutorial (which it starts) and plays as well;
    // only the clearing of YesResponseAction waits for that tutorial.
    const Creature::CreatureType offered = popup->creatureType;
    int kept = 0;
    // Only whether the action is still set is checked, not whether it ran.
    inv->YesResponseAction = [&kept] { ++kept; };
    // The offered type was copied above because this press takes the offer and turns the popup to
    // blocks.
    popup->PlayVideo();
    EXPECT_EQ(Requested(), (std::vector<std::string>{"Egg"}));
    EXPECT_EQ(spawned, (std::vector<Creature::CreatureType>{offered}));
    EXPECT_FALSE(popup->showCreature);
    EXPECT_EQ(popup->textBox->text, "Get Free \nBlocks!");
    EXPECT_TRUE(static_cast<bool>(inv->YesResponseAction)) << "kept before the dragon tutorial is done";
    Serialization::SetBool("DragonTutorialComplete", true);
    popup->PlayVideo();
    EXPECT_FALSE(static_cast<bool>(inv->YesResponseAction)) << "cleared once it is done";
    // That press offered blocks: a block video counted for the rotation's category.
    EXPECT_EQ(Requested().back(), "Voxel");
    // One, not two: the egg video before it did not count towards a block category.
    EXPECT_EQ(Serialization::GetVideosWatched(BC::Basic), 1);
    // A day later the next press plays a block video and switches to a dragon.
    clock += 86400;
    // A day is 86400 seconds. The press still plays what was on offer, blocks, and the switch to a
    // dragon shows only afterwards.
    popup->PlayVideo();
    EXPECT_EQ(Requested().back(), "Voxel");
    EXPECT_TRUE(popup->showCreature);
    // The stored time moves on to the new clock, so the wait starts afresh from this offer.
    EXPECT_EQ(Serialization::GetString("timesincedragon"), PopupVideo::FormatTime(clock));
}

TEST_F(InventoryScreensTest, PopupOffersTheFirstDragonWhenTheCreatureSideStartsAfterIt) {
    // The egg screen lists the dragons left only from its own first frame, after the popup's.
    std::vector<Creature::CreatureType> left;
    InventoryScreenOptions o;
    screen = BuildInventoryScreen(host->scene(), o);
    inv = screen.controller;
    inv->creatureLinks.availableCreatureTypes = [&] { return left; };
    Frames(1);
    PopupVideo* popup = screen.popup;
    EXPECT_FALSE(popup->showCreature) << "nothing to offer yet";
    // The link returns this list by reference capture, so the change is visible at the popup's
    // next frame.
    left = {Creature::CreatureType::RedDragon};
    Frames(1);
    EXPECT_TRUE(popup->showCreature);
    EXPECT_EQ(popup->creatureType, Creature::CreatureType::RedDragon);
    EXPECT_EQ(popup->textBox->text, "Get Free \nDragon!");
    // Asked once: the offer stands until a press takes it.
    left.clear();
    // The offer holds its own copy of the type, so emptying the list does not withdraw it.
    Frames(3);
    EXPECT_TRUE(popup->showCreature);
}

TEST_F(InventoryScreensTest, PopupGoesAwayWhenEverythingIsUnlocked) {
    Screen();
    // A reference that turns empty once its object is destroyed; a plain pointer would be left
    // dangling and could not be tested.
    ObjectRef<SceneObject> popup(screen.popup->sceneObject());
    for (auto& b : inv->blockObjs)
        if (b->category != BC::None) Unlock(b->type);
    inv->PlayVideo("Basic");  // recomputes the all-unlocked state
    inv->WatchCreatureEggVideo();  // no creature side: nothing to give
    EXPECT_TRUE(inv->allBlocksUnlocked());
    EXPECT_TRUE(inv->allDragonsUnlocked());
    const int perSecond = static_cast<int>(1.0f / Time::deltaTime() + 0.5f);
    // The popup looks at the unlocked state only from time to time, so six seconds leave room for
    // its refresh.
    Frames(perSecond * 6);
    EXPECT_FALSE(popup) << "destroyed by its refresh";
}

TEST(PopupVideoTime, StoredTimeRoundTripsAndBadTextIsRefused) {
    const std::time_t t = 1766650000;
    // The test goes from time to text and back rather than comparing with a fixed text, so it does
    // not depend on the machine's time zone.
    const std::string text = PopupVideo::FormatTime(t);
    ASSERT_TRUE(PopupVideo::ParseTime(text).has_value());
    EXPECT_EQ(*PopupVideo::ParseTime(text), t);
    // The refused texts cover a plain word, an empty text, month 13, hour 25 and a valid time with
    // one character too many. So ranges are checked and the whole text has to be used.
    for (const char* bad : {"dragontime", "", "2026-13-01 00:00:00", "2026-01-01 25:00:00", "2026-01-01 10:00:00x"})
        EXPECT_FALSE(PopupVideo::ParseTime(bad).has_value()) << bad;
}

TEST_F(InventoryScreensTest, RewardButtonKeysAndTheirUnlock) {
    struct Case {
        AdKeyType type;
        const char* inputKey;
        const char* expectKey;  // null: a fresh identifier
    };
    for (const Case& c : {Case{AdKeyType::Guid, "", nullptr}, Case{AdKeyType::ParentName, "", "Holder"},
                          Case{AdKeyType::Input, "MyReward", "MyReward"}}) {
        SceneObject* parent = host->scene().CreateObject("Holder");
        SceneObject* o = host->scene().CreateObject("Reward Button", parent);
        o->CreateComponent<Button>();
        auto* b = o->CreateComponent<ADButton>();
        b->adKeyType = c.type;
        b->key = c.inputKey;
        // The button settles its key when it starts, which is why type and input key are set
        // before this frame.
        Frames(1);
        if (c.expectKey) {
            EXPECT_EQ(b->key, c.expectKey);
        } else {
            // The usual written form of such an identifier: 32 hexadecimal digits and four
            // hyphens.
            EXPECT_EQ(b->key.size(), 36u);
        }
        EXPECT_TRUE(o->activeFlag());
        ASSERT_TRUE(o->FindComponent<Button>()->Press());  // granted at once without a layer
        // The reward is stored as 1 under the button's key, so buttons that share a key share
        // their unlock.
        EXPECT_EQ(Serialization::GetInt(b->key), 1);
        // The button hides itself in a later frame, not inside the press.
        Frames(1);
        EXPECT_FALSE(o->activeFlag());
        // Removes the button along with its parent before the next case creates another Holder.
        DestroyNow(parent);
    }
    EXPECT_NE(ADButton::NewGuid(), ADButton::NewGuid());
}

TEST_F(InventoryScreensTest, UnlockedLabels) {
    Screen();
    SceneObject* o = host->scene().CreateObject("Label");
    o->CreateComponent<Text>();
    // The test picks no category for this label, and it then counts creatures, as the stored
    // number set below shows.
    auto* creatures = o->CreateComponent<UnlockedBlocksText>();
    creatures->inventoryController = inv;
    SceneObject* d = host->scene().CreateObject("Dragons");
    d->CreateComponent<Text>();
    // This label takes its total from the field, while the one above uses its own 31, so the same
    // stored count reads 5/21 here and 5/31 there.
    d->CreateComponent<UnlockedDragonsText>()->totalCreatures = 21;
    // Stored before the frame, because both labels write their text during it.
    Serialization::SetNumberCreaturedUnlocked(5);
    Frames(1);
    EXPECT_EQ(creatures->categorySize, 31);
    EXPECT_EQ(o->FindComponent<Text>()->text, "Unlocked: 5/31");
    EXPECT_EQ(d->FindComponent<Text>()->text, "Unlocked: 5/21");
}

}  // namespace
}  // namespace emberloft
