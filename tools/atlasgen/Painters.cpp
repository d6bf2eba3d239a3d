/*
 * Paints the individual block faces and plant cards, each from a seed and, for the families, a
 * base colour. A material usually sets every pixel from noise or a small repeating grid, then
 * passes the result through Speckle, Grain or Bevel, which multiply what is already there and so
 * must come after the fill. Plant cards start from a clear tile and layer strokes back to front,
 * where the last write wins. Writes through Tile::at wrap round the tile, while Dot, Line and Disc
 * drop pixels outside it.
 */
#include "Painters.h"

#include <array>
#include <cmath>

namespace emberloft::atlasgen {

namespace {
constexpr int N = kTile;

float F(int v) { return static_cast<float>(v); }
float Fbm(int x, int y, int cells, int oct, std::uint32_t seed) {
    // Samples at the pixel's centre rather than its corner.
    return TileFbm(F(x) + 0.5f, F(y) + 0.5f, N, cells, oct, seed);
}
/// Multiplies every pixel by 1 +- amount/2 of fbm noise: the base grain of most materials.
void Grain(Tile& t, float amount, int cells, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // With an amount of 0.35 the factor runs from 0.825 to 1.175, centred on 1 so the
            // average tone holds.
            float n = Fbm(x, y, cells, 3, seed);
            t.at(x, y) = Shade(t.at(x, y), 1.0f + (n - 0.5f) * amount);
        }
}
/// Per-pixel speckle: a few pixels lighter or darker.
void Speckle(Tile& t, float chance, float amount, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // The chance is split between the two ends of the hash range: 0.12 darkens pixels
            // below 0.06 and lightens those above 0.94, leaving the rest alone.
            float h = Hash01(x, y, seed);
            if (h < chance * 0.5f) t.at(x, y) = Shade(t.at(x, y), 1.0f - amount);
            else if (h > 1.0f - chance * 0.5f) t.at(x, y) = Shade(t.at(x, y), 1.0f + amount);
        }
}
/// Lightens the top and left rows of a rectangle, darkens the bottom and right.
void Bevel(Tile& t, int x0, int y0, int x1, int y1, float light, float dark) {
    for (int x = x0; x <= x1; ++x) {
        t.at(x, y0) = Shade(t.at(x, y0), light);
        t.at(x, y1) = Shade(t.at(x, y1), dark);
    }
    // Leaves out the first and last rows, which the loop above has shaded, so no corner is
    // multiplied twice. The top right corner therefore stays light and the bottom left dark.
    for (int y = y0 + 1; y < y1; ++y) {
        t.at(x0, y) = Shade(t.at(x0, y), light);
        t.at(x1, y) = Shade(t.at(x1, y), dark);
    }
}
/// A 1-pixel line (no wrap needed for cards; Tile wraps anyway).
void Line(Tile& t, float x0, float y0, float x1, float y1, const Rgba& c) {
    // One step more than the longer side keeps samples less than a pixel apart, so the stroke has
    // no gaps. It also makes steps at least 1, so a line whose ends coincide does not divide by
    // zero.
    int steps = static_cast<int>(std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
    for (int i = 0; i <= steps; ++i) {
        float s = static_cast<float>(i) / static_cast<float>(steps);
        int x = static_cast<int>(std::floor(x0 + (x1 - x0) * s));
        int y = static_cast<int>(std::floor(y0 + (y1 - y0) * s));
        if (x >= 0 && x < N && y >= 0 && y < N) t.at(x, y) = c;
    }
}
// Drops points outside the tile. Tile::at would wrap them, and a petal leaving on the right would
// reappear on the left edge of the card.
void Dot(Tile& t, int x, int y, const Rgba& c) {
    if (x >= 0 && x < N && y >= 0 && y < N) t.at(x, y) = c;
}
void Disc(Tile& t, float cx, float cy, float r, const Rgba& c) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float dx = F(x) + 0.5f - cx, dy = F(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) t.at(x, y) = c;
        }
}
/// A blade leaning from the bottom: a curved 1-pixel stroke with a darker base.
void Blade(Tile& t, float baseX, float height, float lean, const Rgba& c) {
    int h = static_cast<int>(height);
    for (int i = 0; i < h; ++i) {
        // Squaring s keeps the foot upright and bends mostly the tip: halfway up, only a quarter
        // of the lean is applied. The floor of 1 on the divisor covers blades of height 2 or less.
        float s = static_cast<float>(i) / std::max(1.0f, height - 1);
        float x = baseX + lean * s * s;
        Rgba col = Shade(c, 0.75f + 0.45f * s);
        Dot(t, static_cast<int>(std::floor(x)), N - 1 - i, col);
    }
}
}  // namespace

// ---------------------------------------------------------------- ground and nature

void PaintStone(Tile& t, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float n = Fbm(x, y, 4, 3, seed);
            Rgba c = Shade(Palette::Stone, 0.82f + 0.36f * n);
            // Soft darker veins where a second noise crosses its midline.
            float v = std::fabs(TileNoise(F(x), F(y), N, 3, seed + 17) - 0.5f);
            if (v < 0.04f) c = Shade(c, 0.8f);
            t.at(x, y) = c;
        }
    // Runs after the loop because it scales finished pixels; the seed offset keeps its pattern
    // apart from the base noise.
    Speckle(t, 0.12f, 0.08f, seed + 3);
}

