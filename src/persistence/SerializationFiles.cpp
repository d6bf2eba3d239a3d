// Serialization: chunk and creature files and their built-in templates.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "persistence/Save.h"
#include "persistence/SaveCodec.h"
#include "persistence/Serialization.h"
#include "platform/core/HostContext.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/store/AppFolders.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/Files.h"
#include "world/Block.h"
#include "world/Chunk.h"
#include "world/Creature.h"
#include "world/World.h"

namespace emberloft {
namespace {

// No file under the save folder is read whole beyond this: far above any save the game
// writes (a chunk holds 7,000 cells), far below what would exhaust memory.
constexpr std::size_t kSaveFileLimit = std::size_t{16} << 20;

// What this host learnt about files it could not use, and the folders it made.
//  - damaged: read but not decoded. Before one is replaced it is kept aside under a name
//    of its own, so a bad sector or a bug never silently destroys a player's work.
//  - held: there but unreadable (permissions, an I/O error), or damaged and impossible to
//    keep aside. Such a file is never replaced this run: its chunk is not saved.
//  - ready: folders made (and swept) under this host. Every chunk load asks for its
//    folder, so it is made once rather than checked each time; a write recreates it
//    should it go away.
//  - known: what a file holds, as this host last wrote or read it, and its stamp then. A
//    save that would write the same bytes over an untouched file is skipped, so saving
//    every loaded chunk costs disk work only for the chunks that changed.
struct Known {
    std::uint64_t print = 0;
    Files::Stamp stamp;
};
struct FileNotes {
    std::set<std::string> damaged, held;
    std::unordered_set<std::string> ready;
    std::unordered_map<std::string, Known> known;
};
FileNotes& Notes() { return HostContext::Current().Part<FileNotes>(); }

// 64-bit FNV-1a with the size folded in: the bytes themselves are not kept, so two
// different saves of one file must not share a print; at 64 bits they never do in practice.
std::uint64_t PrintOf(const Files::Bytes& bytes) {
    std::uint64_t h = 14695981039346656037ull ^ bytes.size();
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// True when path holds exactly these bytes: known from this run, and not touched since
// (a file replaced or edited by anyone else has another stamp, and is written again).
bool AlreadyHolds(const std::string& path, const Files::Bytes& bytes) {
    auto& known = Notes().known;
    auto it = known.find(path);
    if (it == known.end() || it->second.print != PrintOf(bytes)) return false;
    auto stamp = Files::StampOf(path);
    return stamp && *stamp == it->second.stamp;
}

void NoteHolds(const std::string& path, const Files::Bytes& bytes) {
    auto& known = Notes().known;
    if (auto stamp = Files::StampOf(path)) known[path] = Known{PrintOf(bytes), *stamp};
    else known.erase(path);
}

// A name no file has yet: "<file>.damaged-<seconds since 1970>", then "-2", "-3"...
std::string FreeAsideName(const std::string& path) {
    auto stamp = std::to_string(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    std::string base = path + ".damaged-" + stamp;
    std::string name = base;
    for (int n = 2; Files::EntryExists(name); ++n) name = base + "-" + std::to_string(n);
    return name;
}

// True when path may be written: it is neither held nor a damaged file that could not be
// kept aside (which then becomes held).
bool MayReplace(const std::string& path) {
    auto& notes = Notes();
    if (notes.held.count(path)) return false;
    auto it = notes.damaged.find(path);
    if (it == notes.damaged.end()) return true;
    notes.damaged.erase(it);
    std::string aside = FreeAsideName(path);
    if (auto err = Files::Rename(path, aside); !err.empty()) {
        notes.held.insert(path);
        Log::Error("Serialization: could not keep the damaged " + path + " aside (" + err +
                   "); it is left as it is and not saved over this run");
        return false;
    }
    Log::Warning("Serialization: kept the damaged " + path + " as " + aside);
    return true;
}

void NoteDamaged(const std::string& path) {
    Notes().damaged.insert(path);
    Notes().known.erase(path);
}

void NoteHeld(const std::string& path) {
    Notes().held.insert(path);
}

// A world name names a folder: keep it to one path component, and keep different names
// apart ("a/b" and "a\\b" must not share a folder), so the escape character is escaped too.
std::string SafeFolderName(std::string_view worldName) {
    static constexpr char hex[] = "0123456789ABCDEF";
    if (worldName.empty()) return "%";  // no escaped name is a lone "%"
    if (worldName == ".") return "%2E";
    if (worldName == "..") return "%2E%2E";
    std::string s;
    for (char c : worldName) {
        if (c == '/' || c == '\\' || c == '\0' || c == '%') {
            s += '%';
            s += hex[static_cast<unsigned char>(c) >> 4];
            s += hex[static_cast<unsigned char>(c) & 15];
        } else {
            s += c;
        }
    }
    return s;
}

// Leftovers of writes cut short by a crash ("<file>.tmp<pid>-<n>"). Only the holder of
// the data folder's lock may sweep them: without it another game may be running on the
// folder, and its in-flight temporaries are not stale.
void RemoveStaleTemporaries(const std::filesystem::path& folder) {
    if (!DataFolderLock::HeldFor(AppFolders::Data())) return;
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
    auto& ready = Notes().ready;
    const std::string safe = SafeFolderName(worldName);
    std::filesystem::path folder = AppFolders::Data() / saveFolderName / safe;
    std::string text = folder.string();
    if (!ready.count(text)) {
        if (safe != worldName)
            Log::Warning("Serialization: world name \"" + Log::Clip(worldName) + "\" saved as \"" + Log::Clip(safe) + "\"");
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
    // A file this run must leave alone is skipped, not failed: it was logged once when found,
    // and a failure here would stop the rest of a game save (settings, creatures) each time.
    auto bytes = SaveCodec::Encode(save);
    if (AlreadyHolds(path, bytes)) return true;  // unchanged since its last save or load
    if (!MayReplace(path)) return true;
    if (auto err = Files::WriteAtomic(path, bytes); !err.empty()) {
        Log::Error("Serialization: cannot save chunk file " + path + ": " + err);
        return false;
    }
    NoteHolds(path, bytes);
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
        chunk.StoreCell(key.x, key.y, key.z, block);
        chunk.maxHeight = std::max(chunk.maxHeight, key.y);
        chunk.BlockHeights[key.x][key.z] = std::max(chunk.BlockHeights[key.x][key.z], key.y);
    }
    return true;
}

bool Serialization::Load(VmVoxel::Chunk& chunk) {
    std::string path = SaveLocation(WorldNameOf(chunk)) + FileName(chunk.worldPos);
    std::string source;
    std::optional<std::vector<std::uint8_t>> bytes;
    bool ownFile = false;
    auto file = Files::Read(path, kSaveFileLimit);
    if (file.status == Files::ReadStatus::Unreadable) {
        Log::Error("Serialization: cannot read " + path + " (" + file.error +
                   "); the chunk stays as generated and is not saved this run, so the file is kept");
        NoteHeld(path);
        return false;
    }
    if (file.status == Files::ReadStatus::TooLarge) {
        Log::Error("Serialization: " + path + " is damaged (" + file.error + "); the chunk stays as generated");
        NoteDamaged(path);
        return false;
    }
    if (file.status == Files::ReadStatus::Ok) {
        ownFile = true;
        source = path;
        bytes = std::move(file.bytes);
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
        if (ownFile) NoteDamaged(path);
        return false;
    }
    if (ownFile) NoteHolds(path, *bytes);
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
    auto bytes = SaveCodec::Encode(save);
    if (AlreadyHolds(path, bytes)) return true;
    if (!MayReplace(path)) return true;  // left alone, as above
    if (auto err = Files::WriteAtomic(path, bytes); !err.empty()) {
        Log::Error("Serialization: cannot save creature file " + path + ": " + err);
        return false;
    }
    NoteHolds(path, bytes);
    return true;
}

std::optional<std::vector<std::shared_ptr<Creature>>> Serialization::LoadCreatures(const World& world) {
    return LoadCreatures(world.worldName);
}

std::optional<std::vector<std::shared_ptr<Creature>>> Serialization::LoadCreatures(std::string_view worldName) {
    std::string path = SaveLocation(worldName) + creatureFileName;
    std::string error;
    auto file = Files::Read(path, kSaveFileLimit);
    if (file.status == Files::ReadStatus::Unreadable) {
        Log::Error("Serialization: cannot read " + path + " (" + file.error +
                   "); no creatures loaded, and the file is kept: creatures are not saved this run");
        NoteHeld(path);
        return std::nullopt;
    }
    if (file.status != Files::ReadStatus::Missing) {
        std::optional<Files::Bytes> bytes;
        if (file.status == Files::ReadStatus::Ok) bytes = std::move(file.bytes);
        else error = file.error;
        auto save = bytes ? SaveCodec::Decode(bytes->data(), bytes->size(), error) : std::nullopt;
        if (save && save->blocks.Count() != 0) {
            error = "a creature file holding blocks";
            save.reset();
        }
        if (!save) {
            Log::Error("Serialization: " + path + " is damaged (" + error + "); no creatures loaded");
            NoteDamaged(path);
            return std::nullopt;
        }
        NoteHolds(path, *bytes);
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
