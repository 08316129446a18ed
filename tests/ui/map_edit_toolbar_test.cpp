// The map edit toolbar offscreen, with a scripted map library in front: road blocks reach a
// real ZeroMQ control peer on loopback, background objects are saved to the settings folder
// and uploaded to the site simulator's web server, and the operator sees the right prompts.
#include "MainWindow/DiskCheck.h"
#include "MainWindow/MainWindow.h"
#include "MapPanel/ColorDialog.h"
#include "MapPanel/MapEditModeWidget.h"
#include "MapView/MapLibCalls.h"
#include "MapView/MapWidget.h"

#include "SignalControlMrg.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "zor/ZorFactory.h"

#include "SimFileService.h"
#include "SimUnitServer.h"
#include "SimWebService.h"
#include "SiteSimulator.h"
#include "SimSiteSupport.h"
#include "WaitUntil.h"

#include "base/Digest.h"
#include "base/FileUtil.h"
#include "toolkit/ComboBox/ComboBox.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Qarvel::CMapEditModeWidget;
using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

namespace {

const char* ToolbarScenario()
{
    // The operator holds one more authorisation code than the viewer; the road block tests show
    // that only the operator may control robots. Map A1 is 30 by 30 and has no robots.
    return R"({
      "seed": 3,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" },
                 { "name": "viewer", "password": "secret", "mapRights": "ALL", "authCodes": "9001" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 30, "columns": 30, "robots": 0 } ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

// The map library as the toolbar sees it: a scripted selection and background document,
// and every mode call written down.
class ScriptedMapLib : public Qarvel::CMapLibCalls
{
public:
    // The object becomes the map library for the whole program while it lives, and the destructor
    // takes it away again.
    ScriptedMapLib() { Qarvel::SetMapLib(this); }
    ~ScriptedMapLib() override { Qarvel::SetMapLib(nullptr); }

    // How many points the next selection query returns.
    int points = 0;
    // The area names that query hands back.
    std::vector<std::string> areas;
    // The background document the toolbar reads when saving.
    std::string background;
    // The value reported for the selected background object.
    char selected = 0;
    EMapBackObjAttr attr;
    std::vector<std::string> calls;
    // Each attribute set the toolbar applies, in order.
    std::vector<EMapBackObjAttr> applied;

    int SetMapMode(int mode) override { calls.push_back("SetMapMode " + std::to_string(mode)); return 0; }
    int SetMapOperMode(int mode) override { calls.push_back("SetMapOperMode " + std::to_string(mode)); return 0; }
    int SetTextInfo(std::string text) override { calls.push_back("SetTextInfo " + text); return 0; }
    // Points are laid out row by row on a 30-wide grid starting at (1, 1): point 0 is (1, 1),
    // point 29 is (30, 1), point 30 is (1, 2), and 400 points end at (10, 14).
    int GetMapBlckCoor(std::vector<EMapPoint>& out, std::vector<std::string>* names) override
    {
        out.clear();
        for (int i = 0; i < points; ++i)
            out.push_back(EMapPoint{i % 30 + 1, i / 30 + 1});
        *names = areas;
        return 0;
    }
    std::string GetMapBk() override { return background; }
    int GetBackObjectSelected(char* s) override { *s = selected; return 0; }
    int GetBackObjectAttr(EMapBackObjAttr* out) override { *out = attr; return 0; }
    int SetMapBackObjAttr(EMapBackObjAttr a) override { applied.push_back(a); return 0; }

    // Returns the newest recorded call starting with the prefix, or an empty string if no call has
    // that prefix.
    std::string Last(const std::string& prefix) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->rfind(prefix, 0) == 0)
                return *it;
        return std::string();
    }
};

using sim_site::ClearToast;
using sim_site::Toast;

