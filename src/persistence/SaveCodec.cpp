/*
 * Converts a Save to bytes and back by way of an ObjectGraph, in which objects name each other by
 * id. Encoding registers the save first, queues the blocks its cells hold, and fills each queued
 * block's slot by letting its Keep method present its fields to a collecting visitor. Decoding
 * runs the other way in two passes: it creates a live object for each graph object, then calls
 * Keep with a visitor that assigns the stored values, so references may point forward or in
 * circles. Once assigning has begun, each way out goes through ReleaseUnkept, which cuts links
 * that would keep dropped blocks alive.
 */
#include "persistence/SaveCodec.h"

#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "blocks/BlockRegistry.h"
#include "persistence/ObjectGraph.h"
#include "persistence/SaveFormat.h"
#include "world/Block.h"
#include "world/Creature.h"
#include "world/KeptFields.h"

namespace emberloft {
namespace {

using FT = ObjectGraph::FieldType;
using Ref = ObjectGraph::Ref;

constexpr const char* kSaveClass = "Save";

ObjectGraph::Pos ToPos(const WorldPos& p) { return {p.x, p.y, p.z}; }
WorldPos FromPos(const ObjectGraph::Pos& p) { return {p[0], p[1], p[2]}; }

// Assigns object ids in discovery order and collects each object's fields.
class GraphBuilder {
public:
    ObjectGraph graph;

    // The new id is the object count plus one, taken before the slot is added, so id n sits at
    // objects[n - 1] and 0 stays free to mean null. The third object registered gets id 3 and slot
    // 2; asking for it again returns 3 and adds nothing.
    Ref IdOf(const void* object) {
        auto [it, added] = ids_.try_emplace(object, static_cast<std::uint32_t>(graph.objects.size() + 1));
        if (added) graph.objects.emplace_back();
        return Ref{it->second};
    }
    Ref BlockRef(const std::shared_ptr<Block>& b) {
        if (!b) return Ref{0};
        // Has to be read before IdOf, which registers the object. A block is queued on first sight
        // alone, so fences that point at each other are each written once and Drain comes to an
        // end.
        bool known = ids_.count(b.get()) != 0;
        Ref r = IdOf(b.get());
        if (!known) pendingBlocks_.push_back(b);
        return r;
    }
    void AddCreature(const std::shared_ptr<Creature>& c) {
        bool known = ids_.count(c.get()) != 0;
        Ref r = IdOf(c.get());
        if (!known) Fill(r, *c);
    }
    /// Writes every block reached so far, and the blocks they reach in turn.
    void Drain() {
        while (!pendingBlocks_.empty()) {
            // A copy, because the pop destroys the queue's own pointer before Fill uses the block.
            auto b = pendingBlocks_.front();
            pendingBlocks_.pop_front();
            Fill(IdOf(b.get()), *b);
        }
    }

private:
    class Collector final : public KeptFields {
    public:
        Collector(GraphBuilder& b) : builder_(b) {
            // Every kind keeps a handful of fields: room for them at once, not by doubling.
            fields.reserve(kUsualFields);
            values.reserve(kUsualFields);
        }
        std::vector<ObjectGraph::FieldInfo> fields;
        std::vector<ObjectGraph::Value> values;
        void Field(const char* name, bool& v) override { Add(name, FT::Bool, v); }
        void Field(const char* name, int& v) override { Add(name, FT::Int, static_cast<std::int32_t>(v)); }
        void Field(const char* name, float& v) override { Add(name, FT::Float, v); }
        void Field(const char* name, std::string& v) override { Add(name, FT::String, v); }
        void Field(const char* name, std::shared_ptr<Block>& v) override { Add(name, FT::Ref, builder_.BlockRef(v)); }
        void Field(const char* name, WorldPos& v) override { Add(name, FT::Pos, ToPos(v)); }

