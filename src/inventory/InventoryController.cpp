/*
 * Runs the block and creature menu, the hot bar and the unlocking of both through rewarded videos.
 * Create sorts the entries by price, builds a button for each and subscribes to the video manager.
 * A click on an unlocked block fills the selected slot; a locked one offers a video, and PlayVideo
 * then picks the category and StartBlockVideo remembers it. The grant comes back through
 * VideoWatched to ApplyBlockVideo, which raises the stored counter, unlocks blocks and refreshes
 * the buttons. blockCategory and nextVideoCategory hold the rotation that requests without a
 * category follow.
 */
#include "inventory/InventoryController.h"

// Index: creation and the menu; the hot bar and the buttons; the per-frame step; the
// icons; the video flows.
#include <algorithm>
#include <optional>

#include "ads/AdEmpty.h"
#include "ads/AdMob.h"
#include "ads/GoogleAnalytics.h"
#include "ads/VmHouseAdManager.h"
#include "ads/PluginInterface.h"
#include "ads/VideoAdsManager.h"
#include "game/PlayerController.h"
#include "inventory/BlockUIItem.h"
#include "inventory/InventoryVideoIcon.h"
#include "inventory/VideoWatchReward.h"
#include "persistence/Serialization.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/VmMessageBox.h"

namespace emberloft {

namespace {

constexpr BlockObj::BlockType kAlwaysUnlocked[] = {BlockObj::BlockType::GrassBlock, BlockObj::BlockType::Gravel,
                                                   BlockObj::BlockType::GravelGrass, BlockObj::BlockType::Sand};

bool IsAlwaysUnlocked(BlockObj::BlockType t) {
    return std::find(std::begin(kAlwaysUnlocked), std::end(kAlwaysUnlocked), t) != std::end(kAlwaysUnlocked);
}

// This and the next two lookups pass a null button through as null, so callers can chain them and
// test just the result.
RawImage* ImageOf(SceneObject* button) { return button ? button->FindComponentBelow<RawImage>(true) : nullptr; }
Button* ButtonOf(SceneObject* button) { return button ? button->FindComponentBelow<Button>(true) : nullptr; }
InventoryVideoIcon* BadgesOf(SceneObject* button) {
    return button ? button->FindComponentBelow<InventoryVideoIcon>(true) : nullptr;
}
void EmptyLabel(SceneObject* button) {
    if (!button) return;
    // The label is the button's own text, not the badge's number.
    if (SceneObject* label = button->Find("Text"))
        if (Text* t = label->FindComponent<Text>()) t->text.clear();
}
void SetColor(SceneObject* button, const Color& c) {
    if (RawImage* img = ImageOf(button)) img->color = c;
}

/// "BlueOrangeDragon" as "Blue Orange Dragon", so a label can wrap it.
std::string SpacedName(std::string_view name) {
    // Splits before each capital letter except at the start, so a run of capitals comes apart:
    // "ABTest" gives "A B Test". Digits stay attached to what precedes them.
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += ' ';
        out += name[i];
    }
    return out;
}

constexpr Color kOpaqueWhite{1, 1, 1, 1};
constexpr Color kHalfWhite{1, 1, 1, 0.5f};
constexpr Color kBlack{0, 0, 0, 1};

// Gives a position from 0 to 3 for the arrays kept per category, or -1 for a value outside them.
// Test for -1 before indexing.
int CategoryIndex(BlockObj::BlockCategory c) {
    const int i = static_cast<int>(c);
    return i >= 0 && i < 4 ? i : -1;
}

}  // namespace

// ------------------------------------------------------------------ creation and the menu

void InventoryController::Start() {
    if (!created_) Create();
}

void InventoryController::Create() {
    // Start and an outside caller such as InventoryBlockImages can come in either order. The flag
    // lets the first call do the work and the second return, so buttons and subscriptions are not
    // doubled.
    if (created_) return;
    created_ = true;
    // Counters of 0 or 1 start at 0; larger ones are kept.
    Serialization::SetVideosWatched(Serialization::GetVideosWatched(BlockCategory::None), BlockCategory::None);
    // Has to follow the counter write above, because the badges show numbers worked out from those
    // counters.
    SetupInventory();
    if (!isTutorial) {
        PluginInterface::AdmobInstance();
        VideoAdsManager* videos = PluginInterface::VideoAdsInstance();
        // The house adverts' list: from its cache, and fresh from the server when the keys name
        // one (without an address a forced download could only log that it has none).
        if (VmHouseAdManager* houseAds = PluginInterface::HouseAdInstance()) {
            if (houseAds->serverAddress.empty())
                houseAds->LoadXmlFromCache();
            else
                houseAds->Create();
        }
        if (AdMob* ads = PluginInterface::AdmobInstance()) ads->HideBanner();
        PluginInterface::GoogleAnalyticsInstance();
        if (videos) {
            // The handlers hold an ObjectRef instead of this, and check it on each call, since the
            // video manager may outlive the menu. The returned subscriptions are kept for
            // OnDestroy.
            ObjectRef<InventoryController> self(this);
            watchedSubscription_ = videos->OnVideoWatched.Subscribe([self](const std::string& id) {
                if (InventoryController* c = self.Get()) c->VideoWatched(id);
            });
            noVideoSubscription_ = videos->NoVideoAvailable.Subscribe([self](const std::string& id) {
                if (InventoryController* c = self.Get()) c->NoVideosAvailable(id);
            });
            videoFacade_ = videos;
        }
    }
    // Starts as false even when everything is unlocked already; PlayVideo and ApplyBlockVideo work
    // it out from the entries.
    allBlocksUnlocked_ = false;
    allDragonsUnlocked_ = false;
}

