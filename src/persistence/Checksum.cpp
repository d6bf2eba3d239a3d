/*
 * Computes CRC-32 one byte at a time through a 256-entry table built at compile time.
 */
#include "persistence/Checksum.h"

#include <array>

namespace emberloft::Checksum {
namespace {
constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        t[i] = c;
    }
    return t;
}
constexpr auto kTable = MakeTable();
}  // namespace

std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc) {
    auto* p = static_cast<const std::uint8_t*>(data);
    // Inverting here undoes the inversion at the end of the previous call, so data may be summed
    // in pieces.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = kTable[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}
}  // namespace emberloft::Checksum
