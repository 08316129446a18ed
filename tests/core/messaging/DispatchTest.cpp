// The dispatcher's routing table and its special routes.

#include "mq/MsgDispatcher.h"
#include "mq/ZmqMgr.h"

#include "base/CodePage.h"

#include <QTextCodec>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using Qarvel::CMsgDispatcher;
using Qarvel::EMsgRoute;

namespace {

// One handler call as the recorder saw it: the route that fired, the bytes it was given copied
// into a string so they can be compared after Dispatch returns, the length argument, and the user
// pointer.
struct Call
{
    EMsgRoute route;
    std::string text;
    int length;
    void* user;
};

// A dispatcher with a recording handler on every route and a recording status hook, so a test can
// check which routes fired, in what order, and where the status hook ran among them.
struct RecordingDispatcher
{
    RecordingDispatcher()
    {
        // Casts every integer from 0 up to Count to a route, which assumes the routes are numbered
        // contiguously from zero with Count after the last one.
        for (int r = 0; r < static_cast<int>(EMsgRoute::Count); ++r) {
            const auto route = static_cast<EMsgRoute>(r);
            // The route is captured by value, so each handler records the route it was registered
            // for rather than the loop's last value.
            dispatcher.SetHandler(route, [this, route](const char* text, int length, void* user) {
                std::lock_guard<std::mutex> lock(mutex);
                calls.push_back({route, std::string(text, length), length, user});
            });
        }
        // The hook records how many handler calls had already been made when it ran. With a
        // pre-route, calls go TaskPriorityRsp then RobotStatus, so a stamp of 1 means the hook ran
        // after the priority handler and before the status handler.
        dispatcher.SetStatusHook([this] {
            std::lock_guard<std::mutex> lock(mutex);
            statusStampsBeforeCall.push_back(calls.size());
        });
    }
    // Passes the address of this recorder's own user field, so the tests can check that every
    // handler receives that same pointer unchanged.
    void Send(const std::string& text) { dispatcher.Dispatch(text.c_str(), static_cast<int>(text.size()), &user); }

    CMsgDispatcher dispatcher;
    std::mutex mutex;
    std::vector<Call> calls;
    std::vector<std::size_t> statusStampsBeforeCall;
    int user = 0;
};

// A received text, read under the GBK code page or not.
struct CodePageRow
{
    // Label for SCOPED_TRACE; doc holds the received bytes, and gbk says whether they are
    // dispatched with GBK as the local code page.
    const char* what;
    std::string doc;
    bool gbk;

    void DispatchTo(const CMsgDispatcher& dispatcher, void* user) const
    {
        // Only GBK rows change the codec. The reset after Dispatch runs for every row, so no row
        // or later test inherits GBK.
        if (gbk)
            Base::SetLocalCodec(QTextCodec::codecForName("GBK"));
        dispatcher.Dispatch(doc.c_str(), static_cast<int>(doc.size()), user);
        Base::SetLocalCodec(nullptr);
    }
};

// Builds a declared UTF-8 Message document with the given Type and a Body of 1, for example
// "...<Message><Type>ROBOT_PATH</Type><Body>1</Body></Message>".
std::string MessageOfType(const std::string& type)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>" + type + "</Type><Body>1</Body></Message>";
}

} // namespace