void PaintDirt(Tile& t, std::uint32_t seed) {
    t.Fill(Palette::Dirt);
    // Both passes multiply the colour laid down by Fill, so they have to follow it. The pebbles
    // come last and keep their exact colours.
    Grain(t, 0.35f, 4, seed);
    Speckle(t, 0.18f, 0.14f, seed + 1);
    // A few small light pebbles.
    for (int i = 0; i < 4; ++i) {
        int x = static_cast<int>(Hash01(i, 1, seed) * N), y = static_cast<int>(Hash01(i, 2, seed) * N);
        t.at(x, y) = Hex(0x9b7b5c);
        // A pebble starting in the last column puts its second pixel in column 0 through the wrap
        // of Tile::at.
        t.at(x + 1, y) = Hex(0x876a4d);
    }
}

void PaintGrassTop(Tile& t, const Rgba& grass, float pebbles, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float n = Fbm(x, y, 4, 3, seed);
            Rgba c = Shade(grass, 0.85f + 0.3f * n);
            // Tufts: some pixels a touch lighter and yellower, some darker.
            float h = Hash01(x, y, seed + 5);
            if (h < 0.12f) c = Shade(c, 0.82f);
            else if (h > 0.9f) c = Mix(c, Hex(0x9ccc4e), 0.45f);
            t.at(x, y) = c;
        }
    // The pebble setting is a density: 0.4 gives 4 pebbles and 0 gives none.
    int count = static_cast<int>(pebbles * 10.0f);
    for (int i = 0; i < count; ++i) {
        int x = static_cast<int>(Hash01(i, 9, seed) * N), y = static_cast<int>(Hash01(i, 10, seed) * N);
        t.at(x, y) = Hex(0x9a948a);
        t.at(x + 1, y) = Hex(0x7c776f);
    }
}

// Draws over a tile that is already painted, since only the top rows are replaced and the rim
// darkens the pixel found below them. The soil must be painted first, or that rim would have
// nothing to shade.
void PaintGrassFringe(Tile& t, const Rgba& grass, std::uint32_t seed) {
    for (int x = 0; x < N; ++x) {
        // Depth of the overhang: 3..5 pixels, with an occasional longer drip.
        int depth = 3 + static_cast<int>(Hash01(x, 0, seed) * 2.99f);
        // A fifth of the columns hang two pixels lower, so the deepest reach is 5 + 2 = 7 rows and
        // the rim then falls on row 7.
        if (Hash01(x, 1, seed) > 0.8f) depth += 2;
        for (int y = 0; y < depth; ++y) {
            float n = Fbm(x, y, 4, 2, seed + 2);
            Rgba c = Shade(grass, 0.9f + 0.25f * n - 0.05f * F(y));
            t.at(x, y) = c;
        }
        // A dark rim under the grass gives the overhang depth.
        t.at(x, depth) = Shade(t.at(x, depth), 0.7f);
    }
}

void PaintSand(Tile& t, std::uint32_t seed) {
    t.Fill(Palette::Sand);
    Grain(t, 0.12f, 4, seed);
    Speckle(t, 0.3f, 0.07f, seed + 1);
    for (int i = 0; i < 3; ++i) {
        int x = static_cast<int>(Hash01(i, 4, seed) * N), y = static_cast<int>(Hash01(i, 5, seed) * N);
        t.at(x, y) = Hex(0xb8a677);
    }
}

void PaintSnow(Tile& t, bool side, std::uint32_t seed) {
    // The noise pulls the white towards blue by at most 85 percent. On side faces every fifth row,
    // 4, 9 and 14, is darkened to suggest layers.
    t.Fill(Palette::Snow);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float n = Fbm(x, y, 4, 3, seed);
            Rgba c = Mix(Palette::Snow, Hex(0xbccde3), n * 0.85f);
            // Packed layers on the sides.
            if (side && (y % 5) == 4) c = Shade(c, 0.93f);
            t.at(x, y) = c;
        }
    Speckle(t, 0.1f, 0.06f, seed + 1);
}

void PaintGravel(Tile& t, std::uint32_t seed) {
    static const std::array<Rgba, 4> kStones{Hex(0x8e8a83), Hex(0x766f68), Hex(0xa49d92), Hex(0x6a6660)};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Voronoi v = TileVoronoi(F(x) + 0.5f, F(y) + 0.5f, N, 5, 0.9f, seed);
            // Choosing the colour by cell id gives all pixels of one pebble the same stone.
            Rgba c = kStones[static_cast<std::size_t>(v.id) % kStones.size()];
            // Round pebbles: lit towards the top-left, dark gaps between them.
            float rim = v.f2 - v.f1;
            // cx and cy point from the pixel to the pebble's centre, so their sum is positive on
            // the upper left, which brightens, and negative on the lower right, which darkens.
            c = Shade(c, 1.0f + 0.08f * (v.cx + v.cy) / 2.0f);
            // The two nearest distances are almost equal along the border between two cells, so a
            // small difference marks the gap. It replaces the colour outright and therefore comes
            // after the shading.
            if (rim < 0.9f) c = Hex(0x4d4844);
            t.at(x, y) = c;
        }
}

