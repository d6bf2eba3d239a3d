#pragma once
// A block model shown in a menu: shifts its material's texture to one atlas position.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class MeshRenderer;

class BlockMatMover : public Component {
public:
    ObjectRef<MeshRenderer> renderer;
    int XPos = 0;
    int YPos = 0;

    /// Sets the main texture offset to (XPos * 0.1, -YPos / 60).
    void Apply();

protected:
    // Runs once the scene has set the fields.
    void Start() override { Apply(); }
};

}  // namespace emberloft
