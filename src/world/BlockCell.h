#pragma once
// One cell of a chunk: the block there, or empty. It holds only the block's address: a
// block counts the cells that hold it. A block made for a cell (Create) is owned by
// its cells alone, with no shared-pointer owner, until someone asks a cell for a shared
// pointer: then it gets one owner, made once, whose last reference deletes it. A block
// that has an owner (made as a shared pointer, or asked for one) is kept by one shared
// reference while any cell holds it. Either way it lives exactly as long as it would if
// every cell held a shared pointer, and every shared pointer of it has the same owner.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "world/Block.h"
#include "world/BlockPool.h"

namespace emberloft {

class BlockCell {
public:
    BlockCell() = default;
    BlockCell(std::nullptr_t) {}
    BlockCell(std::shared_ptr<Block> block) { Take(std::move(block)); }
    BlockCell(const BlockCell& other) : block_(other.block_) {
        if (block_) ++block_->cellCount_;
    }
    BlockCell(BlockCell&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ~BlockCell() { reset(); }

    // The cell points at its new block before the old one is let go: destroying a block
    // may reach back into cells, and must find them settled.
    BlockCell& operator=(const BlockCell& other) {
        if (other.block_) ++other.block_->cellCount_;  // first: the same block may already be ours
        ReleaseBlock(std::exchange(block_, other.block_));
        return *this;
    }
    BlockCell& operator=(BlockCell&& other) noexcept {
        ReleaseBlock(std::exchange(block_, std::exchange(other.block_, nullptr)));
        return *this;
    }
    BlockCell& operator=(std::shared_ptr<Block> block) {
        Block* old = std::exchange(block_, nullptr);
        Take(std::move(block));
        ReleaseBlock(old);
        return *this;
    }
    BlockCell& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    void reset() { ReleaseBlock(std::exchange(block_, nullptr)); }

    /// Puts a new T into the cell, owned by its cells (no shared-pointer owner until one
    /// is asked for), and lets the old block go.
    template <class T, class... Args>
    void Create(Args&&... args) {
        static_assert(std::is_base_of_v<Block, T>);
        static_assert(alignof(T) <= BlockPool::kGrain, "pool cells are 8-byte aligned");
        Block* b = new T(std::forward<Args>(args)...);
        b->cellCount_ = 1;
        ReleaseBlock(std::exchange(block_, b));
    }

    Block* get() const { return block_; }
    Block* operator->() const { return block_; }
    Block& operator*() const { return *block_; }
    explicit operator bool() const { return block_ != nullptr; }

    /// A shared pointer of the block's owner (empty for an empty cell).
    std::shared_ptr<Block> shared() const {
        if (!block_) return nullptr;
        if (!block_->cellHold_) GiveOwner(block_);
        return *block_->cellHold_;
    }
    operator std::shared_ptr<Block>() const { return shared(); }

    friend bool operator==(const BlockCell& a, const BlockCell& b) { return a.block_ == b.block_; }
    friend bool operator==(const BlockCell& a, const std::shared_ptr<Block>& b) { return a.block_ == b.get(); }
    friend bool operator==(const BlockCell& a, const Block* b) { return a.block_ == b; }
    friend bool operator==(const BlockCell& a, std::nullptr_t) { return a.block_ == nullptr; }

private:
    using Hold = std::shared_ptr<Block>;
    struct DeleteBlock {
        void operator()(Block* b) const { delete b; }
    };

    static Hold* NewHold(Hold block) { return new (BlockPool::Allocate(sizeof(Hold))) Hold(std::move(block)); }
    /// A cell-owned block's one owner, made when a shared pointer is first asked for:
    /// its cells keep a reference from then on, and the last reference deletes it.
    static void GiveOwner(Block* b) {
        b->cellHold_ = NewHold(Hold(b, DeleteBlock{}, BlockPoolAllocator<Block>{}));
    }
    void Take(Hold block) {
        Block* b = block.get();
        if (!b) return;
        if (b->cellCount_++ == 0) b->cellHold_ = NewHold(std::move(block));
        block_ = b;
    }
    static void ReleaseBlock(Block* b) {
        if (!b || --b->cellCount_ != 0) return;
        Hold* hold = std::exchange(b->cellHold_, nullptr);
        if (!hold) {
            delete b;  // its cells were its only owner
            return;
        }
        // Moved out first: destroying the block may reach back into cells.
        Hold last = std::move(*hold);
        hold->~Hold();
        BlockPool::Free(hold, sizeof(Hold));
    }

    Block* block_ = nullptr;
};

static_assert(sizeof(BlockCell) == sizeof(void*), "a cell is one address");

}  // namespace emberloft
