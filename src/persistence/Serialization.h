#pragma once
// The game's persistence in one static class:
//  - world files: one file per chunk holding its changed cells, one creature file per
//    world, and the built-in templates "SaveData/x,y,z" and "SaveData/dragons";
//  - typed access to the preference store and the keys built from names (unlocks,
//    video counters, the player position, settings), the scrambled keys;
//  - the one-time migration of an older release's data (UpdateSaveData).
// Failures are logged with the "Serialization: " prefix and returned as values.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/BlockObj.h"
#include "platform/core/Math.h"
#include "world/Creature.h"
#include "world/WorldPos.h"

namespace emberloft {

class World;
class Save;
namespace VmVoxel {
class Chunk;
}

class Serialization {
public:
    // ---- World files ----
    static constexpr const char* saveFolderName = "voxelGameSaves";
    static constexpr const char* creatureFileName = "creature.bin";
    static constexpr const char* templateFolder = "SaveData/";
    static constexpr const char* creatureTemplateName = "dragons";
    static constexpr const char* defaultWorldName = "world2";

    /// <data folder>/voxelGameSaves/<worldName>/ (with the trailing slash); created if missing.
    static std::string SaveLocation(std::string_view worldName);
    /// "x,y,z.bin" of a chunk origin, e.g. "-10,0,20.bin".
    static std::string FileName(const WorldPos& chunkPos);
    /// "SaveData/x,y,z": the built-in template of a chunk origin.
    static std::string TemplatePath(const WorldPos& chunkPos);

    /// Writes the chunk's changed cells to its file. Nothing is written (and an existing file
    /// stays) when no cell is changed. False, logged, when the file cannot be written; the
    /// previous file is then untouched. A file found unreadable this run, or damaged and
    /// impossible to keep aside, is never written over: the chunk is skipped (true; the
    /// file was named in the log once, when found).
    static bool SaveChunk(VmVoxel::Chunk& chunk);
    /// Lays the chunk's file, or else its built-in template, over the freshly generated chunk.
    /// False when there is neither, or when the source is damaged (the chunk stays as
    /// generated, the error is logged with the file name, the file is left alone).
    static bool Load(VmVoxel::Chunk& chunk);
    /// Lays a decoded record over a chunk; false (nothing changed) when a key lies outside the chunk.
    static bool Overlay(VmVoxel::Chunk& chunk, const Save& save, std::string& error);

    /// Saves the creatures under their cells. Nothing is written when the list is empty.
    /// A creature whose cell is taken is kept in the nearest free cell above it.
    static bool SaveCreatures(const std::vector<std::shared_ptr<Creature>>& creatures, const World& world);
    static bool SaveCreatures(const std::vector<std::shared_ptr<Creature>>& creatures, std::string_view worldName);
    /// The world's creature file, else the built-in starting creatures, else nothing.
    static std::optional<std::vector<std::shared_ptr<Creature>>> LoadCreatures(const World& world);
    static std::optional<std::vector<std::shared_ptr<Creature>>> LoadCreatures(std::string_view worldName);

    /// The record of a save file's bytes (logs nothing); exposed for tools and tests.
    static std::optional<Save> Decode(const std::vector<std::uint8_t>& bytes, std::string& error);
    static std::vector<std::uint8_t> Encode(const Save& save);

    // ---- Preference store ----
    /// 1 or 0.
    static void SetBool(std::string_view key, bool flag);
    /// The stored int is 1; an absent key reads false whatever the default.
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    /// Makes every preference written so far durable.
    static void SavePrefs();

    /// Unlocks a block kind once: the category's counter rises by one, then flag is stored under the kind's name.
    static void SetBlockUnlocked(const BlockObj& blockObj, bool flag);
    static void SetBlockUnlocked(BlockObj::BlockType type, BlockObj::BlockCategory category, bool flag);
    static bool GetBlockUnlocked(const BlockObj& blockObj, bool defaultValue = false);
    static bool GetBlockUnlocked(BlockObj::BlockType type);
    static int GetBlocksInCategoryUnlocked(BlockObj::BlockCategory category, int defaultValue = 0);

    /// Kinds 0-2 are free and never stored; others are stored once and counted in "creatures".
    static void SetCreatureUnlocked(Creature::CreatureType type, bool flag);
    static bool GetCreatureUnlocked(Creature::CreatureType type);
    static int GetNumberCreaturesUnlocked();
    static void SetNumberCreaturedUnlocked(int number);

    /// The category's video counter; 0 for None.
    static int GetVideosWatched(BlockObj::BlockCategory category);
    /// Stores the counter of one category. For None: each of the four counters that is at
    /// most 1 (absent reads 1) is set to amount, larger ones are left alone.
    static void SetVideosWatched(int amount, BlockObj::BlockCategory category);
    /// The older release's single counter ("videos").
    static int OldGetVideosWatched();

    static void SavePlayerPos(const Vector3& position, const World& world);
    static void SavePlayerPos(const Vector3& position, std::string_view worldName);
    /// The saved position; (0, 100, 10) when none is stored.
    static Vector3 GetPlayerPos(const World& world);
    static Vector3 GetPlayerPos(std::string_view worldName);
    /// Keys of the player position: "Player" + world name + "x", "y" or "z".
    static std::string PlayerPosKey(std::string_view worldName, char axis);

    static void SaveSettings(bool soundOn, int quality, float sensitivity);
    static bool GetSoundOn();
    static int GetQuality();
    static float GetSensitivity();
    static bool GetRated();
    static void SetRated();

    /// Scrambled keys: the store key is ScrambleStringFlip(key). A secure int also keeps the
    /// scrambled text of its value under the plain key, so an edited number is ignored.
    static void SetBoolSecure(std::string_view key, bool flag);
    static bool GetBoolSecure(std::string_view key, bool defaultValue = false);
    static void SetStringSecure(std::string_view key, std::string_view value);
    static std::string GetStringSecure(std::string_view key, std::string_view defaultValue = {});
    static void SetIntSecure(std::string_view key, int value);
    static int GetIntSecure(std::string_view key, int defaultValue = 0);

    /// Runs the one-time migration from the older release, once per installation.
    static void UpdateSaveData();

    /// The preference key of a block kind, category or creature kind (its member name).
    static std::string_view KeyOf(BlockObj::BlockType type);
    static std::string_view KeyOf(BlockObj::BlockCategory category);
    static std::string_view KeyOf(Creature::CreatureType type);
};

}  // namespace emberloft
