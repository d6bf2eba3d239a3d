#include "platform/render/Texture.h"

#include <cstring>

#include "platform/store/PngCodec.h"

namespace emberloft {

std::shared_ptr<Texture> Texture::Decode(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    PngCodec::Pixels p = PngCodec::Decode(bytes);
    if (p.empty()) return nullptr;
    auto t = std::make_shared<Texture>(p.width, p.height);
    t->name = name;
    std::memcpy(t->pixels().data(), p.rgba.data(), p.rgba.size());
    t->MarkChanged();
    return t;
}

}  // namespace emberloft