class MapEditToolbar : public sim_site::SiteTest
{
protected:
    // The site simulator is started from the scenario, and every prompt is answered through the
    // hook and recorded.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartSite(ToolbarScenario()));
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            asked << box->GetTitle();
            if (answerYes)
                box->accept();
            else
                box->reject();
        });
        ClearToast();
    }

    // The client's connection to the peer is closed, when one was opened, before the peer is
    // stopped, and the site goes last.
    void TearDown() override
    {
        sim_site::Operator::Uninstall();
        if (m_pubPort != 0)
            Qarvel::CZmqMgr::Instance().CloseMq("127.0.0.1", m_pubPort);
        Qarvel::DestroyZorObject();
        if (peer)
            peer->Stop();
        StopSite();
    }

    // Road blocks need platform type 2; the login goes to the site simulator, and the zor object
    // is destroyed after it.
    void LogIn(const std::string& user)
    {
        CLoginManage::Instance().SetPlatformType(2);
        ASSERT_NO_FATAL_FAILURE(LogInToSite(user, true));
        Qarvel::DestroyZorObject();
    }

    // A robot control server of our own on loopback that keeps every request document.
    void ConnectPeer()
    {
        // The handler stores each request document under the lock and answers with an empty
        // string.
        peer = std::make_unique<CSimUnitServer>("peer", peerLog);
        peer->SetRequestHandler([this](const std::string& document) {
            std::lock_guard<std::mutex> guard(m_lock);
            documents.push_back(document);
            return std::string();
        });
        // The publish port is kept so TearDown can close the client's connection to it.
        ASSERT_TRUE(peer->Start(0, 0));
        m_pubPort = peer->PubPort();
        // The map's robot control server is this peer from now on.
        for (WsMapInfo& map : maps) {
            if (map.strMapCode != "A1")
                continue;
            map.strZorIp = "127.0.0.1";
            map.iPubPort = peer->PubPort();
            map.iCtrlPort = peer->CtrlPort();
            CMapInfoMgr::Instance().AddMaps({map});
        }
        CMapInfoMgr::Instance().SetCurMapCode("A1");
        // The peer must have seen the client register within 10 seconds before the test goes on.
        Qarvel::CZmqMgr::Instance().StartMq("127.0.0.1", peer->PubPort(), peer->CtrlPort(), nullptr);
        ASSERT_TRUE(peerLog.WaitFor([](const SimRequest& r) { return r.strName == "REGISTER"; }, 10000));
    }

    // A copy is taken under the lock, so the caller can read it while the peer keeps storing.
    std::vector<std::string> Documents()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return documents;
    }

    std::unique_ptr<CSimUnitServer> peer;
    CSimRequestLog peerLog;
    ScriptedMapLib lib;
    QStringList asked;
    bool answerYes = false;

private:
    std::mutex m_lock;
    std::vector<std::string> documents;
    int m_pubPort = 0;
};

// Counts matches that may overlap, since each search restarts one character after the last match:
// "aa" occurs twice in "aaa".
int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(MapEditToolbar, RoadBlockSelectionLimits)
{
    // Prompts are rejected here, so no road block is ever sent.
    LogIn("op");
    CMapEditModeWidget toolbar;
    toolbar.SetEditType(1);
    QSignalSpy added(&toolbar, SIGNAL(SignalMapAddRect()));
    QSignalSpy removed(&toolbar, SIGNAL(SignalMapDeleteRect()));
    struct Case { int points; bool areas; QString prompt; int signalled; };
    // 400 points is the largest selection accepted, 401 is refused, none is asked for first, and a
    // selected area alone is accepted.
    const Case cases[] = {
        {400, false, "make sure Set Road Block?", 1},
        {401, false, "select map point more", 0},
        {0, false, "please select map point first", 0},
        {0, true, "make sure Set Road Block?", 1},   // an area alone is a selection
    };
    for (const Case& c : cases) {
        asked.clear();
        added.clear();
        removed.clear();
        lib.points = c.points;
        lib.areas = c.areas ? std::vector<std::string>{"3"} : std::vector<std::string>{};
        toolbar.findChild<QPushButton*>("m_pBtnAddRect")->click();
        EXPECT_EQ(QStringList{c.prompt}, asked) << c.points;
        EXPECT_EQ(c.signalled, added.count()) << c.points;   // raised also when declined
        asked.clear();
        toolbar.findChild<QPushButton*>("m_pBtnDeleteRect")->click();
        // Cancelling asks its own question only for a selection that was accepted; otherwise it
        // gives the same refusal as adding.
        const QString cancelPrompt = c.signalled ? QString("make sure Cancel Road Block?") : c.prompt;
        EXPECT_EQ(QStringList{cancelPrompt}, asked) << c.points;
        EXPECT_EQ(c.signalled, removed.count()) << c.points;
    }
}

