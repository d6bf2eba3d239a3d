// Serialization: chunk and creature files and their built-in templates.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <unordered_set>

#include "persistence/Save.h"
#include "persistence/SaveCodec.h"
#include "persistence/Serialization.h"
#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/store/AppFolders.h"
#include "platform/store/Files.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/Creature.h"
#include "world/World.h"

namespace emberloft {
namespace {

struct FileState {
    // Files that failed to load under this host: before one is replaced it is kept aside as
    // "<name>.damaged", so a bad sector or a bug never silently destroys a player's work.
    std::set<std::string> damaged;
    // Folders made (and swept) under this host. Every chunk load asks for its folder, so it
    // is made once rather than checked each time; a write recreates it should it go away.
    std::unordered_set<std::string> ready;
};
FileState& Files_() { return HostContext::Current().Part<FileState>(); }

std::set<std::string>& DamagedFiles() { return Files_().damaged; }

void KeepDamagedCopy(const std::string& path) {
    auto& damaged = DamagedFiles();
    auto it = damaged.find(path);
    if (it == damaged.end()) return;
    damaged.erase(it);
    std::error_code ec;
    std::filesystem::rename(path, path + ".damaged", ec);
    if (ec)
        Log::Warning("Serialization: could not keep the damaged " + path + " aside: " + ec.message());
    else
        Log::Warning("Serialization: kept the damaged " + path + " as " + path + ".damaged");
}

// A world name names a folder: keep it to one path component.
std::string SafeFolderName(std::string_view worldName) {
    std::string s(worldName);
    for (char& c : s)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    if (s.empty() || s == "." || s == "..") s = "_" + s;
    if (s != worldName) Log::Warning("Serialization: world name \"" + std::string(worldName) + "\" saved as \"" + s + "\"");
    return s;
}

// Leftovers of writes cut short by a crash ("<file>.tmp<pid>-<n>"); safe to remove once
// the process that made them is gone, which is any process but this one.
void RemoveStaleTemporaries(const std::filesystem::path& folder) {
    const std::string mine = ".tmp" + std::to_string(::getpid()) + "-";
    for (const auto& p : Files::List(folder)) {
        std::string name = p.filename().string();
        auto at = name.rfind(".tmp");
        if (at == std::string::npos || name.compare(at, mine.size(), mine) == 0) continue;
        std::string_view tail(name.c_str() + at + 4);
        if (tail.empty() || tail.find('-') == std::string_view::npos ||
            !std::all_of(tail.begin(), tail.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; }))
            continue;
        Files::Remove(p);
    }
}

std::string WorldNameOf(VmVoxel::Chunk& chunk) {
    if (World* w = chunk.world.Get()) return w->worldName;
    return Serialization::defaultWorldName;
}

std::string DescribeCreatures(const Save& s) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, c] : s.creatures) {
        if (!first) text += ", ";
        first = false;
        text += "(" + std::to_string(key.x) + ", " + std::to_string(key.y) + ", " + std::to_string(key.z) + "): ";
        text += std::string(c->ClassName()) + " " + std::string(Creature::TypeName(c->Type)) + " \"" + c->CreatureName + "\"";
    }
    return text + "}";
}

std::vector<std::shared_ptr<Creature>> CreatureList(const Save& s) {
    std::vector<std::shared_ptr<Creature>> out;
    out.reserve(s.creatures.Count());
    for (const auto& [key, c] : s.creatures) out.push_back(c);
    return out;
}

}  // namespace

std::string Serialization::SaveLocation(std::string_view worldName) {
    auto& ready = Files_().ready;
    std::filesystem::path folder = AppFolders::Data() / saveFolderName / SafeFolderName(worldName);
    std::string text = folder.string();
    if (!ready.count(text)) {
        if (!Files::CreateDirectories(folder)) {
            Log::Error("Serialization: cannot create the save folder " + text);
        } else {
            RemoveStaleTemporaries(folder);
            ready.insert(text);
        }
    }
    return text + "/";
}

std::string Serialization::FileName(const WorldPos& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ".bin";
}

std::string Serialization::TemplatePath(const WorldPos& p) {
    return std::string(templateFolder) + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

std::vector<std::uint8_t> Serialization::Encode(const Save& save) { return SaveCodec::Encode(save); }

std::optional<Save> Serialization::Decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
    return SaveCodec::Decode(bytes.data(), bytes.size(), error);
}

bool Serialization::SaveChunk(VmVoxel::Chunk& chunk) {
    Save save(chunk);
    if (save.blocks.Empty()) return true;  // nothing changed: no file, and an older one stays
    std::string path = SaveLocation(WorldNameOf(chunk)) + FileName(chunk.worldPos);
    KeepDamagedCopy(path);
    if (auto err = Files::WriteAtomic(path, SaveCodec::Encode(save)); !err.empty()) {
        Log::Error("Serialization: cannot save chunk file " + path + ": " + err);
        return false;
    }
    return true;
}

