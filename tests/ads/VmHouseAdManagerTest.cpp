// The house-advert list: parsing, slots, rotation, the cache, images and the
// download routine against a scripted transfer.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ads/VmHouseAdManager.h"
#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "platform/store/PngCodec.h"
#include "platform/store/PreferenceStore.h"
#include "support/HostFixture.h"

namespace emberloft::test {
namespace {

// Answers each url after a number of polls with a fixed result; records requests.
struct ScriptedWeb {
    // One scripted reply. The first field of the result is the error text, and an empty text means
    // the transfer succeeded and the bytes that follow are the body.
    struct Answer {
        HouseAdTransfer::Result result;
        // Counts the poll that delivers: 1 answers on the first Poll, while 3 gives nullopt twice
        // and the result on the third.
        int pollsBeforeDone = 1;
    };
    std::map<std::string, Answer> answers;
    std::vector<std::string> requested;

    // The returned starter captures this object, so the script must outlive any manager that holds
    // it. Answers are looked up when a transfer starts, which lets a test fill them in after SetUp
    // has installed the starter.
    HouseAdTransferStarter Starter() {
        return [this](const std::string& url, std::size_t) -> std::unique_ptr<HouseAdTransfer> {
            requested.push_back(url);
            auto it = answers.find(url);
            // An unscripted url fails with "not found" on its first poll, so a wrong address ends
            // as a transfer error instead of a download that never finishes.
            Answer a = it != answers.end() ? it->second : Answer{{"not found", {}}, 1};
            return std::make_unique<Transfer>(a);
        };
    }
    struct Transfer : HouseAdTransfer {
        explicit Transfer(Answer a) : answer(std::move(a)) {}
        std::optional<Result> Poll() override {
            // The count drops before it is compared, so the poll that brings it to 0 already
            // delivers.
            if (--answer.pollsBeforeDone > 0) return std::nullopt;
            return answer.result;
        }
        Answer answer;
    };
};

std::vector<std::uint8_t> Png(int w, int h) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 200);
    return PngCodec::Encode(w, h, rgba);
}

// A PNG whose first data chunk claims a gigabyte.
std::vector<std::uint8_t> ClaimHugeChunk(std::vector<std::uint8_t> png) {
    // PNG lengths are big-endian, so index 33 is the highest of the four length bytes. Writing
    // 0x40 there makes the length at least 0x40000000, far more than the bytes that follow.
    png[8 + 25] = 0x40;  // the length of the chunk after IHDR (8 signature + 25 IHDR bytes)
    return png;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The extra text is pasted in as it stands, so callers write whole attributes with their quotes.
// The slot id is not escaped either.
std::string Ad(const std::string& slot, int updateTime, const std::string& extra = {}) {
    return "<ad slotid=\"" + slot + "\" updatetime=\"" + std::to_string(updateTime) + "\" " + extra + "/>";
}
// Puts the adverts two levels below the root, so each test using it also relies on the parser
// looking for ad elements at depth.
std::string Doc(const std::string& ads) { return "<adverts><container>" + ads + "</container></adverts>"; }

class VmHouseAdManagerTest : public ::testing::Test {
protected:
    // Some tests call this again inside a loop to get a new manager. The folder, preferences,
    // scripted answers and both clocks are kept, so such a loop has to reset whatever must not
    // carry over.
    void SetUp() override {
        manager = std::make_unique<VmHouseAdManager>(dir.path(), &prefs);
        // Two separate clocks: this one moves with Frames and drives waits, while the wall clock
        // stands still until a test changes it and drives the time stamp of the last download.
        manager->now = [this] { return clock; };
        manager->wallClock = [this] { return wall; };
        manager->startTransfer = web.Starter();
    }
    // Runs frames, each advancing the steady clock.
    void Frames(int n, double step = 0.5) {
        for (int i = 0; i < n; ++i) {
            // The clock moves before Update, so the first frame with the default step already sees
            // 100.5.
            clock += step;
            manager->Update();
        }
    }
    std::vector<std::string> SlotIds(const std::shared_ptr<VmHouseAdSlot>& slot) {
        std::vector<std::string> ids;
        for (const auto& ad : slot->Adverts()) ids.push_back(ad->slotId);
        return ids;
    }

    // Members are destroyed in reverse order. The manager comes after the folder, the preferences
    // and the script because it holds a pointer to the preferences and callbacks into this
    // fixture.
    TempDir dir;
    PreferenceStore prefs{":memory:"};
    ScriptedWeb web;
    double clock = 100.0;
    std::time_t wall = 1'800'000'000;
    std::unique_ptr<VmHouseAdManager> manager;
    LogCapture log;
};

TEST_F(VmHouseAdManagerTest, ParsesAttributesOfEveryAdElementInDocumentOrder) {
    // The advert "b" sits inside another element between "a" and "c". Its place in the list shows
    // that nested elements are visited where they occur, not after their siblings.
    ASSERT_TRUE(manager->ParseXmlFile(
        "<root><ad slotid=\"a\" updatetime=\"7\" adurl=\"store://a\" imgurl=\"https://h/a.png\" hd=\"true\" "
        "x=\"1.5\" y=\"-2\" active=\"1\"/><other><ad slotid=\"b\" hd=\"True\" active=\"true\" updatetime=\"\"/>"
        "</other><ad slotid=\"c\" updatetime=\"x9\"/></root>"));
    const auto& list = manager->AdvertList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->slotId, "a");
    EXPECT_EQ(list[0]->updateTime, 7);
    EXPECT_EQ(list[0]->adURL, "store://a");
    EXPECT_EQ(list[0]->imageURL, "https://h/a.png");
    EXPECT_TRUE(list[0]->HD);
    EXPECT_FLOAT_EQ(list[0]->x, 1.5f);
    EXPECT_FLOAT_EQ(list[0]->y, -2.0f);
    EXPECT_TRUE(list[0]->active);
    EXPECT_FALSE(list[0]->defaultAd);
    // Only the exact texts "true" and "1" count; empty or bad numbers keep the default.
    EXPECT_EQ(list[1]->slotId, "b");
    EXPECT_FALSE(list[1]->HD);
    EXPECT_FALSE(list[1]->active);
    EXPECT_EQ(list[1]->updateTime, 0);
    EXPECT_EQ(list[2]->slotId, "c");
    EXPECT_EQ(list[2]->updateTime, 0);
}