void InventoryController::OnDestroy() {
    // videoFacade_ is set only where Create subscribed. For the tutorial's copy it stays unset,
    // the cast of null gives null, and there is nothing to unsubscribe.
    if (auto* videos = dynamic_cast<VideoAdsManager*>(videoFacade_.Get())) {
        videos->OnVideoWatched.Unsubscribe(watchedSubscription_);
        videos->NoVideoAvailable.Unsubscribe(noVideoSubscription_);
    }
}

void InventoryController::SortBlockObjs() {
    // Stability matters because other code addresses entries by position. Prices 3, 0, 1, 0 become
    // 0, 0, 1, 3 with the two zeros in their former order. An empty reference sorts as price 0.
    std::stable_sort(blockObjs.begin(), blockObjs.end(), [](const ObjectRef<BlockObj>& a, const ObjectRef<BlockObj>& b) {
        const int va = a ? a->videosToUnlock : 0, vb = b ? b->videosToUnlock : 0;
        return va < vb;
    });
    blockObjsList = blockObjs;
}

SceneObject* InventoryController::HolderFor(BlockCategory category) const {
    switch (category) {
        case BlockCategory::Basic: return basicBlockButtonHolder.Get();
        case BlockCategory::Special: return specialBlockButtonHolder.Get();
        case BlockCategory::Flower: return flowerBlockButtonHolder.Get();
        case BlockCategory::House: return houseBlockButtonHolder.Get();
        case BlockCategory::None: break;
    }
    return nullptr;
}

Camera* InventoryController::CameraFor(const BlockObj& block) const {
    // A camera chosen for this block by iconCamera comes first; an unset function or a null result
    // falls back to the shared renderCam.
    if (iconCamera)
        if (Camera* c = iconCamera(block)) return c;
    return renderCam.Get();
}

