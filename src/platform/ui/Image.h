#pragma once
// A coloured rectangle, optionally showing a texture region or a named sprite, with
// rounded corners, an outline and a fill amount (a progress bar, a happiness meter).
//
// Texture coordinates are as for meshes: u right, v up, (0, 0) at the bottom-left of the
// image, so an atlas tile's rectangle can be used directly.
#include <memory>
#include <string>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace emberloft {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Circular };

    /// A sprite registered in UiSprites by name; when set it wins over texture/uvRect.
    std::string sprite;
    std::shared_ptr<Texture> texture;  // null: a plain colour
    UiRect uvRect{0, 0, 1, 1};
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0..1, the part shown of a Filled image (from the left, the bottom, or clockwise from the top).
    float fillAmount = 1.0f;
    /// Rounded corners, in canvas units (0: square).
    float cornerRadius = 0.0f;
    /// An outline inside the edge, in canvas units (0: none).
    float outlineWidth = 0.0f;
    Color outlineColor{0, 0, 0, 1};
    /// Only the outline is drawn (a ring), not the inside; its alpha is the colour's.
    bool outlineOnly = false;
    bool keepAspect = false;

    void SetFillAmount(float f) { fillAmount = Math::ClampUnit(f); }
};

}  // namespace emberloft
