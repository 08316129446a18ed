// A settings save the disk refuses, through each window an operator saves settings from
// (offscreen, against the site simulator): the former file stays byte for byte, the box says
// what was not saved with the system's reason, and the window stays for another try, which
// then saves; the login and the platform choice are told and go on. A save the program makes
// by itself (a map option) is logged at WARN once per run of failures, not on every toggle.
// The boxes' pictures go to screenshots/settings-save-failure/.
#include "ControlCenterSite.h"
#include "ShippedLook.h"
#include "WaitUntil.h"

#include "ControlCenter/Camera/CameraEditPage.h"
#include "ControlCenter/ControlCenterWidget/ControlCenterWidget.h"
#include "ControlCenter/ControlOperate/ControlOperateWidget.h"
#include "Login/LoginWindow.h"
#include "Login/PlatformTypeWindow.h"
#include "MainWindow/Title/MapTitle/MapPopups.h"
#include "MapPanel/MapEditModeWidget.h"
#include "Setup/ParamSetup.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotHash.h"
#include "zor/ZorFactory.h"

#include "LogCapture.h"

#include "base/FileOps.h"
#include "base/FileUtil.h"
#include "toolkit/Button/SwitchButton.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The disk refuses through the file fault point: only in a build with the test hooks.
#ifdef QARVEL_TEST_HOOKS
using Base::FileOps::Op;
using QarvelGUIToolKit::CWarnDialog;

namespace {

// A missing child is reported as a failure with its name, and null is returned.
template <typename T = QWidget>
T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, child) << name;
    return child;
}

// Resolves a file name in the folder of the running executable.
QString ProgramFile(const char* name)
{
    return QDir(QString::fromStdString(Base::FileUtil::GetCurExeDir())).filePath(QString::fromLatin1(name));
}

// An unreadable or absent file yields "<missing>", which the main test rejects as a former file.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Temporaries of a replacement of path left beside it (".<name>.<random>.new").
QStringList LeftBeside(const QString& path)
{
    // Matches hidden files named "." + file name + any middle part + ".new" in the target's
    // folder; after a refused save the list must be empty.
    const QFileInfo target(path);
    return target.dir().entryList({QStringLiteral(".") + target.fileName() + QStringLiteral(".*.new")},
                                  QDir::Files | QDir::Hidden);
}

// The map library with the background document the edit toolbar saves.
class SavingMapLib : public ControlMapLib
{
public:
    std::string background;
    // Records the call and hands the toolbar the document the test set in background.
    std::string GetMapBk() override
    {
        calls.push_back("GetMapBk");
        return background;
    }
};

// One warning box as the answer hook saw it.
struct Box
{
    QString title;
    QString text;
};

// A window as the operator left it after a change: the click that saves, where the operator
// should be after a save that failed, and when the work of a save that went through ended.
struct Opened
{
    // Held by shared_ptr; the lambdas below capture copies, so the window lives as long as any of
    // them.
    std::shared_ptr<QWidget> window;
    std::function<void()> save;
    std::function<bool()> asExpected;
    // Null for windows that get no second try.
    std::function<bool()> settled;
};

