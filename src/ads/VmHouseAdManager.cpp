/*
 * Keeps a list of house adverts, refreshes it from a server and fetches the adverts' images,
 * stepped by Update(). GetXMLFromServer() first fills the list from the cached document, then may
 * schedule a download. AdvanceXmlDownload() waits, transfers and hands a readable answer to
 * TakeDownloadedXml(); FinishXmlDownload() then merges it into m_AdvertList. While no XML download
 * is pending, Update() looks for an active advert without an image and starts loading it.
 * m_AdSlots holds rotations built from the list, so it is cleared when a download finishes.
 * Scheduled work moves on only while Update() keeps being called.
 */
#include "ads/VmHouseAdManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "ads/PluginInterface.h"
#include "platform/core/Log.h"
#include "platform/store/AppFolders.h"
#include "platform/store/Files.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/WebRequest.h"
#include "platform/store/XmlDocument.h"

namespace emberloft {
namespace {

// Shared by FormatLocalTime() and ParseLocalTime(): a stamp saved in one run must be readable in
// the next, so both have to use the same format.
constexpr const char* kTimeFormat = "%Y-%m-%d %H:%M:%S";

std::string FormatLocalTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    std::ostringstream out;
    out << std::put_time(&tm, kTimeFormat);
    return out.str();
}

std::optional<std::time_t> ParseLocalTime(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, kTimeFormat);
    if (in.fail()) return std::nullopt;
    // Lets mktime work out whether daylight saving applied. The zero from tm{} would mean standard
    // time and could shift a summer stamp by an hour, as long as the whole refresh interval.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

bool ContainsFallback(const std::string& s) {
    std::string lower(s);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("fallback") != std::string::npos;
}

// Succeeds only when the whole text is a number: "12" is taken, "12px" and " 12" are not. The
// value is read into a local first, so a failure leaves out untouched.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

VmHouseAd AdvertFrom(const XmlElement& e) {
    VmHouseAd ad;
    auto attr = [&e](const char* name) -> std::string {
        const std::string* v = e.Attribute(name);
        return v ? *v : std::string();
    };
    // A malformed number leaves the default rather than failing the whole list.
    if (std::string t = attr("updatetime"); !t.empty()) ParseNumber(t, ad.updateTime);
    ad.slotId = attr("slotid");
    ad.adURL = attr("adurl");
    ad.imageURL = attr("imgurl");
    // The comparison is exact, so "True" or "1" counts as false here, while "active" below needs
    // "1".
    ad.HD = attr("hd") == "true";
    if (std::string t = attr("x"); !t.empty()) ParseNumber(t, ad.x);
    if (std::string t = attr("y"); !t.empty()) ParseNumber(t, ad.y);
    ad.active = attr("active") == "1";
    return ad;
}

// Every "ad" element in document order, without recursion.
void CollectAds(const XmlElement& root, std::vector<const XmlElement*>& out) {
    std::vector<const XmlElement*> stack{&root};
    while (!stack.empty()) {
        const XmlElement* e = stack.back();
        stack.pop_back();
        if (e->name == "ad") out.push_back(e);
        // Pushed in reverse, so the first child is popped first and document order is kept. The
        // collected pointers point into the tree and are valid only while root lives.
        for (auto it = e->children.rbegin(); it != e->children.rend(); ++it) stack.push_back(&*it);
    }
}

// Letters, digits, '_', '-' and '.' stay; anything else becomes '_', and then a hash of
// the original keeps two different ids from sharing a file.
std::string SafeFileStem(const std::string& slotId) {
    constexpr std::size_t kMaxStem = 100;
    std::string safe;
    // A cut id counts as changed: two long ids with the same first 100 characters would otherwise
    // get the same stem.
    bool changed = slotId.size() > kMaxStem;
    for (char c : slotId.substr(0, kMaxStem)) {
        // isalnum is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '_' || c == '-' || c == '.') {
            safe += c;
        } else {
            safe += '_';
            changed = true;
        }
    }
    if (changed) {
        // 32-bit FNV-1a over the full id, including any part that was cut off. "a/b" becomes
        // "a_b-" plus eight hex digits, while a literal "a_b" stays as it is.
        std::uint32_t h = 2166136261u;
        for (char c : slotId) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // Ten bytes hold the dash, eight hex digits and the terminating zero.
        char hex[10];
        std::snprintf(hex, sizeof hex, "-%08x", h);
        safe += hex;
    }
    return safe;
}

