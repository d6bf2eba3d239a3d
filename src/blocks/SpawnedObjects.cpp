#include "blocks/SpawnedObjects.h"

#include <map>
#include <string>

#include "platform/core/HostContext.h"
#include "platform/render/Light.h"
#include "platform/scene/Scene.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/SolidSides.h"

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

unsigned OpenFaces(VmVoxel::Chunk* chunk, int x, int y, int z) {
    using D = Block::Direction;
    using VmVoxel::SolidSides;
    // During a rebuild the neighbours' sides are in a table; its bottom row looks only
    // up, so that row asks the neighbours as every cell outside the table does.
    const SolidSides* sides = chunk ? chunk->rebuildSides() : nullptr;
    if (sides && y > 0 && sides->Covers(x, y, z)) return sides->OpenFaces(x, y, z);
    unsigned open = 0;
    if (Open(chunk, x, y + 1, z, D::down)) open |= SolidSides::Bit(D::up);
    if (Open(chunk, x, y - 1, z, D::up)) open |= SolidSides::Bit(D::down);
    if (Open(chunk, x, y, z + 1, D::south)) open |= SolidSides::Bit(D::north);
    if (Open(chunk, x + 1, y, z, D::west)) open |= SolidSides::Bit(D::east);
    if (Open(chunk, x, y, z - 1, D::north)) open |= SolidSides::Bit(D::south);
    if (Open(chunk, x - 1, y, z, D::east)) open |= SolidSides::Bit(D::west);
    return open;
}

void Remove(ObjectRef<SceneObject>& holder) {
    if (SceneObject* o = holder.Get()) {
        if (Scene* s = o->scene())
            s->DestroyNow(o);
    }
    holder.Reset();
}

}  // namespace emberloft::SpawnedObjects
