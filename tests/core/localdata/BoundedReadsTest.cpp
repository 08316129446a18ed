// The client's settings, side files and login history are read only when they are regular
// files, without blocking and up to a cap: a FIFO, a link to /dev/zero, a folder or a file
// over the cap is refused at once, read as a missing file, left as it is by the save that
// would replace it, and said in the log once.

#include "HostileFiles.h"
#include "LocalDataSupport.h"
#include "LogCapture.h"

#include "BasicParamManage/MapFileName.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "LoginManage/HistoryCipher.h"
#include "LoginManage/HistoryData.h"
#include "base/MarkupSTL.h"
#include "update/UpdateManager.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using HostileFiles::Shape;

// A folder of the test's own in its program folder, as the settings object takes it.
class Folder
{
public:
    // QTemporaryDir fills in the trailing XXXXXX, so each Folder gets a directory of its own, and
    // that directory is removed with its contents when the object is destroyed.
    Folder() : m_dir(QDir::current().filePath(QStringLiteral("reads-XXXXXX"))) {}
    // The path ends in "/" because the readers append file names to it directly, as in folder +
    // "param_setup.xml".
    std::string Path() const { return m_dir.path().toStdString() + "/"; }
    QStringList Entries(const QString& sub = QString()) const
    {
        // The listing includes hidden and system entries and is sorted by name. Comparing it
        // before and after a refusal therefore catches any stray temporary or backup file that a
        // refused save might leave.
        return QDir(m_dir.path() + QLatin1Char('/') + sub)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};

// Each entry gives one local-data reader its cap and its callbacks, so every hostile-file case
// below runs over every reader the same way.
struct Reader
{
    const char* name;
    // The byte count the reader accepts; HostileFiles::Make uses it to build the file at or over
    // the cap.
    qint64 cap;
    // Maps the folder, with its trailing "/", to the one file this reader opens.
    std::function<std::string(const std::string& folder)> path;
    // A file the reader takes whole, padded to the cap; `read` then shows `readAtCap`.
    QByteArray atCap;
    std::string readAtCap;
    // Reads the file with a fresh object and tells what it read.
    std::function<std::string(const std::string& folder)> read;
    // A save that reads the file first, to keep what it does not change; null for none.
    std::function<bool(const std::string& folder, QString* reason)> save;
};

// Writes each point as "x,y;", so {4,5} gives "4,5;" and an empty list gives "".
std::string Points(const std::vector<_CLIENT_POINT>& points)
{
    std::string text;
    for (const _CLIENT_POINT& point : points)
        text += std::to_string(point.x) + "," + std::to_string(point.y) + ";";
    return text;
}

// The same code appears in the at-cap documents' MapCode and is set as the current map, so
// map-keyed reads find their entry.
const std::string kMap = "M1";

// Builds a real history file and deciphers it. It then pads the plain document, not the enciphered
// bytes, to kMaxFileBytes and enciphers it again. The result is the at-cap content for the login
// history.
QByteArray LoginHistoryAtCap()
{
    CHistoryData history;
    history.AddCSHistory(2, "10.0.0.9", 8080);
    history.SetSelected(2, "10.0.0.9", "ann", 8080);
    std::string text;
    {
        // The document the client writes, its root padded out with blanks.
        TempFolder scratch;
        // No file exists yet, so this call only sets where WriteToFile will write.
        history.ParseFormFile(scratch.File("login.dat"));
        EXPECT_TRUE(history.WriteToFile());
        text = ReadWholeFile(scratch.File("login.dat"));
    }
    CHistoryCipher cipher(CHistoryCipher::kDefaultPassphrase);
    EXPECT_TRUE(cipher.Decrypt(text));
    text = HostileFiles::Padded(QByteArray::fromStdString(text), CHistoryData::kMaxFileBytes).toStdString();
    EXPECT_TRUE(cipher.Encrypt(text));
    return QByteArray::fromStdString(text);
}

// The vector is static, so it is built once on the first call, together with the file work in
// LoginHistoryAtCap, and every test then iterates the same entries.
const std::vector<Reader>& Readers()
{
    static const std::vector<Reader> readers = {
        {"settings", Base::CMarkupSTL::kMaxFileBytes,
         [](const std::string& folder) { return folder + "param_setup.xml"; },
         "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<BasicParam><ParamSetup><VedioSavePath>/rec</VedioSavePath>"
         "<Language>2</Language></ParamSetup><MapOption><ShowMapGrid>1</ShowMapGrid></MapOption>"
         "</BasicParam>\r\n",
         "language 2 grid 1",
         [](const std::string& folder) {
             CXmlParamOperate settings(folder);
             settings.ReadParamSetup();
             settings.ReadMapOption();
             ParamSetupInfo info;
             settings.GetParamSetup(info);
             return "language " + std::to_string(info.iLanguage) + " grid " +
                    std::to_string(settings.GetMapOption(MapOption_ShowMapGrid));
         },
         [](const std::string& folder, QString* reason) {
             CXmlParamOperate settings(folder);
             QString second;
             // SetMapOption is evaluated before the && with saved, so both saves always run. Only
             // the first save's reason goes to the caller; the second goes to a local that is
             // never read.
             const bool saved = settings.SaveParamSetup(reason);
             return settings.SetMapOption({MapOption_ShowMapGrid, true}, &second) && saved;
         }},
        {"cameras", Base::CMarkupSTL::kMaxFileBytes,
         [](const std::string& folder) { return MapFileName::CameraFile(folder, kMap); },
         "<CameraInfo><CameraItem><CameraName>gate</CameraName></CameraItem></CameraInfo>", "gate;",
         [](const std::string& folder) {
             CXmlParamOperate settings(folder);
             settings.ReadCameraInfo();
             CXmlParamOperate::CameraTable table;
             settings.GetCameraInfo(table);
             std::string names;
             // operator[] inserts an empty list when kMap is absent, so a missing file reads as
             // "".
             for (const CameraItem& camera : table[kMap])
                 names += camera.strName + ";";
             return names;
         },
         [](const std::string& folder, QString* reason) {
             CXmlParamOperate settings(folder);
             CameraItem camera;
             camera.strName = "dock";
             return settings.SetCameraInfo({{kMap, {camera}}}, reason);
         }},
        {"knock-off points", Base::CMarkupSTL::kMaxFileBytes,
         [](const std::string& folder) { return folder + "knock_off_info.xml"; },
         "<KnockOffInfo><KnockOffByMap><MapCode>M1</MapCode><Coordinates><coord x=\"4\" y=\"5\"/></Coordinates>"
         "</KnockOffByMap></KnockOffInfo>",
         "4,5;",
         [](const std::string& folder) {
             CXmlParamOperate settings(folder);
             settings.ReadKnockOffInfo();
             CXmlParamOperate::PointTable table;
             settings.GetKnockOffInfo(table);
             return Points(table[kMap]);
         },
         [](const std::string& folder, QString* reason) {
             CXmlParamOperate settings(folder);
             _CLIENT_POINT point;
             point.x = 7;
             return settings.SetKnockOffInfo({{kMap, {point}}}, reason);
         }},
        {"knock-on points", Base::CMarkupSTL::kMaxFileBytes,
         [](const std::string& folder) { return folder + "knock_on_info.xml"; },
         "<KnockOnInfo><KnockOnByMap><MapCode>M1</MapCode><Coordinates><coord x=\"8\" y=\"9\"/></Coordinates>"
         "</KnockOnByMap></KnockOnInfo>",
         "8,9;",
         [](const std::string& folder) {
             CXmlParamOperate settings(folder);
             std::vector<_CLIENT_POINT> points;
             // The map code is passed in directly here instead of being taken from a table.
             settings.ReadKnockOnInfo(points, kMap);
             return Points(points);
         },
         nullptr},
        {"map background", Base::CMarkupSTL::kMaxFileBytes,
         [](const std::string& folder) { return MapFileName::BackgroundFile(folder, kMap); },
         "<MapBK><Area id=\"3\"/></MapBK>", "<MapBK><Area id=\"3\"/></MapBK>",
         [](const std::string& folder) {
             CXmlParamOperate settings(folder);
             const std::string document = settings.GetBackGroundFromXml();
             // Trailing blanks are cut, so a document padded with blanks compares equal to the
             // plain one. An empty document gives npos, and npos + 1 wraps to 0, so the result is
             // "".
             return document.substr(0, document.find_last_not_of(' ') + 1);
         },
         // Its save writes a whole new document and reads nothing first.
         nullptr},
        {"login history", CHistoryData::kMaxFileBytes, [](const std::string& folder) { return folder + "login.dat"; },
         LoginHistoryAtCap(), "10.0.0.9",
         [](const std::string& folder) {
             CHistoryData history;
             history.ParseFormFile(folder + "login.dat");
             CHistoryData::CSTable servers;
             history.GetCSHistory(2, servers);
             // The table is ordered by address, so this is the smallest address of type 2, or ""
             // when there is none.
             return servers.empty() ? std::string() : servers.begin()->first;
         },
         [](const std::string& folder, QString* reason) {
             CHistoryData history;
             // The save parses the file first and then adds a server, so a refused parse has to
             // make the later WriteToFile fail.
             history.ParseFormFile(folder + "login.dat");
             history.AddCSHistory(2, "10.0.0.7", 8080);
             return history.WriteToFile(reason);
         }},
        {"update notes", Qarvel::CUpdateManager::kMaxNotesBytes, [](const std::string& folder) { return folder + "UpdateInfo.txt"; },
         "one\r\ntwo\n", "one\n|two\n|",
         [](const std::string& folder) {
             QStringList notes;
             Qarvel::CUpdateManager::ReadUpdateInfo(folder + "UpdateInfo.txt", notes);
             std::string text;
             for (const QString& note : notes)
                 text += note.trimmed().isEmpty() ? std::string() : note.toStdString() + "|";
             return text;
         },
         nullptr},
    };
    return readers;
}

// Counts the log lines that carry the refusal phrase and name this path, and checks that each such
// line is at WARN level.
int RefusalLines(const LogCapture& log, const std::string& path)
{
    int count = 0;
    for (const std::string& line : log.Lines())
        if (line.find("not read, the file is left as it is") != std::string::npos && line.find(path) != std::string::npos) {
            EXPECT_EQ("WARN", log.LevelOf(line)) << line;
            ++count;
        }
    return count;
}

// What the reader makes of a missing file, and the save then writes it.
std::string MissingRead(const Reader& reader, bool& saved)
{
    Folder folder;
    CurrentMapScope map(kMap);
    // The MapBK subfolder is made just as in the refusal cases, so both start from the same tree.
    QDir().mkpath(QString::fromStdString(folder.Path() + "MapBK"));
    LogCapture log;
    const std::string read = reader.read(folder.Path());
    // A file that is simply missing must never be logged as a refusal.
    EXPECT_EQ(0, RefusalLines(log, reader.path(folder.Path())));
    // A reader without a save counts as saved.
    saved = !reader.save || reader.save(folder.Path(), nullptr);
    return read;
}

} // namespace