// Adapts a WebRequest to the HouseAdTransfer interface and owns it, so dropping the transfer
// destroys the request object too.
class WebTransfer : public HouseAdTransfer {
public:
    explicit WebTransfer(std::unique_ptr<WebRequest> r) : request_(std::move(r)) {}
    std::optional<Result> Poll() override {
        if (!request_->Poll()) return std::nullopt;
        return Result{request_->Error(), request_->Body()};
    }

private:
    std::unique_ptr<WebRequest> request_;
};

}  // namespace

VmHouseAdManager::VmHouseAdManager() : VmHouseAdManager(AppFolders::Data(), PreferenceStore::Current()) {
    serverAddress = PluginInterface::GetKey("HouseAds/AndroidLink");
}

// xmlCacheFilePath is built from cachePath, which works because the header declares cachePath
// first; members are initialised in declaration order.
VmHouseAdManager::VmHouseAdManager(const std::filesystem::path& dataFolder, PreferenceStore* prefs)
    : cachePath(dataFolder / "HouseAds"), xmlCacheFilePath(cachePath / "advertCache.xml"), prefs_(prefs) {
    // Waits and retries use the steady clock, which does not jump when the system time is set. The
    // age of the list must survive a restart, so that uses wallClock.
    now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    wallClock = [] { return std::time(nullptr); };
    startTransfer = [](const std::string& url, std::size_t maxBytes) -> std::unique_ptr<HouseAdTransfer> {
        WebRequest::Limits limits;
        limits.maxBytes = maxBytes;
        return std::make_unique<WebTransfer>(WebRequest::Start(url, limits));
    };
}

// The cache is loaded in either case, so adverts can be shown before or without a download. Force
// skips the age check and the address check; an empty address is then logged by
// AdvanceXmlDownload().
void VmHouseAdManager::GetXMLFromServer(bool force) {
    LoadXmlFromCache();
    if (!force && (!RequiresXmlUpdate() || serverAddress.empty())) return;
    StartDownloadRoutine();
}

// Without a preference store there is no stamp, so an update is always due.
bool VmHouseAdManager::RequiresXmlUpdate() const {
    std::string last = prefs_ ? prefs_->GetString(timeOfLastUpdateKey) : std::string();
    if (last.empty()) return true;
    std::optional<std::time_t> then = ParseLocalTime(last);
    // An unreadable stamp cannot prove the list fresh.
    if (!then) return true;
    // 60 minutes times 60 gives 3600 seconds: a stamp 3599 seconds old is still fresh, one of 3600
    // is not.
    return std::difftime(wallClock(), *then) >= MINUTES_BEFORE_XML_REFRESH * 60.0;
}

void VmHouseAdManager::LoadXmlFromCache() {
    if (Files::Exists(xmlCacheFilePath)) {
        if (auto text = Files::ReadText(xmlCacheFilePath, maxXmlBytes)) m_XmlSrc = std::move(*text);
    }
    // m_XmlSrc may still hold text from an earlier load, so a missing file alone does not end up
    // here.
    if (m_XmlSrc.empty()) {
        Log::Message("VmHouseAdManager: XML Cache Not Found.");
        return;
    }
    ParseXmlFile(m_XmlSrc);
    AdvertDataUpdated();
    // A copy: handlers may cause a download that changes the list.
    std::vector<VmHouseAdRef> adverts = m_AdvertList;
    for (const VmHouseAdRef& ad : adverts) {
        // The image is null when no usable file is cached; Update() fetches it later if the advert
        // is active.
        ad->image = GetLocalImage(ImageCachePath(*ad));
        AdvertImageDownloaded(ad->slotId);
    }
}

