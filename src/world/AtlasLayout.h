#pragma once
// Where each picture sits in the block atlas. The block kinds read their tiles from
// here, tools/atlasgen paints them here and the tests look them up here, so a tile
// moves in one place only. Header-only and free of other project headers, so the
// atlas painter can use it without linking the game.
//
// A strip is six tiles in a row, left to right: up, down, north, east, south, west.
#include <cstddef>
#include <span>

namespace emberloft {

/// One atlas tile: column from the left, row from the top.
struct AtlasCell {
    int x = 0;
    int y = 0;
    int& Y() { return y; }
    int Y() const { return y; }
    bool operator==(const AtlasCell&) const = default;
};

namespace Atlas {

/// The atlas is a square of kCells x kCells tiles.
inline constexpr int kCells = 60;
/// Tiles in a strip.
inline constexpr int kStripLength = 6;

// --- strips of single kinds
inline constexpr AtlasCell Plain{0, 0};  // one tile: the plain block shows it on every face
inline constexpr AtlasCell Crate{6, 0};
inline constexpr AtlasCell Glass{0, 1};
inline constexpr AtlasCell Grass{0, 2};
inline constexpr AtlasCell Leaves{0, 3};
inline constexpr AtlasCell Wood{0, 4};
inline constexpr AtlasCell Sand{0, 5};
inline constexpr AtlasCell Snow{0, 6};
inline constexpr AtlasCell Gravel{0, 7};
inline constexpr AtlasCell Roof{0, 8};
inline constexpr AtlasCell Bark{0, 9};
inline constexpr AtlasCell SandBrick{0, 10};
inline constexpr AtlasCell SandCobble{0, 11};
inline constexpr AtlasCell RockyEarth{0, 12};
inline constexpr AtlasCell GravelGrass{0, 13};
inline constexpr AtlasCell AutumnLeaves{0, 15};
inline constexpr AtlasCell StoneCobble{0, 16};
inline constexpr AtlasCell StoneBrick{0, 19};
inline constexpr AtlasCell Lava{42, 6};
inline constexpr AtlasCell Obsidian{42, 7};
inline constexpr AtlasCell MulticolourBricks{12, 15};
inline constexpr AtlasCell MulticolourStripes{12, 16};
/// Left clear: the kinds reading it (doors, ladders, wall torches...) show a model instead.
inline constexpr AtlasCell ModelOnly{42, 19};

// --- single tiles
inline constexpr AtlasCell FencePanel{2, 14};
inline constexpr AtlasCell FencePost{4, 14};

/// A plant: a cut-out card on its four sides, another tile up and down.
struct PlantTiles {
    AtlasCell sides;
    AtlasCell ends;
};
// Grass, flower and seaweed show the fence panel up and down; the row-19 flowers a
// clear cell of row 30.
inline constexpr PlantTiles CrabGrassPlant{{0, 14}, FencePanel};
inline constexpr PlantTiles FlowerPlant{{1, 14}, FencePanel};
inline constexpr PlantTiles SeaweedPlant{{5, 14}, FencePanel};
inline constexpr PlantTiles DaffodilPlant{{6, 19}, {6, 30}};
inline constexpr PlantTiles WheatPlant{{7, 19}, {7, 30}};
inline constexpr PlantTiles DaisyPlant{{8, 19}, {8, 30}};
inline constexpr PlantTiles BluebellPlant{{9, 19}, {9, 30}};
inline constexpr PlantTiles CornPlant{{10, 19}, {10, 30}};
inline constexpr PlantTiles RosePlant{{11, 19}, {11, 30}};
inline constexpr PlantTiles kPlants[] = {CrabGrassPlant, FlowerPlant,  SeaweedPlant, DaffodilPlant, WheatPlant,
                                         DaisyPlant,     BluebellPlant, CornPlant,    RosePlant};

// --- colour families: one strip per colour, stacked down a column
enum class Hue { Silver, Pink, Red, Orange, Yellow, Green, Blue, Indigo, Purple, Peach, Brown, Black, White, Jade, Burgundy };

/// Metal, brick and base come in triples of strips (metal on top); six triples down
/// column 6 from row 1, the other five down column 12 from row 0.
inline constexpr Hue kTripleHues[] = {Hue::Silver, Hue::Pink,   Hue::Red,    Hue::Orange, Hue::Yellow, Hue::Green,
                                      Hue::Blue,   Hue::Indigo, Hue::Purple, Hue::Peach,  Hue::Brown};
inline constexpr Hue kWoolHues[] = {Hue::Black, Hue::Red, Hue::Orange, Hue::Yellow, Hue::Blue};
inline constexpr Hue kCrosshatchHues[] = {Hue::White,  Hue::Green, Hue::Blue, Hue::Orange, Hue::Brown,
                                          Hue::Purple, Hue::Pink,  Hue::Jade, Hue::Red,    Hue::Burgundy};
inline constexpr Hue kSparkleHues[] = {Hue::Red,    Hue::Orange, Hue::Yellow, Hue::Green, Hue::Blue,
                                       Hue::Indigo, Hue::Purple, Hue::Pink,   Hue::Black};
inline constexpr Hue kGemHues[] = {Hue::Green, Hue::Purple, Hue::White, Hue::Red, Hue::Blue, Hue::Orange};
inline constexpr Hue kScaleHues[] = {Hue::Black, Hue::Red, Hue::Blue, Hue::Orange, Hue::Green};

/// The place of a hue in its family, or -1 when the family lacks it (the block table
/// checks at compile time that every strip it names lies inside the atlas).
constexpr int HueIndex(std::span<const Hue> family, Hue hue) {
    for (std::size_t i = 0; i < family.size(); ++i)
        if (family[i] == hue) return static_cast<int>(i);
    return -1;
}

constexpr AtlasCell Metal(Hue hue) {
    const int i = HueIndex(kTripleHues, hue);
    return i < 6 ? AtlasCell{6, 1 + 3 * i} : AtlasCell{12, 3 * (i - 6)};
}
constexpr AtlasCell Brick(Hue hue) { return {Metal(hue).x, Metal(hue).y + 1}; }
constexpr AtlasCell Base(Hue hue) { return {Metal(hue).x, Metal(hue).y + 2}; }
constexpr AtlasCell Wool(Hue hue) { return {24, 12 + HueIndex(kWoolHues, hue)}; }
constexpr AtlasCell Crosshatch(Hue hue) { return {30, 9 + HueIndex(kCrosshatchHues, hue)}; }
constexpr AtlasCell Sparkle(Hue hue) { return {36, HueIndex(kSparkleHues, hue)}; }
constexpr AtlasCell Gem(Hue hue) { return {42, HueIndex(kGemHues, hue)}; }
constexpr AtlasCell Scale(Hue hue) { return {42, 8 + HueIndex(kScaleHues, hue)}; }

}  // namespace Atlas
}  // namespace emberloft
