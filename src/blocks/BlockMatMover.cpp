#include "blocks/BlockMatMover.h"

#include "platform/render/MeshRenderer.h"

namespace emberloft {

void BlockMatMover::Apply() {
    MeshRenderer* r = renderer.Get();
    if (!r || !r->material) return;
    // Our own copy: the material may be shared with renderers that must not move.
    r->material = std::make_shared<Material>(*r->material);
    r->material->textureOffset = {static_cast<float>(XPos) * 0.1f, -static_cast<float>(YPos) * (1.0f / 60.0f)};
}

}  // namespace emberloft