    private:
        static constexpr std::size_t kUsualFields = 8;
        // Names and values grow together, so values[i] belongs to fields[i]; Applier::Assign and
        // RootDictionary look values up by that shared index.
        void Add(const char* name, FT type, ObjectGraph::Value value) {
            fields.push_back({name, type});
            values.push_back(std::move(value));
        }
        GraphBuilder& builder_;
    };

    template <class T>
    void Fill(Ref id, T& object) {
        Collector c(*this);
        object.Keep(c);
        auto cls = graph.AddClass(object.ClassName(), std::move(c.fields));
        // Keep may call BlockRef for a reference field, which can append to graph.objects and move
        // its storage. The slot is therefore looked up only now; a reference taken before Keep
        // could dangle.
        auto& o = graph.objects[id.id - 1];
        o.classIndex = cls;
        o.values = std::move(c.values);
    }

    std::unordered_map<const void*, std::uint32_t> ids_;
    std::deque<std::shared_ptr<Block>> pendingBlocks_;
};

// The live object behind each graph object while decoding.
struct Live {
    std::shared_ptr<Block> block;
    std::shared_ptr<Creature> creature;
    bool isSave = false;
};

// Clears the block references of a block, collecting what they pointed at.
class ReferenceCutter final : public KeptFields {
public:
    std::vector<std::shared_ptr<Block>>* found = nullptr;
    void Field(const char*, bool&) override {}
    void Field(const char*, int&) override {}
    void Field(const char*, float&) override {}
    void Field(const char*, std::string&) override {}
    void Field(const char*, WorldPos&) override {}
    void Field(const char*, std::shared_ptr<Block>& v) override {
        if (found && v) found->push_back(v);
        v.reset();
    }
};

// Objects a file links in a cycle would keep each other alive forever once dropped: cut
// the references of every decoded block the record does not keep (all of them on failure).
void ReleaseUnkept(std::vector<Live>& live, const Save* kept) {
    std::unordered_set<const Block*> reachable;
    if (kept) {
        struct Walker final : KeptFields {
            std::vector<std::shared_ptr<Block>> next;
            void Field(const char*, bool&) override {}
            void Field(const char*, int&) override {}
            void Field(const char*, float&) override {}
            void Field(const char*, std::string&) override {}
            void Field(const char*, WorldPos&) override {}
            void Field(const char*, std::shared_ptr<Block>& v) override {
                if (v) next.push_back(v);
            }
        } walk;
        // The walk starts from the blocks in cells and follows their references, so a fence
        // outside the record that a kept fence points at keeps its own links too.
        for (const auto& [key, b] : kept->blocks) walk.next.push_back(b);
        while (!walk.next.empty()) {
            auto b = std::move(walk.next.back());
            walk.next.pop_back();
            // Only the first visit expands a block, which ends the walk on circular links.
            if (reachable.insert(b.get()).second) b->Keep(walk);
        }
    }
    ReferenceCutter cut;
    // The live list still owns each decoded block here, so cutting a link cannot destroy a block
    // in the middle of the loop. With two blocks pointing at each other and neither reachable,
    // both links go, and the blocks no longer hold each other once the list is dropped.
    for (auto& l : live)
        if (l.block && !reachable.count(l.block.get())) l.block->Keep(cut);
}

// Assigns the stored values of one object to the fields its class asks for. Fields the
// file lacks keep the constructor's value; fields the live class no longer has are skipped.
class Applier final : public KeptFields {
public:
    Applier(const ObjectGraph::ClassInfo& cls, const ObjectGraph::Object& obj, const std::vector<Live>& live)
        : cls_(cls), obj_(obj), live_(live) {}
    std::string error;