bool Serialization::Overlay(VmVoxel::Chunk& chunk, const Save& save, std::string& error) {
    using VmVoxel::Chunk;
    // Check every key before touching a cell: a record is laid over whole or not at all.
    for (const auto& [key, block] : save.blocks) {
        if (!Chunk::InRange(key.x, key.y, key.z)) {
            error = "cell (" + std::to_string(key.x) + ", " + std::to_string(key.y) + ", " + std::to_string(key.z) +
                    ") lies outside the chunk";
            return false;
        }
    }
    for (const auto& [key, block] : save.blocks) {
        // Replaces the generated block without OnDestroy: it never was in the world.
        chunk.blocks[key.x][key.y][key.z] = block;
        chunk.maxHeight = std::max(chunk.maxHeight, key.y);
        chunk.BlockHeights[key.x][key.z] = std::max(chunk.BlockHeights[key.x][key.z], key.y);
    }
    return true;
}

bool Serialization::Load(VmVoxel::Chunk& chunk) {
    std::string path = SaveLocation(WorldNameOf(chunk)) + FileName(chunk.worldPos);
    std::string source;
    std::optional<std::vector<std::uint8_t>> bytes;
    bool ownFile = Files::Exists(path);
    if (ownFile) {
        source = path;
        bytes = Files::ReadBytes(path);
        if (!bytes) {
            Log::Error("Serialization: cannot read " + path + "; the chunk stays as generated");
            return false;
        }
    } else {
        source = TemplatePath(chunk.worldPos);
        bytes = Resources::LoadBytes(source);
        if (!bytes) return false;
    }
    std::string error;
    auto save = SaveCodec::Decode(bytes->data(), bytes->size(), error);
    if (save && save->creatures.Count() != 0) {
        error = "a chunk file holding creatures";
        save.reset();
    }
    if (!save || !Overlay(chunk, *save, error)) {
        Log::Error("Serialization: " + source + " is damaged (" + error + "); the chunk stays as generated");
        if (ownFile) DamagedFiles().insert(path);
        return false;
    }
    return true;
}

bool Serialization::SaveCreatures(const std::vector<std::shared_ptr<Creature>>& creatures, const World& world) {
    return SaveCreatures(creatures, world.worldName);
}

bool Serialization::SaveCreatures(const std::vector<std::shared_ptr<Creature>>& creatures, std::string_view worldName) {
    Save save;
    for (const auto& c : creatures) {
        if (!c) continue;
        WorldPos key = c->worldPos;
        // One creature per cell: a later one standing in a taken cell goes to the nearest free
        // cell above (below at the top of the range), so none is lost.
        int step = key.y == INT_MAX ? -1 : 1;
        while (save.creatures.ContainsKey(key)) {
            if (key.y == INT_MAX) step = -1;
            key.y += step;
        }
        save.creatures.TryAdd(key, c);
    }
    if (save.creatures.Empty()) return true;  // an existing file stays
    std::string path = SaveLocation(worldName) + creatureFileName;
    KeepDamagedCopy(path);
    if (auto err = Files::WriteAtomic(path, SaveCodec::Encode(save)); !err.empty()) {
        Log::Error("Serialization: cannot save creature file " + path + ": " + err);
        return false;
    }
    return true;
}

std::optional<std::vector<std::shared_ptr<Creature>>> Serialization::LoadCreatures(const World& world) {
    return LoadCreatures(world.worldName);
}

std::optional<std::vector<std::shared_ptr<Creature>>> Serialization::LoadCreatures(std::string_view worldName) {
    std::string path = SaveLocation(worldName) + creatureFileName;
    std::string error;
    if (Files::Exists(path)) {
        auto bytes = Files::ReadBytes(path);
        if (!bytes) {
            Log::Error("Serialization: cannot read " + path);
            return std::nullopt;
        }
        auto save = SaveCodec::Decode(bytes->data(), bytes->size(), error);
        if (save && save->blocks.Count() != 0) {
            error = "a creature file holding blocks";
            save.reset();
        }
        if (!save) {
            Log::Error("Serialization: " + path + " is damaged (" + error + "); no creatures loaded");
            DamagedFiles().insert(path);
            return std::nullopt;
        }
        return CreatureList(*save);
    }
    std::string templ = std::string(templateFolder) + creatureTemplateName;
    auto bytes = Resources::LoadBytes(templ);
    if (!bytes) return std::nullopt;
    auto save = SaveCodec::Decode(bytes->data(), bytes->size(), error);
    if (save && save->blocks.Count() != 0) {
        error = "a creature template holding blocks";
        save.reset();
    }
    if (!save) {
        Log::Error("Serialization: " + templ + " is damaged (" + error + "); no creatures loaded");
        return std::nullopt;
    }
    Log::Message("LOAD DRAGON " + DescribeCreatures(*save));
    return CreatureList(*save);
}

}  // namespace emberloft