void InventoryController::SetupInventory() {
    rated = Serialization::GetRated();
    SortBlockObjs();
    blockButtons.clear();
    ponyButtons.clear();
    // The shared icon camera is on just for the block loop and goes off before the creature
    // buttons are built.
    if (Camera* cam = renderCam.Get()) cam->SetEnabled(true);
    ObjectRef<InventoryController> self(this);
    // Each read is a store query; nothing below changes the video counters.
    std::optional<int> watchedIn[4];
    for (const ObjectRef<BlockObj>& ref : blockObjs) {
        BlockObj* block = ref.Get();
        if (!block) continue;
        SceneObject* holder = HolderFor(block->category);
        SceneObject* button = blockButtonTemplate ? Instantiate(blockButtonTemplate, holder) : nullptr;
        if (!button) continue;
        if (!holder) button->SetActive(false);  // a kind of no category has no panel
        button->SetName(std::string(BlockObj::BlockTypeName(block->type)));
        EmptyLabel(button);
        const int slot = CategoryIndex(block->category);
        if (slot >= 0 && !watchedIn[slot]) watchedIn[slot] = Serialization::GetVideosWatched(block->category);
        const int watched = slot >= 0 ? *watchedIn[slot] : Serialization::GetVideosWatched(block->category);
        bool unlocked = block->CheckIfUnlocked();
        if (!unlocked) SetColor(button, kHalfWhite);
        if (RawImage* img = ImageOf(button)) {
            block->CreateMenuIcon(CameraFor(*block), img);
            if (Button* b = ButtonOf(button)) b->tintTarget = img;
        }
        if (Button* b = ButtonOf(button)) {
            ObjectRef<BlockObj> entry(block);
            ObjectRef<SceneObject> buttonRef(button);
            // selectedPos is read at click time, so the block goes to the slot selected then and
            // not to the one selected when the button was built. For a locked block
            // SetSelectionButton offers a video instead.
            b->onClick.Subscribe([self, entry] {
                if (InventoryController* c = self.Get()) c->SetSelectionButton(entry.Get(), nullptr, c->selectedPos);
            });
            b->onClick.Subscribe([buttonRef] {
                if (InventoryVideoIcon* badges = BadgesOf(buttonRef.Get())) badges->HideNewIcon();
            });
        }
        button->SetLocalScale({3, 3, 3});
        // ApplyBlockVideo finds the button again by this key. If two entries share a type, the
        // later button replaces the earlier one in the map.
        blockButtons[block->type] = button;
        // The starting kinds are stored as unlocked on each setup and read back, so the branch
        // below shows them as unlocked instead of giving them a video count.
        if (IsAlwaysUnlocked(block->type)) {
            Serialization::SetBlockUnlocked(*block, true);
            unlocked = block->CheckIfUnlocked();
        }
        InventoryVideoIcon* badges = BadgesOf(button);
        if (unlocked) {
            if (badges) badges->HideVideoIcon();
            SetColor(button, kOpaqueWhite);
        } else if (badges) {
            // For a price of 5 with 2 videos watched in the category the badge shows 3.
            badges->SetVideosLeft(block->videosToUnlock - watched);
        }
    }
    if (Camera* cam = renderCam.Get()) cam->SetEnabled(false);
    picturesToDraw_.clear();
    // Casts each number to a kind, so the creature kinds must be numbered from 0 without gaps up
    // to kCreatureTypeCount.
    for (int i = 0; i < Creature::kCreatureTypeCount; ++i) {
        const auto type = static_cast<CreatureType>(i);
        SceneObject* holder = ponyBlockButtonHolder.Get();
        SceneObject* button = creatureButtonTemplate ? Instantiate(creatureButtonTemplate, holder) : nullptr;
        if (!button) continue;
        button->SetName(std::string(Creature::TypeName(type)));
        EmptyLabel(button);
        SetColor(button, Serialization::GetCreatureUnlocked(type) ? kOpaqueWhite : kBlack);
        if (Button* b = ButtonOf(button)) {
            ObjectRef<SceneObject> buttonRef(button);
            b->onClick.Subscribe([self, type] {
                if (InventoryController* c = self.Get()) c->CreatureIconPress(type);
            });
            b->onClick.Subscribe([buttonRef] {
                if (InventoryVideoIcon* badges = BadgesOf(buttonRef.Get())) badges->HideNewIcon();
            });
        }
        RawImage* img = ImageOf(button);
        if (img && creatureLinks.createMenuIcon) {
            // Drawn when the menu first opens: each picture builds a whole creature.
            picturesToDraw_.push_back(type);
        } else if (SceneObject* label = button->Find("Text")) {
            // Until the creature side renders icons, the button names its kind.
            if (Text* t = label->FindComponent<Text>()) t->text = SpacedName(Creature::TypeName(type));
        }
        if (img)
            if (Button* b = ButtonOf(button)) b->tintTarget = img;
        button->SetLocalScale({3, 3, 3});
        ponyButtons[type] = button;
    }
    // Each call also selects the slot it fills, so counting down from 3 leaves slot 0 selected.
    // The first four sorted entries have to be unlocked, since a locked one would open the video
    // offer here during setup.
    for (int pos = 3; pos >= 0; --pos)
        if (static_cast<std::size_t>(pos) < blockObjs.size()) SetSelectionButton(blockObjs[static_cast<std::size_t>(pos)].Get(), nullptr, pos);
}

// ------------------------------------------------------------------ the hot bar and the buttons

void InventoryController::SetSelectionButton(BlockObj* blockObj, RawImage*, int pos) {
    if (!blockObj) return;
    // An unlocked block is put into slot pos and that slot becomes the selected one. With pos out
    // of range just the new badge is hidden. A locked block leaves the hot bar untouched and leads
    // to the offer below.
    if (blockObj->CheckIfUnlocked()) {
        if (InventoryVideoIcon* badges = blockObj->sceneObject()->FindComponent<InventoryVideoIcon>()) badges->HideNewIcon();
        if (pos < 0 || static_cast<std::size_t>(pos) >= selectionButtons.size()) return;
        if (BlockUIItem* slot = selectionButtons[static_cast<std::size_t>(pos)].Get()) slot->SetBlock(blockObj);
        SelectBlockPress(pos);
        return;
    }
    // The category travels as its name, which PlayVideo parses back. For an entry of category None
    // this asks for whatever the rotation holds.
    const std::string category(BlockObj::BlockCategoryName(blockObj->category));
    ObjectRef<InventoryController> self(this);
    VmMessageBox::Show("观看视频", "观看视频即可免费解锁方块", VmMsgBoxType::ADVERT, [self, category](VmMsgBoxResponse r) {
        if (r != VmMsgBoxResponse::ADVERT) return;
        if (InventoryController* c = self.Get()) c->PlayVideo(category);
    });
}