void PaintRockyEarth(Tile& t, std::uint32_t seed) {
    PaintDirt(t, seed);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Voronoi v = TileVoronoi(F(x) + 0.5f, F(y) + 0.5f, N, 3, 0.8f, seed + 11);
            // Hashing the cell id makes the whole cell agree on whether it holds a stone, which
            // happens for about 55 percent of cells. The limit on f1 cuts a disc of radius 2.1
            // pixels, and everything outside it keeps the dirt painted above.
            if (Hash01(v.id, 3, seed) < 0.55f && v.f1 < 2.1f) {
                Rgba c = Shade(Hex(0x8f8c88), 0.9f + 0.1f * (v.cx + v.cy) / 2.0f);
                if (v.f1 > 1.5f) c = Shade(c, 0.8f);
                t.at(x, y) = c;
            }
        }
}

void PaintLeaves(Tile& t, const Rgba& a, const Rgba& b, std::uint32_t seed) {
    // Clusters of leaves: each cell one leaf, lit on its upper left, with a bright vein
    // pixel; the gaps between leaves are shade, not holes.
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Voronoi v = TileVoronoi(F(x) + 0.5f, F(y) + 0.5f, N, 5, 1.0f, seed);
            Rgba c = Mix(a, b, Hash01(v.id, 1, seed));
            c = Shade(c, 0.92f + 0.09f * (v.cx + v.cy) / 2.0f);
            float rim = v.f2 - v.f1;
            // The gap test comes first, so a pixel near both a border and a leaf's centre is
            // shaded, not brightened.
            if (rim < 0.55f) c = Shade(c, 0.68f);
            else if (v.f1 < 0.7f) c = Shade(c, 1.15f);
            // Large-scale light and shade so a wall of leaves is not uniform noise.
            c = Shade(c, 0.9f + 0.2f * Fbm(x, y, 2, 2, seed + 9));
            t.at(x, y) = c;
        }
    Speckle(t, 0.05f, 0.12f, seed + 4);
}

void PaintBarkSide(Tile& t, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Vertical furrows: stretched noise along y.
            float n = TileNoise(F(x) + 0.5f, F(y) * 0.25f, N, 8, seed);
            float m = TileNoise(F(x) + 0.5f, F(y) + 0.5f, N, 4, seed + 3);
            // The fine noise n sets the ridges and m varies their strength, so the factor lies
            // between 0.75 and 0.75 + 0.5 * 1.2 = 1.35. The furrow test below replaces this colour
            // instead of darkening it further.
            Rgba c = Shade(Palette::Bark, 0.75f + 0.5f * n * (0.8f + 0.4f * m));
            if (n < 0.22f) c = Shade(Palette::Bark, 0.55f);
            t.at(x, y) = c;
        }
}

void PaintLogEnd(Tile& t, std::uint32_t seed) {
    const float c0 = N / 2.0f;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float dx = F(x) + 0.5f - c0, dy = F(y) + 0.5f - c0;
            // The noise shifts the radius by up to 0.6 pixels either way, which keeps the rings
            // from being perfect circles.
            float r = std::sqrt(dx * dx + dy * dy) + (TileNoise(F(x), F(y), N, 4, seed) - 0.5f) * 1.2f;
            Rgba c = Hex(0xc79b62);
            // Rings fall where the whole part of the radius is 0, 3 or 6. The bark tests below
            // overwrite them, so their order from the inside out matters.
            if (static_cast<int>(r) % 3 == 0) c = Hex(0xa57b47);
            if (r > 6.6f) c = Shade(Palette::Bark, 0.9f + 0.2f * Hash01(x, y, seed));
            // The tests on dx and dy catch the outermost row and column on each side, where the
            // offset is 7.5, so the face has a dark border all round.
            if (r > 7.6f || std::fabs(dx) > 7.0f || std::fabs(dy) > 7.0f) c = Shade(Palette::Bark, 0.75f);
            t.at(x, y) = c;
        }
}

void PaintLava(Tile& t, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float n = Fbm(x, y, 3, 3, seed);
            // Noise up to 0.35 gives pure orange, and from about 0.8 (0.35 + 1 / 2.2) the clamp
            // holds it at yellow.
            Rgba hot = Mix(Hex(0xff5a12), Hex(0xffd23a), std::clamp((n - 0.35f) * 2.2f, 0.0f, 1.0f));
            // Crust plates float on the melt where the noise is low.
            float crust = TileNoise(F(x) + 0.5f, F(y) + 0.5f, N, 4, seed + 9);
            Rgba c = hot;
            // Dividing by the threshold spreads the crust's whole colour range below 0.3: nearly
            // black where the noise is 0, dull red at the plate's edge.
            if (crust < 0.3f) c = Mix(Hex(0x3a1d14), Hex(0x6b2a12), crust / 0.3f);
            t.at(x, y) = c;
        }
}

void PaintObsidian(Tile& t, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Voronoi v = TileVoronoi(F(x) + 0.5f, F(y) + 0.5f, N, 3, 0.9f, seed);
            // The blend depends on the cell id alone, so each facet is one flat tone and its
            // border stands out.
            Rgba c = Mix(Hex(0x140c1f), Hex(0x2c1844), Hash01(v.id, 2, seed));
            if (v.f2 - v.f1 < 0.8f) c = Hex(0x4b2f6e);  // glassy facet edges catch the light
            t.at(x, y) = c;
        }
    // Few pixels change, about 5 percent, but strongly: by a factor of 0.4 or 1.6.
    Speckle(t, 0.05f, 0.6f, seed + 2);
}

