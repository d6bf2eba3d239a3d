/*
 * Turns model files into templates and builds object trees from them. Prepare makes the meshes,
 * materials and clips once, and BuildPrepared hangs fresh scene objects that share them under a
 * given root. Register decodes before it returns, while RegisterFolder checks only each container
 * and leaves the decoding to Deferred::Get, which runs when the template is first instanced. Build
 * takes the same two steps for a model already in memory, without registering anything. Materials,
 * meshes and parts refer to each other by index, so the order of the vectors must not change
 * between the steps.
 */
#include "platform/model/Models.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/model/ModelFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace emberloft::Models {

namespace {

// What instances of one model share: meshes, materials and clips are made once.
struct Prepared {
    // Still needed after preparing: BuildPrepared reads the parts, the material index of each
    // mesh, the loop flags and the collider geometry from it.
    ModelData data;
    // Entry i is made from data.meshes[i], and materials and clips follow their own lists
    // likewise, so one index serves both sides.
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<const AnimationClip>> clips;
};

// Paths noted in the current HostContext, without duplicates, in the order they first came.
struct Registered {
    std::vector<std::string> paths;
};
Registered& Reg() { return HostContext::Current().Part<Registered>(); }

// Takes the data by value because it ends up inside the result. The path serves only to name
// images and log lines.
std::shared_ptr<Prepared> Prepare(ModelData data, const std::shared_ptr<Texture>& atlas, const std::string& path,
                                  Images decode) {
    auto p = std::make_shared<Prepared>();
    std::vector<std::shared_ptr<Texture>> images;
    for (const ModelImage& img : data.images) {
        const std::string name = path + ":" + img.name;
        auto t = decode == Images::Decode ? Texture::Decode(img.png, name) : Texture::SizeOnly(img.png, name);
        if (!t) Log::Warning("Models: " + path + ": image \"" + img.name + "\" does not decode; drawn white");
        // A failed image is pushed as null too: skipping it would shift every later image index
        // that the materials use.
        images.push_back(t);
    }
    for (const ModelMaterial& mm : data.materials) {
        auto m = std::make_shared<Material>();
        m->name = mm.name;
        m->color = mm.color;
        // The atlas wins over the material's own image. With usesAtlas set but no atlas given, the
        // image is tried next, and with no valid index the texture stays unset.
        if (mm.usesAtlas && atlas) m->texture = atlas;
        else if (mm.image >= 0 && static_cast<std::size_t>(mm.image) < images.size()) m->texture = images[static_cast<std::size_t>(mm.image)];
        switch (mm.surface) {
        case ModelSurface::Opaque: m->shader = ShaderKind::Opaque; break;
        case ModelSurface::Cutout: m->shader = ShaderKind::Cutout; break;
        case ModelSurface::Transparent: m->shader = ShaderKind::Transparent; m->renderQueue = 3100; break;
        case ModelSurface::Unlit: m->shader = ShaderKind::Unlit; break;
        }
        m->doubleSided = mm.doubleSided;
        p->materials.push_back(m);
    }
    for (const ModelMesh& mm : data.meshes) {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(mm.positions);
        mesh->SetTriangles(mm.indices);
        if (!mm.uvs.empty()) mesh->SetTexCoords(mm.uvs);
        if (!mm.colors.empty()) mesh->SetColors(mm.colors);
        // Comes after the vertices and triangles are set, since computed normals depend on both.
        if (mm.normals.empty()) mesh->RecomputeNormals();
        else mesh->SetNormals(mm.normals);
        p->meshes.push_back(mesh);
    }
    for (const AnimationClip& c : data.clips) p->clips.push_back(std::make_shared<AnimationClip>(c));
    // Moved last: the loops above read from data, and an earlier move would leave them nothing to
    // walk.
    p->data = std::move(data);
    return p;
}

// Runs once per instance. The objects and components are new, while meshes, materials and clips
// are the shared ones, so a change made to a shared material shows on every instance.
void BuildPrepared(const Prepared& p, SceneObject& root) {
    Scene* scene = root.scene();
    if (!scene) return;
    const ModelData& d = p.data;
    std::vector<SceneObject*> objects(d.parts.size(), nullptr);
    for (std::size_t i = 0; i < d.parts.size(); ++i) {
        const ModelPart& part = d.parts[i];
        // A parent counts only if it comes earlier in the list, as its object must exist already.
        // Part 3 with parent 1 hangs under objects[1]; with parent -1, 3 or 5 it hangs under root.
        SceneObject* parent = part.parent >= 0 && static_cast<std::size_t>(part.parent) < i
                                  ? objects[static_cast<std::size_t>(part.parent)]
                                  : &root;
        SceneObject* o = scene->CreateObject(part.name, parent);
        objects[i] = o;
        o->SetLocalPosition(part.position);
        o->SetLocalRotation(part.rotation);
        o->SetLocalScale(part.scale);
        if (part.mesh >= 0 && static_cast<std::size_t>(part.mesh) < p.meshes.size()) {
            auto* r = o->CreateComponent<MeshRenderer>();
            r->mesh = p.meshes[static_cast<std::size_t>(part.mesh)];
            // The check against p.meshes covers d.meshes as well, because Prepare makes exactly
            // one mesh per entry.
            const int mat = d.meshes[static_cast<std::size_t>(part.mesh)].material;
            if (mat >= 0 && static_cast<std::size_t>(mat) < p.materials.size()) r->material = p.materials[static_cast<std::size_t>(mat)];
        }
        if (part.collider == ModelColliderKind::Box) {
            auto* c = o->CreateComponent<BoxCollider>();
            c->center = part.boxCenter;
            c->size = part.boxSize;
        } else if (part.collider == ModelColliderKind::Mesh && part.mesh >= 0 &&
                   static_cast<std::size_t>(part.mesh) < d.meshes.size()) {
            // The collider takes the decoded positions and indices, not the render mesh. A mesh
            // collider on a part without a valid mesh index is left out.
            const ModelMesh& mm = d.meshes[static_cast<std::size_t>(part.mesh)];
            o->CreateComponent<MeshCollider>()->SetMesh(mm.positions, mm.indices);
        }
        if (!part.colliderLayer.empty()) {
            const int layer = Layers::LayerByName(part.colliderLayer);
            // An unknown name leaves the object's layer as it was, and the warning comes again
            // with each instance.
            if (layer >= 0) o->SetLayer(layer);
            else Log::Warning("Models: no layer named \"" + part.colliderLayer + "\" for part " + part.name);
        }
        if (!part.effect.empty()) Instantiate(part.effect, o);
    }
    if (!p.clips.empty()) {
        auto* a = root.CreateComponent<Animator>();
        // A model whose first clip plays once (a door opening) waits at rest until told.
        if (!d.clipLoops.empty() && !d.clipLoops[0]) {
            // Has no clip and is added ahead of the clip states, so with it in place clip 0
            // becomes the second state.
            AnimatorState rest;
            rest.name = "Rest";
            a->AddState(std::move(rest));
        }
        for (std::size_t c = 0; c < p.clips.size(); ++c) {
            AnimatorState s;
            s.name = p.clips[c]->name;
            s.clip = p.clips[c];
            // Clips beyond the end of clipLoops loop. With three clips and clipLoops {false}, the
            // first plays once and the other two loop.
            s.loop = c >= d.clipLoops.size() || d.clipLoops[c];
            a->AddState(std::move(s));
        }
    }
}

// A model file kept as read and decoded at its first instance: a scene registers every
// model, and most (a creature of each kind) are not built while it loads, if at all.
struct Deferred {
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<Texture> atlas;
    Images images = Images::Decode;
    std::shared_ptr<const Prepared> prepared;
    // Remembers a failed decode, so that later instances neither try again nor repeat the warning.
    bool refused = false;

