/*
 * Reads sets of small block templates from text and gives them to a world as its decoration lists.
 * LoadSet fetches a text resource and passes it to ParseSet, which walks it line by line, keeping
 * the current structure, its key table, layer and row as state. A structure enters the set only
 * when the next one starts or the text ends. The first error discards the whole set; LoadSet then
 * logs it and returns an empty list.
 */
#include "worldgen/Structure.h"

#include <charconv>
#include <map>

#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "world/World.h"

namespace emberloft {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The words are views into s, so they are valid only as long as the text behind it.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    while (true) {
        s = Trim(s);
        if (s.empty()) break;
        auto end = s.find_first_of(" \t");
        out.push_back(s.substr(0, end));
        if (end == std::string_view::npos) break;
        s.remove_prefix(end);
    }
    return out;
}

// The number must fill the whole word: "12x" stops at the x and fails, as do an empty word and a
// value too big for int.
bool ToInt(std::string_view s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc{} && p == s.data() + s.size();
}

// Templates are small decorations; a generous cap keeps a typo from allocating gigabytes.
constexpr int kMaxSide = 32;

}  // namespace

std::optional<BlockObj::BlockType> Structure::At(int x, int y, int z) const {
    if (x < 0 || x >= width || y < 0 || y >= height || z < 0 || z >= depth) return std::nullopt;
    // An unset cell and one outside the box look the same to the caller. The check against
    // voxels.size() covers a list shorter than the three sides call for.
    auto i = static_cast<std::size_t>(CalcIndex(x, y, z));
    return i < voxels.size() ? voxels[i] : std::nullopt;
}

std::optional<std::vector<std::shared_ptr<Structure>>> Structure::ParseSet(std::string_view text, std::string& error) {
    std::vector<std::shared_ptr<Structure>> set;
    std::shared_ptr<Structure> cur;
    std::map<char, BlockObj::BlockType> keys;
    bool sized = false;
    int layer = -1, row = 0;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    // Closes the current structure, if there is one. It needs a size, and the layer last begun
    // must have all its rows; layers that were never given are accepted and stay empty.
    auto finish = [&]() -> bool {
        if (!cur) return true;
        if (!sized) return false;
        if (layer >= 0 && row != cur->depth) return false;
        set.push_back(std::move(cur));
        return true;
    };
    while (!text.empty()) {
        auto nl = text.find('\n');
        std::string_view line = Trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        // Counted before blank and comment lines are skipped, so error messages match the text's
        // own numbering from 1.
        ++lineNo;
        if (line.empty() || line.front() == '#') continue;
        auto w = Words(line);
        if (w[0] == "structure") {
            if (!finish()) return fail("the previous structure is incomplete");
            if (w.size() != 2) return fail("structure needs a name");
            cur = std::make_shared<Structure>();
            cur->name = std::string(w[1]);
            keys.clear();
            sized = false;
            layer = -1;
            row = 0;
            continue;
        }
        if (!cur) return fail("expected \"structure NAME\"");
        if (w[0] == "size") {
            if (sized) return fail("size given twice");
            int x, y, z;
            if (w.size() != 4 || !ToInt(w[1], x) || !ToInt(w[2], y) || !ToInt(w[3], z)) return fail("size needs W H D");
            if (x < 1 || y < 1 || z < 1 || x > kMaxSide || y > kMaxSide || z > kMaxSide)
                return fail("size out of range 1.." + std::to_string(kMaxSide));
            cur->width = x;
            cur->height = y;
            cur->depth = z;
            // At most 32 * 32 * 32 = 32768 cells, so the int product can't overflow.
            cur->voxels.assign(static_cast<std::size_t>(x * y * z), std::nullopt);
            sized = true;
            continue;
        }
        if (w[0] == "key") {
            if (w.size() != 3 || w[1].size() != 1) return fail("key needs a character and a block kind");
            if (w[1][0] == '.') return fail("'.' always means an empty cell");
            auto type = BlockObj::BlockTypeFromName(w[2]);
            if (!type) return fail("unknown block kind " + std::string(w[2]));
            // Keys are looked up as each row is read, so a key must precede the rows that use it,
            // and giving it again changes only later rows.
            keys[w[1][0]] = *type;
            continue;
        }
        if (w[0] == "layer") {
            if (!sized) return fail("layer before size");
            if (layer >= 0 && row != cur->depth) return fail("layer " + std::to_string(layer) + " has too few rows");
            int l;
            if (w.size() != 2 || !ToInt(w[1], l) || l < 0 || l >= cur->height) return fail("layer index out of range");
            // Layers may come in any order, and repeating one overwrites its cells.
            layer = l;
            row = 0;
            continue;
        }
        if (layer < 0) return fail("a row outside a layer");
        if (row >= cur->depth) return fail("too many rows in layer " + std::to_string(layer));
        // Blanks can't stand for empty cells: Trim would strip them at the ends and Words would
        // split the row between them.
        if (w.size() != 1 || static_cast<int>(line.size()) != cur->width)
            return fail("a row must be " + std::to_string(cur->width) + " characters");
        for (int x = 0; x < cur->width; ++x) {
            char c = line[static_cast<std::size_t>(x)];
            // Characters run along x, rows along z and layers along y.
            auto& cell = cur->voxels[static_cast<std::size_t>(cur->CalcIndex(x, layer, row))];
            if (c == '.') {
                cell.reset();
                continue;
            }
            auto k = keys.find(c);
            if (k == keys.end()) return fail(std::string("character '") + c + "' has no key");
            cell = k->second;
        }
        ++row;
    }
    ++lineNo;
    if (!finish()) return fail("the last structure is incomplete");
    if (set.empty()) return fail("no structure");
    return set;
}

std::vector<std::shared_ptr<Structure>> Structure::LoadSet(std::string_view setName) {
    std::string path = "structures/" + std::string(setName) + ".txt";
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("Structure: built-in " + path + " is missing; no such decorations");
        return {};
    }
    std::string error;
    auto set = ParseSet(*text, error);
    if (!set) {
        Log::Error("Structure: " + path + " " + error);
        return {};
    }
    // Moved, because returning *set would copy the list.
    return std::move(*set);
}

// Each list is replaced, and a set that fails to load leaves its own list empty without affecting
// the others.
void Structure::LoadDecorations(World& world) {
    world.Trees = LoadSet("Trees");
    world.PineTrees = LoadSet("PineTrees");
    world.Grass = LoadSet("Grass");
    world.Seaweed = LoadSet("Seaweed");
}

}  // namespace emberloft