// Each row gives a document, the routes expected in call order (empty when nothing may fire), and
// whether the status hook must run.
TEST(Dispatch, RoutingTable)
{
    const struct
    {
        std::string document;
        std::vector<EMsgRoute> routes;
        bool stampsStatus;
    } rows[] = {
        {MessageOfType("ROBOT_STATUS"), {EMsgRoute::RobotStatus}, true},
        {MessageOfType("ROBOT_PATH"), {EMsgRoute::RobotPath}, false},
        {MessageOfType("TASK_INFO_REQ"), {EMsgRoute::ZorTask}, false},
        {MessageOfType("ROBOT_OFFLINE"), {EMsgRoute::RobotOffLine}, true},
        {MessageOfType("DYNAMICK_BLOCK_PATH_RSP"), {EMsgRoute::DynamicBlockPathRsp}, false},
        {MessageOfType("VALID_ROBOT_NUM"), {EMsgRoute::RobotValidNum}, false},
        {MessageOfType("BLOCK_CELL"), {EMsgRoute::BlockCell}, false},
        {MessageOfType("CHARGE_TASK_RSP"), {EMsgRoute::StopCharge}, false},
        {MessageOfType("ROBOT_REMOVE_RSP"), {EMsgRoute::RobotRemoveRsp}, false},
        {MessageOfType("CHARGE_INFO"), {EMsgRoute::ChargeInfo}, false},
        {MessageOfType("TAKE_OFFLINE_RSP"), {EMsgRoute::TakeOfflineRsp}, false},
        {MessageOfType("SLAM_LASER_INFO"), {EMsgRoute::SlamLaserInfo}, false},
        {MessageOfType("TRP_BLOCK_CELL"), {EMsgRoute::TrpBlockCell}, false},
        {MessageOfType("TASK_INFO_PUB"), {EMsgRoute::TpsTask}, false},
        {MessageOfType("TASK_CANCLE_RSP"), {EMsgRoute::CancelRsp}, false},
        {MessageOfType("TASK_CANCEL_CROSS_MAP_RSP"), {EMsgRoute::CancelRsp}, false},
        {MessageOfType("TASK_RE_EXCUTE"), {EMsgRoute::ReExcludeRsp}, false},
        {MessageOfType("INSTANT_EXC_RSP"), {EMsgRoute::ImmediatelyIssuedRsp}, false},
        // Pre-route first, then the Type row.
        {"<Message><Type>ROBOT_STATUS</Type><Id>SET_TASK_PRIORITY_RSP</Id></Message>",
         {EMsgRoute::TaskPriorityRsp, EMsgRoute::RobotStatus}, true},
        // Not XML at all: still a priority reply.
        {"{\"type\":\"SET_TASK_PRIORITY_RSP\",\"code\":0}", {EMsgRoute::TaskPriorityRsp}, false},
        // Alarm documents go to the alarm client only.
        {"<AlarmMessage><AlarmModule>1</AlarmModule><Note>SET_TASK_PRIORITY_RSP</Note></AlarmMessage>",
         {EMsgRoute::AlarmMessage}, false},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitOffline>tcp://127.0.0.1:5</UnitOffline>", {}, false},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitStart>127.0.0.1</UnitStart>", {}, false},
        {MessageOfType("UNKNOWN_TYPE"), {}, false},
        {MessageOfType("robot_status"), {}, false},
        {"<Message><Body>no type</Body></Message>", {}, false},
        {"<Message><Type>ROBOT_STATUS", {}, false},
        {"", {}, false},
        // What the full parser reads differently from the plain form: references, CDATA,
        // comments, blanks, several top-level elements, text outside the elements.
        {"<Message><Type>ROBOT&#95;STATUS</Type></Message>", {EMsgRoute::RobotStatus}, true},
        {"<Message><Type><![CDATA[ROBOT_PATH]]></Type></Message>", {EMsgRoute::RobotPath}, false},
        {"<!-- note --><Message><Type>ROBOT_PATH</Type><!-- note --></Message>", {EMsgRoute::RobotPath}, false},
        {"<Message><Type>ROBOT_PATH</Type></Message><Message><Type>ROBOT_STATUS</Type></Message>",
         {EMsgRoute::RobotPath}, false},
        {"<AlarmMessage/><Message><Type>ROBOT_PATH</Type></Message>", {EMsgRoute::AlarmMessage}, false},
        {"<Message><Type>ROBOT_PATH</Type></Message>trailing", {}, false},
        {"<Message><Type>ROBOT_STATUS</Type></Message>x", {}, false},
        {"<Message><Type>ROBOT_PATH</Type></Message>\n", {EMsgRoute::RobotPath}, false},
        {"\r\n<Message a='1' b = \"2\">\n <Type>ROBOT_PATH</Type >\n</Message>\r\n", {EMsgRoute::RobotPath}, false},
        {"<Message><Type> ROBOT_PATH</Type></Message>", {}, false},
        {"<Message><Type>ROBOT_PATH<Sub/></Type></Message>", {}, false},
        {"<Message><Body><Type>ROBOT_PATH</Type></Body></Message>", {}, false},
        {"<Message><Type>ROBOT_PATH</Typo></Message>", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        // A fresh recorder for each row keeps calls and stamps from one row out of the next.
        RecordingDispatcher recorder;
        recorder.Send(row.document);
        // ASSERT rather than EXPECT, so the indexing by row.routes below stays within calls.
        ASSERT_EQ(recorder.calls.size(), row.routes.size());
        for (std::size_t i = 0; i < row.routes.size(); ++i) {
            EXPECT_EQ(recorder.calls[i].route, row.routes[i]);
            EXPECT_EQ(recorder.calls[i].user, &recorder.user);
            // The priority reply can be handed a copy converted to the local code page, as the GBK
            // test below shows, so only the other routes are held to the exact received bytes.
            if (row.routes[i] != EMsgRoute::TaskPriorityRsp) {
                EXPECT_EQ(recorder.calls[i].text, row.document);
            }
        }
        if (row.stampsStatus) {
            // A status row expects exactly one stamp. Its value is the index of RobotStatus in the
            // row's routes, which is always last, so it equals the number of calls made before it.
            ASSERT_EQ(recorder.statusStampsBeforeCall.size(), 1u);
            // Stamped before its own handler ran.
            EXPECT_EQ(recorder.statusStampsBeforeCall[0], row.routes.size() - 1);
        } else {
            // A row that does not stamp status expects the hook never to have run, even when other
            // routes fired.
            EXPECT_TRUE(recorder.statusStampsBeforeCall.empty());
        }
    }
}

TEST(Dispatch, HandlerGetsTheReceivedUtf8UnderAGbkCodePage)
{
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    ASSERT_NE(gbk, nullptr);
    // The codec is set before the recorder is built and reset right after Send, before any ASSERT
    // below can return early and leave GBK set for later tests.
    Base::SetLocalCodec(gbk);
    RecordingDispatcher recorder;
    // The Name holds UTF-8 bytes, and the Note carries the priority marker although the Type is
    // ROBOT_STATUS, so both the pre-route and the status route fire.
    const std::string doc = "<Message><Type>ROBOT_STATUS</Type><Name>\xE6\x9C\xBA\xE5\x99\xA8\xE4\xBA\xBA</Name>"
                            "<Note>SET_TASK_PRIORITY_RSP</Note></Message>";
    recorder.Send(doc);
    Base::SetLocalCodec(nullptr);

    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].route, EMsgRoute::RobotStatus);
    EXPECT_EQ(recorder.calls[1].text, doc);
    // The length is the received size, not the size of any converted copy.
    EXPECT_EQ(recorder.calls[1].length, static_cast<int>(doc.size()));
    // The priority reply gets the converted copy: 机器人 in GBK.
    EXPECT_EQ(recorder.calls[0].route, EMsgRoute::TaskPriorityRsp);
    EXPECT_NE(recorder.calls[0].text.find("\xBB\xFA\xC6\xF7\xC8\xCB"), std::string::npos);
}

