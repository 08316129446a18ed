#include "RobotStore/hash_table.h"

#include <algorithm>

const int hash_table::kPrimes[hash_table::kPrimeCount + 1] = {
    2, 5, 11, 23, 47, 97, 197, 397, 797, 1201, 1597, 2411, 3203, 4813, 6421, 9643,
    12853, 19289, 25717, 51437, 102877, 205759, 411527, 823117, 1646237, 3292489,
    6584983, 13169977, 26339969, 52679969, -1};

class hash_table::StripeLock
{
public:
    // The stripe of key's bucket.
    StripeLock(const hash_table& table, unsigned int key) : m_table(table)
    {
        for (;;) {
            const unsigned int count = table.m_bucketCount.load(std::memory_order_acquire);
            if (count == 0 && !table.m_gateUp.load(std::memory_order_acquire))
                return;   // never created, or destroyed
            if (count != 0 && Take(static_cast<int>((key % count) % static_cast<unsigned int>(table.m_stripeCount)), count)) {
                m_bucket = key % count;
                return;
            }
            table.WaitForGate();
        }
    }
    // A stripe by its number, whatever the bucket count (walks).
    struct ByNumber
    {
        int stripe;
    };
    StripeLock(const hash_table& table, ByNumber number) : m_table(table)
    {
        while (!Take(number.stripe, 0))
            table.WaitForGate();
    }
    ~StripeLock()
    {
        if (m_stripe)
            m_stripe->unlock();
    }
    StripeLock(const StripeLock&) = delete;
    StripeLock& operator=(const StripeLock&) = delete;

    explicit operator bool() const { return m_stripe != nullptr; }
    unsigned int Bucket() const { return m_bucket; }

private:
    // Holds the stripe when the gate is down and, for expectedCount > 0, the bucket count
    // is still the one the stripe was chosen by.
    bool Take(int index, unsigned int expectedCount)
    {
        Stripe& stripe = m_table.m_stripes[index];
        stripe.lock();
        if (!m_table.m_gateUp.load(std::memory_order_acquire)
            && (expectedCount == 0 || m_table.m_bucketCount.load(std::memory_order_relaxed) == expectedCount)) {
            m_stripe = &stripe;
            return true;
        }
        stripe.unlock();
        return false;
    }

    const hash_table& m_table;
    Stripe* m_stripe = nullptr;
    unsigned int m_bucket = 0;
};

class hash_table::ExclusiveSection
{
public:
    explicit ExclusiveSection(hash_table& table) : m_table(table), m_one(table.m_exclusiveMutex)
    {
        {
            // No walk may see the table change under it.
            std::unique_lock<std::mutex> walks(table.m_walkMutex);
            table.m_walkChange.wait(walks, [&table] { return table.m_walkers == 0; });
            table.m_exclusive = true;
        }
        {
            std::lock_guard<std::mutex> gate(table.m_gateMutex);
            table.m_gateUp.store(true, std::memory_order_seq_cst);
        }
        // Whoever takes a stripe after us sees the gate; whoever holds one now is waited for.
        for (int i = 0; i < table.m_stripeCount; ++i) {
            table.m_stripes[i].lock();
            table.m_stripes[i].unlock();
        }
    }
    ~ExclusiveSection()
    {
        {
            std::lock_guard<std::mutex> gate(m_table.m_gateMutex);
            m_table.m_gateUp.store(false, std::memory_order_release);
        }
        m_table.m_gateDown.notify_all();
        {
            std::lock_guard<std::mutex> walks(m_table.m_walkMutex);
            m_table.m_exclusive = false;
        }
        m_table.m_walkChange.notify_all();
    }
    ExclusiveSection(const ExclusiveSection&) = delete;
    ExclusiveSection& operator=(const ExclusiveSection&) = delete;

private:
    hash_table& m_table;
    std::lock_guard<std::mutex> m_one;
};

void hash_table::WaitForGate() const
{
    std::unique_lock<std::mutex> gate(m_gateMutex);
    m_gateDown.wait(gate, [this] { return !m_gateUp.load(std::memory_order_acquire); });
}

