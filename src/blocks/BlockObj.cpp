#include "blocks/BlockObj.h"

#include <array>
#include <vector>

#include "blocks/BlockBark.h"
#include "blocks/BlockBase.h"
#include "blocks/BlockBluebell.h"
#include "blocks/BlockBrick.h"
#include "blocks/BlockCorn.h"
#include "blocks/BlockCrabGrass.h"
#include "blocks/BlockCrate.h"
#include "blocks/BlockDaffodil.h"
#include "blocks/BlockDaisy.h"
#include "blocks/BlockDoor.h"
#include "blocks/BlockDoorBlue.h"
#include "blocks/BlockDoorGreen.h"
#include "blocks/BlockDoorPink.h"
#include "blocks/BlockDoorPurple.h"
#include "blocks/BlockDoorYellow.h"
#include "blocks/BlockFairyFlower.h"
#include "blocks/BlockFence.h"
#include "blocks/BlockFlower.h"
#include "blocks/BlockGem.h"
#include "blocks/BlockGlass.h"
#include "blocks/BlockGrass.h"
#include "blocks/BlockGravel.h"
#include "blocks/BlockGravelGrass.h"
#include "blocks/BlockHalfRoof.h"
#include "blocks/BlockAutumLeaves.h"
#include "blocks/BlockLadder.h"
#include "blocks/BlockLava.h"
#include "blocks/BlockLeaves.h"
#include "blocks/BlockMetal.h"
#include "blocks/BlockObsidian.h"
#include "blocks/BlockPoop.h"
#include "blocks/BlockRainbow.h"
#include "blocks/BlockRoof.h"
#include "blocks/BlockRose.h"
#include "blocks/BlockSand.h"
#include "blocks/BlockSandBrick.h"
#include "blocks/BlockSandCobble.h"
#include "blocks/BlockScale.h"
#include "blocks/BlockSeaweed.h"
#include "blocks/BlockSeaweedFish.h"
#include "blocks/BlockSeaweedSeahorse.h"
#include "blocks/BlockSnow.h"
#include "blocks/BlockSparkle.h"
#include "blocks/BlockStairs.h"
#include "blocks/BlockStoneBrick.h"
#include "blocks/BlockStoneCobble.h"
#include "blocks/BlockTorch.h"
#include "blocks/BlockTorchWall.h"
#include "blocks/BlockTrapdoor.h"
#include "blocks/BlockWater.h"
#include "blocks/BlockWheat.h"
#include "blocks/BlockWood.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/RawImage.h"
#include "world/BlockAir.h"

