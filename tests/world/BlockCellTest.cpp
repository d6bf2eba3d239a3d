// A chunk cell holds a block as a shared pointer would: the block lives while any cell
// or shared pointer holds it, and every shared pointer a cell hands out has the
// owner the block was made with.
#include "world/BlockCell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "world/Block.h"

namespace emberloft {
namespace {

/// A block that reports its end, and may run something then.
class DyingBlock : public Block {
public:
    explicit DyingBlock(int* deaths, std::function<void()> onDeath = {}) : deaths_(deaths), onDeath_(std::move(onDeath)) {}
    ~DyingBlock() override {
        ++*deaths_;
        if (onDeath_) onDeath_();
    }

private:
    int* deaths_;
    std::function<void()> onDeath_;
};

TEST(BlockCell, IsThirtyTwoBits) { EXPECT_EQ(sizeof(BlockCell), 4u); }

/// A block that knows which one it is, of a size of its own.
template <std::size_t Pad>
class NumberedBlock : public Block {
public:
    explicit NumberedBlock(int n) : number(n) {}
    int number;
    char pad[Pad] = {};
};

template <std::size_t Pad>
int NumberOf(const BlockCell& c) {
    auto* b = dynamic_cast<NumberedBlock<Pad>*>(c.get());
    return b ? b->number : -1;
}

// Cells find their blocks again however they were stored: made in the cell (many
// slabs' worth, of two sizes, interleaved), copied, or written as shared pointers of
// blocks made elsewhere, including a block too big for the pool.
TEST(BlockCell, EveryCellReadsBackItsOwnBlock) {
    constexpr int kCount = 6000;  // several 64 KB slabs of each size
    std::vector<BlockCell> made(kCount), copies(kCount);
    for (int i = 0; i < kCount; ++i) {
        if (i % 2) made[std::size_t(i)].Create<NumberedBlock<8>>(i);
        else made[std::size_t(i)].Create<NumberedBlock<40>>(i);
    }
    for (int i = 0; i < kCount; ++i) copies[std::size_t(i)] = made[std::size_t(kCount - 1 - i)];
    std::vector<std::shared_ptr<Block>> shared;
    std::vector<BlockCell> fromPointers(3);
    shared.push_back(std::make_shared<NumberedBlock<8>>(-10));
    shared.push_back(std::make_shared<NumberedBlock<400>>(-20));  // larger than any pool size
    shared.push_back(std::shared_ptr<Block>(new NumberedBlock<8>(-30)));
    for (std::size_t i = 0; i < shared.size(); ++i) fromPointers[i] = shared[i];
    int wrong = 0;
    for (int i = 0; i < kCount; ++i) {
        const int j = kCount - 1 - i;
        const int got = i % 2 ? NumberOf<8>(made[std::size_t(i)]) : NumberOf<40>(made[std::size_t(i)]);
        const int copied = j % 2 ? NumberOf<8>(copies[std::size_t(i)]) : NumberOf<40>(copies[std::size_t(i)]);
        wrong += (got != i) + (copied != j) + !(copies[std::size_t(i)] == made[std::size_t(j)]);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(NumberOf<8>(fromPointers[0]), -10);
    EXPECT_EQ(NumberOf<400>(fromPointers[1]), -20);
    EXPECT_EQ(NumberOf<8>(fromPointers[2]), -30);
    BlockCell big;
    big.Create<NumberedBlock<400>>(-40);  // made on the heap, reached through its slot
    EXPECT_EQ(NumberOf<400>(big), -40);
    BlockCell bigCopy = big;
    EXPECT_TRUE(bigCopy == big);
    EXPECT_EQ(NumberOf<400>(bigCopy), -40);
    for (std::size_t i = 0; i < shared.size(); ++i) {
        EXPECT_EQ(fromPointers[i].get(), shared[i].get());
        EXPECT_EQ(fromPointers[i].shared(), shared[i]);
    }
}

using P = std::shared_ptr<Block>&;
using C = std::vector<BlockCell>&;

struct LifetimeCase {
    const char* name;
    std::function<void(P, C)> build;
    std::vector<std::function<void(P, C)>> drops;
    int goneAfter;  // index into drops
};

// Builds the case's cells, then checks after each drop whether the block has ended.
void RunDrops(const LifetimeCase& k, P p, C cells, const int& deaths) {
    k.build(p, cells);
    for (std::size_t i = 0; i < k.drops.size(); ++i) {
        k.drops[i](p, cells);
        EXPECT_EQ(deaths, static_cast<int>(i) >= k.goneAfter && k.goneAfter >= 0 ? 1 : 0) << "after drop " << i;
    }
}

// Each case builds cells around one block, drops references in order and says after
// which step the block must be gone (-1: still alive at the end).
TEST(BlockCell, TheBlockLivesWhileACellOrAPointerHoldsIt) {
    const LifetimeCase cases[] = {
        {"one cell, pointer dropped first", [](P p, C c) { c[0] = p; },
         {[](P p, C) { p.reset(); }, [](P, C c) { c[0].reset(); }}, 1},
        {"one cell, cell emptied first", [](P p, C c) { c[0] = p; },
         {[](P, C c) { c[0] = nullptr; }, [](P p, C) { p.reset(); }}, 1},
        {"two cells by copy", [](P p, C c) { c[0] = p; c[1] = c[0]; p.reset(); },
         {[](P, C c) { c[0].reset(); }, [](P, C c) { c[1].reset(); }}, 1},
        {"moved between cells", [](P p, C c) { c[0] = p; p.reset(); c[1] = std::move(c[0]); },
         {[](P, C c) { EXPECT_FALSE(c[0]); }, [](P, C c) { c[1].reset(); }}, 1},
        {"the same block written again", [](P p, C c) { c[0] = p; c[0] = p; c[0] = c[0]; p.reset(); },
         {[](P, C c) { EXPECT_TRUE(c[0]); }, [](P, C c) { c[0].reset(); }}, 1},
        {"a pointer taken from the cell", [](P p, C c) { c[0] = p; p = c[0].shared(); },
         {[](P, C c) { c[0].reset(); }, [](P p, C) { p.reset(); }}, 1},
        {"overwritten by another block", [](P p, C c) { c[0] = p; p.reset(); },
         {[](P, C c) { c[0] = std::make_shared<Block>(); }}, 0},
        {"never dropped", [](P p, C c) { c[0] = p; c[1] = p; },
         {[](P p, C) { p.reset(); }, [](P, C c) { c[0].reset(); }}, -1},
    };
    for (const LifetimeCase& k : cases) {
        SCOPED_TRACE(k.name);
        int deaths = 0;
        std::shared_ptr<Block> p = std::make_shared<DyingBlock>(&deaths);
        std::vector<BlockCell> cells(2);
        RunDrops(k, p, cells, deaths);
    }
}

// The same for a block made in a cell, which has no shared-pointer owner until a cell
// is asked for one: it must end exactly when the last cell or pointer lets it go.
TEST(BlockCell, ABlockMadeInACellLivesWhileACellOrAPointerHoldsIt) {
    const LifetimeCase cases[] = {
        {"alone in its cell", [](P, C) {}, {[](P, C c) { c[0].reset(); }}, 0},
        {"overwritten by another block", [](P, C) {}, {[](P, C c) { c[0] = std::make_shared<Block>(); }}, 0},
        {"copied to a second cell", [](P, C c) { c[1] = c[0]; },
         {[](P, C c) { c[0].reset(); }, [](P, C c) { c[1] = nullptr; }}, 1},
        {"moved to a second cell", [](P, C c) { c[1] = std::move(c[0]); },
         {[](P, C c) { EXPECT_FALSE(c[0]); }, [](P, C c) { c[1].reset(); }}, 1},
        {"a pointer asked for, cell emptied first", [](P p, C c) { p = c[0].shared(); },
         {[](P, C c) { c[0].reset(); }, [](P p, C) { p.reset(); }}, 1},
        {"a pointer asked for and dropped", [](P p, C c) { p = c[0].shared(); p.reset(); },
         {[](P, C c) { EXPECT_TRUE(c[0]); }, [](P, C c) { c[0].reset(); }}, 1},
        {"its pointer written into another cell", [](P p, C c) { p = c[0].shared(); c[1] = p; p.reset(); },
         {[](P, C c) { c[0].reset(); }, [](P, C c) { c[1].reset(); }}, 1},
        {"put back through its pointer after leaving every cell",
         [](P p, C c) { p = c[0].shared(); c[0].reset(); c[1] = p; p.reset(); },
         {[](P, C c) { EXPECT_TRUE(c[1]); }, [](P, C c) { c[1].reset(); }}, 1},
        {"never dropped", [](P p, C c) { c[1] = c[0]; p = c[1].shared(); },
         {[](P p, C) { p.reset(); }, [](P, C c) { c[0].reset(); }}, -1},
    };
    for (const LifetimeCase& k : cases) {
        SCOPED_TRACE(k.name);
        int deaths = 0;
        std::shared_ptr<Block> p;
        std::vector<BlockCell> cells(2);
        cells[0].Create<DyingBlock>(&deaths);
        RunDrops(k, p, cells, deaths);
    }
}

// Every pointer a cell hands out of a block made in it has one owner, which lasts as
// long as the block: a weak pointer taken from the first stays good while a cell holds it.
TEST(BlockCell, ABlockMadeInACellGetsOneOwner) {
    std::vector<BlockCell> cells(2);
    cells[0].Create<Block>();
    cells[1] = cells[0];
    const std::weak_ptr<Block> first = cells[0].shared();
    EXPECT_FALSE(first.expired()) << "the owner outlives the pointer it was first handed out as";
    std::shared_ptr<Block> a = cells[0].shared(), b = cells[1];
    EXPECT_EQ(a.get(), cells[0].get());
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a.owner_before(b) || b.owner_before(a));
    EXPECT_FALSE(a.owner_before(first) || first.owner_before(a));
    std::vector<BlockCell> again(1);
    again[0] = a;  // back into a cell through its owner
    EXPECT_TRUE(again[0] == cells[0]);
    cells.clear();
    again.clear();
    EXPECT_FALSE(first.expired()) << "a and b still hold it";
    const std::weak_ptr<Block> watch = a;
    a.reset();
    EXPECT_FALSE(watch.expired());
    b.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(first.expired());
}

TEST(BlockCell, HandsOutPointersOfTheBlocksOwner) {
    auto block = std::make_shared<Block>();
    std::weak_ptr<Block> watch = block;
    BlockCell a = block;
    BlockCell b = a;
    const std::shared_ptr<Block> fromA = a, fromB = b.shared();
    EXPECT_EQ(fromA, block);
    EXPECT_FALSE(fromA.owner_before(block) || block.owner_before(fromA));  // one owner
    EXPECT_FALSE(fromB.owner_before(block) || block.owner_before(fromB));
    EXPECT_TRUE(a == block);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == block.get());
    EXPECT_EQ(a.get(), block.get());
    EXPECT_EQ(&*a, block.get());