hash_table::hash_table() : hash_table(kStripeCount, kPrimes) {}

hash_table::hash_table(int stripeCount, const int* sizes)
    : m_sizes(sizes && sizes[0] > 0 ? sizes : kPrimes), m_stripeCount(stripeCount > 0 ? stripeCount : kStripeCount),
      m_stripes(new Stripe[static_cast<std::size_t>(m_stripeCount)])
{
}

hash_table::~hash_table()
{
    Destroy();
}

int hash_table::Create(const char* name, hash_key_fn key, hash_compare_fn findCompare,
                       hash_compare_fn removeCompare, hash_duplicate_fn duplicate,
                       hash_create_fn create, hash_free_fn free, int sizeHint)
{
    int index = 0;
    while (m_sizes[index] != -1 && m_sizes[index] < sizeHint)
        ++index;
    if (m_sizes[index] == -1)
        return index;

    ExclusiveSection exclusive(*this);
    DestroyLocked();   // a second Create starts over instead of leaking the first table
    m_buckets = new hash_entry*[m_sizes[index]]();
    m_name = name ? name : "";
    m_key = key;
    m_findCompare = findCompare;
    m_removeCompare = removeCompare;
    m_duplicate = duplicate;
    m_create = create;
    m_free = free;
    m_sizeIndex = index;
    m_initialSizeIndex = index;
    m_count.store(0, std::memory_order_relaxed);
    SetThresholds();
    m_bucketCount.store(static_cast<unsigned int>(m_sizes[index]), std::memory_order_release);
    return 0;
}

hash_entry** hash_table::FindLink(hash_entry** bucket, unsigned int key, const hash_entry* probe,
                                  hash_compare_fn compare) const
{
    hash_entry** link = bucket;
    while (*link && ((*link)->hash != key || compare(probe, *link) != 0))
        link = &(*link)->next;
    return link;
}

hash_entry* hash_table::Insert(const hash_entry* probe)
{
    const unsigned int key = m_key ? m_key(probe) : 0;
    hash_entry* stored = nullptr;
    bool crossed = false;
    {
        StripeLock lock(*this, key);
        if (!lock)
            return nullptr;
        hash_entry** bucket = &m_buckets[lock.Bucket()];
        hash_entry** link = FindLink(bucket, key, probe, m_findCompare);
        if (*link) {
            m_duplicate(probe, *link);
            return *link;
        }
        stored = m_create(probe);
        stored->hash = key;
        stored->next = *bucket;
        *bucket = stored;
        const int count = m_count.fetch_add(1, std::memory_order_relaxed) + 1;
        crossed = count > m_growThreshold;
    }
    if (crossed)
        ResizeIfCrossed(true);
    return stored;
}

hash_entry* hash_table::Find(const hash_entry* probe)
{
    const unsigned int key = m_key ? m_key(probe) : 0;
    StripeLock lock(*this, key);
    if (!lock)
        return nullptr;
    return *FindLink(&m_buckets[lock.Bucket()], key, probe, m_findCompare);
}

bool hash_table::Visit(const hash_entry* probe, hash_visit_fn visit, void* context, int* result)
{
    const unsigned int key = m_key ? m_key(probe) : 0;
    StripeLock lock(*this, key);
    if (!lock)
        return false;
    hash_entry* entry = *FindLink(&m_buckets[lock.Bucket()], key, probe, m_findCompare);
    if (!entry)
        return false;
    const int visited = visit(entry, context);
    if (result)
        *result = visited;
    return true;
}

const hash_entry* hash_table::Remove(const hash_entry* probe)
{
    const unsigned int key = m_key ? m_key(probe) : 0;
    bool crossed = false;
    {
        StripeLock lock(*this, key);
        if (!lock)
            return nullptr;
        hash_entry** link = FindLink(&m_buckets[lock.Bucket()], key, probe, m_removeCompare);
        hash_entry* victim = *link;
        if (!victim)
            return nullptr;
        *link = victim->next;
        m_free(victim);
        const int count = m_count.fetch_sub(1, std::memory_order_relaxed) - 1;
        crossed = count < m_shrinkThreshold;
    }
    if (crossed)
        ResizeIfCrossed(false);
    return probe;
}

