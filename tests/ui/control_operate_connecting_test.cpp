// Fleet commands of the Control tab while the map's connection to its robot control server is
// new: pressed as soon as the map is open, before the server answered the registration, the
// command waits for the answer and goes; meanwhile the window keeps serving its events, and
// the toast comes once the command went.
#include "ControlCenterSite.h"

#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MapView/MapWidget.h"

#include "ElementManage/MapSwitch.h"

#include "MapBarWait.h"
#include "WaitUntil.h"

#include "UnitFrame.h"

#include <QAbstractButton>
#include <QTimer>

#include <zmq.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Qarvel::CControlCenterWidget;

namespace {

const char* const kPauseQuestion = "Please make sure that all the robots is paused?";

const char* const kResumeQuestion = "Would you please make sure that all the robots will continue?";

QAbstractButton* PauseAll(QWidget& page)
{
    return page.findChild<QAbstractButton*>(QStringLiteral("m_pBtnAllPause"));
}

QAbstractButton* ResumeAll(QWidget& page)
{
    return page.findChild<QAbstractButton*>(QStringLiteral("m_pBtnAllContinue"));
}

// A map's robot control server played by the test on a thread of its own: a ROUTER and a PUB
// on free ports of 127.0.0.1. It leaves registrations unanswered until the test lets it
// answer; from then on it answers every registration and keep-alive, as a server does, and
// it notes the requests it gets.
class LateRobotServer
{
public:
    LateRobotServer()
    {
        m_router.set(zmq::sockopt::linger, 0);
        m_pub.set(zmq::sockopt::linger, 0);
        m_router.bind("tcp://127.0.0.1:*");
        m_pub.bind("tcp://127.0.0.1:*");
        ctrlPort = PortOf(m_router);
        pubPort = PortOf(m_pub);
        m_thread = std::thread([this] { Run(); });
    }
    ~LateRobotServer()
    {
        m_stop = true;
        m_thread.join();
    }

    void Answer() { m_answer = true; }
    int Registrations() const { return m_registrations; }
    // Requests received whose document names the type (and the map, when one is given).
    int Requests(const std::string& type, const std::string& mapCode = std::string()) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int n = 0;
        for (const std::string& document : m_requests)
            n += document.find("<Type>" + type + "</Type>") != std::string::npos &&
                 (mapCode.empty() || document.find("<MapCode>" + mapCode + "</MapCode>") != std::string::npos);
        return n;
    }
    int RequestCount() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return static_cast<int>(m_requests.size());
    }

    int ctrlPort = 0;
    int pubPort = 0;

private:
    static int PortOf(zmq::socket_t& socket)
    {
        const std::string endpoint = socket.get(zmq::sockopt::last_endpoint);
        return std::stoi(endpoint.substr(endpoint.rfind(':') + 1));
    }

    void Reply(const std::string& identity, std::uint8_t type, const std::string& payload)
    {
        const std::vector<std::uint8_t> body = UnitFrame::EncodeBody(type, payload.data(), payload.size());
        m_router.send(zmq::buffer(identity), zmq::send_flags::sndmore | zmq::send_flags::dontwait);
        m_router.send(zmq::buffer(body.data(), body.size()), zmq::send_flags::dontwait);
    }

    void Run()
    {
        const std::string endpoint = "tcp://127.0.0.1:" + std::to_string(ctrlPort);
        std::set<std::string> unanswered;
        while (!m_stop) {
            zmq::pollitem_t item{m_router.handle(), 0, ZMQ_POLLIN, 0};
            zmq::poll(&item, 1, std::chrono::milliseconds(10));
            zmq::message_t identity;
            zmq::message_t body;
            if ((item.revents & ZMQ_POLLIN) && m_router.recv(identity, zmq::recv_flags::dontwait) && identity.more() &&
                m_router.recv(body, zmq::recv_flags::dontwait)) {
                UnitFrame::DecodedBody decoded;
                if (UnitFrame::DecodeBody(body.data(), body.size(), decoded) == UnitFrame::DecodeStatus::Ok) {
                    const std::string id = identity.to_string();
                    switch (decoded.header.type) {
                    case UnitFrame::TypeRegister:
                        ++m_registrations;
                        unanswered.insert(id);
                        break;
                    case UnitFrame::TypeKeepAlive:
                        if (m_answer)
                            Reply(id, UnitFrame::TypeKeepAlive, std::string());
                        break;
                    case UnitFrame::TypeRequest: {
                        std::lock_guard<std::mutex> lock(m_lock);
                        m_requests.emplace_back(reinterpret_cast<const char*>(decoded.payload), decoded.payloadLength);
                        break;
                    }
                    default:
                        break;
                    }
                }
            }
            if (m_answer) {
                for (const std::string& id : unanswered)
                    Reply(id, UnitFrame::TypeControl, UnitFrame::FormatUnitStart(endpoint));
                unanswered.clear();
            }
        }
    }

    zmq::context_t m_context{1};
    zmq::socket_t m_router{m_context, zmq::socket_type::router};
    zmq::socket_t m_pub{m_context, zmq::socket_type::pub};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answer{false};
    std::atomic<int> m_registrations{0};
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
};

class ControlOperateWhileConnecting : public ControlCenterSite
{
protected:
    // A map of the test's own whose robot control server is `server`.
    static void AddMap(const char* code, const LateRobotServer& server)
    {
        WsMapInfo map = sim_site::GridMapInfo(code, code, 12, 10);
        map.iPubPort = server.pubPort;
        map.iCtrlPort = server.ctrlPort;
        CMapInfoMgr::Instance().AddMaps({map});
    }
};

