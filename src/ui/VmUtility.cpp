/*
 * Static helpers that share no mutable state: key scrambling and hashing, text formatting,
 * rounding, curves and dates, and creating scene objects. The text methods count characters rather
 * than bytes; wrapping decodes to UTF-32, works on indexes and encodes again. Scrambling has its
 * own decoder, NextCodePoint, because its output must stay stable for stored keys. Unusable input
 * mostly gets a fallback value, with an error logged in some cases, whereas Round throws for a
 * digits argument out of range.
 */
#include "ui/VmUtility.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Scene.h"
#include "platform/store/Md5.h"
#include "platform/ui/Utf8.h"

namespace emberloft {
namespace {

// The scramble constants are part of the stored preference keys: changing them
// orphans every value already written under a scrambled key.
constexpr std::int32_t kEvenOffset = 3;
constexpr std::int32_t kOddOffset = -5;
constexpr char32_t kLowestPrintable = U'!';
constexpr char32_t kHighestPrintable = U'~';

// Decodes one UTF-8 code point; malformed bytes are taken one at a time as themselves,
// so any byte string scrambles deterministically.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A continuation byte or one from 0xF8 up cannot start a sequence; -1 sends it to the
    // single-byte path below.
    if (b >= 0x80 && (b < 0xC0 || b >= 0xF8)) extra = -1;
    if (extra > 0 && i + static_cast<std::size_t>(extra) < s.size()) {
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three further
        // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t cp = b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (ok) {
            i += static_cast<std::size_t>(extra) + 1;
            return cp;
        }
    }
    // Reached by ASCII, malformed bytes and sequences cut off by the end. Moving on by one byte
    // guarantees that the caller's loop ends.
    ++i;
    return b;
}

}  // namespace

std::string VmUtility::ScrambleStringFlip(std::string_view text) {
    // Every output character lies in the printable ASCII range, so the result is one byte each.
    std::deque<char> out;
    std::size_t i = 0;
    std::size_t position = 0;
    while (i < text.size()) {
        // Signed and wide, so that a small code point minus 5 goes negative and clamps to '!'
        // instead of wrapping to a huge value and clamping to '~'.
        std::int64_t cp = NextCodePoint(text, i);
        cp += (position % 2 == 0) ? kEvenOffset : kOddOffset;
        if (cp < kLowestPrintable) cp = kLowestPrintable;
        if (cp > kHighestPrintable) cp = kHighestPrintable;
        char c = static_cast<char>(cp);
        // Even positions go to the back and odd ones to the front: "abc" becomes "d", then "]d",
        // then "]df". Positions count code points, and clamping can map different inputs to the
        // same output.
        if (position % 2 == 0)
            out.push_back(c);
        else
            out.push_front(c);
        ++position;
    }
    return std::string(out.begin(), out.end());
}

// --- text

std::string VmUtility::Md5Sum(std::string_view strToEncrypt) {
    std::optional<std::string> digest = Md5Hex(strToEncrypt);
    // Callers see a failure only as an empty string, which a real digest never is.
    if (!digest) {
        Log::Error("VmUtility: Md5Sum - the digest could not be computed");
        return {};
    }
    return *digest;
}

std::string VmUtility::NumberWithCommas(int val) {
    // The classic locale defines no grouping, which the overload below turns into commas after
    // each three digits.
    std::locale user = std::locale::classic();
    try {
        user = std::locale("");
    } catch (const std::runtime_error&) {
        // An unknown LANG: keep the classic locale (and so the English grouping).
    }
    return NumberWithCommas(val, user);
}

std::string VmUtility::NumberWithCommas(int val, const std::locale& locale) {
    const auto& punct = std::use_facet<std::numpunct<char>>(locale);
    std::string grouping = punct.grouping();
    char sep = punct.thousands_sep();
    if (grouping.empty() || grouping[0] <= 0) {
        grouping = "\3";
        sep = ',';
    }
    // Widened first, because the smallest int has no positive counterpart in int.
    long long magnitude = val;
    const bool negative = magnitude < 0;
    if (negative) magnitude = -magnitude;
    std::string digits = std::to_string(magnitude);
    std::string out;
    std::size_t group = 0;
    int inGroup = 0;
    // Walks from the last digit and builds the text backwards. The separator goes in before the
    // digit that starts a new group, so 123 gets none and 1234567 becomes "765,432,1", reversed on
    // return to "1,234,567".
    for (std::size_t i = digits.size(); i-- > 0;) {
        // Each byte of the grouping is a group size counted from the right, and the last one
        // repeats: sizes 3 and 2 give 12,34,567.
        int size = static_cast<unsigned char>(grouping[std::min(group, grouping.size() - 1)]);
        // CHAR_MAX (or any non-positive size) ends the grouping.
        bool grouped = size > 0 && size != std::numeric_limits<char>::max();
        if (grouped && inGroup == size) {
            out += sep;
            inGroup = 0;
            ++group;
        }
        out += digits[i];
        ++inGroup;
    }
    if (negative) out += '-';
    return std::string(out.rbegin(), out.rend());
}

