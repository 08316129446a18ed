// The player's settings files: map options, the played-file history and the language read
// from the client's settings.

#include "Tovrel/Logical/Param/PlayParamOperate.h"

#include "LogCapture.h"

#include "base/MarkupSTL.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

// Each test gets its own temporary folder, which is passed to CPlayParamOperate as the settings
// folder.
class PlayerSettings : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string Folder() const { return dir.path().toStdString(); }

    // Writes in binary so every byte, \r\n included, reaches the file exactly as given.
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(Folder() + "/" + name, std::ios::binary);
        out << text;
    }

    // Reads the whole file as bytes. A missing file reads as an empty string.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Folder() + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    QTemporaryDir dir;
};

TEST_F(PlayerSettings, TheLanguageComesFromTheClientsSettings)
{
    struct Case
    {
        std::string file;
        int language;
    };
    // The cases are: no file, a plain number, a number with a leading space and trailing junk that
    // still reads as 1, a non-number, a Language outside ParamSetup, and text that does not parse.
    // The last four give language 0.
    for (const Case& c :
         {Case{"", 0}, Case{"<BasicParam><ParamSetup><Language>2</Language></ParamSetup></BasicParam>", 2},
          Case{"<BasicParam><ParamSetup><Language> 1x</Language></ParamSetup></BasicParam>", 1},
          Case{"<BasicParam><ParamSetup><Language>zh</Language></ParamSetup></BasicParam>", 0},
          Case{"<BasicParam><Language>2</Language></BasicParam>", 0}, Case{"not xml <", 0}}) {
        // Removed first, so each case sees only its own content, or no file at all.
        QFile::remove(dir.filePath("param_setup.xml"));
        if (!c.file.empty())
            Write("param_setup.xml", c.file);
        CPlayParamOperate settings(Folder());
        EXPECT_EQ(c.language, settings.GetLanguage()) << c.file;
    }
}

TEST_F(PlayerSettings, OptionsReadOnlyAsOneAndInTheirOrder)
{
    // ShowMapGrid 1 sets option 0. ShowMapPath 2 is not 1, so option 1 stays false. An empty
    // EnableSimpleness gives false for option 2, and an index past the known options is false.
    Write("tovrel_param_setup.xml",
          "<BasicParam><ShowMapGrid>1</ShowMapGrid><ShowMapPath>2</ShowMapPath><EnableSimpleness/></BasicParam>");
    CPlayParamOperate settings(Folder());
    settings.ReadMapOption();
    EXPECT_TRUE(settings.GetMapOption(0));
    EXPECT_FALSE(settings.GetMapOption(1));
    EXPECT_FALSE(settings.GetMapOption(2));
    EXPECT_FALSE(settings.GetMapOption(7));

    Write("tovrel_param_setup.xml",
          "<BasicParam><EnableSimpleness>1</EnableSimpleness><ShowMapGrid>1</ShowMapGrid><ShowMapPath>1</ShowMapPath>"
          "</BasicParam>");
    // Same options in a different order: EnableSimpleness now comes before ShowMapGrid and
    // ShowMapPath in the document.
    CPlayParamOperate reordered(Folder());
    reordered.ReadMapOption();
    EXPECT_TRUE(reordered.GetMapOption(0));
    EXPECT_TRUE(reordered.GetMapOption(1));
    EXPECT_FALSE(reordered.GetMapOption(2)) << "looked for after ShowMapPath only";
}

TEST_F(PlayerSettings, ChangingAnOptionWritesItSoTheNextReadFindsIt)
{
    Write("tovrel_param_setup.xml", "<BasicParam><ShowMapGrid>0</ShowMapGrid><Other>x</Other></BasicParam>");
    CPlayParamOperate settings(Folder());
    settings.SetMapOption(0, true);
    settings.SetMapOption(2, true);
    // An index past the three named options is still answered as set by the same object.
    settings.SetMapOption(9, true);
    EXPECT_TRUE(settings.GetMapOption(9));
    const std::string text = Read("tovrel_param_setup.xml");
    EXPECT_NE(std::string::npos, text.find("<ShowMapGrid>1</ShowMapGrid>")) << text;
    EXPECT_NE(std::string::npos, text.find("<Other>x</Other>")) << text;
    // A missing option is appended after the existing children, and unrelated children such as
    // Other survive the rewrite.
    EXPECT_LT(text.find("<Other>"), text.find("<EnableSimpleness>1</EnableSimpleness>")) << "appended last";
    CPlayParamOperate again(Folder());
    again.ReadMapOption();
    EXPECT_TRUE(again.GetMapOption(0));
    EXPECT_FALSE(again.GetMapOption(1));
    EXPECT_TRUE(again.GetMapOption(2));
}

TEST_F(PlayerSettings, ADocumentWithoutTheRootGetsOneAndAMissingFileIsMade)
{
    // The root here is not BasicParam. Setting an option must still leave a file from which a new
    // reader gets option 1.
    Write("tovrel_param_setup.xml", "<?xml version=\"1.0\"?>\r\n<Other/>");
    CPlayParamOperate settings(Folder());
    settings.SetMapOption(1, true);
    CPlayParamOperate again(Folder());
    again.ReadMapOption();
    EXPECT_TRUE(again.GetMapOption(1));

    // Deleting the file under a live object and then setting an option creates the file anew.
    QFile::remove(dir.filePath("tovrel_param_setup.xml"));
    settings.SetMapOption(2, true);
    CPlayParamOperate fresh(Folder());
    fresh.ReadMapOption();
    EXPECT_TRUE(fresh.GetMapOption(2));
}

