/*
 * Wraps a payload in a fixed-size header and checks that header on the way back. Wrap writes the
 * checksum last, because it covers the fields before it. Unwrap leaves the checksum until the
 * cheaper tests have passed, and sets its outputs only on success.
 */
#include "persistence/SaveFormat.h"

#include <cstring>

#include "persistence/Checksum.h"

namespace emberloft::SaveFormat {
namespace {
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
// Lowest byte first whatever the host's byte order: 300 is stored as 2C 01 00 00 in hex, and Get32
// undoes it with the same shifts.
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(p[k]) << (8 * k);
    return v;
}
}  // namespace

std::vector<std::uint8_t> Wrap(const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out(kHeaderSize + payload.size());
    std::memcpy(out.data(), kMagic, 4);
    Put16(out.data() + 4, kVersion);
    Put16(out.data() + 6, 0);
    Put32(out.data() + 8, static_cast<std::uint32_t>(payload.size()));
    if (!payload.empty()) std::memcpy(out.data() + kHeaderSize, payload.data(), payload.size());
    std::uint32_t crc = Checksum::Crc32(out.data(), 12);
    // Passing crc on continues the first sum over the payload; bytes 12-15 stay out because they
    // hold the result.
    crc = Checksum::Crc32(payload.data(), payload.size(), crc);
    Put32(out.data() + 12, crc);
    return out;
}

bool Unwrap(const std::uint8_t* data, std::size_t size, const std::uint8_t*& payload, std::size_t& payloadSize,
            std::string& error) {
    if (size < kHeaderSize) {
        error = "too short for a save file (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (std::memcmp(data, kMagic, 4) != 0) {
        error = "not a save file (bad magic)";
        return false;
    }
    std::uint16_t version = Get16(data + 4);
    if (version != kVersion) {
        error = "unsupported save format version " + std::to_string(version);
        return false;
    }
    if (Get16(data + 6) != 0) {
        error = "unknown save format flags";
        return false;
    }
    std::uint32_t length = Get32(data + 8);
    // The subtraction cannot wrap, as shorter input was refused above. A 116-byte file must say
    // 100, and this match also keeps the checksum's read within data.
    if (length != size - kHeaderSize) {
        error = "length mismatch (header says " + std::to_string(length) + " payload bytes, file has " +
                std::to_string(size - kHeaderSize) + ")";
        return false;
    }
    std::uint32_t crc = Checksum::Crc32(data, 12);
    crc = Checksum::Crc32(data + kHeaderSize, length, crc);
    if (crc != Get32(data + 12)) {
        error = "checksum mismatch";
        return false;
    }
    // Points into data, so the caller's buffer has to outlive its use of payload.
    payload = data + kHeaderSize;
    payloadSize = length;
    return true;
}
}  // namespace emberloft::SaveFormat
