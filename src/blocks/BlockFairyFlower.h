#pragma once
// A flower with fairy sparkles.
#include "blocks/PlantBlock.h"
#include "blocks/SpawnedObjects.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockFairyFlower : public PlantBlock {
public:
    ObjectRef<SceneObject> fairyParticles;  // transient
    const char* ClassName() const override { return "BlockFairyFlower"; }
    /// The decoration appears at the first build that would draw the top face.
    MeshData& FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override {
        Decorate(chunk, x, y, z, fairyParticles, "Particles/Fairy", "FAIRY");
        return meshData;
    }
    void OnDestroy() override { SpawnedObjects::Remove(fairyParticles); }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::FlowerPlant; }
};

}  // namespace emberloft
