// Serialization: typed preference access and the keys built from names.
#include <array>
#include <cmath>
#include <string>

#include "persistence/DataVersionUpdater.h"
#include "persistence/PreferenceKeys.h"
#include "persistence/Serialization.h"
#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/store/PreferenceStore.h"
#include "ui/VmUtility.h"
#include "world/World.h"

namespace emberloft {
namespace K = PreferenceKeys;
namespace {

// Gives the open store or null, so every accessor below has a case for null: writes are dropped,
// and reads return the caller's default or false.
PreferenceStore* Store() {
    PreferenceStore* s = PreferenceStore::Current();
    if (!s) {
        // Once per host, not once per read.
        struct Warned {
            bool done = false;
        };
        // This has to be a reference into the host's part. With a plain bool copy the assignment
        // below would be lost and the warning would repeat on each call.
        bool& warned = HostContext::Current().Part<Warned>().done;
        if (!warned) Log::Warning("Serialization: no preference store is open; preferences are not kept");
        warned = true;
    }
    return s;
}

// Maps the four categories that have their own video counter to its key. Everything else, None
// included, gives null, and both callers must test for that before using the key.
const char* VideoKey(BlockObj::BlockCategory category) {
    switch (category) {
        case BlockObj::BlockCategory::Basic: return K::basicvideos;
        case BlockObj::BlockCategory::Special: return K::specialvideos;
        case BlockObj::BlockCategory::Flower: return K::flowervideos;
        case BlockObj::BlockCategory::House: return K::housevideos;
        default: return nullptr;
    }
}

}  // namespace

// Bools are kept as integers, 1 or 0, and GetBool accepts exactly 1. A stored 2 therefore reads as
// false.
void Serialization::SetBool(std::string_view key, bool flag) { SetInt(key, flag ? 1 : 0); }
bool Serialization::GetBool(std::string_view key, bool) {
    // An absent key reads false whatever the caller's default.
    return GetInt(key, 0) == 1;
}
void Serialization::SetInt(std::string_view key, int value) {
    if (auto* s = Store()) s->SetInt(key, value);
}
// The default is used twice over: here when no store is open, and by passing it on to the store's
// own lookup.
int Serialization::GetInt(std::string_view key, int defaultValue) {
    auto* s = Store();
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}
void Serialization::SetFloat(std::string_view key, float value) {
    if (auto* s = Store()) s->SetFloat(key, value);
}
float Serialization::GetFloat(std::string_view key, float defaultValue) {
    auto* s = Store();
    return s ? s->GetFloat(key, defaultValue) : defaultValue;
}
void Serialization::SetString(std::string_view key, std::string_view value) {
    if (auto* s = Store()) s->SetString(key, value);
}
std::string Serialization::GetString(std::string_view key, std::string_view defaultValue) {
    auto* s = Store();
    return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}
bool Serialization::HasKey(std::string_view key) {
    auto* s = Store();
    return s && s->HasKey(key);
}
// The setters in this file only hand values to the store. This is the one method here that calls
// the store's Save.
void Serialization::SavePrefs() {
    if (auto* s = Store()) s->Save();
}

// The name of a type or category is itself the stored key, so renaming one cuts it off from what
// was saved under the old name. An empty name means there is no key, and callers check for that
// before they read or write.
std::string_view Serialization::KeyOf(BlockObj::BlockType type) { return BlockObj::BlockTypeName(type); }
std::string_view Serialization::KeyOf(BlockObj::BlockCategory category) { return BlockObj::BlockCategoryName(category); }
std::string_view Serialization::KeyOf(Creature::CreatureType type) { return Creature::TypeName(type); }

void Serialization::SetBlockUnlocked(const BlockObj& blockObj, bool flag) {
    SetBlockUnlocked(blockObj.type, blockObj.category, flag);
}

// Stores the kind's flag and adds one to the counter of its category, which
// GetBlocksInCategoryUnlocked reads back. A kind without a name is logged and nothing is written.
void Serialization::SetBlockUnlocked(BlockObj::BlockType type, BlockObj::BlockCategory category, bool flag) {
    std::string_view kind = KeyOf(type);
    if (kind.empty()) {
        Log::Warning("Serialization: no key for block kind " + std::to_string(static_cast<int>(type)));
        return;
    }
    // This must come before the counter is raised: a kind that already reads as unlocked returns
    // here, so unlocking it twice counts once.
    if (GetBool(kind)) return;
    std::string_view counter = KeyOf(category);
    // A category without a name has no counter, yet the kind itself is still stored below. A
    // counter that was never written reads 0 and becomes 1.
    if (!counter.empty()) SetInt(counter, GetInt(counter, 0) + 1);
    SetBool(kind, flag);
}

bool Serialization::GetBlockUnlocked(const BlockObj& blockObj, bool defaultValue) {
    std::string_view kind = KeyOf(blockObj.type);
    return !kind.empty() && GetBool(kind, defaultValue);
}
bool Serialization::GetBlockUnlocked(BlockObj::BlockType type) {
    std::string_view kind = KeyOf(type);
    return !kind.empty() && GetBool(kind);
}

// The default comes back in two cases: the category has no name, or its counter was never written.
int Serialization::GetBlocksInCategoryUnlocked(BlockObj::BlockCategory category, int defaultValue) {
    std::string_view counter = KeyOf(category);
    return counter.empty() ? defaultValue : GetInt(counter, defaultValue);
}

void Serialization::SetCreatureUnlocked(Creature::CreatureType type, bool flag) {
    // The starting kinds, values 0 to 2, read as unlocked and return here, so this method never
    // adds them to the creature count. The same test keeps a kind that is already stored from
    // being counted twice.
    if (GetCreatureUnlocked(type)) return;
    std::string_view kind = KeyOf(type);
    if (kind.empty()) return;
    SetBool(kind, flag);
    SetInt(K::creatures, GetInt(K::creatures, 0) + 1);
}

bool Serialization::GetCreatureUnlocked(Creature::CreatureType type) {
    auto v = static_cast<int>(type);
    // Answered before any lookup, so these kinds are available even when no store is open.
    if (v >= 0 && v <= 2) return true;  // the three starting kinds are always free
    std::string_view kind = KeyOf(type);
    return !kind.empty() && GetBool(kind);
}

int Serialization::GetNumberCreaturesUnlocked() { return GetInt(K::creatures, 0); }
void Serialization::SetNumberCreaturedUnlocked(int number) { SetInt(K::creatures, number); }

int Serialization::GetVideosWatched(BlockObj::BlockCategory category) {
    const char* key = VideoKey(category);
    return key ? GetInt(key, 0) : 0;
}

// With a category that has its own key, the amount replaces the count outright. None stands for
// all four counters, but there only low counts are replaced. With amount 5 and counts basic 3,
// house 0, flower absent and special 1, basic stays 3 and the other three become 5.
void Serialization::SetVideosWatched(int amount, BlockObj::BlockCategory category) {
    if (const char* key = VideoKey(category)) {
        SetInt(key, amount);
        return;
    }
    // A category that has no key and is not None changes nothing.
    if (category != BlockObj::BlockCategory::None) return;
    // The default of 1 makes an absent counter pass the test below, so it is written as well.
    for (const char* key : {K::basicvideos, K::housevideos, K::flowervideos, K::specialvideos})
        if (GetInt(key, 1) <= 1) SetInt(key, amount);
}

int Serialization::OldGetVideosWatched() { return GetInt(K::videos, 0); }

// Joins the prefix, the world name and the axis letter, which gives each world name three separate
// floats. Saving and loading both build their keys here; if either side built them differently,
// stored positions would no longer be found.
std::string Serialization::PlayerPosKey(std::string_view worldName, char axis) {
    std::string k = K::playerId;
    k += worldName;
    k += axis;
    return k;
}

void Serialization::SavePlayerPos(const Vector3& position, const World& world) { SavePlayerPos(position, world.worldName); }
void Serialization::SavePlayerPos(const Vector3& position, std::string_view worldName) {
    SetFloat(PlayerPosKey(worldName, 'x'), position.x);
    SetFloat(PlayerPosKey(worldName, 'y'), position.y);
    SetFloat(PlayerPosKey(worldName, 'z'), position.z);
}
Vector3 Serialization::GetPlayerPos(const World& world) { return GetPlayerPos(world.worldName); }
Vector3 Serialization::GetPlayerPos(std::string_view worldName) {
    // Each axis falls back to its own start value, so a world that was never saved yields the full
    // start position.
    const Vector3 stored{GetFloat(PlayerPosKey(worldName, 'x'), K::PlayerStartX),
                         GetFloat(PlayerPosKey(worldName, 'y'), K::PlayerStartY),
                         GetFloat(PlayerPosKey(worldName, 'z'), K::PlayerStartZ)};
    // A stored number is input: a value that is not finite or lies far outside the world
    // would reach integer casts in streaming.
    auto playable = [](float v) { return std::isfinite(v) && std::fabs(v) <= K::PlayerPosLimit; };
    // One bad coordinate rejects all three; otherwise the player could land at a mix of stored and
    // default values.
    if (playable(stored.x) && playable(stored.y) && playable(stored.z)) return stored;
    Log::Warning("Serialization: ignoring the stored player position (" + std::to_string(stored.x) + ", " +
                 std::to_string(stored.y) + ", " + std::to_string(stored.z) + ") of world \"" + Log::Clip(worldName) +
                 "\"; the player starts at the default");
    return {K::PlayerStartX, K::PlayerStartY, K::PlayerStartZ};
}

void Serialization::SaveSettings(bool soundOn, int quality, float sensitivity) {
    SetInt(K::Quality, quality);
    SetBool(K::SoundOn, soundOn);
    SetFloat(K::Sensitivity, sensitivity);
}
// Reads false while the key is absent, because GetBool falls back to 0. Quality and sensitivity
// have defaults of their own instead.
bool Serialization::GetSoundOn() { return GetBool(K::SoundOn); }
int Serialization::GetQuality() { return GetInt(K::Quality, K::QualityDefault); }
float Serialization::GetSensitivity() { return GetFloat(K::Sensitivity, K::SensitivityDefault); }
bool Serialization::GetRated() { return GetBool(K::Rated); }
void Serialization::SetRated() { SetBool(K::Rated, true); }

// Only the key is scrambled; the flag is stored as a plain 1 or 0. Setter and getter must apply
// the same function to the key, or the getter looks under a different entry.
void Serialization::SetBoolSecure(std::string_view key, bool flag) { SetBool(VmUtility::ScrambleStringFlip(key), flag); }
bool Serialization::GetBoolSecure(std::string_view key, bool defaultValue) {
    return GetBool(VmUtility::ScrambleStringFlip(key), defaultValue);
}
void Serialization::SetStringSecure(std::string_view key, std::string_view value) {
    SetString(VmUtility::ScrambleStringFlip(key), value);
}
std::string Serialization::GetStringSecure(std::string_view key, std::string_view defaultValue) {
    return GetString(VmUtility::ScrambleStringFlip(key), defaultValue);
}
// Writes two entries that belong together: the number under the scrambled key, and the scrambled
// text of the number under the plain key. Changing one without the other makes GetIntSecure return
// its default.
void Serialization::SetIntSecure(std::string_view key, int value) {
    SetInt(VmUtility::ScrambleStringFlip(key), value);
    SetString(key, VmUtility::ScrambleStringFlip(std::to_string(value)));
}
// Scrambles the number again and compares texts, so the check text never has to be turned back
// into a number. A stored 7 is compared as the scrambled "7" with whatever the plain key holds.
int Serialization::GetIntSecure(std::string_view key, int defaultValue) {
    int stored = GetInt(VmUtility::ScrambleStringFlip(key), 0);
    // The check text under the plain key must match the number, or the number was edited.
    if (VmUtility::ScrambleStringFlip(std::to_string(stored)) == GetString(key, "")) return stored;
    return defaultValue;
}

// Runs the data update once per set of preferences, using a stored mark. Without an open store the
// mark is not kept, so the update would run on each call.
void Serialization::UpdateSaveData() {
    if (GetInt(K::Played19Update, 0) == 1) return;
    // The mark is set before the update starts, so an update that stops partway is not tried
    // again.
    SetInt(K::Played19Update, 1);
    DataVersionUpdater::OnePointNineUpdate(OldGetVideosWatched());
}

}  // namespace emberloft