// Merges by slot id instead of rebuilding the list. With updateTime 5 in the list, a document that
// also says 5 keeps the existing object and its loaded image, while one that says 6 puts in a new
// object without an image, which is then fetched anew. Adverts the document no longer names stay
// in the list.
bool VmHouseAdManager::ParseXmlFile(const std::string& xml) {
    std::string error;
    std::optional<XmlElement> root = ReadXml(xml, &error);
    if (!root) {
        Log::Error("VmHouseAdManager: Advert XML unreadable: " + Log::Clip(error));
        return false;
    }
    std::vector<const XmlElement*> elements;
    CollectAds(*root, elements);
    for (const XmlElement* e : elements) {
        auto ad = std::make_shared<VmHouseAd>(AdvertFrom(*e));
        auto same = std::find_if(m_AdvertList.begin(), m_AdvertList.end(),
                                 [&ad](const VmHouseAdRef& a) { return a->slotId == ad->slotId; });
        if (same == m_AdvertList.end()) {
            m_AdvertList.push_back(std::move(ad));
        } else if ((*same)->updateTime != ad->updateTime) {
            *same = std::move(ad);
        }
    }
    return true;
}

// Builds the rotation on the first request and returns the same object afterwards, so its position
// carries on between calls. The cached object is dropped by FinishXmlDownload(); a caller that
// holds one longer keeps the old adverts.
std::shared_ptr<VmHouseAdSlot> VmHouseAdManager::GetAdsWithSlotID(const std::string& slot) {
    if (auto it = m_AdSlots.find(slot); it != m_AdSlots.end()) return it->second;
    auto built = std::make_shared<VmHouseAdSlot>();
    built->Name = slot;
    bool slotIsFallback = ContainsFallback(slot);
    for (const VmHouseAdRef& ad : m_AdvertList) {
        if (ad->slotId.find(slot) == std::string::npos) continue;
        // Asking for "menu" matches "menu_fallback" as a substring but must not show it; asking
        // for "menu_fallback" does.
        if (ContainsFallback(ad->slotId) && !slotIsFallback) continue;
        if (ad->defaultAd)
            built->DefaultAdvert = ad;
        else
            built->AddAdvert(ad);
    }
    // Adverts later in the list come first in the rotation.
    built->Reverse();
    m_AdSlots.emplace(slot, built);
    return built;
}

// The first advert whose id contains slot decides the result. If its image is not loaded, the
// answer is null even when a later match has one, unless allowNullImage is set.
VmHouseAdRef VmHouseAdManager::GetAdvertAtSlot(const std::string& slot, bool allowNullImage) {
    for (const VmHouseAdRef& ad : m_AdvertList) {
        if (ad->slotId.find(slot) == std::string::npos) continue;
        if (!ad->image && !allowNullImage) {
            Log::Message("VmHouseAdManager: VmHouseAd slot found for id '" + slot +
                         "' but no image has downloaded yet.");
            return nullptr;
        }
        return ad;
    }
    Log::Message("VmHouseManager: Failed to find a matching VmHouseAd slot for Id '" + slot + "'.");
    return nullptr;
}

std::shared_ptr<const PngCodec::Pixels> VmHouseAdManager::GetLocalImage(const std::filesystem::path& path) const {
    if (!Files::Exists(path)) return nullptr;
    auto bytes = Files::ReadBytes(path, maxImageBytes);
    std::optional<PngCodec::ImageSize> size =
        bytes && PngCodec::WellFormedPng(*bytes) ? PngCodec::Info(*bytes) : std::nullopt;
    // Tiny images are what a failed or placeholder download leaves behind.
    if (size && size->width > 20 && size->height > 20 && size->width <= maxImageSide &&
        size->height <= maxImageSide) {
        // Decoding comes after the size check, so an oversized image is turned away before its
        // pixels are unpacked.
        auto pixels = std::make_shared<PngCodec::Pixels>(PngCodec::Decode(*bytes));
        if (!pixels->empty()) return pixels;
    }
    Log::Error("VmHouseAdManager.GetLocalImage() - Error loading image: " + path.string());
    return nullptr;
}

