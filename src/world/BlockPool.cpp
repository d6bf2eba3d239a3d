#include "world/BlockPool.h"

#include <cstdlib>

namespace emberloft {

void* BlockPool::Carve(std::size_t cls) {
    constexpr std::size_t kSlab = 64 * 1024;
    const std::size_t size = cls * kGrain;
    if (left_ < size) {
        // Slabs are never freed: blocks from them may outlive the thread, or the program's
        // static objects. A slab stays reachable through the cells carved from it.
        cursor_ = static_cast<std::byte*>(::operator new(kSlab));
        left_ = kSlab;
        reserved_ += kSlab;
    }
    void* out = cursor_;
    cursor_ += size;
    left_ -= size;
    return out;
}

}  // namespace emberloft
