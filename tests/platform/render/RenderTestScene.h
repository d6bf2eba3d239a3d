#pragma once
// A small world for the windowed renderer tests: chunk-like meshes of atlas cubes
// (hills of grass over earth, a pool of water, plant cards), a sun and a camera,
// built with the face corners and atlas mapping the block meshing uses.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {
class Scene;
class SceneObject;
class Texture;
struct Material;
class Mesh;
}  // namespace emberloft

namespace emberloft::test {

/// The generated atlas and water textures from the build's assets folder (nullptr if missing).
std::shared_ptr<Texture> LoadAssetTexture(const std::string& file, int mipLevels);

/// Appends one cube face (0 up, 1 down, 2 north, 3 east, 4 south, 5 west) of the cell at
/// (x, y, z) showing atlas tile (col, row).
void AddFace(Mesh& mesh, std::vector<Vector3>& v, std::vector<int>& t, std::vector<Vector2>& uv, int face,
             const Vector3& cell, int col, int row);

struct TestWorld {
    SceneObject* camera = nullptr;
    SceneObject* sun = nullptr;
    std::vector<SceneObject*> chunks;
    SceneObject* water = nullptr;
    Color sky{0.51171875f, 0.765625f, 0.921875f, 1};
};

/// Hills 30 x 30 cells around the origin seen from above the south edge.
TestWorld BuildTestWorld(Scene& scene);

}  // namespace emberloft::test
