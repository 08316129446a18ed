// The camera page: save checks, the camera file and its upload to the simulator's file
// service (the exact multipart request, the refusal text, a second save while an upload
// waits), marks on grid and point maps, map clicks, deletes, pictures named by another
// client's camera file, map codes that cannot name a file, and the live view on a double
// click on a mark.

#include "CamxRecorder.h"
#include "MapLibRecorder.h"

#include "ControlCenter/Camera/CameraEditPage.h"
#include "ControlCenter/Camera/CameraFolder.h"
#include "ControlCenter/Camera/CameraShowWidget.h"
#include "ControlCenter/Camera/RealPlayWidget.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "NetworkAccessManager/NetworkAccessManager.h"

#include "SimFileService.h"
#include "SimWebService.h"
#include "SiteSimulator.h"
#include "WaitUntil.h"

#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The camera files lie in the program's folder, which test processes running side by side
// share: each process takes map codes of its own.
std::string CodeOfThisProcess(const char* prefix)
{
    // Joins the prefix and this process's id, so with id 4321 Grid() gives "CAMG4321" and
    // LocalFile names "camera_info_CAMG4321.xml", a file no other test process writes at the same
    // time.
    return prefix + std::to_string(QCoreApplication::applicationPid());
}

std::string Grid()
{
    // Held in a function-local static, so every call in one process returns the same code and
    // SetUp, the checks and TearDown all name the same file.
    static const std::string code = CodeOfThisProcess("CAMG");
    return code;
}

std::string Point()
{
    // Built the same way as Grid() with its own prefix, so the grid map and the point map never
    // share a camera file.
    static const std::string code = CodeOfThisProcess("CAMP");
    return code;
}

using Qarvel::CCameraEditPage;
using Qarvel::CNetworkAccessManager;
using QarvelGUIToolKit::CHoverDialog;
using QarvelGUIToolKit::CWarnDialog;

// The site has one user, op, and one 4 by 4 map A1 with no robots. The camera maps come from
// Grid() and Point(), not from this scenario.
const char* CameraSiteScenario()
{
    return R"({
      "seed": 5,
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9002" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 4, "columns": 4, "robots": 0 } ],
      "data": { "updateFolder": { "files": [] } }
    })";
}

std::string Pic(const char* name)
{
    // The camera folder's full path for a picture name; the mark calls and stored rows are
    // compared against these whole paths.
    return Qarvel::CameraFolder::PicturePath(name);
}

std::string ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so a failure message tells an absent file
    // from an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

class CameraEditPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimScenario scenario;
        std::string error;
        ASSERT_TRUE(scenario.Load(CameraSiteScenario(), error)) << error;
        // The simulator must be running before its web port is read for the login settings below.
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        // The current map code, server IP and port are saved before they are changed, so TearDown
        // can put them back.
        m_oldMap = CMapInfoMgr::Instance().GetCurMapCode();
        m_oldIp = CLoginManage::Instance().GetServerIP();
        m_oldPort = CLoginManage::Instance().GetServerPort();
        CLoginManage::Instance().SetServerIP("127.0.0.1");
        // Points the client's server settings at the simulator's web port, so the page's uploads
        // reach the simulator's file service and show in its request log.
        CLoginManage::Instance().SetServerPort(sim->Ports().iWeb);
        // A map the map list does not know counts as a grid map; the point map is added.
        WsMapInfo point;
        // Only Point() is added to the map list. Grid() stays unknown to it, which, as the comment
        // above says, makes it count as a grid map.
        point.strMapCode = Point();
        point.strMapName = "Camera points";
        point.iTypeCode = 2;
        CMapInfoMgr::Instance().AddMaps({point});
        // Starts every test on the grid map with an empty camera table and no local file for it.
        UseMap(Grid());
        maplib.scripted["AddMapEle"] = 0;
        // Every warning box is answered by this hook instead of running its own loop. Its title
        // goes into `asked` and it is accepted or rejected according to `answerYes`.
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            asked.push_back(box->GetTitle().toStdString());
            if (answerYes)
                box->accept();
            else
                box->reject();
        });
        // A toast left over from an earlier test would otherwise be read by Toast() as this test's
        // message.
        ClearToast();
        page = std::make_unique<CCameraEditPage>();
        page->resize(443, 600);
        page->show();
        // The first save gets mark 40, the next 41 and so on. That is why the tests expect
        // "DelMapEle 40" and a third save holding mark 42.
        nextMark = 40;
        maplib.scripted["DelMapEle"] = 0;
    }

    void TearDown() override
    {
        // The page goes first, while the answer hook and the simulator it may still use are in
        // place.
        page.reset();
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
        // Restores the network manager's idle limit, which SecondSaveWhileTheUploadIsOutIsRefused
        // lowers to 1500 ms.
        CNetworkAccessManager::Instance().SetIdleLimit(CNetworkAccessManager::kIdleLimitMs);
        // Drops cached connections to this test's simulator and runs queued events before the
        // simulator is destroyed below.
        CNetworkAccessManager::Instance().clearConnectionCache();
        QCoreApplication::processEvents();
        // Removes the files of both of this process's maps, including the point map's, which
        // UseMap only clears when that map is switched to.
        for (const std::string& code : {Grid(), Point()})
            QFile::remove(LocalFile(code));
        CXmlParamOperate::Instance().SetCameraInfo({});
        QFile::remove(LocalFile(Grid()));
        // Puts back the map code, server IP and port saved in SetUp.
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMap);
        CLoginManage::Instance().SetServerIP(m_oldIp);
        CLoginManage::Instance().SetServerPort(m_oldPort);
        sim.reset();
    }

    static void ClearToast()
    {
        // Blanks the text and hides the toast, so Toast() returns "" until the page shows a new
        // one.
        if (CHoverDialog* toast = CHoverDialog::CurrentToast()) {
            toast->SetText(QString());
            toast->hide();
        }
    }
    static std::string Toast()
    {
        CHoverDialog* toast = CHoverDialog::CurrentToast();
        // A missing or hidden toast reads as the empty string.
        return toast && toast->isVisible() ? toast->GetText().toStdString() : std::string();
    }
    static QString LocalFile(const std::string& code)
    {
        // The same name the upload must carry: with code CAMG4321 this is "<program
        // folder>/camera_info_CAMG4321.xml".
        return QCoreApplication::applicationDirPath() + "/camera_info_" + QString::fromStdString(code) + ".xml";
    }
    // Switches the current map and starts it with no cameras, both in the shared camera table and
    // in that map's local file.
    void UseMap(const std::string& code)
    {
        CMapInfoMgr::Instance().SetCurMapCode(code);
        CXmlParamOperate::Instance().SetCameraInfo({});
        QFile::remove(LocalFile(code.c_str()));
    }

    // The defaults make a camera that passes every save check. Tests override single fields to hit
    // one check, for example port "70000".
    void Fill(const char* name, int x, int y, const char* user = "admin", const char* password = "pw1",
              const char* ip = "10.1.1.7", const char* port = "8000", const char* passageway = "1")
    {
        page->m_pEdtCameraName->setText(QString::fromUtf8(name));
        page->m_pEdtCameraCoordinateX->setText(QString::number(x));
        page->m_pEdtCameraCoordinateY->setText(QString::number(y));
        page->m_pEdtUserName->setText(QString::fromUtf8(user));
        page->m_pEdtPassword->setText(QString::fromUtf8(password));
        page->m_pEdtIpAddr->setText(QString::fromUtf8(ip));
        page->m_pEdtPort->setText(QString::fromUtf8(port));
        page->m_pEdtPassageway->setText(QString::fromUtf8(passageway));
    }
    // Saves with the next mark index the map library hands out, and waits for the server's
    // answer to the upload (when there is one).
    void Save()
    {
        SaveClick();
        Settle();
    }
    void SaveClick()
    {
        // The page's next AddMapEle returns nextMark, which then grows even if the save is
        // refused. In SecondSaveWhileTheUploadIsOutIsRefused, "First" takes 40, the refused
        // "Second" uses up 41, and the later "Second" gets 42.
        maplib.scripted["AddMapEle"] = nextMark++;
        page->m_pBtnCameraSave->click();
    }
    // Waits up to 30 s for the page to leave its busy state, meaning the upload was answered or
    // timed out. A timeout fails the test.
    void Settle() { ASSERT_TRUE(WaitUntil([this] { return !page->IsBusy(); }, 30000)) << "the upload never answered"; }
    std::vector<CameraItem> Stored(const std::string& code = Grid())
    {
        CXmlParamOperate::CameraTable table;
        CXmlParamOperate::Instance().GetCameraInfo(table);
        // A copy of the table's rows for that map, or an empty vector when the map has no entry.
        return table.count(code) ? table[code] : std::vector<CameraItem>();
    }
    int UploadRequests()
    {
        int count = 0;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            count += r.strServer == "http" && r.strName == "UPLOAD";
        return count;
    }

    std::unique_ptr<CSiteSimulator> sim;
    // Records each map library call as text and returns the values set in `scripted` by call name.
    MapLibRecorder maplib;
    std::unique_ptr<CCameraEditPage> page;
    std::vector<std::string> asked;
    // Sets whether the hook accepts or rejects the next warning box.
    bool answerYes = true;
    int nextMark = 40;
    std::string m_oldMap;
    std::string m_oldIp;
    int m_oldPort = 0;
};

