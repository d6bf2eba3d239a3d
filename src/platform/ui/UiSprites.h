#pragma once
// Named sprites for Image::sprite: a texture and the region of it to show.
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"
#include "platform/ui/UiTypes.h"

namespace emberloft {

struct UiSprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    UiRect uvRect{0, 0, 1, 1};  // v up, as Image::uvRect
};

namespace UiSprites {
void Register(UiSprite sprite);
void Unregister(std::string_view name);
/// The sprite of this name, or nullptr.
const UiSprite* Find(std::string_view name);
void Clear();
}  // namespace UiSprites

}  // namespace emberloft
