// icongen: paints the game's icon, a grass block seen from above at a corner, at the
// sizes a Linux desktop looks for. Usage: icongen <out-dir> <size>...
// Writes <out-dir>/<size>x<size>/apps/emberloft.png for each size. Each pixel is the
// average of 4x4 samples, so the edges stay smooth at 16 px too.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// A fixed hash, so the speckles are the same on every build.
float Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// The colour at a point of the unit icon square (y down): three faces of a cube whose
// top is a rhombus. Each face has a 8x8 grid of cells, like the block's own tiles.
Rgba Sample(float x, float y) {
    const float cx = 0.5f, top = 0.06f, mid = 0.30f, bottom = 0.94f, half = 0.42f;
    // Top face: |x - cx| / half + |y - mid| / (mid - top) <= 1.
    const float dx = (x - cx) / half;
    const float ty = (y - mid) / (mid - top);
    auto shade = [](Rgba c, float f) { return Rgba{c.r * f, c.g * f, c.b * f, 1}; };
    const Rgba grass{0.36f, 0.70f, 0.25f, 1}, dirt{0.55f, 0.37f, 0.22f, 1};
    if (std::abs(dx) + std::abs(ty) <= 1.0f) {
        // Cell grid along the rhombus' own axes.
        const float u = (dx + ty + 1) * 0.5f, v = (dx - ty + 1) * 0.5f;
        const int cu = static_cast<int>(u * 8), cv = static_cast<int>(v * 8);
        return shade(grass, 0.9f + 0.25f * Hash(cu, cv));
    }
    const float sideTop = mid + (mid - top) * (1.0f - std::abs(dx));  // the top face's lower edge
    const float depth = bottom - mid - (mid - top);                    // side height below the top's corner
    if (std::abs(dx) <= 1.0f && y > sideTop && y <= sideTop + depth) {
        const bool left = dx < 0;
        const float down = (y - sideTop) / depth;  // 0 at the top edge, 1 at the bottom
        const int cu = static_cast<int>((dx + 1) * 8), cv = static_cast<int>(down * 8);
        const float light = left ? 0.82f : 0.62f;
        // The grass hangs over the top of the sides, ragged by column.
        const bool fringe = down < 0.18f + 0.12f * Hash(cu, 99);
        const Rgba base = fringe ? grass : dirt;
        return shade(base, light * (0.88f + 0.24f * Hash(cu + 17, cv + 31)));
    }
    return {};
}

bool Write(const std::filesystem::path& path, int size) {
    const int ss = 4;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgba sum;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const float fx = (static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / ss) / static_cast<float>(size);
                    const float fy = (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / ss) / static_cast<float>(size);
                    const Rgba c = Sample(fx, fy);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            const std::size_t o = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            const float a = sum.a / (ss * ss);
            // Colours are stored unpremultiplied, as PNG expects.
            px[o + 0] = byte(sum.a > 0 ? sum.r / sum.a : 0);
            px[o + 1] = byte(sum.a > 0 ? sum.g / sum.a : 0);
            px[o + 2] = byte(sum.a > 0 ? sum.b / sum.a : 0);
            px[o + 3] = byte(a);
        }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icongen <out-dir> <size>...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "icongen: bad size %s\n", argv[i]);
            return 2;
        }
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const auto path = out / dim / "apps" / "emberloft.png";
        if (!Write(path, size)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