TEST_F(CameraEditPageTest, ControlsStartWithTheirRules)
{
    // The password field hides its text, and port and passageway start at 8000 and 1.
    EXPECT_EQ(page->m_pEdtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page->m_pEdtPort->text().toStdString(), "8000");
    EXPECT_EQ(page->m_pEdtPassageway->text().toStdString(), "1");
    // pic_01 is the style a fresh page uses for its marks.
    EXPECT_EQ(page->CameraPicPath(), Pic("pic_01.png"));
    EXPECT_FALSE(page->m_pBtnStylePic->icon().isNull()) << "pic.png beside the program";
    for (const char* name : {"m_pEdtCameraName", "m_pEdtCameraCoordinateX", "m_pEdtCameraCoordinateY",
                             "m_pBtnStylePic", "m_pEdtUserName", "m_pEdtPassword", "m_pEdtIpAddr", "m_pEdtPort",
                             "m_pEdtPassageway", "m_pBtnCameraDelete", "m_pBtnCameraSave", "m_pLbComma"})
        EXPECT_NE(page->findChild<QWidget*>(name), nullptr) << name;
    // What the validators let through.
    int at = 0;
    // `at` is only the cursor position that validate() needs. Each text lies outside the ranges
    // the save prompts give: port [0,65535] and passageway [1,32].
    QString text = "70000";
    EXPECT_NE(page->m_pEdtPort->validator()->validate(text, at), QValidator::Acceptable);
    text = "0";
    EXPECT_NE(page->m_pEdtPassageway->validator()->validate(text, at), QValidator::Acceptable);
    text = "33";
    EXPECT_NE(page->m_pEdtPassageway->validator()->validate(text, at), QValidator::Acceptable);
}