void InventoryController::SelectBlockPress(int pos) {
    if (pos < 0 || static_cast<std::size_t>(pos) >= selectionButtons.size()) return;
    BlockUIItem* slot = selectionButtons[static_cast<std::size_t>(pos)].Get();
    // An unset slot, or one that holds nothing, hands null to the player instead of leaving the
    // former block equipped.
    if (PlayerController* player = PlayerController::PlayerCont().Get())
        player->SetEquippedBlock(slot ? slot->CurrentBlock.Get() : nullptr);
    selectedPos = pos;
    // The selected slot shows its frame.
    for (std::size_t i = 0; i < selectionButtons.size(); ++i)
        if (BlockUIItem* s = selectionButtons[i].Get())
            if (Toggle* t = s->Button.Get()) t->SetIsOnQuietly(static_cast<int>(i) == pos);
}

void InventoryController::CreatureIconPress(CreatureType type) {
    ObjectRef<InventoryController> self(this);
    if (Serialization::GetCreatureUnlocked(type)) {
        VmMessageBox::Show("召唤龙", "你想把你的龙召唤到你的位置吗?", VmMsgBoxType::YES_NO, [self, type](VmMsgBoxResponse r) {
            if (r != VmMsgBoxResponse::YES) return;
            if (InventoryController* c = self.Get()) c->PlaceCreature(type);
        });
    } else {
        // The pressed kind is not captured: the video is for an egg, and WatchCreatureEggVideo
        // takes no kind, so a press on one locked creature does not promise that one.
        VmMessageBox::Show("观看视频", "观看视频免费获得一只龙?", VmMsgBoxType::ADVERT, [self](VmMsgBoxResponse r) {
            if (r != VmMsgBoxResponse::ADVERT) return;
            if (InventoryController* c = self.Get()) c->WatchCreatureEggVideo();
        });
    }
}

void InventoryController::PlaceCreature(CreatureType type) {
    if (creatureLinks.placeCreature) creatureLinks.placeCreature(type, playerTransform.Get());
    else Log::Message("InventoryController: no creature side to place " + std::string(Creature::TypeName(type)));
}

// Unlocking does more than recolour the button: it shows the new badge and places the creature at
// the player. Call it with true for a fresh unlock, not to redraw a creature that was already
// unlocked. A kind without a button is still placed.
void InventoryController::SetCreatureButton(CreatureType type, bool unlocked) {
    auto it = ponyButtons.find(type);
    SceneObject* button = it != ponyButtons.end() ? it->second.Get() : nullptr;
    if (unlocked) {
        SetColor(button, kOpaqueWhite);
        if (InventoryVideoIcon* badges = BadgesOf(button)) badges->ShowNewIcon();
        PlaceCreature(type);
    } else {
        SetColor(button, kBlack);
    }
}

bool InventoryController::IsOpen() const { return InventoryPanel && InventoryPanel->activeFlag(); }

void InventoryController::DrawCreaturePictures() {
    if (picturesToDraw_.empty()) return;
    // The queue is taken over and emptied before any drawing, so each kind is tried once. A
    // moved-from vector has no guaranteed content, hence the explicit clear; both Update and
    // ToggleInventory test it for emptiness.
    const std::vector<CreatureType> kinds = std::move(picturesToDraw_);
    picturesToDraw_.clear();
    if (!creatureLinks.createMenuIcon) return;
    if (Camera* cam = ponyRenderCam.Get()) cam->SetEnabled(true);
    for (CreatureType type : kinds) {
        auto it = ponyButtons.find(type);
        RawImage* img = it != ponyButtons.end() ? ImageOf(it->second.Get()) : nullptr;
        // A picture given from elsewhere (the tutorial's copy takes the real menu's) stays.
        if (!img || img->texture) continue;
        Creature record;
        record.Type = type;
        creatureLinks.createMenuIcon(record, ponyRenderCam.Get(), img);
    }
    if (Camera* cam = ponyRenderCam.Get()) cam->SetEnabled(false);
}