class SettingsSaveFailure : public sim_site::SiteTest
{
protected:
    // Start the site, keep the former setup and knock-off points for TearDown, point the video
    // folder at the working folder, set the managers, platform 2 and the login up, then install
    // the box hook.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartSite(ControlScenario()));
        CXmlParamOperate& settings = CXmlParamOperate::Instance();
        settings.GetParamSetup(m_oldSetup);
        settings.GetKnockOffInfo(m_oldKnockOff);
        ParamSetupInfo setup = m_oldSetup;
        setup.strVedioSavePath = QDir::currentPath().toStdString();
        settings.SetParamSetup(setup);
        CRobotHash::Instance().Init();
        Qarvel::CMapEventMrg::CreateInstance(nullptr);
        CSignalControlMrg::CreateInstance(nullptr);
        CLoginManage::Instance().SetPlatformType(2);
        ASSERT_NO_FATAL_FAILURE(LogInToSite("op", true));
        Qarvel::DestroyZorObject();
        // Every warning box is recorded, pictured when picture is set, and accepted, so no modal
        // box waits for a click.
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            boxes.push_back({box->GetTitle(), box->GetText()});
            if (!picture.isEmpty()) {
                QDir().mkpath(QFileInfo(picture).path());
                EXPECT_TRUE(box->grab().save(picture)) << picture.toStdString();
            }
            box->accept();
        });
        // Answers scripted for the map library's element calls.
        mapLib.scripted["AddMapEle"] = 40;
        mapLib.scripted["DelMapEle"] = 0;
    }

    void TearDown() override
    {
        // Faults are disarmed first, so the restoring writes below can reach the disk.
        Base::FileOps::DisarmFaults();
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
        Qarvel::DestroyZorObject();
        CRobotHash::Instance().Init();
        CXmlParamOperate::Instance().SetKnockOffInfo(m_oldKnockOff);
        CXmlParamOperate::Instance().SetParamSetup(m_oldSetup);
        StopSite();
    }

    // The settings dialog's choices as they are before its rows: the screen lock off, and the
    // login its "Auto Login" belongs to in the history, without it.
    void ChoicesOff()
    {
        // Writes the lock off with wait time -1, then adds and selects a history entry for op with
        // automatic login off, which AutoLogin reads.
        ParamSetupInfo setup = Record();
        setup.iAutoLockSwitch = 0;
        setup.iAutoLockWaitTime = -1;
        CXmlParamOperate::Instance().SetParamSetup(setup);
        CLoginManage& login = CLoginManage::Instance();
        login.AddUserHistory(2, "op", "127.0.0.1", sim->Ports().iWeb, std::string(), false, false, false);
        login.SetSelectedLogin(2, "127.0.0.1", "op", sim->Ports().iWeb);
    }

    // Files the simulator's web service has received.
    std::size_t Uploads() const { return sim->Web().Files().Uploads().size(); }

    static ParamSetupInfo Record()
    {
        ParamSetupInfo setup;
        CXmlParamOperate::Instance().GetParamSetup(setup);
        return setup;
    }

    static bool AutoLogin()
    {
        // Starts false, so it stays false unless GetAutoLogin sets it.
        bool on = false;
        CLoginManage::Instance().GetAutoLogin(2, "op", "127.0.0.1", on);
        return on;
    }

    // The setup dialog with the screen lock and the automatic login switched on.
    Opened SetupDialog()
    {
        auto dialog = std::make_shared<Qarvel::CParamSetup>();
        dialog->LoadParam();
        dialog->show();
        // Two changes that must both be saved; a failure must leave neither in effect.
        Child<QarvelGUIToolKit::SwitchButton>(dialog.get(), "m_pScreenLockSwitch")->setChecked(true);
        Child<QCheckBox>(dialog.get(), "m_pCkbAutoLogin")->setChecked(true);
        QPushButton* confirm = dialog->GetConfirmBtn();
        return {dialog, [confirm] { confirm->click(); },
                [dialog] {
                    // Nothing took effect: the record and the history hold what they held.
                    return dialog->isVisible() && dialog->result() != QDialog::Accepted &&
                           Record().iAutoLockSwitch == 0 && !AutoLogin();
                },
                [dialog] { return dialog->result() == QDialog::Accepted && Record().iAutoLockSwitch == 1 && AutoLogin(); }};
    }

    SavingMapLib mapLib;
    std::vector<Box> boxes;
    QString picture;   // where the next box's picture goes; none when empty

private:
    ParamSetupInfo m_oldSetup;
    CXmlParamOperate::PointTable m_oldKnockOff;
};

_CLIENT_POINT Point(int x, int y)
{
    _CLIENT_POINT p;
    p.x = x;
    p.y = y;
    // th is set to -1000 on every point.
    p.th = -1000;
    return p;
}

CameraItem Camera(const char* name, int x, int y)
{
    CameraItem camera;
    camera.strName = name;
    camera.iX = x;
    camera.iY = y;
    camera.strUser = "admin";
    camera.strPassword = "pw";
    camera.strIP = "10.1.1.7";
    camera.iPort = 8000;
    camera.iChannel = 1;
    return camera;
}

