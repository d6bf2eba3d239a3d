#pragma once
// A pool of reusable objects (handles, pointers or values) with a capacity.
// "None" is a value-initialised T (nullptr for pointers and handles).
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/core/Random.h"

namespace emberloft {

template <class T>
class ObjectPool {
public:
    std::vector<T> InactiveList;
    int MaxSpawn = 0;
    /// Capacity.
    int PoolSize = 0;
    /// Number of objects in the pool.
    int inPool = 0;

    /// Capacity at least MaxSpawn; starts empty. The count is cleared with the list so
    /// the capacity checks stay true to what the pool holds.
    void Start() {
        PoolSize = std::max(PoolSize, MaxSpawn);
        InactiveList.clear();
        inPool = 0;
    }

    /// Refused (false) when full; otherwise added, and the answer is whether the pool is now full.
    bool AddToPool(T obj) {
        if (inPool >= PoolSize) return false;
        InactiveList.push_back(std::move(obj));
        ++inPool;
        return inPool >= PoolSize;
    }

    /// Adds beyond the capacity by growing it by one.
    void ForceAddToPool(T obj) {
        ++PoolSize;
        InactiveList.push_back(std::move(obj));
        ++inPool;
    }

    bool CanAdd() const { return inPool < PoolSize; }

    /// Takes the object at pos out of the pool; none (and no change) for a position outside it.
    T GetFromPool(int pos) {
        if (pos < 0 || static_cast<std::size_t>(pos) >= InactiveList.size()) return T{};
        T obj = std::move(InactiveList[static_cast<std::size_t>(pos)]);
        InactiveList.erase(InactiveList.begin() + pos);
        --inPool;
        return obj;
    }

    T GetNextFromPool() { return InactiveList.empty() ? T{} : GetFromPool(0); }

    T GetRandomFromPool() {
        if (InactiveList.empty()) return T{};
        return GetFromPool(Random::RangeExclusive(0, static_cast<int>(InactiveList.size())));
    }
};

}  // namespace emberloft