void InventoryController::ToggleInventory() {
    SceneObject* panel = InventoryPanel.Get();
    // Without a panel the menu counts as closed, so the player's interaction is switched on and
    // not lost.
    const bool open = panel ? !panel->activeFlag() : false;
    // Comes before the panel is shown, so the pictures are in place when it appears.
    if (open) DrawCreaturePictures();
    if (panel) panel->SetActive(open);
    if (SceneObject* p = playerInteraction.Get()) p->SetActive(!open);
    GoogleAnalytics* analytics = PluginInterface::GoogleAnalyticsInstance();
    if (open) {
        if (analytics) analytics->LogPageView("Inventory");
    } else {
        if (analytics) analytics->LogPageView("Main Screen");
        if (!rated && timeSinceRate >= 300.0f) {
            timeSinceRate = 0;
            if (!Serialization::GetRated()) {
                Serialization::SetRated();
                rated = true;
            }
        }
    }
    SceneObject* mark = exclamationMark.Get();
    // The mark has to be tested before it is hidden below. A visible mark sends the menu to the
    // news tab once; after that the toggle leaves the player's tab alone until Update raises the
    // mark again.
    if (mark && mark->activeFlag())
        if (Toggle* news = newsToggle.Get()) news->SetIsOn(true);
    if (mark) mark->SetActive(false);
    // The tutorial's copy has no advert facades: no native advert over its highlighted block.
    if (!isTutorial) AdEmpty::ADShowNative_Static(true);
    if (onToggled) onToggled(open);
}

// ------------------------------------------------------------------ the per-frame step

void InventoryController::Update() {
    const float dt = Time::deltaTime();
    timeSinceInterstital += dt;
    timeSinceRate += dt;
    timeSinceNews += dt;
    // The time keeps adding up while the menu is open and just the mark waits. After 400 seconds
    // spent in the open menu it appears in the first Update that finds the menu closed.
    if (timeSinceNews >= 300.0f && !IsOpen()) {
        timeSinceNews = 0;
        if (SceneObject* mark = exclamationMark.Get()) mark->SetActive(true);
    }
    if (Input::ButtonPressed("Inventory")) ToggleInventory();
    // The panel may also be shown without a toggle.
    if (!picturesToDraw_.empty() && IsOpen()) DrawCreaturePictures();
    // An unset vrModeOn counts as not being in VR.
    const bool vr = vrModeOn && vrModeOn();
    // Back closes an open menu first; only with the menu closed, and no dialog showing, does it
    // ask about quitting. The dialog test keeps a second press from stacking another question on
    // the first.
    if (Input::ButtonPressed("Back") && !vr && !isTutorial) {
        if (IsOpen()) {
            ToggleInventory();
        } else if (!VmMessageBox::IsShowingDialog()) {
            VmMessageBox::Show("退出?", "您确定要退出游戏吗?", VmMsgBoxType::YES_NO, [](VmMsgBoxResponse r) {
                if (r != VmMsgBoxResponse::YES) return;
                if (Host* host = Host::Current()) host->RequestQuit();
            });
        }
    }
    // Hot-bar slots by number key (and the gamepad's pad).
    for (std::size_t i = 0; i < selectionButtons.size() && i < 4; ++i)
        if (Input::ButtonPressed("Slot" + std::to_string(i + 1))) SelectBlockPress(static_cast<int>(i));
    // Both flags last no longer than the current frame. PlayRewardScreenVideo and
    // PlayHatchScreenVideo set them and start the request in the same call, which copies them into
    // the pending fields; a grant frames later reads the copy.
    videoFromRewardScreen = false;
    videoFromHatchScreen = false;
}

// ------------------------------------------------------------------ icons

void InventoryController::GetBlockRender(SceneObject* butt, int blockID) {
    if (Camera* cam = renderCam.Get()) cam->SetEnabled(true);
    // Drawing an icon also starts the rotation if none is running: both current and next become
    // Basic, so the next request without a category goes to Basic.
    if (blockCategory == BlockCategory::None) {
        blockCategory = BlockCategory::Basic;
        nextVideoCategory = BlockCategory::Basic;
    }
    // blockID is a position in the sorted list, so SetupInventory must have run. An id outside the
    // list, such as -1, draws nothing, yet the camera is still switched off at the end.
    if (blockID != -1 && blockID >= 0 && static_cast<std::size_t>(blockID) < blockObjs.size()) {
        if (BlockObj* block = blockObjs[static_cast<std::size_t>(blockID)].Get()) {
            if (RawImage* img = ImageOf(butt)) {
                block->CreateMenuIcon(CameraFor(*block), img);
                if (Button* b = ButtonOf(butt)) b->tintTarget = img;
            }
        }
    }
    if (Camera* cam = renderCam.Get()) cam->SetEnabled(false);
}

