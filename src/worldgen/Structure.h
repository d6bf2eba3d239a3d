#pragma once
// A decoration template (grass tuft, tree, pine tree, seaweed) stamped by the terrain
// generator: a box of width x height x depth cells, each naming a placeable block kind
// or empty. Loaded from the built-in "structures/<Set>.txt" assets.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/BlockObj.h"

namespace emberloft {

class Block;
class World;

class Structure {
public:
    int width = 5;
    int height = 5;
    int depth = 5;
    /// One entry per cell (see CalcIndex); empty where the template has no block.
    std::vector<std::optional<BlockObj::BlockType>> voxels;
    /// Not read by the generator.
    std::vector<std::shared_ptr<Block>> blocks;
    /// The template's name in its asset, for logs.
    std::string name;

    /// Index of cell (x, y, z) in voxels.
    int CalcIndex(int x, int y, int z) const { return x + width * (y + z * height); }
    /// The cell's entry; empty outside the box.
    std::optional<BlockObj::BlockType> At(int x, int y, int z) const;

    /// Parses a set of templates (format: assets/structures/README.txt). On a fault returns
    /// nothing and says where in error.
    static std::optional<std::vector<std::shared_ptr<Structure>>> ParseSet(std::string_view text, std::string& error);
    /// Loads "structures/<setName>.txt" from the built-in assets; empty (and logged) when missing or damaged.
    static std::vector<std::shared_ptr<Structure>> LoadSet(std::string_view setName);
    /// Fills the world's Trees, PineTrees, Grass and Seaweed from the built-in sets.
    static void LoadDecorations(World& world);
};

}  // namespace emberloft
