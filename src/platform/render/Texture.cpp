/*
 * Makes textures from PNG bytes, either with their pixels or with the size alone, and returns
 * nullptr for bytes it can't use.
 */
#include "platform/render/Texture.h"

#include <cstring>

#include "platform/store/PngCodec.h"

namespace emberloft {

std::shared_ptr<Texture> Texture::Decode(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    PngCodec::Pixels p = PngCodec::Decode(bytes);
    if (p.empty()) return nullptr;
    auto t = std::make_shared<Texture>(p.width, p.height);
    t->name = name;
    // The constructor sized the buffer to width x height x 4, and the decoded bytes must match
    // that.
    std::memcpy(t->pixels().data(), p.rgba.data(), p.rgba.size());
    t->MarkChanged();
    return t;
}

std::shared_ptr<Texture> Texture::SizeOnly(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    const auto size = PngCodec::Info(bytes);
    // A header alone can claim any size: no more than a decoder would sensibly hold.
    constexpr int kLargestSide = 16384;
    if (!size || size->width > kLargestSide || size->height > kLargestSide) return nullptr;
    auto t = std::make_shared<Texture>();
    t->width_ = size->width;
    t->height_ = size->height;
    // Puts off allocating the zeroed pixels, which at the largest size would take 1 GiB.
    t->clearPending_ = true;
    t->name = name;
    return t;
}

}  // namespace emberloft