namespace {
bool StaysInUri(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    // Unreserved marks, then the reserved characters that give a URI its structure.
    return std::string_view("-_.~!#$&'()*+,/:;=?@[]").find(static_cast<char>(c)) != std::string_view::npos;
}
}  // namespace

std::string VmUtility::URLEscape(std::string_view url) {
    // The whole text is checked before anything is escaped, so invalid UTF-8 returns the input
    // unchanged rather than half converted.
    for (std::size_t i = 0; i < url.size();) {
        std::size_t n = Utf8::CharLength(url, i);
        if (n == 1 && static_cast<unsigned char>(url[i]) >= 0x80) {
            Log::Error("VmUtility.URLEscape Exception on URL [" + std::string(url) +
                       "]: invalid UTF-8 byte at position " + std::to_string(i));
            return std::string(url);
        }
        i += n;
    }
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(url.size());
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        // Works byte by byte, so é becomes %C3%A9. '%' is not among the kept characters: a URL
        // that is already escaped is escaped again, "%20" turning into "%2520".
        if (StaysInUri(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

namespace {
// Maps one character to one character, so ß, which has no single capital in these ranges, stays as
// it is, as do scripts without case. The order matters: the single exceptions stand before the
// ranges that contain them.
char32_t UpperOf(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c < 0x80) return c;
    if (c == 0xB5) return 0x39C;
    // 0xF7 is the division sign, which sits among the letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    // Must precede the pair rule below, which would turn 0x131 into 0x130, the dotted capital.
    if (c == 0x131) return U'I';
    if (c == 0x17F) return U'S';
    // In these blocks the capital is the even number of a pair, so clearing the lowest bit finds
    // it: 0x101 becomes 0x100. In the next two blocks the capital is the odd one: 0x13A becomes
    // 0x139.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    // Final sigma shares its capital with the ordinary one; the subtraction below would give
    // 0x3A2, which is not a letter.
    if (c == 0x3C2) return 0x3A3;
    if ((c >= 0x3B1 && c <= 0x3C9) || c == 0x3CA || c == 0x3CB) return c - 32;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 32;
    return c;
}

bool IsWhiteSpace(char32_t c) {
    // Includes the no-break spaces 0xA0 and 0x202F, so wrapping may break at them too.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) out += Utf8::Next(s, i);
    return out;
}

std::string Encode(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) Utf8::Append(out, c);
    return out;
}

// Gives how many characters from pos belong on a line of at most max. The scan starts at the
// character just past the limit, so a word ending exactly there still fits. For "hello world" with
// max 8 it backs up to the space at 5, then past it to 4, and returns 5.
int BreakLine32(const std::u32string& text, int pos, int max) {
    const int len = static_cast<int>(text.size());
    if (max <= 0 || pos < 0 || pos >= len) return std::max(max, 0);
    // The scan may not read past the end of the text.
    int i = std::min(max, len - 1 - pos);
    while (i >= 0 && !IsWhiteSpace(text[static_cast<std::size_t>(pos + i)])) --i;
    // A word longer than the line has no break point and is cut at max.
    if (i < 0) return max;
    while (i >= 0 && IsWhiteSpace(text[static_cast<std::size_t>(pos + i)])) --i;
    return i + 1;
}
}  // namespace

std::string VmUtility::ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t start = i;
        char32_t c = Utf8::Next(text, i);
        // A single byte that decodes to 0x80 or more is malformed, since valid characters from
        // there up take at least two bytes.
        if (i - start == 1 && c >= 0x80) {
            out += text[start];  // a malformed byte stays as it was
        } else {
            Utf8::Append(out, UpperOf(c));
        }
    }
    return out;
}