// Finds the first locked block that the very next video would unlock at its price, within
// nextVideoCategory or, when that is None, in any category. With a counter of 2 a price of 3
// matches. Null does not mean that everything is unlocked: if the lowest locked price is 5, then 2
// + 1 does not reach it.
BlockObj* InventoryController::NextOfferedBlock() const {
    for (const ObjectRef<BlockObj>& ref : blockObjs) {
        BlockObj* b = ref.Get();
        if (!b || b->CheckIfUnlocked()) continue;
        if (nextVideoCategory != BlockCategory::None && b->category != nextVideoCategory) continue;
        if (Serialization::GetVideosWatched(b->category) + 1 == b->videosToUnlock) return b;
    }
    return nullptr;
}

void InventoryController::GetCreatureRender(CreatureType type, SceneObject* sideIcon, SceneObject* butt) {
    if (Camera* cam = ponyRenderCam.Get()) cam->SetEnabled(true);
    if (butt && sideIcon) butt->SetParent(sideIcon, false);
    RawImage* img = ImageOf(butt);
    if (img && creatureLinks.createMenuIcon) {
        Creature record;
        record.Type = type;
        creatureLinks.createMenuIcon(record, ponyRenderCam.Get(), img);
        // White whether or not the kind is unlocked, unlike the buttons in the creature list,
        // where a locked kind is black.
        img->color = kOpaqueWhite;
        if (Button* b = ButtonOf(butt)) b->tintTarget = img;
    }
    if (Camera* cam = ponyRenderCam.Get()) cam->SetEnabled(false);
}

int InventoryController::NumberBlocksInCategory(BlockCategory category) const {
    // Entries of no category exist in the list but are reported as 0, since no panel shows them.
    if (category == BlockCategory::None) return 0;
    int n = 0;
    for (const ObjectRef<BlockObj>& ref : blockObjs)
        if (ref && ref->category == category) ++n;
    return n;
}

// ------------------------------------------------------------------ videos

std::optional<BlockObj::BlockCategory> InventoryController::ParseCategory(std::string_view name) {
    // The inverse of BlockCategoryName, by exact match. An unknown name gives nullopt, which
    // PlayVideo rejects; that differs from None, a valid request that leaves the choice to the
    // rotation.
    for (BlockCategory c : {BlockCategory::Basic, BlockCategory::Special, BlockCategory::Flower, BlockCategory::House,
                            BlockCategory::None})
        if (BlockObj::BlockCategoryName(c) == name) return c;
    return std::nullopt;
}

// Four steps lead through all four categories and back to the first. None maps to itself, so this
// cannot start a rotation; the callers set its first values themselves.
BlockObj::BlockCategory InventoryController::FindNextCategory(BlockCategory category) {
    switch (category) {
        case BlockCategory::Basic: return BlockCategory::Flower;
        case BlockCategory::Flower: return BlockCategory::House;
        case BlockCategory::House: return BlockCategory::Special;
        case BlockCategory::Special: return BlockCategory::Basic;
        case BlockCategory::None: break;
    }
    return BlockCategory::None;
}

// Tells whether the category still has a locked block. For None it is more than a test: if no
// locked entry of no category exists, it moves the rotation one step and still returns false. With
// Basic current and Flower next, Flower becomes current and House next.
bool InventoryController::FindBlock(BlockCategory category) {
    for (const ObjectRef<BlockObj>& ref : blockObjs)
        if (ref && ref->category == category && !ref->CheckIfUnlocked()) return true;
    if (category != BlockCategory::None) return false;
    if (blockCategory == BlockCategory::None) {
        nextVideoCategory = BlockCategory::Flower;
        blockCategory = BlockCategory::Basic;
    } else {
        blockCategory = nextVideoCategory;
        nextVideoCategory = FindNextCategory(nextVideoCategory);
    }
    return false;
}

void InventoryController::StartBlockVideo(BlockCategory countsFor) {
    // Carried with the request: a grant that arrives later counts here whatever the rotation did since.
    pendingVideoCategory_ = countsFor;
    pendingFromRewardScreen_ = videoFromRewardScreen;
    if (VideoAdsManager* videos = PluginInterface::VideoAdsInstance()) videos->ShowVideo("Voxel");
}