TEST_F(MapEditToolbar, ConfirmedBlockReachesTheControlPeerAsOneDocument)
{
    LogIn("op");
    ConnectPeer();
    CMapEditModeWidget toolbar;
    toolbar.SetEditType(1);
    lib.points = 400;
    answerYes = true;
    // 400 points, accepted by the operator.
    toolbar.findChild<QPushButton*>("m_pBtnAddRect")->click();
    ASSERT_TRUE(WaitForCalls());   // the toast comes once the command went
    EXPECT_TRUE(Toast().endsWith("|ok")) << Toast().toStdString();
    ASSERT_TRUE(peerLog.WaitFor([](const SimRequest& r) { return r.strName == "DYNAMICK_BLOCK_PATH"; }, 5000));
    QTest::qWait(300);   // a second document would have arrived by now
    const std::vector<std::string> docs = Documents();
    // All 400 points travel in a single document for map A1, with a count of 400 and one Element
    // tag per point.
    ASSERT_EQ(1u, docs.size());
    EXPECT_NE(std::string::npos, docs[0].find("A1"));
    EXPECT_NE(std::string::npos, docs[0].find("Count=\"400\"")) << docs[0].substr(0, 400);
    EXPECT_EQ(400, Occurrences(docs[0], "<Element"));
}

TEST_F(MapEditToolbar, RoadBlocksNeedTheControlRight)
{
    // The viewer lacks the control right.
    LogIn("viewer");
    ConnectPeer();
    CMapEditModeWidget toolbar;
    toolbar.SetEditType(1);
    EXPECT_FALSE(toolbar.findChild<QPushButton*>("m_pBtnAddRect")->isEnabled());
    EXPECT_FALSE(toolbar.findChild<QPushButton*>("m_pBtnDeleteRect")->isEnabled());
    lib.points = 10;
    answerYes = true;
    // Calling the slots directly, past the disabled buttons, still only tells the viewer they have
    // no right, and nothing reaches the peer.
    toolbar.OnMapAddRect();
    toolbar.OnMapDeleteRect();
    EXPECT_EQ((QStringList{"No right to control robots.", "No right to control robots."}), asked);
    QTest::qWait(300);
    EXPECT_TRUE(Documents().empty());
}

