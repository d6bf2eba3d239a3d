#pragma once
// Seaweed with a seahorse.
#include "blocks/PlantBlock.h"
#include "blocks/SpawnedObjects.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockSeaweedSeahorse : public PlantBlock {
public:
    bool IsFlammable() override { return false; }
    ObjectRef<SceneObject> seahorseParticles;  // transient
    const char* ClassName() const override { return "BlockSeaweedSeahorse"; }
    /// The decoration appears at the first build that would draw the top face.
    MeshData& FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override {
        Decorate(chunk, x, y, z, seahorseParticles, "Particles/Seahorse", "Seahorse");
        return meshData;
    }
    void OnDestroy() override { SpawnedObjects::Remove(seahorseParticles); }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::SeaweedPlant; }
};

}  // namespace emberloft