void InventoryController::PlayVideo(std::string_view category) {
    const std::optional<BlockCategory> parsed = ParseCategory(category);
    if (!parsed) {
        Log::Warning("InventoryController: unknown block category " + std::string(category));
        return;
    }
    BlockCategory c = *parsed;
    // Settles the rotation before anything is looked up. A named category becomes current and its
    // successor next. None takes over the waiting category: with House next, c and blockCategory
    // become House and Special waits. If no rotation runs yet, c stays None while blockCategory
    // starts at Basic.
    if (c == BlockCategory::None && blockCategory == BlockCategory::None) {
        nextVideoCategory = BlockCategory::Flower;
        blockCategory = BlockCategory::Basic;
    } else if (c == BlockCategory::None) {
        c = nextVideoCategory;
        blockCategory = c;
        nextVideoCategory = FindNextCategory(c);
    } else {
        blockCategory = c;
        nextVideoCategory = FindNextCategory(c);
    }
    if (allBlocksUnlocked_) {
        VmMessageBox::Show("方块", "你已解锁所有方块!", VmMsgBoxType::OK, nullptr);
    } else if (FindBlock(c)) {
        // Passes blockCategory and not c, because on a first request without a rotation c is still
        // None, and ApplyBlockVideo refuses to count a video for None.
        StartBlockVideo(blockCategory);
    } else if (c == BlockCategory::None) {
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i) {
            if (FindBlock(BlockCategory::None)) {
                found = true;
                StartBlockVideo(blockCategory);
                blockCategory = BlockCategory::None;
                nextVideoCategory = BlockCategory::None;
            }
        }
        if (!found) {
            allBlocksUnlocked_ = true;
            VmMessageBox::Show("方块", "你已解锁所有方块!", VmMsgBoxType::OK, nullptr);
        }
    } else {
        VmMessageBox::Show("方块", "你已解锁该类别下所有方块", VmMsgBoxType::OK, nullptr);
    }
    // Runs after each branch above, so the next request starts from the entries' stored state.
    RecomputeAllBlocksUnlocked();
}

void InventoryController::PlayRewardScreenVideo(std::string_view category) {
    // Set before the call, because StartBlockVideo copies it on the way to the video.
    videoFromRewardScreen = true;
    PlayVideo(category);
}

// A list without entries of a real category counts as all unlocked.
void InventoryController::RecomputeAllBlocksUnlocked() {
    // Entries of no category are never offered nor unlocked: they do not keep the
    // all-unlocked state (and the popup's switch to dragons) from ever being reached.
    bool all = true;
    for (const ObjectRef<BlockObj>& ref : blockObjs)
        if (ref && ref->category != BlockCategory::None && !ref->CheckIfUnlocked()) all = false;
    allBlocksUnlocked_ = all;
}

// The ids are the ones handed to ShowVideo when the video was requested; a grant with another id
// is ignored.
void InventoryController::VideoWatched(const std::string& videoId) {
    if (videoId == "Egg") {
        ShowCreatureEgg();
    } else if (videoId == "Voxel") {
        // The category asked for with the request; a grant nobody asked for counts for the rotation's current one.
        const BlockCategory category = pendingVideoCategory_.value_or(blockCategory);
        // Read before the reset below: whether a category is pending decides if the remembered
        // flag or the live one applies. The reset then lets one request answer for one grant only.
        const bool fromRewardScreen = pendingVideoCategory_ ? pendingFromRewardScreen_ : videoFromRewardScreen;
        pendingVideoCategory_.reset();
        pendingFromRewardScreen_ = false;
        ApplyBlockVideo(category, fromRewardScreen);
    }
}

