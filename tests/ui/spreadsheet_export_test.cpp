// The spreadsheet writer against files: byte for byte against expected files written by
// hand from the format, read back by an independent reader (gnumeric's ssconvert, to CSV),
// the splitting of joined rows, and failures that must not pass for success.
#include "Monitor/MonitorCommon/ExcelHelper.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using Qarvel::CExcelHelper;

namespace {

// Returns an empty array when the file cannot be opened, so a missing golden file shows up as an
// empty result that Expected reports, and a missing CSV reads back as no rows.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The expected bytes with the creation time the file carries; that time must be a local
// date and time close to now.
QByteArray Expected(const char* goldenName, const QByteArray& written)
{
    // Only the creation time is allowed to differ from the golden file. The captured text replaces
    // the @CREATED@ placeholder there, so every other byte must match exactly.
    const QRegularExpression created(QStringLiteral("<Created>(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d)</Created>"));
    const QRegularExpressionMatch match = created.match(QString::fromUtf8(written));
    EXPECT_TRUE(match.hasMatch());
    const QDateTime when = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The check uses local time, not UTC: a stamp written in another zone lands hours away and
    // fails the 120-second window.
    EXPECT_LE(qAbs(when.secsTo(QDateTime::currentDateTime())), 120);
    QByteArray golden = ReadAll(QStringLiteral(QARVEL_UI_TEST_DATA "/") + QString::fromLatin1(goldenName));
    EXPECT_FALSE(golden.isEmpty()) << goldenName;
    golden.replace("@CREATED@", match.captured(1).toUtf8());
    return golden;
}

// The cells as gnumeric reads the file, one list per row.
QList<QStringList> ReadBack(const QString& path, QString& error)
{
    QList<QStringList> rows;
    // The tool is looked up on PATH. When it is absent, the tool's error is returned with no rows,
    // and the callers' ASSERT on an empty error then fails the test rather than skipping it.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ssconvert"));
    if (program.isEmpty()) {
        error = QStringLiteral("ssconvert is not installed (scripts/install-deps installs gnumeric)");
        return rows;
    }
    const QString csv = path + QStringLiteral(".csv");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The output type is forced to CSV. The CSV is written beside the spreadsheet in the temporary
    // folder.
    process.start(program, {QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), path, csv});
    // A run over 60 s or a nonzero exit counts as failure. Because the channels are merged, the
    // error text carries the tool's own messages.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        error = QStringLiteral("ssconvert failed: ") + QString::fromUtf8(process.readAll());
        return rows;
    }
    // A small CSV reader: quoted fields, doubled quotes, line feeds inside quotes.
    const QString text = QString::fromUtf8(ReadAll(csv));
    QStringList row;
    QString field;
    bool quoted = false;
    // This is a two-state reader. For example, the field """li""" opens quotes, turns the first
    // doubled pair into one quote, adds l and i, turns the next doubled pair into another quote,
    // and closes on the last one, giving "li" with its quotes.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    // This keeps a last line that has no final line feed. A trailing line feed leaves both field
    // and row empty, so no extra empty row is added.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

class SpreadsheetExport : public ::testing::Test
{
protected:
    // The writer is created as a child of owner. Destroying owner at the end of each test clears
    // Instance() (see the last test), so every test starts with a fresh writer.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writer = CExcelHelper::CreateInstance(&owner);
        ASSERT_EQ(writer, CExcelHelper::Instance());
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    QWidget owner;
    CExcelHelper* writer = nullptr;
};

// These are four columns. The count 4 passed with them to WriteExcel must match both arrays.
const QString kHeaders[4] = {QStringLiteral("Robot No"), QStringLiteral("Create Person"),
                             QStringLiteral("Breakdown Description"), QStringLiteral("Status")};
const int kWidths[4] = {60, 90, 200, 80};

QList<QStringList> MaintenanceRows()
{
    // The cells carry &, < and >, quotes, a star, an empty cell and non-Latin text, so the golden
    // comparison covers escaping and UTF-8. Cells given as lists keep their star.
    return {{"1", "op", "wheel & motor", "Maintain"},
            {"12", "Zhang <night>", "bumper*front", "Maintain"},
            {"7", "\"li\"", "", QString::fromUtf8(u8"机器人")}};
}

