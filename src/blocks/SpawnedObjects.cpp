#include "blocks/SpawnedObjects.h"

#include <map>
#include <string>

#include "platform/core/HostContext.h"
#include "platform/render/Light.h"
#include "platform/scene/Scene.h"
#include "world/Block.h"
#include "world/Chunk.h"

namespace emberloft::SpawnedObjects {

namespace {
struct Loaded {
    std::map<std::string, Template, std::less<>> templates;
};
}  // namespace

const Template& SharedTemplate(std::string_view path) {
    auto& loaded = HostContext::Current().Part<Loaded>().templates;
    auto it = loaded.find(path);
    if (it == loaded.end()) it = loaded.emplace(std::string(path), Resources::LoadTemplate(path)).first;
    return it->second;
}

Spawned Spawn(VmVoxel::Chunk* chunk, const Template& t, const char* name, const Vector3& position,
              const Quaternion& instanceRotation) {
    Spawned s;
    SceneObject* parent = chunk ? chunk->sceneObject() : nullptr;
    Scene* scene = parent ? parent->scene() : nullptr;
    if (!scene) return s;
    s.holder = scene->CreateObject(name, parent);
    s.holder->SetLocalPosition(position);
    // An empty template is logged once, when it is first loaded; the holder still
    // marks the block as done so later builds do not try again.
    if (t) s.instance = Instantiate(t, s.holder);
    if (s.instance) {
        s.instance->SetLocalPosition(Vec3::zero);
        s.instance->SetLocalRotation(instanceRotation);
    }
    return s;
}

Light* AddTorchLight(SceneObject* o) {
    if (!o) return nullptr;
    auto* light = o->CreateComponent<Light>();
    light->type = LightType::Point;
    light->color = {1.0f, 0.72f, 0.42f, 1.0f};
    light->intensity = 2.0f;
    light->range = 9.0f;
    return light;
}

namespace {
bool Open(VmVoxel::Chunk* chunk, int x, int y, int z, Block::Direction side) {
    if (!chunk) return true;
    Block* n = chunk->PeekBlock(x, y, z);
    return !n || !n->IsSolid(side);
}
}  // namespace

MeshData& AddOpenFaces(Block& b, VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) {
    using D = Block::Direction;
    MeshData* md = &meshData;
    if (Open(chunk, x, y + 1, z, D::down)) md = &b.FaceDataUp(chunk, x, y, z, *md);
    if (Open(chunk, x, y - 1, z, D::up)) md = &b.FaceDataDown(chunk, x, y, z, *md);
    if (Open(chunk, x, y, z + 1, D::south)) md = &b.FaceDataNorth(chunk, x, y, z, *md);
    if (Open(chunk, x + 1, y, z, D::west)) md = &b.FaceDataEast(chunk, x, y, z, *md);
    if (Open(chunk, x, y, z - 1, D::north)) md = &b.FaceDataSouth(chunk, x, y, z, *md);
    if (Open(chunk, x - 1, y, z, D::east)) md = &b.FaceDataWest(chunk, x, y, z, *md);
    return *md;
}

void Remove(ObjectRef<SceneObject>& holder) {
    if (SceneObject* o = holder.Get()) {
        if (Scene* s = o->scene())
            s->DestroyNow(o);
    }
    holder.Reset();
}

}  // namespace emberloft::SpawnedObjects