namespace emberloft {

namespace {
constexpr std::array<std::string_view, BlockObj::BlockTypeCount> kTypeNames = {
    "Air",
    "Leaves",
    "Bark",
    "GrassPlant",
    "FlowerPlant",
    "GrassBlock",
    "Sand",
    "Torch",
    "Fence",
    "Stone",
    "Glass",
    "Door",
    "Trapdoor",
    "Fairy",
    "Rainbow",
    "Stairs",
    "Ladder",
    "Poop",
    "HalfRoof",
    "Roof",
    "AutumLeaves",
    "SandBrick",
    "SandCobble",
    "Wood",
    "StoneCobble",
    "StoneBrick",
    "Crate",
    "DoorBlue",
    "DoorGreen",
    "DoorYellow",
    "DoorPink",
    "DoorPurple",
    "MetalSilver",
    "BrickSilver",
    "BaseSilver",
    "MetalPink",
    "BrickPink",
    "BasePink",
    "MetalRed",
    "BrickRed",
    "BaseRed",
    "Daffodil",
    "Wheat",
    "Daisy",
    "Bluebell",
    "Corn",
    "Rose",
    "MetalOrange",
    "BrickOrange",
    "BaseOrange",
    "MetalYellow",
    "BrickYellow",
    "BaseYellow",
    "MetalGreen",
    "BrickGreen",
    "BaseGreen",
    "MetalBlue",
    "BrickBlue",
    "BaseBlue",
    "MetalIndigo",
    "BrickIndigo",
    "BaseIndigo",
    "MetalPurple",
    "BrickPurple",
    "BasePurple",
    "MetalPeach",
    "BrickPeach",
    "BasePeach",
    "MetalBrown",
    "BrickBrown",
    "BaseBrown",
    "MulticolourHor",
    "MulticolourVer",
    "WoolBlack",
    "WoolRed",
    "WoolOrange",
    "WoolYellow",
    "WoolBlue",
    "CrosshatchWhite",
    "CrosshatchGreen",
    "CrosshatchBlue",
    "CrosshatchOrange",
    "CrosshatchBrown",
    "CrosshatchPurple",
    "CrosshatchPink",
    "CrosshatchJade",
    "CrosshatchRed",
    "CrosshatchBurgundy",
    "SparkleRed",
    "SparkleOrange",
    "SparkleYellow",
    "SparkleGreen",
    "SparkleBlue",
    "SparkleIndigo",
    "SparklePurple",
    "SparklePink",
    "SparkleBlack",
    "Seaweed",
    "SeaweedSeahorse",
    "SeaweedFish",
    "Water",
    "WallTorch",
    "GemGreen",
    "GemPurple",
    "GemWhite",
    "GemRed",
    "GemBlue",
    "GemOrange",
    "Lava",
    "Obsidian",
    "ScaleBlack",
    "ScaleRed",
    "ScaleBlue",
    "ScaleOrange",
    "ScaleGreen",
    "Gravel",
    "GravelGrass",
    "Teleport",
    "None",
};

template <class T, class... A>
std::shared_ptr<Block> Make(A... a) {
    return std::make_shared<T>(a...);
}

// Metal, brick and base come in colour triples; the strip row rises with the member.
struct ColourTriple {
    int firstValue;
    int x;
    int y;
};
constexpr ColourTriple kColourTriples[] = {{32, 6, 1},  {35, 6, 4},  {38, 6, 7},  {47, 6, 10},
                                           {50, 6, 13}, {53, 6, 16}, {56, 12, 0}, {59, 12, 3},
                                           {62, 12, 6}, {65, 12, 9}, {68, 12, 12}};

// Families of one kind: values first..last, strip column fixed, row from firstRow up.
enum class Family { Base, Sparkle, Gem, Scale };
struct StripFamily {
    int first;
    int last;
    Family kind;
    int x;
    int firstRow;
};
constexpr StripFamily kFamilies[] = {
    {73, 77, Family::Base, 24, 12},     // wool
    {78, 87, Family::Base, 30, 9},      // crosshatch
    {88, 96, Family::Sparkle, 36, 0},   // sparkle
    {102, 107, Family::Gem, 42, 0},     // gem
    {110, 114, Family::Scale, 42, 8},   // scale
};

std::shared_ptr<Block> BuildStripKind(int v) {
    for (const auto& c : kColourTriples) {
        const int member = v - c.firstValue;
        if (member < 0 || member > 2) continue;
        const int y = c.y + member;
        if (member == 0) return Make<BlockMetal>(c.x, y);
        if (member == 1) return Make<BlockBrick>(c.x, y);
        return Make<BlockBase>(c.x, y);
    }
    for (const auto& f : kFamilies) {
        if (v < f.first || v > f.last) continue;
        const int y = f.firstRow + (v - f.first);
        switch (f.kind) {
            case Family::Base: return Make<BlockBase>(f.x, y);
            case Family::Sparkle: return Make<BlockSparkle>(f.x, y);
            case Family::Gem: return Make<BlockGem>(f.x, y);
            case Family::Scale: return Make<BlockScale>(f.x, y);
        }
    }
    return nullptr;
}
}  // namespace

std::string_view BlockObj::BlockTypeName(BlockType type) {
    const auto v = static_cast<std::int32_t>(type);
    if (v < 0 || v >= BlockTypeCount) return {};
    return kTypeNames[static_cast<std::size_t>(v)];
}

std::optional<BlockObj::BlockType> BlockObj::BlockTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == name) return static_cast<BlockType>(i);
    return std::nullopt;
}

std::string_view BlockObj::BlockCategoryName(BlockCategory category) {
    switch (category) {
        case BlockCategory::Basic: return "Basic";
        case BlockCategory::Special: return "Special";
        case BlockCategory::Flower: return "Flower";
        case BlockCategory::House: return "House";
        case BlockCategory::None: return "None";
    }
    return {};
}

std::shared_ptr<Block> BlockObj::GetEquippedBlock() const { return BuildBlock(type); }