// Covers merging by slot id. An equal update time keeps the entry already held, a changed one
// overwrites it at the same index, and entries that a later document does not mention stay in the
// list.
TEST_F(VmHouseAdManagerTest, SameSlotWithSameTimeIsDroppedAndWithNewTimeReplacesInPlace) {
    ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("menu", 1, "adurl=\"old\"") + Ad("top", 1))));
    // Taken before the replacement because the update time is part of the file name: menu1.png
    // becomes menu2.png, so a picture cached for the old advert is not reused for the new one.
    auto oldPath = manager->ImageCachePath(*manager->AdvertList()[0]);
    // "menu" comes again with time 1 and is dropped, and "new" is appended: two entries plus one
    // make three.
    ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("menu", 1, "adurl=\"dropped\"") + Ad("new", 3))));
    ASSERT_EQ(manager->AdvertList().size(), 3u);
    EXPECT_EQ(manager->AdvertList()[0]->adURL, "old");
    ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("menu", 2, "adurl=\"newer\""))));
    ASSERT_EQ(manager->AdvertList().size(), 3u);
    EXPECT_EQ(manager->AdvertList()[0]->adURL, "newer");
    EXPECT_NE(manager->ImageCachePath(*manager->AdvertList()[0]), oldPath);
}

// A slot collects adverts whose id contains the asked text, so "menu" also finds "mainmenu".
// Fallback adverts are left out of that slot, yet asking for "menuFallBack" by name returns it.
TEST_F(VmHouseAdManagerTest, SlotsTakeAdvertsBySubstringSkipFallbacksAndReverse) {
    ASSERT_TRUE(manager->ParseXmlFile(
        Doc(Ad("menu", 1) + Ad("menuTop", 1) + Ad("mainmenu", 1) + Ad("menuFallBack", 1) + Ad("game", 1) +
            Ad("MENUFALLBACKx", 1))));
    struct Case {
        std::string slot;
        std::vector<std::string> ids;
    };
    for (const Case& c : std::vector<Case>{
             {"menu", {"mainmenu", "menuTop", "menu"}},
             {"menuFallBack", {"menuFallBack"}},
             {"game", {"game"}},
             {"nothing", {}},
         }) {
        EXPECT_EQ(SlotIds(manager->GetAdsWithSlotID(c.slot)), c.ids) << c.slot;
    }
    // Built once, then the same slot with its own rotation.
    EXPECT_EQ(manager->GetAdsWithSlotID("menu"), manager->GetAdsWithSlotID("menu"));
}

