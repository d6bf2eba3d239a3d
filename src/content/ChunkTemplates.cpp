#include "content/ChunkTemplates.h"

#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneObject.h"
#include "world/Chunk.h"

namespace emberloft {

namespace {

std::shared_ptr<Material> MakeMaterial(const char* name, ShaderKind shader, int queue, std::shared_ptr<Texture> tex) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->shader = shader;
    m->renderQueue = queue;
    m->texture = std::move(tex);
    return m;
}

MeshRenderer* AddRenderer(SceneObject& o, const std::shared_ptr<Material>& material, const char* meshName) {
    auto* r = o.CreateComponent<MeshRenderer>();
    r->material = material;
    r->mesh->name = meshName;
    return r;
}

}  // namespace

ChunkMaterials ChunkMaterials::Make(const std::shared_ptr<Texture>& atlas, std::shared_ptr<Texture> water) {
    ChunkMaterials m;
    m.opaque = MakeMaterial("Chunk", ShaderKind::Opaque, 2000, atlas);
    // Leaves, glass and the like are cut out, not blended: they sort with the opaque pass.
    m.transparent = MakeMaterial("Chunk Transparent", ShaderKind::Cutout, 2450, atlas);
    m.transparentNoWalk = MakeMaterial("Chunk Transparent No Walk", ShaderKind::Cutout, 2450, atlas);
    // Plants are crossed quads seen from both sides.
    m.transparentNoWalk->doubleSided = true;
    m.water = MakeMaterial("Water", ShaderKind::Water, 3000, std::move(water));
    // Tinted deeper than the texture alone, so shallow water over sand still reads as water.
    m.water->color = Color{0.62f, 0.8f, 1.0f, 0.8f};
    return m;
}

void ChunkTemplates::Register(const ChunkMaterials& materials) {
    const ChunkMaterials m = materials;
    const Template water{waterPath, [m](SceneObject& o) {
                             o.SetLayer(Layers::Water);
                             AddRenderer(o, m.water, "Water");
                         }};
    const Template transparent{transparentPath,
                               [m](SceneObject& o) { AddRenderer(o, m.transparent, "Transparent"); }};
    const Template noWalk{transparentNoWalkPath, [m](SceneObject& o) {
                              o.SetLayer(noWalkLayer);
                              AddRenderer(o, m.transparentNoWalk, "TransparentNoWalk");
                              o.CreateComponent<MeshCollider>();
                          }};
    for (const Template* t : {&water, &transparent, &noWalk}) Resources::RegisterTemplate(t->path, t->build);
    // The chunk keeps its sub-object templates by value: no lookup per streamed chunk.
    Resources::RegisterTemplate(chunkPath, [m, water, transparent, noWalk](SceneObject& o) {
        AddRenderer(o, m.opaque, "Chunk");
        o.CreateComponent<MeshCollider>();
        auto* c = o.CreateInitializedComponent<VmVoxel::Chunk>();
        c->waterChunkTemplate = water;
        c->transparentChunkTemplate = transparent;
        c->transparentNoWalkChunkTemplate = noWalk;
    });
}

}  // namespace emberloft