// The first failing check speaks, takes the focus, and nothing is stored or sent.
TEST_F(CameraEditPageTest, SaveChecksStopAtTheFirstFailure)
{
    struct Case { const char* name; const char* user; const char* password; const char* ip; const char* port;
                  // `focus` points at a member of the page, so each case can name the field that
                  // must have the focus after its failure.
                  const char* passageway; const char* prompt; QLineEdit* CCameraEditPage::*focus; };
    const Case cases[] = {
        {"", "", "", "bad", "", "", "Camera name is not null", &CCameraEditPage::m_pEdtCameraName},
        {"Gate", "", "pw", "10.0.0.1", "8000", "1", "User name is not null", &CCameraEditPage::m_pEdtUserName},
        {"Gate", "admin", "", "10.0.0.1", "8000", "1", "Password is not null", &CCameraEditPage::m_pEdtPassword},
        {"Gate", "admin", "pw", "10.0.0", "8000", "1", "IP input error", &CCameraEditPage::m_pEdtIpAddr},
        {"Gate", "admin", "pw", "10.0.0.256", "", "", "IP input error", &CCameraEditPage::m_pEdtIpAddr},
        {"Gate", "admin", "pw", "", "8000", "1", "IP input error", &CCameraEditPage::m_pEdtIpAddr},
        {"Gate", "admin", "pw", "10.0.0.1", "", "1", "Port is not null", &CCameraEditPage::m_pEdtPort},
        {"Gate", "admin", "pw", "10.0.0.1", "8000", "", "Passageway is not null", &CCameraEditPage::m_pEdtPassageway},
        {"Gate", "admin", "pw", "10.0.0.1", "8000", "0", "Passageway input error:[1,32]",
         &CCameraEditPage::m_pEdtPassageway},
        {"Gate", "admin", "pw", "10.0.0.1", "70000", "0", "Port input error:[0,65535]", &CCameraEditPage::m_pEdtPort},
        {"Gate", "admin", "pw", "10.0.0.1", "8000", "33", "Passageway input error:[1,32]",
         &CCameraEditPage::m_pEdtPassageway},
    };
    for (const Case& c : cases) {
        // `asked` and the map calls are reset per case, so each case must raise exactly one prompt
        // and place no mark.
        asked.clear();
        maplib.Clear();
        Fill(c.name, 3, 4, c.user, c.password, c.ip, c.port, c.passageway);
        // The focus starts on the delete button, so finding it on the named field proves the
        // failing check moved it there.
        page->m_pBtnCameraDelete->setFocus();
        Save();
        ASSERT_EQ(asked.size(), 1u) << c.prompt;
        EXPECT_EQ(asked[0], c.prompt);
        EXPECT_EQ(page->focusWidget(), page.get()->*c.focus) << c.prompt;
        EXPECT_TRUE(maplib.Of("AddMapEle").empty()) << c.prompt;
        EXPECT_TRUE(Stored().empty()) << c.prompt;
        EXPECT_FALSE(QFile::exists(LocalFile(Grid()))) << c.prompt;
    }
    // Checked once after all cases: no refused save reached the server.
    EXPECT_EQ(UploadRequests(), 0);
}

// A name of blanks passes; the camera file is written and sent to the server as the
// server's upload service expects it; the mark shows the current style.
TEST_F(CameraEditPageTest, SaveWritesTheFileUploadsItAndPlacesTheMark)
{
    // Blanks are not an empty name, so this save passes the name check.
    Fill("   ", 12, 7);
    Save();
    EXPECT_TRUE(asked.empty());
    // On a grid map the coordinates go to the map library unchanged, 12 and 7, with the default
    // pic_01 style.
    EXPECT_EQ(maplib.Of("AddMapEle"), std::vector<std::string>{"AddMapEle 0 12 7 360 0 1 1 " + Pic("pic_01.png")});
    const std::vector<CameraItem> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].strName, "   ");
    // The stored row keeps the mark index the map library returned, which is the first scripted
    // one, 40.
    EXPECT_EQ(stored[0].iPlayHandle, 40);
    const std::string file = ReadFile(LocalFile(Grid()));
    EXPECT_NE(file.find("<IpAddr>10.1.1.7</IpAddr>"), std::string::npos) << file;
    // The file holds the IP as written, but the password "pw1" appears nowhere in it.
    EXPECT_EQ(file.find("pw1"), std::string::npos) << "the password is not in the clear";

    const std::vector<SimUpload> uploads = sim->Web().Files().Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // The upload has exactly two form parts: the save location, then the camera file under the
    // name targetFile.
    ASSERT_EQ(uploads[0].parts.size(), 2u);
    EXPECT_EQ(uploads[0].parts[0].strHeaders, "Content-Disposition: form-data; name=\"saveLocation\"");
    EXPECT_EQ(uploads[0].parts[0].strBody, "\"\\update\\monitor\\bin\"");
    EXPECT_NE(uploads[0].parts[1].strHeaders.find("name=\"targetFile\"; filename=\"camera_info_" + Grid() + ".xml\""),
              std::string::npos)
        << uploads[0].parts[1].strHeaders;
    // The uploaded body is byte for byte the file written beside the program.
    EXPECT_EQ(uploads[0].parts[1].strBody, file);
    EXPECT_EQ(uploads[0].strStoredAs, "camera_info_" + Grid() + ".xml");
    EXPECT_EQ(Toast(), "Operate success");
}

