/*
 * Make returns null before it touches the template map when the chunk has no object or scene.
 * Otherwise it finds or loads the template, creates the holder and hangs the model under it. The
 * cell's position sits on the holder and the turn on the model.
 */
#include "blocks/BlockModelHolder.h"

#include <map>
#include <string>

#include "platform/core/HostContext.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "world/Chunk.h"

namespace emberloft {

namespace {
struct PerHost {
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, Template, std::less<>> templates;
};
PerHost& Kept() { return HostContext::Current().Part<PerHost>(); }

const Template& TemplateAt(std::string_view path) {
    auto& all = Kept().templates;
    auto it = all.find(path);
    // Whatever the loader returns is stored, even an empty template, so a missing path is not
    // loaded again.
    if (it == all.end()) it = all.emplace(std::string(path), Resources::LoadTemplate(path)).first;
    return it->second;
}
}  // namespace

SceneObject* BlockModelHolder::Make(VmVoxel::Chunk* chunk, int x, int y, int z, std::string_view templatePath,
                                    const char* holderName, int yRot) {
    SceneObject* chunkObject = chunk ? chunk->sceneObject() : nullptr;
    Scene* scene = chunkObject ? chunkObject->scene() : nullptr;
    if (!scene) return nullptr;
    const Template& t = TemplateAt(templatePath);
    SceneObject* holder = scene->CreateObject(holderName, chunkObject);
    holder->SetLocalPosition(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    if (t) {
        if (SceneObject* model = Instantiate(t, holder)) {
            model->SetLocalPosition(Vector3(0.0f));
            model->SetLocalEulerAngles(Vector3(0.0f, static_cast<float>(yRot), 0.0f));
        }
    }
    return holder;
}

}  // namespace emberloft
