#pragma once
// Links built from data (keys, advert descriptions, settings texts) are checked before
// the player's browser or mail program gets them, and texts that go into a query are
// percent-escaped.
#include <string>
#include <string_view>

namespace emberloft::SafeUrl {

/// True for an "https://host..." link, or a "mailto:" link to exactly `supportAddress`
/// (empty: no mail link is allowed). Any other scheme, a missing host, spaces or
/// control characters make it false.
bool IsOpenable(std::string_view url, std::string_view supportAddress);

/// Percent-escapes everything but the unreserved characters (A-Z a-z 0-9 - . _ ~),
/// so the text stays one query value.
std::string EscapeQueryValue(std::string_view text);

}  // namespace emberloft::SafeUrl
