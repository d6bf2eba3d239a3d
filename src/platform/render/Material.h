#pragma once
// What a mesh is drawn with. The shader kinds cover the game's needs; the GL back end
// maps each to a program. Shared between renderers (a std::shared_ptr).
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace emberloft {

class Texture;

enum class ShaderKind {
    Opaque,        // lit, textured, fogged
    Cutout,        // alpha-tested (leaves, glass, plants): walkable and non-walkable transparency
    Water,         // blended after the opaque pass
    Transparent,   // blended (effects, clouds)
    Unlit,         // no lighting (highlight outline, sky body)
    UI,
};

struct Material {
    std::string name;
    ShaderKind shader = ShaderKind::Opaque;
    std::shared_ptr<Texture> texture;  // null: white
    Color color{1, 1, 1, 1};
    /// Texture coordinates are scaled, then shifted, before sampling (atlas menu models).
    Vector2 textureScale{1, 1};
    Vector2 textureOffset{0, 0};
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    /// Off for things beyond the fog that must still show (the sun and moon).
    bool fog = true;
    int renderQueue = 2000;  // lower first; below 1500 is background (writes no depth); water and blended kinds above 3000
};

}  // namespace emberloft