TEST_F(MapEditToolbar, BackgroundSaveWritesAndUploads)
{
    LogIn("op");
    CMapEditModeWidget toolbar;
    // Edit type 2 turns the add button into Save.
    toolbar.SetEditType(2);
    EXPECT_EQ(QString("Save"), toolbar.findChild<QPushButton*>("m_pBtnAddRect")->text());
    const std::string path = Base::FileUtil::GetCurExeDir() + "MapBK/Background_A1.xml";
    // Any file from an earlier run is removed, so its presence later proves this save.
    QFile::remove(QString::fromStdString(path));

    lib.background.clear();
    // An empty background is refused with a toast and writes nothing.
    toolbar.findChild<QPushButton*>("m_pBtnAddRect")->click();
    EXPECT_EQ(QString("Info is Empty|fail"), Toast());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));

    lib.background = "<MapRetCfg><Text Id=\"1\" Font=\"Sans\"/></MapRetCfg>";
    toolbar.findChild<QPushButton*>("m_pBtnAddRect")->click();
    // The toast comes with the server's answer.
    EXPECT_TRUE(WaitUntil([] { return Toast().endsWith("|ok"); }, 20000)) << Toast().toStdString();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("<Text Id=\"1\"")) << written.constData();
    // Exactly one upload reached the simulator's web server, stored under the map's file name with
    // the document as its body.
    const std::vector<SimUpload> uploads = sim->Web().Files().Uploads();
    ASSERT_EQ(1u, uploads.size());
    EXPECT_NE(std::string::npos, uploads[0].strStoredAs.find("Background_A1.xml")) << uploads[0].strStoredAs;
    EXPECT_NE(std::string::npos, uploads[0].strBody.find("<Text Id=\"1\""));
    EXPECT_TRUE(asked.isEmpty());

    // a server without the upload service: saved here only, and the operator is told
    sim->Web().Files().SetUploadEnabled(false);
    toolbar.findChild<QPushButton*>("m_pBtnAddRect")->click();
    ASSERT_TRUE(WaitUntil([this] { return !asked.isEmpty(); }, 20000));
    EXPECT_EQ(QStringList{"Server does not support uploading(Only save local)"}, asked);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(MapEditToolbar, MapCodeThatLeavesTheFolderIsRefused)
{
    LogIn("op");
    CMapEditModeWidget toolbar;
    toolbar.SetEditType(2);
    lib.background = "<MapRetCfg/>";
    // Each code would leave the MapBK folder, by going up or by a path separator.
    for (const char* code : {"../x", "a/b", "a\\b", ".."}) {
        ClearToast();
        CMapInfoMgr::Instance().SetCurMapCode(code);
        toolbar.OnMapAddRect();
        // Each is refused with the same toast, and no server path is built for it.
        EXPECT_EQ(QString("Save Failed|fail"), Toast()) << code;
        EXPECT_TRUE(CMapEditModeWidget::ServerBackgroundPath(code).isEmpty()) << code;
    }
    // Nothing was uploaded and no file was written above the program's folder.
    EXPECT_TRUE(sim->Web().Files().Uploads().empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Base::FileUtil::GetCurExeDir() + "x.xml")));
    // A plain code gets its background path under the server's MapBK folder.
    EXPECT_EQ(QString("/update/monitor/bin/MapBK/Background_A1.xml"), CMapEditModeWidget::ServerBackgroundPath("A1"));
}

TEST_F(MapEditToolbar, ModesAndAttributes)
{
    CMapEditModeWidget toolbar;
    // Building the toolbar puts the map into operation mode -10.
    EXPECT_EQ("SetMapOperMode -10", lib.Last("SetMapOperMode"));
    toolbar.SetEditType(2);

    // attributes need the free mode chosen first
    toolbar.findChild<QPushButton*>("m_pBtnEditMode")->click();
    EXPECT_EQ("SetMapOperMode 5", lib.Last("SetMapOperMode"));
    toolbar.findChild<QPushButton*>("m_pBtnReviseAttr")->click();
    toolbar.findChild<QPushButton*>("m_pBtnFreeMode")->click();
    toolbar.findChild<QPushButton*>("m_pBtnReviseAttr")->click();
    EXPECT_EQ((QStringList{"The Mode Must be Roam", "No object is selected"}), asked);

    toolbar.findChild<QPushButton*>("m_pBtnPolygonMode")->click();
    EXPECT_EQ("SetMapOperMode 4", lib.Last("SetMapOperMode"));

    // text mode in and out: an empty text each time, and free operation after
    lib.calls.clear();
    // The text mode is entered and left again: 6 with an empty text, then back to -10 with an
    // empty text.
    toolbar.OnClickedEditWordInfo();
    ASSERT_NE(nullptr, toolbar.GetWordWidget());
    EXPECT_TRUE(toolbar.GetWordWidget()->isVisibleTo(toolbar.GetWordWidget()->parentWidget()));
    toolbar.OnClickedEditWordInfo();
    EXPECT_EQ((std::vector<std::string>{"SetMapOperMode 6", "SetTextInfo ", "SetMapOperMode -10", "SetTextInfo "}),
              lib.calls);

    // an area: only the colour changes
    asked.clear();
    toolbar.OnMapFreeMode();
    // A selected object of kind 1 with red 10, index 4 and font size 9.
    lib.selected = 1;
    lib.attr.nRed = 10;
    lib.attr.nKind = 1;
    lib.attr.nIndex = 4;
    lib.attr.fFontSize = 9;
    // The hook is taken away so the colour dialog really opens.
    CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
    // Runs once the dialog is up: it shows text size 0 and no fonts for this kind, then the colour
    // (1, 2, 3) is chosen and confirmed.
    QTimer::singleShot(0, [&toolbar] {
        Qarvel::CColorDialog* dialog = toolbar.GetColorDialog();
        EXPECT_EQ(QString("0"), dialog->GetTextSize()->currentText());
        EXPECT_EQ(0, dialog->GetTextFont()->count());
        dialog->OnSetColor(QColor(1, 2, 3));
        dialog->GetConfirmBtn()->click();
    });
    toolbar.OnClickedWordAttr();
    // One attribute set is applied, with the new colour and with the index and font size kept from
    // the object.
    ASSERT_EQ(1u, lib.applied.size());
    EXPECT_EQ(1, lib.applied[0].nRed);
    EXPECT_EQ(3, lib.applied[0].nBlue);
    EXPECT_EQ(4, lib.applied[0].nIndex);
    EXPECT_FLOAT_EQ(9.0f, lib.applied[0].fFontSize);
}

