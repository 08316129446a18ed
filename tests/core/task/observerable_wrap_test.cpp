// Observer registration and delivery through the notification loop.

#include "task/ObserverableWrap.h"

#include "base/MessageLoop.h"
#include "base/Singleton.h"

#include "ThreadWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A minimal observer type whose single notify method receives a Param by reference.
class CProbeObserver : public IBaseObserver
{
public:
    struct Param
    {
        int iCode = 0;
        std::string strText;
    };
    virtual void OnProbeNotify(const Param& param) = 0;
};

} // namespace

template <>
struct CObserverTraits<CProbeObserver>
{
    // Names OnProbeNotify as the Notify member of the traits for this observer type.
    static constexpr auto Notify = &CProbeObserver::OnProbeNotify;
};

namespace {

Base::CMessageLoopForNotify& Loop()
{
    // The same process-wide notify loop the wrap posts to; tests call WaitIdle on it before
    // reading what was delivered.
    return Base::CSingleton<Base::CMessageLoopForNotify>::Instance();
}

// Every delivery of every observer, in the order the loop made them.
struct SJournal
{
    struct Entry
    {
        std::string observer;
        int code;
        std::string text;
        // Recorded so tests can check which thread made the delivery.
        std::thread::id thread;
    };
    std::mutex mutex;
    std::vector<Entry> entries;

    std::vector<std::string> Names()
    {
        // Copies under the lock so callers get a snapshot.
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> names;
        for (const auto& e : entries)
            names.push_back(e.observer);
        return names;
    }
};

class CRecorder : public CProbeObserver
{
public:
    // Keeps a reference, so the journal must outlive the recorder.
    CRecorder(std::string name, SJournal& journal) : m_name(std::move(name)), m_journal(journal) {}
    void OnProbeNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(m_journal.mutex);
        m_journal.entries.push_back({m_name, param.iCode, param.strText, std::this_thread::get_id()});
    }

private:
    std::string m_name;
    SJournal& m_journal;
};

// Blocks the walk inside its call until opened.
class CBlocker : public CProbeObserver
{
public:
    void OnProbeNotify(const Param&) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The call is counted and waiters are woken before blocking, so WaitCalls sees the
        // delivery has begun while it stays held. Once opened, later calls return at once.
        ++m_calls;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_open; });
    }
    bool WaitCalls(int n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Gives up after 5 s and returns false.
        return m_cv.wait_for(lock, std::chrono::seconds(5), [&] { return m_calls >= n; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    int Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_calls = 0;
    bool m_open = false;
};

// Holds the loop so that posted notifications stay queued until opened.
class CLoopGate : public Base::CTask
{
public:
    struct SState
    {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;
    };
    explicit CLoopGate(std::shared_ptr<SState> state) : m_state(std::move(state)) {}
    // Runs on the loop thread and holds it, so every task posted after the gate waits until Open.
    // The state is shared so the test can reach it after posting.
    void Run() override
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->cv.wait(lock, [this] { return m_state->open; });
    }
    static std::shared_ptr<SState> Close()
    {
        auto state = std::make_shared<SState>();
        Loop().PostTask(new CLoopGate(state));
        return state;
    }
    static void Open(const std::shared_ptr<SState>& state)
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->open = true;
        state->cv.notify_all();
    }

private:
    std::shared_ptr<SState> m_state;
};

// Polymorphic like the task manager, so the template is not at the start of the object.
class CProbeNotifier : public CObserverableWrap<CProbeNotifier, CProbeObserver>
{
public:
    // Revokes in the body, before members go away. The teardown tests expect queued deliveries to
    // be dropped and a running walk to be waited for.
    virtual ~CProbeNotifier() { RevokeNotifications(); }
    void Fire(int code, const std::string& text) { NotifyObservers(Param{code, text}); }
    void Fire(const Param& param) { NotifyObservers(param); }
};

// Without a virtual destructor, like the alarm service client.
class CPlainNotifier : public CObserverableWrap<CPlainNotifier, CProbeObserver>
{
public:
    // The same revocation without a virtual destructor, so both layouts are exercised.
    ~CPlainNotifier() { RevokeNotifications(); }
    void Fire(int code) { NotifyObservers(Param{code, "plain"}); }
};

} // namespace

