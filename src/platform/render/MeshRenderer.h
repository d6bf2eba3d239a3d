#pragma once
// Draws a mesh with a material at its object's transform (the mesh filter and
// renderer in one). Several renderers may share one mesh.
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace emberloft {

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    std::shared_ptr<Material> material = std::make_shared<Material>();
    bool castShadows = false;
    /// Shown or hidden without touching the object (like a renderer's enabled flag).
    bool visible = true;
    /// Drawn last, in a depth range of its own in front of the world, so a thing held
    /// up to the eye (the hand, the block in it) never sinks into a wall.
    bool inFront = false;
};

}  // namespace emberloft
