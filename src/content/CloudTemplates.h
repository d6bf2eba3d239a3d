#pragma once
// The sky's cloud objects as the scene's templates hold them: soft voxel puffs in
// three shapes ("Objects/Cloud0" .. "Objects/Cloud2"), the same shapes darker with
// falling rain ("Objects/RainCloud0" .. "Objects/RainCloud2"), and the voxel cloud
// object World::CreateCloud makes ("Objects/VoxelCloud").
#include <vector>

#include "platform/scene/Resources.h"

namespace emberloft {

class CloudController;
class SceneObject;
class World;

namespace CloudTemplates {
constexpr const char* voxelCloudPath = "Objects/VoxelCloud";
constexpr int shapes = 3;

/// Registers every cloud template (the rain effect must be registered first).
void Register();
std::vector<Template> Ordinary();
std::vector<Template> Rain();
/// The sky's cloud controller, centred on the player, and the world's voxel clouds.
CloudController* BuildCloudField(SceneObject& player, World& world);
}  // namespace CloudTemplates

}  // namespace emberloft
