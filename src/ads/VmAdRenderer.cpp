/*
 * Keeps one house advert for a slot and copies its picture into a texture for the child image.
 * Switching on subscribes to the house advert manager and looks for an advert at once. While the
 * slot is empty, arriving lists and images trigger another look, and Update also asks the server
 * at intervals. An advert may be chosen before its image exists, in which case Update finishes the
 * job later.
 */
#include "ads/VmAdRenderer.h"

#include "ads/PluginInterface.h"
#include "ads/VmHouseAdInterface.h"
#include "ads/VmHouseAdManager.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RawImage.h"

namespace emberloft {

void VmAdRenderer::OnSwitchedOn() {
    // Subscribes first, so an event raised during the lookup is not missed.
    Listen(true);
    GetAdvert();
}

void VmAdRenderer::OnSwitchedOff() { Listen(false); }

void VmAdRenderer::Listen(bool on) {
    // Always drops the old subscriptions first, so calling this twice with true does not subscribe
    // twice. The identifiers belong to the manager in listenedTo_, which may differ from the
    // present one.
    if (VmHouseAdManager* old = listenedTo_.Get()) {
        old->OnAdsFetched.Unsubscribe(fetchedId_);
        old->advertImageDownloaded.Unsubscribe(imageId_);
    }
    listenedTo_.Reset();
    if (!on) return;
    VmHouseAdManager* m = PluginInterface::HouseAdInstance();
    if (!m) return;
    listenedTo_.Reset(m);
    ObjectRef<VmAdRenderer> self(this);
    // Only an empty slot looks again: a shown advert keeps its place in the rotation.
    fetchedId_ = m->OnAdsFetched.Subscribe([self] {
        if (VmAdRenderer* r = self.Get(); r && !r->advert) r->GetAdvert();
    });
    imageId_ = m->advertImageDownloaded.Subscribe([self](const std::string&) {
        if (VmAdRenderer* r = self.Get(); r && !r->advert) r->GetAdvert();
    });
}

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
    // A negative lastRetry_ means no try yet, so the first goes through at once. After a try at
    // 100.0, a frame at 159.9 returns and one at 160.0 asks again.
    if (lastRetry_ >= 0.0 && now - lastRetry_ < retrySeconds) return;
    lastRetry_ = now;
    m->GetXMLFromServer(true);
    // Looks at what the manager holds now; a list that arrives later comes through OnAdsFetched.
    GetAdvert();
}

void VmAdRenderer::GetAdvert() {
    VmHouseAdManager* m = PluginInterface::HouseAdInstance();
    if (!m) return;
    const std::string own = PluginInterface::GetPackageName();
    // With no package name known, no advert counts as the game's own.
    auto isOwn = [&own](const VmHouseAdRef& ad) { return ad && !own.empty() && ad->adURL == own; };
    VmHouseAdRef ad = m->GetAdFromSlot(slotName);
    if (!ad || isOwn(ad)) ad = m->GetAdFromSlot(slotName + "FallBack");
    if (!ad || isOwn(ad)) {
        // An empty advert lets Update and the subscriptions look again.
        advert = nullptr;
        return;
    }
    SetAdvert(std::move(ad));
}

void VmAdRenderer::SetAdvert(VmHouseAdRef ad) {
    advert = std::move(ad);
    // The advert is kept even without a usable image, so Click already works and Update can retry.
    if (!advert || !advert->image || advert->image->empty()) return;
    auto texture = std::make_shared<Texture>(advert->image->width, advert->image->height);
    texture->name = "HouseAd/" + advert->slotId;
    texture->filter = TextureFilter::Bilinear;
    texture->pixels() = advert->image->rgba;
    texture->MarkChanged();
    // Stops Update from building the texture again each frame.
    shown_ = texture;
    if (RawImage* image = FindComponentBelow<RawImage>(true)) {
        image->texture = texture;
        // The slot's image may be kept clear until it has an advert to show.
        image->color.a = 1.0f;
    }
}

void VmAdRenderer::Click() {
    if (advert) VmHouseAdInterface::OpenHouseAdUrl(advert->adURL, slotName);
}

void VmAdRenderer::Close() { sceneObject()->SetActive(false); }

}  // namespace emberloft
