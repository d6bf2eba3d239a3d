/*
 * Checks how a small record survives the trip through XmlSerializer and a file on disk. Settings
 * lists its fields once in XmlFields, and the tests either serialize it and read it back, or write
 * XML text by hand so that the reader is tried without the writer. Success is a filled result that
 * is compared field by field. Failure is an empty or false result, and the tests that capture the
 * log also expect an error entry naming XmlSerializer.
 */
#include <gtest/gtest.h>

#include "persistence/XmlSerializer.h"
#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "support/HostFixture.h"

namespace emberloft {
namespace {

// The defaults of quality, sensitivity and name differ from zero and empty, so a test can tell a
// field left alone from one that was cleared.
struct Settings {
    static constexpr std::string_view XmlName = "Settings";
    bool sound = false;
    int quality = -1;
    float sensitivity = 2.0f;
    std::string name = "world2";
    std::vector<std::string> recent;
    std::vector<int> slots;
    void XmlFields(XmlSerializer::Fields& f) {
        f.Field("sound", sound);
        f.Field("quality", quality);
        f.Field("sensitivity", sensitivity);
        f.Field("name", name);
        f.Field("recent", recent);
        f.Field("slots", slots);
    }
};

class XmlSerializerTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::filesystem::path file = dir.path() / "settings.xml";
};

TEST_F(XmlSerializerTest, RoundTripsARecord) {
    Settings s;
    s.sound = true;
    s.quality = 2;
    s.sensitivity = 0.1f;
    // Angle brackets, an ampersand and quotes have meaning in XML and must be escaped; the first
    // character takes several bytes in UTF-8.
    s.name = "<龙 & \"pony\">";
    // The empty string in the middle must come back as an item of its own; dropping it would give
    // two entries instead of three.
    s.recent = {"a", "", "c"};
    s.slots = {3, -4};
    ASSERT_TRUE(XmlSerializer::Serialize(s, file));
    auto back = XmlSerializer::Deserialize<Settings>(file);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->sound);
    EXPECT_EQ(back->quality, 2);
    EXPECT_EQ(back->sensitivity, 0.1f);  // written with enough digits to come back exactly
    EXPECT_EQ(back->name, s.name);
    EXPECT_EQ(back->recent, s.recent);
    EXPECT_EQ(back->slots, s.slots);
}

TEST_F(XmlSerializerTest, OverwritesAnOlderFile) {
    // The old content is far longer than the new record, so any tail left behind would follow the
    // closing tag and spoil the XML. An empty result from WriteAtomic means success.
    ASSERT_TRUE(Files::WriteAtomic(file, std::string(5000, 'x')).empty());
    Settings s;
    s.quality = 1;
    ASSERT_TRUE(XmlSerializer::Serialize(s, file));
    auto back = XmlSerializer::Deserialize<Settings>(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->quality, 1);
}

TEST_F(XmlSerializerTest, MissingElementsKeepDefaults) {
    // Zero differs from the default of -1, which proves that the element was read while its absent
    // neighbours kept their values.
    ASSERT_TRUE(Files::WriteAtomic(file, std::string("<Settings><quality>0</quality></Settings>")).empty());
    auto back = XmlSerializer::Deserialize<Settings>(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->quality, 0);
    EXPECT_EQ(back->sensitivity, 2.0f);
    EXPECT_EQ(back->name, "world2");
}

struct BadXml {
    const char* what;
    const char* text;
};

// Taking the fixture as a base gives each bad text its own temporary folder.
class XmlSerializerRejects : public XmlSerializerTest, public ::testing::WithParamInterface<BadXml> {};

TEST_P(XmlSerializerRejects, AndLogs) {
    ASSERT_TRUE(Files::WriteAtomic(file, std::string(GetParam().text)).empty());
    LogCapture log;
    EXPECT_FALSE(XmlSerializer::Deserialize<Settings>(file));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "XmlSerializer")) << GetParam().what;
}

// The first text lacks only its last bracket. "1x" starts with a valid number, so parsing must
// reach the end of the text, and one bad item in a list must refuse the whole record, not just
// that item.
INSTANTIATE_TEST_SUITE_P(Files, XmlSerializerRejects,
                         ::testing::Values(BadXml{"not XML", "<Settings><quality>1</Settings"},
                                           BadXml{"another record", "<Other><quality>1</quality></Other>"},
                                           BadXml{"a number that is not one", "<Settings><quality>high</quality></Settings>"},
                                           BadXml{"a number with junk", "<Settings><quality>1x</quality></Settings>"},
                                           BadXml{"a float that is not one", "<Settings><sensitivity>fast</sensitivity></Settings>"},
                                           BadXml{"a bool that is not one", "<Settings><sound>maybe</sound></Settings>"},
                                           BadXml{"a list item that is not a number",
                                                  "<Settings><slots><item>1</item><item>b</item></slots></Settings>"}));

TEST_F(XmlSerializerTest, AMissingFileIsNone) {
    EXPECT_FALSE(XmlSerializer::Deserialize<Settings>(dir.path() / "absent.xml"));
}

TEST_F(XmlSerializerTest, AnUnwritablePathFailsAndLogs) {
    // A file where the parent folder should be makes the write fail.
    ASSERT_TRUE(Files::WriteAtomic(dir.path() / "blocker", std::string("x")).empty());
    LogCapture log;
    EXPECT_FALSE(XmlSerializer::Serialize(Settings{}, dir.path() / "blocker" / "s.xml"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "XmlSerializer"));
}

}  // namespace
}  // namespace emberloft