std::shared_ptr<Block> BlockObj::BuildBlock(BlockType type) {
    using T = BlockType;
    switch (type) {
        case T::Leaves: return Make<BlockLeaves>();
        case T::Bark: return Make<BlockBark>();
        case T::GrassPlant: return Make<BlockCrabGrass>();
        case T::FlowerPlant: return Make<BlockFlower>();
        case T::GrassBlock: return Make<BlockGrass>();
        case T::Sand: return Make<BlockSand>();
        case T::Torch: return Make<BlockTorch>();  // a thin post: halfVoxSizeX 0.1
        case T::Fence: return Make<BlockFence>();
        case T::Stone: return Make<BlockSnow>();  // there is no plain stone kind
        case T::Glass: return Make<BlockGlass>();
        case T::Door: return Make<BlockDoor>();
        case T::Trapdoor: return Make<BlockTrapdoor>();
        case T::Fairy: return Make<BlockFairyFlower>();
        case T::Rainbow: return Make<BlockRainbow>();
        case T::Stairs: return Make<BlockStairs>();
        case T::Ladder: return Make<BlockLadder>();
        case T::Poop: return Make<BlockPoop>();
        case T::HalfRoof: return Make<BlockHalfRoof>();
        case T::Roof: return Make<BlockRoof>();
        case T::AutumLeaves: return Make<BlockAutumLeaves>();
        case T::SandBrick: return Make<BlockSandBrick>();
        case T::SandCobble: return Make<BlockSandCobble>();
        case T::Wood: return Make<BlockWood>();
        case T::StoneCobble: return Make<BlockStoneCobble>();
        case T::StoneBrick: return Make<BlockStoneBrick>();
        case T::Crate: return Make<BlockCrate>();
        case T::DoorBlue: return Make<BlockDoorBlue>();
        case T::DoorGreen: return Make<BlockDoorGreen>();
        case T::DoorYellow: return Make<BlockDoorYellow>();
        case T::DoorPink: return Make<BlockDoorPink>();
        case T::DoorPurple: return Make<BlockDoorPurple>();
        case T::Daffodil: return Make<BlockDaffodil>();
        case T::Wheat: return Make<BlockWheat>();
        case T::Daisy: return Make<BlockDaisy>();
        case T::Bluebell: return Make<BlockBluebell>();
        case T::Corn: return Make<BlockCorn>();
        case T::Rose: return Make<BlockRose>();
        case T::MulticolourHor: return Make<BlockBrick>(12, 15);
        case T::MulticolourVer: return Make<BlockBase>(12, 16);
        case T::Seaweed: return Make<BlockSeaweed>();
        case T::SeaweedSeahorse: return Make<BlockSeaweedSeahorse>();
        case T::SeaweedFish: return Make<BlockSeaweedFish>();
        case T::Water: return Make<BlockWater>();  // waterHeightMod -0.2
        case T::WallTorch: return Make<BlockTorchWall>();
        case T::Lava: return Make<BlockLava>();
        case T::Obsidian: return Make<BlockObsidian>();
        case T::Gravel: return Make<BlockGravel>();
        case T::GravelGrass: return Make<BlockGravelGrass>();
        default: break;
    }
    if (auto b = BuildStripKind(static_cast<int>(type))) return b;
    // Air, Teleport, None and anything unknown.
    return Make<BlockAir>();
}

bool BlockObj::CheckIfUnlocked() const {
    const PreferenceStore* store = PreferenceStore::Current();
    const std::string_view key = BlockTypeName(type);
    if (!store || key.empty()) return false;
    return store->GetInt(key, 0) == 1;
}

// --- menu icons

namespace {
// A camera draws into its target once per render step and the icon models would meet
// at the same spot, so icons that share a camera take turns: one draw request at a time.
bool Busy(const Camera* cam) {
    Host* host = Host::Current();
    return cam && host && host->renderer().HasDrawRequest(*cam);
}
}  // namespace

bool BlockObj::MenuIconReady() const { return rt && rt->drawn; }

RawImage* BlockObj::CreateMenuIcon(Camera* renderCam, RawImage* rawImage) {
    if (!rt) {
        if (!renderCam) {
            Log::Warning("BlockObj: no camera to render the icon of " + std::string(BlockTypeName(type)));
        } else {
            // 256 x 256, 32-bit colour; the back end gives render targets a 16-bit depth buffer.
            rt = std::make_shared<Texture>(256, 256);
            rt->isRenderTarget = true;
            rt->filter = TextureFilter::Bilinear;
            rt->name = "Icon " + std::string(BlockTypeName(type));
            if (Busy(renderCam)) {
                struct Later {
                    static Routine Run(BlockObj* self, ObjectRef<Camera> cam) {
                        while (cam && Busy(cam.Get())) co_await NextFrame{};
                        if (Camera* c = cam.Get()) self->RenderIcon(*c);
                    }
                };
                StartRoutine(Later::Run(this, renderCam));
            } else {
                RenderIcon(*renderCam);
            }
        }
    }
    if (rawImage) rawImage->texture = rt;
    return rawImage;
}

void BlockObj::RenderIcon(Camera& renderCam) {
    renderCam.targetTexture = rt;
    // Drawn at this frame's render step, active camera or not; the icon reads as ready after it.
    if (Host* host = Host::Current()) host->renderer().RequestDraw(renderCam);
    SceneObject* instance = model ? Instantiate(model, nullptr) : nullptr;
    if (!instance) {
        Log::Warning("BlockObj: no model for the icon of " + std::string(BlockTypeName(type)));
        return;
    }
    instance->SetPosition({0, 1000, 0});
    // The model goes with the frame's deferred destroys, which come after its render.
    if (Scene* scene = instance->scene()) scene->Destroy(instance);
}

}  // namespace emberloft