TEST_F(SettingsSaveFailure, TheFormerFileStaysTheOperatorIsToldAndMayTryAgain)
{
    ShippedLook look;
    // One window an operator saves settings from, with the file its save replaces and what must
    // hold after a failure.
    struct SavingWindow
    {
        const char* name;
        const char* file;       // the file the save replaces, in the program folder
        // Counted from 1 among the writes of one save: 2 lets the first write, to param_setup.xml,
        // succeed.
        int failingWrite;       // the write of the save the disk refuses
        const char* told;       // the box's title
        const char* then;       // what holds after the failure
        bool retry;             // the same click again saves
        std::function<void()> former;
        std::function<Opened()> open;
        // A file this save wrote before the refused one; it must hold its former bytes again.
        const char* alsoKept = nullptr;   // a file the save wrote before the one refused
    };
    // Copied for the login window's lambda, which captures no this.
    const int port = sim->Ports().iWeb;
    const std::vector<SavingWindow> windows = {
        {"settings dialog", "param_setup.xml", 1, "The settings were not saved", "the dialog stays, nothing applied",
         true,
         [this] {
             ChoicesOff();
             ASSERT_TRUE(CXmlParamOperate::Instance().SaveParamSetup());
         },
         [this] { return SetupDialog(); }},
        {"settings dialog, login history", "login.dat", 2, "The login history was not saved",
         "the dialog stays, nothing applied", true,
         [this] {
             ChoicesOff();
             ASSERT_TRUE(CXmlParamOperate::Instance().SaveParamSetup());
             ASSERT_TRUE(CLoginManage::Instance().SaveHistory());
         },
         [this] { return SetupDialog(); }, "param_setup.xml"},
        {"knock-off page", "knock_off_info.xml", 1, "The knock-off points were not saved",
         "the page stays, the points in use are the saved ones", true,
         [] { ASSERT_TRUE(CXmlParamOperate::Instance().SetKnockOffInfo({{"A1", {Point(1, 1)}}})); },
         [this] {
             auto page = std::make_shared<Qarvel::CControlCenterWidget>();
             page->show();
             // Opens the knock-off editor, marks three cells on the map and sends the map event,
             // so the page holds three points while one is saved.
             Child<QPushButton>(page.get(), "m_pBtnKnockOffEdit")->click();
             mapLib.Mark({{1, 1}, {2, 1}, {3, 1}});
             emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(2028, 0, 0);
             QPushButton* save = Child<QPushButton>(page->OperateWidget(), "m_pBtnKnockOffSave");
             // Number of A1 points in use: 1 before a save, 3 after one that goes through.
             auto inUse = [] {
                 CXmlParamOperate::PointTable table;
                 CXmlParamOperate::Instance().GetKnockOffInfo(table);
                 return table["A1"].size();
             };
             return Opened{page, [save] { save->click(); },
                           [page, inUse] {
                               // After the failure the page stays on stack index 1, operate page
                               // 0.
                               return page->Stack()->currentIndex() == 1 && page->OperateWidget()->GetOperatePage() == 0 &&
                                      inUse() == 1u;
                           },
                           [inUse] { return inUse() == 3u; }};
         }},
        {"camera page", "camera_info_A1.xml", 1, "The cameras were not saved",
         "the page stays, nothing is uploaded", true,
         [] { ASSERT_TRUE(CXmlParamOperate::Instance().SetCameraInfo({{"A1", {Camera("former", 1, 1)}}})); },
         [this] {
             auto page = std::make_shared<Qarvel::CCameraEditPage>();
             page->resize(443, 600);
             page->show();
             page->m_pEdtCameraName->setText(QStringLiteral("dock"));
             page->m_pEdtCameraCoordinateX->setText(QStringLiteral("2"));
             page->m_pEdtCameraCoordinateY->setText(QStringLiteral("3"));
             page->m_pEdtUserName->setText(QStringLiteral("admin"));
             page->m_pEdtPassword->setText(QStringLiteral("pw1"));
             page->m_pEdtIpAddr->setText(QStringLiteral("10.1.1.8"));
             page->m_pEdtPort->setText(QStringLiteral("8000"));
             page->m_pEdtPassageway->setText(QStringLiteral("1"));
             QPushButton* save = page->m_pBtnCameraSave;
             // Counted before the save, so a failed save must add no upload and a retry exactly
             // one.
             const std::size_t uploads = Uploads();
             return Opened{page, [save] { save->click(); },
                           [this, page, uploads] { return page->isVisible() && !page->IsBusy() && Uploads() == uploads; },
                           [this, page, uploads] { return !page->IsBusy() && Uploads() == uploads + 1; }};
         }},
        {"map background", "MapBK/Background_A1.xml", 1, "The map background was not saved",
         "the editor stays, nothing is uploaded", true,
         [] {
             ASSERT_TRUE(CXmlParamOperate::Instance().SetBackGroundToXml("<MapRetCfg><Text Id=\"0\"/></MapRetCfg>"));
         },
         [this] {
             // Differs from the former background, so a save that goes through changes the file.
             mapLib.background = "<MapRetCfg><Text Id=\"1\" Font=\"Sans\"/></MapRetCfg>";
             auto toolbar = std::make_shared<Qarvel::CMapEditModeWidget>();
             toolbar->SetEditType(2);
             toolbar->show();
             QPushButton* save = Child<QPushButton>(toolbar.get(), "m_pBtnAddRect");
             const std::size_t uploads = Uploads();
             return Opened{toolbar, [save] { save->click(); },
                           [this, toolbar, uploads] { return toolbar->isVisible() && Uploads() == uploads; },
                           [this, uploads] { return Uploads() == uploads + 1 && sim_site::Toast().endsWith("|ok"); }};
         }},
        {"login window", "login.dat", 1, "The login history was not saved", "the login goes on", false,
         [] { ASSERT_TRUE(CLoginManage::Instance().SaveHistory()); },
         [port] {
             auto window = std::make_shared<Qarvel::CLoginWindow>();
             window->show();
             Child<QComboBox>(window.get(), "m_pComboBoxIP")->setEditText(QStringLiteral("127.0.0.1"));
             Child<QLineEdit>(window.get(), "m_pLineEditPort")->setText(QString::number(port));
             Child<QComboBox>(window.get(), "m_pComboBoxUserName")->setEditText(QStringLiteral("op"));
             Child<QLineEdit>(window.get(), "m_pLineEditPassword")->setText(QStringLiteral("secret"));
             auto requests = std::make_shared<QSignalSpy>(window.get(), &Qarvel::CLoginWindow::SignalDoLogInZorWeb);
             QPushButton* login = Child<QPushButton>(window.get(), "m_pBtnLogin");
             // The login goes on after the failure: one login request, and the window accepted
             // within 30 seconds.
             return Opened{window, [login] { login->click(); },
                           [window, requests] {
                               return requests->count() == 1 &&
                                      WaitUntil([&] { return window->result() == QDialog::Accepted; }, 30000);
                           },
                           nullptr};
         }},
        {"platform choice", "login.dat", 1, "The login history was not saved", "the choice holds and goes on", false,
         [] {
             // Platform 1 saved first; the double-click on the tile must still set 2 though the
             // history save fails.
             CLoginManage::Instance().SetPlatformType(1);
             ASSERT_TRUE(CLoginManage::Instance().SaveHistory());
         },
         [] {
             auto window = std::make_shared<Qarvel::CPlatformTypeWindow>();
             window->show();
             QWidget* tile = Child(window.get(), "m_pBtnZORB");
             return Opened{window, [tile] { QTest::mouseDClick(tile, Qt::LeftButton); },
                           [window] {
                               return window->result() == QDialog::Accepted &&
                                      CLoginManage::Instance().GetPlatformType() == 2;
                           },
                           nullptr};
         }},
    };

    // The system's reason for ENOSPC in the local encoding; every box text must contain it.
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
    for (const SavingWindow& w : windows) {
        SCOPED_TRACE(w.name);
        const QString path = ProgramFile(w.file);
        ASSERT_NO_FATAL_FAILURE(w.former());
        // Read after former() wrote it, as the bytes the refused save must leave alone.
        const QByteArray former = Bytes(path);
        ASSERT_NE(QByteArray("<missing>"), former);
        const QString alsoKept = w.alsoKept ? ProgramFile(w.alsoKept) : QString();
        const QByteArray formerAlso = w.alsoKept ? Bytes(alsoKept) : QByteArray();
        // Cleared before opening, so the map background's toast is the retry's.
        sim_site::ClearToast();
        const Opened opened = w.open();
        boxes.clear();
        // Spaces become dashes and commas go: "settings dialog, login history" gives
        // "settings-dialog-login-history.png".
        picture = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/settings-save-failure/") +
                  QString::fromLatin1(w.name).replace(QLatin1Char(' '), QLatin1Char('-')).remove(QLatin1Char(',')) +
                  QStringLiteral(".png");

        // Only the failingWrite-th write fails, with ENOSPC; the fault is disarmed right after the
        // click and picture cleared, so the retry is neither refused nor pictured.
        Base::FileOps::ArmFault(Op::Write, w.failingWrite, ENOSPC);
        opened.save();
        picture.clear();
        Base::FileOps::DisarmFaults();

        EXPECT_EQ(former, Bytes(path)) << "the former file stays byte for byte";
        if (w.alsoKept) {
            EXPECT_EQ(formerAlso, Bytes(alsoKept)) << w.alsoKept << " holds the former values again";
        }
        EXPECT_EQ(1u, boxes.size());
        // Without exactly one box the checks on boxes[0] are skipped.
        if (boxes.size() != 1u)
            continue;
        EXPECT_EQ(QString::fromLatin1(w.told), boxes[0].title);
        EXPECT_TRUE(boxes[0].text.contains(reason)) << boxes[0].text.toStdString();
        EXPECT_TRUE(boxes[0].text.contains(QFileInfo(path).fileName())) << boxes[0].text.toStdString();
        EXPECT_EQ(QStringList(), LeftBeside(path));
        EXPECT_TRUE(opened.asExpected()) << w.then;
        // The login and the platform choice are not saved again; their flow has gone on.
        if (!w.retry)
            continue;

        boxes.clear();
        opened.save();
        EXPECT_TRUE(WaitUntil(opened.settled, 30000)) << "a second try saves";
        EXPECT_NE(former, Bytes(path));
        // The message is built only when the expectation fails, so boxes[0] exists whenever it is
        // read.
        EXPECT_TRUE(boxes.empty()) << boxes[0].title.toStdString() << ": " << boxes[0].text.toStdString();
    }
}