// The connection to the robot control server of a map of the test's own, closed at the end.
class Connection
{
public:
    explicit Connection(const LateRobotServer& server) : m_pubPort(server.pubPort)
    {
        Qarvel::CZmqMgr::Instance().StartMq("127.0.0.1", server.pubPort, server.ctrlPort, nullptr);
    }
    ~Connection() { Qarvel::CZmqMgr::Instance().CloseMq("127.0.0.1", m_pubPort); }

private:
    int m_pubPort;
};

// The map bar opens the hall, and the operator pauses the whole fleet the moment the map is
// in, before its robot control server could answer the new connection's registration. The
// server answers at once, so the command goes: "Operate success", and the server gets it.
TEST_F(ControlOperateWhileConnecting, PauseAllRightAfterTheMapOpensReachesTheServer)
{
    LogIn("op", 3, false);
    ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
    CMapInfoMgr::Instance().SetCurMapCode("");
    QWidget host;
    host.resize(800, 600);
    auto map = std::make_unique<Qarvel::CMapWidget>(&host);
    auto bar = std::make_unique<Qarvel::CMapTitleWidget>();
    CControlCenterWidget page;
    page.show();
    ASSERT_NE(nullptr, PauseAll(page));

    op.answers = {true};
    bool pressed = false;
    bar->SetMapList({{"A1", "Hall"}, {"B2", "Annex"}}, "A1", [&] {
        pressed = true;
        PauseAll(page)->click();
    });
    ASSERT_TRUE(WaitForMap(*bar));
    ASSERT_TRUE(pressed) << "the map bar never said the map was in";
    EXPECT_EQ(QStringList{kPauseQuestion}, op.asked);
    EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered())
        << "a command pressed as the map opened was refused";
    EXPECT_EQ(std::vector<std::string>{"STOP_ROBOT_REQ count=-1"}, WaitRequests({"STOP_ROBOT_REQ"}, 1, 60000));

    bar.reset();
    map.reset();
    Qarvel::CMapSwitch::LeaveMap();
}

// A server of the test's own holds the registration's answer back until the window's thread
// has served a timer twice after the press: the press returns at once, the GUI thread keeps
// serving events while the command waits for the answer, and the toast comes after it.
TEST_F(ControlOperateWhileConnecting, TheWindowKeepsServingWhileAPauseWaitsForTheServersAnswer)
{
    LogIn("op", 3, false);
    LateRobotServer server;
    AddMap("LATE", server);
    CMapInfoMgr::Instance().SetCurMapCode("LATE");
    CControlCenterWidget page;
    page.show();
    ASSERT_NE(nullptr, PauseAll(page));

    int ticks = 0;
    QString toastWhenAnswered = QStringLiteral("<not answered>");
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks != 2)
            return;
        toastWhenAnswered = sim_site::Toast();
        server.Answer();
    });
    op.answers = {true};
    // The connection is made as the operator presses: the command waits for the answer to
    // its registration.
    const Connection connection(server);
    PauseAll(page)->click();
    EXPECT_EQ(QStringList{kPauseQuestion}, op.asked);
    EXPECT_EQ(QString(), sim_site::Toast()) << "the press waited for the command";
    ticker.start(10);
    ASSERT_TRUE(WaitUntil([] { return !sim_site::Toast().isEmpty(); }, 60000)) << "no toast came";
    ticker.stop();
    EXPECT_GE(server.Registrations(), 1);
    EXPECT_EQ(QString(), toastWhenAnswered) << "the toast came before the server answered";
    EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
    EXPECT_TRUE(WaitUntil([&] { return server.Requests("STOP_ROBOT_REQ") == 1; }, 60000))
        << "the server got " << server.Requests("STOP_ROBOT_REQ") << " pause requests";
}

// Commands wait their turn on the commands' thread: one given on a map goes to that map's
// server, naming that map, though the operator has switched to another map by the time it
// runs. The hall's server holds the answer to the registration back; pause and resume are
// pressed there, then the annex is shown, then the hall's server answers.
TEST_F(ControlOperateWhileConnecting, CommandsGoToTheMapTheyWereGivenOnThoughAnotherIsShownMeanwhile)
{
    LogIn("op", 3, false);
    LateRobotServer hall;
    LateRobotServer annex;
    annex.Answer();
    AddMap("HALL", hall);
    AddMap("ANNEX", annex);
    CMapInfoMgr::Instance().SetCurMapCode("HALL");
    CControlCenterWidget page;
    page.show();
    ASSERT_NE(nullptr, ResumeAll(page));

    const Connection annexConnection(annex);
    ASSERT_TRUE(WaitUntil([&] { return annex.Registrations() > 0; }, 60000));
    op.answers = {true, true};
    const Connection hallConnection(hall);
    PauseAll(page)->click();
    ResumeAll(page)->click();
    EXPECT_EQ((QStringList{kPauseQuestion, kResumeQuestion}), op.asked);
    CMapInfoMgr::Instance().SetCurMapCode("ANNEX");
    hall.Answer();
    ASSERT_TRUE(WaitForCalls(60000)) << "the commands never went";
    EXPECT_TRUE(WaitUntil([&] { return hall.RequestCount() == 2; }, 60000));
    EXPECT_EQ(1, hall.Requests("STOP_ROBOT_REQ", "HALL"));
    EXPECT_EQ(1, hall.Requests("RESUME_ROBOT_REQ", "HALL"));
    EXPECT_EQ(0, annex.RequestCount()) << "a command given on the hall went to the annex";
}

} // namespace