TEST_F(VmHouseAdManagerTest, ASlotRotatesInReverseParseOrderAndWraps) {
    ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("sA", 1) + Ad("sB", 1) + Ad("sC", 1))));
    std::vector<std::string> shown;
    // Each call moves the rotation on by one. Three adverts give sC, sB, sA, and the fourth call
    // starts again at sC.
    for (int i = 0; i < 5; ++i) shown.push_back(manager->GetAdFromSlot("s")->slotId);
    EXPECT_EQ(shown, (std::vector<std::string>{"sC", "sB", "sA", "sC", "sB"}));
    // A slot without adverts gives null, so callers of the rotation have to check the result.
    EXPECT_EQ(manager->GetAdFromSlot("empty"), nullptr);
}

// Tells two null results apart by their log lines: an advert matched but has no image yet, or no
// advert matched. Passing true skips the image condition.
TEST_F(VmHouseAdManagerTest, AdvertAtSlotNeedsAnImageUnlessAllowed) {
    ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("menuBanner", 1))));
    EXPECT_EQ(manager->GetAdvertAtSlot("Banner"), nullptr);
    EXPECT_TRUE(log.Contains("VmHouseAdManager: VmHouseAd slot found for id 'Banner' but no image has downloaded yet."));
    ASSERT_NE(manager->GetAdvertAtSlot("Banner", true), nullptr);
    // Sets the picture directly so that the lookup is tested without a download or a cache file.
    manager->AdvertList()[0]->image = std::make_shared<PngCodec::Pixels>(PngCodec::Decode(Png(30, 30)));
    EXPECT_EQ(manager->GetAdvertAtSlot("menu"), manager->AdvertList()[0]);
    EXPECT_EQ(manager->GetAdvertAtSlot("shop"), nullptr);
    EXPECT_TRUE(log.Contains("VmHouseManager: Failed to find a matching VmHouseAd slot for Id 'shop'."));
}

// Parsing is all or nothing: a document that cannot be read returns false and leaves the earlier
// entries untouched.
TEST_F(VmHouseAdManagerTest, DamagedOrHostileDocumentsLeaveTheListAsItWas) {
    ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("keep", 1))));
    // This document is well formed and holds a valid advert, so its 5000 levels of nesting are the
    // one reason to reject it. It covers a depth limit that keeps a parser from exhausting the
    // stack.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<d>";
    deep += Ad("deep", 1);
    for (int i = 0; i < 5000; ++i) deep += "</d>";
    for (const std::string& bad : {std::string("<adverts><ad slotid=\"x\""), std::string(""), deep,
                                   std::string("not xml at all")}) {
        // The message is cut to 40 characters because the deep document is over 35,000 characters
        // long.
        EXPECT_FALSE(manager->ParseXmlFile(bad)) << bad.substr(0, 40);
        ASSERT_EQ(manager->AdvertList().size(), 1u);
        EXPECT_EQ(manager->AdvertList()[0]->slotId, "keep");
    }
}

TEST_F(VmHouseAdManagerTest, EntitiesAreNotExpandedAndOddBytesStayBounded) {
    // Expanding b would turn 3 characters into 8 times 16, or 128. The bytes in adurl are not
    // valid UTF-8 and must come through unchanged.
    std::string lol = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                      "<r><ad slotid=\"e&b;\" adurl=\"\xff\xfe\x80\"/></r>";
    ASSERT_TRUE(manager->ParseXmlFile(lol));
    ASSERT_EQ(manager->AdvertList().size(), 1u);
    // The declared entity stays as written instead of growing the text.
    EXPECT_EQ(manager->AdvertList()[0]->slotId, "e&b;");
    EXPECT_EQ(manager->AdvertList()[0]->adURL, "\xff\xfe\x80");
}

