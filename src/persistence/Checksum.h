#pragma once
// CRC-32 (IEEE 802.3, reflected, as zlib computes it). Detects every single-bit
// error and every burst of up to 32 bits, which is what a save-file check needs.
#include <cstddef>
#include <cstdint>

namespace emberloft::Checksum {
/// Continues a running CRC; start with crc = 0.
std::uint32_t Crc32(const void* data, std::size_t size, std::uint32_t crc = 0);
}  // namespace emberloft::Checksum