// Turns one granted video into up to four unlocked blocks. With the counter at 2 and two locked
// blocks at price 5, the rounds store 3, 4 and 5, and the last one unlocks both. Had six blocks
// cost 5, two would stay locked with the counter already at their price; a later video takes such
// leftovers once no locked price above the counter remains.
void InventoryController::ApplyBlockVideo(BlockCategory category, bool fromRewardScreen) {
    lastUnlocked.clear();
    if (CategoryIndex(category) < 0) {
        // Storing a count for None would rewrite every category's counter.
        Log::Warning("InventoryController: a block video without a category is not counted");
        return;
    }
    // Counts each grant of the category, including one that finds nothing left to unlock; the
    // stored counter that prices are compared with is separate.
    ++videosGranted[CategoryIndex(category)];
    auto lockedOf = [&](auto&& pred) {
        for (const ObjectRef<BlockObj>& ref : blockObjs)
            if (ref && ref->category == category && !ref->CheckIfUnlocked() && pred(*ref)) return true;
        return false;
    };
    if (!lockedOf([](const BlockObj&) { return true; })) {
        // Nothing of the category is left to unlock: the video is not counted.
        RecomputeAllBlocksUnlocked();
        VmMessageBox::Show("方块", "你已解锁该类别下所有方块", VmMsgBoxType::OK, nullptr);
        return;
    }
    std::vector<BlockObj*> presented;
    // Each round raises the counter by 1, and another follows only while a locked price lies above
    // it, so the loop ends at the latest when the counter meets the lowest such price.
    for (;;) {
        const int counter = Serialization::GetVideosWatched(category) + 1;
        // Stored before the scan, which reads the counter back for each entry and would otherwise
        // compare prices with the old value.
        Serialization::SetVideosWatched(counter, category);
        for (const ObjectRef<BlockObj>& ref : blockObjs) {
            BlockObj* b = ref.Get();
            if (!b) continue;
            // Read for the entry's own category, so buttons of the other categories are judged by
            // their own counters and not by the one just raised.
            const int w = Serialization::GetVideosWatched(b->category);
            auto it = blockButtons.find(b->type);
            SceneObject* button = it != blockButtons.end() ? it->second.Get() : nullptr;
            InventoryVideoIcon* badges = BadgesOf(button);
            if (w < b->videosToUnlock) {
                if (b->category == category && badges) badges->SetVideosLeft(b->videosToUnlock - w);
                continue;
            }
            if (badges) badges->HideVideoIcon();
            SetColor(button, kOpaqueWhite);
            // Equality picks the blocks whose price was reached in this very round. Ones passed
            // earlier wait for the step after the scan, and a fifth block at the same price stays
            // locked.
            if (presented.size() < 4 && b->category == category && w == b->videosToUnlock && !b->CheckIfUnlocked()) {
                if (badges) badges->ShowNewIcon();
                presented.push_back(b);
                Serialization::SetBlockUnlocked(*b, true);
            }
        }
        if (!presented.empty()) break;
        // No threshold reached: go on raising while some locked kind lies ahead of the counter.
        if (lockedOf([counter](const BlockObj& b) { return b.videosToUnlock > counter; })) continue;
        // Only kinds the counter has passed are left (kept locked by the four-per-video
        // limit): this video unlocks them, up to four, and the counter stays.
        for (const ObjectRef<BlockObj>& ref : blockObjs) {
            BlockObj* b = ref.Get();
            if (presented.size() >= 4) break;
            if (!b || b->category != category || b->CheckIfUnlocked()) continue;
            auto it = blockButtons.find(b->type);
            if (InventoryVideoIcon* badges = BadgesOf(it != blockButtons.end() ? it->second.Get() : nullptr))
                badges->ShowNewIcon();
            presented.push_back(b);
            Serialization::SetBlockUnlocked(*b, true);
        }
        break;
    }
    // Types are kept for later use, while the plain pointers in presented serve only this call.
    for (BlockObj* b : presented) lastUnlocked.push_back(b->type);
    RecomputeAllBlocksUnlocked();
    if (VideoWatchReward* reward = videoWatchReward.Get()) {
        reward->sceneObject()->SetActive(true);
        // Ends what an earlier reward may still be running before the screen is shown with the new
        // blocks.
        reward->StopAllRoutines();
        reward->ShowRewardScreen(presented, fromRewardScreen);
    }
}

void InventoryController::NoVideosAvailable(const std::string&) {
    // Drops the failed request, so a later grant that nobody asked for counts for the rotation's
    // current category and not for this one.
    pendingVideoCategory_.reset();
    VmMessageBox::Show("Video Ads", "No Videos available, please try again later", VmMsgBoxType::OK, nullptr);
}

void InventoryController::WatchCreatureEggVideo() {
    // Checked before the video is requested, so that nobody watches one with no creature left to
    // gain. An unset function counts as an empty list.
    const bool left = creatureLinks.availableCreatureTypes && !creatureLinks.availableCreatureTypes().empty();
    if (left) {
        pendingEggFromHatchScreen_ = videoFromHatchScreen;
        if (VideoAdsManager* videos = PluginInterface::VideoAdsInstance()) videos->ShowVideo("Egg");
    } else {
        allDragonsUnlocked_ = true;
        VmMessageBox::Show("恭喜!", "你已解锁所有的龙!", VmMsgBoxType::OK, nullptr);
    }
}

void InventoryController::PlayHatchScreenVideo() {
    videoFromHatchScreen = true;
    WatchCreatureEggVideo();
}

void InventoryController::ShowCreatureEgg() {
    if (SceneObject* o = directionalLight.Get()) o->SetActive(false);
    // The optional separates a request made elsewhere, which holds false, from no request at all,
    // where the live flag decides. It is emptied next, so the answer serves a single egg.
    const bool fromHatchScreen = pendingEggFromHatchScreen_.value_or(videoFromHatchScreen);
    pendingEggFromHatchScreen_.reset();
    if (creatureLinks.startHatching) creatureLinks.startHatching(fromHatchScreen);
    else Log::Message("InventoryController: no egg screen to hatch a dragon");
    // The canvases and controls go off whether or not a hatching function is set, and this method
    // does not turn them on again.
    if (SceneObject* o = screenSpaceCanvas.Get()) o->SetActive(false);
    if (SceneObject* o = worldSpaceCanvas.Get()) o->SetActive(false);
    if (SceneObject* o = playerControls.Get()) o->SetActive(false);
}

}  // namespace emberloft
