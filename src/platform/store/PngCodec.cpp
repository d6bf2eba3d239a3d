/*
 * Converts between image bytes and RGBA8 pixels through stb, with Files doing the disk work. Load
 * is a bounded read followed by Decode; Save encodes first, then creates the folder and writes, so
 * a failed encode touches nothing on disk. Info and WellFormedPng examine the bytes alone; Decode
 * calls neither, so a caller that wants those checks runs them first.
 */
#include "platform/store/PngCodec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <system_error>

#include "platform/store/Files.h"

namespace emberloft::PngCodec {

std::optional<ImageSize> Info(const std::vector<std::uint8_t>& bytes) {
    // stb takes the length as an int, so the limit of 1 << 30 bytes keeps the cast below from
    // overflowing.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(1) << 30) return std::nullopt;
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n) || w <= 0 || h <= 0)
        return std::nullopt;
    return ImageSize{w, h};
}

bool WellFormedPng(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
    std::size_t at = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum: 12 bytes besides
    // the data. at never passes the end, so the subtraction cannot wrap.
    while (bytes.size() - at >= 12) {
        std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                               (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        // Compared by subtraction, so a huge length cannot overflow a sum. With 20 bytes left, a
        // length of 8 fits and 9 is refused.
        if (length > bytes.size() - at - 12) return false;
        bool end = bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' && bytes[at + 7] == 'D';
        at += 12 + std::size_t{length};
        if (end) return true;
    }
    return false;
}

Pixels Decode(const std::vector<std::uint8_t>& bytes) {
    Pixels p;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(1) << 30) return p;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file has; n receives the file's own count
    // and goes unused.
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) return p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return p;
}

Pixels Load(const std::filesystem::path& path) {
    auto bytes = Files::ReadBytes(path);
    return bytes ? Decode(*bytes) : Pixels{};
}

std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out;
    // A 2x2 image needs 16 bytes; a longer buffer is accepted and its surplus ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
        auto* b = static_cast<std::uint8_t*>(data);
        v->insert(v->end(), b, b + size);
    };
    // The last argument is the row stride in bytes, so rows must be packed without padding.
    // Clearing drops partial output, as Save takes an empty result for failure.
    if (!stbi_write_png_to_func(sink, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
    return out;
}

std::string Save(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    auto png = Encode(width, height, rgba);
    if (png.empty()) return "cannot encode a " + std::to_string(width) + "x" + std::to_string(height) + " image";
    if (path.has_parent_path() && !Files::CreateDirectories(path.parent_path()))
        return "cannot create folder " + path.parent_path().string();
    return Files::WriteAtomic(path, png);
}

std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = std::string("emberloft-") + stamp;
    std::filesystem::path p = folder / (base + ".png");
    std::error_code ec;
    // The name is looked up, not reserved: two calls within one second give the same path unless
    // the first file has been written in between. A failing lookup counts as free and ends the
    // loop.
    for (int i = 2; std::filesystem::exists(p, ec); ++i) p = folder / (base + "-" + std::to_string(i) + ".png");
    return p;
}

}  // namespace emberloft::PngCodec