TEST_F(CameraEditPageTest, MarksSitOnCellsOfGridMapsAndOnMetresOfPointMaps)
{
    Fill("Grid", 12, 7);
    Save();
    UseMap(Point());
    Fill("Point", 12345, 6789);
    // Picks style 11 before the second save, so that mark and its row carry pic_11.
    page->OnSelectCamera(11);
    Save();
    // The grid map passes 12, 7 unchanged. The point map's 12345 and 6789 arrive as 12.345 and
    // 6.789, each divided by 1000.
    EXPECT_EQ(maplib.Of("AddMapEle"),
              (std::vector<std::string>{"AddMapEle 0 12 7 360 0 1 1 " + Pic("pic_01.png"),
                                        "AddMapEle 0 12.345 6.789 360 0 1 1 " + Pic("pic_11.png")}));
    ASSERT_EQ(Stored(Point()).size(), 1u);
    EXPECT_EQ(Stored(Point())[0].strImgPath, Pic("pic_11.png"));
}

TEST_F(CameraEditPageTest, SavingAtATakenPositionReplacesThatCameraAtTheEnd)
{
    Fill("A", 1, 1);
    Save();
    Fill("B", 2, 2);
    Save();
    maplib.Clear();
    // Same cell as A, which holds mark 40. B holds 41, and this save gets 42.
    Fill("A2", 1, 1, "root", "pw2");
    Save();
    // Only A's old mark is taken off the map.
    EXPECT_EQ(maplib.Of("DelMapEle"), std::vector<std::string>{"DelMapEle 40"});
    const std::vector<CameraItem> stored = Stored();
    // The replaced camera is not kept in A's slot. A2 goes after B, and each of the three saves
    // uploaded once.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].strName, "B");
    EXPECT_EQ(stored[1].strName, "A2");
    EXPECT_EQ(stored[1].strUser, "root");
    EXPECT_EQ(stored[1].iPlayHandle, 42);
    EXPECT_EQ(UploadRequests(), 3);
}

TEST_F(CameraEditPageTest, ServerWithoutUploadKeepsTheLocalFileAndSaysSo)
{
    // With uploads disabled, the save raises one warning, yet the local file and the table still
    // hold the camera.
    sim->Web().Files().SetUploadEnabled(false);
    Fill("Gate", 5, 5);
    Save();
    EXPECT_EQ(asked, std::vector<std::string>{"Server does not support uploading(Only save local)"});
    EXPECT_NE(ReadFile(LocalFile(Grid())).find("Gate"), std::string::npos);
    EXPECT_EQ(Stored().size(), 1u);
}