void PaintWater(Tile& t, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float n = Fbm(x, y, 2, 3, seed);
            Rgba c = Mix(Hex(0x2462ab, 0.72f), Hex(0x3a80c2, 0.72f), n);
            // Ripple highlights: thin bands where a stretched noise crosses a level.
            float r = TileNoise(F(x) * 0.5f + 0.5f, F(y) + 0.5f, N, 4, seed + 5);
            // A highlight covers r between 0.565 and 0.635. Mix blends alpha too, so it is
            // slightly more opaque than the rest: 0.72 + 0.13 * 0.7 = 0.811.
            if (std::fabs(r - 0.6f) < 0.035f) c = Mix(c, Hex(0xc8e6ff, 0.85f), 0.7f);
            t.at(x, y) = c;
        }
}

// ---------------------------------------------------------------- building

void PaintPlanks(Tile& t, const Rgba& wood, bool vertical, std::uint32_t seed) {
    const int plank = 4;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Everything below works in board coordinates, so one set of rules serves both
            // directions. For a vertical board, pixel (5, 2) has along 2 and across 5, which is
            // board 1, second pixel in; the final write maps back to (5, 2).
            int along = vertical ? y : x, across = vertical ? x : y;
            int board = across / plank;
            // Grain runs along the board; boards differ slightly in tone.
            float g = TileNoise(vertical ? F(across) * 2 : F(along) * 0.5f, vertical ? F(along) * 0.5f : F(across) * 2, N,
                                8, seed + static_cast<std::uint32_t>(board));
            // The hash is keyed by board for a constant tone per board, and the grain adds at most
            // 0.11 either way around it.
            Rgba c = Shade(wood, 0.86f + 0.14f * Hash01(board, 0, seed) + (g - 0.5f) * 0.22f);
            int inBoard = across % plank;
            if (inBoard == 0) c = Shade(c, 1.12f);
            if (inBoard == plank - 1) c = Shade(c, 0.62f);
            // Butt joints staggered per board.
            int joint = static_cast<int>(Hash01(board, 1, seed) * N);
            // Each board gets a single joint at its own position, shaded on top of the seam or
            // highlight already applied.
            if (along == joint) c = Shade(c, 0.62f);
            t.at(vertical ? across : along, vertical ? along : across) = c;
        }
    (void)seed;
}

void PaintRoof(Tile& t, std::uint32_t seed) {
    const Rgba tile = Hex(0xa8432c);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Odd rows shift by half a shingle. Pixel (1, 5) is in row 1 with an offset of 2, so
            // lx is 3 and ly is 1, which puts it on the gap between two shingles.
            int row = y / 4, off = (row % 2) * 2;
            int col = (x + off) / 4;
            int lx = (x + off) % 4, ly = y % 4;
            // Rounded shingles: lighter at the top of each, dark lip at the bottom.
            Rgba c = Shade(tile, 0.9f + 0.15f * Hash01(col, row, seed) + 0.08f * (1.5f - std::fabs(F(lx) - 1.5f)));
            c = Shade(c, 1.1f - 0.07f * F(ly));
            // The lip restarts from the plain tile colour, dropping the per-shingle tone, and the
            // side gap stops above it. The bottom row is therefore one unbroken dark line.
            if (ly == 3) c = Shade(tile, 0.55f);
            if (lx == 3 && ly < 3) c = Shade(c, 0.8f);
            t.at(x, y) = c;
        }
    Speckle(t, 0.1f, 0.06f, seed + 1);
}

// Lays bricks in running bond, each cell giving its last row and last column to mortar. A 4 by 8
// cell therefore shows a 3 by 7 face. The tile repeats cleanly when both sizes divide it and it
// holds an even number of rows, or when the bricks span its full width.
void PaintBricks(Tile& t, const Rgba& brick, const Rgba& mortar, int rowHeight, int brickWidth, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            int row = y / rowHeight;
            // With bricks 8 wide, odd rows shift by 4: there x = 3 gives lx 7, a mortar joint, and
            // x = 4 starts the next brick.
            int off = (row % 2) * (brickWidth / 2);
            int col = (x + off) / brickWidth;
            int lx = (x + off) % brickWidth, ly = y % rowHeight;
            Rgba c;
            if (ly == rowHeight - 1 || lx == brickWidth - 1) {
                c = Shade(mortar, 0.95f + 0.1f * Hash01(x, y, seed));
            } else {
                // Multiplying the row by 31 keeps brick numbers distinct, as the column stays far
                // smaller, so each brick draws its own tone.
                c = Shade(brick, 0.88f + 0.2f * Hash01(col + 31 * row, 5, seed));
                c = Shade(c, 0.94f + 0.12f * Fbm(x, y, 8, 2, seed + 3));
                if (ly == 0 || lx == 0) c = Shade(c, 1.12f);
                // Darkens the row just above the mortar. With rows of 4 the pixels from the top
                // are lit, plain, shaded and mortar.
                if (ly == rowHeight - 2) c = Shade(c, 0.86f);
            }
            t.at(x, y) = c;
        }
}

void PaintRainbowBricks(Tile& t, std::uint32_t seed) {
    static const std::array<Rgba, 4> kRows{Hex(0xd6402f), Hex(0xf2b632), Hex(0x3fa34d), Hex(0x3c6fd1)};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            int row = y / 4;
            int off = (row % 2) * 4;
            int lx = (x + off) % 8, ly = y % 4;
            // A course is 4 pixels high, so the four courses of a 16-pixel tile use each colour
            // once and the sequence restarts cleanly in the block below.
            Rgba c = kRows[static_cast<std::size_t>(row) % kRows.size()];
            if (ly == 3 || lx == 7) c = Palette::Mortar;
            else if (ly == 0 || lx == 0) c = Shade(c, 1.15f);
            else c = Shade(c, 0.92f + 0.12f * Hash01(x, y, seed));
            t.at(x, y) = c;
        }
}

