#pragma once
// The scene objects that some kinds place into their chunk (flames, wall torches,
// ladders, door models, plant decorations): an empty holder made a child of the
// chunk's object, so unloading the chunk takes it along, with an instance of the
// kind's template under it. Each template is loaded once per host and then shared
// by every block of the kind.
#include <string_view>

#include "platform/core/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class Block;
class Light;
class MeshData;

namespace VmVoxel {
class Chunk;
}

namespace SpawnedObjects {

/// The template at path, loaded on its first use in this host (a missing one is
/// reported once) and shared afterwards.
const Template& SharedTemplate(std::string_view path);

struct Spawned {
    SceneObject* holder = nullptr;
    SceneObject* instance = nullptr;  // null when the template is missing
};

/// A holder named `name` under the chunk's object at chunk-local `position`, with an
/// instance of `t` under it at local zero turned by `instanceRotation`. Nothing when
/// the chunk has no object (meshing outside a scene).
Spawned Spawn(VmVoxel::Chunk* chunk, const Template& t, const char* name, const Vector3& position,
              const Quaternion& instanceRotation = Quaternion(1, 0, 0, 0));

/// A torch's point light on o: warm, intensity 2, range 9.
Light* AddTorchLight(SceneObject* o);

/// The cube faces of the cell that are open (neighbour absent or not solid toward
/// it), as bits 1 << direction, with no bottom-row rule: the kinds seen through a
/// model draw those faces of their (clear) cube.
unsigned OpenFaces(VmVoxel::Chunk* chunk, int x, int y, int z);

/// Destroys the holder (with everything under it) at once and empties the reference.
void Remove(ObjectRef<SceneObject>& holder);

}  // namespace SpawnedObjects
}  // namespace emberloft
