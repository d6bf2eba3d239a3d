#include "world/BlockPool.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace emberloft {

std::byte* BlockPool::slabs_[BlockPool::kMaxSlabs] = {};

void* BlockPool::Carve(std::size_t cls) {
    const std::size_t size = cls * kGrain;
    if (left_ < size) {
        // Slabs are never freed: blocks from them may outlive the thread, or the program's
        // static objects. A slab stays reachable through its entry in the table.
        static std::atomic<std::uint32_t> slabCount{1};
        const std::uint32_t number = slabCount.fetch_add(1, std::memory_order_relaxed);
        if (number >= kMaxSlabs) {
            // 16 GB of blocks: far beyond any world; addresses past it have no code.
            std::fputs("BlockPool: out of slabs\n", stderr);
            std::abort();
        }
        auto* slab = static_cast<std::byte*>(::operator new(kSlab, std::align_val_t{kSlab}));
        std::memcpy(slab, &number, sizeof number);
        slabs_[number] = slab;
        cursor_ = slab + kGrain;  // the first unit holds the number
        left_ = kSlab - kGrain;
        reserved_ += kSlab;
    }
    void* out = cursor_;
    cursor_ += size;
    left_ -= size;
    return out;
}

}  // namespace emberloft
