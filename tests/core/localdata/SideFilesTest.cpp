/*
 * Tests for the side files that CXmlParamOperate keeps beside the settings file: camera lists,
 * knock-off and knock-on points, and map backgrounds. Camera and background files are named after
 * the current map code, while knock-off points for several maps share a single file. Writes go
 * through Set*, and reads go through Read* followed by Get*, often on a fresh object so that only
 * the file decides the result. Map codes that would point outside the folder are expected to
 * produce no file at all.
 */
#include "LocalDataSupport.h"

#include "BasicParamManage/XmlParamOperate.h"

#include "base/CodePage.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

// Fills the stored camera fields with non-default values, including a negative Y, so a lost or
// swapped field shows up after the round trip; only the name and password differ between cameras.
CameraItem Camera(const std::string& name, const std::string& password)
{
    CameraItem camera;
    camera.strName = name;
    camera.iX = 1200;
    camera.iY = -300;
    camera.strUser = "admin";
    camera.strPassword = password;
    camera.strIP = "192.168.1.64";
    camera.iPort = 8000;
    camera.iChannel = 3;
    camera.strImgPath = "pic.png";
    return camera;
}

TEST(CameraFile, CamerasSurviveWriteAndRead)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    // A longer password is used alongside a short one, and the test checks that neither appears as
    // plain text.
    const std::string longPassword = "a rather long camera password of 48 bytes!!!!!!";
    const std::vector<CameraItem> cameras = {Camera("门口", "short"), Camera("Dock 2", longPassword)};
    {
        CXmlParamOperate settings(folder.Path());
        // Two maps are passed in, but only M1 is current, so only camera_info_M1.xml is written
        // and the M2 camera never reaches a file.
        settings.SetCameraInfo({{"M1", cameras}, {"M2", {Camera("elsewhere", "x")}}});
    }
    CXmlParamOperate settings(folder.Path());
    settings.ReadCameraInfo();
    CXmlParamOperate::CameraTable table;
    settings.GetCameraInfo(table);

    ASSERT_EQ(1u, table.size());   // only the current map's file was written and read
    ASSERT_EQ(2u, table["M1"].size());
    for (size_t i = 0; i < cameras.size(); ++i) {
        const CameraItem& read = table["M1"][i];
        EXPECT_EQ(cameras[i].strName, read.strName);
        EXPECT_EQ(cameras[i].iX, read.iX);
        EXPECT_EQ(cameras[i].iY, read.iY);
        EXPECT_EQ(cameras[i].strUser, read.strUser);
        EXPECT_EQ(cameras[i].strPassword, read.strPassword);
        EXPECT_EQ(cameras[i].strIP, read.strIP);
        EXPECT_EQ(cameras[i].iPort, read.iPort);
        EXPECT_EQ(cameras[i].iChannel, read.iChannel);
        EXPECT_EQ(cameras[i].strImgPath, read.strImgPath);
        // iPlayHandle is not round-tripped, and each camera read back carries -1.
        EXPECT_EQ(-1, read.iPlayHandle);
    }

    const std::string path = folder.File("camera_info_M1.xml");
    const std::string text = ReadWholeFile(path);
    // The long password must not appear verbatim in the file, while the short one must appear in
    // its encoded form.
    EXPECT_EQ(std::string::npos, text.find(longPassword));
    EXPECT_NE(std::string::npos, text.find("<Password>c2hvcnQ=</Password>"));   // standard Base64
    // Only the owner may read and write the file.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser,
              QFile::permissions(QString::fromStdString(path)));
}

// Names are local text in memory and UTF-8 in the file.
TEST(CameraFile, NameIsConvertedBetweenTheLocalCodePageAndUtf8)
{
    // Sets a process-wide codec, which is reset to nullptr before the first ASSERT can return, so
    // later tests run with the default.
    Base::SetLocalCodec(QTextCodec::codecForName("GBK"));
    TempFolder folder;
    CurrentMapScope map("M1");
    const std::string gbkName = "\xC3\xC5\xBF\xDA";   // "门口" in GBK
    CXmlParamOperate settings(folder.Path());
    settings.SetCameraInfo({{"M1", {Camera(gbkName, "p")}}});
    // The bytes are captured before the read so the checks can see UTF-8 in the file while the
    // table holds the GBK bytes.
    const std::string text = ReadWholeFile(folder.File("camera_info_M1.xml"));
    settings.ReadCameraInfo();
    CXmlParamOperate::CameraTable table;
    settings.GetCameraInfo(table);
    Base::SetLocalCodec(nullptr);

    EXPECT_NE(std::string::npos, text.find("<CameraName>门口</CameraName>"));
    ASSERT_EQ(1u, table["M1"].size());
    EXPECT_EQ(gbkName, table["M1"][0].strName);
}

