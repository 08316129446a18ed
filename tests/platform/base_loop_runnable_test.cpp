// Runnable methods and weak references: what a task does once its object is revoked.

#include "base/MessageLoop.h"
#include "base/RunnableMethod.h"

#include "ThreadWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

struct SRecord
{
    int iCode = 0;
    std::string strText;
};

class CTarget
{
public:
    virtual ~CTarget() = default;
    // Copies the argument's fields so tests can check what the task passed after the argument
    // itself is gone.
    void OnRecord(const SRecord& record)
    {
        ++calls;
        lastCode = record.iCode;
        lastText = record.strText;
    }
    std::atomic<int> calls{0};
    int lastCode = 0;
    std::string lastText;
};

// Blocks inside its call until released, to hold a task in the middle of its run.
class CBlockingTarget
{
public:
    // Every flag is read and written under mutex. left is set only after open has let the call go
    // on, so it marks the end of the call.
    void Hold(const int&)
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
        left = true;
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool entered = false;
    bool open = false;
    bool left = false;
};

} // namespace

TEST(BaseLoopRunnable, RunCallsTheMethodOnlyWhileTheFactoryLivesAndTheTaskIsNotCancelled)
{
    enum Before { Nothing, CancelTask, RevokeFactory, DestroyFactory };
    struct Row
    {
        Before before;
        int expectedCalls;
    };
    // Only the row that does nothing before Run calls the method. Cancelling the task, revoking
    // all of the factory's tasks or destroying the factory each leave Run making no call.
    const Row rows[] = {{Nothing, 1}, {CancelTask, 0}, {RevokeFactory, 0}, {DestroyFactory, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        CTarget target;
        // The factory lives on the heap so the DestroyFactory row can destroy it while the task
        // still exists.
        auto factory = std::make_unique<Base::CScopedRunnableMethodFactory<CTarget>>(&target);
        std::unique_ptr<Base::CCancelableTask> task(
            factory->NewRunnableMethod(&CTarget::OnRecord, SRecord{7, "x"}));
        switch (row.before) {
        case Nothing: break;
        case CancelTask: task->Cancel(); break;
        case RevokeFactory: factory->RevokeAll(); break;
        case DestroyFactory: factory.reset(); break;
        }
        // Run is called directly, with no loop involved.
        task->Run();
        EXPECT_EQ(target.calls, row.expectedCalls);
    }
}

TEST(BaseLoopRunnable, TaskKeepsItsOwnCopyOfTheArgument)
{
    CTarget target;
    Base::CScopedRunnableMethodFactory<CTarget> factory(&target);
    auto* record = new SRecord{42, std::string(200, 'a')};
    std::unique_ptr<Base::CTask> task(factory.NewRunnableMethod(&CTarget::OnRecord, *record));
    // The source record is changed and deleted before Run, yet the call sees 42 and the 200
    // characters, so the task holds its own copy.
    record->strText = "changed";
    delete record;
    task->Run();
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.lastCode, 42);
    EXPECT_EQ(target.lastText, std::string(200, 'a'));
}

TEST(BaseLoopRunnable, WeakPtrFollowsItsOwner)
{
    CTarget target;
    Base::details::CWeakReferenceOwner owner;
    Base::CWeakPtr<CTarget> first(owner.GetRef(), &target);
    Base::CWeakPtr<CTarget> copy = first;
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.Lock().get(), &target);

    // Invalidate revokes the reference held by every existing pointer, copies included.
    owner.Invalidate();
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(copy.Lock());

    // References taken after the revocation are live again; the old ones stay dead.
    Base::CWeakPtr<CTarget> fresh(owner.GetRef(), &target);
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_FALSE(first.IsValid());
    // A default-built pointer has nothing to lock.
    EXPECT_FALSE(Base::CWeakPtr<CTarget>().Lock());
}

