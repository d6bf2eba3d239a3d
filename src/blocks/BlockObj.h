#pragma once
// An entry of the block menu: which kind it places, its tab, its unlock price
// in rewarded videos and its rendered icon. GetEquippedBlock builds a fresh
// block of the entry's kind every time the player places one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Resources.h"

namespace emberloft {

class Block;
class Camera;
class RawImage;

class BlockObj : public Component {
public:
    /// Every placeable kind. The member names are also the unlock preference keys.
    enum class BlockType : std::int32_t {
        Air = 0,
        Leaves = 1,
        Bark = 2,
        GrassPlant = 3,
        FlowerPlant = 4,
        GrassBlock = 5,
        Sand = 6,
        Torch = 7,
        Fence = 8,
        Stone = 9,
        Glass = 10,
        Door = 11,
        Trapdoor = 12,
        Fairy = 13,
        Rainbow = 14,
        Stairs = 15,
        Ladder = 16,
        Poop = 17,
        HalfRoof = 18,
        Roof = 19,
        AutumLeaves = 20,
        SandBrick = 21,
        SandCobble = 22,
        Wood = 23,
        StoneCobble = 24,
        StoneBrick = 25,
        Crate = 26,
        DoorBlue = 27,
        DoorGreen = 28,
        DoorYellow = 29,
        DoorPink = 30,
        DoorPurple = 31,
        MetalSilver = 32,
        BrickSilver = 33,
        BaseSilver = 34,
        MetalPink = 35,
        BrickPink = 36,
        BasePink = 37,
        MetalRed = 38,
        BrickRed = 39,
        BaseRed = 40,
        Daffodil = 41,
        Wheat = 42,
        Daisy = 43,
        Bluebell = 44,
        Corn = 45,
        Rose = 46,
        MetalOrange = 47,
        BrickOrange = 48,
        BaseOrange = 49,
        MetalYellow = 50,
        BrickYellow = 51,
        BaseYellow = 52,
        MetalGreen = 53,
        BrickGreen = 54,
        BaseGreen = 55,
        MetalBlue = 56,
        BrickBlue = 57,
        BaseBlue = 58,
        MetalIndigo = 59,
        BrickIndigo = 60,
        BaseIndigo = 61,
        MetalPurple = 62,
        BrickPurple = 63,
        BasePurple = 64,
        MetalPeach = 65,
        BrickPeach = 66,
        BasePeach = 67,
        MetalBrown = 68,
        BrickBrown = 69,
        BaseBrown = 70,
        MulticolourHor = 71,
        MulticolourVer = 72,
        WoolBlack = 73,
        WoolRed = 74,
        WoolOrange = 75,
        WoolYellow = 76,
        WoolBlue = 77,
        CrosshatchWhite = 78,
        CrosshatchGreen = 79,
        CrosshatchBlue = 80,
        CrosshatchOrange = 81,
        CrosshatchBrown = 82,
        CrosshatchPurple = 83,
        CrosshatchPink = 84,
        CrosshatchJade = 85,
        CrosshatchRed = 86,
        CrosshatchBurgundy = 87,
        SparkleRed = 88,
        SparkleOrange = 89,
        SparkleYellow = 90,
        SparkleGreen = 91,
        SparkleBlue = 92,
        SparkleIndigo = 93,
        SparklePurple = 94,
        SparklePink = 95,
        SparkleBlack = 96,
        Seaweed = 97,
        SeaweedSeahorse = 98,
        SeaweedFish = 99,
        Water = 100,
        WallTorch = 101,
        GemGreen = 102,
        GemPurple = 103,
        GemWhite = 104,
        GemRed = 105,
        GemBlue = 106,
        GemOrange = 107,
        Lava = 108,
        Obsidian = 109,
        ScaleBlack = 110,
        ScaleRed = 111,
        ScaleBlue = 112,
        ScaleOrange = 113,
        ScaleGreen = 114,
        Gravel = 115,
        GravelGrass = 116,
        Teleport = 117,
        None = 118,
    };
    static constexpr int BlockTypeCount = 119;

    enum class BlockCategory : std::int32_t { Basic = 0, Special = 1, Flower = 2, House = 3, None = 4 };

    BlockType type = BlockType::Air;
    BlockCategory category = BlockCategory::Basic;
    std::shared_ptr<Block> block;      // not read
    Template model;                    // rendered into the icon
    std::shared_ptr<Texture> menuIcon;  // not read
    std::string blockName;             // not read
    int videosToUnlock = 0;
    /// The icon's texture; empty until the first CreateMenuIcon.
    std::shared_ptr<Texture> rt;
    /// The icon has been drawn into rt (at the render step after its CreateMenuIcon).
    bool MenuIconReady() const;

    /// A new block of the entry's kind (never null; unknown kinds build air).
    std::shared_ptr<Block> GetEquippedBlock() const;
    /// The block a kind builds, as GetEquippedBlock does.
    static std::shared_ptr<Block> BuildBlock(BlockType type);
    /// The unlock flag of the entry's kind in the preference store holds 1.
    bool CheckIfUnlocked() const;
    int GetVideosUntilUnlock() const { return videosToUnlock; }
    /// Gives rawImage the entry's icon, rendering it first (once per entry) with renderCam.
    RawImage* CreateMenuIcon(Camera* renderCam, RawImage* rawImage);

    /// The member name of a kind ("GrassBlock"); empty for a value outside the enumeration.
    static std::string_view BlockTypeName(BlockType type);
    static std::optional<BlockType> BlockTypeFromName(std::string_view name);
    static std::string_view BlockCategoryName(BlockCategory category);

private:
    void RenderIcon(Camera& renderCam);
};

}  // namespace emberloft
