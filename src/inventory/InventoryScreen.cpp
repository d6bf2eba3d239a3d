/*
 * Builds the block menu, the hot bar, the reward screen and the video popup in code, as trees of
 * UI objects, and wires them to one InventoryController. BuildInventoryScreen runs it in order:
 * register the icon models, make the two icon cameras, create one BlockObj per catalogue entry,
 * build the menu and hot bar, then fill the controller's fields. The small structs carry raw
 * pointers from each builder to that wiring step; handlers that outlive it hold an ObjectRef and
 * check it before use. Block icons depend on shared state, the atlas kept in the HostContext, read
 * when a model is built. FillInventoryReport reads the finished controller back for run reports.
 */
#include "inventory/InventoryScreen.h"

// Index: the icon models and cameras; widget helpers; the button templates; the menu;
// the hot bar; the reward screen; the popup; assembly.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ads/VmAdRenderer.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockObj.h"
#include "blocks/MenuIconSheet.h"
#include "inventory/BlockUIItem.h"
#include "inventory/InventoryCatalog.h"
#include "inventory/InventoryController.h"
#include "inventory/InventoryBlockImages.h"
#include "inventory/InventoryVideoIcon.h"
#include "inventory/PopupVideo.h"
#include "inventory/UnlockedBlocksText.h"
#include "inventory/VideoWatchReward.h"
#include "platform/core/HostContext.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "persistence/Serialization.h"
#include "platform/scene/Scene.h"
#include "platform/store/JsonValue.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipRect.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/ScaleBounce.h"
#include "world/Block.h"
#include "world/BlockGrid.h"
#include "world/MeshData.h"

