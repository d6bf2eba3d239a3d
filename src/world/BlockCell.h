#pragma once
// One cell of a chunk: the block there, or empty. It holds only the block's address
// (half a shared pointer): a block counts the cells that hold it and keeps one shared
// reference to itself while any does, so it lives exactly as long as it would if
// every cell held a shared pointer, and hands out shared pointers of the same owner.
#include <cstddef>
#include <memory>
#include <utility>

#include "world/Block.h"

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

    Block* get() const { return block_; }
    Block* operator->() const { return block_; }
    Block& operator*() const { return *block_; }
    explicit operator bool() const { return block_ != nullptr; }

    /// A shared pointer of the block's owner (empty for an empty cell).
    std::shared_ptr<Block> shared() const { return block_ ? block_->cellHold_ : nullptr; }
    operator std::shared_ptr<Block>() const { return shared(); }

    friend bool operator==(const BlockCell& a, const BlockCell& b) { return a.block_ == b.block_; }
    friend bool operator==(const BlockCell& a, const std::shared_ptr<Block>& b) { return a.block_ == b.get(); }
    friend bool operator==(const BlockCell& a, const Block* b) { return a.block_ == b; }
    friend bool operator==(const BlockCell& a, std::nullptr_t) { return a.block_ == nullptr; }

private:
    void Take(std::shared_ptr<Block> block) {
        Block* b = block.get();
        if (!b) return;
        if (b->cellCount_++ == 0) b->cellHold_ = std::move(block);
        block_ = b;
    }
    static void ReleaseBlock(Block* b) {
        if (!b || --b->cellCount_ != 0) return;
        // Moved out first: destroying the block may reach back into cells.
        std::shared_ptr<Block> last = std::move(b->cellHold_);
    }

    Block* block_ = nullptr;
};

static_assert(sizeof(BlockCell) == sizeof(void*), "a cell is one address");

}  // namespace emberloft