    BlockCell empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    EXPECT_EQ(empty.shared(), nullptr);
    EXPECT_FALSE(empty == a);
}

// A block whose end writes into the very cell that let it go (a block replaced by
// another that it kept alive) finds the cell already holding the new block.
TEST(BlockCell, ABlockEndingDuringAWriteFindsTheCellSettled) {
    int deaths = 0;
    std::vector<BlockCell> cells(1);
    Block* seen = reinterpret_cast<Block*>(1);
    auto next = std::make_shared<Block>();
    cells[0] = std::make_shared<DyingBlock>(&deaths, [&] { seen = cells[0].get(); });
    cells[0] = next;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(seen, next.get());
    cells[0] = std::make_shared<DyingBlock>(&deaths, [&] { seen = cells[0].get(); });
    cells[0].reset();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(seen, nullptr);
    // A block its cells own alone is deleted by the cell itself: the same holds.
    cells[0].Create<DyingBlock>(&deaths, [&] { seen = cells[0].get(); });
    cells[0] = next;
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(seen, next.get());
    cells[0].Create<DyingBlock>(&deaths, [&] { seen = cells[0].get(); });
    cells[0].Create<DyingBlock>(&deaths, [&] { seen = cells[0].get(); });
    EXPECT_EQ(deaths, 4) << "the block a Create replaced";
    EXPECT_NE(seen, nullptr);
    EXPECT_NE(seen, next.get()) << "the cell held the new block when the old one ended";
    cells[0].reset();
    EXPECT_EQ(deaths, 5);
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
}  // namespace emberloft