// Slot ids come from the downloaded list and end up in file names. An id that is plain gives id,
// update time and ".png" joined together; one with separators, a zero byte or too much length gets
// a different name that still lies directly in the cache folder.
TEST_F(VmHouseAdManagerTest, ImageFileNamesStayInTheCacheFolder) {
    struct Case {
        std::string slotId;
        int updateTime;
        std::string plainName;  // expected name when the id is plain, empty otherwise
    };
    // The id with a zero byte is built with an explicit length, otherwise it would end at "a". The
    // id ".." is allowed as plain because "..4.png" is an ordinary file name.
    std::vector<Case> cases{
        {"menuBanner", 12, "menuBanner12.png"},
        {"menu.top-1_x", 0, "menu.top-1_x0.png"},
        {"../../.config/emberloft/prefs", 1, ""},
        {"/etc/passwd", 2, ""},
        {std::string("a\0b", 3), 3, ""},
        {"..", 4, "..4.png"},
        {"a\\..\\..\\b", 5, ""},
        {std::string(300, 'x'), 6, ""},
        {"", 7, "7.png"},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        VmHouseAd ad;
        ad.slotId = c.slotId;
        ad.updateTime = c.updateTime;
        std::filesystem::path p = manager->ImageCachePath(ad);
        // Failures are labelled with the update time, which differs in each case, because some ids
        // are unprintable or very long.
        EXPECT_EQ(p.parent_path(), manager->CachePath()) << c.updateTime;
        // The explicit length 3 puts the zero byte into the searched set.
        EXPECT_EQ(p.filename().string().find_first_of(std::string("/\\\0", 3)), std::string::npos);
        // The id of 300 characters has to be shortened for this to hold.
        EXPECT_LT(p.filename().string().size(), 130u);
        if (!c.plainName.empty()) {
            EXPECT_EQ(p.filename().string(), c.plainName);
        }
        names.insert(p.filename().string());
    }
    // Equal sizes mean that no two cases share a file, so one advert cannot show another's cached
    // picture.
    EXPECT_EQ(names.size(), cases.size());
    // Ids that differ only in the replaced characters still get their own files.
    VmHouseAd a, b;
    // Merely replacing the slash with an underscore would give both adverts the same name.
    a.slotId = "x/y";
    b.slotId = "x_y";
    EXPECT_NE(manager->ImageCachePath(a), manager->ImageCachePath(b));
}

// Both sides must exceed 20 pixels. The 20x40 and 40x20 images show that each side is checked by
// itself, 21x21 is the smallest accepted, and 3000x21 breaks an upper limit.
TEST_F(VmHouseAdManagerTest, LocalImagesMustBeReadableAndLargerThanTwentyPixels) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool accepted;
    };
    std::vector<Case> cases{
        {"big.png", Png(21, 21), true},   {"square20.png", Png(20, 20), false}, {"narrow.png", Png(20, 40), false},
        {"flat.png", Png(40, 20), false}, {"huge.png", Png(3000, 21), false},    {"junk.png", Bytes("junk"), false},
    };
    Files::CreateDirectories(manager->CachePath());
    for (const Case& c : cases) {
        auto path = manager->CachePath() / c.name;
        ASSERT_EQ(Files::WriteAtomic(path, c.bytes), "");
        // Cleared for each case so that a message from an earlier image cannot satisfy the check.
        log.Clear();
        EXPECT_EQ(manager->GetLocalImage(path) != nullptr, c.accepted) << c.name;
        EXPECT_EQ(log.Contains("VmHouseAdManager.GetLocalImage() - Error loading image: " + path.string()),
                  !c.accepted)
            << c.name;
    }
    log.Clear();
    // A missing file is the normal state before a download, so it gives null without logging
    // anything.
    EXPECT_EQ(manager->GetLocalImage(manager->CachePath() / "missing.png"), nullptr);
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(VmHouseAdManagerTest, CacheLoadReadsTheListAndCachedImages) {
    {
        LogCapture quiet;
        manager->LoadXmlFromCache();
        EXPECT_TRUE(quiet.Contains("VmHouseAdManager: XML Cache Not Found."));
    }
    Files::CreateDirectories(manager->CachePath());
    ASSERT_EQ(Files::WriteAtomic(manager->XmlCacheFilePath(), Doc(Ad("menuBanner", 12) + Ad("other", 1))), "");
    // The name has to be slot id plus update time, here "menuBanner" and 12, or the load would not
    // find the picture.
    ASSERT_EQ(Files::WriteAtomic(manager->CachePath() / "menuBanner12.png", Png(32, 32)), "");
    int updated = 0;
    std::vector<std::string> imageEvents;
    manager->advertDataUpdated.Subscribe([&] { ++updated; });
    manager->advertImageDownloaded.Subscribe([&](const std::string& s) { imageEvents.push_back(s); });
    manager->LoadXmlFromCache();
    ASSERT_EQ(manager->AdvertList().size(), 2u);
    EXPECT_NE(manager->AdvertList()[0]->image, nullptr);
    EXPECT_EQ(manager->AdvertList()[1]->image, nullptr);
    EXPECT_EQ(updated, 1);
    // The image event is raised for "other" too, although it has no cached picture. A listener has
    // to look at the advert's image instead of relying on the event.
    EXPECT_EQ(imageEvents, (std::vector<std::string>{"menuBanner", "other"}));
}

