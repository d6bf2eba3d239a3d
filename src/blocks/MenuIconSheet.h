#pragma once
// Many menu icons in one render target, drawn by the camera on the sheet's object in a
// single pass. The camera is orthographic, so a model moved sideways in front of it looks
// exactly the same, only elsewhere in the picture: each icon's model stands in its own
// cell of a grid across the view, and each icon shows its cell of the texture.
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiTypes.h"

namespace emberloft {

class MenuIconSheet : public Component {
public:
    int columns = 16;
    int rows = 8;
    int cellPixels = 128;
    /// Half the height (and width) of a cell in world units: how much of a model it frames.
    float cellHalfSize = 0.92f;
    /// The point the camera looks at: the middle of the grid.
    Vector3 centre{0, 0, 0};

    int capacity() const { return columns * rows; }
    bool HasCell(int cell) const { return cell >= 0 && cell < capacity(); }
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    /// Makes the sheet's texture and points the camera on this object at it, framing the whole grid.
    void Prepare(const std::string& name) {
        texture_ = Texture::RenderTarget(columns * cellPixels, rows * cellPixels);
        texture_->filter = TextureFilter::Bilinear;
        texture_->name = name;
        if (Camera* cam = FindComponent<Camera>()) {
            cam->renderTarget = texture_;
            cam->orthographic = true;
            cam->orthoHalfHeight = cellHalfSize * static_cast<float>(rows);
        }
    }
    /// Where a cell's model stands; cell 0 is the top-left one.
    Vector3 CellSpot(int cell) const {
        const SceneObject* o = sceneObject();
        const float across = cellHalfSize * (2.0f * static_cast<float>(cell % columns) + 1.0f - static_cast<float>(columns));
        const float down = cellHalfSize * (2.0f * static_cast<float>(cell / columns) + 1.0f - static_cast<float>(rows));
        return centre + o->right() * across - o->up() * down;
    }
    /// The cell's part of the texture (v up: the top row is at the top of the texture).
    UiRect CellUv(int cell) const {
        const float w = 1.0f / static_cast<float>(columns), h = 1.0f / static_cast<float>(rows);
        return {w * static_cast<float>(cell % columns), 1.0f - h * static_cast<float>(cell / columns + 1), w, h};
    }

private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace emberloft