TEST(CameraFile, WriteReplacesCamerasAndKeepsOtherElements)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    CXmlParamOperate settings(folder.Path());
    // Note is not a camera element, so it must survive while the CameraItem children are replaced.
    WriteWholeFile(folder.File("camera_info_M1.xml"),
                   "<CameraInfo><Note>kept</Note><CameraItem><CameraName>old</CameraName></CameraItem></CameraInfo>");
    settings.SetCameraInfo({{"M1", {Camera("new", "p")}}});

    const std::string text = ReadWholeFile(folder.File("camera_info_M1.xml"));
    EXPECT_NE(std::string::npos, text.find("<Note>kept</Note>"));
    EXPECT_EQ(std::string::npos, text.find("old"));
    settings.ReadCameraInfo();
    CXmlParamOperate::CameraTable table;
    settings.GetCameraInfo(table);
    ASSERT_EQ(1u, table["M1"].size());
    EXPECT_EQ("new", table["M1"][0].strName);
}

TEST(CameraFile, PicturesOfAnotherInstallationMoveUnderThisProgram)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    // A Windows-style path and a POSIX path, each containing camera and pic folders, plus a bare
    // file name; the first two are expected under this folder's camera/pic, and the bare name is
    // left unchanged.
    WriteWholeFile(folder.File("camera_info_M1.xml"),
                   "<CameraInfo>"
                   "<CameraItem><ImgPath>D:\\Old\\Qarvel\\camera\\pic\\gate.jpg</ImgPath></CameraItem>"
                   "<CameraItem><ImgPath>/opt/old/camera/pic/dock.jpg</ImgPath></CameraItem>"
                   "<CameraItem><ImgPath>elsewhere.jpg</ImgPath></CameraItem>"
                   "</CameraInfo>");
    CXmlParamOperate settings(folder.Path());
    settings.ReadCameraInfo();
    CXmlParamOperate::CameraTable table;
    settings.GetCameraInfo(table);
    ASSERT_EQ(3u, table["M1"].size());
    // folder.Path() ends in a separator, and dropping it gives the base that the rewritten paths
    // start with.
    const std::string base = folder.Path().substr(0, folder.Path().size() - 1);
    EXPECT_EQ(base + "/camera/pic/gate.jpg", table["M1"][0].strImgPath);
    EXPECT_EQ(base + "/camera/pic/dock.jpg", table["M1"][1].strImgPath);
    EXPECT_EQ("elsewhere.jpg", table["M1"][2].strImgPath);
}