TEST_F(VmHouseAdManagerTest, ABrokenCacheFileLeavesAnEmptyListAndIsLogged) {
    Files::CreateDirectories(manager->CachePath());
    ASSERT_EQ(Files::WriteAtomic(manager->XmlCacheFilePath(), std::string_view("<ad slotid=\"\xff")), "");
    manager->LoadXmlFromCache();
    EXPECT_TRUE(manager->AdvertList().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "VmHouseAdManager: Advert XML unreadable"));
}

// The limit is inclusive: 59 minutes after the stamp nothing starts, 60 minutes after it a
// download does. An empty or unreadable stamp counts as due.
TEST_F(VmHouseAdManagerTest, UnforcedRequestsDownloadOnlyWhenAnHourHasPassed) {
    manager->serverAddress = "http://127.0.0.1:1";
    struct Case {
        const char* stamp;  // "" for none; "set" for a download at wall
        std::time_t minutesLater;
        bool downloads;
    };
    for (const Case& c : std::vector<Case>{
             {"", 0, true}, {"set", 40, false}, {"set", 59, false}, {"set", 60, true}, {"garbage", 0, true}}) {
        SetUp();
        manager->serverAddress = "http://127.0.0.1:1";
        std::time_t base = wall;
        if (std::string(c.stamp) == "set") {
            // A successful download stamps the time.
            web.answers["http://127.0.0.1:1/true"] = {{"", Bytes(Doc(Ad("a", 1)))}, 1};
            manager->GetXMLFromServer(true);
            // Six frames make 3 s, enough for the 2 s wait and the single poll. The wall clock has
            // not moved, so the stamp equals base.
            Frames(6);
            ASSERT_FALSE(manager->IsDownloadingNewXML());
            ASSERT_FALSE(prefs.GetString(VmHouseAdManager::timeOfLastUpdateKey).empty());
        } else {
            prefs.SetString(VmHouseAdManager::timeOfLastUpdateKey, c.stamp);
        }
        wall = base + c.minutesLater * 60;
        manager->GetXMLFromServer(false);
        EXPECT_EQ(manager->IsDownloadingNewXML(), c.downloads) << c.stamp << " +" << c.minutesLater;
        manager->GetXMLFromServer(false);
        // The next case reuses the same clock and preferences, so both are put back; a leftover
        // stamp would hold back its download.
        wall = base;
        prefs.DeleteAll();
    }
}

TEST_F(VmHouseAdManagerTest, ADownloadWaitsTwoSecondsThenCachesAndStampsTheList) {
    manager->serverAddress = "http://127.0.0.1:9";
    web.answers["http://127.0.0.1:9/true"] = {{"", Bytes(Doc(Ad("menu", 4)))}, 3};
    int fetched = 0;
    manager->OnAdsFetched.Subscribe([&] { ++fetched; });
    manager->Create();
    // Asked for while the list is empty, so this slot has no adverts. Holding the pointer also
    // keeps its address in use, which makes the later comparison with the rebuilt slot meaningful.
    auto slotBefore = manager->GetAdsWithSlotID("menu");
    Frames(3);  // 1.5 s
    EXPECT_TRUE(web.requested.empty());
    // This call must be ignored. If it restarted the wait at 1.5 s, the request would not go out
    // before 3.5 s, after the last frame below.
    manager->GetXMLFromServer(true);  // one download at a time
    // These frames fall at 2.0, 2.5 and 3.0 s. The request starts at 2.0 s and the third poll
    // delivers at 3.0 s, so the frame that starts the transfer must poll it as well.
    Frames(3);
    EXPECT_EQ(web.requested, (std::vector<std::string>{"http://127.0.0.1:9/true"}));
    EXPECT_EQ(fetched, 1);
    EXPECT_FALSE(manager->IsDownloadingNewXML());
    ASSERT_EQ(manager->AdvertList().size(), 1u);
    EXPECT_EQ(Files::ReadText(manager->XmlCacheFilePath()), Doc(Ad("menu", 4)));
    EXPECT_EQ(prefs.GetString(VmHouseAdManager::xmlCopyKey), Doc(Ad("menu", 4)));
    EXPECT_FALSE(prefs.GetString(VmHouseAdManager::timeOfLastUpdateKey).empty());
    // Slots are rebuilt after a download.
    EXPECT_NE(manager->GetAdsWithSlotID("menu"), slotBefore);
    EXPECT_EQ(manager->GetAdsWithSlotID("menu")->Adverts().size(), 1u);
}

