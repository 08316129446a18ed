// The message pool: growth, order, the memory cap, shrinking, and concurrent use.
#include "ZorNetHandle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using ZorNet::CNetMsg;
using ZorNet::NetMsgPool;

namespace {

// Takes a fresh snapshot on each call, so every EXPECT below sees the pool at that moment.
NetMsgPool::Info InfoOf(const NetMsgPool& pool)
{
    NetMsgPool::Info info;
    pool.GetInfo(info);
    return info;
}

void Queue(NetMsgPool& pool, int type)
{
    NetMsgPool::MsgPtr msg;
    pool.AllocMsg(msg);
    msg->SetType(type);
    // Length 1 is set before msg leaves scope, and the release at scope end queues the message.
    msg->SetLength(1);
}

} // namespace

TEST(QueuePool, DoublesWhenTheLastFreeMessageIsAsked)
{
    // The pool starts with 1024 messages, all free.
    NetMsgPool pool(1024, 1);
    EXPECT_EQ(InfoOf(pool).count, 1024);
    EXPECT_EQ(InfoOf(pool).free, 1024);
    std::vector<NetMsgPool::MsgPtr> held(1023);
    for (auto& msg : held)
        pool.AllocMsg(msg);
    EXPECT_EQ(InfoOf(pool).count, 1024);
    EXPECT_EQ(InfoOf(pool).free, 1);
    NetMsgPool::MsgPtr extra;
    // Asking for the last free message doubles the pool: count becomes 2048, and with 1024 now
    // held, free is 2048 − 1024 = 1024.
    pool.AllocMsg(extra);
    EXPECT_EQ(InfoOf(pool).count, 2048);
    EXPECT_EQ(InfoOf(pool).free, 1024);
    // A fresh message comes out with type -1 and length 0.
    EXPECT_EQ(extra->GetType(), -1);
    EXPECT_EQ(extra->GetLength(), 0);
}

TEST(QueuePool, QueuesInReleaseOrderIncludingEmptyMessages)
{
    NetMsgPool pool(1024, 1);
    NetMsgPool::MsgPtr a, b, c;
    pool.AllocMsg(a);
    pool.AllocMsg(b);
    pool.AllocMsg(c);
    a->SetType(1);
    b->SetType(2);
    c->SetType(3);
    c->SetLength(5);
    // Release order b, c, a decides the fetch order 2, 3, 1, regardless of allocation order or
    // length.
    b.reset();
    c.reset();
    a.reset(); // length 0 is queued like any other
    std::vector<int> order;
    NetMsgPool::MsgPtr msg;
    while (pool.FetchMsg(msg))
        order.push_back(msg->GetType());
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    // Releasing a fetched message returns it to the free list, so all 1024 are free again.
    msg.reset();
    EXPECT_EQ(InfoOf(pool).free, 1024);
}

TEST(QueuePool, ShrinksByAFifthDownToItsFloorWhenIdle)
{
    NetMsgPool pool(1024, 1);
    std::vector<NetMsgPool::MsgPtr> held(1024);
    for (std::size_t i = 0; i < held.size(); ++i) {
        pool.AllocMsg(held[i]);
        held[i]->SetType(static_cast<int>(i));
    }
    ASSERT_EQ(InfoOf(pool).count, 2048);
    // Releasing in index order queues types 0 to 1023 in that order, which the loop checks one by
    // one.
    held.clear(); // all 1024 queued

    int previous = InfoOf(pool).count;
    int expectedType = 0;
    NetMsgPool::MsgPtr msg;
    for (int pass = 0; pass < 2000; ++pass) {
        if (pool.FetchMsg(msg)) {
            EXPECT_EQ(msg->GetType(), expectedType++);
            msg.reset();
        }
        const NetMsgPool::Info info = InfoOf(pool);
        // One pass may shrink the pool by at most a fifth of its size, for example at most 409
        // from 2048.
        EXPECT_LE(previous - info.count, previous / 5);
        EXPECT_GE(info.count, 1024);
        previous = info.count;
    }
    EXPECT_EQ(expectedType, 1024);
    // After 2000 passes the pool is back at its floor of 1024 with everything free.
    EXPECT_EQ(InfoOf(pool).count, 1024);
    EXPECT_EQ(InfoOf(pool).free, 1024);
}

