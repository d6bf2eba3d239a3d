/*
 * Checks the JSON, XML, PNG and MD5 helpers through their public calls, mostly by comparing
 * results with exact expected text or values. JSON is checked in the writing direction, while XML
 * is also read back, so its writer and reader are tested against each other. Damaged or oversized
 * input is built by hand or by altering good output, and must be refused through an empty result,
 * false or an exception. Tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/store/JsonValue.h"
#include "platform/store/Md5.h"
#include "platform/store/PngCodec.h"
#include "platform/store/XmlDocument.h"

namespace emberloft::test {
namespace {

TEST(JsonValueTest, WritesEachKindAsText) {
    struct Case {
        const char* name;
        // A function rather than a finished value, so rows that need several statements fit the
        // same table.
        std::function<JsonValue()> build;
        const char* text;
    };
    const Case cases[] = {
        {"null", [] { return JsonValue(); }, "null"},
        {"true", [] { return JsonValue(true); }, "true"},
        {"negative int", [] { return JsonValue(-3); }, "-3"},
        {"64-bit int", [] { return JsonValue(std::int64_t{1} << 40); }, "1099511627776"},
        {"unsigned", [] { return JsonValue(std::uint64_t{18446744073709551615u}); }, "18446744073709551615"},
        {"double", [] { return JsonValue(0.5); }, "0.5"},
        {"float widened", [] { return JsonValue(0.25f); }, "0.25"},
        {"text with quote", [] { return JsonValue("a\"b"); }, "\"a\\\"b\""},
        {"empty array", [] { return JsonValue::MakeArray(); }, "[]"},
        {"empty object", [] { return JsonValue::MakeObject(); }, "{}"},
        {"mixed array", [] { return JsonValue::MakeArray({1, "x", nullptr, false}); }, "[1,\"x\",null,false]"},
        {"members sorted by key",
         [] {
             // A default value is null, as the first row shows, and becomes an object on its first
             // use with a key.
             JsonValue v;
             v["b"] = 2;
             v["a"] = 1;
             v["b"] = 3;  // the same key is overwritten, not added twice
             return v;
         },
         "{\"a\":1,\"b\":3}"},
        {"nested",
         [] {
             // The member is created as null by the lookup and becomes an array on the first Push;
             // the second Push adds to that same array.
             JsonValue v;
             v["cells"].Push(JsonValue::MakeArray({1, 2}));
             v["cells"].Push(JsonValue::MakeObject());
             return v;
         },
         "{\"cells\":[[1,2],{}]}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.build().Dump(), c.text) << c.name;
}

TEST(JsonValueTest, PrettyPrintsWithTheGivenIndent) {
    JsonValue v;
    v["a"] = JsonValue::MakeArray({1});
    // The indent grows by two per level, so the item inside the array inside the object has four
    // spaces.
    EXPECT_EQ(v.Dump(2), "{\n  \"a\": [\n    1\n  ]\n}");
}

TEST(JsonValueTest, AMemberOrAnItemOfTheWrongKindIsRefused) {
    // Null turns into whatever container is first asked of it, but a value that already has a kind
    // must throw rather than lose its content.
    JsonValue number(1);
    EXPECT_THROW(number["a"], std::logic_error);
    EXPECT_THROW(number.Push(2), std::logic_error);
    JsonValue object = JsonValue::MakeObject();
    EXPECT_THROW(object.Push(2), std::logic_error);
    JsonValue array = JsonValue::MakeArray();
    EXPECT_THROW(array["a"], std::logic_error);
}

TEST(XmlDocumentTest, WritesTheDeclarationAndAnIndentedTree) {
    XmlElement root;
    root.name = "Settings";
    root.Append("Volume", "0.5");
    // Empty text differs from no text: this writes an opening and a closing tag, while "Empty"
    // below, appended without text, writes a single self-closing tag.
    root.Append("Name", "");
    // Append returns the new child, which is filled here before root gets another one, so the
    // reference is not used after root's children grow.
    XmlElement& list = root.Append("Worlds");
    list.Append("item", "a<b");
    root.Append("Empty");
    EXPECT_EQ(WriteXml(root),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Settings>\n"
              "  <Volume>0.5</Volume>\n"
              "  <Name></Name>\n"
              "  <Worlds>\n"
              "    <item>a&lt;b</item>\n"
              "  </Worlds>\n"
              "  <Empty />\n"
              "</Settings>\n");
}

TEST(XmlDocumentTest, ReadsBackWhatItWrote) {
    XmlElement root;
    root.name = "R";
    root.Append("A", "1");
    XmlElement& list = root.Append("L");
    // Two children share a name, so both must survive and keep their order.
    list.Append("item", "x");
    list.Append("item", "y");
    std::string error;
    auto back = ReadXml(WriteXml(root), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "R");
    ASSERT_NE(back->Child("A"), nullptr);
    EXPECT_EQ(back->Child("A")->Text(), "1");
    ASSERT_NE(back->Child("L"), nullptr);
    ASSERT_EQ(back->Child("L")->children.size(), 2u);
    EXPECT_EQ(back->Child("L")->children[1].Text(), "y");
    // The writer puts line breaks and indentation between the items, and the reader must not
    // report that whitespace as text of L.
    EXPECT_FALSE(back->Child("L")->text.has_value());
    EXPECT_EQ(back->Child("missing"), nullptr);
}

TEST(XmlDocumentTest, DamagedTextIsRefusedWithAReason) {
    // In turn: a closing tag that does not match, an element never closed, and text that is no
    // document.
    for (const char* text : {"<a><b></a>", "<a>", "not xml <"}) {
        std::string error;
        EXPECT_FALSE(ReadXml(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(XmlDocumentTest, AttributesAreKeptInOrderBothWays) {
    std::string error;
    // The attributes are out of alphabetical order, so sorting them would show. The escaped
    // ampersand must be decoded on reading and escaped again on writing for the second read to
    // match.
    auto doc = ReadXml("<r><ad b=\"2\" a=\"&amp;1\"/></r>", &error);
    ASSERT_TRUE(doc) << error;
    const XmlElement* ad = doc->Child("ad");
    ASSERT_NE(ad, nullptr);
    ASSERT_EQ(ad->attributes.size(), 2u);
    EXPECT_EQ(ad->attributes[0].first, "b");
    ASSERT_NE(ad->Attribute("a"), nullptr);
    EXPECT_EQ(*ad->Attribute("a"), "&1");
    EXPECT_EQ(ad->Attribute("c"), nullptr);
    auto back = ReadXml(WriteXml(*doc), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Child("ad")->attributes, ad->attributes);
}

TEST(XmlDocumentTest, NestingIsBounded) {
    // Builds depth elements inside one another; 2 gives <d><d></d></d>.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<d>";
        for (int i = 0; i < depth; ++i) s += "</d>";
        return s;
    };
    std::string error;
    // The outermost element does not count towards the limit, so kMaxXmlDepth + 1 elements pass
    // and one more is refused.
    EXPECT_TRUE(ReadXml(nested(kMaxXmlDepth + 1), &error)) << error;
    EXPECT_FALSE(ReadXml(nested(kMaxXmlDepth + 2), &error));
    // Extreme depth must come back as an ordinary refusal and not exhaust the stack.
    EXPECT_FALSE(ReadXml(nested(100000), &error));
    EXPECT_FALSE(error.empty());
}

TEST(PngCodecTest, InfoReadsTheHeaderOnlyAndRefusesOtherBytes) {
    // Four bytes per pixel, so a 3 by 5 image takes 60 bytes. The sides differ so that swapped
    // width and height would be noticed.
    std::vector<std::uint8_t> png = PngCodec::Encode(3, 5, std::vector<std::uint8_t>(3 * 5 * 4, 9));
    auto size = PngCodec::Info(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 3);
    EXPECT_EQ(size->height, 5);
    // The header alone is enough: a cut body still reports its claimed size.
    EXPECT_TRUE(PngCodec::Info(std::vector<std::uint8_t>(png.begin(), png.begin() + 33)));
    // No bytes, bytes of another format, and the 8-byte PNG signature without the header chunk
    // that holds the size.
    for (const std::vector<std::uint8_t>& bad :
         {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{'<', 'h', 't', 'm', 'l', '>'},
          std::vector<std::uint8_t>(png.begin(), png.begin() + 8)})
        EXPECT_FALSE(PngCodec::Info(bad));
}

TEST(PngCodecTest, WellFormedPngNeedsEveryChunkInsideTheBytes) {
    std::vector<std::uint8_t> png = PngCodec::Encode(3, 5, std::vector<std::uint8_t>(3 * 5 * 4, 9));
    EXPECT_TRUE(PngCodec::WellFormedPng(png));
    std::vector<std::uint8_t> huge = png;
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // so index 33 is the highest byte of the next chunk's big-endian length. 0x40 there means at
    // least 1,073,741,824 bytes.
    huge[8 + 25] = 0x40;  // the chunk after IHDR claims a gigabyte
    std::vector<std::uint8_t> notPng = png;
    notPng[1] = 'X';
    // The closing IEND chunk is 12 bytes long. Cutting all of it leaves complete chunks but no end
    // marker; cutting one byte leaves its checksum short.
    for (const std::vector<std::uint8_t>& bad : {huge, notPng, std::vector<std::uint8_t>(png.begin(), png.end() - 12),
                                                 std::vector<std::uint8_t>(png.begin(), png.end() - 1)})
        EXPECT_FALSE(PngCodec::WellFormedPng(bad));
}

TEST(Md5Test, DigestsAreLowercaseHex) {
    struct Case {
        const char* bytes;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    };
    // The comparison is of exact strings, so uppercase digits or a dropped leading zero would
    // fail.
    for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.bytes), c.digest) << c.bytes;
}

}  // namespace
}  // namespace emberloft::test