// While an upload is out, another save or delete is refused instead of racing it.
TEST_F(CameraEditPageTest, SecondSaveWhileTheUploadIsOutIsRefused)
{
    // The simulator never answers the upload, and the 1500 ms idle limit ends the held request
    // well within Settle's 30 s.
    sim->Web().Files().SetSilent(CSimFileService::kUploadPath, true);
    CNetworkAccessManager::Instance().SetIdleLimit(1500);
    Fill("First", 5, 5);
    SaveClick();
    EXPECT_TRUE(page->IsBusy());
    Fill("Second", 9, 9);
    // This save, the delete click and the delete-all below all come while the page is busy. None
    // of them raises a box, places a mark or changes the table.
    SaveClick();
    page->m_pBtnCameraDelete->click();
    page->DeleteAllCameras();
    Settle();
    const std::vector<CameraItem> stored = Stored();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].strName, "First");
    EXPECT_EQ(maplib.Of("AddMapEle").size(), 1u);
    EXPECT_TRUE(asked.empty());
    // The toast comes from the held upload timing out, not from the refusals.
    EXPECT_EQ(Toast(), "Operate failed") << "the held upload ran out of time";
    // Uploads are answered again, so the next save goes through with mark 42.
    sim->Web().Files().SetSilent(CSimFileService::kUploadPath, false);
    // Once the upload is over, saving works again.
    Fill("Second", 9, 9);
    Save();
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_EQ(UploadRequests(), 1) << "the refused ones sent nothing; the held one was never answered";
}

// A map code that would leave the program folder names no file, local or remote.
TEST_F(CameraEditPageTest, MapCodesWithSeparatorsAreRefused)
{
    for (const char* code : {"../CAMX", "a/b", "a\\b"}) {
        // The code is set directly rather than through UseMap, which would remove a file at the
        // path this code names.
        CMapInfoMgr::Instance().SetCurMapCode(code);
        ClearToast();
        maplib.Clear();
        Fill("Gate", 1, 2);
        Save();
        EXPECT_TRUE(maplib.Of("AddMapEle").empty()) << code;
        EXPECT_EQ(Toast(), "Operate failed") << code;
    }
    EXPECT_EQ(UploadRequests(), 0);
    // No camera file appeared in the folder above the program's folder.
    EXPECT_FALSE(QFile::exists(QCoreApplication::applicationDirPath() + "/../camera_info_CAMX.xml"));
}

// Pictures named by a camera file of another client (its own folder, Windows separators,
// or a path anywhere) are this program's camera pictures of the same file name.
TEST_F(CameraEditPageTest, PicturesOfAReadCameraFileAreTakenFromTheCameraFolder)
{
    CameraItem windows;
    windows.iX = 1;
    windows.iY = 1;
    // A Windows path to a picture of this client's own kind. Only its file name, pic_05.png, is
    // kept.
    windows.strImgPath = "D:\\Qarvel\\camera\\pic_05.png";
    CameraItem elsewhere = windows;
    elsewhere.iX = 2;
    // A path outside the camera folder. Only the name key.pem is kept, looked up in the camera
    // folder.
    elsewhere.strImgPath = "/etc/ssl/private/key.pem";
    CameraItem parent = windows;
    parent.iX = 3;
    // A path that ends in "..". Its mark below gets an empty picture path.
    parent.strImgPath = "/opt/..";
    CXmlParamOperate::Instance().SetCameraInfo({{Grid(), {windows, elsewhere, parent}}});
    // EnterPage removes each stored mark before placing it again. Here each removal returns -1.
    maplib.scripted["DelMapEle"] = -1;
    page->EnterPage();
    EXPECT_EQ(maplib.Of("AddMapEle"), (std::vector<std::string>{"AddMapEle 0 1 1 360 0 1 1 " + Pic("pic_05.png"),
                                                               "AddMapEle 0 2 1 360 0 1 1 " + Pic("key.pem"),
                                                               "AddMapEle 0 3 1 360 0 1 1 "}));
}