void hash_table::Walk(hash_visit_fn visit, void* context)
{
    // Counted as a walk for the whole pass: no resize starts until it ends.
    {
        std::unique_lock<std::mutex> walks(m_walkMutex);
        m_walkChange.wait(walks, [this] { return !m_exclusive; });
        ++m_walkers;
    }
    struct WalkEnd
    {
        hash_table& table;
        ~WalkEnd()
        {
            {
                std::lock_guard<std::mutex> walks(table.m_walkMutex);
                --table.m_walkers;
            }
            table.m_walkChange.notify_all();
        }
    } end{*this};
    for (int i = 0; i < m_stripeCount; ++i) {
        StripeLock lock(*this, StripeLock::ByNumber{i});
        const unsigned int count = m_bucketCount.load(std::memory_order_relaxed);
        for (unsigned int bucket = static_cast<unsigned int>(i); bucket < count;
             bucket += static_cast<unsigned int>(m_stripeCount)) {
            for (hash_entry* entry = m_buckets[bucket]; entry;) {
                hash_entry* next = entry->next;
                visit(entry, context);
                entry = next;
            }
        }
    }
}

void hash_table::Resize(bool grow)
{
    ExclusiveSection exclusive(*this);
    if (m_bucketCount.load(std::memory_order_relaxed) != 0)
        ResizeLocked(grow);
}

void hash_table::ResizeIfCrossed(bool grow)
{
    ExclusiveSection exclusive(*this);
    if (m_bucketCount.load(std::memory_order_relaxed) == 0)
        return;
    // Another writer may have resized between our insert or remove and here.
    const int count = m_count.load(std::memory_order_relaxed);
    if (grow ? count > m_growThreshold : count < m_shrinkThreshold)
        ResizeLocked(grow);
}

void hash_table::ResizeLocked(bool grow)
{
    const unsigned int oldCount = m_bucketCount.load(std::memory_order_relaxed);
    if (grow) {
        if (m_sizes[m_sizeIndex + 1] == -1)
            return;
        ++m_sizeIndex;
    } else {
        if (m_sizeIndex == 0)
            return;
        --m_sizeIndex;
    }
    const unsigned int newCount = static_cast<unsigned int>(m_sizes[m_sizeIndex]);
    hash_entry** buckets = new hash_entry*[newCount]();
    for (unsigned int bucket = 0; bucket < oldCount; ++bucket) {
        for (hash_entry* entry = m_buckets[bucket]; entry;) {
            hash_entry* next = entry->next;
            hash_entry*& head = buckets[entry->hash % newCount];
            entry->next = head;
            head = entry;
            entry = next;
        }
    }
    delete[] m_buckets;
    m_buckets = buckets;
    SetThresholds();
    m_bucketCount.store(newCount, std::memory_order_release);
}

void hash_table::SetThresholds()
{
    const int count = m_sizes[m_sizeIndex];
    m_growThreshold = count * 8 / 5;
    m_shrinkThreshold = m_sizeIndex > m_initialSizeIndex ? count / 5 : -1;
}

int hash_table::GetGrowThreshold() const
{
    StripeLock lock(*this, StripeLock::ByNumber{0});
    return m_growThreshold;
}

int hash_table::GetShrinkThreshold() const
{
    StripeLock lock(*this, StripeLock::ByNumber{0});
    return m_shrinkThreshold;
}

void hash_table::Destroy()
{
    ExclusiveSection exclusive(*this);
    DestroyLocked();
}

void hash_table::DestroyLocked()
{
    const unsigned int count = m_bucketCount.load(std::memory_order_relaxed);
    for (unsigned int bucket = 0; bucket < count; ++bucket) {
        for (hash_entry* entry = m_buckets[bucket]; entry;) {
            hash_entry* next = entry->next;
            m_free(entry);
            entry = next;
        }
    }
    delete[] m_buckets;
    m_buckets = nullptr;
    m_name.clear();
    m_count.store(0, std::memory_order_relaxed);
    m_bucketCount.store(0, std::memory_order_release);
}
