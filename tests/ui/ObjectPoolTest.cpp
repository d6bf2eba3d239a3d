/*
 * Checks a pool that keeps pointers to idle objects in InactiveList, with inPool as their count.
 * Start() has to come first, because it settles the capacity and empties the pool; after that
 * objects are added until it is full and taken out by index, in order or at random. Plain ints
 * stand in for the pooled objects, since only their addresses matter.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"
#include "ui/ObjectPool.h"

namespace emberloft {
namespace {

ObjectPool<int*> Started(int poolSize, int maxSpawn) {
    ObjectPool<int*> pool;
    pool.PoolSize = poolSize;
    pool.MaxSpawn = maxSpawn;
    pool.Start();
    return pool;
}

TEST(ObjectPoolTest, StartTakesTheLargerCapacityAndEmptiesThePool) {
    const struct {
        int poolSize, maxSpawn, capacity;
    } cases[] = {{2, 5, 5}, {5, 2, 5}, {0, 0, 0}};
    for (const auto& c : cases) {
        ObjectPool<int*> pool;
        int x = 0;
        // Put in before Start() to show that it clears earlier contents and the count with them.
        pool.InactiveList = {&x};
        pool.inPool = 1;
        pool.PoolSize = c.poolSize;
        pool.MaxSpawn = c.maxSpawn;
        pool.Start();
        EXPECT_EQ(pool.PoolSize, c.capacity);
        EXPECT_TRUE(pool.InactiveList.empty());
        EXPECT_EQ(pool.inPool, 0);
        EXPECT_EQ(pool.CanAdd(), c.capacity > 0);
    }
}

// AddToPool returns false both when it added with room to spare and when it refused, so only
// CanAdd beforehand tells the two apart.
TEST(ObjectPoolTest, AddRefusesWhenFullAndReportsFilling) {
    int a = 1, b = 2, c = 3;
    auto pool = Started(2, 0);
    EXPECT_FALSE(pool.AddToPool(&a)) << "added, not yet full";
    EXPECT_TRUE(pool.CanAdd());
    EXPECT_TRUE(pool.AddToPool(&b)) << "added and now full";
    EXPECT_FALSE(pool.CanAdd());
    EXPECT_FALSE(pool.AddToPool(&c)) << "refused";
    EXPECT_EQ(pool.InactiveList, (std::vector<int*>{&a, &b}));
    EXPECT_EQ(pool.inPool, 2);

    // Forcing an object into a full pool raises the capacity from 2 to 3, so the pool is still
    // full afterwards.
    pool.ForceAddToPool(&c);
    EXPECT_EQ(pool.PoolSize, 3);
    EXPECT_EQ(pool.inPool, 3);
    EXPECT_EQ(pool.InactiveList.back(), &c);
    EXPECT_FALSE(pool.CanAdd());
}

TEST(ObjectPoolTest, TakingOutFreesRoom) {
    int a = 1, b = 2, c = 3;
    auto pool = Started(3, 0);
    pool.AddToPool(&a);
    pool.AddToPool(&b);
    pool.AddToPool(&c);
    EXPECT_EQ(pool.GetFromPool(1), &b);
    EXPECT_EQ(pool.inPool, 2);
    EXPECT_TRUE(pool.CanAdd());
    EXPECT_EQ(pool.GetFromPool(7), nullptr) << "outside the pool: none";
    EXPECT_EQ(pool.GetFromPool(-1), nullptr);
    EXPECT_EQ(pool.inPool, 2);
    // Taking out the middle object keeps the order of the others, so a comes before c.
    EXPECT_EQ(pool.GetNextFromPool(), &a);
    EXPECT_EQ(pool.GetNextFromPool(), &c);
    EXPECT_EQ(pool.GetNextFromPool(), nullptr);
    EXPECT_EQ(pool.GetRandomFromPool(), nullptr);
    EXPECT_EQ(pool.inPool, 0);
}

TEST(ObjectPoolTest, RandomTakesEachObjectOnce) {
    // A fixed seed makes the draws the same on every run.
    Random::Seed(7);
    int items[6] = {};
    auto pool = Started(6, 0);
    for (int& i : items) pool.AddToPool(&i);
    std::set<int*> seen;
    for (int k = 0; k < 6; ++k) {
        int* p = pool.GetRandomFromPool();
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(seen.insert(p).second);
    }
    EXPECT_EQ(pool.inPool, 0);
    // Over many draws from a full pool every position comes up.
    std::set<int*> firsts;
    for (int round = 0; round < 200; ++round) {
        // Refilled each round so that the draw is from six; a random range that misses the first
        // or last position would leave fewer than six in the set.
        auto p2 = Started(6, 0);
        for (int& i : items) p2.AddToPool(&i);
        firsts.insert(p2.GetRandomFromPool());
    }
    EXPECT_EQ(firsts.size(), 6u);
}

}  // namespace
}  // namespace emberloft
