#pragma once
// Chained hash table guarded by lock stripes (400 unless the owner asks for another
// number), sized along a fixed table of bucket counts (the primes below unless the owner
// gives its own).
//
// Locking: a chain is guarded by the stripe of its bucket (bucket mod the stripe count), for point
// operations and walks alike, so keys at or above the bucket count (robot 999999) share
// one guard with every other key of their chain.
// The bucket count and the bucket array change only in an exclusive section (Resize,
// Create, Destroy): it raises a gate that keeps every stripe user out, then takes and
// drops each stripe in turn to wait for those already inside. Stripe users check the gate
// and the bucket count once they hold their stripe, and step back while the gate is up.
// So no thread ever holds more than one stripe. A writer that crosses a threshold resizes
// after it has released its own stripe, and the resize checks the threshold again inside
// the section, so two writers crossing at once resize once and never wait on each other.
// A walk holds resizes off from its first stripe to its last, so it sees one table: every
// entry once. Walks do not wait for a pending resize (a walk may run inside another), and
// a resize waits until no walk runs.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

// The two words at the start of every entry belong to the table.
struct hash_entry
{
    hash_entry* next = nullptr;
    unsigned int hash = 0;   // cached key, set by Insert
};

using hash_key_fn = unsigned int (*)(const hash_entry* entry);
using hash_compare_fn = int (*)(const hash_entry* probe, const hash_entry* stored);   // 0 = match
using hash_duplicate_fn = void (*)(const hash_entry* probe, hash_entry* stored);
using hash_create_fn = hash_entry* (*)(const hash_entry* probe);
using hash_free_fn = void (*)(hash_entry* entry);
// Called under the entry's stripe; the result is handed back to the caller.
using hash_visit_fn = int (*)(hash_entry* entry, void* context);

class hash_table
{
public:
    static constexpr int kStripeCount = 400;
    static constexpr int kPrimeCount = 30;
    static const int kPrimes[kPrimeCount + 1];   // ends with -1

    hash_table();
    // `sizes` lists the bucket counts in rising order and ends with -1; it must outlive the
    // table.
    hash_table(int stripeCount, const int* sizes);
    virtual ~hash_table();
    hash_table(const hash_table&) = delete;
    hash_table& operator=(const hash_table&) = delete;

    // 0 on success; the number of sizes (kPrimeCount for the primes; nothing allocated,
    // table unusable) when sizeHint is larger than every size.
    int Create(const char* name, hash_key_fn key, hash_compare_fn findCompare,
               hash_compare_fn removeCompare, hash_duplicate_fn duplicate,
               hash_create_fn create, hash_free_fn free, int sizeHint);

    // The stored entry: the existing one (duplicate called) or a new one (create called).
    // The pointer stays valid only until the entry is removed; use Visit to read it.
    hash_entry* Insert(const hash_entry* probe);
    // Same validity rule as Insert.
    hash_entry* Find(const hash_entry* probe);
    // probe when an entry was removed, null when none matched.
    const hash_entry* Remove(const hash_entry* probe);

    // Runs visit on the entry that findCompare matches, under its stripe. False (visit not
    // called) when there is none.
    bool Visit(const hash_entry* probe, hash_visit_fn visit, void* context, int* result);

    // Every entry, stripe 0 to the last, buckets ascending within a stripe, chains head to tail;
    // one stripe is held at a time.
    void Walk(hash_visit_fn visit, void* context);

    // One step along the prime table (grow) or back (shrink), with every stripe user held off.
    void Resize(bool grow);
    void Destroy();

    int GetCount() const { return m_count.load(std::memory_order_relaxed); }
    int GetBucketCount() const { return static_cast<int>(m_bucketCount.load(std::memory_order_acquire)); }
    int GetGrowThreshold() const;
    int GetShrinkThreshold() const;
    int GetStripeCount() const { return m_stripeCount; }
    const std::string& GetName() const { return m_name; }

private:
    struct alignas(64) Stripe
    {
        std::mutex mutex;
        void lock() { mutex.lock(); }
        void unlock() { mutex.unlock(); }
    };
    // Holds one stripe with the gate down: of a key's bucket, or a walk's stripe.
    class StripeLock;
    // Raises the gate and waits until no stripe is held.
    class ExclusiveSection;

    void WaitForGate() const;

    hash_entry** FindLink(hash_entry** bucket, unsigned int key, const hash_entry* probe,
                          hash_compare_fn compare) const;
    void ResizeLocked(bool grow);
    void ResizeIfCrossed(bool grow);
    void SetThresholds();
    void DestroyLocked();

    hash_key_fn m_key = nullptr;
    hash_compare_fn m_findCompare = nullptr;
    hash_compare_fn m_removeCompare = nullptr;
    hash_duplicate_fn m_duplicate = nullptr;
    hash_create_fn m_create = nullptr;
    hash_free_fn m_free = nullptr;
    std::string m_name;
    // Written only in an exclusive section; read without a stripe only to pick one.
    std::atomic<unsigned int> m_bucketCount{0};
    int m_shrinkThreshold = -1;
    int m_growThreshold = 0;
    int m_sizeIndex = 0;
    int m_initialSizeIndex = 0;
    std::atomic<int> m_count{0};
    hash_entry** m_buckets = nullptr;
    const int* m_sizes = kPrimes;
    int m_stripeCount = kStripeCount;
    std::unique_ptr<Stripe[]> m_stripes;
    std::atomic<bool> m_gateUp{false};
    mutable std::mutex m_gateMutex;
    mutable std::condition_variable m_gateDown;
    std::mutex m_exclusiveMutex;   // one exclusive section at a time
    // Walks running now; an exclusive section starts once it is 0 and keeps new walks out.
    std::mutex m_walkMutex;
    std::condition_variable m_walkChange;
    int m_walkers = 0;
    bool m_exclusive = false;
};
