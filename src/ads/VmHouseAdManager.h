#pragma once
// The house-advert list: loaded from its cache under "HouseAds/" in the data folder,
// refreshed from the advert server at most hourly (or when forced), and each active
// advert's image fetched once and cached as PNG. Downloads are advanced by Update()
// once per frame, one XML and one image transfer at a time; no threads.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/VmHouseAd.h"
#include "ads/VmHouseAdSlot.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace emberloft {

class PreferenceStore;

/// One web transfer in flight; Poll() is called once per frame until it gives a result.
class HouseAdTransfer {
public:
    struct Result {
        std::string error;  ///< empty on success
        std::vector<std::uint8_t> body;
    };
    virtual ~HouseAdTransfer() = default;
    virtual std::optional<Result> Poll() = 0;
};
/// Starts a transfer of url whose body may not exceed maxBytes.
using HouseAdTransferStarter = std::function<std::unique_ptr<HouseAdTransfer>(const std::string& url, std::size_t maxBytes)>;

class VmHouseAdManager : public Component {
public:
    static constexpr const char* objectName = "VmHouseAdManager";
    static constexpr int MINUTES_BEFORE_XML_REFRESH = 60;
    static constexpr const char* timeOfLastUpdateKey = "TimeOfLastAdvertUpdate";
    static constexpr const char* xmlCopyKey = "HOUSEADXML";
    static constexpr double xmlDownloadDelaySeconds = 2.0;
    /// Bodies beyond these are refused: the list and its images are small.
    static constexpr std::size_t maxXmlBytes = std::size_t{1} << 20;
    static constexpr std::size_t maxImageBytes = std::size_t{4} << 20;
    static constexpr int maxImageSide = 2048;
    /// Failing image downloads wait this long, doubling up to the maximum.
    static constexpr double firstImageRetrySeconds = 4.0;
    static constexpr double maxImageRetrySeconds = 3600.0;

    /// The game's: the data folder, the preference store and the keys' server address.
    VmHouseAdManager();
    /// dataFolder: the application's persistent data folder; prefs may be null (nothing stored).
    VmHouseAdManager(const std::filesystem::path& dataFolder, PreferenceStore* prefs);

    /// The server address (the keys resource's "HouseAds/AndroidLink"); empty: nothing is requested.
    std::string serverAddress;
    /// How transfers are made (web requests unless replaced); without one every request fails with a logged error.
    HouseAdTransferStarter startTransfer;
    /// Seconds on a steady clock (routine waits, retry backoff) and the local wall clock.
    std::function<double()> now;
    std::function<std::time_t()> wallClock;

    Event<> advertDataUpdated;
    Event<const std::string&> advertImageDownloaded;
    Event<> OnAdsFetched;

    void Create() { GetXMLFromServer(true); }
    void GetXMLFromServer(bool force);
    void LoadXmlFromCache();
    bool RequiresXmlUpdate() const;
    /// Adds the document's adverts to the list; false (logged, list unchanged) for a damaged document.
    bool ParseXmlFile(const std::string& xml);

    std::shared_ptr<VmHouseAdSlot> GetAdsWithSlotID(const std::string& slot);
    VmHouseAdRef GetAdFromSlot(const std::string& slot) { return GetAdsWithSlotID(slot)->GetNextAdvert(); }
    VmHouseAdRef GetAdvertAtSlot(const std::string& slot, bool allowNullImage = false);
    std::shared_ptr<const PngCodec::Pixels> GetLocalImage(const std::filesystem::path& path) const;

    /// The advert's image file in the cache folder; the slot id is reduced to a safe
    /// form first, so no downloaded text can name a file elsewhere.
    std::filesystem::path ImageCachePath(const VmHouseAd& ad) const;

    /// Once per frame: advances the XML download and starts or advances the next image download.
    void Update() override;

    virtual void AdvertDataUpdated() { advertDataUpdated.Invoke(); }
    virtual void AdvertImageDownloaded(const std::string& slotId) { advertImageDownloaded.Invoke(slotId); }

    const std::vector<VmHouseAdRef>& AdvertList() const { return m_AdvertList; }
    const std::string& XmlSource() const { return m_XmlSrc; }
    bool IsDownloadingNewXML() const { return m_IsDownloadingNewXML; }
    bool IsDownloadingImage() const { return m_IsDownloadingImage; }
    const std::filesystem::path& CachePath() const { return cachePath; }
    const std::filesystem::path& XmlCacheFilePath() const { return xmlCacheFilePath; }

private:
    void StartDownloadRoutine();
    void AdvanceXmlDownload();
    void FinishXmlDownload();
    void TakeDownloadedXml(const std::vector<std::uint8_t>& body);
    void StartImageRoutine(const VmHouseAdRef& ad);
    void AdvanceImageDownload();
    void ImageFailed(const std::string& error);
    std::string XmlAddress() const { return serverAddress + "/true"; }

    std::vector<VmHouseAdRef> m_AdvertList;
    std::string m_XmlSrc;
    bool m_IsDownloadingNewXML = false;
    bool m_IsDownloadingImage = false;
    std::filesystem::path cachePath;
    std::filesystem::path xmlCacheFilePath;
    std::map<std::string, std::shared_ptr<VmHouseAdSlot>, std::less<>> m_AdSlots;
    PreferenceStore* prefs_ = nullptr;

    double xmlWaitUntil_ = 0.0;
    bool xmlWaiting_ = false;
    std::unique_ptr<HouseAdTransfer> xmlTransfer_;
    VmHouseAdRef imageAdvert_;
    std::unique_ptr<HouseAdTransfer> imageTransfer_;
};

}  // namespace emberloft