void PaintRainbowStripes(Tile& t, std::uint32_t seed) {
    static const std::array<Rgba, 4> kCols{Hex(0xe0483a), Hex(0xf4c542), Hex(0x4cae5a), Hex(0x4a78d6)};
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Rgba c = kCols[static_cast<std::size_t>(x / 4) % kCols.size()];
            c = Shade(c, 0.93f + 0.1f * Fbm(x, y, 4, 2, seed));
            // The lit first column and dark last column make each 4-pixel stripe look rounded.
            if (x % 4 == 0) c = Shade(c, 1.12f);
            if (x % 4 == 3) c = Shade(c, 0.8f);
            t.at(x, y) = c;
        }
}

void PaintCobble(Tile& t, const Rgba& stone, const Rgba& mortar, int cells, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Voronoi v = TileVoronoi(F(x) + 0.5f, F(y) + 0.5f, N, cells, 0.75f, seed);
            Rgba c = Shade(stone, 0.85f + 0.25f * Hash01(v.id, 1, seed));
            // Domed stones: the pixel is lit when the centre lies to its lower right.
            c = Shade(c, 1.0f + 0.05f * (v.cx + v.cy));
            float rim = v.f2 - v.f1;
            // The border is read in two bands: mortar below 0.8, then a darkened edge of stone up
            // to 1.6. Mortar is hashed per pixel and stone per cell, so the joints look grainy and
            // the stones whole.
            if (rim < 0.8f) c = Shade(mortar, 0.9f + 0.1f * Hash01(x, y, seed));
            else if (rim < 1.6f) c = Shade(c, 0.85f);
            t.at(x, y) = c;
        }
    Speckle(t, 0.1f, 0.06f, seed + 2);
}

void PaintGlass(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    const Rgba frame = Hex(0xdfeef5), frameDark = Hex(0x9fb8c4), glint = Hex(0xffffff);
    // Within one step the dark writes follow the light ones, but the last step writes the light
    // colour over the top right and bottom left corners again. Only the bottom right corner stays
    // dark.
    for (int i = 0; i < N; ++i) {
        t.at(i, 0) = frame;
        t.at(0, i) = frame;
        t.at(i, N - 1) = frameDark;
        t.at(N - 1, i) = frameDark;
    }
    // Two short diagonal glints: enough to read as a pane without hiding the view.
    Line(t, 3, 6, 6, 3, glint);
    Line(t, 4, 8, 8, 4, Hex(0xe8f6ff));
    Line(t, 10, 13, 12, 11, Hex(0xe8f6ff));
    (void)seed;
}

void PaintCrate(Tile& t, bool top, std::uint32_t seed) {
    const Rgba wood = Hex(0xb9874a);
    PaintPlanks(t, wood, false, seed);
    const Rgba frame = Hex(0x7d5528);
    // Covers the plank ends with a frame two pixels wide, w = 0 being the outer ring. That ring
    // takes the stronger light and shade, which gives the frame a rounded look.
    for (int i = 0; i < N; ++i)
        for (int w = 0; w < 2; ++w) {
            t.at(i, w) = Shade(frame, w == 0 ? 1.1f : 1.0f);
            t.at(i, N - 1 - w) = Shade(frame, w == 0 ? 0.7f : 0.9f);
            t.at(w, i) = Shade(frame, w == 0 ? 1.1f : 1.0f);
            t.at(N - 1 - w, i) = Shade(frame, w == 0 ? 0.7f : 0.9f);
        }
    if (!top) {
        // Diagonal brace across the side faces.
        for (int i = 2; i < N - 2; ++i) {
            // Runs from (2, 13) at the lower left to (13, 2) at the upper right. The shadow pixel
            // sits to the right in the same row, and since each step moves up a row, the next one
            // does not paint over it.
            t.at(i, N - 1 - i) = frame;
            t.at(i + 1, N - 1 - i) = Shade(frame, 0.8f);
        }
    } else {
        // Nail heads in the corners of the lid.
        for (int cx : {3, N - 4})
            for (int cy : {3, N - 4}) t.at(cx, cy) = Hex(0x4a4a4a);
    }
}

// ---------------------------------------------------------------- colour families

void PaintMetal(Tile& t, const Rgba& c, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Brushed: noise stretched along x; a soft sheen across the plate.
            float b = TileNoise(F(x) * 0.125f, F(y) + 0.5f, N, 16, seed);
            // The sheen depends on x + y: 1.12 at the top left corner, 1.0 where the sum is 8 and
            // 0.88 where it is 16. It rises again towards the bottom right, leaving a darker
            // diagonal band.
            float sheen = 1.0f + 0.12f * std::cos((F(x) + F(y)) / F(N) * 3.14159f);
            t.at(x, y) = Shade(c, (0.9f + 0.14f * b) * sheen);
        }
    Bevel(t, 0, 0, N - 1, N - 1, 1.3f, 0.6f);
    // The second, weaker ring just inside the first softens the step from the edge to the plate.
    Bevel(t, 1, 1, N - 2, N - 2, 1.12f, 0.8f);
    for (int cx : {3, N - 4})
        for (int cy : {3, N - 4}) {
            // Each rivet is a 2 by 2 block, lit at the upper left and dark at the lower right. It
            // shades the base colour c, not the pixel, so brushing and sheen do not show through.
            t.at(cx, cy) = Shade(c, 1.45f);
            t.at(cx + 1, cy + 1) = Shade(c, 0.55f);
            t.at(cx + 1, cy) = Shade(c, 0.9f);
            t.at(cx, cy + 1) = Shade(c, 0.9f);
        }
}

