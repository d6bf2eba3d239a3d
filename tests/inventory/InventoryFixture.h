/*
 * Common ground for tests of the inventory: SetUp prepares the services and a scripted key source,
 * and Build lays out a minimal menu by hand and leaves its controller in inv. The lookup helpers
 * read through inv, so they need a menu first and describe the latest one. Dialogs and keys take
 * effect as frames pass, which is why several helpers step the host themselves; a test that
 * measures time has to allow for those frames.
 */
#pragma once
// A controller over a few hand-made entries (or the game's whole catalog), with the
// message box, the advert layer and a player to equip. Rewards are granted within the
// request (immediate) or only when the test says so (delayed, as the desktop layer does).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdEmpty.h"
#include "ads/AdsFixture.h"
#include "ads/PluginInterface.h"
#include "ads/VideoAdsManager.h"
#include "blocks/BlockObj.h"
#include "game/PlayerController.h"
#include "inventory/BlockUIItem.h"
#include "inventory/InventoryCatalog.h"
#include "inventory/InventoryController.h"
#include "inventory/InventoryScreen.h"
#include "inventory/InventoryVideoIcon.h"
#include "inventory/VideoWatchReward.h"
#include "persistence/Serialization.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "support/BlockWorldFixture.h"
#include "ui/VmMessageBox.h"
#include "ui/VmMessageBoxTemplate.h"

namespace emberloft::test {

using BT = BlockObj::BlockType;
using BC = BlockObj::BlockCategory;

// Filled by position in the tests' brace lists, so the order of the fields matters.
struct Kind {
    BT type;
    BC category;
    // Also the key the menu sorts by. Zero puts a kind at the front but does not by itself unlock
    // it.
    int videosToUnlock;
};

class InventoryTest : public AdsTest {
protected:
    // The base comes first because the lines after it already use the host. The closing frame lets
    // the new objects start before the test body runs.
    void SetUp() override {
        AdsTest::SetUp();
        VmMessageBoxTemplate::Create();
        AdEmpty::Get();
        auto source = std::make_unique<QueuedButtons>();
        // Taken before the move below, which leaves source empty. The input owns the key source
        // from then on and buttons merely points to it.
        buttons = source.get();
        host->input().AddSource(std::move(source));
        player = host->scene().CreateObject("Player")->CreateComponent<PlayerController>();
        Frames(1);
    }

    /// Rewards wait for Grant() (true) or arrive within the request (false).
    void Delayed(bool on) { AdEmpty::Instance()->AdTag = on; }
    // Grant and Refuse enter through the same call that delivers a platform's answer; the text
    // alone decides which of the two it is.
    void Grant() { AdEmpty::Instance()->ReceiveRewardFromAndroid("Reward"); }
    void Refuse() { AdEmpty::Instance()->ReceiveRewardFromAndroid("fail"); }

    /// Entries in scene order, four hot-bar slots and a controller over them (created at once).
    InventoryController* Build(const std::vector<Kind>& kinds, bool create = true, bool tutorial = false) {
        Scene& scene = host->scene();
        SceneObject* entries = scene.CreateObject("Entries");
        // The cast picks one overload: CreateObject accepts a SceneObject or a RectTransform as
        // parent, so a bare nullptr would be ambiguous.
        auto* root = RectTransform::CreateObject("Menu", static_cast<SceneObject*>(nullptr));
        inv = root->sceneObject()->CreateComponent<InventoryController>();
        // Set before Create, because a tutorial copy already differs during creation: it does not
        // subscribe to watched videos.
        inv->isTutorial = tutorial;
        for (const Kind& k : kinds) {
            auto* b = scene.CreateObject(std::string(BlockObj::BlockTypeName(k.type)), entries)->CreateComponent<BlockObj>();
            b->type = k.type;
            b->category = k.category;
            b->videosToUnlock = k.videosToUnlock;
            // The model builder does nothing, so the entries need no art and the tests do not
            // depend on any.
            b->model = {"Test/NoModel", [](SceneObject&) {}};
            inv->blockObjs.emplace_back(b);
        }
        Camera* cam = scene.CreateObject("Icon Camera")->CreateComponent<Camera>();
        // Each slot needs a toggle, an image below it and the item joining them. Names run from
        // Slot1 to Slot4 while positions in selectionButtons run from 0 to 3.
        for (int i = 0; i < 4; ++i) {
            auto* slot = RectTransform::CreateObject("Slot" + std::to_string(i + 1), root);
            auto* toggle = slot->sceneObject()->CreateComponent<Toggle>();
            RectTransform::CreateObject("Icon", slot)->sceneObject()->CreateComponent<RawImage>();
            auto* item = slot->sceneObject()->CreateComponent<BlockUIItem>();
            item->Button = toggle;
            item->renderCam = cam;
            inv->selectionButtons.emplace_back(item);
        }
        // Tests refer to these by number, so the assignment is fixed: 0 basic, 1 special, 2
        // flower, 3 house, 4 creatures.
        for (int i = 0; i < 5; ++i) holders[i] = RectTransform::CreateObject("Holder" + std::to_string(i), root)->sceneObject();
        inv->basicBlockButtonHolder = holders[0];
        inv->specialBlockButtonHolder = holders[1];
        inv->flowerBlockButtonHolder = holders[2];
        inv->houseBlockButtonHolder = holders[3];
        inv->ponyBlockButtonHolder = holders[4];
        inv->blockButtonTemplate = {"Test/Button", [](SceneObject& r) { BuildInventoryButton(r, false); }};
        inv->creatureButtonTemplate = {"Test/CreatureButton", [](SceneObject& r) { BuildInventoryButton(r, true); }};
        inv->renderCam = cam;
        inv->ponyRenderCam = cam;
        panel = RectTransform::CreateObject("Panel", root)->sceneObject();
        // The menu starts closed, so the first toggle of a fresh menu is an opening.
        panel->SetActive(false);
        interaction = RectTransform::CreateObject("Interaction", root)->sceneObject();
        inv->InventoryPanel = panel;
        inv->playerInteraction = interaction;
        // Last, since creation uses the fields filled in above. With create false the caller can
        // add links first and must then call Create itself.
        if (create) inv->Create();
        return inv;
    }
    /// The game's own catalog.
    InventoryController* BuildCatalog() {
        std::vector<Kind> kinds;
        // Copies just type, category and price, so even the full catalog is built with the empty
        // models.
        for (const InventoryEntry& e : InventoryEntries()) kinds.push_back({e.type, e.category, e.videosToUnlock});
        return Build(kinds);
    }

