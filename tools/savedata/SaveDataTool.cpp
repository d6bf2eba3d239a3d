// Builds the built-in save templates from their readable source:
//   savedata SOURCE_DIR OUTPUT_DIR
// Every "x,y,z.json" in SOURCE_DIR becomes the chunk template OUTPUT_DIR/x,y,z and
// "dragons.json" the creature template OUTPUT_DIR/dragons, in the save-file encoding.
// The format of the sources is described in SOURCE_DIR/README.txt.
//   savedata --heights x,0,z   prints the generated ground of a chunk, for authors.
//   savedata --corpus DIR      writes seed inputs for the save-decoder fuzzer.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "blocks/BlockRegistry.h"
#include "persistence/Save.h"
#include "persistence/Serialization.h"
#include "platform/store/Files.h"
#include "world/Block.h"
#include "world/BlockAir.h"
#include "world/Chunk.h"
#include "world/Creature.h"
#include "world/KeptFields.h"
#include "worldgen/TerrainGen.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace emberloft;

namespace {

// Every check in the build path ends here. The exception unwinds to the catch blocks in main,
// which print the message and return 1, so a bad source stops the whole run.
[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

// Sets a block's kept fields from a palette entry; a key that names no kept field is an error.
class JsonFields final : public KeptFields {
public:
    // Only a reference to the entry is kept, so the JSON object must outlive this visitor.
    // MakeBlock uses both within one call.
    explicit JsonFields(const json& entry) : entry_(entry) {}
    // Collects the names that Keep asked for and the entry supplied. "class" is in from the start
    // because MakeBlock reads it itself and no kept field would claim it.
    std::set<std::string> used{"class"};
    void Field(const char* name, bool& v) override { Take(name, v); }
    void Field(const char* name, int& v) override { Take(name, v); }
    void Field(const char* name, float& v) override { Take(name, v); }
    void Field(const char* name, std::string& v) override { Take(name, v); }
    // One palette entry can fill many cells, so it cannot say which block to point at. Naming a
    // reference field here is an error; leaving it out keeps the field as it was.
    void Field(const char* name, std::shared_ptr<Block>&) override {
        if (entry_.contains(name)) Fail(std::string("references (") + name + ") are set with \"links\"");
    }
    void Field(const char* name, WorldPos& v) override {
        if (!entry_.contains(name)) return;
        auto a = entry_.at(name).get<std::vector<int>>();
        if (a.size() != 3) Fail(std::string(name) + " needs [x, y, z]");
        v = {a[0], a[1], a[2]};
        used.insert(name);
    }

private:
    // A missing key leaves the value the block was created with, so palette entries list only what
    // differs. A value of the wrong type throws a json exception, to which main adds the file
    // name.
    template <class T>
    void Take(const char* name, T& v) {
        if (!entry_.contains(name)) return;
        v = entry_.at(name).get<T>();
        used.insert(name);
    }
    const json& entry_;
};

// Each call creates a new block, so cells drawn with the same palette character never share an
// object, and a link set on one of them leaves the others alone.
std::shared_ptr<Block> MakeBlock(const json& entry) {
    std::string cls = entry.at("class").get<std::string>();
    auto b = CreateBlockByClassName(cls);
    if (!b) Fail("unknown block class " + cls);
    JsonFields f(entry);
    b->Keep(f);
    // This has to follow Keep, which fills f.used. Any key still unclaimed is a misspelling or
    // belongs to another class, and is reported rather than dropped.
    for (auto& [key, value] : entry.items())
        if (!f.used.count(key)) Fail("block " + cls + " keeps no field \"" + key + "\"");
    // Template cells are the game's own changes: they stay when the player saves the chunk.
    b->changed = true;
    return b;
}

// The top block's y of a world column, as the generator makes it.
int GroundTop(int x, int z) {
    // Takes world coordinates, so callers holding chunk-local cells add the chunk origin first.
    TerrainGen gen;
    return gen.ColumnShape(x, z).height;
}

WorldPos ParseOrigin(const std::string& stem) {
    WorldPos p;
    char extra;
    // The trailing %c catches leftover text: "10,0,-20" converts three items and passes,
    // "10,0,-20b" converts four and "10,0" only two, so both of those fail.
    if (std::sscanf(stem.c_str(), "%d,%d,%d%c", &p.x, &p.y, &p.z, &extra) != 3) Fail("not a chunk origin: " + stem);
    // The remainder test works for negative origins too: -20 % 10 is 0, while -15 % 10 is -5,
    // which counts as true and is refused.
    if (p.x % 10 || p.z % 10 || p.y != 0) Fail("not a chunk origin: " + stem);
    return p;
}

// Adds one build to save. Cells are in chunk-local coordinates, and the origin serves only to look
// up the ground. save and counts carry over from build to build of the same source.
void Build(const json& build, const WorldPos& origin, Save& save, std::map<std::string, int>& counts) {
    const std::string name = build.value("name", std::string("build"));
    const auto& layers = build.at("layers");
    const auto& palette = build.at("palette");
    int ax = build.at("at").at("x").get<int>(), az = build.at("at").at("z").get<int>();
    if (layers.empty()) Fail(name + ": no layers");
    // The first layer sets the footprint for the whole build; the layer loop below holds every
    // later layer and row to the same size.
    const int depth = static_cast<int>(layers[0].size());
    const int width = static_cast<int>(layers[0][0].get<std::string>().size());
    // Checks x and z only. In a chunk 10 cells wide, a build 4 wide at x 7 would end at 11 and is
    // refused. Height depends on the terrain, so put checks it cell by cell.
    if (ax < 0 || az < 0 || ax + width > VmVoxel::Chunk::chunkSizeX || az + depth > VmVoxel::Chunk::chunkSizeZ)
        Fail(name + ": the footprint leaves the chunk");

    // The first layer stands one cell above the highest ground under the footprint.
    int top = 0;
    // Every column of the footprint counts, even those marked '.', so no part of the first layer
    // ends up inside a hill.
    for (int i = 0; i < width; ++i)
        for (int k = 0; k < depth; ++k) top = std::max(top, GroundTop(origin.x + ax + i, origin.z + az + k));
    // One base for the whole build keeps its floor level. With ground tops of 12 and 14 and water
    // at 10, base is 15; if the water were at 20, it would be 21.
    const int base = std::max(top, static_cast<int>(TerrainGen::waterHeight)) + 1;

    // Holds the blocks of this build alone, foundations included, so links can be resolved by cell
    // without reaching into another build.
    std::map<std::tuple<int, int, int>, std::shared_ptr<Block>> placed;
    auto put = [&](int x, int y, int z, std::shared_ptr<Block> b) {
        if (!VmVoxel::Chunk::InRange(x, y, z)) Fail(name + ": a cell leaves the chunk");
        placed[{x, y, z}] = b;
        // Must come before TryAdd: afterwards the key would be present and b moved away. Only a
        // cell still free in save is counted.
        if (!save.blocks.ContainsKey({x, y, z})) ++counts[b->ClassName()];
        save.blocks.TryAdd({x, y, z}, std::move(b));
    };

    for (std::size_t l = 0; l < layers.size(); ++l) {
        if (static_cast<int>(layers[l].size()) != depth) Fail(name + ": layer " + std::to_string(l) + " has another depth");
        for (int k = 0; k < depth; ++k) {
            std::string row = layers[l][static_cast<std::size_t>(k)].get<std::string>();
            // Equal widths make the index into row valid here, and also the reads of layers[0] in
            // the foundation step.
            if (static_cast<int>(row.size()) != width) Fail(name + ": a row of another width");
            for (int i = 0; i < width; ++i) {
                char c = row[static_cast<std::size_t>(i)];
                if (c == '.') continue;  // leave the generated cell
                std::shared_ptr<Block> b;
                if (c == ' ') {
                    b = std::make_shared<BlockAir>();  // clears whatever the generator put there
                    // Air is created without MakeBlock, so the mark that MakeBlock sets has to be
                    // repeated here.
                    b->changed = true;
                } else {
                    std::string key(1, c);
                    if (!palette.contains(key)) Fail(name + ": '" + key + "' is not in the palette");
                    b = MakeBlock(palette.at(key));
                }
                // The layer index runs up y, the row index along z and the character index along
                // x. The first row is therefore the lowest z, while --heights prints the highest z
                // first.
                put(ax + i, base + static_cast<int>(l), az + k, std::move(b));
            }
        }
    }

    // Foundations reach down to the ground of every column under a cell of the first layer.
    if (build.contains("foundation")) {
        const auto& f = build.at("foundation");
        for (int i = 0; i < width; ++i)
            for (int k = 0; k < depth; ++k) {
                char c = layers[0][static_cast<std::size_t>(k)].get<std::string>()[static_cast<std::size_t>(i)];
                if (c == '.' || c == ' ') continue;
                int ground = GroundTop(origin.x + ax + i, origin.z + az + k);
                // Fills the gap between ground and base, both exclusive. With base 15, a column
                // with its top at 12 gets blocks at y 13 and 14, and one with its top at 14 gets
                // none.
                for (int y = ground + 1; y < base; ++y) put(ax + i, y, az + k, MakeBlock(f));
            }
    }

    // References between blocks of the build (a fence to the next fence), in layer coordinates.
    if (build.contains("links")) {
        for (const auto& link : build.at("links")) {
            auto from = link.at("from").get<std::vector<int>>();
            auto to = link.at("to").get<std::vector<int>>();
            std::string field = link.at("field").get<std::string>();
            // For a build at x 2, z 3 with base 15, from [1, 0, 4] means cell (3, 15, 7). A
            // negative layer reaches the foundation blocks, which are in placed as well.
            auto a = placed.find({ax + from.at(0), base + from.at(1), az + from.at(2)});
            auto b = placed.find({ax + to.at(0), base + to.at(1), az + to.at(2)});
            if (a == placed.end() || b == placed.end()) Fail(name + ": a link between cells without blocks");
            // Keep offers every kept field in turn. This visitor ignores all but the reference
            // whose name matches, and done records whether there was one.
            struct Linker final : KeptFields {
                std::string field;
                std::shared_ptr<Block> target;
                bool done = false;
                void Field(const char*, bool&) override {}
                void Field(const char*, int&) override {}
                void Field(const char*, float&) override {}
                void Field(const char*, std::string&) override {}
                void Field(const char*, WorldPos&) override {}
                void Field(const char* n, std::shared_ptr<Block>& v) override {
                    if (field == n) v = target, done = true;
                }
            } linker;
            linker.field = field;
            linker.target = b->second;
            // Sets one direction only, so a mutual reference needs two links. The block is shared
            // with save, so a change made after put still reaches the encoded record.
            a->second->Keep(linker);
            if (!linker.done) Fail(name + ": " + a->second->ClassName() + " has no reference " + field);
        }
    }
    std::printf("savedata: %s at local (%d, %d, %d), ground top %d\n", name.c_str(), ax, base, az, top);
}

std::vector<std::uint8_t> ChunkTemplate(const json& src, const WorldPos& origin) {
    Save save;
    std::map<std::string, int> counts;
    for (const auto& b : src.at("builds")) Build(b, origin, save, counts);
    for (auto& [cls, n] : counts) std::printf("savedata:   %3d %s\n", n, cls.c_str());
    return Serialization::Encode(save);
}

// Unlike builds, creatures are placed in world coordinates. "class" picks the record's class and
// "Type" the kind stored in it; each is looked up separately and fails separately.
std::vector<std::uint8_t> CreatureTemplate(const json& src) {
    Save save;
    for (const auto& c : src.at("creatures")) {
        auto record = Creature::CreateByClassName(c.at("class").get<std::string>());
        if (!record) Fail("unknown creature class " + c.at("class").get<std::string>());
        auto type = Creature::TypeFromName(c.at("Type").get<std::string>());
        if (!type) Fail("unknown creature kind " + c.at("Type").get<std::string>());
        record->Type = *type;
        record->CreatureName = c.value("CreatureName", record->CreatureName);
        record->happiness = c.value("happiness", 0.0f);
        record->HasBeenMaxHappiness = c.value("HasBeenMaxHappiness", false);
        int x = c.at("at").at("x").get<int>(), z = c.at("at").at("z").get<int>();
        // Stand on dry ground, or on the water where the ground is low.
        int y = std::max(GroundTop(x, z), static_cast<int>(TerrainGen::waterHeight)) + 1;
        record->worldPos = {x, y, z};
        // Since y follows from x and z, two creatures given the same x and z always collide here.
        if (!save.creatures.TryAdd(record->worldPos, record)) Fail("two starting creatures in one cell");
        std::printf("savedata: %s %s at (%d, %d, %d)\n", record->ClassName(), c.at("Type").get<std::string>().c_str(), x,
                    y, z);
    }
    return Serialization::Encode(save);
}

// Seeds for the save-decoder fuzzer: valid records that reach every block kind, field
// type, reference and creature class, plus a few damaged ones.
int WriteCorpus(const fs::path& dir) {
    if (!Files::CreateDirectories(dir)) return 1;
    // Moves fields off their defaults. The counter gives successive numbers different offsets, +1
    // for the first int and +2 for the second, so mixed-up fields would show.
    struct Poke final : KeptFields {
        int n = 1;
        void Field(const char*, bool& v) override { v = !v; }
        void Field(const char*, int& v) override { v += n++; }
        void Field(const char*, float& v) override { v += 0.5f * static_cast<float>(n++); }
        void Field(const char*, std::string& v) override { v += "s"; }
        void Field(const char*, std::shared_ptr<Block>&) override {}
        void Field(const char*, WorldPos& v) override { v = {n, n + 1, -n}; }
    };
    const char* kinds[] = {"Block", "BlockAir", "BlockNull", "BlockGlass", "BlockGrass", "BlockLeaves", "BlockWood",
                           "BlockSand", "BlockWater", "BlockBase", "BlockGem", "BlockStairs", "BlockHalfRoof",
                           "BlockFence", "BlockTorch", "BlockTorchWall", "BlockLadder", "BlockDoor", "BlockTrapdoor",
                           "BlockRainbow", "BlockPoop", "BlockSeaweedFish", "BlockLavaSmoke", "BlockCrosshatch"};
    Save all;
    int i = 0;
    for (const char* k : kinds) {
        auto b = CreateBlockByClassName(k);
        if (!b) continue;
        Poke p;
        b->Keep(p);
        // Gives each kind its own cell, ten to a level: i = 13 goes to (3, 1, 6). A kind that
        // cannot be created is skipped before i advances, so it leaves no gap.
        all.blocks.TryAdd({i % 10, i / 10, 9 - i % 10}, b);
        if (std::string(k) == "BlockFence") {
            auto other = CreateBlockByClassName("BlockFence");
            struct Link final : KeptFields {
                std::shared_ptr<Block> t;
                void Field(const char*, bool&) override {}
                void Field(const char*, int&) override {}
                void Field(const char*, float&) override {}
                void Field(const char*, std::string&) override {}
                void Field(const char*, WorldPos&) override {}
                void Field(const char* n, std::shared_ptr<Block>& v) override {
                    if (std::string(n) == "targetFence") v = t;
                }
            } link;
            link.t = other;  // a target kept outside the record's cells
            b->Keep(link);
        }
        ++i;
    }
    auto write = [&](const char* name, const std::vector<std::uint8_t>& bytes) {
        // WriteAtomic returns an error text, and an empty one means success. main relies on the
        // same convention.
        return Files::WriteAtomic(dir / name, bytes).empty();
    };
    Save creatures;
    const char* classes[] = {"Creature", "Pony", "Dragon"};
    for (int c = 0; c < 3; ++c) {
        auto r = Creature::CreateByClassName(classes[c]);
        r->Type = static_cast<Creature::CreatureType>(c * 7);
        r->CreatureName = std::string("龙") + classes[c];
        r->worldPos = {c, 20 + c, -c};
        r->happiness = 0.25f * static_cast<float>(c);
        creatures.creatures.TryAdd(r->worldPos, r);
    }
    auto kindsFile = Serialization::Encode(all);
    // The && chain stops at the first failed write, and the damaged seeds below are then skipped
    // too.
    bool ok = write("valid-kinds", kindsFile) && write("valid-creatures", Serialization::Encode(creatures)) &&
              write("valid-empty", Serialization::Encode(Save{}));
    auto truncated = kindsFile;
    truncated.resize(truncated.size() / 2);
    auto flipped = kindsFile;
    // Flips a single bit and keeps the length, so this seed differs from the valid record in one
    // byte, while the truncated one loses its second half.
    flipped[flipped.size() / 3] ^= 0x10;
    ok = ok && write("damaged-truncated", truncated) && write("damaged-flipped", flipped);
    std::printf("savedata: wrote the fuzz seeds into %s\n", dir.string().c_str());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The flags are tested first because a normal build also has three arguments, and "--corpus"
    // would otherwise be taken for SOURCE_DIR.
    if (argc == 3 && std::string(argv[1]) == "--corpus") return WriteCorpus(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--heights") {
        // For authors: the generated ground tops of a chunk, rows by z (north up), columns by x.
        try {
            WorldPos o = ParseOrigin(argv[2]);
            for (int k = 9; k >= 0; --k) {
                std::printf("z %4d:", o.z + k);
                for (int i = 0; i < 10; ++i) std::printf(" %2d", GroundTop(o.x + i, o.z + k));
                std::printf("\n");
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "savedata: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: savedata SOURCE_DIR OUTPUT_DIR | savedata --heights x,0,z\n");
        return 2;
    }
    fs::path src = argv[1], out = argv[2];
    int written = 0;
    try {
        if (!Files::CreateDirectories(out)) Fail("cannot create " + out.string());
        std::vector<fs::path> files = Files::List(src);
        // Sorting makes the order of the output, and which bad source is reported first,
        // independent of how the directory is listed.
        std::sort(files.begin(), files.end());
        for (const auto& p : files) {
            if (p.extension() != ".json") continue;
            auto text = Files::ReadText(p);
            if (!text) Fail("cannot read " + p.string());
            json doc;
            try {
                // The last two arguments make parse errors throw and let the sources contain
                // comments.
                doc = json::parse(*text, nullptr, true, true);
            } catch (const json::exception& e) {
                Fail(p.filename().string() + ": " + e.what());
            }
            std::string stem = p.stem().string();
            std::vector<std::uint8_t> bytes;
            try {
                // Any .json name other than "dragons" must be a chunk origin, so a stray file
                // stops the run. The catch below adds the file name to json errors only; messages
                // from Fail pass through unchanged.
                bytes = stem == "dragons" ? CreatureTemplate(doc) : ChunkTemplate(doc, ParseOrigin(stem));
            } catch (const json::exception& e) {
                Fail(p.filename().string() + ": " + e.what());
            }
            // Reached only once the source is fully encoded, so a bad source leaves its own
            // template untouched. Templates written earlier in the run stay.
            std::string err = Files::WriteAtomic(out / stem, bytes);
            if (!err.empty()) Fail(err);
            std::printf("savedata: wrote %s (%zu bytes)\n", (out / stem).string().c_str(), bytes.size());
            ++written;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "savedata: %s\n", e.what());
        return 1;
    }
    // Finding no sources counts as a failure, so a mistyped directory does not look like a
    // successful build.
    if (written == 0) {
        std::fprintf(stderr, "savedata: no sources in %s\n", src.string().c_str());
        return 1;
    }
    return 0;
}
