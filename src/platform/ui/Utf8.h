#pragma once
// UTF-8 helpers for texts counted in characters (limits, shortening, wrapping).
// Malformed bytes count as one character each, so no input can overrun.
#include <cstddef>
#include <string>
#include <string_view>

namespace emberloft::Utf8 {

/// Length in bytes of the character starting at s[i] (1 for a malformed byte).
std::size_t CharLength(std::string_view s, std::size_t i);
/// Decodes the character at s[i] and moves i past it.
char32_t Next(std::string_view s, std::size_t& i);
std::size_t CountChars(std::string_view s);
/// The first n characters.
std::string_view Prefix(std::string_view s, std::size_t n);
/// Removes the last character (no-op on empty).
void PopBack(std::string& s);
void Append(std::string& out, char32_t cp);

}  // namespace emberloft::Utf8