// Text after the document is refused however short, also when routing reads a copy
// converted to the local code page.
TEST(Dispatch, OneStrayByteAfterTheDocumentIsRefused)
{
    // A stray "x" after the root, a stray ">" after a document with a declaration, and a stray "x"
    // after UTF-8 text read under GBK.
    const CodePageRow rows[] = {
        {"ascii", "<Message><Type>ROBOT_STATUS</Type><Id>7</Id></Message>x", false},
        {"with a declaration", "<?xml version=\"1.0\"?><Message><Type>ROBOT_PATH</Type></Message>>", false},
        {"utf-8 under a GBK code page",
         "<Message><Type>ROBOT_STATUS</Type><Name>\xE6\x9C\xBA\xE5\x99\xA8</Name></Message>x", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingDispatcher recorder;
        row.DispatchTo(recorder.dispatcher, &recorder.user);
        // Neither a handler nor the status hook may run for any of these rows.
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_TRUE(recorder.statusStampsBeforeCall.empty());
    }
}

// Routing reads a copy converted to the local code page, the handlers the received text.
// Bytes that are not UTF-8 all convert to one replacement character, so start and end tags
// that differ in such a byte agree in the copy: the text is routed only when the received
// text is well-formed as well.
TEST(Dispatch, TextRoutedOnlyWhenTheReceivedTextIsWellFormed)
{
    // Each row gives the codec set for that dispatch and the routes expected; an empty list means
    // the document is refused.
    const struct
    {
        const char* what;
        const char* codec;
        std::string doc;
        std::vector<EMsgRoute> routes;
    } rows[] = {
        {"alarm, tags differing in a byte that is not UTF-8", "UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><AlarmMessage><AlarmModule>1</AlarmModule>"
         "<A\x9d" "armLevel>2</A\xec" "armLevel></AlarmMessage>",
         {}},
        {"status, tags differing in a byte that is not UTF-8", "UTF-8",
         "<Message><Type>ROBOT_STATUS</Type><Robot><Id>7</Id><B\x80>1</B\xff></Robot></Message>", {}},
        {"the same under a GBK code page", "GBK",
         "<Message><Type>ROBOT_STATUS</Type><Robot><Id>7</Id><B\x80>1</B\xff></Robot></Message>", {}},
        {"a byte that is not UTF-8 in a text", "UTF-8",
         "<Message><Type>ROBOT_STATUS</Type><Name>\x9d</Name></Message>", {EMsgRoute::RobotStatus}},
        {"alarm with a byte that is not UTF-8 in a text", "UTF-8",
         "<AlarmMessage><AlarmModule>1</AlarmModule><AlarmParam1>\xec</AlarmParam1></AlarmMessage>",
         {EMsgRoute::AlarmMessage}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        RecordingDispatcher recorder;
        // The codec is reset right after Send, before the checks, so a failure cannot leave it
        // set.
        Base::SetLocalCodec(QTextCodec::codecForName(row.codec));
        recorder.Send(row.doc);
        Base::SetLocalCodec(nullptr);
        std::vector<EMsgRoute> routes;
        // Every handler that fires must get the received bytes unchanged, whatever the codec.
        for (const Call& call : recorder.calls) {
            routes.push_back(call.route);
            EXPECT_EQ(call.text, row.doc);
        }
        EXPECT_EQ(routes, row.routes);
        // The status hook is expected exactly when RobotStatus is the only route; the alarm row
        // expects no stamp.
        EXPECT_EQ(recorder.statusStampsBeforeCall.size(), row.routes == std::vector<EMsgRoute>{EMsgRoute::RobotStatus} ? 1u : 0u);
    }
}

TEST(Dispatch, ManagerRoutesStatusIntoTheWatchdogAndUnpluggedRoutesDrop)
{
    Qarvel::CZmqMgr manager;
    // The watchdog reads this injected clock, so the test moves time forward by hand instead of
    // sleeping.
    std::uint64_t now = 1000;
    int offlineRuns = 0;
    manager.Watchdog().SetClock([&] { return now; });
    manager.Watchdog().SetOfflineAction([&] { ++offlineRuns; });
    const std::string path = MessageOfType("ROBOT_PATH");
    // ROBOT_PATH has no handler on a bare manager. 20000 ms later the check still runs no offline
    // action, so a dropped message does not start the watchdog.
    manager.OnRecvMsg(path.c_str(), static_cast<int>(path.size()), nullptr);   // no handler: dropped
    now += 20000;
    manager.CheckMsgTimeout();
    EXPECT_EQ(offlineRuns, 0);

    const std::string status = MessageOfType("ROBOT_STATUS");
    manager.OnRecvMsg(status.c_str(), static_cast<int>(status.size()), nullptr);
    // After a status message, 10001 ms is enough for the next check to run the offline action
    // exactly once.
    now += 10001;
    manager.CheckMsgTimeout();
    EXPECT_EQ(offlineRuns, 1);
}

// A document handler gets the received bytes with the dispatcher's own parse of them: the
// Message element and its Type, ready to read on.
TEST(Dispatch, DocumentHandlerGetsTheParsedDocument)
{
    const CodePageRow rows[] = {
        {"ascii", "<?xml version=\"1.0\"?>\r\n<Message><Type>ROBOT_STATUS</Type><MapCode>M1</MapCode></Message>", false},
        {"utf-8 under a GBK code page",
         "<Message><Type>ROBOT_STATUS</Type><MapCode>\xE6\x9C\xBA</MapCode></Message>", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A plain dispatcher with a handler on RobotStatus only, so calls counts nothing but that
        // route.
        CMsgDispatcher dispatcher;
        int calls = 0;
        int user = 0;
        std::string mapCode;
        dispatcher.SetDocHandler(EMsgRoute::RobotStatus, [&](const Qarvel::CReceivedMsg& msg, void* u) {
            ++calls;
            EXPECT_EQ(u, &user);
            EXPECT_EQ(std::string(msg.text, msg.length), row.doc);
            // An ASSERT inside the lambda returns only from the lambda; the calls count below
            // still records that it ran.
            ASSERT_NE(msg.doc, nullptr);
            EXPECT_STREQ(msg.message.name(), "Message");
            EXPECT_STREQ(msg.type.child_value(), "ROBOT_STATUS");
            // Reads on from the Type node to its sibling, using the dispatcher's parse rather than
            // a second one.
            mapCode = msg.type.next_sibling("MapCode").child_value();
        });
        row.DispatchTo(dispatcher, &user);
        EXPECT_EQ(calls, 1);
        // Under GBK the handler's parse still yields the received UTF-8 bytes, not bytes converted
        // to the code page.
        EXPECT_EQ(mapCode, row.gbk ? "\xE6\x9C\xBA" : "M1");   // the received UTF-8
    }
}

// Text and document handlers live side by side; setting a route again replaces its handler
// whatever its kind, and an empty one of either kind unplugs it.
TEST(Dispatch, TextAndDocumentHandlersShareTheRoutes)
{
    CMsgDispatcher dispatcher;
    std::vector<std::string> seen;
    dispatcher.SetHandler(EMsgRoute::RobotPath, [&](const char*, int, void*) { seen.push_back("path text"); });
    dispatcher.SetDocHandler(EMsgRoute::RobotStatus, [&](const Qarvel::CReceivedMsg&, void*) { seen.push_back("status doc"); });
    // Reports whether a parsed document came with the message; the JSON body sent below gives
    // "priority text", so a non-XML reply reaches a document handler with no doc.
    dispatcher.SetDocHandler(EMsgRoute::TaskPriorityRsp, [&](const Qarvel::CReceivedMsg& msg, void*) {
        seen.push_back(msg.doc ? "priority doc" : "priority text");
    });
    auto send = [&](const std::string& doc) { dispatcher.Dispatch(doc.c_str(), static_cast<int>(doc.size()), nullptr); };
    send(MessageOfType("ROBOT_PATH"));
    send(MessageOfType("ROBOT_STATUS"));
    send("{\"SET_TASK_PRIORITY_RSP\":1}");
    EXPECT_EQ(seen, (std::vector<std::string>{"path text", "status doc", "priority text"}));

    seen.clear();
    // A text handler set on RobotStatus replaces its document handler.
    dispatcher.SetHandler(EMsgRoute::RobotStatus, [&](const char*, int, void*) { seen.push_back("status text"); });
    // A null document handler unplugs RobotPath's text handler as well, so only the status text is
    // seen.
    dispatcher.SetDocHandler(EMsgRoute::RobotPath, nullptr);
    send(MessageOfType("ROBOT_PATH"));
    send(MessageOfType("ROBOT_STATUS"));
    EXPECT_EQ(seen, (std::vector<std::string>{"status text"}));
}
