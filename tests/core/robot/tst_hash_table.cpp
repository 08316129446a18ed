/*
 * Tests the striped hash table through a small entry type whose key is its id. SetUp builds each
 * table with callbacks for key, compare, duplicate, create and free, and the helpers wrap an id in
 * a stack probe for Insert, Find and Remove. The single-thread cases check the bucket counts and
 * thresholds the table steps through as entries come and go, duplicate and absent-key handling,
 * walk order and a refused size hint. The threaded cases mix writers, walkers and explicit
 * resizes, then check that the table still holds exactly the expected keys.
 */
#include "RobotStore/hash_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// The table sees only the hash_entry base, so every callback below casts back to this type to
// reach the id, which serves as both key and identity.
struct test_entry : hash_entry
{
    unsigned int id = 0;
};

// Counts calls of the duplicate callback. It is atomic because the threaded cases insert from
// several threads, and SetUp resets it so each case starts from zero.
std::atomic<int> g_duplicates{0};

unsigned int TestKey(const hash_entry* e) { return static_cast<const test_entry*>(e)->id; }
// Returns 0 for equal ids and 1 otherwise; SetUp passes it for both compare slots of Create.
int TestCompare(const hash_entry* a, const hash_entry* b)
{
    return static_cast<const test_entry*>(a)->id == static_cast<const test_entry*>(b)->id ? 0 : 1;
}
void TestDuplicate(const hash_entry*, hash_entry*) { ++g_duplicates; }
// Builds the stored entry from a probe, so the helpers' stack probes never end up in the table;
// TestFree releases what this allocates.
hash_entry* TestCreate(const hash_entry* probe)
{
    auto* e = new test_entry;
    e->id = static_cast<const test_entry*>(probe)->id;
    return e;
}
void TestFree(hash_entry* e) { delete static_cast<test_entry*>(e); }

class HashTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_duplicates = 0;
        // Create returns 0 on success, and a hint of 350 gives the 397-bucket starting size
        // checked at the top of the first case.
        ASSERT_EQ(0, table.Create("all_robot_hash", &TestKey, &TestCompare, &TestCompare, &TestDuplicate,
                                  &TestCreate, &TestFree, 350));
    }
    // Returns the stored entry, which for a known id is the one already there.
    hash_entry* Insert(unsigned int id)
    {
        test_entry probe;
        probe.id = id;
        return table.Insert(&probe);
    }
    hash_entry* Find(unsigned int id)
    {
        test_entry probe;
        probe.id = id;
        return table.Find(&probe);
    }
    bool Remove(unsigned int id)
    {
        test_entry probe;
        probe.id = id;
        // The table hands back the probe it was given when an entry was removed, so comparing
        // against &probe turns the result into found or not found.
        return table.Remove(&probe) == &probe;
    }
    std::vector<unsigned int> WalkIds()
    {
        std::vector<unsigned int> ids;
        // The visitor receives the output vector through its void* argument; returning 0 lets the
        // walk go on.
        table.Walk([](hash_entry* e, void* out) {
            static_cast<std::vector<unsigned int>*>(out)->push_back(static_cast<test_entry*>(e)->id);
            return 0;
        }, &ids);
        return ids;
    }
    void ExpectSize(int buckets, int grow, int shrink)
    {
        EXPECT_EQ(buckets, table.GetBucketCount());
        EXPECT_EQ(grow, table.GetGrowThreshold());
        EXPECT_EQ(shrink, table.GetShrinkThreshold());
    }

    hash_table table;
};