TEST(ObserverableWrap, RegistrationRulesDecideWhoIsCalled)
{
    struct Row
    {
        const char* name;
        std::vector<const char*> adds;    // "-" adds a null pointer
        std::vector<const char*> removes; // "?" removes an observer never added
        std::vector<std::string> expected;
    };
    // Rows trace the list: adds A, B, A with one remove of A leave B, A, because a remove takes
    // only the first matching entry.
    const Row rows[] = {
        {"no observers", {}, {}, {}},
        {"null add", {"-", "A"}, {}, {"A"}},
        {"registration order", {"B", "A", "C"}, {}, {"B", "A", "C"}},
        {"twice added, called twice", {"A", "B", "A"}, {}, {"A", "B", "A"}},
        {"one remove takes the first entry only", {"A", "B", "A"}, {"A"}, {"B", "A"}},
        {"two removes take both", {"A", "A"}, {"A", "A"}, {}},
        {"unknown remove changes nothing", {"A"}, {"?"}, {"A"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SJournal journal;
        CRecorder a("A", journal), b("B", journal), c("C", journal), unknown("?", journal);
        auto pick = [&](const std::string& n) -> CProbeObserver* {
            if (n == "A") return &a;
            if (n == "B") return &b;
            if (n == "C") return &c;
            if (n == "?") return &unknown;
            // Names such as "-" map to a null observer.
            return nullptr;
        };
        CProbeNotifier notifier;
        for (const char* n : row.adds)
            EXPECT_EQ(notifier.AddObserver(pick(n)), pick(n) != nullptr) << n;
        for (const char* n : row.removes)
            EXPECT_TRUE(notifier.RemoveObserver(pick(n))) << n;
        notifier.Fire(5, "five");
        // Delivery runs asynchronously on the loop, so the journal is checked only after the loop
        // drains.
        ASSERT_TRUE(Loop().WaitIdle(5000));
        EXPECT_EQ(journal.Names(), row.expected);
    }
}

TEST(ObserverableWrap, DeliversCopiesOnTheLoopThreadInOrder)
{
    SJournal journal;
    CRecorder a("A", journal);
    CProbeNotifier notifier;
    notifier.AddObserver(&a);

    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            auto record = std::make_unique<CProbeNotifier::Param>();
            record->iCode = i;
            // 100 characters exceed any small-string buffer, so the text lives on the heap; a
            // delivery reading freed memory would show wrong text.
            record->strText = std::string(100, char('a' + i)); // heap text: a dangling copy shows
            notifier.Fire(*record);
        } // each record is gone before its delivery runs
    });
    const auto posterId = poster.get_id();
    poster.join();
    ASSERT_TRUE(Loop().WaitIdle(5000));

    std::lock_guard<std::mutex> lock(journal.mutex);
    ASSERT_EQ(journal.entries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& e = journal.entries[i];
        EXPECT_EQ(e.code, i);
        EXPECT_EQ(e.text, std::string(100, char('a' + i)));
        // The delivery runs on neither the posting thread nor the test thread.
        EXPECT_NE(e.thread, posterId);
        EXPECT_NE(e.thread, std::this_thread::get_id());
    }
}

TEST(ObserverableWrap, ListIsReadWhenTheDeliveryRunsNotWhenPosted)
{
    SJournal journal;
    CRecorder a("A", journal), b("B", journal);
    CProbeNotifier notifier;
    notifier.AddObserver(&a);

    // With the loop held, the notification stays queued while the list changes; only B is called,
    // so the list is read when the delivery runs.
    auto gate = CLoopGate::Close();
    notifier.Fire(1, "queued");
    notifier.RemoveObserver(&a);
    notifier.AddObserver(&b);
    CLoopGate::Open(gate);
    ASSERT_TRUE(Loop().WaitIdle(5000));
    EXPECT_EQ(journal.Names(), std::vector<std::string>{"B"});
}

TEST(ObserverTeardownThreads, NotificationsOfADestroyedNotifierAreDropped)
{
    SJournal journal;
    CRecorder a("A", journal);
    auto notifier = std::make_unique<CProbeNotifier>();
    notifier->AddObserver(&a);
    CPlainNotifier plain;
    plain.AddObserver(&a);

    auto gate = CLoopGate::Close();
    notifier->Fire(1, "lost");
    plain.Fire(2);
    // The notifier dies while its notification is queued; only the plain notifier's code 2
    // arrives.
    notifier.reset();
    CLoopGate::Open(gate);
    ASSERT_TRUE(Loop().WaitIdle(5000));

    std::lock_guard<std::mutex> lock(journal.mutex);
    ASSERT_EQ(journal.entries.size(), 1u);
    EXPECT_EQ(journal.entries[0].code, 2) << "the surviving notifier still delivers";
}

