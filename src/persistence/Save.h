#pragma once
// The stored record of one chunk's changed blocks, or of a world's creatures.
// A chunk file holds a Save whose creatures are empty; the creature file one whose
// blocks are empty. Block keys are chunk-local cells; creature keys are cells in
// the world (the creature's position truncated toward zero).
#include <cstddef>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "world/WorldPos.h"

namespace emberloft {

class Block;
class Creature;
namespace VmVoxel {
class Chunk;
}

class Save {
public:
    /// Keys are unique; iteration is in insertion order, so files are reproducible.
    template <class V>
    class Dictionary {
    public:
        using Entry = std::pair<WorldPos, std::shared_ptr<V>>;
        bool ContainsKey(const WorldPos& key) const { return keys_.count(key) != 0; }
        /// Adds the entry unless the key is present; true when added.
        bool TryAdd(const WorldPos& key, std::shared_ptr<V> value) {
            if (!keys_.insert(key).second) return false;
            entries_.emplace_back(key, std::move(value));
            return true;
        }
        std::shared_ptr<V> Find(const WorldPos& key) const {
            if (!ContainsKey(key)) return nullptr;
            for (const auto& e : entries_)
                if (e.first == key) return e.second;
            return nullptr;
        }
        std::size_t Count() const { return entries_.size(); }
        bool Empty() const { return entries_.empty(); }
        void Reserve(std::size_t n) {
            entries_.reserve(n);
            keys_.reserve(n);
        }
        auto begin() const { return entries_.begin(); }
        auto end() const { return entries_.end(); }

    private:
        std::vector<Entry> entries_;
        std::unordered_set<WorldPos> keys_;
    };

    Dictionary<Block> blocks;
    Dictionary<Creature> creatures;

    Save() = default;
    /// The chunk's record: every cell whose block is marked changed, x, then y, then z
    /// innermost; a burning cell is recorded as a fresh BlockAir (fires are never saved).
    explicit Save(VmVoxel::Chunk& chunk);
};

}  // namespace emberloft
