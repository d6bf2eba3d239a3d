/*
 * Decides whether a link may be opened and escapes text for use in a query. IsOpenable first
 * rejects unsafe characters anywhere in the link, then judges it by its scheme; a scheme it does
 * not recognise falls through to false.
 */
#include "platform/native/SafeUrl.h"

#include <cctype>

namespace emberloft::SafeUrl {

namespace {
// Only `s` is lowered, so `prefix` has to be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithNoCase(a, b);
}
bool HasUnsafeCharacters(std::string_view url) {
    for (char ch : url) {
        // Where char is signed, bytes from 0x80 up would be negative without this cast and count
        // as control characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '<' || c == '>' || c == '\\') return true;
    }
    return false;
}
}  // namespace

bool IsOpenable(std::string_view url, std::string_view supportAddress) {
    if (url.empty() || HasUnsafeCharacters(url)) return false;
    if (StartsWithNoCase(url, "https://")) {
        std::string_view rest = url.substr(8);
        // With no delimiter `end` is npos, and the whole rest is the host.
        const std::size_t end = rest.find_first_of("/?#");
        std::string_view host = rest.substr(0, end);
        // Credentials in the authority ("https://good@evil") hide where the link goes.
        return !host.empty() && host.find('@') == std::string_view::npos;
    }
    if (StartsWithNoCase(url, "mailto:")) {
        if (supportAddress.empty()) return false;
        // A query such as "?subject=x" is cut off before the addresses are compared.
        std::string_view rest = url.substr(7);
        return EqualsNoCase(rest.substr(0, rest.find('?')), supportAddress);
    }
    return false;
}

std::string EscapeQueryValue(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high half of the byte comes first: '&' is 0x26 and becomes "%26".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace emberloft::SafeUrl