// First records what each reader makes of a missing file. Then, for each refused shape, it checks
// three things. Reading gives that same result and so does saving. The save fails and names the
// file. The file and the folder listing stay as they were, with one refusal line logged in all.
TEST(BoundedReads, EachReaderRefusesWhatIsNoFileWithinItsCapAsAMissingOneAndLeavesIt)
{
    for (const Reader& reader : Readers()) {
        bool saved = false;
        const std::string missing = MissingRead(reader, saved);
        EXPECT_TRUE(saved) << reader.name;
        for (const HostileFiles::Case& c : HostileFiles::kRefused) {
            SCOPED_TRACE(std::string(reader.name) + ", " + c.name);
            Folder folder;
            CurrentMapScope map(kMap);
            QDir().mkpath(QString::fromStdString(folder.Path() + "MapBK"));
            const std::string path = reader.path(folder.Path());
            const QString file = QString::fromStdString(path);
            // Make builds the shape from the cap and the at-cap content. ASSERT skips the case if
            // the shape cannot be made.
            ASSERT_TRUE(HostileFiles::Make(c.shape, file, reader.cap, reader.atCap));
            // The identity is taken before any read, so any change made by a read or a save shows
            // in the check at the end.
            const QString before = HostileFiles::Identity(file);
            const QStringList entries = folder.Entries();
            LogCapture log;

            // The placeholder equals none of the readers' expected results, so a read that never
            // assigns read cannot pass as a missing one.
            std::string read = "not ended";
            ASSERT_TRUE(HostileFiles::Ends([&] { read = reader.read(folder.Path()); }, file));
            EXPECT_EQ(missing, read);
            if (reader.save) {
                // result starts true, so only a save that actually returns false passes.
                bool result = true;
                QString reason;
                ASSERT_TRUE(HostileFiles::Ends([&] { result = reader.save(folder.Path(), &reason); }, file));
                EXPECT_FALSE(result);
                EXPECT_TRUE(reason.contains(file)) << reason.toStdString();
            }
            // Reading again after the failed save shows the hostile file is still refused the same
            // way.
            ASSERT_TRUE(HostileFiles::Ends([&] { read = reader.read(folder.Path()); }, file));
            EXPECT_EQ(missing, read);

            EXPECT_EQ(before, HostileFiles::Identity(file));
            EXPECT_EQ(entries, folder.Entries());
            // Two refused reads and, where there is one, a refused save still produce only one
            // line.
            EXPECT_EQ(1, RefusalLines(log, path)) << "the log says it once";
        }
    }
}