// The map options are saved at each toggle, by the program: a run of failures is logged once
// at WARN with the reason, its end once at INFO; the option still applies to the map. A run
// of saves whose folder could not be synced likewise.
TEST_F(SettingsSaveFailure, AMapOptionThatIsNotSavedIsLoggedOncePerRun)
{
    CXmlParamOperate& settings = CXmlParamOperate::Instance();
    // The grid option starts off and saved, so the file's former bytes are known.
    ASSERT_TRUE(settings.SetMapOption({MapOption_ShowMapGrid, false}));
    const QString path = QString::fromStdString(settings.SettingsFilePath());
    const QByteArray former = Bytes(path);
    QWidget window;
    Qarvel::CMapOptionWidget popup(&window);
    auto* grid = Child<Qarvel::COptionWidget>(&popup, "m_pWidgetShowMapGrid");
    LogCapture log;
    // Cleared so only the toggles' map calls are counted.
    mapLib.Clear();

    // Each of the next four writes fails, one per toggle.
    for (int nth = 1; nth <= 4; ++nth)
        Base::FileOps::ArmFault(Op::Write, nth, ENOSPC);
    for (const bool on : {true, false, true, false})
        grid->SetCheckState(on);
    // Each toggle reaches the map although none is saved.
    EXPECT_EQ(4u, mapLib.Of("ClearMapBlckCoor").size()) << "each toggle applies to the map";
    EXPECT_EQ(former, Bytes(path));
    // Four failures in a row log one WARN and no box.
    EXPECT_EQ(1, log.Count("Settings not saved"));
    EXPECT_EQ("WARN", log.LevelOf("Settings not saved"));
    EXPECT_TRUE(log.Contains(std::strerror(ENOSPC)));
    EXPECT_TRUE(boxes.empty()) << "no box for a save nobody asked for";

    // The first save that goes through writes the option and ends the run with one INFO.
    grid->SetCheckState(true);
    EXPECT_TRUE(settings.GetMapOption(MapOption_ShowMapGrid));
    EXPECT_TRUE(Bytes(path).contains("<ShowMapGrid>1</ShowMapGrid>"));
    EXPECT_EQ(1, log.Count("Settings saved again"));
    EXPECT_EQ("INFO", log.LevelOf("Settings saved again"));

    // A single new failure starts a new run, logged again.
    Base::FileOps::ArmFault(Op::Write, 1, ENOSPC);
    grid->SetCheckState(false);
    EXPECT_EQ(2, log.Count("Settings not saved")) << "a new run of failures is logged again";

    // Saved, but the folder not synced: the option is in the file, and a run of such saves is
    // told once, at WARN, as a run of failures is.
    for (int nth = 1; nth <= 3; ++nth)
        Base::FileOps::ArmFault(Op::FolderSync, nth, EIO);
    for (const bool on : {true, false, true})
        grid->SetCheckState(on);
    EXPECT_TRUE(Bytes(path).contains("<ShowMapGrid>1</ShowMapGrid>"));
    EXPECT_EQ(1, log.Count("Settings saved, but may not survive a power cut"));
    EXPECT_EQ("WARN", log.LevelOf("Settings saved, but may not survive a power cut"));
    EXPECT_TRUE(log.Contains(std::strerror(EIO)));
    // A failed sync is not logged as a save that failed.
    EXPECT_EQ(2, log.Count("Settings not saved"));
    // The sync faults are used up, so this save ends the run with a second "saved again".
    grid->SetCheckState(false);
    EXPECT_EQ(2, log.Count("Settings saved again"));
}
#endif

} // namespace
