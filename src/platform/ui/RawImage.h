#pragma once
// Shows a whole texture (or a region of it), e.g. a rendered icon of a block or a dragon.
// Texture coordinates as for Image (v up).
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace emberloft {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;  // null: a plain colour
    UiRect uvRect{0, 0, 1, 1};
};

}  // namespace emberloft
