/*
 * Runs tables of inputs through the two SafeUrl functions: one decides whether a link may be
 * opened, given the support address, and the other escapes text for use as a query value.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/native/SafeUrl.h"

namespace emberloft {
namespace {

struct UrlCase {
    const char* url;
    bool openable;
};

// Scheme and mail address match in any letter case. An https link needs a host, may not carry a
// user part before it, and is refused for a space or line break anywhere, even in front.
TEST(SafeUrl, OnlyHttpsAndTheSupportMailAreOpenable) {
    const UrlCase cases[] = {
        {"https://play.google.com/store/apps/details?id=com.emberloft.game", true},
        {"HTTPS://example.org", true},
        {"https://example.org/path#frag", true},
        {"mailto:help@emberloft.example?subject=Emberloft%201.0", true},
        {"MAILTO:Help@Emberloft.example", true},
        {"mailto:someone@else.example", false},
        {"http://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"intent://x#Intent;end", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@evil.example/", false},
        {"https://exa mple.org", false},
        {"https://example.org/\nx", false},
        {"", false},
        {" https://example.org", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeUrl::IsOpenable(c.url, "help@emberloft.example"), c.openable) << c.url;
}

TEST(SafeUrl, NoMailLinkWithoutASupportAddress) {
    EXPECT_FALSE(SafeUrl::IsOpenable("mailto:", ""));
    EXPECT_FALSE(SafeUrl::IsOpenable("mailto:help@emberloft.example", ""));
}

// Letters, digits and . - _ ~ pass unchanged; anything else is escaped byte by byte in UTF-8, so
// the single character 飞 becomes three groups.
TEST(SafeUrl, QueryValuesAreEscaped) {
    const std::pair<const char*, const char*> cases[] = {
        {"com.emberloft.game", "com.emberloft.game"},
        {"a b&c=d?e#f/g", "a%20b%26c%3Dd%3Fe%23f%2Fg"},
        {"飞", "%E9%A3%9E"},
        {"A-z_0~9", "A-z_0~9"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(SafeUrl::EscapeQueryValue(in), out) << in;
}

}  // namespace
}  // namespace emberloft