TEST(QueuePool, AtTheCapDropsTheOldestQueuedMessage)
{
    NetMsgPool pool(1024, 1);
    pool.SetMemLimit(3); // 1024 x 2085 bytes fit, 2048 do not
    // 5000 messages are queued while the count stays at 2048. What survives must be an unbroken
    // run ending at the newest, 4999; type 0 is gone, which is why the front is checked to be
    // above 0.
    for (int type = 0; type < 5000; ++type)
        Queue(pool, type);
    EXPECT_EQ(InfoOf(pool).count, 2048);
    std::vector<int> types;
    NetMsgPool::MsgPtr msg;
    while (pool.FetchMsg(msg))
        types.push_back(msg->GetType());
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.back(), 4999);
    EXPECT_GT(types.front(), 0);
    for (std::size_t i = 1; i < types.size(); ++i)
        EXPECT_EQ(types[i], types[i - 1] + 1);
}

TEST(QueuePool, AtTheCapWithNothingQueuedAddsOneMessageAtATime)
{
    NetMsgPool pool(1024, 1);
    pool.SetMemLimit(3);
    std::vector<NetMsgPool::MsgPtr> held(2100);
    for (auto& msg : held)
        pool.AllocMsg(msg);
    // The last free message at message 1024 doubles the pool to 2048. The last free one at message
    // 2048 then adds only one message, and so does each allocation after it. With 2100 held, the
    // count is 2101 and one message stays free.
    EXPECT_EQ(InfoOf(pool).count, 2101);
    EXPECT_EQ(InfoOf(pool).free, 1);
}

TEST(NetMsg, SetDataNeverLeavesOldBytesOrOverruns)
{
    NetMsgPool pool(1024, 1);
    NetMsgPool::MsgPtr msg;
    pool.AllocMsg(msg);
    std::memset(msg->GetData(), 'X', CNetMsg::kPayloadCapacity);
    msg->SetLength(16);
    // SetData with nullptr returns 0 and zeroes the current 16-byte length, leaving none of the
    // 'X' bytes behind.
    EXPECT_EQ(msg->SetData(nullptr), 0);
    EXPECT_EQ(std::string(msg->GetData(), 16), std::string(16, '\0'));
    msg->SetLength(2049);
    // A length of 2049 makes SetData refuse with -1 and leaves the message not deliverable.
    EXPECT_EQ(msg->SetData("x"), -1);
    EXPECT_FALSE(msg->HasDeliverablePayload());
}

// Producers grow the pool in bursts while consumers drain and shrink it: with
// the two locks in one order this runs to the end; under ThreadSanitizer it
// also shows that the pool has no data race.
static void RunProducersAndConsumers(NetMsgPool& pool, bool expectNoLoss)
{
    std::atomic<bool> stop{false};
    std::atomic<long> produced{0};
    std::atomic<long> consumed{0};
    auto producer = [&] {
        std::vector<NetMsgPool::MsgPtr> burst;
        int round = 0;
        while (!stop) {
            // Every eighth round allocates 3000 messages, which forces growth past a single
            // doubling; other rounds allocate 50.
            const int size = (++round % 8 == 0) ? 3000 : 50;
            burst.resize(static_cast<std::size_t>(size));
            for (auto& msg : burst) {
                pool.AllocMsg(msg);
                msg->SetLength(1);
            }
            produced += size;
            // Clearing releases the burst, which queues every message at once for the consumers.
            burst.clear();
        }
    };
    auto consumer = [&] {
        NetMsgPool::MsgPtr msg;
        while (!stop) {
            if (pool.FetchMsg(msg)) {
                ++consumed;
                msg.reset();
            } else {
                std::this_thread::yield();
            }
        }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(producer);
    threads.emplace_back(producer);
    threads.emplace_back(consumer);
    threads.emplace_back(consumer);
    // Until the consumers have taken a good many messages, however slow the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Waits for 100000 messages consumed, with a 120 s limit.
    while (consumed < 100000 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(consumed.load(), 100000);
    stop = true;
    for (auto& t : threads)
        t.join();

    NetMsgPool::MsgPtr msg;
    // Drains after the threads are joined, so every message still queued is counted.
    while (pool.FetchMsg(msg)) {
        ++consumed;
        msg.reset();
    }
    EXPECT_GT(produced.load(), 0);
    if (expectNoLoss) {
        // Only without a cap: at the cap the oldest queued messages are dropped, so fewer may be
        // consumed than produced.
        EXPECT_EQ(consumed.load(), produced.load());
    }
    const NetMsgPool::Info info = InfoOf(pool);
    // Every message is back on the free list and the pool is not below its floor.
    EXPECT_EQ(info.free, info.count);
    EXPECT_GE(info.count, 1024);
}

TEST(QueuePoolStressThreads, ProducersAndConsumersAtFullSpeed)
{
    NetMsgPool pool(1024, 1);
    RunProducersAndConsumers(pool, true);
}

TEST(QueuePoolStressThreads, ProducersAndConsumersAtTheCap)
{
    NetMsgPool pool(1024, 1);
    pool.SetMemLimit(3);
    RunProducersAndConsumers(pool, false);
}
