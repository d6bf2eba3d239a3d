#pragma once
// The envelope of every save file and built-in save template:
//   bytes 0-3   magic "ELSV"
//   bytes 4-5   format version (little-endian), currently 1
//   bytes 6-7   flags, must be 0
//   bytes 8-11  payload length; must equal the file length minus 16
//   bytes 12-15 CRC-32 of bytes 0-11 followed by the payload
//   bytes 16-   the payload (an ObjectGraph)
// The checksum is verified before any payload byte is decoded, and it covers the
// header too, so every truncation and every single flipped bit is rejected.
#include <cstdint>
#include <string>
#include <vector>

namespace emberloft::SaveFormat {
inline constexpr std::uint8_t kMagic[4] = {'E', 'L', 'S', 'V'};
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 16;

std::vector<std::uint8_t> Wrap(const std::vector<std::uint8_t>& payload);

/// Checks the envelope. On success returns true and sets payload/payloadSize to the
/// bytes inside; otherwise false with the reason in error.
bool Unwrap(const std::uint8_t* data, std::size_t size, const std::uint8_t*& payload, std::size_t& payloadSize,
            std::string& error);
}  // namespace emberloft::SaveFormat