// Runs each failure with and without a cached list. A failed download falls back to the cache
// file, and a second error is logged when there is none.
TEST_F(VmHouseAdManagerTest, FailedDownloadsAreLoggedAndKeepThePreviousList) {
    struct Case {
        const char* name;
        std::string address;
        ScriptedWeb::Answer answer;
        std::vector<std::string> logged;
    };
    std::vector<Case> cases{
        {"empty address", "", {}, {"VmHouseAdManager: Xml download string was empty"}},
        {"transfer error", "http://127.0.0.1:9", {{"timed out", {}}, 1},
         {"Xml Download Error(http://127.0.0.1:9/true): timed out"}},
        {"damaged body", "http://127.0.0.1:9", {{"", Bytes("<adverts><ad")}, 1},
         {"Xml Download Error(http://127.0.0.1:9/true): unreadable XML"}},
    };
    for (const Case& c : cases) {
        for (bool withCache : {false, true}) {
            TempDir fresh;
            manager = std::make_unique<VmHouseAdManager>(fresh.path(), &prefs);
            manager->now = [this] { return clock; };
            manager->wallClock = [this] { return wall; };
            web.requested.clear();
            web.answers.clear();
            manager->startTransfer = web.Starter();
            manager->serverAddress = c.address;
            // The requested url is the server address followed by "/true", so the script is keyed
            // the same way.
            if (!c.address.empty()) web.answers[c.address + "/true"] = c.answer;
            if (withCache) {
                Files::CreateDirectories(manager->CachePath());
                ASSERT_EQ(Files::WriteAtomic(manager->XmlCacheFilePath(), Doc(Ad("cached", 1))), "");
            }
            log.Clear();
            manager->GetXMLFromServer(true);
            Frames(8);
            EXPECT_FALSE(manager->IsDownloadingNewXML()) << c.name;
            for (const std::string& line : c.logged) EXPECT_TRUE(log.Contains(LogLevel::Error, line)) << c.name;
            EXPECT_EQ(log.Contains(LogLevel::Error, "Advert XML source was empty! From link: " + c.address + "/true"),
                      !withCache)
                << c.name;
            EXPECT_EQ(manager->AdvertList().size(), withCache ? 1u : 0u) << c.name;
            if (withCache) {
                // The body is checked before it is stored, so a damaged one does not overwrite the
                // last good list.
                EXPECT_EQ(Files::ReadText(manager->XmlCacheFilePath()), Doc(Ad("cached", 1))) << c.name;
            }
            // No stamp is written on failure, so the next unforced request is due at once instead
            // of after an hour.
            EXPECT_TRUE(prefs.GetString(VmHouseAdManager::timeOfLastUpdateKey).empty()) << c.name;
            // Without an address the routine ends before any transfer is started.
            if (c.address.empty()) {
                EXPECT_TRUE(web.requested.empty());
            }
        }
    }
}

