// The on-screen house advert: its slot and fallback, this game's own adverts
// hidden, the bounded retry, and the whole path from a local server to the image.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/VmAdRenderer.h"
#include "ads/VmHouseAdManager.h"
#include "ads/AdsFixture.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/PngCodec.h"
#include "platform/ui/RawImage.h"
#include "support/LoopbackServer.h"

namespace emberloft::test {
namespace {

// Encodes a picture of one even shade, four bytes to a pixel. It is returned as a string to serve
// as a response body; copying by iterators keeps zero bytes and the full length.
std::string Png(int w, int h) {
    auto bytes = PngCodec::Encode(w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 120));
    return {bytes.begin(), bytes.end()};
}

class VmAdRendererTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        Facade();
    }
    // The manager as the game's facade, in a fresh folder of its own.
    void Facade() {
        // The old manager has to go first, or the accessor checked at the end could find it
        // instead of the new one.
        if (manager) DestroyNow(manager->sceneObject());
        folders.push_back(std::make_unique<TempDir>());
        manager = host->scene().CreateObject("VmHouseAdManager")->CreateComponent<VmHouseAdManager>(
            folders.back()->path(), prefs.get());
        // Ties the manager to the host's clock, which moves with the frames, so a minute's wait
        // can be tested by running frames.
        manager->now = [] { return Time::realTime(); };
        ASSERT_EQ(PluginInterface::HouseAdInstance(), manager);
    }
    VmAdRenderer* MakeRenderer(const std::string& slot) {
        SceneObject* o = host->scene().CreateObject("Advert");
        // Kept inactive until the child image and the slot name are in place, because the renderer
        // looks for its advert once it becomes active.
        o->SetActive(false);
        SceneObject* child = host->scene().CreateObject("Image");
        child->SetParent(o);
        image = child->CreateComponent<RawImage>();
        auto* r = o->CreateComponent<VmAdRenderer>();
        r->slotName = slot;
        o->SetActive(true);
        return r;
    }
    // Frames with the manager's step, until done() or a bound (transfers need real time).
    template <class F>
    bool RunUntil(F done, int maxFrames = 2000) {
        // The frame comes before the check, and the short sleep gives the transfer real time to
        // move on. 2000 passes allow at least two seconds before giving up.
        for (int i = 0; i < maxFrames; ++i) {
            Frames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    VmHouseAdManager* manager = nullptr;
    // Each folder lasts as long as the fixture, and back() is the one the current manager writes
    // to.
    std::vector<std::unique_ptr<TempDir>> folders;
    RawImage* image = nullptr;
};

TEST_F(VmAdRendererTest, ThisGamesOwnAdvertIsNeverShownAndTheFallbackSlotIsAsked) {
    const std::string own = PluginInterface::GetPackageName();
    ASSERT_FALSE(own.empty());
    struct Case {
        const char* name;
        std::string menuUrl, fallbackUrl;
        std::string shown;  // slot id shown, empty for none
    };
    // An advert whose adurl is this game's package is skipped, and the slot name with "FallBack"
    // added is tried next. In the first case "menu" is our own, so "menuFallBack" is shown; when
    // that is ours too or absent, nothing is.
    for (const Case& c : std::vector<Case>{
             {"own advert falls back", own, "other.app", "menuFallBack"},
             {"other advert shown", "other.app", "third.app", "menu"},
             {"both own", own, own, ""},
             {"no fallback", own, "", ""},
         }) {
        Facade();
        std::string doc = "<r><ad slotid=\"menu\" adurl=\"" + c.menuUrl + "\"/>";
        if (!c.fallbackUrl.empty()) doc += "<ad slotid=\"menuFallBack\" adurl=\"" + c.fallbackUrl + "\"/>";
        // The list is parsed straight from text, with no server, and must be there before the
        // renderer is made.
        ASSERT_TRUE(manager->ParseXmlFile(doc + "</r>"));
        VmAdRenderer* r = MakeRenderer("menu");
        if (c.shown.empty()) {
            EXPECT_EQ(r->advert, nullptr) << c.name;
        } else {
            ASSERT_NE(r->advert, nullptr) << c.name;
            EXPECT_EQ(r->advert->slotId, c.shown) << c.name;
        }
    }
}

TEST_F(VmAdRendererTest, AnEmptySlotAsksForANewListAtMostOnceAMinute) {
    // The default keys name no server: nothing is requested, and the retry stays rare.
    manager->serverAddress = PluginInterface::GetKey("HouseAds/AndroidLink");
    ASSERT_EQ(manager->serverAddress, "");
    // Capturing starts before the renderer is made, so the attempt it triggers at once is counted
    // too.
    LogCapture log;
    MakeRenderer("menu");
    auto attempts = [&] {
        std::size_t n = 0;
        for (const auto& l : log.Lines())
            if (l.text == "VmHouseAdManager: Xml download string was empty") ++n;
        return n;
    };
    // 3000 frames are 50 s, still within the minute, so only the first attempt may show. The 15 s
    // that follow reach 65 s and allow exactly one more.
    for (int i = 0; i < 60 * 50; ++i) {
        Frames(1);
    }
    EXPECT_EQ(attempts(), 1u);
    for (int i = 0; i < 60 * 15; ++i) {
        Frames(1);
    }
    EXPECT_EQ(attempts(), 2u);
}

TEST_F(VmAdRendererTest, AnAdvertFromTheLocalServerIsShownAndOpensItsStoreLink) {
    LoopbackServer server;
    // The manager adds "/true" to its address, so the list is served at "/list/true" while
    // serverAddress is set to "/list".
    server.Set("/list/true", {"200 OK",
                              "<adverts><container><ad slotid=\"menuBanner\" updatetime=\"12\" adurl=\"com.example.other\" "
                              "imgurl=\"" + server.Url("/img/banner.png") + "\" active=\"1\"/></container></adverts>",
                              "", 0});
    server.Set("/img/banner.png", {"200 OK", Png(64, 40), "", 0});
    manager->serverAddress = server.Url("/list");
    manager->Create();
    // The list arrives before its pictures, so emptiness is checked first to keep the index valid.
    ASSERT_TRUE(RunUntil([&] { return !manager->AdvertList().empty() && manager->AdvertList()[0]->image; }));
    // The cached name is the slot id followed by the update time: "menuBanner" and 12 give
    // menuBanner12.png.
    EXPECT_TRUE(std::filesystem::exists(manager->CachePath() / "menuBanner12.png"));
    EXPECT_TRUE(std::filesystem::exists(manager->XmlCacheFilePath()));
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/list/true", "/img/banner.png"}));

    // The only advert has the id "menuBanner", yet the slot "menu" finds it, so a slot name need
    // not match an id in full.
    VmAdRenderer* r = MakeRenderer("menu");
    ASSERT_NE(r->advert, nullptr);
    ASSERT_NE(image->texture, nullptr);
    // Unequal sides show that the served picture arrived and that width and height were not
    // swapped.
    EXPECT_EQ(image->texture->width(), 64);
    EXPECT_EQ(image->texture->height(), 40);
    r->Click();
    auto opened = bridge->CallsOf("openStoreToApp");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::get<std::string>(opened[0].args[0]), "com.example.other");
}

