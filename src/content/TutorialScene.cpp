#include "content/TutorialScene.h"

#include <string>

#include "blocks/BlockObj.h"
#include "game/VmInputController.h"
#include "inventory/BlockUIItem.h"
#include "inventory/InventoryController.h"
#include "persistence/Serialization.h"
#include "platform/render/Camera.h"
#include "platform/input/DesktopBindings.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tutorial/FollowTouchControls.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialHints.h"

namespace emberloft {

namespace {
using S = Tutorial::TutorialStates;

const Color kDark{0.02f, 0.03f, 0.06f, 0.62f};
const Color kHighlight{1.0f, 0.82f, 0.25f, 1.0f};
const Color kControl{0.92f, 0.95f, 1.0f, 0.35f};
const Color kCaptionBack{0.08f, 0.1f, 0.16f, 0.92f};

RectTransform* Box(const char* name, RectTransform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    auto* rt = RectTransform::CreateObject(name, parent);
    rt->SetAnchorsAndPivot(anchor);
    rt->anchorOffset = offset;
    rt->SetSize(size);
    return rt;
}

Image* Fill(RectTransform* rt, Color c, float radius = 0.0f) {
    auto* img = rt->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = radius;
    return img;
}

Text* Label(RectTransform* rt, const std::string& s, int size, TextAlign align = TextAlign::MiddleCenter) {
    auto* t = rt->sceneObject()->CreateComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->alignment = align;
    t->shadow = true;
    return t;
}

/// The hint graphics of a highlight: a ring round it and a caption beside it. Both are
/// tagged, so passing the step hides them.
RectTransform* HintCaption(RectTransform* parent, const std::string& caption, Vector2 anchor, Vector2 offset,
                           Vector2 size) {
    auto* bubble = RectTransform::CreateObject("Hint Caption", parent);
    bubble->SetAnchorsAndPivot(anchor);
    bubble->anchorOffset = offset;
    bubble->SetSize(size);
    bubble->sceneObject()->SetTag(Tutorial::hintTag);
    Image* back = Fill(bubble, kCaptionBack, 10.0f);
    back->outlineWidth = 2.0f;
    back->outlineColor = kHighlight;
    back->takesPointer = false;
    auto* text = RectTransform::CreateObject("Text", bubble);
    text->StretchToParent();
    text->sizeOverAnchors = {-16, -8};
    Label(text, caption, 17)->color = Color{1, 0.97f, 0.88f, 1};
    return bubble;
}

/// A caption beside the target unless withCaption is false (the caller places one).
void Hints(RectTransform* target, const std::string& caption, Vector2 captionOffset, float ringRadius = 14.0f,
           bool withCaption = true) {
    auto* ring = RectTransform::CreateObject("Hint Ring", target);
    ring->StretchToParent();
    ring->sizeOverAnchors = {16, 16};
    ring->sceneObject()->SetTag(Tutorial::hintTag);
    Image* r = Fill(ring, kHighlight, ringRadius);
    r->outlineOnly = true;
    r->outlineWidth = 4.0f;
    r->outlineColor = kHighlight;
    r->takesPointer = false;
    if (withCaption) HintCaption(target, caption, {0.5f, 0.5f}, captionOffset, {390, 64});
}

/// A round control of the tutorial's touch rig, hidden until its step.
RectTransform* Control(const char* name, RectTransform* parent, Vector2 anchor, Vector2 offset, float size,
                       const char* label) {
    auto* rt = Box(name, parent, anchor, offset, {size, size});
    Fill(rt, kControl, size * 0.5f)->takesPointer = false;
    auto* l = RectTransform::CreateObject("Label", rt);
    l->StretchToParent();
    Label(l, label, 18);
    rt->sceneObject()->SetActive(false);
    return rt;
}

Button* PressButton(const char* name, RectTransform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                    const char* label, Color colour) {
    auto* rt = Box(name, parent, anchor, offset, size);
    Image* img = Fill(rt, colour, 12.0f);
    auto* b = rt->sceneObject()->CreateComponent<Button>();
    b->tintTarget = img;
    auto* l = RectTransform::CreateObject("Label", rt);
    l->StretchToParent();
    Label(l, label, 18);
    return b;
}
/// The menu's buttons are authored at a third of their size and scaled up: their hints
/// sit in a holder scaled back down, so the ring and caption keep the overlay's sizes.
RectTransform* UnscaledHintHolder(SceneObject* button, float scale) {
    auto* holder = RectTransform::CreateObject("Hint Holder", button);
    auto* own = button->FindComponent<RectTransform>();
    holder->SetAnchorsAndPivot({0.5f, 0.5f});
    holder->SetSize((own ? own->size() : Vector2(30, 30)) * scale);
    holder->sceneObject()->SetLocalScale(Vector3(1.0f / scale));
    return holder;
}

/// The caption of a highlighted button in one of the menu's grids sits on the grid's page,
/// above the grid: inside it the later buttons would cover it (or the viewport clip it).
/// It goes with the button's own hints, on the button's click; none once `doneFlag` is set.
void PageCaption(SceneObject* gridContent, SceneObject* button, const std::string& text, const char* doneFlag) {
    SceneObject* viewport = gridContent ? gridContent->parent() : nullptr;
    SceneObject* page = viewport ? viewport->parent() : nullptr;
    auto* pageRt = page ? page->FindComponent<RectTransform>() : nullptr;
    if (!pageRt || !button) return;
    auto* caption = HintCaption(pageRt, text, {0, 1}, {130, -34}, {560, 42});
    ObjectRef<SceneObject> captionRef(caption->sceneObject());
    if (auto* b = button->FindComponentBelow<Button>(true))
        b->onClick.Subscribe([captionRef] {
            if (SceneObject* c = captionRef.Get()) c->SetActive(false);
        });
    if (Serialization::GetInt(doneFlag, 0) == 1) caption->sceneObject()->SetActive(false);
}

void SetDrawOrder(SceneObject* root, int order) {
    if (Canvas* c = root ? root->FindComponent<Canvas>() : nullptr) c->drawOrder = order;
}
}  // namespace

namespace {
RawImage* PictureOf(InventoryController* m, Creature::CreatureType type) {
    if (!m) return nullptr;
    auto it = m->ponyButtons.find(type);
    SceneObject* b = it != m->ponyButtons.end() ? it->second.Get() : nullptr;
    return b ? b->FindComponentBelow<RawImage>(true) : nullptr;
}

/// The copy shows the pictures the real menu drew: drawing its own would spawn every
/// kind once more (and take its own turns of the game's random source).
void SharePictures(InventoryController* to, InventoryController* from) {
    if (!to || !from) return;
    for (auto& [type, button] : to->ponyButtons) {
        RawImage* mine = PictureOf(to, type);
        RawImage* theirs = PictureOf(from, type);
        if (!mine || !theirs || !theirs->texture || mine->texture == theirs->texture) continue;
        mine->texture = theirs->texture;
        if (SceneObject* b = button.Get())
            if (SceneObject* label = b->Find("Text"))
                if (Text* t = label->FindComponent<Text>()) t->text.clear();
    }
}
}  // namespace

void TutorialMenuLink::ToggleInventory() {
    InventoryController* m = menu.Get();
    if (!m || (closeOnly && !m->IsOpen())) return;
    if (!m->IsOpen()) {
        // The real menu draws its pictures on its first opening: ask for them now, so the
        // copy shows the same ones rather than drawing its own.
        if (InventoryController* from = picturesFrom.Get()) from->DrawCreaturePictures();
        SharePictures(m, picturesFrom.Get());
    }
    m->ToggleInventory();
}

void TutorialMenuLink::GetBlockRender(SceneObject* button, int index) {
    if (InventoryController* m = menu.Get()) m->GetBlockRender(button, index);
}

void TutorialMenuLink::GetCreatureRender(SceneObject* button, int creatureType) {
    InventoryController* m = menu.Get();
    if (!m) return;
    const auto type = static_cast<Creature::CreatureType>(creatureType);
    RawImage* drawn = PictureOf(picturesFrom.Get(), type);
    RawImage* image = button ? button->FindComponentBelow<RawImage>(true) : nullptr;
    if (drawn && drawn->texture && image) {
        // The real menu's picture of the kind, placed as the menu would place its own.
        if (SceneObject* holder = m->ponyBlockButtonHolder.Get()) button->SetParent(holder, false);
        image->texture = drawn->texture;
        image->color = Color{1, 1, 1, 1};
    } else {
        m->GetCreatureRender(type, m->ponyBlockButtonHolder.Get(), button);
    }
    if (button && button->parent() == m->ponyBlockButtonHolder.Get()) button->MoveToFirst();
}

InventoryScreen BuildTutorialMenu(Scene& scene, const InventoryScreen& real, std::shared_ptr<Texture> atlas) {
    InventoryScreenOptions options;
    options.atlas = std::move(atlas);
    options.isTutorial = true;
    options.popup = false;
    InventoryScreen copy = BuildInventoryScreen(scene, options);
    InventoryController* inv = copy.controller;
    InventoryController* source = real.controller;
    if (!inv) return copy;
    copy.menu->SetName("Tutorial Inventory");
    copy.hotbar->SetName("Tutorial Hotbar");
    // Over the tutorial canvas (41), whose dark panels dim everything else.
    SetDrawOrder(copy.menu, 42);
    SetDrawOrder(copy.hotbar, 46);
    if (source) {
        // The real menu's entries carry the icons already drawn (or drawn once for both).
        SceneObject* ownEntries = nullptr;
        for (const ObjectRef<BlockObj>& b : inv->blockObjs)
            if (b) ownEntries = b->sceneObject()->parent();
        inv->blockObjs = source->blockObjs;
        inv->renderCam = source->renderCam;
        inv->ponyRenderCam = source->ponyRenderCam;
        inv->iconCamera = source->iconCamera;
        for (const ObjectRef<BlockUIItem>& slot : inv->selectionButtons)
            if (slot) slot->renderCam = source->renderCam;
        if (ownEntries) scene.DestroyNow(ownEntries);
        // Its own icon cameras would hold a second sheet of every icon, never drawn.
        for (Camera* own : {copy.renderCam, copy.ponyRenderCam})
            if (own && own != source->renderCam.Get() && own != source->ponyRenderCam.Get()) scene.DestroyNow(own->sceneObject());
        copy.renderCam = source->renderCam.Get();
        copy.ponyRenderCam = source->ponyRenderCam.Get();
        inv->playerTransform = source->playerTransform;
        inv->directionalLight = source->directionalLight;
        inv->onToggled = source->onToggled;
        inv->creatureLinks.placeCreature = source->creatureLinks.placeCreature;
    }
    inv->Create();
    // Its creature buttons take the real menu's pictures when it opens; a picture the real
    // menu has not drawn is drawn on demand.
    if (source) inv->creatureLinks.createMenuIcon = source->creatureLinks.createMenuIcon;
    auto* link = copy.menu->CreateComponent<TutorialMenuLink>();
    link->menu = inv;
    link->picturesFrom = source;
    copy.menu->SetActive(false);
    copy.hotbar->SetActive(false);
    return copy;
}

Tutorial* BuildTutorialOverlay(Scene& scene, const TutorialSceneParts& parts) {
    const DesktopBindings& keys = DesktopBindings::Active();
    auto hint = [&](S s) { return TutorialHints::StepHint(s, keys); };

    // ---- the tutorial's copy of the touch controls, with the dark panel below them
    auto* controls = RectTransform::CreateObject("Tutorial Controls");
    controls->sceneObject()->CreateComponent<Canvas>()->drawOrder = 40;
    auto* cf2 = RectTransform::CreateObject("CF2 Panel", controls);
    cf2->StretchToParent();
    auto* controlsDark = RectTransform::CreateObject("Controls Dark Panel", cf2);
    controlsDark->StretchToParent();
    Fill(controlsDark, kDark)->takesPointer = false;
    controlsDark->sceneObject()->SetActive(false);
    auto* dPad = Control("D Pad", cf2, {0, 0}, {60, 60}, 170, "Move");
    Hints(dPad, hint(S::Movement), {230, 150}, 93.0f);
    auto* cameraPad = Control("Camera Pad", cf2, {0.5f, 0.5f}, {-85, -85}, 170, "Look");
    Hints(cameraPad, hint(S::Camera), {0, 150}, 93.0f);
    auto* jump = Control("Jump Button", cf2, {1, 0}, {-60, 60}, 110, "Jump");
    Hints(jump, hint(S::Jump), {-200, 150}, 63.0f);
    auto* place = Control("Place Button", cf2, {1, 0}, {-190, 60}, 110, "Place");
    Hints(place, hint(S::PlaceBlock), {-130, 130}, 63.0f);
    auto* dig = Control("Dig Button", cf2, {1, 0}, {-190, 190}, 110, "Dig");
    Hints(dig, hint(S::RemoveBlock), {-130, 130}, 63.0f);
    // Over the touch rig's own pad and buttons wherever it lays them out.
    auto* follow = cf2->sceneObject()->CreateComponent<FollowTouchControls>();
    follow->targets = {{dPad, "Move"}, {jump, "Jump"}, {place, "Place"}, {dig, "Dig"}};
    controls->sceneObject()->SetActive(false);

    // ---- the tutorial's copy of the game canvas
    auto* canvasRt = RectTransform::CreateObject("Tutorial Canvas");
    canvasRt->sceneObject()->CreateComponent<Canvas>()->drawOrder = 41;
    auto* menuLayer = RectTransform::CreateObject("Menu Layer", canvasRt);
    menuLayer->StretchToParent();
    auto* inventoryDark = RectTransform::CreateObject("Inventory Dark Panel", menuLayer);
    inventoryDark->StretchToParent();
    Fill(inventoryDark, kDark)->takesPointer = false;
    inventoryDark->sceneObject()->SetActive(false);

    // The menu steps' controls: the copy of the real menu, or a stand-in panel.
    SceneObject *quickBarObject = nullptr, *slotOneObject = nullptr, *menuSelectObject = nullptr;
    SceneObject *inventoryObject = nullptr, *menuBlockObject = nullptr, *inventoryBlockObject = nullptr;
    SceneObject *dragonObject = nullptr, *dragonTabObject = nullptr;
    InventoryController* copy = parts.menuCopy ? parts.menuCopy->controller : nullptr;
    if (copy && parts.menuCopy->hotbar && parts.menuCopy->menu) {
        SceneObject* hotbarRoot = parts.menuCopy->hotbar;
        SceneObject* menuRoot = parts.menuCopy->menu;
        quickBarObject = hotbarRoot;
        inventoryObject = menuRoot;
        // The hot bar's own menu button opens the copy; its highlight is the button itself.
        menuSelectObject = hotbarRoot->Find("Interaction/Blocks");
        if (auto* rt = menuSelectObject ? menuSelectObject->FindComponent<RectTransform>() : nullptr)
            Hints(rt, hint(S::Menu), {0, 120});
        // The first slot is the hot-bar target; the highlight over it only holds the hints.
        BlockUIItem* first = copy->selectionButtons.empty() ? nullptr : copy->selectionButtons.front().Get();
        slotOneObject = first ? first->sceneObject() : nullptr;
        if (auto* slotRt = slotOneObject ? slotOneObject->FindComponent<RectTransform>() : nullptr) {
            auto* select = Box("Inventory Block Select", slotRt, {0.5f, 0.5f}, {0, 0}, slotRt->size());
            Hints(select, hint(S::SelectInventoryBlock), {0, 120});
            select->sceneObject()->SetActive(false);
            inventoryBlockObject = select->sceneObject();
        }
        // The menu's first sorted block: picking it puts it into the selected slot.
        if (!copy->blockObjs.empty() && copy->blockObjs.front()) {
            auto it = copy->blockButtons.find(copy->blockObjs.front()->type);
            if (it != copy->blockButtons.end()) menuBlockObject = it->second.Get();
        }
        if (menuBlockObject) {
            const float scale = menuBlockObject->localScale().x > 0 ? menuBlockObject->localScale().x : 1.0f;
            Hints(UnscaledHintHolder(menuBlockObject, scale), hint(S::SelectMenuBlock), {}, 14.0f, false);
            PageCaption(copy->basicBlockButtonHolder.Get(), menuBlockObject, hint(S::SelectMenuBlock),
                        Tutorial::controlsFlag);
        }
        dragonTabObject = menuRoot->Find("Panel/Tabs/Dragons");
        // The dragon button is a button of the menu's own kind, used only by the tutorial
        // (the list's own buttons ask to summon or to watch a video).
        if (copy->creatureButtonTemplate) {
            dragonObject = Instantiate(copy->creatureButtonTemplate, copy->ponyBlockButtonHolder.Get());
            if (dragonObject) {
                dragonObject->SetName("Dragon Selection");
                dragonObject->SetLocalScale({3, 3, 3});
                Hints(UnscaledHintHolder(dragonObject, 3.0f), hint(S::SelectDragon), {}, 14.0f, false);
                PageCaption(copy->ponyBlockButtonHolder.Get(), dragonObject, hint(S::SelectDragon), Tutorial::dragonFlag);
                dragonObject->SetActive(false);
            }
        }
    }
    if (!quickBarObject) {
        // The hot bar: the menu button and the first slot.
        auto* quickBar = Box("Quick Bar", canvasRt, {0.5f, 0}, {0, 20}, {420, 96});
        Fill(quickBar, Color{0.1f, 0.12f, 0.18f, 0.85f}, 12.0f);
        PressButton("Menu Button", quickBar, {0, 0.5f}, {12, 0}, {72, 72}, "Menu", Color{0.3f, 0.4f, 0.6f, 1});
        auto* slotOne = Box("Slot One", quickBar, {0, 0.5f}, {100, 0}, {72, 72});
        Image* slotImage = Fill(slotOne, Color{0.85f, 0.85f, 0.9f, 0.9f}, 8.0f);
        auto* slotToggle = slotOne->sceneObject()->CreateComponent<Toggle>();
        slotToggle->tintTarget = slotImage;
        slotOne->sceneObject()->SetActive(false);
        quickBar->sceneObject()->SetActive(false);

        // The menu button's highlight (it sits over the hot bar's menu button).
        auto* menuSelect = Box("Menu Select", canvasRt, {0.5f, 0}, {-174, 32}, {72, 72});
        Fill(menuSelect, Color{0.3f, 0.4f, 0.6f, 1}, 12.0f);
        menuSelect->sceneObject()->CreateComponent<Button>();
        Hints(menuSelect, hint(S::Menu), {0, 120});
        menuSelect->sceneObject()->SetActive(false);

        // The stand-in block menu: a panel with its first block.
        auto* inventory = Box("Inventory", canvasRt, {0.5f, 0.5f}, {0, 60}, {520, 300});
        Fill(inventory, Color{0.12f, 0.14f, 0.2f, 0.95f}, 14.0f);
        auto* menuTitle = Box("Title", inventory, {0.5f, 1}, {0, -12}, {480, 40});
        Label(menuTitle, "Blocks", 24);
        auto* menuBlock = Box("Menu Block Select", inventory, {0, 1}, {24, -70}, {96, 96});
        Image* blockImage = Fill(menuBlock, Color{0.45f, 0.7f, 0.35f, 1}, 8.0f);
        menuBlock->sceneObject()->CreateComponent<Button>()->tintTarget = blockImage;
        Hints(menuBlock, hint(S::SelectMenuBlock), {250, 0});
        menuBlock->sceneObject()->SetActive(false);
        inventory->sceneObject()->SetActive(false);

        auto* inventoryBlockSelect = Box("Inventory Block Select", canvasRt, {0.5f, 0}, {-74, 32}, {72, 72});
        Hints(inventoryBlockSelect, hint(S::SelectInventoryBlock), {0, 120});
        inventoryBlockSelect->sceneObject()->SetActive(false);

        // The dragon steps.
        auto* dragonButton = PressButton("Dragon Selection", canvasRt, {0.5f, 0.5f}, {-200, 60}, {120, 120},
                                         "Dragon", Color{0.55f, 0.3f, 0.6f, 1});
        Hints(dragonButton->sceneObject()->FindComponent<RectTransform>(), hint(S::SelectDragon), {0, 110});
        dragonButton->sceneObject()->SetActive(false);
        auto* dragonTab = Box("Dragon Toggle", inventory, {1, 1}, {-20, -12}, {110, 40});
        Image* tabImage = Fill(dragonTab, Color{0.3f, 0.3f, 0.4f, 1}, 8.0f);
        dragonTab->sceneObject()->CreateComponent<Toggle>()->tintTarget = tabImage;
        Label(dragonTab, "Dragons 龙", 18);
        quickBarObject = quickBar->sceneObject();
        slotOneObject = slotOne->sceneObject();
        menuSelectObject = menuSelect->sceneObject();
        inventoryObject = inventory->sceneObject();
        menuBlockObject = menuBlock->sceneObject();
        inventoryBlockObject = inventoryBlockSelect->sceneObject();
        dragonObject = dragonButton->sceneObject();
        dragonTabObject = dragonTab->sceneObject();
    }

    auto* love = PressButton("Love Button", canvasRt, {1, 0.5f}, {-40, 40}, {110, 110}, "Love",
                             Color{0.85f, 0.3f, 0.4f, 1});
    auto* loveRt = love->sceneObject()->FindComponent<RectTransform>();
    Hints(loveRt, hint(S::Happiness), {-240, 0});
    auto* happinessDisplay = Box("Happiness Display", loveRt, {0.5f, 0}, {0, -24}, {110, 14});
    Image* fill = Fill(happinessDisplay, Color{1, 0.5f, 0.6f, 1}, 6.0f);
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.0f;
    love->sceneObject()->SetActive(false);
    auto* happiness = Box("Happiness", canvasRt, {0.5f, 1}, {0, -30}, {400, 44});
    Fill(happiness, Color{0.1f, 0.1f, 0.15f, 0.85f}, 10.0f);
    Label(happiness, hint(S::HappinessBar), 20);
    happiness->sceneObject()->SetActive(false);
    auto* ride = PressButton("Ride Button", canvasRt, {1, 0.5f}, {-40, -110}, {110, 110}, "Ride",
                             Color{0.3f, 0.6f, 0.45f, 1});
    Hints(ride->sceneObject()->FindComponent<RectTransform>(), hint(S::Ride), {-240, 0});
    ride->sceneObject()->SetActive(false);

    auto* complete = Box("Completed Tutorial", canvasRt, {0.5f, 0.5f}, {0, 0}, {460, 110});
    Fill(complete, Color{0.1f, 0.14f, 0.1f, 0.92f}, 16.0f)->outlineWidth = 3.0f;
    Label(complete, "Tutorial complete!  教程完成!", 30);
    complete->sceneObject()->SetActive(false);
    canvasRt->sceneObject()->SetActive(false);

    // ---- the state machine
    auto* t = scene.CreateObject("Tutorial")->CreateComponent<Tutorial>();
    t->playerControls = parts.playerControls;
    t->screenSpaceCanvas = parts.screenSpaceCanvas;
    t->worldSpaceCanvas = parts.worldSpaceCanvas;
    t->tutorialPlayerControls = controls->sceneObject();
    t->tutorialCanvas = canvasRt->sceneObject();
    t->CF2Panel = cf2->sceneObject();
    t->controlsDarkPanel = controlsDark->sceneObject();
    t->inventoryDarkPanel = inventoryDark->sceneObject();
    t->dPad = dPad->sceneObject();
    t->cameraPad = cameraPad->sceneObject();
    t->jumpButton = jump->sceneObject();
    t->placeButton = place->sceneObject();
    t->digButton = dig->sceneObject();
    t->quickBar = quickBarObject;
    t->quickBarButtonOne = slotOneObject;
    t->inventory = inventoryObject;
    t->menuSelect = menuSelectObject;
    t->menuBlockSelect = menuBlockObject;
    t->inventoryBlockSelect = inventoryBlockObject;
    t->completedTutorial = complete->sceneObject();
    t->dragonSelection = dragonObject;
    t->dragonToggle = dragonTabObject;
    t->loveButton = love->sceneObject();
    t->rideButton = ride->sceneObject();
    t->happiness = happiness->sceneObject();
    t->happinessDisplay = fill;
    t->player = parts.player;
    t->blockHolder = parts.blockHolder;
    t->mainCamera = parts.mainCamera;
    t->inputController = parts.inputController;
    t->placeCreature = parts.placeCreature;
    // The real menu stands aside under screenSpaceCanvas; the dragon steps close it.
    if (parts.screenSpaceCanvas)
        if (auto* real = parts.screenSpaceCanvas->FindComponent<InventoryController>();
            real && !parts.screenSpaceCanvas->FindComponent<Tutorial::MenuPart>()) {
            auto* link = parts.screenSpaceCanvas->CreateComponent<TutorialMenuLink>();
            link->menu = real;
            link->closeOnly = true;
        }
    return t;
}

void FillTutorialReport(Scene& scene, JsonValue& report) {
    JsonValue& out = report["tutorial"];
    Tutorial* t = scene.FindComponentInScene<Tutorial>();
    out["state"] = t ? Tutorial::StateName(t->tutorialState) : "absent";
    out["controls_complete"] = Serialization::GetInt(Tutorial::controlsFlag, 0) == 1;
    out["dragon_complete"] = Serialization::GetInt(Tutorial::dragonFlag, 0) == 1;
    // The tutorial's copy of the block menu, when there is one.
    for (InventoryController* c : scene.FindComponentsInScene<InventoryController>()) {
        if (!c->isTutorial) continue;
        JsonValue& menu = out["menu"];
        menu["shown"] = c->sceneObject()->activeFlag();
        menu["open"] = c->IsOpen();
        menu["hotbar"] = JsonValue::MakeArray();
        for (const ObjectRef<BlockUIItem>& slot : c->selectionButtons) {
            BlockObj* b = slot ? slot->CurrentBlock.Get() : nullptr;
            menu["hotbar"].Push(b ? std::string(BlockObj::BlockTypeName(b->type)) : std::string());
        }
        menu["selected"] = c->selectedPos;
    }
}

}  // namespace emberloft
