/*
 * Steps through a slot's adverts and passes a pressed advert's address to the native store call,
 * doing nothing when there is no native instance.
 */
#include "ads/VmHouseAdSlot.h"

#include <algorithm>

#include "ads/NativeManager.h"
#include "ads/PluginInterface.h"
#include "ads/VmHouseAdInterface.h"

namespace emberloft {

VmHouseAdRef VmHouseAdSlot::GetNextAdvert() {
    if (m_AdList.empty()) return nullptr;
    // With three adverts the calls use indexes 0, 1, 2; the stored 3 is then out of range and
    // wraps to 0.
    if (m_CurrentIndex < 0 || static_cast<std::size_t>(m_CurrentIndex) >= m_AdList.size()) m_CurrentIndex = 0;
    return m_AdList[static_cast<std::size_t>(m_CurrentIndex++)];
}

void VmHouseAdSlot::Reverse() { std::reverse(m_AdList.begin(), m_AdList.end()); }

void VmHouseAdInterface::OpenHouseAdUrl(const std::string& urlLink, const std::string& /*fromSlotId*/) {
    if (NativeManager* native = PluginInterface::NativeInstance()) native->OpenStoreToApp(urlLink);
}

void VmHouseAd::AdvertPressed() const { VmHouseAdInterface::OpenHouseAdUrl(adURL, slotId); }

}  // namespace emberloft
