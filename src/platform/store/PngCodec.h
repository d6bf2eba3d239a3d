#pragma once
// PNG images to and from RGBA8 pixels (row 0 at the top), for screenshots, the
// atlas and tests; the only place that sees the image library. Never throws;
// failures come back as empty results or error texts.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace emberloft {

namespace PngCodec {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool empty() const { return rgba.empty(); }
};

/// The size an image's header claims, read without decoding; nullopt when the
/// bytes are not an image the decoder knows. Check it before decoding untrusted bytes.
struct ImageSize {
    int width = 0, height = 0;
};
std::optional<ImageSize> Info(const std::vector<std::uint8_t>& bytes);
/// A PNG whose every chunk fits in the bytes given, ending with IEND. The decoder sizes
/// buffers from chunk lengths, so a few hostile bytes could otherwise claim gigabytes.
bool WellFormedPng(const std::vector<std::uint8_t>& bytes);
/// Decodes a PNG (or any format stb reads) into RGBA8; empty on failure.
Pixels Decode(const std::vector<std::uint8_t>& bytes);
Pixels Load(const std::filesystem::path& path);
std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint8_t>& rgba);
/// Writes the PNG atomically, creating the folder; returns an empty string or the error.
std::string Save(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba);
/// A new file name in folder for a screenshot taken at time t:
/// "emberloft-YYYYMMDD-HHMMSS.png", with "-2", "-3"... when that name is taken.
std::filesystem::path ScreenshotPath(const std::filesystem::path& folder, std::time_t t);

}  // namespace PngCodec
}  // namespace emberloft
