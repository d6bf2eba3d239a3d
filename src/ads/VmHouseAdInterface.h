#pragma once
// Opens an advertised app in the store.
#include <string>

namespace emberloft {

class VmHouseAdInterface {
public:
    static void OpenHouseAdUrl(const std::string& urlLink, const std::string& fromSlotId = {});
    /// There is no page of more games; kept so screens can offer the button.
    static void OpenMoreGamesPage() {}
};

}  // namespace emberloft