// A settings file that cannot be read is the user's to mend: changing an option leaves it
// as it is and keeps the value for this run.
TEST_F(PlayerSettings, AnUnreadableSettingsFileIsNeverWiped)
{
    // The closing root tag is missing, so the document does not parse.
    const std::string broken = "<BasicParam><ShowMapGrid>1</ShowMapGrid>";
    Write("tovrel_param_setup.xml", broken);
    CPlayParamOperate settings(Folder());
    settings.SetMapOption(1, true);
    EXPECT_TRUE(settings.GetMapOption(1));
    EXPECT_EQ(broken, Read("tovrel_param_setup.xml"));
}

TEST_F(PlayerSettings, TheHistoryRoundTripsAndReadingAppends)
{
    CPlayParamOperate settings(Folder());
    std::vector<std::string> list;
    settings.ReadHistoryFiles(list);
    EXPECT_TRUE(list.empty());
    // Paths with a space and with XML special characters must round-trip unchanged.
    settings.SaveHistoryFiles({"/data/a b.rcd", "/data/<c>&d.rcd"});
    // The saved file must open with the UTF-8 declaration followed by CRLF.
    EXPECT_EQ(0u, Read("HistoryFiles.xml").find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    settings.ReadHistoryFiles(list);
    EXPECT_EQ((std::vector<std::string>{"/data/a b.rcd", "/data/<c>&d.rcd"}), list);
    // Reading does not clear the list, so a second read appends the same two paths again, four in
    // all.
    settings.ReadHistoryFiles(list);
    EXPECT_EQ(4u, list.size());
    settings.SaveHistoryFiles({"/x.rcd"});
    list.clear();
    settings.ReadHistoryFiles(list);
    EXPECT_EQ((std::vector<std::string>{"/x.rcd"}), list);
    // Saving an empty list still writes the root element, and reading it back adds nothing.
    settings.SaveHistoryFiles({});
    EXPECT_NE(std::string::npos, Read("HistoryFiles.xml").find("HistoryFilesInfo"));
    list.clear();
    settings.ReadHistoryFiles(list);
    EXPECT_TRUE(list.empty());
}

// Each file near its reader's cap: what is saved is read back, or the file is left as it is
// and the log says why; nothing past the cap is written.
TEST_F(PlayerSettings, NothingIsWrittenPastWhatItsReaderTakes)
{
    // The reader's cap: the largest file it takes.
    const qint64 cap = Base::CMarkupSTL::kMaxFileBytes;
    // A document of `bytes` bytes, its root `root` holding a note that fills it.
    const auto filled = [](const std::string& root, qint64 bytes) {
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + "><Note>";
        const std::string tail = "</Note></" + root + ">";
        // Pads the note with 'n' so the whole document is exactly `bytes` long. All characters
        // here are ASCII, so characters equal bytes.
        return head + std::string(static_cast<std::size_t>(bytes) - head.size() - tail.size(), 'n') + tail;
    };
    const struct
    {
        const char* what;
        const char* file;
        qint64 size;
        bool saved;
    } cases[] = {
        {"map options at the cap", "tovrel_param_setup.xml", cap, false},
        {"map options well under the cap", "tovrel_param_setup.xml", cap - 4096, true},
        {"played files at the cap", "HistoryFiles.xml", cap, false},
        {"played files well under the cap", "HistoryFiles.xml", cap - 4096, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool options = std::string(c.file) == "tovrel_param_setup.xml";
        // The options file gets a BasicParam root and the history file a HistoryFilesInfo root,
        // each already at the case's size.
        const std::string former = filled(options ? "BasicParam" : "HistoryFilesInfo", c.size);
        Write(c.file, former);
        LogCapture log;
        CPlayParamOperate settings(Folder());
        if (options) {
            std::string reason;
            // A file at the cap cannot take another option element without passing it, so the save
            // is refused and its reason names the cap. At 4096 bytes under, there is room.
            EXPECT_EQ(c.saved, settings.SetMapOption(CPlayParamOperate::ShowMapPath, true, &reason)) << reason;
            if (!c.saved) {
                EXPECT_NE(std::string::npos, reason.find("more than the " + std::to_string(cap))) << reason;
            }
        } else {
            settings.SaveHistoryFiles({"/data/hall 2/a.rcd"});
        }
        const std::string now = Read(c.file);
        // Whatever happened, the file never grows past the cap.
        EXPECT_LE(static_cast<qint64>(now.size()), cap);
        CPlayParamOperate next(Folder());
        if (c.saved) {
            if (options) {
                next.ReadMapOption();
                EXPECT_TRUE(next.GetMapOption(CPlayParamOperate::ShowMapPath));
            } else {
                std::vector<std::string> list;
                next.ReadHistoryFiles(list);
                EXPECT_EQ(std::vector<std::string>{"/data/hall 2/a.rcd"}, list);
            }
        } else {
            // A refused save must leave the former bytes exactly and log a warning mentioning "not
            // saved" along with the cap.
            EXPECT_TRUE(now == former) << "the file changed";
            EXPECT_EQ("WARN", log.LevelOf("not saved"));
            EXPECT_TRUE(log.Contains("more than the " + std::to_string(cap)));
        }
    }
}

} // namespace
