#pragma once
// A free-list allocator for block objects (the terrain generator makes about 1,500 per
// chunk, all small): every `new` of a block kind takes its memory from a per-size list
// of this thread instead of the general heap, and so do the few shared-pointer parts a
// cell-made block may need later (BlockCell). Memory freed goes back to its list and is
// reused; it is never returned to the system, so a pool is as large as the most blocks
// ever alive at once.
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define EMBERLOFT_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EMBERLOFT_POOL_BYPASS 1
#endif
#endif

namespace emberloft {

class BlockPool {
public:
    // Sizes in steps of 8: a plain block takes 32 bytes, a cell slot 24.
    static constexpr std::size_t kGrain = 8;
    static constexpr std::size_t kClasses = 32;  // objects up to 256 bytes; larger ones use the heap

    // Memory is carved from slabs of 64 KB aligned to their size, numbered from 1 (the
    // number sits in the slab's first 8 bytes, which hold nothing else), so an address
    // in the pool is told by 32 bits: the slab's number and the 8-byte unit in it.
    static constexpr std::size_t kSlab = std::size_t{1} << 16;
    static constexpr unsigned kUnitBits = 13;  // kSlab / kGrain units
    static constexpr unsigned kSlabBits = 18;  // up to 16 GB of pool
    static constexpr std::size_t kMaxSlabs = std::size_t{1} << kSlabBits;

    static void* Allocate(std::size_t bytes) {
        bool pooled;
        return Allocate(bytes, pooled);
    }
    /// The same, saying whether the memory came from the pool (else from the heap).
    static void* Allocate(std::size_t bytes, bool& pooled) {
        pooled = false;
#ifdef EMBERLOFT_POOL_BYPASS
        // Under AddressSanitizer every block comes from the heap, so use after free is caught.
        return ::operator new(bytes);
#endif
        return AllocateFromPool(bytes, pooled);
    }
    /// Always from the pool, sanitizer or not (for memory that must have a pool address).
    static void* AllocateFromPool(std::size_t bytes, bool& pooled) {
        std::size_t cls = (bytes + kGrain - 1) / kGrain;
        pooled = cls != 0 && cls <= kClasses;
        if (!pooled) return ::operator new(bytes);
        if (FreeCell* c = freeCells_[cls - 1]) {
            freeCells_[cls - 1] = c->next;
            return c;
        }
        // Fresh memory from the current slab inline (a new chunk's blocks mostly come so);
        // Carve starts a new slab.
        if (const std::size_t size = cls * kGrain; left_ >= size) {
            void* out = cursor_;
            cursor_ += size;
            left_ -= size;
            return out;
        }
        return Carve(cls);
    }
    static void Free(void* p, std::size_t bytes) noexcept {
#ifdef EMBERLOFT_POOL_BYPASS
        return ::operator delete(p);
#endif
        FreeToPool(p, bytes);
    }
    /// Gives back memory of AllocateFromPool.
    static void FreeToPool(void* p, std::size_t bytes) noexcept {
        std::size_t cls = (bytes + kGrain - 1) / kGrain;
        if (cls == 0 || cls > kClasses) return ::operator delete(p);
        // A cell freed on another thread than the one that made it joins this thread's
        // list: the memory is of the same kind either way, and never unmapped.
        auto* c = static_cast<FreeCell*>(p);
        c->next = freeCells_[cls - 1];
        freeCells_[cls - 1] = c;
    }
    /// Bytes carved from the system by this thread's pool (in use or free).
    static std::size_t Reserved() { return reserved_; }

    /// The 31-bit code of a pool address (never 0), and the address of a code.
    static std::uint32_t CodeOf(const void* p) {
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        const std::uint32_t slab = *reinterpret_cast<const std::uint32_t*>(a & ~std::uintptr_t{kSlab - 1});
        return slab << kUnitBits | static_cast<std::uint32_t>((a & (kSlab - 1)) / kGrain);
    }
    /// Code 0 reads as null.
    static std::byte* AddressOf(std::uint32_t code) {
        return slabs_[code >> kUnitBits] + std::size_t{code & ((1u << kUnitBits) - 1)} * kGrain;
    }

private:
    struct FreeCell {
        FreeCell* next;
    };
    static void* Carve(std::size_t cls);
    static inline thread_local FreeCell* freeCells_[kClasses] = {};
    static inline thread_local std::byte* cursor_ = nullptr;
    static inline thread_local std::size_t left_ = 0;
    static inline thread_local std::size_t reserved_ = 0;
    /// Slab addresses by number; entry 0 stays null, so code 0 reads as null.
    static std::byte* slabs_[kMaxSlabs];
};

/// A standard allocator over the pool (single objects only; others use the heap).
template <class T>
class BlockPoolAllocator {
public:
    using value_type = T;
    BlockPoolAllocator() = default;
    template <class U>
    BlockPoolAllocator(const BlockPoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        // Pool cells are only 8-byte aligned.
        if (n != 1 || alignof(T) > BlockPool::kGrain) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(BlockPool::Allocate(sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n != 1 || alignof(T) > BlockPool::kGrain) return ::operator delete(p);
        BlockPool::Free(p, sizeof(T));
    }
    template <class U>
    bool operator==(const BlockPoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace emberloft