TEST_F(VmAdRendererTest, HostileServerAnswersLeaveNothingOutsideTheCache) {
    LoopbackServer server;
    // Slot ids become part of the cache file names. These hold parent steps, an absolute path and
    // backslashes, and each must still end up as a plain file in the cache folder.
    const std::vector<std::string> ids{"../../.config/emberloft/prefs", "/tmp/evil", "a/../../b", "..\\..\\x"};
    std::string doc = "<r>";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        doc += "<ad slotid=\"" + ids[i] + "\" updatetime=\"1\" active=\"1\" imgurl=\"" +
               server.Url("/i" + std::to_string(i) + ".png") + "\"/>";
        server.Set("/i" + std::to_string(i) + ".png", {"200 OK", Png(30, 30), "", 0});
    }
    doc += "<ad slotid=\"huge\" active=\"1\" imgurl=\"" + server.Url("/huge.png") + "\"/>";
    server.Set("/huge.png", {"200 OK", Png(2100, 30), "", 0});
    server.Set("/list/true", {"200 OK", doc + "</r>", "", 0});
    manager->serverAddress = server.Url("/list");
    manager->Create();
    // Waits for the four oddly named adverts only. The 2100 pixel wide picture is expected to stay
    // unloaded, so waiting for all five would never end.
    ASSERT_TRUE(RunUntil([&] {
        std::size_t loaded = 0;
        for (const auto& ad : manager->AdvertList()) loaded += ad->image ? 1u : 0u;
        return loaded == ids.size();
    }));
    // Everything written is directly in the cache folder.
    std::size_t files = 0;
    const auto& root = folders.back()->path();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        auto rel = std::filesystem::relative(e.path(), root).string();
        if (rel.rfind("HouseAds/", 0) == 0) {
            ++files;
            // Comparing the parent folder itself also catches files written to a subfolder of the
            // cache.
            EXPECT_EQ(e.path().parent_path(), manager->CachePath()) << rel;
        }
    }
    // Four images and the list make five. Two ids reduced to the same file name would lower the
    // count, and a stored oversized picture would raise it.
    EXPECT_EQ(files, ids.size() + 1) << "the images and the list";
    EXPECT_FALSE(std::filesystem::exists(root / ".config"));
    // The "huge" advert was added last, so it is at the back: it stays in the list, but without an
    // image.
    EXPECT_EQ(manager->AdvertList().back()->image, nullptr);
}

}  // namespace
}  // namespace emberloft::test