TEST_F(CameraEditPageTest, EnteringThePageMarksTheMapsCameras)
{
    CameraItem a;
    a.iX = 4;
    a.iY = 5;
    a.strImgPath = Pic("pic_02.png");
    a.iPlayHandle = 9;
    CameraItem b = a;
    b.iX = 6;
    b.iPlayHandle = -1;
    CXmlParamOperate::Instance().SetCameraInfo({{Grid(), {a, b}}});
    maplib.scripted["DelMapEle"] = 0;
    maplib.scripted["AddMapEle"] = 77;
    page->EnterPage();
    // For each camera, its stored mark is removed first, 9 for a and -1 for b, and then a new one
    // is placed at its cell.
    EXPECT_EQ(maplib.calls, (std::vector<std::string>{"DelMapEle 9", "AddMapEle 0 4 5 360 0 1 1 " + Pic("pic_02.png"),
                                                      "DelMapEle -1", "AddMapEle 0 6 5 360 0 1 1 " + Pic("pic_02.png")}));
    const std::vector<CameraItem> stored = Stored();
    ASSERT_EQ(stored.size(), 2u);
    // Both rows take the new index the map library returned. It is 77 for both because the script
    // returns a fixed value.
    EXPECT_EQ(stored[0].iPlayHandle, 77);
    EXPECT_EQ(stored[1].iPlayHandle, 77);
}

TEST_F(CameraEditPageTest, MapClicksShowTheCameraThereOrAFreshRecord)
{
    Fill("Gate", 3, 3, "admin", "pw1", "10.1.1.7", "8001", "4");
    Save();
    // Empties the form, so only a map click can fill it again.
    Fill("", 0, 0, "", "", "", "", "");
    // Not on the page and the camera option off: nothing.
    page->OnMapEvent(2027, 3, 3);
    EXPECT_TRUE(page->m_pEdtCameraName->text().isEmpty());
    page->EnterPage();
    page->OnMapEvent(2027, 3, 3);
    // After EnterPage, the same click loads that camera's saved fields, including its port 8001
    // and passageway 4.
    EXPECT_EQ(page->m_pEdtCameraName->text().toStdString(), "Gate");
    EXPECT_EQ(page->m_pEdtPort->text().toStdString(), "8001");
    EXPECT_EQ(page->m_pEdtPassageway->text().toStdString(), "4");
    page->OnSelectCamera(3);
    // -8 converted to quintptr wraps to a large unsigned value. The page reads it back as -8, as
    // the X field and LastClick() show.
    page->OnMapEvent(2027, static_cast<quintptr>(-8), 9);
    // No camera at (-8, 9): the form becomes a fresh record with the default port and passageway
    // and the clicked coordinates.
    EXPECT_TRUE(page->m_pEdtCameraName->text().isEmpty());
    EXPECT_EQ(page->m_pEdtCameraCoordinateX->text().toStdString(), "-8");
    EXPECT_EQ(page->m_pEdtCameraCoordinateY->text().toStdString(), "9");
    EXPECT_EQ(page->m_pEdtPort->text().toStdString(), "8000");
    EXPECT_EQ(page->m_pEdtPassageway->text().toStdString(), "1");
    EXPECT_EQ(page->LastClick().x, -8);
    // Other messages change nothing.
    page->OnMapEvent(2026, 3, 3);
    page->OnMapEvent(2036, 3, 3);
    EXPECT_TRUE(page->m_pEdtCameraName->text().isEmpty());
}

TEST_F(CameraEditPageTest, DeleteAsksOnlyForAnExistingCamera)
{
    Fill("Gate", 3, 3);
    Save();
    const int uploads = UploadRequests();
    // X 8 names a cell with no camera, so delete does nothing and asks nothing.
    page->m_pEdtCameraCoordinateX->setText("8");
    page->m_pBtnCameraDelete->click();
    EXPECT_TRUE(asked.empty()) << "no camera there: no question, no message";

    page->m_pEdtCameraCoordinateX->setText("3");
    // The question is rejected, so the camera stays stored.
    answerYes = false;
    page->m_pBtnCameraDelete->click();
    EXPECT_EQ(asked, std::vector<std::string>{"Please make sure that the camera is deleted?"});
    EXPECT_EQ(Stored().size(), 1u);

    answerYes = true;
    maplib.Clear();
    page->m_pBtnCameraDelete->click();
    Settle();
    // Accepting removes the camera's mark 40, empties the table and the form, and uploads the file
    // once more.
    EXPECT_EQ(maplib.Of("DelMapEle"), std::vector<std::string>{"DelMapEle 40"});
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(page->m_pEdtCameraName->text().isEmpty());
    EXPECT_EQ(UploadRequests(), uploads + 1);
}