std::filesystem::path VmHouseAdManager::ImageCachePath(const VmHouseAd& ad) const {
    // With updateTime in the name, a newer version of an advert does not pick up the image cached
    // for the old one.
    std::filesystem::path p = cachePath / (SafeFileStem(ad.slotId) + std::to_string(ad.updateTime) + ".png");
    // The stem has no separators by construction; this guards that promise.
    if (p.parent_path() != cachePath) return cachePath / "invalid.png";
    return p;
}

void VmHouseAdManager::StartDownloadRoutine() {
    // A request made while a download is pending is dropped, so even a forced one neither restarts
    // the wait nor adds a second transfer.
    if (m_IsDownloadingNewXML) return;
    m_IsDownloadingNewXML = true;
    xmlWaiting_ = true;
    xmlWaitUntil_ = now() + xmlDownloadDelaySeconds;
}

void VmHouseAdManager::Update() {
    if (m_IsDownloadingNewXML) AdvanceXmlDownload();
    // An image transfer already running goes on during an XML download, but a new one waits until
    // the list is settled.
    if (m_IsDownloadingImage) {
        AdvanceImageDownload();
    } else if (!m_IsDownloadingNewXML) {
        double t = now();
        for (const VmHouseAdRef& ad : m_AdvertList) {
            if (ad->active && !ad->image && ad->nextImageTry <= t) {
                StartImageRoutine(ad);
                break;
            }
        }
    }
}

// Runs in steps across frames: wait, start the transfer, poll it. Once the wait is over, success
// and failure both end in FinishXmlDownload(); leaving without it would keep m_IsDownloadingNewXML
// set and block later downloads and new images.
void VmHouseAdManager::AdvanceXmlDownload() {
    if (xmlWaiting_) {
        if (now() < xmlWaitUntil_) return;
        xmlWaiting_ = false;
        if (serverAddress.empty()) {
            Log::Error("VmHouseAdManager: Xml download string was empty");
            FinishXmlDownload();
            return;
        }
        if (startTransfer) xmlTransfer_ = startTransfer(XmlAddress(), maxXmlBytes);
        if (!xmlTransfer_) {
            Log::Error("Xml Download Error(" + XmlAddress() + "): no web access");
            FinishXmlDownload();
            return;
        }
    }
    if (!xmlTransfer_) return;
    std::optional<HouseAdTransfer::Result> result = xmlTransfer_->Poll();
    if (!result) return;
    xmlTransfer_.reset();
    if (!result->error.empty())
        Log::Error("Xml Download Error(" + XmlAddress() + "): " + Log::Clip(result->error));
    else
        TakeDownloadedXml(result->body);
    FinishXmlDownload();
}

void VmHouseAdManager::TakeDownloadedXml(const std::vector<std::uint8_t>& body) {
    std::string text(body.begin(), body.end());
    // A damaged answer must not replace a good list or its cache.
    std::string error;
    // This parse only checks the text; FinishXmlDownload() reads it again to merge it.
    if (!ReadXml(text, &error)) {
        Log::Error("Xml Download Error(" + XmlAddress() + "): unreadable XML: " + Log::Clip(error));
        return;
    }
    m_XmlSrc = std::move(text);
    if (prefs_) {
        // Stamped only after a readable answer, so a failed download does not make the old list
        // count as fresh.
        prefs_->SetString(timeOfLastUpdateKey, FormatLocalTime(wallClock()));
        prefs_->Save();
        prefs_->SetString(xmlCopyKey, m_XmlSrc);
    }
    Files::CreateDirectories(cachePath);
    if (std::string err = Files::WriteAtomic(xmlCacheFilePath, std::string_view(m_XmlSrc)); !err.empty())
        Log::Error("VmHouseAdManager: could not write the advert cache: " + err);
    AdvertDataUpdated();
}

