#pragma once
// One cell of a chunk: the block there, or empty, in 32 bits. A block counts the cells
// that hold it. A block made for a cell (Create) is owned by its cells alone, with no
// shared-pointer owner, until someone asks a cell for a shared pointer: then it gets one
// owner, made once, whose last reference deletes it. A block that has an owner (made as
// a shared pointer, or asked for one) is kept by one shared reference while any cell
// holds it. Either way it lives exactly as long as it would if every cell held a shared
// pointer, and every shared pointer of it has the same owner.
//
// A cell stores a block-pool code (BlockPool::CodeOf): of the block itself when the
// block was made in the pool, else of the block's slot, which points at it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "world/Block.h"
#include "world/BlockPool.h"

namespace emberloft {

/// Per block, while cells hold it and it is not a pool block its cells own alone.
struct BlockCellSlot {
    Block* block;
    std::shared_ptr<Block> hold;  // empty while the block's cells own it alone
};

class BlockCell {
public:
    BlockCell() = default;
    BlockCell(std::nullptr_t) {}
    BlockCell(std::shared_ptr<Block> block) { Take(std::move(block)); }
    BlockCell(const BlockCell& other) : code_(other.code_) {
        if (Block* b = get()) ++b->cellCount_;
    }
    BlockCell(BlockCell&& other) noexcept : code_(std::exchange(other.code_, 0)) {}
    ~BlockCell() { reset(); }

    // The cell holds its new block before the old one is let go: destroying a block
    // may reach back into cells, and must find them settled.
    BlockCell& operator=(const BlockCell& other) {
        if (Block* b = other.get()) ++b->cellCount_;  // first: the same block may already be ours
        Block* old = get();
        code_ = other.code_;
        ReleaseBlock(old);
        return *this;
    }
    BlockCell& operator=(BlockCell&& other) noexcept {
        const std::uint32_t taken = std::exchange(other.code_, 0);  // first: other may be this cell
        ReleaseBlock(Decode(std::exchange(code_, taken)));
        return *this;
    }
    BlockCell& operator=(std::shared_ptr<Block> block) {
        Block* old = Decode(std::exchange(code_, 0));
        Take(std::move(block));
        ReleaseBlock(old);
        return *this;
    }
    BlockCell& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    void reset() { ReleaseBlock(Decode(std::exchange(code_, 0))); }

    /// Puts a new T into the cell, owned by its cells (no shared-pointer owner until one
    /// is asked for), and lets the old block go. Returns the new block.
    template <class T, class... Args>
    T& Create(Args&&... args) {
        static_assert(std::is_base_of_v<Block, T>);
        static_assert(alignof(T) <= BlockPool::kGrain, "pool cells are 8-byte aligned");
        bool pooled = false;
        void* memory = BlockPool::Allocate(sizeof(T), pooled);
        T* made;
        try {
            made = ::new (memory) T(std::forward<Args>(args)...);
        } catch (...) {
            BlockPool::Free(memory, sizeof(T));
            throw;
        }
        // Deleted as any block is: through its virtual destructor and Block's operator delete.
        Block* b = made;
        b->cellCount_ = 1;
        const std::uint32_t code = pooled ? BlockPool::CodeOf(b) << 1 : SlotCode(b->cellSlot_ = NewSlot(b, nullptr));
        ReleaseBlock(Decode(std::exchange(code_, code)));
        return *made;
    }

    Block* get() const { return Decode(code_); }
    Block* operator->() const { return get(); }
    Block& operator*() const { return *get(); }
    explicit operator bool() const { return code_ != 0; }

    /// A shared pointer of the block's owner (empty for an empty cell).
    std::shared_ptr<Block> shared() const {
        Block* b = get();
        if (!b) return nullptr;
        if (!b->cellSlot_) b->cellSlot_ = NewSlot(b, nullptr);
        if (!b->cellSlot_->hold) GiveOwner(*b->cellSlot_);
        return b->cellSlot_->hold;
    }
    operator std::shared_ptr<Block>() const { return shared(); }

    friend bool operator==(const BlockCell& a, const BlockCell& b) { return a.get() == b.get(); }
    friend bool operator==(const BlockCell& a, const std::shared_ptr<Block>& b) { return a.get() == b.get(); }
    friend bool operator==(const BlockCell& a, const Block* b) { return a.get() == b; }
    friend bool operator==(const BlockCell& a, std::nullptr_t) { return a.code_ == 0; }

private:
    using Hold = std::shared_ptr<Block>;
    struct DeleteBlock {
        void operator()(Block* b) const { delete b; }
    };

    // Bit 0 tells a slot's code from a block's.
    static Block* Decode(std::uint32_t code) {
        if (!code) return nullptr;
        std::byte* at = BlockPool::AddressOf(code >> 1);
        return (code & 1u) ? reinterpret_cast<BlockCellSlot*>(at)->block : reinterpret_cast<Block*>(at);
    }
    static std::uint32_t SlotCode(const BlockCellSlot* slot) { return BlockPool::CodeOf(slot) << 1 | 1u; }
    static BlockCellSlot* NewSlot(Block* b, Hold hold) {
        bool pooled = false;  // slots always are: their size is a pool size
        void* memory = BlockPool::AllocateFromPool(sizeof(BlockCellSlot), pooled);
        return ::new (memory) BlockCellSlot{b, std::move(hold)};
    }
    /// The block's one owner, made when a shared pointer is first asked for: its cells
    /// keep a reference from then on, and the last reference deletes the block.
    static void GiveOwner(BlockCellSlot& slot) { slot.hold = Hold(slot.block, DeleteBlock{}, BlockPoolAllocator<Block>{}); }

    void Take(Hold block) {
        Block* b = block.get();
        if (!b) return;
        if (b->cellCount_++ == 0) b->cellSlot_ = NewSlot(b, std::move(block));
        code_ = SlotCode(b->cellSlot_);
    }
    static void ReleaseBlock(Block* b) {
        if (!b || --b->cellCount_ != 0) return;
        BlockCellSlot* slot = std::exchange(b->cellSlot_, nullptr);
        if (!slot) {
            delete b;  // its cells were its only owner
            return;
        }
        // Moved out first: destroying the block may reach back into cells.
        Hold last = std::move(slot->hold);
        slot->~BlockCellSlot();
        BlockPool::FreeToPool(slot, sizeof(BlockCellSlot));
        if (!last) delete b;
    }

    std::uint32_t code_ = 0;
};

static_assert(sizeof(BlockCell) == 4, "a cell is 32 bits");

}  // namespace emberloft
