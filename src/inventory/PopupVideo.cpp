/*
 * Runs a corner button that switches between offering blocks and offering a dragon, and plays a
 * video when pressed. Start picks the first offer and launches Refresh, which looks again at
 * five-second intervals until nothing is left to unlock. The flag showCreature holds the current
 * offer: OfferDragon and OfferBlocks set it along with the label and picture, and PlayVideo reads
 * it to decide what a press gives. The stored dragon time decides, through DayPassed, when a
 * dragon is due again.
 */
#include "inventory/PopupVideo.h"

#include <cstdio>

#include "inventory/InventoryController.h"
#include "persistence/Serialization.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace emberloft {

std::string PopupVideo::FormatTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    return buf;
}

// Gives nothing for text that is not a full timestamp, such as neverSet, which fails at the first
// number. Each field is checked on its own, so a day past the month's end gets through and mktime
// carries it over: "2023-02-30 10:00:00" reads as 2 March.
std::optional<std::time_t> PopupVideo::ParseTime(const std::string& text) {
    std::tm local{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // A seventh match means something follows the seconds, so trailing text is refused just like a
    // missing field.
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
        return std::nullopt;
    local.tm_year = y - 1900;
    local.tm_mon = mo - 1;
    local.tm_mday = d;
    local.tm_hour = h;
    local.tm_min = mi;
    local.tm_sec = s;
    // A negative value makes mktime work out whether daylight saving applied at that local time,
    // which the text does not record.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

std::optional<double> PopupVideo::SecondsSinceDragonOffer() const {
    const std::string stored = Serialization::GetString(dragonTimeKey, neverSet);
    const std::optional<std::time_t> t = ParseTime(stored);
    if (!t) return std::nullopt;
    return std::difftime(now(), *t);
}

void PopupVideo::StoreDragonTime() { Serialization::SetString(dragonTimeKey, FormatTime(now())); }

bool PopupVideo::DayPassed() const {
    // An unreadable stored time counts as long ago, so the offer is not lost for good.
    const std::optional<double> since = SecondsSinceDragonOffer();
    // The boundary counts as passed: 86399 seconds gives false, 86400 gives true.
    return !since || *since >= oneDay;
}

namespace {
// Holds a reference, not a pointer, because the popup may be gone once the frame has passed.
Routine OfferDragonNextFrame(ObjectRef<PopupVideo> popup) {
    co_await NextFrame{};
    if (PopupVideo* p = popup.Get(); p && !p->showCreature) p->OfferDragon();
}
}  // namespace

void PopupVideo::Start() {
    if (Button* b = button.Get()) {
        ObjectRef<PopupVideo> self(this);
        b->onClick.Subscribe([self] {
            if (PopupVideo* p = self.Get()) p->PlayVideo();
        });
    }
    if (Serialization::GetString(dragonTimeKey, neverSet) == neverSet) {
        // From here on the key no longer reads neverSet, so later starts take the other branch and
        // open with blocks.
        StoreDragonTime();
        OfferDragon();
        // The creature side that lists the dragons left may start after the menu: without
        // a second look a fresh install would wait a day for its first free dragon.
        if (!showCreature) StartRoutine(OfferDragonNextFrame(this));
    } else {
        OfferBlocks();
    }
    StartRoutine(Refresh());
}

void PopupVideo::OfferDragon() {
    InventoryController* inv = inventoryController.Get();
    // One side is a member and the other a temporary, so this is a copy whose life the reference
    // extends.
    const auto& links = inv ? inv->creatureLinks : CreatureLinks{};
    std::vector<Creature::CreatureType> left;
    if (links.availableCreatureTypes) left = links.availableCreatureTypes();
    if (left.empty()) {
        // No dragon to give: the button keeps offering blocks rather than a blank picture.
        if (!showCreature) OfferBlocks();
        return;
    }
    showCreature = true;
    // The empty list has returned above, so there is an index to draw: with three dragons left, 0
    // to 2.
    creatureType = left[static_cast<std::size_t>(Random::RangeExclusive(0, static_cast<int>(left.size())))];
    if (Text* t = textBox.Get()) t->text = "Get Free \nDragon!";
    SceneObject* buttonObject = button ? button->sceneObject() : nullptr;
    RawImage* img = buttonObject ? buttonObject->FindComponentBelow<RawImage>(true) : nullptr;
    if (img && inv && links.createMenuIcon) {
        Creature record;
        record.Type = creatureType;
        links.createMenuIcon(record, inv->ponyRenderCam.Get(), img);
    }
}

void PopupVideo::OfferBlocks() {
    showCreature = false;
    SceneObject* buttonObject = button ? button->sceneObject() : nullptr;
    if (InventoryController* inv = inventoryController.Get()) {
        inv->GetBlockRender(buttonObject, -1);
        // The render leaves the picture as it was; a blank one gets the block on offer next.
        RawImage* img = buttonObject ? buttonObject->FindComponentBelow<RawImage>(true) : nullptr;
        BlockObj* offered = inv->NextOfferedBlock();
        if (!offered && inv->blockObjs.size() > 4) offered = inv->blockObjs[4].Get();
        if (img && !img->texture && offered) offered->CreateMenuIcon(inv->renderCam.Get(), img);
    }
    if (Text* t = textBox.Get()) t->text = "Get Free \nBlocks!";
}

Routine PopupVideo::Refresh() {
    for (;;) {
        InventoryController* inv = inventoryController.Get();
        if (inv) {
            if (DayPassed() && !inv->allDragonsUnlocked()) showCreature = true;
            if (inv->allBlocksUnlocked()) {
                if (inv->allDragonsUnlocked()) {
                    // The popup goes away with its object, so the routine ends right after asking
                    // for it.
                    if (Scene* s = sceneObject()->scene()) s->Destroy(sceneObject());
                    co_return;
                }
                // With the blocks used up, dragons remain; each pass draws again, so the dragon on
                // offer can change after five seconds.
                OfferDragon();
            }
        }
        co_await Seconds{5.0f};
    }
}

// The day check comes first. Once a day has passed, a press restarts the day, plays the "None"
// video and puts up a dragon; the next press hands that dragon to the spawner and returns to
// blocks.
void PopupVideo::PlayVideo() {
    InventoryController* inv = inventoryController.Get();
    if (!inv) return;
    // Only the clearing waits for the dragon tutorial: the press that starts it must play.
    if (Serialization::GetBool("DragonTutorialComplete")) inv->YesResponseAction = nullptr;
    // The offer as the player saw it; the branches below switch it.
    const bool dragonOffered = showCreature;
    if (DayPassed()) {
        StoreDragonTime();
        inv->PlayVideo("None");
        OfferDragon();
    } else if (showCreature) {
        inv->WatchCreatureEggVideo();
        if (inv->creatureLinks.spawner) inv->creatureLinks.spawner(creatureType);
        OfferBlocks();
    } else if (inv->allBlocksUnlocked()) {
        inv->WatchCreatureEggVideo();
        OfferDragon();
    } else {
        inv->PlayVideo("None");
        OfferBlocks();
    }
    if (GameManager* gm = gameManager.Get()) gm->StartDragonTutorial(dragonOffered);
}

}  // namespace emberloft