    // Decodes on the first call and returns the same result afterwards, or null once refused. One
    // of prepared and refused must be set before bytes is emptied, or the next call would decode
    // an empty file.
    const Prepared* Get() {
        if (!prepared && !refused) {
            std::string error;
            std::optional<ModelData> data = ModelFile::Decode(bytes, &error);
            if (data) {
                prepared = Prepare(std::move(*data), atlas, path, images);
            } else {
                refused = true;
                Log::Warning("Models: " + path + " refused: " + error + "; its instances stay empty");
            }
            bytes = {};
            // Materials that use the atlas hold their own reference to it by now.
            atlas.reset();
        }
        return prepared.get();
    }
};

// Registering a path again keeps its first place in the list.
void NoteRegistered(const std::string& path) {
    auto& paths = Reg().paths;
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

bool RegisterDeferred(const std::string& path, std::vector<std::uint8_t> bytes, std::shared_ptr<Texture> atlas,
                      Images images) {
    std::string error;
    if (!ModelFile::CheckContainer(bytes, &error)) {
        Log::Warning("Models: " + path + " refused: " + error);
        return false;
    }
    // Shared, so that copies of the callback below work on one decode state instead of decoding
    // once each.
    auto deferred = std::make_shared<Deferred>();
    deferred->path = path;
    deferred->bytes = std::move(bytes);
    deferred->atlas = std::move(atlas);
    deferred->images = images;
    Resources::RegisterTemplate(path, [deferred](SceneObject& root) {
        if (const Prepared* p = deferred->Get()) BuildPrepared(*p, root);
    });
    NoteRegistered(path);
    return true;
}

}  // namespace

// Decodes at once, so unlike the folder route a false here covers faults anywhere in the file, and
// the bytes are not kept.
bool Register(const std::string& path, const std::vector<std::uint8_t>& bytes, std::shared_ptr<Texture> atlas,
              Images images) {
    std::string error;
    std::optional<ModelData> data = ModelFile::Decode(bytes, &error);
    if (!data) {
        Log::Warning("Models: " + path + " refused: " + error);
        return false;
    }
    std::shared_ptr<const Prepared> prepared = Prepare(std::move(*data), atlas, path, images);
    Resources::RegisterTemplate(path, [prepared](SceneObject& root) { BuildPrepared(*prepared, root); });
    NoteRegistered(path);
    return true;
}

int RegisterFolder(const std::filesystem::path& folder, std::shared_ptr<Texture> atlas, Images images) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // The error_code forms report through ec instead of throwing: a missing folder yields no files
    // and a result of 0. The extension must match exactly, so "Door.GLB" is passed over.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".glb") files.push_back(it->path());
    // Directory order is unspecified; sorting makes the registration order the same on every run.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const auto& f : files) {
        std::filesystem::path rel = f.lexically_relative(folder);
        rel.replace_extension();
        // The generic form uses forward slashes on every platform, so resource paths match on
        // Windows too.
        const std::string path = rel.generic_string();
        // Checked before the buffer is allocated, so an oversized file never costs its size in
        // memory.
        const auto size = std::filesystem::file_size(f, ec);
        if (ec || size > ModelFile::kMaxFileBytes) {
            Log::Warning("Models: " + path + " refused: unreadable or larger than " + std::to_string(ModelFile::kMaxFileBytes) + " bytes");
            continue;
        }
        // Read whole, at its known size: byte by byte it cost more than decoding the model.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        std::ifstream in(f, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
            in.gcount() != static_cast<std::streamsize>(bytes.size())) {
            Log::Warning("Models: " + path + " refused: unreadable");
            continue;
        }
        // Counts files whose container passed; one of them can still be refused at its first
        // instance.
        if (RegisterDeferred(path, std::move(bytes), atlas, images)) ++loaded;
    }
    return loaded;
}

std::vector<std::string> RegisteredPaths() { return Reg().paths; }

// Prepares a copy of the model on each call, with root's name standing in for the path. The
// Prepared is gone afterwards, and the components keep the meshes and materials alive.
void Build(const ModelData& model, SceneObject& root, std::shared_ptr<Texture> atlas) {
    BuildPrepared(*Prepare(model, atlas, root.name(), Images::Decode), root);
}

}  // namespace emberloft::Models