TEST_F(HashTableTest, GrowsAndShrinksAlongThePrimeTable)
{
    ExpectSize(397, 635, -1);
    // Inserting up to the grow threshold of 635 leaves the size as it was.
    for (unsigned int id = 1; id <= 635; ++id)
        Insert(id);
    ExpectSize(397, 635, -1);
    // The 636th entry crosses the threshold and moves the table to 797 buckets with a shrink
    // threshold of 159.
    Insert(636);
    ExpectSize(797, 1275, 159);
    for (unsigned int id = 1; id <= 636; ++id)
        ASSERT_NE(nullptr, Find(id)) << id;

    // Removes ids from 1 upward until 159 remain. At exactly the shrink threshold nothing changes,
    // and the next remove, which leaves 158, shrinks the table back to 397 buckets.
    unsigned int next = 1;
    while (table.GetCount() > 159)
        ASSERT_TRUE(Remove(next++));
    ExpectSize(797, 1275, 159);
    ASSERT_TRUE(Remove(next++));   // 158 left
    EXPECT_EQ(158, table.GetCount());
    ExpectSize(397, 635, -1);
    // Emptying the table does not take it below its smallest size.
    while (next <= 636)
        ASSERT_TRUE(Remove(next++));
    EXPECT_EQ(0, table.GetCount());
    ExpectSize(397, 635, -1);
}

TEST_F(HashTableTest, InsertOfKnownKeyKeepsStoredEntry)
{
    hash_entry* first = Insert(42);
    // The second insert of 42 returns the entry made by the first, calls the duplicate callback
    // once and adds nothing.
    EXPECT_EQ(first, Insert(42));
    EXPECT_EQ(1, g_duplicates.load());
    EXPECT_EQ(1, table.GetCount());
}

TEST_F(HashTableTest, RemoveOfAbsentKeyChangesNothing)
{
    Insert(7);
    EXPECT_FALSE(Remove(8));
    EXPECT_TRUE(Remove(7));
    // A second remove of the same id finds nothing, and afterwards neither Find nor a walk sees
    // the id.
    EXPECT_FALSE(Remove(7));
    EXPECT_EQ(nullptr, Find(7));
    EXPECT_EQ(0, table.GetCount());
    EXPECT_TRUE(WalkIds().empty());
}

TEST_F(HashTableTest, WalkGoesByStripeThenBucketThenChainHead)
{
    // 397 buckets: 0 and 397 share bucket 0 (stripe 0), 400 lies in bucket 3 (stripe 3),
    // 999999 in bucket 999999 % 397 = 363 (stripe 363), 1 in bucket 1.
    for (unsigned int id : {0u, 400u, 999999u, 1u, 397u})
        Insert(id);
    // Bucket 0 holds 0 and 397. 397 was inserted later yet is visited first, so a new entry goes
    // to the head of its chain. Bucket 1, bucket 3 and bucket 363 follow.
    EXPECT_EQ((std::vector<unsigned int>{397, 0, 1, 400, 999999}), WalkIds());
}

TEST(HashTableCreate, HintAboveLargestSizeLeavesTableUnusable)
{
    hash_table table;
    // Create reports 30 for this hint, and later inserts and finds on the table return nullptr
    // while the count stays 0.
    EXPECT_EQ(30, table.Create("big", &TestKey, &TestCompare, &TestCompare, &TestDuplicate, &TestCreate,
                               &TestFree, 52679970));
    test_entry probe;
    probe.id = 3;
    EXPECT_EQ(nullptr, table.Insert(&probe));
    EXPECT_EQ(nullptr, table.Find(&probe));
    EXPECT_EQ(0, table.GetCount());
}

// The concurrency cases run the same fixture under the threads label.
class HashTableThreads : public HashTableTest
{
};

