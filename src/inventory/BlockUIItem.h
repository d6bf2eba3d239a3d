#pragma once
// One hot-bar slot: the block it holds and the toggle that shows the block's icon.
#include "blocks/BlockObj.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Toggle.h"

namespace emberloft {

class BlockUIItem : public Component {
public:
    ObjectRef<BlockObj> CurrentBlock;
    ObjectRef<Toggle> Button;
    ObjectRef<Camera> renderCam;

    /// Shows the block's menu icon in the toggle's image and makes the slot hold it.
    void SetBlock(BlockObj* blockObj) {
        Camera* cam = renderCam.Get();
        if (cam) cam->SetEnabled(true);
        Toggle* toggle = Button.Get();
        RawImage* image = toggle ? toggle->sceneObject()->FindComponentBelow<RawImage>(true) : nullptr;
        if (blockObj && image) {
            blockObj->CreateMenuIcon(cam, image);
            toggle->tintTarget = image;
        }
        CurrentBlock = blockObj;
        if (cam) cam->SetEnabled(false);
    }
};

}  // namespace emberloft
