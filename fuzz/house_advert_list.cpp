// libFuzzer target for downloaded house-advert data. Any bytes, as the advert list,
// must parse or be refused without a crash or unbounded growth, a refused list must
// leave the previous one as it was, and every advert's image file must lie directly
// in the cache folder. The same bytes, as an image, must pass or fail the header
// check without decoding anything larger than the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ads/VmHouseAdManager.h"
#include "platform/store/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    emberloft::VmHouseAdManager manager("/nonexistent-fuzz-data", nullptr);
    manager.ParseXmlFile("<r><ad slotid=\"keep\" updatetime=\"1\"/></r>");
    bool parsed = manager.ParseXmlFile(text);
    if (!parsed && manager.AdvertList().size() != 1) std::abort();
    for (const auto& ad : manager.AdvertList()) {
        if (manager.ImageCachePath(*ad).parent_path() != manager.CachePath()) std::abort();
        manager.GetAdsWithSlotID(ad->slotId);
    }

    std::vector<std::uint8_t> bytes(data, data + size);
    // Decoded only past the same checks the manager makes.
    if (!emberloft::PngCodec::WellFormedPng(bytes)) return 0;
    if (auto info = emberloft::PngCodec::Info(bytes)) {
        if (info->width <= 0 || info->height <= 0) std::abort();
        if (info->width <= emberloft::VmHouseAdManager::maxImageSide &&
            info->height <= emberloft::VmHouseAdManager::maxImageSide) {
            auto pixels = emberloft::PngCodec::Decode(bytes);
            if (!pixels.empty() && pixels.rgba.size() != static_cast<std::size_t>(pixels.width) *
                                                             static_cast<std::size_t>(pixels.height) * 4)
                std::abort();
        }
    }
    return 0;
}