// Writers on every stripe cross the grow and shrink thresholds together, with keys far above
// the bucket count, while walkers run; afterwards every key is where it should be.
TEST_F(HashTableThreads, ConcurrentWritersAndWalkersAcrossThresholds)
{
    constexpr int kWriters = 6;
    constexpr int kWalkers = 2;
    constexpr int kKeysPerWriter = 300;   // 1800 in all: grows to 1201 buckets
    constexpr int kKeptPerWriter = 20;    // 120 left: shrinks back to 397
    constexpr int kRounds = 3;

    // Each writer owns the keys congruent to its index modulo 6, so writers never touch each
    // other's keys, and odd i adds a million. Example: writer 2 at i = 3 gives 1000000 + 2 + 18 =
    // 1000020.
    auto keyOf = [](int writer, int i) {
        const unsigned int spread = (i % 2) ? 1000000u : 0u;   // half of the keys >= bucket count
        return spread + static_cast<unsigned int>(writer + kWriters * i);
    };

    std::atomic<bool> done{false};
    std::atomic<int> badWalks{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w) {
        // Each round inserts all 300 keys of the writer and then removes all but the first 20, so
        // the total count swings across both thresholds three times.
        threads.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                for (int i = 0; i < kKeysPerWriter; ++i)
                    Insert(keyOf(w, i));
                for (int i = kKeptPerWriter; i < kKeysPerWriter; ++i)
                    Remove(keyOf(w, i));
            }
        });
    }
    for (int k = 0; k < kWalkers; ++k) {
        threads.emplace_back([&] {
            while (!done.load()) {
                for (unsigned int id : WalkIds()) {
                    // The largest low part ever inserted belongs to writer 5 at i = 299: 5 + 1794
                    // = 1799. An id at 1800 or more could only come from an entry no writer made.
                    if (id % 1000000u >= kWriters * kKeysPerWriter)
                        ++badWalks;
                }
            }
        });
    }
    // Writers are joined first and only then is done set, so walkers keep running through every
    // resize the writers cause.
    for (int w = 0; w < kWriters; ++w)
        threads[w].join();
    done = true;
    for (std::size_t t = kWriters; t < threads.size(); ++t)
        threads[t].join();

    EXPECT_EQ(0, badWalks.load());
    EXPECT_EQ(kWriters * kKeptPerWriter, table.GetCount());
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kKeysPerWriter; ++i) {
            if (i < kKeptPerWriter)
                EXPECT_NE(nullptr, Find(keyOf(w, i))) << keyOf(w, i);
            else
                EXPECT_EQ(nullptr, Find(keyOf(w, i))) << keyOf(w, i);
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(kWriters * kKeptPerWriter), WalkIds().size());
    // Racing removers may leave one shrink step to the next remove.
    for (int i = 0; i < 2; ++i) {
        // keyOf(0, 0) is 0 and was kept. Removing and reinserting it twice gives any pending
        // shrink its remove before the sizes are checked.
        ASSERT_TRUE(Remove(keyOf(0, 0)));
        Insert(keyOf(0, 0));
    }
    ExpectSize(397, 635, -1);
}

// A walk that overlaps resizes sees one table: every stored entry exactly once. The visitor
// is slow, so resizes land between its stripes.
TEST_F(HashTableThreads, WalkDuringResizesSeesEveryEntryOnce)
{
    constexpr unsigned int kEntries = 600;
    for (unsigned int id = 1; id <= kEntries; ++id)
        Insert(id * 7919u);

    std::atomic<bool> done{false};
    // Grows and shrinks the table by explicit calls, whatever the entry count, until the walks are
    // done.
    std::thread resizer([&] {
        while (!done.load()) {
            table.Resize(true);
            std::this_thread::yield();
            table.Resize(false);
            std::this_thread::yield();
        }
    });
    // A plain int is enough because only this thread walks and counts.
    int badWalks = 0;
    for (int walk = 0; walk < 20; ++walk) {
        std::vector<unsigned int> ids;
        table.Walk([](hash_entry* e, void* out) {
            static_cast<std::vector<unsigned int>*>(out)->push_back(static_cast<test_entry*>(e)->id);
            // The sleep spreads each walk over many resizes.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
            return 0;
        }, &ids);
        std::sort(ids.begin(), ids.end());
        // All ids are distinct multiples of 7919, so a sorted list of 600 with no equal neighbours
        // means each entry was visited exactly once.
        const bool once = ids.size() == kEntries && std::adjacent_find(ids.begin(), ids.end()) == ids.end();
        if (!once)
            ++badWalks;
    }
    done = true;
    resizer.join();
    EXPECT_EQ(0, badWalks);
    EXPECT_EQ(static_cast<int>(kEntries), table.GetCount());
}

} // namespace
