/*
 * Builds the player as a small tree of scene objects and reads its state back for run reports. The
 * body carries the collision capsule, the walking, input and player components and the flight
 * sound; the camera holder hangs under the body and the block holder under the arm. Templates are
 * registered before anything else because the highlight and the hotbar entries load them by path
 * later in the same build. Hand models take their texture from a slot kept per host. The report
 * side works without the rig: it finds the live controllers through their static accessors and
 * turns cells into block names through the world's chunks.
 */
#include "content/PlayerRig.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "blocks/BlockObj.h"
#include "game/HighlightBlock.h"
#include "game/PlayerController.h"
#include "game/VmAIController.h"
#include "game/VmFirstPersonController.h"
#include "game/VmInputController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/HostContext.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterBody.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraFilters.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/Block.h"
#include "world/BlockGrid.h"
#include "world/Chunk.h"
#include "world/Creature.h"
#include "world/MeshData.h"
#include "world/World.h"

namespace emberloft {

namespace {

// ------------------------------------------------------------------ meshes

/// Appends an axis-aligned box; faces run clockwise seen from outside, as chunk faces do.
void AddBox(std::vector<Vector3>& v, std::vector<int>& t, std::vector<Vector2>& uv, std::vector<Vector3>& n,
            const Vector3& c, const Vector3& h) {
    // Corners are given relative to the centre c. Each face gets four vertices of its own rather
    // than sharing corners, so its normal stays flat; a whole box adds 24 vertices and 36 indices.
    auto face = [&](Vector3 a, Vector3 b, Vector3 d, Vector3 e, Vector3 normal) {
        // Taken before the pushes, so the indices fit a list that already holds other boxes: with
        // 4 vertices present, the next face uses 4, 5, 6 and 4, 6, 7.
        const int base = static_cast<int>(v.size());
        for (const Vector3& p : {a, b, d, e}) {
            v.push_back(c + p);
            n.push_back(normal);
        }
        // Matches the corner order of the calls below: on the four side faces the first and last
        // corners are at the bottom and the middle two at the top, so the second coordinate
        // follows height.
        uv.insert(uv.end(), {Vector2(1, 0), Vector2(1, 1), Vector2(0, 1), Vector2(0, 0)});
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    const float x = h.x, y = h.y, z = h.z;
    face({-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}, Vec3::up);
    face({-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}, Vec3::down);
    face({x, -y, z}, {x, y, z}, {-x, y, z}, {-x, -y, z}, Vec3::forward);
    face({x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}, Vec3::right);
    face({-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}, Vec3::back);
    face({-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}, Vec3::left);
}

/// A grid with nothing in it, so a block meshes as a lone cube with all six faces.
class EmptyGrid : public VmVoxel::BlockGrid {
public:
    std::shared_ptr<Block> GetBlock(int, int, int) override { return nullptr; }
};

// The four sign pairs of a and b each give one bar along x, one along y and one along z.
void BuildHighlight(SceneObject& root) {
    // Twelve thin bars just outside the unit cube, so the outline never sinks into the block's faces.
    std::vector<Vector3> v, n;
    std::vector<int> t;
    std::vector<Vector2> uv;
    // Bar centres lie 0.505 from the middle and bars are 0.018 thick to each side, so they span
    // 0.487 to 0.523 against a block face at 0.5. The half length e + w also ends at 0.523, which
    // fills the corners where three bars meet.
    const float e = 0.505f, w = 0.018f;
    for (float a : {-e, e})
        for (float b : {-e, e}) {
            AddBox(v, t, uv, n, {0, a, b}, {e + w, w, w});
            AddBox(v, t, uv, n, {a, 0, b}, {w, e + w, w});
            AddBox(v, t, uv, n, {a, b, 0}, {w, w, e + w});
        }
    auto* r = root.CreateComponent<MeshRenderer>();
    r->mesh->name = "Highlight";
    r->mesh->Set(std::move(v), std::move(t), std::move(uv));
    r->mesh->SetNormals(std::move(n));
    r->material->name = "Highlight";
    r->material->shader = ShaderKind::Unlit;
    r->material->color = {0.06f, 0.06f, 0.08f, 1.0f};
    root.SetLayer(Layers::NoRays);
}

// The atlas belongs to the host's renderer, so each host keeps its own.
struct HandAtlas {
    std::shared_ptr<Texture> atlas;
};
// Returns a reference, so registration writes through it and BuildHandBlock reads through it. The
// read happens each time a hand model is built, not when its template is registered.
std::shared_ptr<Texture>& AtlasSlot() { return HostContext::Current().Part<HandAtlas>().atlas; }

/// A unit cube of a block kind, drawn with its own tiles: the model in the hand.
void BuildHandBlock(SceneObject& root, BlockObj::BlockType type) {
    std::shared_ptr<Block> block = BlockObj::BuildBlock(type);
    MeshData md;
    EmptyGrid grid;
    block->CloudData(grid, 0, 0, 0, md);
    // The hand holds its model turned a quarter about x; turn the cube back so its top shows.
    const Quaternion back = Math::Euler(-90, 0, 0);
    for (Vector3& v : md.vertices) v = back * v;
    auto* r = root.CreateComponent<MeshRenderer>();
    r->mesh->name = std::string(BlockObj::BlockTypeName(type));
    r->mesh->Set(std::move(md.vertices), std::move(md.triangles), std::move(md.uv));
    // Normals are worked out from the stored vertices, so the turn above has to come first;
    // otherwise the lighting would belong to the unturned cube.
    r->mesh->RecomputeNormals();
    r->material->name = "HandBlock";
    r->inFront = true;
    r->material->texture = AtlasSlot();
    r->material->shader = block->IsTransparent() ? ShaderKind::Cutout : ShaderKind::Opaque;
}

// The one place that forms this key. Registration and the hotbar must agree on it: a kind named
// StoneCobble gives "Objects/HandBlock/StoneCobble".
std::string HandTemplatePath(BlockObj::BlockType type) {
    return "Objects/HandBlock/" + std::string(BlockObj::BlockTypeName(type));
}

// ---------------------------------------------------------- helper parts

/// Swings the arm down and back once for every "Dig" trigger.
class ArmMotion : public Component {
public:
    // The rig hands this same Animator to the PlayerController.
    ObjectRef<Animator> anim;
    float swingSeconds = 0.22f;
    float swingDegrees = 38.0f;

protected:
    void Start() override {
        // The swing is laid over the local pose found here, so a pose given to the arm later is
        // overwritten by the next swing.
        restRotation_ = sceneObject()->localRotation();
        restPosition_ = sceneObject()->localPosition();
    }
    void Update() override {
        Animator* a = anim.Get();
        // A trigger that arrives during a swing starts it again from the beginning.
        if (a && a->ConsumeTrigger(Animator::ParamId("Dig"))) t_ = 0.0f;
        // A negative time means idle. Returning here leaves the arm's transform alone between
        // swings.
        if (t_ < 0.0f) return;
        t_ += Time::deltaTime();
        // Half a sine wave: 0 at the start, 1 at 0.11 s (the full 38 degrees), back to 0 at 0.22
        // s. A frame that steps past the end gets exactly 0, so the arm lands on its rest pose;
        // the test also keeps a zero swingSeconds out of the division.
        const float k = t_ >= swingSeconds ? 0.0f : std::sin(Math::PI * t_ / swingSeconds);
        sceneObject()->SetLocalRotation(restRotation_ * Math::Euler(swingDegrees * k, 0, 0));
        sceneObject()->SetLocalPosition(restPosition_ + Vector3(0, -0.04f, 0.08f) * k);
        // Cleared only after the pose has been written, so the last frame of a swing still puts
        // the arm back.
        if (t_ >= swingSeconds) t_ = -1.0f;
    }

private:
    Quaternion restRotation_{1, 0, 0, 0};
    Vector3 restPosition_{0};
    float t_ = -1.0f;
};

/// Until the block menu exists: "Slot1".."Slot4" equip four blocks; the first at start.
class HotbarKeys : public Component {
public:
    std::vector<ObjectRef<BlockObj>> entries;
    ObjectRef<PlayerController> player;

protected:
    // Relies on the entries BuildPlayerRig pushes after creating this component; with an empty
    // list Equip does nothing.
    void Start() override { Equip(0); }
    void Update() override {
        // Indices count from 0 and buttons from 1: entries[0] answers "Slot1".
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (Input::ButtonPressed("Slot" + std::to_string(i + 1))) Equip(i);
    }

private:
    void Equip(std::size_t i) {
        PlayerController* pc = player.Get();
        if (pc && i < entries.size()) pc->SetEquippedBlock(entries[i].Get());
    }
};

/// The "Fly" control is a toggle: its button reads held exactly while the toggle is on,
/// whatever device flipped it. Added after the devices, so it has the last word.
class FlyToggleFollower : public InputSource {
public:
    void Poll(Input& input) override { input.SetButton("Fly", input.Toggle("Fly")); }
};

// Names the block now in a world cell. The chunk's corner is subtracted to get its local index:
// with a corner at x = -16, cell x = -3 becomes 13.
std::string CellBlockName(World* world, const WorldPos& p) {
    if (!world) return "unloaded";
    VmVoxel::Chunk* c = world->GetChunk(p.x, p.y, p.z);
    if (!c) return "unloaded";
    const int lx = p.x - c->worldPos.x, ly = p.y - c->worldPos.y, lz = p.z - c->worldPos.z;
    // The block array is indexed directly below, so a cell outside the chunk found must stop here.
    if (!VmVoxel::Chunk::InRange(lx, ly, lz)) return "unloaded";
    const std::shared_ptr<Block>& b = c->blocks[lx][ly][lz];
    return b ? b->ClassName() : "empty";
}

}  // namespace

// Reads the environment afresh on each call. Template registration and the hotbar both call it and
// must get the same list, or an entry would ask for a hand model that was not registered.
std::vector<int> HotbarKinds() {
    using T = BlockObj::BlockType;
    std::vector<int> kinds{static_cast<int>(T::GrassBlock), static_cast<int>(T::StoneCobble),
                           static_cast<int>(T::Wood), static_cast<int>(T::Sand)};
    // EMBERLOFT_HOTBAR="Ladder,StoneCobble" puts other kinds on the first slots, so that
    // scripted runs can place them; unknown names are skipped.
    if (const char* names = std::getenv("EMBERLOFT_HOTBAR")) {
        // "Ladder,StoneCobble" replaces the first two slots and leaves Wood and Sand on the
        // others. Names are split at commas only and looked up with any spaces still in them.
        std::stringstream list(names);
        std::string name;
        std::size_t slot = 0;
        // The slot moves on only for a known name, so an unknown one followed by "Ladder" still
        // puts Ladder on the first slot. The size test comes first, so reading stops once four
        // slots are filled. Duplicates are kept.
        while (slot < kinds.size() && std::getline(list, name, ','))
            if (auto type = BlockObj::BlockTypeFromName(name)) kinds[slot++] = static_cast<int>(*type);
    }
    return kinds;
}

void RegisterPlayerTemplates(std::shared_ptr<Texture> atlas) {
    Layers::SetLayerName(kPlayerLayer, "Player");
    Layers::SetLayerName(kNoWalkLayer, "NoWalk");
    Layers::SetLayerName(kLadderLayer, "Ladder");
    Layers::SetLayerName(kCreatureLayer, "Creature");
    AtlasSlot() = std::move(atlas);
    Resources::RegisterTemplate(kHighlightTemplate, &BuildHighlight);
    for (int k : HotbarKinds()) {
        const auto type = static_cast<BlockObj::BlockType>(k);
        // The type is captured by value because the stored function outlives the loop.
        Resources::RegisterTemplate(HandTemplatePath(type), [type](SceneObject& root) { BuildHandBlock(root, type); });
    }
}

// Creates the parts in dependency order and wires each component once the ones it refers to exist.
// The returned rig holds plain pointers, which are good only while those objects live.
PlayerRig BuildPlayerRig(Scene& scene, const PlayerRigOptions& options) {
    RegisterPlayerTemplates(options.atlas);
    PlayerRig rig;

    // The body: the capsule's bottom 0.5 below the body position (see the header).
    rig.body = scene.CreateObject("Player");
    rig.body->SetLayer(kPlayerLayer);
    rig.character = rig.body->CreateComponent<CharacterBody>();
    rig.character->radius = 0.4f;
    rig.character->height = 1.8f;
    // The centre is 0.4 up and half the height is 0.9, so the capsule runs from 0.5 below the body
    // position to 1.3 above it. Change height and centre together, or the feet move.
    rig.character->center = {0, 0.4f, 0};
    // The player's own layer is left out so the capsule is not blocked by its own body. Ladders
    // and creatures stay in the mask.
    rig.character->collisionMask = Layers::AllLayers & ~Layers::Mask(kNoWalkLayer) & ~Layers::Mask(kPlayerLayer);

    rig.camHolder = scene.CreateObject("CamHolder", rig.body);
    rig.camHolder->SetLocalPosition({0, 0.3f, 0});

    Camera* camera = Camera::main();
    // An existing main camera is reused together with whatever is already on it. The camera is not
    // parented to the holder here; the walking controller receives the holder instead.
    if (!camera) {
        SceneObject* camObj = scene.CreateObject("Main Camera");
        camObj->SetTag("MainCamera");
        camera = camObj->CreateComponent<Camera>();
    }
    rig.camera = camera->sceneObject();
    auto* tint = rig.camera->CreateComponent<TintFilter>();
    auto* light = rig.camera->CreateComponent<UnderwaterLightFilter>();
    auto* drops = rig.camera->CreateComponent<LensDropsFilter>();
    // The filters start switched off and are handed to the walking controller below.
    tint->SetEnabled(false);
    light->SetEnabled(false);
    drops->SetEnabled(false);

    // The arm hangs at the lower right of the view; the walking controller moves it onto the camera.
    // It rises from below the lower right edge of the view, tilted up towards the centre.
    rig.arm = scene.CreateObject("Arm");
    rig.arm->SetLocalPosition({0.36f, -0.3f, 0.48f});
    rig.arm->SetLocalRotation(Math::Euler(-25, -8, 0));
    {
        std::vector<Vector3> v, n;
        std::vector<int> t;
        std::vector<Vector2> uv;
        // Half sizes, so the arm measures 0.1 by 0.1 by 0.32 and its front end is at z = 0.16.
        AddBox(v, t, uv, n, {0, 0, 0.0f}, {0.05f, 0.05f, 0.16f});
        auto* r = rig.arm->CreateComponent<MeshRenderer>();
        r->mesh->name = "Arm";
        r->mesh->Set(std::move(v), std::move(t), std::move(uv));
        r->mesh->SetNormals(std::move(n));
        r->material->name = "Arm";
        r->inFront = true;
        r->material->color = {0.86f, 0.64f, 0.5f, 1.0f};
    }
    auto* anim = rig.arm->CreateComponent<Animator>();
    rig.arm->CreateComponent<ArmMotion>()->anim = anim;
    rig.blockHolder = scene.CreateObject("BlockHolder", rig.arm);
    // At scale 0.12 a unit cube centred here spans z 0.11 to 0.23 and y 0.015 to 0.135, so it
    // overlaps the arm's front end at z 0.16 and its top at y 0.05 and seems held. As a child of
    // the arm it swings along.
    rig.blockHolder->SetLocalPosition({0, 0.075f, 0.17f});
    rig.blockHolder->SetLocalScale(Vector3(0.12f));

    rig.walker = rig.body->CreateComponent<VmFirstPersonController>();
    rig.walker->arm = rig.arm;
    rig.walker->camHolder = rig.camHolder;
    rig.walker->colorCorrection = tint;
    rig.walker->waterEffect = light;
    rig.walker->waterDrop = drops;
    rig.walker->voxelLayers = options.voxelLayers;
    // Jumping tests the same layers as the step sensors, so both leave out the non-walkable parts
    // and the player.
    rig.walker->jumpLayers = options.voxelLayers;
    rig.walker->ladderLayers = Layers::Mask(kLadderLayer);

    rig.input = rig.body->CreateComponent<VmInputController>();
    rig.input->raycastMask = options.aimLayers;

    auto* flight = rig.body->CreateComponent<AudioSource>();
    // Only a device that plays sound needs the samples; the length is kept either way.
    flight->clip = AudioClip::Load("sounds/flight.wav", AudioClip::ContentForCurrentDevice());
    flight->loop = true;
    flight->volume = 0.5f;

    // Comes after the walker, the input step, the sound and the animator, since it is given
    // references to all of them.
    rig.player = rig.body->CreateComponent<PlayerController>();
    rig.player->firstPersonController = rig.walker;
    rig.player->inputController = rig.input;
    rig.player->mainCamera = camera;
    rig.player->audio = flight;
    rig.player->anim = anim;
    rig.player->blockHolder = rig.blockHolder;
    rig.player->world = options.world;

    rig.highlight = rig.camera->CreateComponent<HighlightBlock>();
    rig.highlight->raycastMask = options.aimLayers;
    rig.highlight->highlightTemplate = Resources::LoadTemplate(kHighlightTemplate);

    if (options.hud) {
        // The cast picks the overload that takes a SceneObject parent; a bare nullptr would fit
        // the RectTransform one just as well.
        auto* canvasRect = RectTransform::CreateObject("PlayerHud", static_cast<SceneObject*>(nullptr));
        canvasRect->sceneObject()->CreateComponent<Canvas>()->drawOrder = 10;
        auto* labelRect = RectTransform::CreateObject("FlyTime", canvasRect);
        // Anchor and pivot are both at the top centre, so the label's upper edge sits 12 below the
        // screen's top and its lower edge 46 below.
        labelRect->SetAnchorsAndPivot({0.5f, 1.0f});
        labelRect->anchorOffset = {0, -12};
        labelRect->sizeOverAnchors = {220, 34};
        auto* label = labelRect->sceneObject()->CreateComponent<Text>();
        label->fontSize = 26;
        label->bold = true;
        label->alignment = TextAlign::MiddleCenter;
        label->wrap = false;
        label->shadow = true;
        label->color = {1.0f, 0.93f, 0.72f, 1.0f};
        // Without the hud option the player's label reference stays unset.
        rig.player->flyTimeRemainingText = label;
    }

    if (options.hotbar) {
        SceneObject* bar = scene.CreateObject("Hotbar", rig.body);
        auto* keys = bar->CreateComponent<HotbarKeys>();
        keys->player = rig.player;
        // The order of the kinds is the order of the slots.
        for (int k : HotbarKinds()) {
            const auto type = static_cast<BlockObj::BlockType>(k);
            SceneObject* entry = scene.CreateObject(std::string(BlockObj::BlockTypeName(type)), bar);
            auto* obj = entry->CreateComponent<BlockObj>();
            obj->type = type;
            obj->category = BlockObj::BlockCategory::Basic;
            obj->blockName = std::string(BlockObj::BlockTypeName(type));
            obj->model = Resources::LoadTemplate(HandTemplatePath(type));
            keys->entries.push_back(obj);
        }
    }

    if (Host* host = Host::Current())
        if (!host->input().FindSource<FlyToggleFollower>()) host->input().AddSource(std::make_unique<FlyToggleFollower>());
    return rig;
}

// Splits at white space, then reads each piece by itself so that a bad one cannot spoil its
// neighbours.
std::vector<WorldPos> ParseProbeCells(const std::string& text) {
    std::vector<WorldPos> out;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        int x = 0, y = 0, z = 0;
        char c1 = 0, c2 = 0;
        std::istringstream one(item);
        // Needs three numbers, two commas and nothing after them. "-4,70,9" passes; "1,2" and
        // "1,2,3x" are dropped. "1, 2,3" falls into two pieces, both dropped.
        if (one >> x >> c1 >> y >> c2 >> z && c1 == ',' && c2 == ',' && one.peek() == std::char_traits<char>::eof())
            out.push_back({x, y, z});
    }
    return out;
}

PlayerFacts PlayerFactsNow() {
    PlayerFacts f;
    VmFirstPersonController* walker = VmFirstPersonController::Instance().Get();
    PlayerController* player = PlayerController::PlayerCont().Get();
    // Without a walking controller the defaults go back with present false, and even the probe
    // cells are left out.
    if (!walker) return f;
    f.present = true;
    f.position = walker->sceneObject()->position();
    f.grounded = walker->controller && walker->controller->isGrounded();
    f.swim = walker->swim;
    f.fly = walker->fly;
    World* world = player ? player->world.Get() : nullptr;
    // A player without a world of its own falls back to the one in the current scene. If there is
    // none either, the cells below read "unloaded".
    if (!world)
        if (Scene* s = Scene::Current()) world = s->FindComponentInScene<World>();
    if (player) {
        // A mount whose creature reference is missing is still reported, under the plain word
        // "creature".
        if (VmAIController* ridden = player->vmPony.Get())
            f.mounted = ridden->creature ? std::string(Creature::TypeName(ridden->creature->Type)) : "creature";
        f.equipped = std::string(BlockObj::BlockTypeName(player->EquippedBlockType));
        if (VmInputController* in = player->GetInputController()) {
            // The block is looked up at report time, not when the cell was dug: a cell filled
            // again since then shows its new block. At most one cell goes into each list.
            if (in->lastDigCell) f.dug.push_back({*in->lastDigCell, CellBlockName(world, *in->lastDigCell)});
            if (in->lastPlaceCell) f.placed.push_back({*in->lastPlaceCell, CellBlockName(world, *in->lastPlaceCell)});
        }
    }
    if (const char* probes = std::getenv("EMBERLOFT_PROBE_CELLS"))
        for (const WorldPos& p : ParseProbeCells(probes)) f.probes.push_back({p, CellBlockName(world, p)});
    return f;
}

}  // namespace emberloft