TEST(MainWindowEditToolbar, ShownOverTheMapForRoadBlocksAndBackgroundsOnly)
{
    // Closing this window must not end the test process.
    Qarvel::CMainWindow::SetProcessEndsWithWindow(false);
    if (!CSignalControlMrg::Instance())
        CSignalControlMrg::CreateInstance(nullptr);
    ScriptedMapLib lib;
    // The disk check is fed from callbacks instead of the real disk; the size callback reports
    // 2^40.
    Qarvel::CMainWindow window(nullptr, Qarvel::CDiskCheckSources{
                                            [] { return false; }, [] { return std::string("/x"); },
                                            [] { return std::string("/"); },
                                            [](const std::string&, std::uint64_t& out) { out = 1ull << 40; return 0; },
                                            [](const std::string&, const std::string&) { return true; }});
    window.show();
    ASSERT_NE(nullptr, CSignalControlMrg::Instance());
    // Road block editing: the toolbar appears on the map host at (0, 50) as type 1, showing the
    // road block buttons and not the background ones.
    emit CSignalControlMrg::Instance()->SignalShowEditWidget(1);
    auto* toolbar = window.MapHost()->findChild<CMapEditModeWidget*>();
    ASSERT_NE(nullptr, toolbar);
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(QPoint(0, 50), toolbar->pos());
    EXPECT_EQ(1, toolbar->GetEditType());
    EXPECT_EQ("SetMapOperMode -10", lib.Last("SetMapOperMode"));
    EXPECT_TRUE(toolbar->findChild<QPushButton*>("m_pBtnDeleteRect")->isVisible());
    EXPECT_FALSE(toolbar->findChild<QPushButton*>("m_pBtnDeleteMode")->isVisible());

    // Background editing reuses the same toolbar and shows the text tools instead of road blocks.
    emit CSignalControlMrg::Instance()->SignalShowEditWidget(2);
    EXPECT_EQ(toolbar, window.MapHost()->findChild<CMapEditModeWidget*>());   // the one toolbar
    EXPECT_TRUE(toolbar->findChild<QPushButton*>("m_pBtnTextMode")->isVisible());
    EXPECT_FALSE(toolbar->findChild<QPushButton*>("m_pBtnDeleteRect")->isVisible());

    lib.calls.clear();
    // Type 0 hides the toolbar and sets a map mode.
    emit CSignalControlMrg::Instance()->SignalShowEditWidget(0);
    EXPECT_FALSE(toolbar->isVisible());
    EXPECT_FALSE(lib.Last("SetMapMode").empty());
}

} // namespace
