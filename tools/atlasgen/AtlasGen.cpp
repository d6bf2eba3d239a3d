// atlasgen: paints the block atlas (60 x 60 tiles of 16 px, row 0 at the top) and
// the water texture, and writes them as PNG files into the folder given.
//
//   atlasgen OUT_DIR   ->  OUT_DIR/atlas.png, OUT_DIR/water.png
//
// Tile positions are the ones the block kinds read; a strip is six tiles in a row:
// up, down, north, east, south, west. Cells nobody reads stay clear.
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "Canvas.h"
#include "Painters.h"

using namespace emberloft::atlasgen;

namespace {

constexpr int kCells = 60;

enum Face { Up = 0, Down = 1, North = 2, East = 3, South = 4, West = 5 };

std::uint32_t SeedOf(int col, int row) { return static_cast<std::uint32_t>(col * 7919 + row * 104729 + 12345); }

/// Paints a six-tile strip; painter(tile, face, seed). Side faces share one seed so a
/// wall of the kind repeats one pattern.
void Strip(Image& img, int col, int row, const std::function<void(Tile&, int, std::uint32_t)>& painter) {
    for (int f = 0; f < 6; ++f) {
        Tile t(img, col + f, row, kTile);
        std::uint32_t seed = SeedOf(col, row) + (f >= North ? 2U : static_cast<std::uint32_t>(f));
        painter(t, f, seed);
    }
}
void Same(Image& img, int col, int row, const std::function<void(Tile&, std::uint32_t)>& painter) {
    Strip(img, col, row, [&](Tile& t, int, std::uint32_t s) { painter(t, s); });
}
void One(Image& img, int col, int row, const std::function<void(Tile&, std::uint32_t)>& painter) {
    Tile t(img, col, row, kTile);
    painter(t, SeedOf(col, row));
}

struct Named {
    const char* name;
    Rgba c;
};

// The eleven colours of the metal, brick and base families, in the order of their
// strips: six in column 6 (rows 1-18), five in column 12 (rows 0-14).
const std::array<Named, 11> kFamilyColours{{
    {"Silver", Hex(0xb9bec6)},
    {"Pink", Hex(0xf08cb8)},
    {"Red", Hex(0xc93a32)},
    {"Orange", Hex(0xe8842a)},
    {"Yellow", Hex(0xeccb3a)},
    {"Green", Hex(0x4caa48)},
    {"Blue", Hex(0x3f6fd0)},
    {"Indigo", Hex(0x4b3a9e)},
    {"Purple", Hex(0x8e44b8)},
    {"Peach", Hex(0xf4b38e)},
    {"Brown", Hex(0x80512e)},
}};

void PaintAtlas(Image& img) {
    // Row 0: the plain block and the crate.
    One(img, 0, 0, PaintStone);
    Strip(img, 6, 0, [](Tile& t, int f, std::uint32_t s) { PaintCrate(t, f == Up || f == Down, s); });

    Same(img, 0, 1, PaintGlass);
    Strip(img, 0, 2, [](Tile& t, int f, std::uint32_t s) {
        if (f == Up) PaintGrassTop(t, Palette::Grass, 0, s);
        else if (f == Down) PaintDirt(t, s);
        else {
            PaintDirt(t, s);
            PaintGrassFringe(t, Palette::Grass, s);
        }
    });
    Same(img, 0, 3, [](Tile& t, std::uint32_t s) { PaintLeaves(t, Hex(0x4b8f33), Hex(0x6aac40), s); });
    Same(img, 0, 4, [](Tile& t, std::uint32_t s) { PaintPlanks(t, Palette::Wood, false, s); });
    Same(img, 0, 5, PaintSand);
    Strip(img, 0, 6, [](Tile& t, int f, std::uint32_t s) { PaintSnow(t, f >= North, s); });
    Same(img, 0, 7, PaintGravel);
    Same(img, 0, 8, PaintRoof);
    Strip(img, 0, 9, [](Tile& t, int f, std::uint32_t s) {
        if (f == Up || f == Down) PaintLogEnd(t, s);
        else PaintBarkSide(t, s);
    });
    Strip(img, 0, 10, [](Tile& t, int f, std::uint32_t s) {
        if (f == Up || f == Down) PaintBricks(t, Hex(0xdcc790), Hex(0xbba974), 8, 16, s);
        else PaintBricks(t, Hex(0xdcc790), Hex(0xb09d68), 4, 8, s);
    });
    Same(img, 0, 11, [](Tile& t, std::uint32_t s) { PaintCobble(t, Hex(0xd6c38c), Hex(0xa8966a), 4, s); });
    Same(img, 0, 12, PaintRockyEarth);
    Strip(img, 0, 13, [](Tile& t, int f, std::uint32_t s) {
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

    // Row 14: plant cards and the fence (panel west tile, post tile).
    One(img, 0, 14, PaintCrabGrassCard);
    One(img, 1, 14, PaintFlowerCard);
    One(img, 2, 14, [](Tile& t, std::uint32_t s) { PaintPlanks(t, Hex(0xa87a45), false, s); });
    One(img, 4, 14, [](Tile& t, std::uint32_t s) { PaintPlanks(t, Hex(0x9a6d3b), true, s); });
    One(img, 5, 14, PaintSeaweedCard);

    Same(img, 0, 15, [](Tile& t, std::uint32_t s) { PaintLeaves(t, Hex(0xc8551f), Hex(0xe9a23b), s); });
    Same(img, 0, 16, [](Tile& t, std::uint32_t s) { PaintCobble(t, Hex(0x8d8f92), Hex(0x55575a), 4, s); });
    Same(img, 0, 19, [](Tile& t, std::uint32_t s) { PaintBricks(t, Hex(0x8a8c90), Hex(0x5c5e61), 8, 8, s); });

    // Metal, brick and base of each colour: three strips in a column.
    for (std::size_t i = 0; i < kFamilyColours.size(); ++i) {
        int col = i < 6 ? 6 : 12;
        int row = i < 6 ? 1 + static_cast<int>(i) * 3 : static_cast<int>(i - 6) * 3;
        const Rgba c = kFamilyColours[i].c;
        Same(img, col, row, [c](Tile& t, std::uint32_t s) { PaintMetal(t, c, s); });
        Same(img, col, row + 1, [c](Tile& t, std::uint32_t s) {
            PaintBricks(t, Shade(c, 0.9f), Mix(Palette::Mortar, c, 0.15f), 4, 8, s);
        });
        Same(img, col, row + 2, [c](Tile& t, std::uint32_t s) { PaintBase(t, c, s); });
    }
    Same(img, 12, 15, PaintRainbowBricks);
    Same(img, 12, 16, PaintRainbowStripes);

    const std::array<Rgba, 5> wool{Hex(0x2b2b30), Hex(0xc8322c), Hex(0xe8862c), Hex(0xf0d040), Hex(0x3a62c8)};
    for (std::size_t i = 0; i < wool.size(); ++i)
        Same(img, 24, 12 + static_cast<int>(i), [c = wool[i]](Tile& t, std::uint32_t s) { PaintWool(t, c, s); });

    // White, green, blue, orange, brown, purple, pink, jade, red, burgundy.
    const std::array<Rgba, 10> hatch{Hex(0xeeeeea), Hex(0x58b050), Hex(0x4a7ad8), Hex(0xeb8d30), Hex(0x8a5a34),
                                     Hex(0x9450c0), Hex(0xf09ac0), Hex(0x2fa88a), Hex(0xd23b34), Hex(0x7d1f35)};
    for (std::size_t i = 0; i < hatch.size(); ++i)
        Same(img, 30, 9 + static_cast<int>(i), [c = hatch[i]](Tile& t, std::uint32_t s) { PaintCrosshatch(t, c, s); });

    // Red, orange, yellow, green, blue, indigo, purple, pink, black.
    const std::array<Rgba, 9> sparkle{Hex(0xb8242a), Hex(0xd8701e), Hex(0xd8b420), Hex(0x2e9a40), Hex(0x2a58c0),
                                      Hex(0x3a2a90), Hex(0x7a30a8), Hex(0xe070a8), Hex(0x1c1c24)};
    for (std::size_t i = 0; i < sparkle.size(); ++i)
        Same(img, 36, static_cast<int>(i), [c = sparkle[i]](Tile& t, std::uint32_t s) { PaintSparkle(t, c, s); });

    // Green, purple, white, red, blue, orange.
    const std::array<Rgba, 6> gems{Hex(0x2fcf6a), Hex(0xa04ce0), Hex(0xe8f2ff), Hex(0xe02a4a), Hex(0x2a8cf0), Hex(0xf59a2a)};
    for (std::size_t i = 0; i < gems.size(); ++i)
        Same(img, 42, static_cast<int>(i), [c = gems[i]](Tile& t, std::uint32_t s) { PaintGem(t, c, s); });
    Same(img, 42, 6, PaintLava);
    Same(img, 42, 7, PaintObsidian);
    // Black, red, blue, orange, green.
    const std::array<Rgba, 5> scales{Hex(0x2a2a32), Hex(0xc0302a), Hex(0x2e5ec8), Hex(0xe0802a), Hex(0x3a9a44)};
    for (std::size_t i = 0; i < scales.size(); ++i)
        Same(img, 42, 8 + static_cast<int>(i), [c = scales[i]](Tile& t, std::uint32_t s) { PaintScales(t, c, s); });

    // Row 19: flower cards. Strip (42, 19), the tile of the kinds that show a model
    // (doors, ladders, wall torches, poop, rainbows), stays clear so only the model shows.
    One(img, 6, 19, PaintDaffodilCard);
    One(img, 7, 19, PaintWheatCard);
    One(img, 8, 19, PaintDaisyCard);
    One(img, 9, 19, PaintBluebellCard);
    One(img, 10, 19, PaintCornCard);
    One(img, 11, 19, PaintRoseCard);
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
