#pragma once
// A named rotation over the adverts whose slot id contains the name.
#include <string>
#include <vector>

#include "ads/VmHouseAd.h"

namespace emberloft {

class VmHouseAdSlot {
public:
    std::string Name;
    VmHouseAdRef DefaultAdvert;

    void AddAdvert(VmHouseAdRef ad) { m_AdList.push_back(std::move(ad)); }
    /// The adverts in turn, starting again after the last; null for an empty slot.
    VmHouseAdRef GetNextAdvert();
    void Reverse();
    const std::vector<VmHouseAdRef>& Adverts() const { return m_AdList; }

private:
    int m_CurrentIndex = 0;
    std::vector<VmHouseAdRef> m_AdList;
};

}  // namespace emberloft
