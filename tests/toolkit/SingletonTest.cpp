/*
 * Tests the two singleton bases. CUiSingleton builds its object lazily on first Instance, and the
 * object may be destroyed and built again. CObjectSingleton builds one QObject under a caller's
 * parent and reports null when none exists. Atomic counters record constructor and destructor
 * runs, so each test can tell how many objects were made or ended.
 */
#include "toolkit/Dialog/WaitWatcher.h"
#include "toolkit/Singleton/ObjectSingleton.h"
#include "toolkit/Singleton/UiSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace QarvelGUIToolKit;

namespace {

std::atomic<int> g_constructions{0};

class CRacedController : public CUiSingleton<CRacedController>
{
public:
    // Counting, then sleeping 20 ms inside the constructor, makes racing threads overlap if
    // Instance did not serialise creation.
    CRacedController()
    {
        ++g_constructions;
        // Widen the window in which a second thread could also construct.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

std::atomic<int> g_endedEarly{0};

class CEndedEarly : public CUiSingleton<CEndedEarly>
{
public:
    ~CEndedEarly() override { ++g_endedEarly; }
};

class CRelay : public QObject, public CObjectSingleton<CRelay>
{
public:
    // The parent goes to both bases, so the object is a child of it and the singleton side holds
    // the same parent.
    explicit CRelay(QObject* parent) : QObject(parent), CObjectSingleton<CRelay>(parent) {}
};

} // namespace

TEST(UiSingleton, EightRacingThreadsConstructOnceAndShareIt)
{
    std::atomic<bool> go{false};
    std::vector<CRacedController*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // Each thread spins until go is set so all eight call Instance nearly together, and each
        // writes only its own slot of seen.
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            seen[i] = &CRacedController::Instance();
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(g_constructions.load(), 1);
    for (CRacedController* object : seen)
        EXPECT_EQ(object, seen.front());
    EXPECT_EQ(&CRacedController::Instance(), seen.front());
}

TEST(ObjectSingleton, NullBeforeCreationAndAfterParentGoes)
{
    EXPECT_EQ(CRelay::Instance(), nullptr);
    auto* parentA = new QObject;
    QObject parentB;
    CRelay* first = CRelay::CreateInstance(parentA);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CRelay::Instance(), first);
    // A second CreateInstance with another parent returns the existing object and leaves it under
    // parentA.
    EXPECT_EQ(CRelay::CreateInstance(&parentB), first);
    EXPECT_EQ(first->parent(), parentA);

    delete parentA;
    // Deleting the parent destroys its child CRelay, and Instance must then report null rather
    // than the dead pointer.
    EXPECT_EQ(CRelay::Instance(), nullptr);

    CRelay* second = CRelay::CreateInstance(&parentB);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parent(), &parentB);
    CRelay::DeleteInstance();
    EXPECT_EQ(CRelay::Instance(), nullptr);
    // DeleteInstance removes the object, leaving parentB without children.
    EXPECT_TRUE(parentB.children().isEmpty());
    CRelay::DeleteInstance();  // nothing left: no effect
    EXPECT_EQ(CRelay::Instance(), nullptr);
}

TEST(ObjectSingleton, WaitWatcherIsTheToolkitsOne)
{
    QObject parent;
    CWaitWatcher* watcher = CObjectSingleton<CWaitWatcher>::CreateInstance(&parent);
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(CWaitWatcher::Instance(), watcher);
    CWaitWatcher::DeleteInstance();
    EXPECT_EQ(CWaitWatcher::Instance(), nullptr);
}

TEST(UiSingleton, DestroyedOnRequestAndMadeAgainWhenAskedFor)
{
    CEndedEarly& first = CEndedEarly::Instance();
    EXPECT_EQ(&first, &CEndedEarly::Instance());
    CEndedEarly::DestroyInstance();
    EXPECT_EQ(1, g_endedEarly.load());
    CEndedEarly::DestroyInstance();   // nothing left to delete
    EXPECT_EQ(1, g_endedEarly.load());
    // Instance after DestroyInstance builds a new object; the count stays 1 because this one is
    // not destroyed here.
    CEndedEarly::Instance();
    EXPECT_EQ(1, g_endedEarly.load());
}