TEST_F(CameraEditPageTest, DeleteAllOnAMapWithoutCamerasSendsNothing)
{
    page->m_pEdtCameraCoordinateX->setText("6");
    page->m_pEdtCameraCoordinateY->setText("2");
    // With no cameras on the map, delete-all uploads nothing and clears the name but not the
    // coordinates.
    page->m_pEdtCameraName->setText("left over");
    page->DeleteAllCameras();
    EXPECT_EQ(UploadRequests(), 0);
    EXPECT_TRUE(page->m_pEdtCameraName->text().isEmpty());
    EXPECT_EQ(page->m_pEdtCameraCoordinateX->text().toStdString(), "6");

    Fill("A", 1, 1);
    Save();
    Fill("B", 2, 1);
    Save();
    maplib.Clear();
    page->DeleteAllCameras();
    Settle();
    // Both marks are removed in save order. Three uploads in all: one per save and one for the
    // delete-all.
    EXPECT_EQ(maplib.Of("DelMapEle"), (std::vector<std::string>{"DelMapEle 40", "DelMapEle 41"}));
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(UploadRequests(), 3);
    // The rewritten file lists no camera.
    EXPECT_EQ(ReadFile(LocalFile(Grid())).find("CameraItem"), std::string::npos);
}

// A click on a mark remembers its camera; the double click then opens that camera's live view.
TEST_F(CameraEditPageTest, DoubleClickOnAMarkOpensTheLiveView)
{
    CamxScope camx;
    page->EnterPage();
    Fill("Gate", 3, 3);
    Save();
    Fill("Dock", 4, 3);
    Save();
    // 999 is no camera's mark, so the following double click opens no live view.
    page->OnMapEvent(2024, 999, 0);
    page->OnMapEvent(2025, 0, 0);
    EXPECT_FALSE(page->RealPlayWidget()->isVisible()) << "a mark of no camera";
    // 41 is Dock's mark, the second save. The click records its cell, x 4, and the next double
    // click opens its view titled with name and IP.
    page->OnMapEvent(2024, 41, 0);
    EXPECT_EQ(page->LastClick().x, 4);
    page->OnMapEvent(2025, 0, 0);
    EXPECT_TRUE(page->RealPlayWidget()->isVisible());
    EXPECT_EQ(page->RealPlayWidget()->GetTitle().toStdString(), "Dock(10.1.1.7)");
    ASSERT_TRUE(WaitUntil([] { return Camx::OpenPlays() == 1; }));
    // Closes the live view, so its open play does not carry over into later tests.
    page->RealPlayWidget()->OnHide();
}

TEST_F(CameraEditPageTest, StyleChooserOpensUnderTheButtonAndSetsTheStyle)
{
    page->m_pBtnStylePic->click();
    Qarvel::CCameraShowWidget* chooser = Qarvel::CCameraShowWidget::Instance();
    EXPECT_TRUE(chooser->isVisible());
    const QPoint corner = page->m_pBtnStylePic->mapToGlobal(QPoint(0, 0));
    // The chooser opens with its top edge at the button's bottom and its left edge 128 px left of
    // the button's global left corner.
    EXPECT_EQ(chooser->pos(), QPoint(corner.x() - 128, corner.y() + page->m_pBtnStylePic->height()));
    chooser->StyleButton(11)->click();
    // Choosing a style closes the chooser and makes that style the page's picture for new marks.
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(page->CameraPicPath(), Pic("pic_11.png"));
}

} // namespace