TEST(BaseLoopRevocationThreads, RevokingWaitsForARunningTaskOfThatObject)
{
    Base::CMessageLoopBase loop;
    CBlockingTarget target;
    auto factory = std::make_unique<Base::CScopedRunnableMethodFactory<CBlockingTarget>>(&target);
    // The posted task blocks in Hold on the loop thread, and the main thread waits until it has
    // entered.
    loop.PostTask(factory->NewRunnableMethod(&CBlockingTarget::Hold, 0));
    {
        std::unique_lock<std::mutex> lock(target.mutex);
        ASSERT_TRUE(target.cv.wait_for(lock, std::chrono::seconds(5), [&] { return target.entered; }));
    }

    std::atomic<bool> revoked{false};
    bool leftBeforeRevokeReturned = false;
    std::atomic<pid_t> destroyerId{0};
    std::thread destroyer([&] {
        // The thread publishes its id so the main thread can check that it is waiting on a lock
        // inside the factory reset.
        destroyerId = ThreadWait::Id();
        factory.reset();
        std::lock_guard<std::mutex> lock(target.mutex);
        // This is read under the target's mutex after reset has returned, so true means Hold had
        // finished before the revocation completed.
        leftBeforeRevokeReturned = target.left;
        revoked = true;
    });
    EXPECT_TRUE(ThreadWait::Until(destroyerId, ThreadWait::Kind::OnALock)) << "the revocation never waited";
    // The destroyer is still inside the reset while Hold is blocked.
    EXPECT_FALSE(revoked);
    {
        std::lock_guard<std::mutex> lock(target.mutex);
        target.open = true;
        target.cv.notify_all();
    }
    destroyer.join();
    EXPECT_TRUE(leftBeforeRevokeReturned);
    EXPECT_TRUE(loop.WaitIdle(5000));
}

TEST(BaseLoopRevocationThreads, ObjectMayRevokeItsOwnTasksFromInsideOne)
{
    struct CSelfRevoking
    {
        // Resets its own factory from inside a task of that factory, then counts the call.
        void Run(const int&) { factory.reset(); ++calls; }
        std::unique_ptr<Base::CScopedRunnableMethodFactory<CSelfRevoking>> factory;
        int calls = 0;
    } target;
    target.factory = std::make_unique<Base::CScopedRunnableMethodFactory<CSelfRevoking>>(&target);

    Base::CMessageLoopBase loop;
    Base::CTask* first = target.factory->NewRunnableMethod(&CSelfRevoking::Run, 1);
    Base::CTask* second = target.factory->NewRunnableMethod(&CSelfRevoking::Run, 2);
    loop.PostTask(first);
    loop.PostTask(second);
    ASSERT_TRUE(loop.WaitIdle(5000)) << "revoking from inside the running task must not wait for itself";
    // The first task revoked the second, so only one call is made.
    EXPECT_EQ(target.calls, 1);
}

TEST(BaseLoopRevocationThreads, NoCallStartsAfterRevocationReturnsWhileTheLoopIsBusyWithThem)
{
    Base::CMessageLoopBase loop;
    std::atomic<bool> revoked{false};
    std::atomic<int> lateCalls{0};
    struct CChecker
    {
        void Check(const int&)
        {
            if (*revoked)
                ++*lateCalls;
            ++calls;
        }
        std::atomic<bool>* revoked;
        std::atomic<int>* lateCalls;
        std::atomic<int> calls{0};
    } checker{&revoked, &lateCalls};

    auto factory = std::make_unique<Base::CScopedRunnableMethodFactory<CChecker>>(&checker);
    constexpr int kTasks = 20000;
    // 20000 tasks give the loop enough backlog that it is still running them when the factory is
    // revoked.
    for (int i = 0; i < kTasks; ++i)
        loop.PostTask(factory->NewRunnableMethod(&CChecker::Check, i));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until a tenth of the tasks have run, or until ten seconds pass.
    while (checker.calls < kTasks / 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    factory.reset();
    // revoked is set only after reset returns, so any call that sees it started after the
    // revocation and counts as late.
    revoked = true;
    ASSERT_TRUE(loop.WaitIdle(10000));
    EXPECT_EQ(lateCalls, 0);
}