// Map codes come from the server; one that would leave the program folder names no file.
TEST(MapFiles, MapCodesThatLeaveTheFolderAreRefused)
{
    // Each code contains a parent step or a slash of either kind; for each one, the folder must
    // stay empty, reads must return nothing and the background must be refused.
    for (const char* code : {"../M1", "a/b", "a\\b", ".."}) {
        SCOPED_TRACE(code);
        TempFolder folder;
        CurrentMapScope map(code);
        CXmlParamOperate settings(folder.Path());
        settings.SetCameraInfo({{code, {Camera("c", "p")}}});
        EXPECT_FALSE(settings.SetBackGroundToXml("<Background/>"));
        EXPECT_EQ("", settings.GetBackGroundFromXml());
        settings.ReadCameraInfo();
        CXmlParamOperate::CameraTable table;
        settings.GetCameraInfo(table);
        EXPECT_TRUE(table.empty());
        QDir dir(QString::fromStdString(folder.Path()));
        EXPECT_TRUE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

_CLIENT_POINT Point(int x, int y, int th)
{
    _CLIENT_POINT point;
    point.x = x;
    point.y = y;
    point.th = th;
    return point;
}

// Turns points into tuples so EXPECT_EQ can compare whole lists and print them on failure.
std::vector<std::tuple<int, int, int>> Flat(const std::vector<_CLIENT_POINT>& points)
{
    std::vector<std::tuple<int, int, int>> flat;
    for (const _CLIENT_POINT& point : points)
        flat.emplace_back(point.x, point.y, point.th);
    return flat;
}

CXmlParamOperate::PointTable ReadKnockOff(const TempFolder& folder)
{
    CXmlParamOperate settings(folder.Path());
    settings.ReadKnockOffInfo();
    CXmlParamOperate::PointTable table;
    settings.GetKnockOffInfo(table);
    return table;
}

TEST(KnockOffFile, PointsSurviveWriteAndRead)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    CXmlParamOperate settings(folder.Path());
    settings.SetKnockOffInfo({{"M1", {Point(1, 2, 90), Point(3, 4, -1000)}}});
    settings.SetKnockOffInfo({{"M2", {Point(5, 6, 0)}}});                   // a second map is appended
    settings.SetKnockOffInfo({{"M2", {Point(7, 8, 180), Point(9, 9, 9)}}});  // and then replaced

    CXmlParamOperate::PointTable table = ReadKnockOff(folder);
    ASSERT_EQ(2u, table.size());
    EXPECT_EQ(Flat({Point(1, 2, 90), Point(3, 4, -1000)}), Flat(table["M1"]));
    EXPECT_EQ(Flat({Point(7, 8, 180), Point(9, 9, 9)}), Flat(table["M2"]));
    const std::string text = ReadWholeFile(folder.File("knock_off_info.xml"));
    // The M2 code appears only once in the file, so replacing M2's points does not leave the
    // earlier entry behind.
    EXPECT_EQ(text.find("<MapCode>M2</MapCode>"), text.rfind("<MapCode>M2</MapCode>"));
}

TEST(KnockOffFile, EmptySaveRemovesOnlyTheCurrentMapsPoints)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    CXmlParamOperate settings(folder.Path());
    settings.SetKnockOffInfo({{"M1", {Point(1, 2, 3)}}, {"M2", {Point(4, 5, 6)}}});
    // An empty table clears only the current map, M1, while M2's points stay.
    settings.SetKnockOffInfo({});

    CXmlParamOperate::PointTable table = ReadKnockOff(folder);
    EXPECT_EQ(0u, table.count("M1"));
    EXPECT_EQ(Flat({Point(4, 5, 6)}), Flat(table["M2"]));
}

TEST(KnockOnFile, PointsOfOneMapAreRead)
{
    TempFolder folder;
    // Map B has one coord without th and one with an empty th; both are expected to read as -1000.
    WriteWholeFile(folder.File("knock_on_info.xml"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<KnockOnInfo>"
                   "<KnockOnByMap><MapCode>A</MapCode><Coordinates><coord x=\"1\" y=\"1\" th=\"1\"/></Coordinates></KnockOnByMap>"
                   "<KnockOnByMap><MapCode>B</MapCode><Coordinates><coord x=\"2\" y=\"3\"/>"
                   "<coord x=\"4\" y=\"5\" th=\"\"/><coord x=\"6\" y=\"7\" th=\"-90\"/></Coordinates></KnockOnByMap>"
                   "</KnockOnInfo>");
    CXmlParamOperate settings(folder.Path());
    EXPECT_TRUE(settings.IsKnockOnFileExist());
    // The vector starts non-empty to show that the read replaces its contents rather than
    // appending to them.
    std::vector<_CLIENT_POINT> points{Point(0, 0, 0)};
    settings.ReadKnockOnInfo(points, "B");
    EXPECT_EQ(Flat({Point(2, 3, -1000), Point(4, 5, -1000), Point(6, 7, -90)}), Flat(points));
    // An unknown map code leaves the vector empty.
    settings.ReadKnockOnInfo(points, "C");
    EXPECT_TRUE(points.empty());
}

TEST(BackgroundFile, DocumentIsStoredPerMapAndNonXmlIsRefused)
{
    TempFolder folder;
    CurrentMapScope map("M1");
    CXmlParamOperate settings(folder.Path());
    const std::string document = "<?xml version=\"1.0\"?>\r\n<Background><Area id=\"1\"/></Background>";
    // The document is stored and returned byte for byte, including its declaration and CRLF.
    ASSERT_TRUE(settings.SetBackGroundToXml(document));
    EXPECT_EQ(document, settings.GetBackGroundFromXml());

    // Text that does not parse is refused, and MapBK/Background_M1.xml keeps the earlier document.
    EXPECT_FALSE(settings.SetBackGroundToXml("not xml <"));
    EXPECT_EQ(document, ReadWholeFile(folder.File("MapBK/Background_M1.xml")));
}

} // namespace