// Runs after failures too. m_XmlSrc then still holds the earlier text, and merging it again
// changes nothing for adverts already listed with the same updateTime.
void VmHouseAdManager::FinishXmlDownload() {
    if (!m_XmlSrc.empty())
        ParseXmlFile(m_XmlSrc);
    else
        Log::Error("Advert XML source was empty! From link: " + XmlAddress());
    m_AdSlots.clear();
    // Cleared before the event, so a handler that asks for another download is not turned away by
    // StartDownloadRoutine().
    m_IsDownloadingNewXML = false;
    OnAdsFetched.Invoke();
}

void VmHouseAdManager::StartImageRoutine(const VmHouseAdRef& ad) {
    if (m_IsDownloadingImage || !ad->active || ad->image) return;
    m_IsDownloadingImage = true;
    std::filesystem::path file = ImageCachePath(*ad);
    // A cached file that GetLocalImage() rejects falls through to a download, whose result is
    // saved under the same name.
    if (Files::Exists(file)) {
        if (auto cached = GetLocalImage(file)) {
            ad->image = std::move(cached);
            m_IsDownloadingImage = false;
            return;
        }
    }
    // Shared ownership keeps the advert alive if a merge replaces it in the list during the
    // transfer.
    imageAdvert_ = ad;
    if (startTransfer) imageTransfer_ = startTransfer(ad->imageURL, maxImageBytes);
    if (!imageTransfer_) ImageFailed("no web access");
}

// Each failure leaves through ImageFailed(), which sets the retry wait and frees the single image
// place.
void VmHouseAdManager::AdvanceImageDownload() {
    if (!imageTransfer_) return;
    std::optional<HouseAdTransfer::Result> result = imageTransfer_->Poll();
    if (!result) return;
    imageTransfer_.reset();
    if (!result->error.empty()) return ImageFailed(Log::Clip(result->error));
    std::optional<PngCodec::ImageSize> size =
        PngCodec::WellFormedPng(result->body) ? PngCodec::Info(result->body) : std::nullopt;
    if (!size) return ImageFailed("not a PNG image");
    if (size->width > maxImageSide || size->height > maxImageSide)
        return ImageFailed("image too large (" + std::to_string(size->width) + "x" + std::to_string(size->height) + ")");
    auto pixels = std::make_shared<PngCodec::Pixels>(PngCodec::Decode(result->body));
    if (pixels->empty()) return ImageFailed("image could not be decoded");
    VmHouseAdRef ad = std::move(imageAdvert_);
    ad->image = pixels;
    ad->imageRetryDelay = 0.0;
    // The image is already set, so a failed save costs only a new download in a later run.
    Files::CreateDirectories(cachePath);
    if (std::string err = PngCodec::Save(ImageCachePath(*ad), pixels->width, pixels->height, pixels->rgba);
        !err.empty())
        Log::Error("VmHouseAdManager: could not cache the image: " + err);
    m_IsDownloadingImage = false;
    AdvertImageDownloaded(ad->slotId);
}

// The wait doubles per advert: 4 seconds, then 8, 16 and so on to 2048 after the tenth failure;
// the next would be 4096 and is held at 3600. A successful download resets it to zero.
void VmHouseAdManager::ImageFailed(const std::string& error) {
    Log::Error("Image Download error: " + error);
    if (imageAdvert_) {
        // Without a wait a broken image would be requested every frame.
        imageAdvert_->imageRetryDelay = imageAdvert_->imageRetryDelay <= 0.0
                                            ? firstImageRetrySeconds
                                            : std::min(imageAdvert_->imageRetryDelay * 2.0, maxImageRetrySeconds);
        imageAdvert_->nextImageTry = now() + imageAdvert_->imageRetryDelay;
    }
    imageAdvert_.reset();
    imageTransfer_.reset();
    m_IsDownloadingImage = false;
}

}  // namespace emberloft
