/*
 * Keeps the named sprites in a map that belongs to the current HostContext, so a call sees only
 * the sprites registered under that context.
 */
#include "platform/ui/UiSprites.h"

#include <map>

#include "platform/core/HostContext.h"

namespace emberloft::UiSprites {

namespace {
struct SpriteTable {
    std::map<std::string, UiSprite, std::less<>> table;
};
std::map<std::string, UiSprite, std::less<>>& Table() { return HostContext::Current().Part<SpriteTable>().table; }
}  // namespace

void Register(UiSprite sprite) {
    // Copied before the move below empties the sprite's name. Registering a name again replaces
    // its sprite.
    std::string key = sprite.name;
    Table()[key] = std::move(sprite);
}

void Unregister(std::string_view name) {
    auto it = Table().find(name);
    if (it != Table().end()) Table().erase(it);
}

const UiSprite* Find(std::string_view name) {
    auto it = Table().find(name);
    // Points into the map: adding other names leaves it valid, erasing this one does not.
    return it == Table().end() ? nullptr : &it->second;
}

void Clear() { Table().clear(); }

}  // namespace emberloft::UiSprites