std::string VmUtility::ShortenName(std::string_view name, int length) {
    const std::size_t limit = static_cast<std::size_t>(std::max(length, 0));
    if (Utf8::CountChars(name) <= limit) return std::string(name);
    // First word, a space, the first letter of the second word and a full stop. Runs of
    // spaces count as one; a name of one word has no short form and is cut instead.
    std::vector<std::string_view> words;
    // A run of spaces makes end equal to i, which adds no word. The last word sets end to the
    // size, and i then passes it and ends the loop.
    for (std::size_t i = 0; i <= name.size();) {
        std::size_t end = name.find(' ', i);
        if (end == std::string_view::npos) end = name.size();
        if (end > i) words.push_back(name.substr(i, end - i));
        i = end + 1;
    }
    if (words.size() >= 2) {
        std::string form(words[0]);
        form += ' ';
        form += Utf8::Prefix(words[1], 1);
        form += '.';
        // "Alexander Smith" with a limit of 12 becomes "Alexander S.", exactly 12 characters. With
        // a limit of 8 the form is too long and the name is cut to "Alexande".
        if (Utf8::CountChars(form) <= limit) return form;
    }
    return std::string(Utf8::Prefix(name, limit));
}

// Both pos and the result count characters, not bytes of the UTF-8 text.
int VmUtility::BreakLine(std::string_view text, int pos, int max) { return BreakLine32(Decode(text), pos, max); }

std::string VmUtility::WordWrap(std::string_view text, int width) {
    if (width <= 0) return std::string(text);
    const std::u32string t = Decode(text);
    const int len = static_cast<int>(t.size());
    std::u32string out;
    int next = 0;
    for (int pos = 0; pos < len; pos = next) {
        std::size_t found = t.find(U'\n', static_cast<std::size_t>(pos));
        int eol = found == std::u32string::npos ? len : static_cast<int>(found);
        next = found == std::u32string::npos ? len : eol + 1;
        // An empty source line is kept as an empty line.
        if (eol == pos) {
            out += U'\n';
            continue;
        }
        while (pos < eol) {
            int n = eol - pos;
            // Asked only when the rest exceeds the width, since BreakLine32 would split at the
            // last space even if everything fitted. It can return 0 when the line starts with
            // white space; the skip below then still moves pos forward.
            if (n > width) n = BreakLine32(t, pos, width);
            out.append(t, static_cast<std::size_t>(pos), static_cast<std::size_t>(n));
            // Each output line ends with a newline, the last included: "hello world" at width 8
            // gives "hello\nworld\n".
            out += U'\n';
            pos += n;
            while (pos < eol && IsWhiteSpace(t[static_cast<std::size_t>(pos)])) ++pos;
        }
    }
    return Encode(out);
}

// --- numbers

int VmUtility::RoundToNumber(int val, int target) {
    // No multiple of a zero or negative step can be chosen: the value stays as it is.
    if (target <= 0) return val;
    // Rounds down to a multiple, 17 with target 5 giving 15. Anything below the target, negative
    // values included, becomes 0.
    if (val < target) return 0;
    return (val / target) * target;
}