void PaintBase(Tile& t, const Rgba& c, std::uint32_t seed) {
    t.Fill(c);
    Grain(t, 0.1f, 4, seed);
    Bevel(t, 0, 0, N - 1, N - 1, 1.22f, 0.7f);
    // Light and dark are swapped compared with the outer bevel, which makes the panel look sunk
    // into the raised block.
    Bevel(t, 2, 2, N - 3, N - 3, 0.86f, 1.1f);  // inset panel
}

void PaintWool(Tile& t, const Rgba& c, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Knitted stitches: rows of small chevrons.
            int lx = x % 4, ly = y % 4;
            // v is 1 on a small V: (0, 0), (1, 1), (2, 1) and (3, 0) in each 4 by 4 stitch. Those
            // pixels are lit by 1.1 and the others dimmed to 0.9.
            float v = (lx < 2 ? (ly == lx ? 1.0f : 0.0f) : (ly == 3 - lx ? 1.0f : 0.0f));
            Rgba p = Shade(c, 0.9f + 0.2f * v);
            p = Shade(p, 0.92f + 0.16f * Fbm(x, y, 4, 2, seed));
            // The V reaches only down to the second row, so this shades the whole bottom row and
            // separates the rows of stitches.
            if (ly == 3 && v == 0.0f) p = Shade(p, 0.85f);
            t.at(x, y) = p;
        }
    Speckle(t, 0.15f, 0.08f, seed + 1);
}

void PaintCrosshatch(Tile& t, const Rgba& c, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            Rgba p = Shade(c, 0.95f + 0.08f * Fbm(x, y, 4, 2, seed));
            // Adding N keeps the left side of % positive, the smallest case being 0 - 15 + 16 = 1.
            // N is a multiple of 4, so the diagonals do not shift.
            bool a = ((x + y) % 4) == 0, b = ((x - y + N) % 4) == 0;
            // Crossings such as (0, 0) and (2, 2) satisfy both tests, so they are handled before
            // the single lines and get the darkest tone.
            if (a && b) p = Shade(c, 0.62f);
            else if (a || b) p = Shade(c, 0.78f);
            t.at(x, y) = p;
        }
    Bevel(t, 0, 0, N - 1, N - 1, 1.15f, 0.75f);
}

void PaintSparkle(Tile& t, const Rgba& c, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) t.at(x, y) = Shade(c, 0.7f + 0.3f * Fbm(x, y, 4, 3, seed));
    const Rgba glitter = Mix(c, Hex(0xffffff), 0.75f);
    for (int i = 0; i < 7; ++i) {
        int x = static_cast<int>(Hash01(i, 3, seed) * N), y = static_cast<int>(Hash01(i, 4, seed) * N);
        t.at(x, y) = Hex(0xffffff);
        // Indices 0, 2, 4 and 6 get arms. They are written through Tile::at, so a glint on the
        // edge continues on the opposite side, and a later glint may cover an earlier one.
        if (i % 2 == 0) {  // the larger glints get four arms
            t.at(x - 1, y) = glitter;
            t.at(x + 1, y) = glitter;
            t.at(x, y - 1) = glitter;
            t.at(x, y + 1) = glitter;
        }
    }
}

void PaintGem(Tile& t, const Rgba& c, std::uint32_t seed) {
    const float m = (N - 1) / 2.0f;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float dx = F(x) - m, dy = F(y) - m;
            // Facets: the octant of the pixel around the centre picks its tone.
            float k;
            // Outside the central diamond the face splits into four triangles, bright at the top
            // and dark at the bottom. The comparisons are strict, so pixels exactly on a diagonal
            // fall through to the 0.85 of the right side. Pixel (2, 8) has offsets -5.5 and 0.5,
            // so it lies on the left and gets 1.05.
            if (std::fabs(dx) + std::fabs(dy) < 4.5f) k = 1.35f;  // the table facet
            else if (dy < 0 && std::fabs(dx) < -dy) k = 1.2f;
            else if (dx < 0 && std::fabs(dy) < -dx) k = 1.05f;
            else if (dy > 0 && std::fabs(dx) < dy) k = 0.7f;
            else k = 0.85f;
            t.at(x, y) = Shade(c, k * (0.96f + 0.06f * Hash01(x, y, seed)));
        }
    Bevel(t, 0, 0, N - 1, N - 1, 1.3f, 0.55f);
    // Set after the facets and the bevel so that nothing shades the highlight.
    t.at(4, 4) = Hex(0xffffff);
    t.at(5, 4) = Mix(c, Hex(0xffffff), 0.7f);
}

void PaintScales(Tile& t, const Rgba& c, std::uint32_t seed) {
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Overlapping half discs, rows offset by half a scale; each row sits over the one below.
            int row = y / 4, off = (row % 2) * 2;
            // Measures from the middle of the scale's top edge: lx runs from -1.5 to 1.5 and ly
            // from 0.5 to 3.5.
            float lx = F((x + off) % 4) + 0.5f - 2.0f, ly = F(y % 4) + 0.5f;
            float d = std::sqrt(lx * lx + ly * ly);
            Rgba p = Shade(c, 1.15f - 0.12f * d);
            // In the bottom row of a scale d is at least 3.54, so the whole row becomes the dark
            // rim. In the row above only the two outer pixels, at 2.92, reach the middle tone,
            // which rounds the outline.
            if (d > 3.4f) p = Shade(c, 0.6f);
            else if (d > 2.7f) p = Shade(c, 0.75f);
            p = Shade(p, 0.95f + 0.1f * Hash01(x, y, seed));
            t.at(x, y) = p;
        }
}

