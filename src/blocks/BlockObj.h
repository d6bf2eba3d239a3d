#pragma once
// An entry of the block menu: which kind it places, its tab, its unlock price
// in rewarded videos and its rendered icon. GetEquippedBlock builds a fresh
// block of the entry's kind every time the player places one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "blocks/BlockTypeList.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Resources.h"
#include "platform/ui/UiTypes.h"

namespace emberloft {

class Block;
class Camera;
class MenuIconSheet;
class RawImage;

class BlockObj : public Component {
public:
    /// Every placeable kind (rows of BlockTypeList.h). The member names are also the
    /// unlock preference keys.
#define EMBERLOFT_BLOCK_TYPE_MEMBER(Name, value, ...) Name = value,
    enum class BlockType : std::int32_t { EMBERLOFT_BLOCK_TYPES(EMBERLOFT_BLOCK_TYPE_MEMBER) };
#undef EMBERLOFT_BLOCK_TYPE_MEMBER
#define EMBERLOFT_BLOCK_TYPE_ONE(...) +1
    static constexpr int BlockTypeCount = 0 EMBERLOFT_BLOCK_TYPES(EMBERLOFT_BLOCK_TYPE_ONE);
#undef EMBERLOFT_BLOCK_TYPE_ONE

    /// The menu tabs and unlock counters; the member names are preference keys.
#define EMBERLOFT_BLOCK_CATEGORIES(X) X(Basic, 0) X(Special, 1) X(Flower, 2) X(House, 3) X(None, 4)
#define EMBERLOFT_BLOCK_CATEGORY_MEMBER(Name, value) Name = value,
    enum class BlockCategory : std::int32_t { EMBERLOFT_BLOCK_CATEGORIES(EMBERLOFT_BLOCK_CATEGORY_MEMBER) };
#undef EMBERLOFT_BLOCK_CATEGORY_MEMBER

    BlockType type = BlockType::Air;
    BlockCategory category = BlockCategory::Basic;
    std::shared_ptr<Block> block;      // not read
    Template model;                    // rendered into the icon
    std::shared_ptr<Texture> menuIcon;  // not read
    std::string blockName;             // not read
    int videosToUnlock = 0;
    /// The icon's texture; empty until the first CreateMenuIcon. With an icon sheet it is
    /// the sheet's, shared with the other entries, and menuIconUv is the icon's part of it.
    std::shared_ptr<Texture> rt;
    /// The entry's cell on an icon sheet (MenuIconSheet on the render camera); -1: none.
    int menuIconCell = -1;
    UiRect menuIconUv{0, 0, 1, 1};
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
    void RenderIconOnSheet(Camera& renderCam, const MenuIconSheet& sheet);
};

}  // namespace emberloft