namespace {
// Float to int without undefined behaviour: NaN is 0, out-of-range values saturate.
int SaturatingInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

int VmUtility::RoundUp(float val) {
    double whole = std::trunc(static_cast<double>(val));
    int r = SaturatingInt(whole);
    // Only a positive fraction adds one: 2.1 gives 3, while -2.7 was already truncated upwards to
    // -2. For NaN the comparison is false and the result stays 0.
    if (static_cast<double>(val) - whole > 0 && r < std::numeric_limits<int>::max()) ++r;
    return r;
}

int VmUtility::RoundFloatToInt(float val) {
    double whole = std::trunc(static_cast<double>(val));
    int r = SaturatingInt(whole);
    // Exactly one half does not round up: 2.5 gives 2 and 2.6 gives 3. A negative fraction is
    // simply dropped, so -2.7 gives -2.
    if (static_cast<double>(val) - whole > 0.5 && r < std::numeric_limits<int>::max()) ++r;
    return r;
}

double VmUtility::Round(double value, int digits) {
    if (digits < -15 || digits > 15)
        throw ArgumentOutOfRange("digits", "Rounding digits must be between -15 and 15, inclusive.");
    static const double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (!std::isfinite(value)) return value;
    if (digits >= 0) {
        // Past 1e16 a double has no fraction left to round.
        if (std::fabs(value) >= 1e16) return value;
        double p = kPow10[digits];
        // nearbyint follows the current rounding mode, by default ties to even, so 2.5 with 0
        // digits gives 2.
        return std::nearbyint(value * p) / p;
    }
    // Negative digits round left of the decimal point: 1234.5 with -2 becomes 12.345, then 12,
    // then 1200.
    double p = kPow10[-digits];
    return std::nearbyint(value / p) * p;
}

// --- geometry and dates

Vector3 VmUtility::Bezier(std::span<const Vector3> curvePoints, float t) {
    // No control points: no curve, the origin.
    if (curvePoints.empty()) return Vector3(0);
    std::vector<Vector3> level(curvePoints.begin(), curvePoints.end());
    // De Casteljau's scheme: each pass blends neighbours and leaves one point fewer. For values 0,
    // 10, 20 at t = 0.5 it gives 5, 15 and then 10. Going upwards lets the copy be overwritten in
    // place, as level[i + 1] still holds the previous pass's value.
    for (std::size_t n = level.size(); n > 1; --n)
        for (std::size_t i = 0; i + 1 < n; ++i) level[i] = Math::Lerp(level[i], level[i + 1], t);
    return level[0];
}

VmUtility::DateTime VmUtility::GetNextOccurringDay(DateTime src, DayOfWeek dow) {
    using namespace std::chrono;
    auto midnight = floor<days>(src);
    auto today = weekday(midnight);
    // Sunday counts as 0 and Saturday as 6, so the offset lies between -6 and 6 and the result is
    // a midnight in the same Sunday-to-Saturday week as src.
    int offset = static_cast<int>(dow.c_encoding()) - static_cast<int>(today.c_encoding());
    return DateTime(midnight + days(offset));
}

VmUtility::DateTime VmUtility::GetNextOccurringDay(DateTime src, DayOfWeek dow, TimeSpan ts) {
    DateTime r = GetNextOccurringDay(src, dow) + ts;
    // On a Wednesday at 10:00, Monday 09:00 first lands two days back and moves on to the coming
    // Monday. A moment equal to src is kept.
    if (r < src) r += std::chrono::days(7);
    return r;
}

// --- scene

SceneObject* VmUtility::CreatePlane(float size) {
    Scene* scene = Scene::Current();
    if (!scene) return nullptr;
    SceneObject* o = scene->CreateObject("New_Plane_Fom_Script");
    auto* r = o->CreateComponent<MeshRenderer>();
    const float s = size;
    r->mesh->name = "Scripted_Plane_New_Mesh";
    // size is half the side, so 0.5 gives a square of 1 by 1. The two triangles share the diagonal
    // from corner 0 to corner 2.
    r->mesh->Set({{-s, -s, 0.01f}, {s, -s, 0.01f}, {s, s, 0.01f}, {-s, s, 0.01f}}, {0, 1, 2, 0, 2, 3},
                 {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    r->mesh->RecomputeNormals();
    return o;
}

SceneObject* VmUtility::CreatePlaneWithTexture(std::string_view textureName) {
    const std::string name(textureName);
    auto fail = [&](const std::string& message) -> SceneObject* {
        Log::Error("VmUtility: CreatePlaneWithTexture(" + name + ") - * Exception occurred:\n" + message + "*");
        return nullptr;
    };
    // Checked first because CreatePlane returns nullptr without a scene and its result is used
    // unchecked below.
    if (!Scene::Current()) return fail("there is no scene to create the plane in");
    SceneObject* plane = CreatePlane(0.5f);
    plane->SetName("Plane");
    auto bytes = Resources::LoadBytes(name);
    // The name is tried as given before the extension is added. If loading or decoding fails, the
    // plane is still returned, just without the texture.
    if (!bytes) bytes = Resources::LoadBytes(name + ".png");
    if (bytes) {
        if (auto tex = Texture::Decode(*bytes, name)) plane->FindComponent<MeshRenderer>()->material->texture = tex;
    }
    return plane;
}

SceneObject* VmUtility::Instantiate(const Template& original, SceneObject* parent) {
    // The qualified name is needed: a plain Instantiate would find this member itself and recurse.
    return emberloft::Instantiate(original, parent);
}

}  // namespace emberloft
