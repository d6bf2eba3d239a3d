#pragma once
// One house advert as read from the advert list, with its image once loaded.
#include <memory>
#include <string>

#include "platform/store/PngCodec.h"

namespace emberloft {

struct VmHouseAd {
    int updateTime = 0;
    std::string slotId;
    std::string adURL;
    std::string imageURL;
    bool HD = false;
    float x = 0.0f, y = 0.0f;
    bool active = false;
    bool defaultAd = false;
    /// Empty until the cached or downloaded image is loaded.
    std::shared_ptr<const PngCodec::Pixels> image;

    /// A failing image download is retried no sooner than this (seconds on the
    /// manager's clock), with the wait doubling after each failure.
    double nextImageTry = 0.0;
    double imageRetryDelay = 0.0;

    void AdvertPressed() const;
};

using VmHouseAdRef = std::shared_ptr<VmHouseAd>;

}  // namespace emberloft