    void Field(const char* name, bool& v) override { Assign<bool>(name, v); }
    void Field(const char* name, int& v) override {
        std::int32_t i = v;
        if (Assign<std::int32_t>(name, i)) v = i;
    }
    void Field(const char* name, float& v) override { Assign<float>(name, v); }
    void Field(const char* name, std::string& v) override { Assign<std::string>(name, v); }
    void Field(const char* name, WorldPos& v) override {
        ObjectGraph::Pos p = ToPos(v);
        if (Assign<ObjectGraph::Pos>(name, p)) v = FromPos(p);
    }
    void Field(const char* name, std::shared_ptr<Block>& v) override {
        Ref r;
        if (!Assign<Ref>(name, r)) return;
        if (r.id == 0) {
            v.reset();
            return;
        }
        // The target's entry is filled already, even if its own fields are still unassigned,
        // because Decode creates all objects before it applies any values.
        const auto& target = live_[r.id - 1];
        if (!target.block) return Fail(std::string("field ") + name + " of " + cls_.name + " refers to a non-block");
        // Kept references link blocks of one kind (a fence to the next fence); a file that
        // links other kinds would break the holder's assumptions.
        if (std::strcmp(target.block->ClassName(), cls_.name.c_str()) != 0)
            return Fail(std::string("field ") + name + " of " + cls_.name + " refers to a " + target.block->ClassName());
        v = target.block;
    }

private:
    // Returns true only when a value was written to out. An absent field gives false with no
    // error; a value of another type gives false with an error. Types must match exactly: an Int
    // stored for a float field is refused, not converted.
    template <class T>
    bool Assign(const char* name, T& out) {
        for (std::size_t i = 0; i < cls_.fields.size(); ++i) {
            if (cls_.fields[i].name != name) continue;
            const T* v = std::get_if<T>(&obj_.values[i]);
            if (!v) {
                Fail(std::string("field ") + name + " of " + cls_.name + " has the wrong type");
                return false;
            }
            out = *v;
            return true;
        }
        return false;
    }
    void Fail(std::string why) {
        // Field returns nothing, so Keep is not told of a failure and may go on to further fields;
        // the first reason is the one kept.
        if (error.empty()) error = std::move(why);
    }
    const ObjectGraph::ClassInfo& cls_;
    const ObjectGraph::Object& obj_;
    const std::vector<Live>& live_;
};

// A null result has two meanings, told apart by error: a missing field leaves it untouched and
// counts as an empty dictionary, while a field of another type sets it. Decode tests error after
// each call for this reason, so error has to be empty on entry.
const ObjectGraph::Dictionary* RootDictionary(const ObjectGraph& g, const ObjectGraph::Object& root, const char* name,
                                              std::string& error) {
    const auto& cls = g.classes[root.classIndex];
    for (std::size_t i = 0; i < cls.fields.size(); ++i) {
        if (cls.fields[i].name != name) continue;
        const auto* d = std::get_if<ObjectGraph::Dictionary>(&root.values[i]);
        if (!d) error = std::string("the record's ") + name + " is not a dictionary";
        return d;
    }
    return nullptr;
}

}  // namespace

std::vector<std::uint8_t> SaveCodec::Encode(const Save& save) {
    GraphBuilder b;
    Ref root = b.IdOf(&save);
    ObjectGraph::Dictionary blocks, creatures;
    blocks.reserve(save.blocks.Count());
    for (const auto& [key, block] : save.blocks) blocks.emplace_back(ToPos(key), b.BlockRef(block));
    b.Drain();
    for (const auto& [key, creature] : save.creatures) {
        if (!creature) continue;
        b.AddCreature(creature);
        creatures.emplace_back(ToPos(key), b.IdOf(creature.get()));
    }
    // The order of this field list must match the order of r.values below, since lookup is by
    // index.
    auto cls = b.graph.AddClass(kSaveClass, {{"blocks", FT::Dictionary}, {"creatures", FT::Dictionary}});
    // Fetched only now, because registering the objects above may have moved the vector's storage.
    auto& r = b.graph.objects[root.id - 1];
    r.classIndex = cls;
    r.values = {std::move(blocks), std::move(creatures)};
    b.graph.root = root;
    return SaveFormat::Wrap(b.graph.Encode());
}

std::optional<Save> SaveCodec::Decode(const std::uint8_t* data, std::size_t size, std::string& error) {
    const std::uint8_t* payload = nullptr;
    std::size_t payloadSize = 0;
    if (!SaveFormat::Unwrap(data, size, payload, payloadSize, error)) return std::nullopt;
    auto graph = ObjectGraph::Decode(payload, payloadSize, error);
    if (!graph) return std::nullopt;
    const ObjectGraph& g = *graph;

    const ObjectGraph::Object* root = g.Find(g.root);
    if (!root || g.classes[root->classIndex].name != kSaveClass) {
        error = "the file holds no save record";
        return std::nullopt;
    }

    std::vector<Live> live(g.objects.size());
    // First pass: objects are created but nothing from the file is linked yet, so the returns in
    // this loop need no ReleaseUnkept.
    for (std::size_t i = 0; i < g.objects.size(); ++i) {
        const std::string& name = g.classes[g.objects[i].classIndex].name;
        if (name == kSaveClass) {
            if (i + 1 != g.root.id) {
                error = "a second save record inside the file";
                return std::nullopt;
            }
            live[i].isSave = true;
        } else if (auto c = Creature::CreateByClassName(name)) {
            live[i].creature = std::move(c);
        } else if (name == "BlockFire") {
            // A burning cell is always saved as air; a stored fire can only be damage.
            error = "a stored fire";
            return std::nullopt;
        } else if (auto blk = CreateBlockByClassName(name)) {
            live[i].block = std::move(blk);
        } else {
            error = "unknown class \"" + name + "\"";
            return std::nullopt;
        }
    }

    for (std::size_t i = 0; i < g.objects.size(); ++i) {
        if (live[i].isSave) continue;
        Applier a(g.classes[g.objects[i].classIndex], g.objects[i], live);
        if (live[i].block)
            live[i].block->Keep(a);
        else
            live[i].creature->Keep(a);
        if (!a.error.empty()) {
            error = a.error;
            // Earlier objects may already be linked in a circle, so the failure path has to cut
            // them all.
            ReleaseUnkept(live, nullptr);
            return std::nullopt;
        }
        // A creature of a kind outside the table is kept as read: the creature manager skips
        // that one record (and says so), so one edited record does not cost the others.
    }

    Save save;
    if (const auto* d = RootDictionary(g, *root, "blocks", error)) {
        save.blocks.Reserve(d->size());
        std::unordered_set<const Block*> placed;
        for (const auto& [key, ref] : *d) {
            // A null reference and one to a creature or to the save record both end up as a null
            // b.
            const Block* b = ref.id ? live[ref.id - 1].block.get() : nullptr;
            if (!b) {
                error = "a cell whose value is not a block";
                ReleaseUnkept(live, nullptr);
                return std::nullopt;
            }
            // A block belongs to exactly one cell.
            if (!placed.insert(b).second) {
                error = "one block fills two cells";
                ReleaseUnkept(live, nullptr);
                return std::nullopt;
            }
            save.blocks.TryAdd(FromPos(key), live[ref.id - 1].block);
        }
    }
    if (!error.empty()) {
        ReleaseUnkept(live, nullptr);
        return std::nullopt;
    }
    if (const auto* d = RootDictionary(g, *root, "creatures", error)) {
        for (const auto& [key, ref] : *d) {
            // Id 0 has no entry in live, and 0 - 1 would wrap round to a huge index, so the null
            // test comes first.
            if (!ref.id || !live[ref.id - 1].creature) {
                error = "a creature entry whose value is not a creature";
                ReleaseUnkept(live, nullptr);
                return std::nullopt;
            }
            save.creatures.TryAdd(FromPos(key), live[ref.id - 1].creature);
        }
    }
    if (!error.empty()) {
        ReleaseUnkept(live, nullptr);
        return std::nullopt;
    }
    // Success needs this as well: a file can hold blocks that no cell reaches, and a circle among
    // them would outlive live.
    ReleaseUnkept(live, &save);
    return save;
}

}  // namespace emberloft