// Three adverts, of which "off" is not active and must not be requested. The first transfer needs
// two polls, so after one frame it is still running and the second has not begun.
TEST_F(VmHouseAdManagerTest, ImagesAreFetchedOneAtATimeForActiveAdvertsAndCached) {
    ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("menuBanner", 12, "active=\"1\" imgurl=\"http://127.0.0.1:9/a.png\"") +
                                          Ad("off", 1, "imgurl=\"http://127.0.0.1:9/off.png\"") +
                                          Ad("second", 2, "active=\"1\" imgurl=\"http://127.0.0.1:9/b.png\""))));
    web.answers["http://127.0.0.1:9/a.png"] = {{"", Png(32, 24)}, 2};
    web.answers["http://127.0.0.1:9/b.png"] = {{"", Png(64, 64)}, 1};
    std::vector<std::string> events;
    manager->advertImageDownloaded.Subscribe([&](const std::string& s) { events.push_back(s); });
    Frames(1);
    EXPECT_EQ(web.requested, (std::vector<std::string>{"http://127.0.0.1:9/a.png"}));
    EXPECT_TRUE(manager->IsDownloadingImage());
    Frames(6);
    EXPECT_EQ(web.requested, (std::vector<std::string>{"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png"}));
    EXPECT_EQ(events, (std::vector<std::string>{"menuBanner", "second"}));
    ASSERT_NE(manager->AdvertList()[0]->image, nullptr);
    EXPECT_EQ(manager->AdvertList()[0]->image->width, 32);
    // The event for "second" has already been raised, yet its picture is still expected to be
    // absent from the advert.
    EXPECT_EQ(manager->AdvertList()[1]->image, nullptr);
    auto cached = PngCodec::Load(manager->CachePath() / "menuBanner12.png");
    EXPECT_EQ(cached.width, 32);
    EXPECT_EQ(cached.height, 24);

    // A new manager finds the cached file and does not download again.
    VmHouseAdManager again(dir.path(), &prefs);
    // Shares the folder with the first manager but starts with an empty list, so the picture can
    // only come from the file on disk.
    again.now = [this] { return clock; };
    again.startTransfer = web.Starter();
    ASSERT_TRUE(again.ParseXmlFile(Doc(Ad("menuBanner", 12, "active=\"1\" imgurl=\"http://127.0.0.1:9/a.png\""))));
    web.requested.clear();
    again.Update();
    EXPECT_TRUE(web.requested.empty());
    EXPECT_NE(again.AdvertList()[0]->image, nullptr);
}

// After a failure the advert stays without a picture and is tried again after 4 s, then after 8 s.
// The next wait is longer still, so a fourth try falls beyond the 20 s that are run.
TEST_F(VmHouseAdManagerTest, BadImagesAreRefusedAndRetriedWithAGrowingWait) {
    struct Case {
        const char* name;
        HouseAdTransfer::Result result;
        const char* logged;
    };
    // 2049x21 is tall enough, so its width alone decides. The last case starts as a genuine PNG,
    // so checking the signature is not enough; the chunk length has to be compared with the bytes
    // present.
    std::vector<Case> cases{
        {"transfer error", {"connection refused", {}}, "Image Download error: connection refused"},
        {"too wide", {"", Png(2049, 21)}, "Image Download error: image too large (2049x21)"},
        {"not an image", {"", Bytes("<html>")}, "Image Download error: not a PNG image"},
        {"chunk longer than the body", {"", ClaimHugeChunk(Png(30, 30))}, "Image Download error: not a PNG image"},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("menu", 1, "active=\"1\" imgurl=\"http://127.0.0.1:9/i.png\""))));
        web.requested.clear();
        web.answers["http://127.0.0.1:9/i.png"] = {c.result, 1};
        log.Clear();
        // Frames of 0.1 s over 20 s: tries at 0, 4 and 12 s.
        Frames(200, 0.1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.name;
        EXPECT_EQ(web.requested.size(), 3u) << c.name;
        EXPECT_EQ(manager->AdvertList()[0]->image, nullptr) << c.name;
        // A rejected body must not reach the cache, where it would be found under the advert's
        // name later.
        EXPECT_FALSE(Files::Exists(manager->CachePath() / "menu1.png")) << c.name;
    }
}

// The active advert would have its image requested in the first frame if no list download were
// pending. After 1.5 s the list request is still in its 2 s wait, so no request of either kind may
// exist.
TEST_F(VmHouseAdManagerTest, NoImageStepWhileTheListDownloads) {
    manager->serverAddress = "http://127.0.0.1:9";
    web.answers["http://127.0.0.1:9/true"] = {{"", Bytes(Doc(Ad("menu", 1, "active=\"1\" imgurl=\"u\"")))}, 1};
    ASSERT_TRUE(manager->ParseXmlFile(Doc(Ad("menu", 1, "active=\"1\" imgurl=\"u\""))));
    manager->GetXMLFromServer(true);
    Frames(3);
    EXPECT_TRUE(web.requested.empty());
}

}  // namespace
}  // namespace emberloft::test
