#pragma once
// A model as the game holds it between file and scene: a hierarchy of parts, their
// meshes and materials, small images, named clips, and per part an optional collider
// or effect. Model files (glTF 2.0 binary) decode to this and are written from it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/AnimationClip.h"

namespace emberloft {

struct ModelMesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  ///< empty: computed when built
    std::vector<Vector2> uvs;      ///< empty or one per position
    std::vector<Color> colors;     ///< empty or one per position
    std::vector<int> indices;      ///< triangles, clockwise seen from outside
    int material = -1;
};

enum class ModelSurface { Opaque, Cutout, Transparent, Unlit };

struct ModelMaterial {
    std::string name;
    Color color{1, 1, 1, 1};
    int image = -1;  ///< index into ModelData::images, or -1
    /// When set, the texture is the game's block atlas (the image is a stand-in for editors).
    bool usesAtlas = false;
    ModelSurface surface = ModelSurface::Opaque;
    bool doubleSided = false;
};

struct ModelImage {
    std::string name;
    std::vector<std::uint8_t> png;
};

enum class ModelColliderKind { None, Box, Mesh };

struct ModelPart {
    std::string name;
    int parent = -1;  ///< index of the parent part, -1 for a top-level part
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1};
    int mesh = -1;
    ModelColliderKind collider = ModelColliderKind::None;
    std::string colliderLayer;  ///< a layer name; empty keeps the default layer
    Vector3 boxCenter{0};
    Vector3 boxSize{1};
    /// A template placed on this part when built ("Particles/Flame"), or empty.
    std::string effect;
};

struct ModelData {
    std::vector<ModelPart> parts;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelImage> images;
    std::vector<AnimationClip> clips;
    std::vector<bool> clipLoops;  ///< per clip; missing entries loop

    /// The path of names from the model's root to a part ("Door/Hinge").
    std::string PartPath(int part) const;
};

}  // namespace emberloft