    // Gives the first entry of that type, passing over references that are empty, or null when
    // there is none.
    BlockObj* Entry(BT type) const {
        for (auto& r : inv->blockObjs)
            if (r && r->type == type) return r.Get();
        return nullptr;
    }
    // Null when the menu made no button for the kind.
    SceneObject* ButtonOf(BT type) const {
        auto it = inv->blockButtons.find(type);
        return it == inv->blockButtons.end() ? nullptr : it->second.Get();
    }
    InventoryVideoIcon* Badges(BT type) const {
        SceneObject* b = ButtonOf(type);
        return b ? b->FindComponent<InventoryVideoIcon>() : nullptr;
    }
    /// The number on a kind's video badge, or -1 when the badge is hidden.
    int BadgeNumber(BT type) const {
        InventoryVideoIcon* v = Badges(type);
        if (!v || !v->VideoIconShowing()) return -1;
        // std::stoi throws on text that does not start with a number, so a damaged badge cannot
        // pass for the hidden one's -1.
        return std::stoi(v->videoAmount->text);
    }
    // Only for kinds that have a button with an image below it.
    Color ImageColor(BT type) const { return ButtonOf(type)->FindComponentBelow<RawImage>(true)->color; }
    bool Unlocked(BT type) const { return Serialization::GetBlockUnlocked(type); }
    // Writes just the stored flag. The category's count, the badge and the picture are left as
    // they were.
    void Unlock(BT type) { Serialization::SetInt(BlockObj::BlockTypeName(type), 1); }

    /// The message box's current (or first queued) message title; empty when none.
    std::string BoxTitle() {
        // A message that was just shown is still queued; this frame makes it current.
        Frames(1);
        VmMessageBox* box = VmMessageBox::_Instance();
        if (!box || !box->m_CurrentMessage) return {};
        return box->m_CurrentMessage->Title;
    }
    // Steps no frame, so call BoxTitle first when the message may still be queued.
    std::string BoxMessage() {
        VmMessageBox* box = VmMessageBox::_Instance();
        return box && box->m_CurrentMessage ? box->m_CurrentMessage->Message : std::string();
    }
    // The assertion leaves only this helper, not the calling test, so a missing box is reported
    // and the test goes on.
    void Answer(VmMsgBoxResponse r) {
        Frames(1);
        ASSERT_TRUE(VmMessageBox::_Instance()->m_CurrentMessage.has_value()) << "no box to answer";
        VmMessageBox::_Instance()->FinishMsgDialog(r);
    }
    void DismissBoxes() {
        // The limit of eight keeps a box that reopens on every answer from hanging the test. The
        // frame in the loop brings up the next queued message.
        for (int i = 0; i < 8 && VmMessageBox::IsShowingDialog(); ++i) {
            VmMessageBox::_Instance()->FinishMsgDialog(VmMsgBoxResponse::OK);
            Frames(1);
        }
    }
    // One frame down and one up, so that a second Tap of the same key counts as a new press. A tap
    // therefore moves timers on by two frames.
    void Tap(const std::string& button) {
        buttons->Set(button, true);
        Frames(1);
        buttons->Set(button, false);
        Frames(1);
    }
    // Holds the requests of the whole test so far, oldest first, and not just the latest.
    std::vector<std::string> Requested() const { return PluginInterface::VideoAdsInstance()->requested; }

    QueuedButtons* buttons = nullptr;
    PlayerController* player = nullptr;
    // Replaced by each Build; an earlier menu stays in the scene until the test destroys it.
    InventoryController* inv = nullptr;
    SceneObject* holders[5] = {};
    SceneObject* panel = nullptr;
    SceneObject* interaction = nullptr;
};

}  // namespace emberloft::test
