/*
 * Checks the VmUtility helpers against expected results: text, rounding, dates, number grouping,
 * URL escaping, curves, quads and template copies. Pure helpers run in plain tests without a host,
 * while scene-building ones use a fixture derived from test::HostTest, which supplies the current
 * scene; one test leaves the scene out on purpose. Tables hold the edge cases, and the largest
 * turns its results into strings so that unlike return types share one comparison. Where a log
 * entry is part of the result, a LogCapture has to be alive before the call is made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/store/PngCodec.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "support/HostFixture.h"
#include "ui/VmUtility.h"

namespace emberloft {
namespace {

using namespace std::chrono;

// Builds a local time with no time zone attached, by adding hours and minutes to the start of the
// day. At(2026, 12, 23, 10) is therefore 10:00 on that date on whatever machine runs the test.
VmUtility::DateTime At(int y, unsigned m, unsigned d, int hour, int minute = 0) {
    return VmUtility::DateTime(local_days(year(y) / month(m) / day(d)) + hours(hour) + minutes(minute));
}

// Splits the time into its day and the time within that day, then prints both with the weekday, so
// a wrong day and a wrong hour show up in one string. The weekday table starts at Sunday because
// c_encoding() counts from Sunday as 0. At(2026, 12, 23, 11, 30) becomes "2026-12-23 11:30 Wed".
std::string Text(VmUtility::DateTime t) {
    // floor goes back to the start of the day even for times before 1970, where a plain cast would
    // round towards zero and leave a negative time of day.
    auto dayPart = floor<days>(t);
    year_month_day ymd(dayPart);
    hh_mm_ss hms(t - dayPart);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02lld:%02lld %s", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(hms.hours().count()), static_cast<long long>(hms.minutes().count()),
                  std::vector<const char*>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}[weekday(dayPart).c_encoding()]);
    return buf;
}

// Turns both outcomes of Round into text, so that a refused digit count can be a table row like a
// normal result. Successful values go through std::to_string, which prints six decimals; the
// expected values use the same call and so get the same form. Just ArgumentOutOfRange is caught,
// so another exception type still fails the test.
std::string RoundText(double value, int digits) {
    try {
        return std::to_string(VmUtility::Round(value, digits));
    } catch (const VmUtility::ArgumentOutOfRange& e) {
        return std::string("error ") + e.paramName + ": " + e.what();
    }
}

// The rows pin limits that a rewrite could easily shift. Rounding to a multiple goes down, so 25
// by 10 gives 20, and a step of zero or less leaves the value alone. Decimal rounding sends exact
// halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Word wrap counts characters, not
// UTF-8 bytes, and ends its lines with a newline, except at width 0, where the text comes back as
// it was.
TEST(VmUtilityTest, EdgeCases) {
    // 2026-12-23 is a Wednesday.
    const struct {
        const char* what;
        // Held as a function so that the helper runs in the loop below, not while the table is
        // being built. The lambdas capture nothing and bring their result to a string themselves.
        std::function<std::string()> actual;
        std::string expected;
    } cases[] = {
        {"MD5 of the empty text", [] { return VmUtility::Md5Sum(""); }, "d41d8cd98f00b204e9800998ecf8427e"},
        {"MD5 of a text", [] { return VmUtility::Md5Sum("The quick brown fox jumps over the lazy dog"); },
         "9e107d9d372bb6826bd81d3542a419d6"},
        {"MD5 of UTF-8", [] { return VmUtility::Md5Sum("龙"); }, "682570a229cbd3d67e76ad99b3152060"},
        {"RoundToNumber(9, 10)", [] { return std::to_string(VmUtility::RoundToNumber(9, 10)); }, "0"},
        {"RoundToNumber(10, 10)", [] { return std::to_string(VmUtility::RoundToNumber(10, 10)); }, "10"},
        {"RoundToNumber(25, 10)", [] { return std::to_string(VmUtility::RoundToNumber(25, 10)); }, "20"},
        {"RoundToNumber(25, 0) keeps the value", [] { return std::to_string(VmUtility::RoundToNumber(25, 0)); }, "25"},
        {"RoundToNumber(25, -10) keeps the value", [] { return std::to_string(VmUtility::RoundToNumber(25, -10)); }, "25"},
        {"Round(1234.5, -2)", [] { return RoundText(1234.5, -2); }, std::to_string(1200.0)},
        {"Round(1250, -2) halves to even", [] { return RoundText(1250, -2); }, std::to_string(1200.0)},
        {"Round(2.5, 0)", [] { return RoundText(2.5, 0); }, std::to_string(2.0)},
        {"Round(3.5, 0)", [] { return RoundText(3.5, 0); }, std::to_string(4.0)},
        {"Round(-2.5, 0)", [] { return RoundText(-2.5, 0); }, std::to_string(-2.0)},
        {"Round(0.125, 2)", [] { return RoundText(0.125, 2); }, std::to_string(0.12)},
        {"Round(1.0, 16)", [] { return RoundText(1.0, 16); },
         "error digits: Rounding digits must be between -15 and 15, inclusive."},
        {"Round(1.0, -16)", [] { return RoundText(1.0, -16); },
         "error digits: Rounding digits must be between -15 and 15, inclusive."},
        {"word wrap of aaa bbb ccc at 7", [] { return VmUtility::WordWrap("aaa bbb ccc", 7); }, "aaa bbb\nccc\n"},
        {"word wrap keeps empty lines", [] { return VmUtility::WordWrap("ab\n\ncd", 5); }, "ab\n\ncd\n"},
        {"word wrap keeps a line of exactly the width whole", [] { return VmUtility::WordWrap("aaa bbb", 7); }, "aaa bbb\n"},
        {"word wrap keeps a last line of exactly the width whole", [] { return VmUtility::WordWrap("aaaaaaaa bb cc", 5); },
         "aaaaa\naaa\nbb cc\n"},
        {"word wrap breaks a long word hard", [] { return VmUtility::WordWrap("abcdefghij kl", 4); },
         "abcd\nefgh\nij\nkl\n"},
        {"word wrap counts characters", [] { return VmUtility::WordWrap("龙龙龙 龙龙", 3); }, "龙龙龙\n龙龙\n"},
        {"word wrap with width 0", [] { return VmUtility::WordWrap("a b", 0); }, "a b"},
        {"hard break without blanks", [] { return std::to_string(VmUtility::BreakLine("abcdefgh", 0, 5)); }, "5"},
        {"break before a run of blanks", [] { return std::to_string(VmUtility::BreakLine("ab   cdefg", 0, 4)); }, "2"},
        {"break past the end", [] { return std::to_string(VmUtility::BreakLine("ab c", 0, 10)); }, "2"},
        {"Wednesday 10:00 to Monday 09:00",
         [] { return Text(VmUtility::GetNextOccurringDay(At(2026, 12, 23, 10), Monday, hours(9))); },
         "2026-12-28 09:00 Mon"},
        {"Wednesday to Monday's midnight of the same week",
         [] { return Text(VmUtility::GetNextOccurringDay(At(2026, 12, 23, 10), Monday)); }, "2026-12-21 00:00 Mon"},
        {"Wednesday 10:00 to Friday 09:00", [] {
             // Friday is still ahead in the same week, so the date moves two days, from the 23rd
             // to the 25th, and the given 09:00 replaces the starting 10:00.
             return Text(VmUtility::GetNextOccurringDay(At(2026, 12, 23, 10), Friday, hours(9)));
         }, "2026-12-25 09:00 Fri"},
        {"Wednesday 10:00 to Wednesday 11:30", [] {
             // The target weekday is the starting one and 11:30 is still to come at 10:00, so the
             // date stays on the 23rd instead of jumping a week.
             return Text(VmUtility::GetNextOccurringDay(At(2026, 12, 23, 10), Wednesday, hours(11) + minutes(30)));
         }, "2026-12-23 11:30 Wed"},
        {"Saturday to Sunday", [] {
             // Starts on Saturday the 26th at 23:00. Sunday follows directly, so the result is
             // only two hours later although the date changes.
             return Text(VmUtility::GetNextOccurringDay(At(2026, 12, 26, 23), Sunday, hours(1)));
         }, "2026-12-27 01:00 Sun"},
        {"ShortenName that fits", [] { return VmUtility::ShortenName("Sparkle Dragon", 14); }, "Sparkle Dragon"},
        {"ShortenName to an initial", [] { return VmUtility::ShortenName("Sparkle Dragon", 10); }, "Sparkle D."},
        {"ShortenName still too long", [] { return VmUtility::ShortenName("Sparkle Dragon", 6); }, "Sparkl"},
        {"ShortenName of one word", [] { return VmUtility::ShortenName("Sparkledragon", 8); }, "Sparkled"},
        {"ShortenName with doubled spaces", [] { return VmUtility::ShortenName("Big  Red Dragon", 7); }, "Big R."},
        {"ShortenName of Chinese", [] { return VmUtility::ShortenName("火焰 小龙龙", 5); }, "火焰 小."},
        {"ShortenName with a negative length", [] { return VmUtility::ShortenName("Sparkle", -3); }, ""},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's description tells which
    // one failed.
    for (const auto& c : cases) EXPECT_EQ(c.actual(), c.expected) << c.what;
}

// RoundUp goes towards positive infinity, so 2.1 gives 3 and -1.5 gives -1. RoundFloatToInt goes
// up only when a positive fraction is above one half: 2.6 gives 3 but 2.5 gives 2. The negative
// rows drop their fraction, so -2.7 gives -2, not the nearer -3. Replacing it with a standard
// rounding call would break these rows.
TEST(VmUtilityTest, RoundingToIntegers) {
    const struct {
        float in;
        // Expected results of RoundUp and RoundFloatToInt for the same input. Values beyond the
        // int range, such as 1e20, are held at the nearest int limit, since converting them
        // directly is undefined in C++.
        int up, toInt;
    } cases[] = {
        {2.1f, 3, 2}, {-1.5f, -1, -1}, {2.5f, 3, 2}, {2.6f, 3, 3}, {-2.7f, -2, -2}, {3.0f, 3, 3}, {0.0f, 0, 0},
        {1e20f, 2147483647, 2147483647}, {-1e20f, -2147483647 - 1, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VmUtility::RoundUp(c.in), c.up) << c.in;
        EXPECT_EQ(VmUtility::RoundFloatToInt(c.in), c.toInt) << c.in;
    }
    // NaN has no int value and a direct conversion is undefined, so RoundUp must answer it with a
    // fixed 0.
    EXPECT_EQ(VmUtility::RoundUp(std::nanf("")), 0);
}

// Supplies German-style grouping without needing that locale installed on the machine.
struct DotGrouping : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    // The string holds group sizes as character codes, not digits: one group size of 3, which
    // repeats to the left.
    std::string do_grouping() const override { return "\3"; }
};
struct IndianGrouping : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    // The rightmost group has three digits and the last size, two, repeats after it. 12345678 is
    // thus cut into 678, 45, 23 and 1, giving "1,23,45,678".
    std::string do_grouping() const override { return "\3\2"; }
};

// The separator and group sizes must come from the locale passed in, with threes and commas as the
// fallback when it has no grouping. The sign stays outside the groups, so -1234 gives "-1,234".
// The lowest int is included because its positive counterpart does not fit an int, which breaks
// code that simply negates the value.
TEST(VmUtilityTest, NumberWithCommasUsesTheLocaleGrouping) {
    const std::locale english = std::locale::classic();  // no grouping of its own: the English form
    // The locale takes ownership of the facet and deletes it with its last copy, so the new here
    // needs no matching delete.
    const std::locale german(std::locale::classic(), new DotGrouping);
    const std::locale indian(std::locale::classic(), new IndianGrouping);
    const struct {
        // Points at one of the locales above, which have to outlive the table.
        const std::locale* locale;
        int value;
        const char* text;
    } cases[] = {
        {&english, 1234567, "1,234,567"}, {&english, 999, "999"},       {&english, 1000, "1,000"},
        {&english, -1234, "-1,234"},      {&english, 0, "0"},           {&english, -2147483647 - 1, "-2,147,483,648"},
        {&german, 1234567, "1.234.567"},  {&indian, 12345678, "1,23,45,678"},
    };
    for (const auto& c : cases) EXPECT_EQ(VmUtility::NumberWithCommas(c.value, *c.locale), c.text) << c.value;
}

// Characters with a role in a URI, such as ":/?=&#", stay as they are, so a whole address can be
// passed in. Others become percent codes of their UTF-8 bytes with upper-case hex digits: a blank
// gives %20, and one Chinese character gives three codes. A percent sign is itself escaped, so
// "100%" gives "100%25".
TEST(VmUtilityTest, UrlEscapeKeepsTheUriStructure) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"http://example.com/a b?x=1&y=2#top", "http://example.com/a%20b?x=1&y=2#top"},
        {"100%", "100%25"},
        {"a\"<>\\^`{|}", "a%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"龙", "%E9%BE%99"},
        {"-_.~!$'()*+,;=:@[]", "-_.~!$'()*+,;=:@[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(VmUtility::URLEscape(c.in), c.out) << c.in;

    // Opened after the table, so the single error counted below belongs to the broken input.
    LogCapture log;
    // The byte 0xff cannot occur in valid UTF-8, so the text cannot be read as characters.
    const std::string broken = "http://x/\xff";
    // On failure the caller gets its input back unchanged, not an empty or half-escaped string.
    EXPECT_EQ(VmUtility::URLEscape(broken), broken);
    ASSERT_EQ(log.CountOf(LogLevel::Error), 1u);
    // Checks the message up to the colon; the exception text that follows is left open.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "VmUtility.URLEscape Exception on URL [" + broken + "]: "));
}

// Case is mapped by character, not by byte, and independently of the script. Text without case,
// such as digits and Chinese, passes through.
TEST(VmUtilityTest, ToUpperCoversLettersOfSeveralScripts) {
    EXPECT_EQ(VmUtility::ToUpper("dragon 7"), "DRAGON 7");
    // The capital of the last letter lies outside Latin-1, so adding a fixed offset to the code
    // would get it wrong.
    EXPECT_EQ(VmUtility::ToUpper("çàéÿ"), "ÇÀÉŸ");
    // Both the normal and the word-final small sigma share one capital, so this mapping cannot be
    // reversed.
    EXPECT_EQ(VmUtility::ToUpper("ωσς"), "ΩΣΣ");
    EXPECT_EQ(VmUtility::ToUpper("дракон"), "ДРАКОН");
    EXPECT_EQ(VmUtility::ToUpper("召唤龙"), "召唤龙");
    // An invalid byte is copied as it is and the letter before it is still raised, unlike
    // URLEscape, which gives up on the whole text.
    EXPECT_EQ(VmUtility::ToUpper("a\xff"), "A\xff");
}

// The number of points sets the degree of the curve: two give a straight line, three a quadratic,
// and a single point is returned for the t tried here. Values of t outside 0 to 1 are clamped, so
// 2 gives the last point and -1 the first. For the arc at 0.25 the middle weight is 2 * 0.75 *
// 0.25 = 0.375 and the end weight 0.0625, so x is 1.875 + 0.625 = 2.5 and y is 3.75.
TEST(VmUtilityTest, BezierInterpolatesItsControlPoints) {
    const std::vector<Vector3> line{{0, 0, 0}, {10, 0, 0}};
    const std::vector<Vector3> arc{{0, 0, 0}, {5, 10, 0}, {10, 0, 0}};
    const std::vector<Vector3> one{{3, 4, 5}};
    const struct {
        const std::vector<Vector3>* points;
        float t;
        Vector3 at;
    } cases[] = {
        {&line, 0.25f, {2.5f, 0, 0}}, {&line, 2.0f, {10, 0, 0}},  {&line, -1.0f, {0, 0, 0}},
        {&arc, 0.5f, {5, 5, 0}},      {&arc, 0.25f, {2.5f, 3.75f, 0}}, {&one, 0.7f, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        Vector3 p = VmUtility::Bezier(*c.points, c.t);
        // Compares by distance, because the weighted sums may differ from the exact values in
        // their last bits.
        EXPECT_NEAR(glm::length(p - c.at), 0, 1e-5f) << c.t;
    }
    EXPECT_EQ(VmUtility::Bezier({}, 0.5f), Vector3(0)) << "no points: the origin";
}

// The quarter turns use 0.7, not the exact 0.7071, so their squared length is 0.98 and they are
// not quite unit length. EXPECT_FLOAT_EQ allows just a few rounding steps, so a more exact
// constant would fail here.
TEST(VmUtilityTest, QuarterTurnConstantsKeepTheirWrittenComponents) {
    const struct {
        Quaternion q;
        float x, y, z, w;
    } cases[] = {
        {VmUtility::Quaternion90DegreesY, 0, 0.7f, 0, 0.7f},
        {VmUtility::Quaternion180DegreesY, 0, 1, 0, 0},
        {VmUtility::Quaternion270DegreesY, 0, 0.7f, 0, -0.7f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.q.x, c.x);
        EXPECT_FLOAT_EQ(c.q.y, c.y);
        EXPECT_FLOAT_EQ(c.q.z, c.z);
        EXPECT_FLOAT_EQ(c.q.w, c.w);
    }
    // The three device queries must be false on the test machine. They are joined in one
    // expression, so a failure does not tell which one answered true.
    EXPECT_FALSE(VmUtility::IsIOSDeviceGash() || VmUtility::IsIOSDeviceRetina5Inch() || VmUtility::IsIOSDeviceIPad());
}

class VmUtilitySceneTest : public test::HostTest {};

// The argument is half the side length: 2 puts the corners at -2 and 2, making a quad four units
// wide. It lies slightly off the origin, at z 0.01.
TEST_F(VmUtilitySceneTest, CreatePlaneBuildsTheScriptedQuad) {
    SceneObject* o = VmUtility::CreatePlane(2);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "New_Plane_Fom_Script");
    auto* r = o->FindComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh->name, "Scripted_Plane_New_Mesh");
    EXPECT_EQ(r->mesh->vertices(),
              (std::vector<Vector3>{{-2, -2, 0.01f}, {2, -2, 0.01f}, {2, 2, 0.01f}, {-2, 2, 0.01f}}));
    // The image lies turned on the quad: the first texture coordinate grows with y and the second
    // with x. Corner (2, -2) has (0, 1), for example.
    EXPECT_EQ(r->mesh->uv(), (std::vector<Vector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    // Both triangles share the diagonal from corner 0 to corner 2 and run in the same direction,
    // so they face the same side.
    EXPECT_EQ(r->mesh->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    // The count is checked first, because the loop below would pass without testing anything if
    // there were no normals.
    ASSERT_EQ(r->mesh->normals().size(), 4u);
    // The absolute value accepts a normal along either z direction.
    for (const auto& n : r->mesh->normals()) EXPECT_NEAR(std::fabs(n.z), 1.0f, 1e-5f);
}

TEST_F(VmUtilitySceneTest, CreatePlaneWithTextureShowsTheImageOrNothing) {
    // 4 by 4 pixels with four channels give 64 bytes. They share one value, so the pixel check
    // below does not depend on row or channel order.
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    // Registered with the .png ending but requested below without it, so the lookup has to supply
    // the ending.
    Resources::RegisterBytes("Textures/Test.png", PngCodec::Encode(4, 4, rgba));
    Resources::RegisterBytes("Textures/NotAnImage", {'h', 'i'});
    SceneObject* p = VmUtility::CreatePlaneWithTexture("Textures/Test");
    ASSERT_NE(p, nullptr);
    auto tex = p->FindComponent<MeshRenderer>()->material->texture;
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->pixels()[0], 200);
    // Two letters are not a decodable image. The plane is still made with a material, and just its
    // texture stays null.
    SceneObject* plain = VmUtility::CreatePlaneWithTexture("Textures/NotAnImage");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->FindComponent<MeshRenderer>()->material->texture, nullptr);
}

// Uses a plain TEST because the host fixture would provide a scene, and its absence is the case
// under test.
TEST(VmUtilityNoSceneTest, CreatePlaneWithTextureWithoutASceneLogsAndReturnsNothing) {
    // Stops here if an earlier test in the same process left a scene behind, since the failure
    // path would then not be reached.
    ASSERT_EQ(Scene::Current(), nullptr);
    LogCapture log;
    EXPECT_EQ(VmUtility::CreatePlaneWithTexture("Textures/Any"), nullptr);
    ASSERT_EQ(log.CountOf(LogLevel::Error), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log.Lines()[0].text.rfind("VmUtility: CreatePlaneWithTexture(Textures/Any) - * Exception occurred:\n", 0), 0u);
    EXPECT_EQ(log.Lines()[0].text.back(), '*');
}

TEST_F(VmUtilitySceneTest, InstantiateMakesAFreshCopyEachTime) {
    // The template is a function that fills a root object handed to it. Running it again for
    // another copy gives that copy its own child.
    Resources::RegisterTemplate("Test/Thing", [](SceneObject& root) {
        root.scene()->CreateObject("Wing", &root)->SetLocalPosition({1, 0, 0});
    });
    Template t = Resources::LoadTemplate("Test/Thing");
    SceneObject* parent = host->scene().CreateObject("parent");
    SceneObject* a = VmUtility::Instantiate(t, parent);
    // Leaves the parent out, which must work as well.
    SceneObject* b = VmUtility::Instantiate(t);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), parent);
    ASSERT_NE(a->Find("Wing"), nullptr);
    ASSERT_NE(b->Find("Wing"), nullptr);
    // The children must differ too: with a shared Wing, moving one copy's part would move the
    // other's.
    EXPECT_NE(a->Find("Wing"), b->Find("Wing"));
    LogCapture log;
    // An empty template gives null, not an empty object, so callers can test the result.
    EXPECT_EQ(VmUtility::Instantiate(Template{}), nullptr);
}

}  // namespace
}  // namespace emberloft
