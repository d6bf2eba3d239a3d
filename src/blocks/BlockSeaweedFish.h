#pragma once
// Seaweed with fish.
#include "blocks/PlantBlock.h"
#include "blocks/SpawnedObjects.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockSeaweedFish : public PlantBlock {
public:
    bool IsFlammable() override { return false; }
    ObjectRef<SceneObject> fishParticles;  // transient
    const char* ClassName() const override { return "BlockSeaweedFish"; }
    /// The decoration appears at the first build that would draw the top face.
    MeshData& FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override {
        Decorate(chunk, x, y, z, fishParticles, "Particles/Fish", "Fish");
        return meshData;
    }
    void OnDestroy() override { SpawnedObjects::Remove(fishParticles); }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::SeaweedPlant; }
};

}  // namespace emberloft
