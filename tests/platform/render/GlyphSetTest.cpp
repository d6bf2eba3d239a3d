/*
 * Pins down how text becomes glyph ranges, how pixels travel through PNG bytes and files, and how
 * a texture can exist with a size but no decoded image. The glyph tests feed UTF-8 strings into a
 * set and read it back as membership, a count and range pairs. Failures are expected as return
 * values: an error string from Save, an empty vector from PngCodec::Decode, a null pointer from
 * Texture. The round trip and naming tests write into a TempDir, while the texture test builds its
 * input in memory with Encode.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/GlyphSet.h"
#include "platform/render/Texture.h"
#include "platform/store/PngCodec.h"
#include "support/HostFixture.h"

namespace emberloft::test {
namespace {

TEST(GlyphSetTest, CollectsNewCharactersOfTexts) {
    GlyphSet g;
    EXPECT_TRUE(g.Contains(U'A'));
    EXPECT_FALSE(g.Contains(U'频'));
    EXPECT_TRUE(g.Add("频道 OK"));
    EXPECT_TRUE(g.Contains(U'频'));
    EXPECT_TRUE(g.Contains(U'道'));
    EXPECT_FALSE(g.Add("道频 OK")) << "nothing new";
    const std::size_t n = g.size();
    // Controls, a lone continuation byte and a character beyond 16 bits add nothing drawable.
    EXPECT_FALSE(g.Add("\n\t\x01"));
    // The four bytes after \x80 are U+1F600, past the 0xFFFF a 16-bit range entry can hold.
    g.Add("\x80\xF0\x9F\x98\x80");
    EXPECT_EQ(g.size(), n);
}

TEST(GlyphSetTest, RangesAreSortedMergedRunsEndingInZero) {
    GlyphSet g;
    g.Add("一丁七");  // U+4E00, U+4E01, U+4E03
    auto r = g.Ranges();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r.back(), 0);
    ASSERT_EQ(r.size() % 2, 1u);
    for (std::size_t i = 0; i + 1 < r.size(); i += 2) {
        EXPECT_LE(r[i], r[i + 1]);
        // The last pair is followed by the closing 0, not by another run. With seven entries, i =
        // 4 gives 6 < 6 and skips the comparison.
        if (i + 2 < r.size() - 1) {
            EXPECT_GT(r[i + 2], r[i + 1] + 1) << "adjacent runs are merged";
        }
    }
    auto has = [&](std::uint16_t first, std::uint16_t last) {
        for (std::size_t i = 0; i + 1 < r.size(); i += 2)
            if (r[i] == first && r[i + 1] == last) return true;
        return false;
    };
    // Printable ASCII is present without being added. U+4E02 was not in the text, so the run stops
    // at 4E01 and 4E03 stands alone.
    EXPECT_TRUE(has(0x20, 0x7E));
    EXPECT_TRUE(has(0x4E00, 0x4E01));
    EXPECT_TRUE(has(0x4E03, 0x4E03));
}

TEST(PngCodecTest, PngRoundTripKeepsPixelsAndRows) {
    TempDir dir;
    std::vector<std::uint8_t> px(3 * 2 * 4);
    // The values run from 0 to 207 without a repeat, so swapped rows, columns or channels would
    // show.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * 9);
    // Nothing here creates "sub", so Save has to make the parent directory itself.
    auto path = dir.path() / "sub" / "a.png";
    ASSERT_EQ(PngCodec::Save(path, 3, 2, px), "");
    auto back = PngCodec::Load(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, px);
}

TEST(PngCodecTest, BadInputGivesEmptyResults) {
    EXPECT_TRUE(PngCodec::Decode({}).empty());
    EXPECT_TRUE(PngCodec::Decode({0x89, 'P', 'N', 'G', 1, 2, 3}).empty());
    EXPECT_EQ(Texture::Decode({1, 2, 3}, "x"), nullptr);
    EXPECT_NE(PngCodec::Save("/proc/no/such/place.png", 1, 1, {0, 0, 0, 255}), "");
    EXPECT_NE(PngCodec::Save("x.png", 2, 2, {0, 0, 0, 255}), "") << "too few pixels for the size";
}

TEST(TextureTest, SizeOnlyKeepsTheImageSizeWithoutItsPixels) {
    // Filled with 200 so that the zeros expected below cannot come from the image itself.
    std::vector<std::uint8_t> px(5 * 3 * 4, 200);
    const std::vector<std::uint8_t> png = PngCodec::Encode(5, 3, px);
    // A header claiming 100000 x 1 pixels: the size field of IHDR rewritten.
    std::vector<std::uint8_t> huge = png;
    // The width sits after the 8-byte signature, the chunk length and the chunk type, high byte
    // first: 00 01 86 A0 is 100000.
    huge[16] = 0;
    huge[17] = 1;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool made;
        int w, h;
    };
    const Case cases[] = {
        {"an image", png, true, 5, 3},
        {"no image", {1, 2, 3}, false, 0, 0},
        {"nothing", {}, false, 0, 0},
        {"a header claiming a huge size", huge, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = Texture::SizeOnly(c.bytes, "t.png");
        ASSERT_EQ(t != nullptr, c.made);
        if (!t) continue;
        EXPECT_EQ(t->width(), c.w);
        EXPECT_EQ(t->height(), c.h);
        EXPECT_EQ(t->name, "t.png");
        // Clear pixels of the full size, so everything that reads them stays in bounds.
        ASSERT_EQ(t->pixels().size(), static_cast<std::size_t>(c.w * c.h * 4));
        EXPECT_TRUE(std::all_of(t->pixels().begin(), t->pixels().end(), [](std::uint8_t v) { return v == 0; }));
    }
    // The clear pixels are there for every way in: a pixel written first, a const reader.
    auto written = Texture::SizeOnly(png, "w.png");
    ASSERT_TRUE(written);
    written->SetPixel(4, 2, 9, 8, 7, 6);
    const Texture& view = *written;
    ASSERT_EQ(view.pixels().size(), static_cast<std::size_t>(5 * 3 * 4));
    // (4, 2) is the last pixel of 5 x 3, so its bytes start at 56 and run to the end of the 60.
    const std::size_t at = (2 * 5 + 4) * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(view.pixels().begin() + at, view.pixels().end()),
              (std::vector<std::uint8_t>{9, 8, 7, 6}));
    EXPECT_EQ(std::count(view.pixels().begin(), view.pixels().end(), std::uint8_t{0}), 5 * 3 * 4 - 4);
    auto resized = Texture::SizeOnly(png, "r.png");
    resized->Resize(2, 2);
    EXPECT_EQ(resized->pixels().size(), 16u) << "a resize replaces the pending clear pixels";
    const Texture copy = *Texture::SizeOnly(png, "c.png");
    EXPECT_EQ(copy.pixels().size(), static_cast<std::size_t>(5 * 3 * 4)) << "a copy keeps them pending too";
}

TEST(PngCodecTest, ScreenshotNamesNeverOverwrite) {
    TempDir dir;
    std::tm tm{};
    // Years count from 1900 and months from 0, so 126 and 11 mean December 2026. mktime reads the
    // fields as local time, which the file name must show too.
    tm.tm_year = 126;
    tm.tm_mon = 11;
    tm.tm_mday = 23;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 7;
    std::time_t t = std::mktime(&tm);
    auto first = PngCodec::ScreenshotPath(dir.path(), t);
    EXPECT_EQ(first.filename().string(), "emberloft-20261223-090507.png");
    // The file has to exist before the second call, because a name already taken is what brings in
    // the -2.
    ASSERT_EQ(PngCodec::Save(first, 1, 1, {1, 2, 3, 255}), "");
    auto second = PngCodec::ScreenshotPath(dir.path(), t);
    EXPECT_EQ(second.filename().string(), "emberloft-20261223-090507-2.png");
}

}  // namespace
}  // namespace emberloft::test