TEST(ObserverTeardownThreads, RemoveDuringAWalkReturnsAfterTheWalkAndTheObserverIsNotCalledAgain)
{
    CBlocker blocker;
    CProbeNotifier notifier;
    notifier.AddObserver(&blocker);
    notifier.Fire(1, "walk");
    // The blocker is now inside a walk, holding the observer list.
    ASSERT_TRUE(blocker.WaitCalls(1));

    std::atomic<bool> removed{false};
    std::atomic<pid_t> removerId{0};
    std::thread remover([&] {
        removerId = ThreadWait::Id();
        EXPECT_TRUE(notifier.RemoveObserver(&blocker));
        removed = true;
    });
    // The list polls while a walk holds it.
    EXPECT_TRUE(ThreadWait::Until(removerId, ThreadWait::Kind::Sleeping)) << "the remover never waited for the walk";
    // The remover must still be blocked while the walk is held.
    EXPECT_FALSE(removed) << "RemoveObserver returned while the walk still held the list";
    blocker.Open();
    remover.join();

    notifier.Fire(2, "after");
    ASSERT_TRUE(Loop().WaitIdle(5000));
    // The second notification no longer reaches the removed blocker.
    EXPECT_EQ(blocker.Calls(), 1);
}

TEST(ObserverTeardownThreads, DestroyingTheNotifierDuringItsWalkWaitsForTheWalk)
{
    CBlocker blocker;
    SJournal journal;
    CRecorder after("after", journal);
    auto notifier = std::make_unique<CProbeNotifier>();
    notifier->AddObserver(&blocker);
    notifier->AddObserver(&after);
    notifier->Fire(1, "walk");
    // This second notification is queued behind the walk the blocker holds.
    notifier->Fire(2, "queued");
    ASSERT_TRUE(blocker.WaitCalls(1));

    // The destroyer has revoked the notifier and waits for the walk: the queued walk cannot
    // start any more.
    const CObserverableWrap<CProbeNotifier, CProbeObserver>* wrap = notifier.get();
    std::atomic<bool> destroyed{false};
    std::atomic<pid_t> destroyerId{0};
    std::thread destroyer([&] {
        destroyerId = ThreadWait::Id();
        notifier.reset();
        destroyed = true;
    });
    EXPECT_TRUE(ThreadWait::Until(destroyerId, ThreadWait::Kind::OnALock, [&] { return destroyed || wrap->IsRevoked(); }))
        << "the destroyer never waited for the walk";
    EXPECT_FALSE(destroyed) << "the notifier went away under its own walk";
    blocker.Open();
    destroyer.join();
    ASSERT_TRUE(Loop().WaitIdle(5000));

    // The running walk finished; the one queued behind it was dropped.
    EXPECT_EQ(blocker.Calls(), 1);
    // The running walk went on to the second observer after the blocker opened, but the queued
    // walk never ran.
    EXPECT_EQ(journal.Names(), std::vector<std::string>{"after"});
}

namespace {

// A notifier with members of its own, which a delivery may reach (an observer calling
// back, as the task manager's observers do).
class CMemberedNotifier : public CObserverableWrap<CMemberedNotifier, CProbeObserver>
{
public:
    // m_member's destructor flips gone, and it runs only after the destructor body, and so after
    // RevokeNotifications, has returned.
    explicit CMemberedNotifier(std::atomic<bool>& gone) : m_member{gone} {}
    ~CMemberedNotifier() { RevokeNotifications(); }
    void Fire(int code) { NotifyObservers(Param{code, "membered"}); }

private:
    struct CMember
    {
        std::atomic<bool>& gone;
        ~CMember() { gone = true; }
    } m_member;
};

} // namespace

TEST(ObserverTeardownThreads, DerivedMembersOutliveADeliveryRunningDuringDestruction)
{
    std::atomic<bool> gone{false};
    CBlocker blocker;
    auto notifier = std::make_unique<CMemberedNotifier>(gone);
    notifier->AddObserver(&blocker);
    notifier->Fire(1);
    ASSERT_TRUE(blocker.WaitCalls(1));

    const CObserverableWrap<CMemberedNotifier, CProbeObserver>* wrap = notifier.get();
    std::atomic<pid_t> destroyerId{0};
    std::thread destroyer([&] {
        destroyerId = ThreadWait::Id();
        notifier.reset();
    });
    EXPECT_TRUE(ThreadWait::Until(destroyerId, ThreadWait::Kind::OnALock, [&] { return gone || wrap->IsRevoked(); }))
        << "the destroyer never waited for the delivery";
    // gone still false shows the derived members were not destroyed while the delivery was held.
    EXPECT_FALSE(gone) << "the derived part was torn down under a running delivery";
    blocker.Open();
    destroyer.join();
    // After the destroyer finishes, the member destructor has run.
    EXPECT_TRUE(gone);
}

TEST(ObserverableWrap, RevokedNotifierPostsNothing)
{
    SJournal journal;
    CRecorder a("A", journal);
    CProbeNotifier notifier;
    notifier.AddObserver(&a);
    EXPECT_FALSE(notifier.IsRevoked());
    // Revocation works on a live notifier, not only in a destructor.
    notifier.RevokeNotifications();
    EXPECT_TRUE(notifier.IsRevoked());
    notifier.Fire(1, "after revocation");
    ASSERT_TRUE(Loop().WaitIdle(5000));
    EXPECT_TRUE(journal.Names().empty());
}