// ---------------------------------------------------------------- plant cards

void PaintCrabGrassCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    for (int i = 0; i < 9; ++i) {
        // The bases start at 1.5 and go no further right than 1.5 + 12.8 + 1 = 15.3, so each blade
        // is rooted inside the tile. A tip leaning past the edge is cut off by Dot.
        float x = 1.5f + F(i) * 1.6f + Hash01(i, 0, seed);
        float h = 6.0f + Hash01(i, 1, seed) * 8.0f;
        float lean = (Hash01(i, 2, seed) - 0.5f) * 5.0f;
        Blade(t, x, h, lean, Mix(Palette::Grass, Hex(0x8dc456), Hash01(i, 3, seed) * 0.6f));
    }
}

void PaintFlowerCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    for (int i = 0; i < 5; ++i) Blade(t, 2.0f + F(i) * 3.0f, 5.0f + Hash01(i, 1, seed) * 3.0f, (Hash01(i, 2, seed) - 0.5f) * 3.0f, Palette::Grass);
    struct Bloom { int x, y; Rgba c; };
    // The blooms have fixed places and colours; only the grass behind them follows the seed.
    const Bloom blooms[] = {{4, 6, Hex(0xe53935)}, {11, 4, Hex(0xffd54f)}, {8, 8, Hex(0xe53935)}};
    for (const auto& b : blooms) {
        // The stem starts at the bloom's centre and is drawn first, so the petals hide its top.
        // Its foot moves one pixel sideways, to the right for an odd x and to the left for an even
        // one: the bloom at 11 ends at 12, the one at 4 at 3.
        Line(t, F(b.x), F(b.y), F(b.x) + (b.x % 2 ? 1.0f : -1.0f), N - 1.0f, Shade(Palette::Grass, 0.85f));
        Dot(t, b.x, b.y, Hex(0xfff176));
        Dot(t, b.x - 1, b.y, b.c);
        Dot(t, b.x + 1, b.y, b.c);
        Dot(t, b.x, b.y - 1, b.c);
        Dot(t, b.x, b.y + 1, Shade(b.c, 0.8f));
    }
}

void PaintSeaweedCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    for (int s = 0; s < 4; ++s) {
        float base = 2.0f + F(s) * 3.8f;
        float phase = Hash01(s, 0, seed) * 6.28f;
        // Truncation gives whole heights from 9 to 14.
        int h = 9 + static_cast<int>(Hash01(s, 1, seed) * 6.0f);
        for (int i = 0; i < h; ++i) {
            // The random phase makes the four strands sway out of step. x stays between 0.7 and
            // 14.7, so the cast below acts as a floor and the strand remains on the card.
            float x = base + std::sin(F(i) * 0.6f + phase) * 1.3f;
            Rgba c = Mix(Hex(0x2e7d5b), Hex(0x7cc08a), F(i) / F(h));
            Dot(t, static_cast<int>(x), N - 1 - i, c);
            // Adds a darker leaf pixel on the right at heights 1, 4, 7 and so on.
            if (i % 3 == 1) Dot(t, static_cast<int>(x) + 1, N - 1 - i, Shade(c, 0.8f));
        }
    }
}

void PaintDaffodilCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    for (int i = 0; i < 4; ++i) Blade(t, 3.0f + F(i) * 3.0f, 7.0f + Hash01(i, 1, seed) * 3.0f, (Hash01(i, 2, seed) - 0.5f) * 2.0f, Hex(0x4f9a3a));
    for (int fx : {4, 11}) {
        // The two heads sit at different heights, 4 and 6, so the card does not look mirrored.
        int fy = fx == 4 ? 4 : 6;
        Line(t, F(fx), F(fy), F(fx), N - 1.0f, Hex(0x4f9a3a));
        const Rgba petal = Hex(0xffe14d), cup = Hex(0xff9f1a);
        for (int dx = -2; dx <= 2; ++dx) Dot(t, fx + dx, fy, petal);
        for (int dy = -2; dy <= 2; ++dy) Dot(t, fx, fy + dy, petal);
        // The cup goes on after both petal strokes, which cross at the centre and would otherwise
        // cover it.
        Dot(t, fx, fy, cup);
        Dot(t, fx + 1, fy + 1, cup);
    }
}

void PaintWheatCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    for (int s = 0; s < 5; ++s) {
        float x = 1.5f + F(s) * 3.2f + Hash01(s, 0, seed) * 0.8f;
        int top = 2 + static_cast<int>(Hash01(s, 1, seed) * 3.0f);
        Line(t, x, F(top), x, N - 1.0f, Hex(0xc9a640));
        for (int y = top; y < top + 5; ++y) {
            // The two sides swap colours on each row, so the five rows of grain form a checker
            // pattern. On the rightmost stalk x may reach 15, and Dot then drops the grain beyond
            // it.
            Dot(t, static_cast<int>(x) - 1, y, (y % 2) ? Hex(0xe8c85a) : Hex(0xd4ad45));
            Dot(t, static_cast<int>(x) + 1, y, (y % 2) ? Hex(0xd4ad45) : Hex(0xe8c85a));
        }
        Dot(t, static_cast<int>(x), top - 1, Hex(0xf2d675));
    }
}

void PaintDaisyCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    for (int i = 0; i < 5; ++i) Blade(t, 2.0f + F(i) * 3.0f, 4.0f + Hash01(i, 1, seed) * 3.0f, (Hash01(i, 2, seed) - 0.5f) * 3.0f, Palette::Grass);
    const int heads[][2] = {{4, 5}, {10, 3}, {12, 8}};
    for (const auto& h : heads) {
        Line(t, F(h[0]), F(h[1]), F(h[0]), N - 1.0f, Shade(Palette::Grass, 0.9f));
        // Each head is a 3 by 3 block with one pixel added on each side, giving a rounded shape.
        // The yellow centre is painted last because the block covers it.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) Dot(t, h[0] + dx, h[1] + dy, Hex(0xffffff));
        Dot(t, h[0] - 2, h[1], Hex(0xf2f2f2));
        Dot(t, h[0] + 2, h[1], Hex(0xf2f2f2));
        Dot(t, h[0], h[1] - 2, Hex(0xf2f2f2));
        Dot(t, h[0], h[1] + 2, Hex(0xe0e0e0));
        Dot(t, h[0], h[1], Hex(0xf5c518));
    }
}

void PaintBluebellCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    for (int i = 0; i < 4; ++i) Blade(t, 3.0f + F(i) * 3.0f, 5.0f + Hash01(i, 1, seed) * 3.0f, (Hash01(i, 2, seed) - 0.5f) * 2.0f, Hex(0x4e8f3c));
    for (int s : {5, 11}) {
        // An arching stem with bells hanging on one side.
        for (int i = 0; i < 12; ++i) {
            // The square makes the arch: the stem moves sideways by 25 / 40, still under a pixel,
            // at i = 5, and by 121 / 40, about 3 pixels, at its top, i = 11.
            float x = F(s) + F(i * i) / 40.0f;
            Dot(t, static_cast<int>(x), N - 1 - i, Hex(0x4e8f3c));
        }
        for (int b = 0; b < 4; ++b) {
            // Bells hang on rows 4, 6, 8 and 10. The halved index moves the lower two one pixel
            // right, so the rightmost pixel is 11 + 2 + 1 = 14, still on the card.
            int bx = s + 1 + b / 2, by = 4 + b * 2;
            Dot(t, bx, by, Hex(0x5b6ee1));
            Dot(t, bx + 1, by, Hex(0x4657c9));
            Dot(t, bx, by + 1, Hex(0x7f8ff0));
        }
    }
}

void PaintCornCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    for (int s : {4, 11}) {
        Line(t, F(s), 1, F(s), N - 1.0f, Hex(0x5aa040));
        Line(t, F(s) + 1, 2, F(s) + 1, N - 1.0f, Hex(0x478732));
        // Leaves arching out from the stalk.
        Line(t, F(s), 9, F(s) - 3, 6, Hex(0x6cb24c));
        // This leaf passes behind the cob, which is painted afterwards and covers the pixels they
        // share. For the stalk at 11 its tip lands on column 15, the last one.
        Line(t, F(s) + 1, 12, F(s) + 4, 8, Hex(0x6cb24c));
        // The cob, with its husk.
        for (int y = 4; y < 9; ++y) {
            // Swapping the two yellows between columns and rows gives the kernels a checker
            // pattern.
            Dot(t, s + 2, y, (y % 2) ? Hex(0xf6d04d) : Hex(0xe8b930));
            Dot(t, s + 3, y, (y % 2) ? Hex(0xe8b930) : Hex(0xf6d04d));
        }
        Dot(t, s + 2, 9, Hex(0x8fc45e));
        Dot(t, s + 3, 3, Hex(0xc9a640));
        (void)seed;
    }
}

void PaintRoseCard(Tile& t, std::uint32_t seed) {
    t.Fill(Clear());
    const int heads[][2] = {{4, 4}, {11, 6}};
    for (const auto& h : heads) {
        Line(t, F(h[0]), F(h[1]), F(h[0]) + 1, N - 1.0f, Hex(0x3f7f32));
        Dot(t, h[0] + 1, h[1] + 5, Hex(0x5fa548));  // a leaf
        Dot(t, h[0] + 2, h[1] + 5, Hex(0x5fa548));
        // The centre lies in the middle of a pixel, so direct neighbours are 1 away and diagonal
        // ones about 1.41, both inside 1.9, while pixels 2 away fall outside. The disc is thus a 3
        // by 3 block that hides the stem's top, and the three dots below add light and shade.
        Disc(t, F(h[0]) + 0.5f, F(h[1]) + 0.5f, 1.9f, Hex(0xc2185b));
        Dot(t, h[0], h[1], Hex(0xe5396f));
        Dot(t, h[0] - 1, h[1] - 1, Hex(0xf06292));
        Dot(t, h[0] + 1, h[1] + 1, Hex(0x8e0e3f));
    }
    // Drawn after the roses, so these short blades stand in front of the stems where they meet.
    // The lean is fixed at 1 and only the height, 3 to 5, depends on the seed.
    for (int i = 0; i < 3; ++i) Blade(t, 6.0f + F(i) * 2.5f, 3.0f + Hash01(i, 1, seed) * 2.0f, 1.0f, Hex(0x3f7f32));
}

}  // namespace emberloft::atlasgen