TEST_F(SpreadsheetExport, MaintenanceListMatchesTheExpectedFileAndReadsBack)
{
    const QString path = Path("maintenance.xls");
    ASSERT_TRUE(writer->WriteExcel(path, QStringLiteral("Maintain & Repair"), QString(), kHeaders, kWidths, 4,
                                   MaintenanceRows()));
    const QByteArray written = ReadAll(path);
    // The file must start with the XML declaration and a CRLF, with no byte-order mark before it.
    ASSERT_TRUE(written.startsWith("<?xml version=\"1.0\"?>\r\n"));   // no byte-order mark
    EXPECT_EQ(Expected("maintenance_list.xls.golden", written), written);

    QString error;
    const QList<QStringList> cells = ReadBack(path, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // With an empty third argument, the read-back holds only the header row followed by the data
    // rows.
    QList<QStringList> expected{{kHeaders[0], kHeaders[1], kHeaders[2], kHeaders[3]}};
    expected << MaintenanceRows();
    EXPECT_EQ(expected, cells);
}

TEST_F(SpreadsheetExport, TitledEmptyTableWithTheDefaultSheetName)
{
    const QString path = Path("titled.xls");
    const QString headers[4] = {"No", "State", "IP", "Version"};
    const int widths[4] = {54, 54, 100, 70};
    // The second argument is left empty to get the default sheet name, and the third argument is a
    // title. The read-back is therefore the title row, the header row and no data rows.
    ASSERT_TRUE(writer->WriteExcel(path, QString(), QStringLiteral("Device List <A1>"), headers, widths, 4,
                                   QStringList()));
    const QByteArray written = ReadAll(path);
    EXPECT_EQ(Expected("titled_empty.xls.golden", written), written);
    EXPECT_TRUE(written.contains("</Row>   <Row ss:AutoFitHeight=\"0\">\r\n"));

    QString error;
    const QList<QStringList> cells = ReadBack(path, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(2, cells.size());
    EXPECT_EQ(QStringLiteral("Device List <A1>"), cells[0].value(0));
    EXPECT_EQ(QStringList({"No", "State", "IP", "Version"}), cells[1]);
}

TEST_F(SpreadsheetExport, JoinedRowsSplitAtEveryStar)
{
    struct Case
    {
        const char* row;
        QStringList cells;
    };
    // SplitRow cuts at each star into at most the given number of cells. Empty parts are kept, and
    // the row is never padded: "alone" stays one cell and "" stays one empty cell.
    const Case cases[] = {
        {"5*Online**", {"5", "Online", "", ""}},
        {"a**b*c", {"a", "", "b", "c"}},
        {"alone", {"alone"}},
        {"", {""}},
        {"1*2*3*", {"1", "2", "3", ""}},
        // More parts than columns: the surplus stays in the last cell.
        {"1*2*3*4*5*6", {"1", "2", "3", "4*5*6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.cells, CExcelHelper::SplitRow(QString::fromLatin1(c.row), 4));
    }

    // Joined rows and cell lists give the same file.
    const QString joined = Path("joined.xls");
    const QString lists = Path("lists.xls");
    ASSERT_TRUE(writer->WriteExcel(joined, "S", QString(), kHeaders, kWidths, 4, QStringList{"5*Online**", "6*x*y*z"}));
    ASSERT_TRUE(writer->WriteExcel(lists, "S", QString(), kHeaders, kWidths, 4,
                                   QList<QStringList>{{"5", "Online", "", ""}, {"6", "x", "y", "z"}}));
    // The two writes may fall in different seconds, so the Created element is removed from both
    // before comparing.
    const QRegularExpression created(QStringLiteral("<Created>[^<]*</Created>"));
    EXPECT_EQ(QString::fromUtf8(ReadAll(lists)).remove(created), QString::fromUtf8(ReadAll(joined)).remove(created));
}

TEST_F(SpreadsheetExport, ExistingFileIsReplacedWhole)
{
    const QString path = Path("again.xls");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is longer than anything the writer produces. A run of 21 x's surviving
        // afterwards would mean the file was overwritten without being truncated.
        old.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(writer->WriteExcel(path, QString(), QString(), kHeaders, kWidths, 4, QStringList{"1*a*b*c"}));
    const QByteArray written = ReadAll(path);
    EXPECT_FALSE(written.contains('x' + QByteArray(20, 'x')));
    EXPECT_TRUE(written.endsWith("</Workbook>\r\n"));
    EXPECT_TRUE(written.contains("ss:ExpandedRowCount=\"3\""));
}

TEST_F(SpreadsheetExport, FailuresAnswerFalseAndLeaveTheDiskAlone)
{
    // The writer must not create missing folders, neither the nested path nor its top folder.
    const QString missing = Path("no/such/folder/out.xls");
    EXPECT_FALSE(writer->WriteExcel(missing, QString(), QString(), kHeaders, kWidths, 4, QStringList{"1*a*b*c"}));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QDir(Path("no")).exists());

    // A folder in the file's place: nothing is written and the folder stays.
    const QString folder = Path("taken");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(writer->WriteExcel(folder, QString(), QString(), kHeaders, kWidths, 4, QStringList{"1*a*b*c"}));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The folder must stay empty, with no partial file left inside it.
    EXPECT_EQ(QStringList(), QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries));
}

TEST(SpreadsheetWriter, LivesWithTheWidgetThatAskedFirst)
{
    // The first parent is allocated on the heap so that its deletion can be observed while the
    // test is still running. Asking again with another widget returns the existing writer.
    // Deleting its parent clears the instance, and the next request builds a new writer under the
    // new parent.
    auto* first = new QWidget();
    CExcelHelper* writer = CExcelHelper::CreateInstance(first);
    ASSERT_NE(nullptr, writer);
    QWidget other;
    EXPECT_EQ(writer, CExcelHelper::CreateInstance(&other));   // the first one stays
    delete first;
    EXPECT_EQ(nullptr, CExcelHelper::Instance());
    CExcelHelper* next = CExcelHelper::CreateInstance(&other);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(&other, next->parent());
}

} // namespace
