#pragma once
// MD5 digests, so the code above the store needs no crypto library of its own.
#include <optional>
#include <string>
#include <string_view>

namespace emberloft {

/// The MD5 digest of the bytes as 32 lowercase hex digits, or nullopt when the
/// digest cannot be computed.
std::optional<std::string> Md5Hex(std::string_view bytes);

}  // namespace emberloft
