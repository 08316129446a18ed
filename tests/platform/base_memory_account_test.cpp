// A piece of work's memory account as the XML reader charges it: a document is counted while
// it lives and given back when it goes; one that would pass the limit, or whose work is to
// stop, is not loaded and leaves nothing held; a document that outlives its account, or goes
// on another thread, touches no account (the one it was charged to may be gone).

#include "base/MarkupSTL.h"
#include "base/MemoryAccount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

using Base::CMarkupSTL;
using Base::CMemoryAccount;
using Base::CMemoryAccountScope;

namespace {

// 10,000 cells with an attribute and a text each: a tree of some megabytes.
std::string Cells()
{
    std::string text = "<Map>";
    for (int i = 0; i < 10000; ++i)
        text += "<Cell a=\"" + std::to_string(i) + "\">" + std::to_string(i) + "</Cell>";
    return text + "</Map>";
}

constexpr std::int64_t kRoom = std::int64_t(64) << 20;

} // namespace

TEST(BaseMemoryAccount, ADocumentIsChargedToItsThreadsAccountWhileItLives)
{
    const std::string text = Cells();
    CMemoryAccount account(kRoom);
    CMemoryAccountScope scope(account);
    {
        CMarkupSTL doc;
        ASSERT_TRUE(doc.SetDoc(text));
        // The parser's copy of the text, the text it keeps, a node per element and text.
        EXPECT_GT(account.Held(), static_cast<std::int64_t>(2 * text.size() + 20000 * 32));
        ASSERT_TRUE(doc.FindElem("Map") && doc.IntoElem() && doc.FindElem("Cell"));
        EXPECT_STREQ("0", doc.PeekData());
    }
    EXPECT_EQ(0, account.Held()) << "all of it given back with the document";
    EXPECT_GT(account.Peak(), static_cast<std::int64_t>(2 * text.size()));
    EXPECT_EQ(0, account.Refusals());
}

TEST(BaseMemoryAccount, ADocumentThatWouldPassTheLimitOrWhoseWorkStopsIsNotLoaded)
{
    const std::string text = Cells();
    struct Case
    {
        const char* name;
        std::int64_t limit;
        bool stop;
    };
    for (const Case& c : {Case{"beyond the limit", static_cast<std::int64_t>(text.size()), false},
                          Case{"to stop", kRoom, true}}) {
        SCOPED_TRACE(c.name);
        CMemoryAccount account(c.limit);
        if (c.stop)
            account.SetStop([] { return true; });
        CMemoryAccountScope scope(account);
        CMarkupSTL doc;
        EXPECT_FALSE(doc.SetDoc(text));
        EXPECT_FALSE(doc.FindElem("Map")) << "an empty document";
        EXPECT_EQ(0, account.Held());
        EXPECT_GT(account.Refusals(), 0);
        // A refusal keeps its reason: the work's stop is no want of room.
        EXPECT_EQ(c.stop, account.Stopped());
    }
}

TEST(BaseMemoryAccount, ADocumentOutlivingItsAccountTouchesNoAccount)
{
    const std::string text = Cells();
    auto outliving = std::make_unique<CMarkupSTL>();
    {
        CMemoryAccount first(kRoom);
        CMemoryAccountScope scope(first);
        ASSERT_TRUE(outliving->SetDoc(text));
    }
    CMemoryAccount second(kRoom);
    CMemoryAccountScope scope(second);
    CMarkupSTL mine;
    ASSERT_TRUE(mine.SetDoc(text));
    const std::int64_t held = second.Held();
    ASSERT_GT(held, 0);
    outliving.reset();
    EXPECT_EQ(held, second.Held()) << "credited for a document of an account that ended";
}

// An account is its own thread's: a document that goes on another thread leaves it as it is.
TEST(BaseMemoryAccountThreads, ADocumentGoingOnAnotherThreadTouchesNoAccount)
{
    const std::string text = Cells();
    CMemoryAccount account(kRoom);
    CMemoryAccountScope scope(account);
    auto doc = std::make_unique<CMarkupSTL>();
    ASSERT_TRUE(doc->SetDoc(text));
    const std::int64_t held = account.Held();
    CMemoryAccount other(kRoom);
    std::thread([&doc, &other] {
        CMemoryAccountScope scope(other);
        doc.reset();
    }).join();
    EXPECT_EQ(held, account.Held());
    EXPECT_EQ(0, other.Held());
}
