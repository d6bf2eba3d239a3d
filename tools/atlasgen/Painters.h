#pragma once
// The tile painters of the block atlas. Every painter fills one 16 x 16 tile and
// draws with wrap-around, so a face repeated along a wall shows no seam.
// Lighting convention: light comes from the top-left (bevels lighten the top and
// left edges, shade the bottom and right ones).
#include <cstdint>

#include "Canvas.h"

namespace emberloft::atlasgen {

constexpr int kTile = 16;

namespace Palette {
inline const Rgba Grass = Hex(0x5f9e3a);
inline const Rgba GrassLush = Hex(0x58a03c);
inline const Rgba Dirt = Hex(0x7a5334);
inline const Rgba Stone = Hex(0x8a8c8f);
inline const Rgba Sand = Hex(0xdccb94);
inline const Rgba Snow = Hex(0xeef3f8);
inline const Rgba Wood = Hex(0xb58650);
inline const Rgba Bark = Hex(0x5e4128);
inline const Rgba Mortar = Hex(0xc9c3b6);
}  // namespace Palette

// Ground and nature
void PaintStone(Tile& t, std::uint32_t seed);
void PaintDirt(Tile& t, std::uint32_t seed);
void PaintGrassTop(Tile& t, const Rgba& grass, float pebbles, std::uint32_t seed);
/// Soil already painted on t; adds the grass fringe hanging from the top edge.
void PaintGrassFringe(Tile& t, const Rgba& grass, std::uint32_t seed);
void PaintSand(Tile& t, std::uint32_t seed);
void PaintSnow(Tile& t, bool side, std::uint32_t seed);
void PaintGravel(Tile& t, std::uint32_t seed);
void PaintRockyEarth(Tile& t, std::uint32_t seed);
void PaintLeaves(Tile& t, const Rgba& a, const Rgba& b, std::uint32_t seed);
void PaintBarkSide(Tile& t, std::uint32_t seed);
void PaintLogEnd(Tile& t, std::uint32_t seed);
void PaintLava(Tile& t, std::uint32_t seed);
void PaintObsidian(Tile& t, std::uint32_t seed);
void PaintWater(Tile& t, std::uint32_t seed);

// Building
void PaintPlanks(Tile& t, const Rgba& wood, bool vertical, std::uint32_t seed);
void PaintRoof(Tile& t, std::uint32_t seed);
void PaintBricks(Tile& t, const Rgba& brick, const Rgba& mortar, int rowHeight, int brickWidth, std::uint32_t seed);
/// Bricks whose rows cycle through the colours (the multicolour brick).
void PaintRainbowBricks(Tile& t, std::uint32_t seed);
void PaintRainbowStripes(Tile& t, std::uint32_t seed);
void PaintCobble(Tile& t, const Rgba& stone, const Rgba& mortar, int cells, std::uint32_t seed);
void PaintGlass(Tile& t, std::uint32_t seed);
void PaintCrate(Tile& t, bool top, std::uint32_t seed);

// Colour families
void PaintMetal(Tile& t, const Rgba& c, std::uint32_t seed);
void PaintBase(Tile& t, const Rgba& c, std::uint32_t seed);
void PaintWool(Tile& t, const Rgba& c, std::uint32_t seed);
void PaintCrosshatch(Tile& t, const Rgba& c, std::uint32_t seed);
void PaintSparkle(Tile& t, const Rgba& c, std::uint32_t seed);
void PaintGem(Tile& t, const Rgba& c, std::uint32_t seed);
void PaintScales(Tile& t, const Rgba& c, std::uint32_t seed);

// Plant cards (clear background, drawn in the non-walkable cut-out mesh)
void PaintCrabGrassCard(Tile& t, std::uint32_t seed);
void PaintFlowerCard(Tile& t, std::uint32_t seed);
void PaintSeaweedCard(Tile& t, std::uint32_t seed);
void PaintDaffodilCard(Tile& t, std::uint32_t seed);
void PaintWheatCard(Tile& t, std::uint32_t seed);
void PaintDaisyCard(Tile& t, std::uint32_t seed);
void PaintBluebellCard(Tile& t, std::uint32_t seed);
void PaintCornCard(Tile& t, std::uint32_t seed);
void PaintRoseCard(Tile& t, std::uint32_t seed);

}  // namespace emberloft::atlasgen