// A file of exactly the cap is read normally, with no refusal logged.
TEST(BoundedReads, EachReaderTakesAFileOfExactlyItsCap)
{
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.name);
        Folder folder;
        CurrentMapScope map(kMap);
        QDir().mkpath(QString::fromStdString(folder.Path() + "MapBK"));
        const QString file = QString::fromStdString(reader.path(folder.Path()));
        ASSERT_TRUE(HostileFiles::Make(Shape::AtCap, file, reader.cap, reader.atCap));
        LogCapture log;
        EXPECT_EQ(reader.readAtCap, reader.read(folder.Path()));
        EXPECT_EQ(0, RefusalLines(log, file.toStdString()));
    }
}

// A refused file that becomes readable is read again, and the log says so once.
TEST(BoundedReads, AFileReadAgainAfterRefusalsIsSaidOnce)
{
    Folder folder;
    const std::string path = folder.Path() + "knock_on_info.xml";
    const QString file = QString::fromStdString(path);
    // A FIFO has no content, so the cap and content are 0 and empty.
    ASSERT_TRUE(HostileFiles::Make(Shape::Fifo, file, 0, QByteArray()));
    LogCapture log;
    std::vector<_CLIENT_POINT> points;
    // This test sets no current map: ReadKnockOnInfo takes the map code as an argument.
    CXmlParamOperate settings(folder.Path());
    settings.ReadKnockOnInfo(points, kMap);
    // Removing the FIFO's path lets an ordinary file take its place.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(HostileFiles::WriteBytes(file, "<KnockOnInfo><KnockOnByMap><MapCode>M1</MapCode><Coordinates>"
                                               "<coord x=\"1\" y=\"2\"/></Coordinates></KnockOnByMap></KnockOnInfo>"));
    settings.ReadKnockOnInfo(points, kMap);
    // The second successful read must not log "read again" a second time.
    settings.ReadKnockOnInfo(points, kMap);
    EXPECT_EQ("1,2;", Points(points));
    EXPECT_EQ(1, RefusalLines(log, path));
    EXPECT_EQ(1, log.Count("Knock-on points read again: " + path));
    EXPECT_EQ("INFO", log.LevelOf("Knock-on points read again"));
}
