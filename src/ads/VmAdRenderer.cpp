#include "ads/VmAdRenderer.h"

#include "ads/PluginInterface.h"
#include "ads/VmHouseAdInterface.h"
#include "ads/VmHouseAdManager.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RawImage.h"

namespace emberloft {

void VmAdRenderer::Update() {
    // The advert may have been chosen before its image arrived.
    if (advert) {
        if (!shown_ && advert->image) SetAdvert(advert);
        return;
    }
    if (!PluginInterface::InternetReachable()) return;
    VmHouseAdManager* m = PluginInterface::HouseAdInstance();
    if (!m) return;
    double now = Time::realTime();
    if (lastRetry_ >= 0.0 && now - lastRetry_ < retrySeconds) return;
    lastRetry_ = now;
    m->GetXMLFromServer(true);
    GetAdvert();
}

void VmAdRenderer::GetAdvert() {
    VmHouseAdManager* m = PluginInterface::HouseAdInstance();
    if (!m) return;
    const std::string own = PluginInterface::GetPackageName();
    auto isOwn = [&own](const VmHouseAdRef& ad) { return ad && !own.empty() && ad->adURL == own; };
    VmHouseAdRef ad = m->GetAdFromSlot(slotName);
    if (!ad || isOwn(ad)) ad = m->GetAdFromSlot(slotName + "FallBack");
    if (!ad || isOwn(ad)) {
        advert = nullptr;
        return;
    }
    SetAdvert(std::move(ad));
}

void VmAdRenderer::SetAdvert(VmHouseAdRef ad) {
    advert = std::move(ad);
    if (!advert || !advert->image || advert->image->empty()) return;
    auto texture = std::make_shared<Texture>(advert->image->width, advert->image->height);
    texture->name = "HouseAd/" + advert->slotId;
    texture->filter = TextureFilter::Bilinear;
    texture->pixels() = advert->image->rgba;
    texture->MarkChanged();
    shown_ = texture;
    if (RawImage* image = FindComponentBelow<RawImage>(true)) image->texture = texture;
}

void VmAdRenderer::Click() {
    if (advert) VmHouseAdInterface::OpenHouseAdUrl(advert->adURL, slotName);
}

void VmAdRenderer::Close() { sceneObject()->SetActive(false); }

}  // namespace emberloft