namespace emberloft {

namespace {

// ------------------------------------------------------------------ icon models and cameras

/// Where the icon models appear (BlockObj puts them there) and the cameras look.
const Vector3 kIconSpot{0, 1000, 0};
// Block vertices, spawned models and the icon camera's offset and up vector are all turned by this
// one value. Change it in one place and they still agree; change one user alone and the icons show
// the wrong faces.
const Quaternion kModelTurn = Math::Euler(-90, 0, 0);

// Stands in for the world while a single block is meshed: whatever position is asked for, the
// answer is null, so the block finds no neighbour on any side.
class EmptyGrid : public VmVoxel::BlockGrid {
public:
    std::shared_ptr<Block> GetBlock(int, int, int) override { return nullptr; }
};

// Kept per HostContext instead of in a static, so each context has its own atlas and its own
// once-only flag.
struct MenuAtlas {
    std::shared_ptr<Texture> atlas;
    bool registered = false;
};
MenuAtlas& KeptAtlas() { return HostContext::Current().Part<MenuAtlas>(); }

// Looks for a colour word anywhere in the kind's name. The table is searched in order, so a name
// holding both "Blue" and "Green" would get the blue tint; a name with none of the words gets
// plain white.
Color PanelTint(std::string_view name) {
    struct Hue {
        const char* word;
        Color color;
    };
    static const Hue hues[] = {{"Blue", {0.55f, 0.7f, 1.0f, 1}},   {"Green", {0.6f, 1.0f, 0.55f, 1}},
                               {"Pink", {1.0f, 0.65f, 0.8f, 1}},   {"Purple", {0.8f, 0.6f, 1.0f, 1}},
                               {"Yellow", {1.0f, 0.95f, 0.5f, 1}}, {"Rainbow", {1.0f, 0.7f, 0.9f, 1}},
                               {"Poop", {0.6f, 0.42f, 0.25f, 1}}};
    for (const Hue& h : hues)
        if (name.find(h.word) != std::string_view::npos) return h.color;
    return {1, 1, 1, 1};
}

/// Kinds whose look is a model they spawn, not their cell mesh.
bool DrawnByOwnModel(BlockObj::BlockType type) {
    // The match is by name, not by enum value: "Door" is a prefix, so it takes in each kind whose
    // name begins with it, while the others must match exactly. Renaming a kind can silently
    // change how its icon is built.
    const std::string_view name = BlockObj::BlockTypeName(type);
    return name.starts_with("Door") || name == "Trapdoor" || name == "Ladder" || name == "WallTorch" ||
           name == "Rainbow" || name == "Poop";
}

/// The model a kind drawn by its own model spawns in the world (empty: none).
std::string OwnModelPath(BlockObj::BlockType type, const Block& block) {
    // The exact names repeat those of DrawnByOwnModel, and both lists must change together.
    // "Ladder", for instance, gives "Objects/Ladder". A door is recognised by its class instead
    // and supplies its own path, since one door kind differs from another.
    const std::string_view name = BlockObj::BlockTypeName(type);
    if (name == "Trapdoor" || name == "Ladder" || name == "WallTorch" || name == "Rainbow" || name == "Poop")
        return "Objects/" + std::string(name);
    if (const auto* door = dynamic_cast<const BlockDoor*>(&block)) return door->ModelPath();
    return {};
}

/// The kind's own model under root, turned like the cube icons and scaled so that its
/// largest side is one block, centred; false when the model is not there.
bool BuildOwnModelIcon(SceneObject& root, const std::string& path, int layer, float yaw) {
    // Asking before loading turns a missing model into a plain false, on which BuildMenuBlock goes
    // on to the wooden panel.
    if (path.empty() || !Resources::HasTemplate(path)) return false;
    SceneObject* model = Instantiate(Resources::LoadTemplate(path), &root);
    if (!model) return false;
    // Turned before it is measured, so the box found below is that of the model as the camera will
    // see it.
    model->SetLocalRotation(kModelTurn * Math::Euler(0, yaw, 0));
    // The box starts inside out, so the first corner replaces both ends. If no renderer has any
    // vertices it stays that way: hi - lo is then about -2e9 on each axis, and the size test below
    // rejects the model.
    Vector3 lo(1e9f), hi(-1e9f);
    const auto renderers = model->FindComponentsBelow<MeshRenderer>();
    for (MeshRenderer* r : renderers) {
        if (!r->mesh || r->mesh->vertexCount() == 0) continue;
        // Going through world space and back takes in the transforms of nested children, and
        // cancels wherever the root itself stands.
        const Matrix4 toRoot = root.worldToLocalMatrix() * r->sceneObject()->localToWorldMatrix();
        const Vector3 a = r->mesh->boundsMin(), b = r->mesh->boundsMax();
        // Bits 0, 1 and 2 of the counter choose max or min on x, y and z: corner 5 is (b.x, a.y,
        // b.z). All eight are needed, because after a rotation the old min and max corners no
        // longer bound the box.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 c{corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z};
            const Vector3 p = Vector3(toRoot * Vector4(c, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    const Vector3 size = hi - lo;
    const float largest = std::max(size.x, std::max(size.y, size.z));
    // A flat or empty model would make the division below blow up. It is destroyed before
    // returning, because the caller then puts a panel on the same root and both would be drawn.
    if (renderers.empty() || largest <= 1e-4f) {
        DestroyNow(model);
        return false;
    }
    // For a model that loads at the origin at unit scale, with a box from (0,0,0) to (2,1,1), the
    // largest side is 2 and the scale 0.5. The position becomes (-0.5, -0.25, -0.25), which
    // centres the shrunken box on the root.
    const float scale = 1.0f / largest;
    model->SetLocalScale(Vector3(scale));
    model->SetLocalPosition(-(lo + hi) * 0.5f * scale);
    // The renderers sit on objects below the root, so the layer must go to the whole subtree; the
    // root's own layer alone would leave them out of the icon camera's mask.
    model->SetLayerInTree(layer);
    for (MeshRenderer* r : renderers) {
        // Icons are drawn far above the world: no fog, and over anything else there.
        r->material->fog = false;
        r->inFront = true;
    }
    return true;
}

/// A lone block of the kind, meshed as a chunk would mesh it, centred on its object.
void BuildMenuBlock(SceneObject& root, BlockObj::BlockType type, int layer) {
    // Tries three looks in turn: the kind's own spawned model, its ordinary cell mesh, and last a
    // tinted wooden panel. The first ends the method early, leaving the root without a renderer of
    // its own; the other two share the renderer set up at the end.
    root.SetLayer(layer);
    std::shared_ptr<Block> block = BlockObj::BuildBlock(type);
    MeshData md;
    EmptyGrid grid;
    Color tint{1, 1, 1, 1};
    // A door is a thin panel: turned to face the icon camera's corner view.
    const float yaw = dynamic_cast<const BlockDoor*>(block.get()) ? -45.0f : 0.0f;
    if (DrawnByOwnModel(type) && BuildOwnModelIcon(root, OwnModelPath(type, *block), layer, yaw)) return;
    // Skipped for kinds with their own model even when that model could not be built, so the
    // vertex list stays empty and the panel branch takes over.
    if (!DrawnByOwnModel(type)) block->CloudData(grid, 0, 0, 0, md);
    if (md.vertices.empty()) {
        // Kinds drawn by a model of their own (doors, ladders, torches ...) have no cell
        // mesh: their icon is a thin wooden panel, tinted by the colour in the kind's name.
        std::shared_ptr<Block> wood = BlockObj::BuildBlock(BlockObj::BlockType::Wood);
        // Wood's mesh supplies triangles and texture coordinates as well as vertices; only the
        // vertices are then squeezed. A corner at 0.5 on each axis moves to (0.3, 0.5, 0.07),
        // which makes an upright slab.
        wood->CloudData(grid, 0, 0, 0, md);
        for (Vector3& v : md.vertices) v = Vector3(v.x * 0.6f, v.y, v.z * 0.14f);
        tint = PanelTint(BlockObj::BlockTypeName(type));
    }
    // With nothing to draw, the object is left without a MeshRenderer instead of getting an empty
    // mesh.
    if (md.vertices.empty()) return;
    // The same model sits in the player's hand, which turns it a quarter about x: it is
    // built turned back (the icon camera looks at it from the matching side).
    for (Vector3& v : md.vertices) v = kModelTurn * v;
    auto* r = root.CreateComponent<MeshRenderer>();
    r->mesh->name = "Menu " + std::string(BlockObj::BlockTypeName(type));
    // The lists are moved out, so md must not be read after this. Normals are computed next, from
    // vertices already turned, and so match the final shape.
    r->mesh->Set(std::move(md.vertices), std::move(md.triangles), std::move(md.uv));
    r->mesh->RecomputeNormals();
    r->material->name = "MenuBlock";
    r->material->color = tint;
    // Icons are drawn far above the world: no fog; plants show both sides of their cards.
    r->material->fog = false;
    // Transparency is asked of the kind itself, not of the wood that may have lent its mesh, so a
    // fallback panel keeps the shader and sidedness of the kind it stands for.
    r->material->doubleSided = block->IsTransparent();
    r->inFront = true;
    // Read when the model is built, not when its template was registered. A model keeps the atlas
    // that was current at that moment.
    r->material->texture = KeptAtlas().atlas;
    r->material->shader = block->IsTransparent() ? ShaderKind::Cutout : ShaderKind::Opaque;
}

// Entries are dealt round the icon layers in turn, so entry 0 and entry kIconLayers share the
// first one. Two models on one layer cannot be told apart by a camera's layer mask, only by where
// they stand.
int IconLayerOf(std::size_t entryIndex) { return kFirstIconLayer + static_cast<int>(entryIndex % kIconLayers); }

// Makes the orthographic camera for block icons and leaves it disabled; its users decide when it
// draws.
Camera* MakeIconCamera(Scene& scene, const std::string& name) {
    SceneObject* o = scene.CreateObject(name);
    // A three-quarter view from above the south-west corner: top, south and west faces.
    o->SetPosition(kIconSpot + kModelTurn * Vector3(-2.2f, 1.9f, -2.2f));
    // The up vector takes the same turn as the offset, so relative to the turned models the camera
    // still stands upright.
    o->LookAt(kIconSpot, kModelTurn * Vec3::up);
    auto* cam = o->CreateComponent<Camera>();
    cam->orthographic = true;
    // Half the view's height, so 1.84 units are visible. From this angle, about 31 degrees above
    // level, a unit cube appears about 1.59 high and 1.41 wide, which leaves a small margin all
    // round.
    cam->orthoHalfHeight = 0.92f;
    // The camera is about 3.65 units from the spot and a unit cube reaches at most 0.87 from its
    // centre, so the model lies between 2.8 and 4.5, well inside the two clip planes.
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 7.0f;  // the world far below stays out of the picture
    cam->clearWith = CameraClear::ColorFill;
    // Zero alpha leaves everything around the model clear, so the button's own cell colour shows
    // behind the picture.
    cam->backgroundColor = {0, 0, 0, 0};
    cam->SetEnabled(false);
    return cam;
}

/// Creatures are drawn for their icons at (0, 2000, 0), turned to show their side: a
/// perspective view of a creature about two blocks tall, too short-sighted to reach the world.
Camera* MakeCreatureIconCamera(Scene& scene) {
    // A thousand units above the block icon spot. With far planes of 7 and 12, neither icon camera
    // can reach the other's models.
    const Vector3 spot{0, 2000, 0};
    SceneObject* o = scene.CreateObject("Creature Icon Camera");
    o->SetPosition(spot + Vector3(0, 1.6f, 4.6f));
    // Aims 0.9 above the creature's feet, near the middle of a body about two blocks tall, and
    // looks slightly down from 1.6.
    o->LookAt(spot + Vector3(0, 0.9f, 0), Vec3::up);
    auto* cam = o->CreateComponent<Camera>();
    cam->fieldOfView = 40.0f;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 12.0f;
    cam->clearWith = CameraClear::ColorFill;
    cam->backgroundColor = {0, 0, 0, 0};
    cam->SetEnabled(false);
    return cam;
}

// ------------------------------------------------------------------ widget helpers

constexpr Color kDim{0.04f, 0.05f, 0.08f, 0.72f};
constexpr Color kPanel{0.98f, 0.93f, 0.80f, 1};
constexpr Color kPanelEdge{0.55f, 0.32f, 0.15f, 1};
constexpr Color kTab{0.91f, 0.62f, 0.30f, 1};
constexpr Color kTabOn{0.99f, 0.80f, 0.45f, 1};
constexpr Color kSlot{0.16f, 0.13f, 0.10f, 0.78f};
constexpr Color kCell{0.86f, 0.78f, 0.62f, 1};
constexpr Color kTextDark{0.36f, 0.22f, 0.11f, 1};
constexpr Color kTextLight{1.0f, 0.98f, 0.92f, 1};
constexpr Color kBadge{0.84f, 0.20f, 0.16f, 1};
constexpr Color kNew{0.27f, 0.66f, 0.24f, 1};
constexpr Color kGold{1.0f, 0.82f, 0.25f, 1};

// Both anchors and the pivot become the same point, so the offset runs from that point of the
// parent to the same point of the child, and size is the real size. Anchor {1, 0} with offset
// {0.5, -0.5} sets the child in the bottom right corner, half a unit past both edges. Positive y
// is up.
RectTransform* Rect(const char* name, RectTransform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    RectTransform* r = RectTransform::CreateObject(name, parent);
    r->SetAnchorsAndPivot(anchor);
    r->anchorOffset = offset;
    r->sizeOverAnchors = size;
    return r;
}

// The image is left to take the pointer. Callers that use it as decoration over a button switch
// takesPointer off, or it would swallow presses meant for the button beneath.
Image* Fill(RectTransform* r, Color c, float radius = 0, float outline = 0, Color edge = kPanelEdge) {
    auto* img = r->sceneObject()->CreateComponent<Image>();
    img->color = c;
    img->cornerRadius = radius;
    img->outlineWidth = outline;
    img->outlineColor = edge;
    return img;
}

Text* Label(RectTransform* r, std::string s, int size, Color c, bool bold = true, TextAlign a = TextAlign::MiddleCenter) {
    auto* t = r->sceneObject()->CreateComponent<Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->color = c;
    t->bold = bold;
    t->alignment = a;
    return t;
}

// The tint may be null, as for the reward screen's full-screen tap area, where no graphic should
// change colour on a press.
Button* MakeButton(RectTransform* r, Graphic* tint) {
    auto* b = r->sceneObject()->CreateComponent<Button>();
    b->tintTarget = tint;
    b->colors.highlightedColor = {1.1f, 1.1f, 1.1f, 1};
    b->colors.pressedColor = {0.8f, 0.8f, 0.8f, 1};
    return b;
}

// ------------------------------------------------------------------ button templates

}  // namespace

// Serves as the builder of both button templates. Sizes are in the button's own 30-unit space, and
// the pages lay buttons out for a scale of three, so font size 4 appears as 12.
void BuildInventoryButton(SceneObject& root, bool creature) {
    auto* r = root.FindComponent<RectTransform>();
    // A template root may already have a RectTransform, in which case that one is reused.
    if (!r) r = root.CreateComponent<RectTransform>();
    r->sizeOverAnchors = {30, 30};
    Image* cell = Fill(r, kCell, 3, 0.7f);
    Button* b = MakeButton(r, cell);
    // At 27 units the picture leaves a rim of 1.5 of the cell showing on each side; creature
    // pictures sit 2 units higher.
    RectTransform* icon = Rect("Icon", r, {0.5f, 0.5f}, {0, creature ? 2.0f : 0.0f}, {27, 27});
    auto* raw = icon->sceneObject()->CreateComponent<RawImage>();
    raw->takesPointer = false;
    // Replaces the cell given to MakeButton: presses now tint the picture, while the cell
    // underneath still takes the pointer, since the picture does not.
    b->tintTarget = raw;
    if (creature) {
        // The kind's name over the picture (readable on the white and the black of locked kinds).
        RectTransform* text = Rect("Text", r, {0.5f, 0.5f}, {0, 0}, {28, 28});
        Text* t = Label(text, "", 4, {1.0f, 0.78f, 0.3f, 1});
        t->shadow = true;
        t->shadowColor = {0, 0, 0, 0.9f};
    } else {
        RectTransform* text = Rect("Text", r, {0.5f, 0.0f}, {0, 1}, {30, 8});
        Label(text, "", 4, kTextDark)->wrap = false;
    }
    // Added first, but its three fields are set at the end of the function, once the badge, number
    // and tag exist.
    auto* badges = root.CreateComponent<InventoryVideoIcon>();
    RectTransform* video = Rect("Video", r, {1, 0}, {0.5f, -0.5f}, {15, 8});
    Fill(video, kBadge, 2.5f, 0.5f, {1, 1, 1, 1})->takesPointer = false;
    // A film frame: the sprocket strip on the left of the number.
    RectTransform* film = Rect("Film", video, {0, 0.5f}, {1.5f, 0}, {4, 5.5f});
    Fill(film, {1, 1, 1, 0.95f}, 0.6f)->takesPointer = false;
    RectTransform* amount = Rect("Amount", video, {1, 0.5f}, {-0.6f, 0.3f}, {9, 8});
    Text* amountText = Label(amount, "0", 6, kTextLight);
    amountText->wrap = false;
    RectTransform* fresh = Rect("New", r, {0, 1}, {-0.5f, 0.5f}, {14, 7});
    Fill(fresh, kNew, 2.5f, 0.5f, {1, 1, 1, 1})->takesPointer = false;
    Label(Rect("Text", fresh, {0.5f, 0.5f}, {0, 0.2f}, {14, 7}), "NEW", 5, kTextLight)->wrap = false;
    // Hidden at the start; the InventoryVideoIcon holds the reference through which it can be
    // shown.
    fresh->sceneObject()->SetActive(false);
    if (creature) video->sceneObject()->SetActive(false);  // dragons come from eggs, not a count of videos
    badges->icon = video->sceneObject();
    badges->videoAmount = amountText;
    badges->newTag = fresh->sceneObject();
}

namespace {

/// A presented block of the reward screen: a large icon that pulses.
void BuildRewardButton(SceneObject& root) {
    // The root has no graphic of its own here, so unlike the menu buttons the picture keeps taking
    // the pointer; with that switched off there would be nothing to press.
    auto* r = root.FindComponent<RectTransform>();
    if (!r) r = root.CreateComponent<RectTransform>();
    r->sizeOverAnchors = {150, 150};
    RectTransform* icon = Rect("Icon", r, {0.5f, 0.5f}, {0, 0}, {150, 150});
    auto* raw = icon->sceneObject()->CreateComponent<RawImage>();
    MakeButton(r, raw);
    Label(Rect("Text", r, {0.5f, 0}, {0, -24}, {190, 30}), "", 20, kTextLight);
    auto* bounce = root.CreateComponent<ScaleBounce>();
    // The pulse runs between these two scales, so the 150-unit icon swings from 135 to 202.5
    // units.
    bounce->largeScale = {1.35f, 1.35f, 1.35f};
    bounce->smallScale = {0.9f, 0.9f, 0.9f};
    bounce->bounceTime = 0.25f;
    bounce->waitTime = 0.05f;
}

// ------------------------------------------------------------------ the menu

constexpr const char* kPageNames[] = {"Basic", "Special", "Flower", "House", "Dragons", "News"};
// Runs parallel to kPageNames, which names the objects, while these are the words on the tabs. The
// index is shared by tabs, pages and holders: 0 to 3 are block categories, 4 is the dragons and 5
// the news, so reordering one array means reordering all of them.
constexpr const char* kTabLabels[] = {"Basic", "Special", "Flowers", "House", "Dragons", "News"};

// Plain pointers into the scene's tree, which owns the objects; they are meant to last only until
// the wiring is done. Holders and unlocked labels cover pages 0 to 4, since the news page has
// neither, while tabIcons has all six.
struct MenuParts {
    SceneObject* root = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* holders[5] = {};
    SceneObject* tabIcons[6] = {};
    Toggle* newsToggle = nullptr;
    SceneObject* exclamation = nullptr;
    Text* unlockedLabels[5] = {};
    Button* close = nullptr;
};

/// A scrolling page of buttons: a clipped viewport and a content grid that grows with its buttons.
SceneObject* BuildPage(RectTransform* pages, const char* name) {
    // The nesting is page, Viewport, Content, and the innermost object is returned as the place
    // for buttons. BuildMenu climbs exactly two parents to get back to the page, so an extra level
    // here would break it.
    RectTransform* page = RectTransform::CreateObject(name, pages);
    page->StretchToParent();
    auto* scroll = page->sceneObject()->CreateComponent<ScrollView>();
    scroll->horizontal = false;
    scroll->scrollSensitivity = 60;
    RectTransform* viewport = RectTransform::CreateObject("Viewport", page);
    viewport->StretchToParent();
    // Sizes are relative to the stretched parent: in a 990 by 540 page the viewport is 970 by 460,
    // moved down by 30. That leaves 70 units free above it for the unlocked count and 10 below.
    viewport->anchorOffset = {0, -30};
    viewport->sizeOverAnchors = {-20, -80};
    // The viewport's own fill takes the pointer, so the wheel and drags scroll between buttons too.
    Fill(viewport, {0, 0, 0, 0.001f});
    viewport->sceneObject()->CreateComponent<ClipRect>();
    RectTransform* content = RectTransform::CreateObject("Content", viewport);
    // Anchored and pivoted at the viewport's top edge, so rows added later push the bottom down
    // while the first row stays in place.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    // The height of 400 is a starting value; the FitToContent below sets it from the grid's
    // preferred height.
    content->sizeOverAnchors = {0, 400};
    auto* grid = content->sceneObject()->CreateComponent<GridLayout>();
    // Buttons are 30 units scaled by three from their top-left corner: 90 apart plus a gap.
    grid->cellSize = {30, 30};
    // A cell and its gap make a pitch of 102, which leaves 12 units between buttons grown to 90.
    // Nine columns take 9 * 30 + 8 * 72 = 846 units, within the viewport's 970.
    grid->spacing = {72, 72};
    grid->constraint = GridLayout::Constraint::FixedColumns;
    grid->fixedCount = 9;
    // Scaled about their centres: a third of the grown size again as margin on each side.
    grid->padding = {44, 0, 40, 40};
    auto* fit = content->sceneObject()->CreateComponent<FitToContent>();
    fit->verticalFit = FitToContent::FitMode::PreferredSize;
    scroll->content = content;
    scroll->viewport = viewport;
    return content->sceneObject();
}

/// Our own advert for another game under the news: clear until the slot has an advert
/// with its picture, a tap opens that game's store page.
void BuildAdvertSlot(RectTransform* news) {
    RectTransform* slot = Rect("Advert", news, {0.5f, 0}, {0, 30}, {640, 160});
    auto* renderer = slot->sceneObject()->CreateComponent<VmAdRenderer>();
    renderer->slotName = kMenuAdvertSlot;
    RectTransform* picture = Rect("Image", slot, {0.5f, 0.5f}, {0, 0}, {640, 160});
    auto* image = picture->sceneObject()->CreateComponent<RawImage>();
    image->color = {1, 1, 1, 0};
    Button* button = MakeButton(slot, image);
    // The handler keeps a checked reference instead of the raw pointer, so a tap that comes after
    // the renderer has gone does nothing.
    ObjectRef<VmAdRenderer> ref(renderer);
    button->onClick.Subscribe([ref] {
        if (VmAdRenderer* r = ref.Get()) r->Click();
    });
}

MenuParts BuildMenu(Scene& scene, bool withAdvert) {
    MenuParts m;
    RectTransform* root = RectTransform::CreateObject("Inventory", static_cast<SceneObject*>(nullptr));
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    // The four canvases stack by this number: popup 30, menu 40, hot bar 45, reward screen 60. An
    // open menu therefore covers the popup, and the reward screen covers the rest.
    canvas->drawOrder = 40;
    canvas->designSize = {1280, 720};
    m.root = root->sceneObject();

    RectTransform* panelRoot = RectTransform::CreateObject("Panel", root);
    panelRoot->StretchToParent();
    Fill(panelRoot, kDim);
    m.panel = panelRoot->sceneObject();
    // The frame ends above the hot bar (drawn over the menu), so no row hides under it.
    RectTransform* frame = Rect("Frame", panelRoot, {0.5f, 0.5f}, {0, 40}, {1180, 560});
    // Measured from the screen's middle the frame runs from -240 to 320. The hot bar's top is at
    // 14 + 104 = 118 from the bottom, or -242, so two units stay clear between them.
    Fill(frame, kPanel, 18, 4);
    Label(Rect("Title", frame, {0.5f, 1}, {90, -8}, {600, 44}), "BLOCKS", 30, kTextDark);

    RectTransform* tabs = Rect("Tabs", panelRoot, {0.5f, 0.5f}, {-500, 40}, {170, 540});
    auto* group = tabs->sceneObject()->CreateComponent<ToggleGroup>();
    RectTransform* pages = Rect("Pages", panelRoot, {0.5f, 0.5f}, {95, 40}, {990, 540});
    std::vector<SceneObject*> pageObjects;
    // Builds each tab together with its page. Both branches below push exactly one entry to
    // pageObjects, and the code after them relies on that when it takes back() as this tab's page.
    for (int i = 0; i < 6; ++i) {
        // Tabs are 80 high at a pitch of 88. The sixth starts 448 below the top and ends at 528,
        // just inside the column's 540, so a seventh would not fit.
        RectTransform* tab = Rect(kPageNames[i], tabs, {0.5f, 1}, {0, -8.0f - 88.0f * static_cast<float>(i)}, {160, 80});
        Image* bg = Fill(tab, i == 0 ? kTabOn : kTab, 12, 3);
        auto* toggle = tab->sceneObject()->CreateComponent<Toggle>();
        toggle->tintTarget = bg;
        RectTransform* on = Rect("On", tab, {0.5f, 0.5f}, {0, 0}, {160, 80});
        Fill(on, kTabOn, 12, 3, {0.9f, 0.45f, 0.1f, 1})->takesPointer = false;
        toggle->graphic = on->sceneObject()->FindComponent<Image>();
        RectTransform* icon = Rect("Icon", tab, {0, 0.5f}, {6, 0}, {70, 70});
        auto* tabIcon = icon->sceneObject()->CreateComponent<RawImage>();
        tabIcon->takesPointer = false;
        // Until an icon is rendered into it, the image stays clear rather than white.
        if (i >= 4) tabIcon->color = {1, 1, 1, 0};
        // Holds the whole tab object, not the Icon child made above.
        m.tabIcons[i] = tab->sceneObject();
        Label(Rect("Text", tab, {1, 0.5f}, {-4, 0}, {86, 40}), kTabLabels[i], 19, kTextDark)->wrap = false;
        toggle->SetGroup(group);
        if (i < 4 || i == 4) {
            m.holders[i] = BuildPage(pages, kPageNames[i]);
            RectTransform* page = m.holders[i]->parent()->parent()->FindComponent<RectTransform>();
            // A child of the page, not of the scrolling content, so the count stays in view while
            // the buttons move and is not clipped with them.
            RectTransform* unlocked = Rect("Unlocked", page, {0, 1}, {10, -2}, {360, 34});
            m.unlockedLabels[i] = Label(unlocked, "", 22, kTextDark, true, TextAlign::MiddleLeft);
            pageObjects.push_back(page->sceneObject());
        } else {
            RectTransform* news = RectTransform::CreateObject(kPageNames[i], pages);
            news->StretchToParent();
            RectTransform* body = Rect("Text", news, {0.5f, 1}, {0, -40}, {900, 300});
            Label(body,
                  "NEWS\n\nWatch a video to unlock new blocks: every block shows how many videos it still needs.\n\n"
                  "Dragons hatch from eggs - a free dragon is on offer every day.\n\n"
                  "Number keys 1-4 pick a hot-bar slot; E opens and closes this menu.",
                  24, kTextDark, false, TextAlign::UpperLeft);
            // The tutorial's menu gets no advert slot, because BuildInventoryScreen passes false
            // for it.
            if (withAdvert) BuildAdvertSlot(news);
            pageObjects.push_back(news->sceneObject());
            m.newsToggle = toggle;
            RectTransform* mark = Rect("Exclamation", tab, {1, 1}, {6, 6}, {30, 30});
            Fill(mark, kBadge, 15, 2, {1, 1, 1, 1})->takesPointer = false;
            Label(Rect("Text", mark, {0.5f, 0.5f}, {0, 0}, {30, 30}), "!", 22, kTextLight);
            // Hidden until the controller, which is handed this object as exclamationMark, has a
            // reason to show it.
            mark->sceneObject()->SetActive(false);
            m.exclamation = mark->sceneObject();
        }
        ObjectRef<SceneObject> pageRef(pageObjects.back());
        toggle->onValueChanged.Subscribe([pageRef](bool shown) {
            if (SceneObject* p = pageRef.Get()) p->SetActive(shown);
        });
        // Set quietly, so the first state does not depend on the handler just subscribed. The page
        // is switched by hand on the next line, and both must use the same test: the first page
        // shown, the other five hidden.
        toggle->SetIsOnQuietly(i == 0);
        pageObjects.back()->SetActive(i == 0);
    }
    RectTransform* close = Rect("Close", panelRoot, {0.5f, 0.5f}, {570, 310}, {64, 64});
    Image* closeBg = Fill(close, kBadge, 32, 4, {1, 1, 1, 1});
    m.close = MakeButton(close, closeBg);
    Label(Rect("Text", close, {0.5f, 0.5f}, {0, 0}, {64, 64}), "X", 30, kTextLight);
    (void)scene;
    return m;
}

// ------------------------------------------------------------------ the hot bar

struct HotbarParts {
    SceneObject* root = nullptr;
    SceneObject* interaction = nullptr;
    std::vector<BlockUIItem*> slots;
    Button* menuButton = nullptr;
};

// Builds four slots and the menu button on a canvas apart from the menu's, so the bar stays
// visible whether the menu is open or closed.
HotbarParts BuildHotbar(Camera* renderCam) {
    HotbarParts h;
    RectTransform* root = RectTransform::CreateObject("Hotbar", static_cast<SceneObject*>(nullptr));
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = 45;  // over the menu: a slot can be picked while it is open
    canvas->designSize = {1280, 720};
    h.root = root->sceneObject();
    // Slots are 88 wide at a pitch of 96, starting at 10, so the last ends at 10 + 288 + 88 = 386
    // of the bar's 396 units and the margins match on both sides.
    RectTransform* slots = Rect("Slots", root, {0.5f, 0}, {0, 14}, {4 * 96 + 12, 104});
    Fill(slots, kSlot, 14);
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Slot" + std::to_string(i + 1);
        RectTransform* slot = Rect(name.c_str(), slots, {0, 0.5f}, {10.0f + 96.0f * static_cast<float>(i), 0}, {88, 88});
        Image* bg = Fill(slot, {1, 1, 1, 0.18f}, 10);
        // These toggles get no ToggleGroup, unlike the menu's tabs; their changes go to the
        // controller's SelectBlockPress, subscribed in BuildInventoryScreen.
        auto* toggle = slot->sceneObject()->CreateComponent<Toggle>();
        toggle->tintTarget = bg;
        RectTransform* frame = Rect("Selected", slot, {0.5f, 0.5f}, {0, 0}, {94, 94});
        auto* ring = Fill(frame, kGold, 12, 5, kGold);
        // Just the gold outline is drawn, so the selected slot's icon stays visible inside it.
        ring->outlineOnly = true;
        ring->takesPointer = false;
        toggle->graphic = ring;
        RectTransform* icon = Rect("Icon", slot, {0.5f, 0.5f}, {0, 0}, {80, 80});
        icon->sceneObject()->CreateComponent<RawImage>()->takesPointer = false;
        Label(Rect("Key", slot, {0, 1}, {4, -2}, {20, 22}), std::to_string(i + 1), 16, kTextLight)->shadow = true;
        auto* item = slot->sceneObject()->CreateComponent<BlockUIItem>();
        item->Button = toggle;
        item->renderCam = renderCam;
        h.slots.push_back(item);
    }
    // A separate object holds the menu button and is handed to the controller as
    // playerInteraction, so it can be switched off without taking the slots with it.
    RectTransform* interaction = RectTransform::CreateObject("Interaction", root);
    interaction->StretchToParent();
    h.interaction = interaction->sceneObject();
    // The bar ends 198 units right of the middle, and this button's left edge is at 252 - 44 =
    // 208, so a gap of 10 stays between them.
    RectTransform* menu = Rect("Blocks", interaction, {0.5f, 0}, {252, 22}, {88, 88});
    Image* bg = Fill(menu, kTab, 16, 3);
    h.menuButton = MakeButton(menu, bg);
    Label(Rect("Text", menu, {0.5f, 0.5f}, {0, 8}, {88, 40}), "E", 30, kTextDark);
    Label(Rect("Hint", menu, {0.5f, 0}, {0, 6}, {88, 24}), "BLOCKS", 14, kTextDark);
    return h;
}

// ------------------------------------------------------------------ the reward screen

VideoWatchReward* BuildRewardScreen(Camera* renderCam) {
    // The VideoWatchReward sits on the root and the visible parts under a Screen child, so the
    // component can show or hide the picture without switching itself off.
    RectTransform* root = RectTransform::CreateObject("Reward Screen", static_cast<SceneObject*>(nullptr));
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = 60;
    canvas->designSize = {1280, 720};
    auto* reward = root->sceneObject()->CreateComponent<VideoWatchReward>();

    RectTransform* screen = RectTransform::CreateObject("Screen", root);
    screen->StretchToParent();
    Image* bg = Fill(screen, {0.10f, 0.12f, 0.22f, 0.94f});
    // The whole screen is one button that closes it. Controls drawn above it take their own
    // presses, and decoration there gives up the pointer so that taps fall through to this one.
    Button* tap = MakeButton(screen, nullptr);
    (void)bg;
    ObjectRef<VideoWatchReward> self(reward);
    tap->onClick.Subscribe([self] {
        if (VideoWatchReward* r = self.Get()) r->CloseRewardScreen();
    });
    RectTransform* rays = Rect("Glow", screen, {0.5f, 0.5f}, {0, 20}, {560, 560});
    Fill(rays, {1.0f, 0.85f, 0.4f, 0.10f}, 280)->takesPointer = false;

    RectTransform* congrats = Rect("Congratulations", screen, {0.5f, 1}, {0, -50}, {900, 90});
    Label(congrats, "CONGRATULATIONS!", 60, kGold)->shadow = true;
    auto* congratsBounce = congrats->sceneObject()->CreateComponent<ScaleBounce>();
    congratsBounce->largeScale = {1.15f, 1.15f, 1.15f};
    congratsBounce->smallScale = {0.95f, 0.95f, 0.95f};
    congratsBounce->bounceTime = 0.3f;
    RectTransform* count = Rect("Block Text", screen, {0.5f, 1}, {0, -150}, {700, 50});
    Label(count, "", 34, kTextLight)->shadow = true;
    auto* countBounce = count->sceneObject()->CreateComponent<ScaleBounce>();

    RectTransform* holder = Rect("Blocks", screen, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* grid = holder->sceneObject()->CreateComponent<GridLayout>();
    grid->cellSize = {150, 150};
    // With one fixed row, each further block extends the row sideways at a pitch of 200 units.
    grid->spacing = {50, 0};
    grid->constraint = GridLayout::Constraint::FixedRows;
    grid->fixedCount = 1;
    grid->padding.top = 25;

    RectTransform* more = Rect("Unlock More", screen, {0.5f, 0}, {-170, 60}, {300, 80});
    Image* moreBg = Fill(more, {0.30f, 0.55f, 0.82f, 1}, 16, 3, {1, 1, 1, 1});
    Button* moreButton = MakeButton(more, moreBg);
    moreButton->onClick.Subscribe([self] {
        if (VideoWatchReward* r = self.Get()) r->UnlockMoreBlocks();
    });
    Label(Rect("Text", more, {0.5f, 0.5f}, {0, 0}, {300, 80}), "MORE BLOCKS", 28, kTextLight);
    auto* moreBounce = more->sceneObject()->CreateComponent<ScaleBounce>();

    RectTransform* cont = Rect("Continue", screen, {0.5f, 0}, {0, 60}, {300, 80});
    Image* contBg = Fill(cont, {0.42f, 0.69f, 0.26f, 1}, 16, 3, {1, 1, 1, 1});
    Button* contButton = MakeButton(cont, contBg);
    contButton->onClick.Subscribe([self] {
        if (VideoWatchReward* r = self.Get()) r->CloseRewardScreen();
    });
    Label(Rect("Text", cont, {0.5f, 0.5f}, {0, 0}, {300, 80}), "CONTINUE", 30, kTextLight);

    RectTransform* contText = Rect("Continue Text", screen, {0.5f, 0}, {0, 80}, {700, 50});
    Label(contText, "Tap anywhere to continue", 28, {1, 1, 1, 0.9f}, false);
    // The text must not take the pointer, or a tap on the words themselves would miss the button
    // behind them.
    contText->sceneObject()->FindComponent<Text>()->takesPointer = false;

    // Made last, so it lies over the rest of the screen. Its fill takes the pointer, so while it
    // is shown the buttons underneath cannot be pressed.
    RectTransform* dark = RectTransform::CreateObject("Dark Panel", screen);
    dark->StretchToParent();
    Fill(dark, {0, 0, 0, 0.6f});

    reward->rewardScreen = screen->sceneObject();
    reward->blockHolder = holder->sceneObject();
    reward->renderCamera = renderCam;
    reward->blockButtonTemplate = {"UI/RewardBlockButton", &BuildRewardButton};
    // This field and the next two receive the ScaleBounce of an object, not the object itself, so
    // the reward code can run the pulse as well as reach the object.
    reward->unlockMoreBlocksButton = moreBounce;
    reward->congratulations = congratsBounce;
    reward->blockText = countBounce;
    reward->continueText = contText->sceneObject();
    reward->continueButton = cont->sceneObject();
    reward->darkPanel = dark->sceneObject();
    // Of the screen's children, the glow and the block holder alone stay active. These six start
    // hidden, and the component has a reference to each so that it can bring them up in turn.
    for (SceneObject* o : {more->sceneObject(), cont->sceneObject(), contText->sceneObject(), dark->sceneObject(),
                           congrats->sceneObject(), count->sceneObject()})
        o->SetActive(false);
    screen->sceneObject()->SetActive(false);
    root->sceneObject()->SetActive(false);
    return reward;
}

// ------------------------------------------------------------------ the popup

PopupVideo* BuildPopup(InventoryController* inv) {
    // The popup component goes on the root and is handed the button as a separate object. The
    // finished popup is returned active.
    RectTransform* root = RectTransform::CreateObject("Popup Video", static_cast<SceneObject*>(nullptr));
    auto* canvas = root->sceneObject()->CreateComponent<Canvas>();
    canvas->drawOrder = 30;
    canvas->designSize = {1280, 720};
    RectTransform* b = Rect("Button", root, {1, 0}, {-16, 140}, {170, 124});
    Image* bg = Fill(b, {0.30f, 0.55f, 0.82f, 0.95f}, 16, 3, {1, 1, 1, 1});
    Button* button = MakeButton(b, bg);
    RectTransform* icon = Rect("Icon", b, {0, 0.5f}, {2, 4}, {70, 70});
    icon->sceneObject()->CreateComponent<RawImage>()->takesPointer = false;
    RectTransform* film = Rect("Film", b, {0, 0}, {10, 8}, {50, 22});
    Fill(film, kBadge, 5, 1.5f, {1, 1, 1, 1})->takesPointer = false;
    Label(Rect("Text", film, {0.5f, 0.5f}, {0, 0}, {50, 22}), "AD", 14, kTextLight);
    RectTransform* text = Rect("Text", b, {1, 0.5f}, {-6, 0}, {96, 100});
    Text* t = Label(text, "Get Free \nBlocks!", 20, kTextLight);
    t->shadow = true;
    auto* popup = root->sceneObject()->CreateComponent<PopupVideo>();
    popup->inventoryController = inv;
    popup->button = button;
    popup->textBox = t;
    return popup;
}

}  // namespace

// Registration and loading both take the path from here, which keeps the two names equal. The int
// must be the value of a real BlockType, since it is cast back without a check.
std::string MenuBlockModelPath(int blockType) {
    return "Objects/MenuBlock/" + std::string(BlockObj::BlockTypeName(static_cast<BlockObj::BlockType>(blockType)));
}

// May be called once per screen built. Each call replaces the atlas, but the templates are
// registered on the first call in a context only; later screens reuse them, and models built from
// then on get the newer atlas.
void RegisterMenuBlockModels(std::shared_ptr<Texture> atlas) {
    MenuAtlas& kept = KeptAtlas();
    kept.atlas = std::move(atlas);
    if (kept.registered) return;
    kept.registered = true;
    const auto& entries = InventoryEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Type and layer are copied into the builder, which runs later, when the template is
        // instantiated and the loop variables are gone. The layer follows the entry's position in
        // the catalogue.
        const BlockObj::BlockType type = entries[i].type;
        const int layer = IconLayerOf(i);
        Resources::RegisterTemplate(MenuBlockModelPath(static_cast<int>(type)),
                                    [type, layer](SceneObject& root) { BuildMenuBlock(root, type, layer); });
    }
}

InventoryScreen BuildInventoryScreen(Scene& scene, const InventoryScreenOptions& options) {
    // Must come first: the entry loop below loads these templates by path.
    RegisterMenuBlockModels(options.atlas);
    InventoryScreen out;
    // Every block icon is a cell of one sheet, all drawn by one camera in the first frame.
    auto iconLayers = Layers::Mask(kFirstIconLayer);
    // Joins all the icon layers into one mask, so the sheet camera sees each block model whatever
    // layer it was dealt. The creature camera below removes the same mask from its own.
    for (int k = 1; k < kIconLayers; ++k) iconLayers |= Layers::Mask(kFirstIconLayer + k);
    Camera* sheetCam = MakeIconCamera(scene, "Block Icon Camera");
    sheetCam->drawnLayers = iconLayers;
    auto* sheet = sheetCam->sceneObject()->CreateComponent<MenuIconSheet>();
    sheet->centre = kIconSpot;
    const int entryCount = static_cast<int>(InventoryEntries().size());
    // Division rounded up, so a part-filled last row still counts: with 8 columns, 60 entries give
    // 67 / 8 = 8 rows and 64 give exactly 8. The centre and row count are set before Prepare,
    // which is called on the finished layout.
    sheet->rows = (entryCount + sheet->columns - 1) / sheet->columns;
    sheet->Prepare("Block Icons");
    out.renderCam = sheetCam;
    out.ponyRenderCam = MakeCreatureIconCamera(scene);
    // Creature icons are the creature side's models: everything but the block icons' layers.
    out.ponyRenderCam->drawnLayers &= ~iconLayers;

    // The entries, in scene order.
    SceneObject* entries = scene.CreateObject("Block Entries");
    std::vector<ObjectRef<BlockObj>> blockObjs;
    for (const InventoryEntry& e : InventoryEntries()) {
        // Taken before the entry is added, so cells count from 0 in catalogue order, the same
        // index that chose the model's layer.
        const int cell = static_cast<int>(blockObjs.size());
        const std::string name(BlockObj::BlockTypeName(e.type));
        auto* obj = scene.CreateObject(name, entries)->CreateComponent<BlockObj>();
        obj->type = e.type;
        obj->category = e.category;
        obj->videosToUnlock = e.videosToUnlock;
        obj->blockName = name;
        // Loads the template only; no model is built at this point.
        obj->model = Resources::LoadTemplate(MenuBlockModelPath(static_cast<int>(e.type)));
        obj->menuIconCell = cell;
        blockObjs.emplace_back(obj);
    }

    // The tutorial's copy stays away from the advert facades.
    MenuParts menu = BuildMenu(scene, !options.isTutorial);
    HotbarParts hotbar = BuildHotbar(out.renderCam);
    out.menu = menu.root;
    out.hotbar = hotbar.root;

    // The controller's Start builds the menu from these fields, so they must all be filled before
    // it runs. It sits on the menu's root, not on the panel.
    auto* inv = menu.root->CreateComponent<InventoryController>();
    inv->isTutorial = options.isTutorial;
    inv->blockObjs = std::move(blockObjs);
    // Order matters: a slot's place in this list is the position its handler passes to
    // SelectBlockPress.
    for (BlockUIItem* s : hotbar.slots) inv->selectionButtons.emplace_back(s);
    inv->blockButtonTemplate = {"UI/InventoryBlockButton", [](SceneObject& r) { BuildInventoryButton(r, false); }};
    inv->creatureButtonTemplate = {"UI/InventoryCreatureButton", [](SceneObject& r) { BuildInventoryButton(r, true); }};
    inv->basicBlockButtonHolder = menu.holders[0];
    inv->specialBlockButtonHolder = menu.holders[1];
    inv->flowerBlockButtonHolder = menu.holders[2];
    inv->houseBlockButtonHolder = menu.holders[3];
    inv->ponyBlockButtonHolder = menu.holders[4];
    inv->InventoryPanel = menu.panel;
    inv->playerInteraction = hotbar.interaction;
    inv->renderCam = out.renderCam;
    inv->ponyRenderCam = out.ponyRenderCam;
    inv->exclamationMark = menu.exclamation;
    inv->newsToggle = menu.newsToggle;
    // The menu starts closed by hiding its panel. The root stays active, so the controller on it
    // keeps getting its updates and can open the menu again.
    menu.panel->SetActive(false);
    out.controller = inv;

    ObjectRef<InventoryController> ref(inv);
    // The toggle's new value is ignored, so a press that switches a slot off still selects that
    // slot.
    for (std::size_t i = 0; i < hotbar.slots.size(); ++i)
        hotbar.slots[i]->Button->onValueChanged.Subscribe([ref, i](bool) {
            if (InventoryController* c = ref.Get()) c->SelectBlockPress(static_cast<int>(i));
        });
    // One handler serves both the hot bar's button and the menu's X, each holding its own copy;
    // either one opens or closes according to the current state.
    auto toggle = [ref] {
        if (InventoryController* c = ref.Get()) c->ToggleInventory();
    };
    hotbar.menuButton->onClick.Subscribe(toggle);
    menu.close->onClick.Subscribe(toggle);

    // The tab icons and the unlocked counts under each page's title.
    auto* images = menu.root->CreateComponent<InventoryBlockImages>();
    images->inventoryController = inv;
    images->basicBlock = menu.tabIcons[0];
    images->specialBlock = menu.tabIcons[1];
    images->flowerBlock = menu.tabIcons[2];
    images->houseBlock = menu.tabIcons[3];
    images->creature = menu.tabIcons[4];
    images->news = menu.tabIcons[5];
    const BlockObj::BlockCategory cats[] = {BlockObj::BlockCategory::Basic, BlockObj::BlockCategory::Special,
                                            BlockObj::BlockCategory::Flower, BlockObj::BlockCategory::House};
    // The categories stand in the order of the first four pages, so index i picks a label and its
    // matching category. The fifth label counts dragons and gets a different component below.
    for (int i = 0; i < 4; ++i) {
        auto* label = menu.unlockedLabels[i]->sceneObject()->CreateComponent<UnlockedBlocksText>();
        label->category = cats[i];
        label->inventoryController = inv;
    }
    menu.unlockedLabels[4]->sceneObject()->CreateComponent<UnlockedDragonsText>()->totalCreatures =
        Creature::kCreatureTypeCount;

    // The tutorial's copy gets neither reward screen nor popup: both results stay unset, and so
    // does the controller's videoWatchReward, which its users must therefore test. In the main
    // game the popup is a further option of its own.
    if (!options.isTutorial) {
        out.reward = BuildRewardScreen(out.renderCam);
        out.reward->inventoryController = inv;
        inv->videoWatchReward = out.reward;
        if (options.popup) out.popup = BuildPopup(inv);
    }
    return out;
}

// Writes the state of the main game's inventory under "inventory". Tutorial controllers are passed
// over, and if several others exist the last one found is used; with none, the report is left
// untouched.
void FillInventoryReport(const Scene& scene, JsonValue& report) {
    InventoryController* inv = nullptr;
    for (InventoryController* c : scene.FindComponentsInScene<InventoryController>())
        if (!c->isTutorial) inv = c;
    if (!inv) return;
    JsonValue& out = report["inventory"];
    out["hotbar"] = JsonValue::MakeArray();
    for (const ObjectRef<BlockUIItem>& slot : inv->selectionButtons) {
        // An empty slot is written as an empty string instead of being left out, so a place in the
        // array is always the slot's number and fits the "selected" index.
        BlockObj* b = slot ? slot->CurrentBlock.Get() : nullptr;
        out["hotbar"].Push(b ? std::string(BlockObj::BlockTypeName(b->type)) : std::string());
    }
    out["selected"] = inv->selectedPos;
    out["open"] = inv->IsOpen();
    out["unlocked"] = JsonValue::MakeArray();
    for (const ObjectRef<BlockObj>& b : inv->blockObjs)
        if (b && b->CheckIfUnlocked()) out["unlocked"].Push(std::string(BlockObj::BlockTypeName(b->type)));
    JsonValue& watched = out["videos_watched"];
    JsonValue& granted = out["videos_granted"];
    // Relies on the four block categories having the enum values 0 to 3, which also index
    // videosGranted. The watched figure comes from the saved counters, while the granted one
    // covers this run alone.
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<BlockObj::BlockCategory>(i);
        const std::string name(BlockObj::BlockCategoryName(c));
        watched[name] = Serialization::GetVideosWatched(c);
        granted[name] = inv->videosGranted[i];
    }
    out["last_unlocked"] = JsonValue::MakeArray();
    for (BlockObj::BlockType t : inv->lastUnlocked) out["last_unlocked"].Push(std::string(BlockObj::BlockTypeName(t)));
    // Reads the flag of the reward root, not of its Screen child, and gives false when no reward
    // screen is connected.
    out["reward_screen"] = inv->videoWatchReward && inv->videoWatchReward->sceneObject()->activeFlag();
}

}  // namespace emberloft
