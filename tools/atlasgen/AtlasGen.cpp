// atlasgen: paints the block atlas (60 x 60 tiles of 16 px, row 0 at the top) and
// the water texture, and writes them as PNG files into the folder given.
//
//   atlasgen OUT_DIR   ->  OUT_DIR/atlas.png, OUT_DIR/water.png
//
// Tile positions come from the atlas layout the block kinds read (world/AtlasLayout.h);
// a strip is six tiles in a row: up, down, north, east, south, west. Cells nobody
// reads stay clear.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <system_error>

#include "Canvas.h"
#include "Painters.h"
#include "world/AtlasLayout.h"

using namespace emberloft::atlasgen;
namespace Atlas = emberloft::Atlas;
using emberloft::AtlasCell;
using Hue = Atlas::Hue;

namespace {

constexpr int kCells = Atlas::kCells;

enum Face { Up = 0, Down = 1, North = 2, East = 3, South = 4, West = 5 };

std::uint32_t SeedOf(int col, int row) { return static_cast<std::uint32_t>(col * 7919 + row * 104729 + 12345); }

/// Paints a six-tile strip; painter(tile, face, seed). Side faces share one seed so a
/// wall of the kind repeats one pattern.
void Strip(Image& img, AtlasCell at, const std::function<void(Tile&, int, std::uint32_t)>& painter) {
    for (int f = 0; f < Atlas::kStripLength; ++f) {
        Tile t(img, at.x + f, at.y, kTile);
        std::uint32_t seed = SeedOf(at.x, at.y) + (f >= North ? 2U : static_cast<std::uint32_t>(f));
        painter(t, f, seed);
    }
}
void Same(Image& img, AtlasCell at, const std::function<void(Tile&, std::uint32_t)>& painter) {
    Strip(img, at, [&](Tile& t, int, std::uint32_t s) { painter(t, s); });
}
void One(Image& img, AtlasCell at, const std::function<void(Tile&, std::uint32_t)>& painter) {
    Tile t(img, at.x, at.y, kTile);
    painter(t, SeedOf(at.x, at.y));
}

struct HueColour {
    Hue hue;
    Rgba c;
};
/// The colour a family paints a hue with; every hue of the family's layout needs one.
Rgba ColourOf(std::span<const HueColour> colours, Hue hue) {
    for (const auto& hc : colours)
        if (hc.hue == hue) return hc.c;
    std::fprintf(stderr, "atlasgen: a family has no colour for hue %d\n", static_cast<int>(hue));
    std::exit(1);
}

// The colours of the metal, brick and base families.
const HueColour kTripleColours[] = {
    {Hue::Silver, Hex(0xb9bec6)}, {Hue::Pink, Hex(0xf08cb8)},   {Hue::Red, Hex(0xc93a32)},
    {Hue::Orange, Hex(0xe8842a)}, {Hue::Yellow, Hex(0xeccb3a)}, {Hue::Green, Hex(0x4caa48)},
    {Hue::Blue, Hex(0x3f6fd0)},   {Hue::Indigo, Hex(0x4b3a9e)}, {Hue::Purple, Hex(0x8e44b8)},
    {Hue::Peach, Hex(0xf4b38e)},  {Hue::Brown, Hex(0x80512e)},
};
const HueColour kWoolColours[] = {
    {Hue::Black, Hex(0x2b2b30)}, {Hue::Red, Hex(0xc8322c)}, {Hue::Orange, Hex(0xe8862c)},
    {Hue::Yellow, Hex(0xf0d040)}, {Hue::Blue, Hex(0x3a62c8)},
};
const HueColour kCrosshatchColours[] = {
    {Hue::White, Hex(0xeeeeea)},  {Hue::Green, Hex(0x58b050)}, {Hue::Blue, Hex(0x4a7ad8)}, {Hue::Orange, Hex(0xeb8d30)},
    {Hue::Brown, Hex(0x8a5a34)},  {Hue::Purple, Hex(0x9450c0)}, {Hue::Pink, Hex(0xf09ac0)}, {Hue::Jade, Hex(0x2fa88a)},
    {Hue::Red, Hex(0xd23b34)},    {Hue::Burgundy, Hex(0x7d1f35)},
};
const HueColour kSparkleColours[] = {
    {Hue::Red, Hex(0xb8242a)},    {Hue::Orange, Hex(0xd8701e)}, {Hue::Yellow, Hex(0xd8b420)},
    {Hue::Green, Hex(0x2e9a40)},  {Hue::Blue, Hex(0x2a58c0)},   {Hue::Indigo, Hex(0x3a2a90)},
    {Hue::Purple, Hex(0x7a30a8)}, {Hue::Pink, Hex(0xe070a8)},   {Hue::Black, Hex(0x1c1c24)},
};
const HueColour kGemColours[] = {
    {Hue::Green, Hex(0x2fcf6a)}, {Hue::Purple, Hex(0xa04ce0)}, {Hue::White, Hex(0xe8f2ff)},
    {Hue::Red, Hex(0xe02a4a)},   {Hue::Blue, Hex(0x2a8cf0)},   {Hue::Orange, Hex(0xf59a2a)},
};
const HueColour kScaleColours[] = {
    {Hue::Black, Hex(0x2a2a32)}, {Hue::Red, Hex(0xc0302a)}, {Hue::Blue, Hex(0x2e5ec8)},
    {Hue::Orange, Hex(0xe0802a)}, {Hue::Green, Hex(0x3a9a44)},
};

void PaintAtlas(Image& img) {
    One(img, Atlas::Plain, PaintStone);
    Strip(img, Atlas::Crate, [](Tile& t, int f, std::uint32_t s) { PaintCrate(t, f == Up || f == Down, s); });

    Same(img, Atlas::Glass, PaintGlass);
    Strip(img, Atlas::Grass, [](Tile& t, int f, std::uint32_t s) {
        if (f == Up) PaintGrassTop(t, Palette::Grass, 0, s);
        else if (f == Down) PaintDirt(t, s);
        else {
            PaintDirt(t, s);
            PaintGrassFringe(t, Palette::Grass, s);
        }
    });
    Same(img, Atlas::Leaves, [](Tile& t, std::uint32_t s) { PaintLeaves(t, Hex(0x4b8f33), Hex(0x6aac40), s); });
    Same(img, Atlas::Wood, [](Tile& t, std::uint32_t s) { PaintPlanks(t, Palette::Wood, false, s); });
    Same(img, Atlas::Sand, PaintSand);
    Strip(img, Atlas::Snow, [](Tile& t, int f, std::uint32_t s) { PaintSnow(t, f >= North, s); });
    Same(img, Atlas::Gravel, PaintGravel);
    Same(img, Atlas::Roof, PaintRoof);
    Strip(img, Atlas::Bark, [](Tile& t, int f, std::uint32_t s) {
        if (f == Up || f == Down) PaintLogEnd(t, s);
        else PaintBarkSide(t, s);
    });
    Strip(img, Atlas::SandBrick, [](Tile& t, int f, std::uint32_t s) {
        if (f == Up || f == Down) PaintBricks(t, Hex(0xdcc790), Hex(0xbba974), 8, 16, s);
        else PaintBricks(t, Hex(0xdcc790), Hex(0xb09d68), 4, 8, s);
    });
    Same(img, Atlas::SandCobble, [](Tile& t, std::uint32_t s) { PaintCobble(t, Hex(0xd6c38c), Hex(0xa8966a), 4, s); });
    Same(img, Atlas::RockyEarth, PaintRockyEarth);
    Strip(img, Atlas::GravelGrass, [](Tile& t, int f, std::uint32_t s) {
        if (f == Up) PaintGrassTop(t, Palette::GrassLush, 0.4f, s);
        else if (f == Down) PaintGravel(t, s);
        else {
            // Earth with a few pebbles: rocky earth's stones would repeat block after block.
            PaintDirt(t, s);
            for (int i = 0; i < 3; ++i) {
                int x = static_cast<int>(Hash01(i, 21, s) * kTile), y = 7 + static_cast<int>(Hash01(i, 22, s) * 8);
                t.at(x, y) = Hex(0x8d8a85);
                t.at(x + 1, y) = Hex(0x6f6c68);
                t.at(x, y + 1) = Hex(0x76736e);
            }
            PaintGrassFringe(t, Palette::GrassLush, s);
        }
    });

    // Plant cards and the fence's panel and post.
    One(img, Atlas::CrabGrassPlant.sides, PaintCrabGrassCard);
    One(img, Atlas::FlowerPlant.sides, PaintFlowerCard);
    One(img, Atlas::FencePanel, [](Tile& t, std::uint32_t s) { PaintPlanks(t, Hex(0xa87a45), false, s); });
    One(img, Atlas::FencePost, [](Tile& t, std::uint32_t s) { PaintPlanks(t, Hex(0x9a6d3b), true, s); });
    One(img, Atlas::SeaweedPlant.sides, PaintSeaweedCard);

    Same(img, Atlas::AutumnLeaves, [](Tile& t, std::uint32_t s) { PaintLeaves(t, Hex(0xc8551f), Hex(0xe9a23b), s); });
    Same(img, Atlas::StoneCobble, [](Tile& t, std::uint32_t s) { PaintCobble(t, Hex(0x8d8f92), Hex(0x55575a), 4, s); });
    Same(img, Atlas::StoneBrick, [](Tile& t, std::uint32_t s) { PaintBricks(t, Hex(0x8a8c90), Hex(0x5c5e61), 8, 8, s); });

    // Metal, brick and base of each colour.
    for (Hue h : Atlas::kTripleHues) {
        const Rgba c = ColourOf(kTripleColours, h);
        Same(img, Atlas::Metal(h), [c](Tile& t, std::uint32_t s) { PaintMetal(t, c, s); });
        Same(img, Atlas::Brick(h), [c](Tile& t, std::uint32_t s) {
            PaintBricks(t, Shade(c, 0.9f), Mix(Palette::Mortar, c, 0.15f), 4, 8, s);
        });
        Same(img, Atlas::Base(h), [c](Tile& t, std::uint32_t s) { PaintBase(t, c, s); });
    }
    Same(img, Atlas::MulticolourBricks, PaintRainbowBricks);
    Same(img, Atlas::MulticolourStripes, PaintRainbowStripes);

    for (Hue h : Atlas::kWoolHues)
        Same(img, Atlas::Wool(h), [c = ColourOf(kWoolColours, h)](Tile& t, std::uint32_t s) { PaintWool(t, c, s); });
    for (Hue h : Atlas::kCrosshatchHues)
        Same(img, Atlas::Crosshatch(h),
             [c = ColourOf(kCrosshatchColours, h)](Tile& t, std::uint32_t s) { PaintCrosshatch(t, c, s); });
    for (Hue h : Atlas::kSparkleHues)
        Same(img, Atlas::Sparkle(h), [c = ColourOf(kSparkleColours, h)](Tile& t, std::uint32_t s) { PaintSparkle(t, c, s); });
    for (Hue h : Atlas::kGemHues)
        Same(img, Atlas::Gem(h), [c = ColourOf(kGemColours, h)](Tile& t, std::uint32_t s) { PaintGem(t, c, s); });
    Same(img, Atlas::Lava, PaintLava);
    Same(img, Atlas::Obsidian, PaintObsidian);
    for (Hue h : Atlas::kScaleHues)
        Same(img, Atlas::Scale(h), [c = ColourOf(kScaleColours, h)](Tile& t, std::uint32_t s) { PaintScales(t, c, s); });

    // Flower cards. Atlas::ModelOnly, the strip of the kinds that show a model (doors,
    // ladders, wall torches, poop, rainbows), and the plants' end tiles stay clear.
    One(img, Atlas::DaffodilPlant.sides, PaintDaffodilCard);
    One(img, Atlas::WheatPlant.sides, PaintWheatCard);
    One(img, Atlas::DaisyPlant.sides, PaintDaisyCard);
    One(img, Atlas::BluebellPlant.sides, PaintBluebellCard);
    One(img, Atlas::CornPlant.sides, PaintCornCard);
    One(img, Atlas::RosePlant.sides, PaintRoseCard);
}

/// The water mesh reads the same cells as the atlas; its texture repeats one
/// seamless water tile in every cell, so any cell (and a scrolling shader) shows water.
void PaintWaterTexture(Image& img) {
    Tile first(img, 0, 0, kTile);
    PaintWater(first, 777U);
    for (int row = 0; row < kCells; ++row)
        for (int col = 0; col < kCells; ++col) {
            if (row == 0 && col == 0) continue;
            Tile t(img, col, row, kTile);
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) t.at(x, y) = first.at(x, y);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: atlasgen OUT_DIR\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "atlasgen: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    Image atlas(kCells * kTile, kCells * kTile);
    PaintAtlas(atlas);
    Image water(kCells * kTile, kCells * kTile);
    PaintWaterTexture(water);
    for (auto& [img, name] : {std::pair<Image*, const char*>{&atlas, "atlas.png"}, {&water, "water.png"}}) {
        std::string err = img->WritePng((out / name).string());
        if (!err.empty()) {
            std::fprintf(stderr, "atlasgen: %s\n", err.c_str());
            return 1;
        }
    }
    std::printf("atlasgen: wrote %s and water.png (%dx%d)\n", (out / "atlas.png").string().c_str(), atlas.width(),
                atlas.height());
    return 0;
}
