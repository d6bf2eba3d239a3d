#pragma once
// A CPU-side RGBA8 image that the back end uploads when its version changes.
// A render texture is a Texture that a camera draws into (see Camera).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace emberloft {

enum class TextureFilter { Point, Bilinear };

class Texture {
public:
    Texture() = default;
    Texture(int w, int h) { Resize(w, h); }
    /// A texture from an image file's bytes (nullptr when they don't decode).
    static std::shared_ptr<Texture> Decode(const std::vector<std::uint8_t>& bytes, const std::string& name);
    /// A texture of the image's size with its pixels left clear, for runs that never
    /// draw (nullptr when the bytes are not an image): no decoding.
    static std::shared_ptr<Texture> SizeOnly(const std::vector<std::uint8_t>& bytes, const std::string& name);
    /// A render target of w x h. The GPU draws it and nothing reads it back, so it keeps
    /// no pixels on the CPU side (a large one would cost its size in memory for nothing).
    static std::shared_ptr<Texture> RenderTarget(int w, int h) {
        auto t = std::make_shared<Texture>();
        t->width_ = w;
        t->height_ = h;
        t->isRenderTarget = true;
        return t;
    }
    std::string name;
    TextureFilter filter = TextureFilter::Point;
    bool isRenderTarget = false;
    /// A render target reads as drawn once the frame has served a draw into it.
    bool drawn = false;
    /// Mip levels the back end may build below the full image (0: none). An atlas of
    /// 16-pixel tiles takes 4, so no level blends neighbouring tiles.
    int mipLevels = 0;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Row 0 is the top row of the image.
    std::vector<std::uint8_t>& pixels() {
        ClearPixelsIfPending();
        return pixels_;
    }
    const std::vector<std::uint8_t>& pixels() const {
        ClearPixelsIfPending();
        return pixels_;
    }
    void Resize(int w, int h) {
        width_ = w;
        height_ = h;
        clearPending_ = false;
        pixels_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        ++version_;
    }
    void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        ClearPixelsIfPending();
        auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
        pixels_[i] = r;
        pixels_[i + 1] = g;
        pixels_[i + 2] = b;
        pixels_[i + 3] = a;
    }
    /// Call after editing pixels() directly.
    void MarkChanged() { ++version_; }
    std::uint64_t version() const { return version_; }

private:
    // A size-only texture's clear pixels are made when something first reads them: most
    // runs that never draw never do, and an atlas's are megabytes.
    void ClearPixelsIfPending() const {
        if (!clearPending_) return;
        clearPending_ = false;
        pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    }

    int width_ = 0, height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable bool clearPending_ = false;
    std::uint64_t version_ = 1;
};

}  // namespace emberloft
