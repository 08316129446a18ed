/*
 * Produces spreadsheet workbooks in XML. Rows arrive either as strings joined by the cell
 * separator, which SplitRow cuts against the column count, or as ready cell lists. Workbook
 * assembles the whole document in memory, escaping every text through EscapeXml, and returns it as
 * UTF-8. WriteExcel replaces the file synchronously through Base::ReplaceFile. SaveInBackground
 * instead runs Base::SaveFile on a worker thread and delivers the outcome on the thread of the
 * watcher's context. TellOperator builds the callback that reports that outcome to the operator.
 */
#include "Monitor/MonitorCommon/ExcelHelper.h"

#include "base/FileReplacement.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "krt/krt_entry.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace Qarvel {

namespace {

// Written into the document properties as last author and company.
const char* const kAuthor = "Qarvel";
const char* const kCompany = "Qarvel";

// One line of the document: its leading blanks, its text, and a line end unless told.
void Line(QString& out, int blanks, const QString& text, bool lineEnd = true)
{
    out += QString(blanks, QLatin1Char(' '));
    out += text;
    if (lineEnd)
        out += QStringLiteral("\r\n");
}

// Every header and data cell uses style s91, which has a thin border on all four sides. It is
// typed as a string, so the spreadsheet keeps the text as given.
QString Cell(const QString& text)
{
    return QStringLiteral("<Cell ss:StyleID=\"s91\"><Data ss:Type=\"String\">") + CExcelHelper::EscapeXml(text) +
           QStringLiteral("</Data></Cell>");
}

} // namespace

CExcelHelper::CExcelHelper(QObject* parent) : QObject(parent) {}

CExcelHelper::~CExcelHelper() = default;

QString CExcelHelper::EscapeXml(const QString& text)
{
    QString out;
    // The reserve is only a lower bound, since each escape makes the output longer than the input.
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        // Tab, LF and CR are written as numeric references so they survive even inside an
        // attribute, such as the sheet name, where XML would turn the literal characters into
        // spaces.
        case '\t': out += QStringLiteral("&#9;"); break;
        case '\n': out += QStringLiteral("&#10;"); break;
        case '\r': out += QStringLiteral("&#13;"); break;
        default:
            // Other control characters and non-characters cannot stand in an XML 1.0 document.
            if (u < 0x20 || u == 0xFFFE || u == 0xFFFF)
                break;
            // Surrogate halves lie above 0x20 and are copied one by one, so characters outside the
            // Basic Multilingual Plane stay whole.
            out += c;
        }
    }
    return out;
}

QStringList CExcelHelper::SplitRow(const QString& row, int iColumnCount)
{
    // Everything beyond the last column is folded back into the last cell. Example with count 3
    // and parts a, b, c, d: surplus is c, d; parts become a, b and then a, b, "c<sep>d". A count
    // of zero or less leaves all parts. A row with fewer parts than columns is returned short,
    // without padding.
    QStringList parts = row.split(QLatin1Char(kCellSeparator));   // empty parts count
    if (iColumnCount > 0 && parts.size() > iColumnCount) {
        const QStringList surplus = parts.mid(iColumnCount - 1);
        parts = parts.mid(0, iColumnCount - 1);
        parts << surplus.join(QLatin1Char(kCellSeparator));
    }
    return parts;
}

bool CExcelHelper::WriteExcel(const QString& strFilePath, const QString& strSheetName, const QString& strTitle,
                              const QString* pHeaders, const int* pWidths, int iColumnCount, const QStringList& rows,
                              QString* error)
{
    QList<QStringList> cells;
    cells.reserve(rows.size());
    // Each row is split against the column count here, and then the cell-list overload does the
    // writing.
    for (const QString& row : rows)
        cells << SplitRow(row, iColumnCount);
    return WriteExcel(strFilePath, strSheetName, strTitle, pHeaders, pWidths, iColumnCount, cells, error);
}

bool CExcelHelper::WriteExcel(const QString& strFilePath, const QString& strSheetName, const QString& strTitle,
                              const QString* pHeaders, const int* pWidths, int iColumnCount,
                              const QList<QStringList>& rows, QString* error)
{
    // The whole workbook is built before the file is touched; the result and the error text are
    // those of Base::ReplaceFile.
    return Base::ReplaceFile(strFilePath, Workbook(strSheetName, strTitle, pHeaders, pWidths, iColumnCount, rows), error);
}

void CExcelHelper::SaveInBackground(QObject* context, const QString& path, const QByteArray& workbook, Saved saved)
{
    // Parenting the watcher to context means that if context is destroyed first, the watcher goes
    // with it and the callback never runs.
    auto* watcher = new QFutureWatcher<Base::SaveOutcome>(context);
    // The watcher is the connection context, so the callback runs on the watcher's thread.
    // deleteLater only defers the deletion, so reading the result afterwards is still valid.
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, saved = std::move(saved)] {
        watcher->deleteLater();
        if (saved)
            saved(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(
        KRT_Guarded("the save of an export", [path, workbook] { return Base::SaveFile(path, workbook); })));
}

CExcelHelper::Saved CExcelHelper::TellOperator(QWidget* owner, const QString& savedText, const QString& failedText)
{
    // A failed save shows the error text. A save with a warning shows that warning under the saved
    // text. Only a clean outcome gets the brief hover notice.
    return [owner, savedText, failedText](const Base::SaveOutcome& outcome) {
        if (!outcome.saved)
            QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(failedText, outcome.error, owner);
        else if (!outcome.warning.isEmpty())
            QarvelGUIToolKit::CWarnDialog::ShowPromptInfo(
                savedText, tr("The file may not survive a power cut: %1").arg(outcome.warning), owner);
        else
            QarvelGUIToolKit::CHoverDialog::ShowInfo(savedText, true, owner);
    };
}

QByteArray CExcelHelper::Workbook(const QString& strSheetName, const QString& strTitle, const QString* pHeaders,
                                  const int* pWidths, int iColumnCount, const QList<QStringList>& rows)
{
    // A negative column count is treated as zero, which writes no Column elements and no header
    // cells.
    const int columns = iColumnCount > 0 ? iColumnCount : 0;
    QString doc;
    Line(doc, 0, QStringLiteral("<?xml version=\"1.0\"?>"));
    Line(doc, 0, QStringLiteral("<?mso-application progid=\"Excel.Sheet\"?>"));
    Line(doc, 0, QStringLiteral("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\""));
    Line(doc, 1, QStringLiteral("xmlns:o=\"urn:schemas-microsoft-com:office:office\""));
    Line(doc, 1, QStringLiteral("xmlns:x=\"urn:schemas-microsoft-com:office:excel\""));
    Line(doc, 1, QStringLiteral("xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\""));
    Line(doc, 1, QStringLiteral("xmlns:html=\"http://www.w3.org/TR/REC-html40\">"));
    Line(doc, 1, QStringLiteral("<DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">"));
    Line(doc, 2, QStringLiteral("<LastAuthor>%1</LastAuthor>").arg(QLatin1String(kAuthor)));
    Line(doc, 2, QStringLiteral("<Created>%1</Created>")
                     .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    Line(doc, 2, QStringLiteral("<Company>%1</Company>").arg(QLatin1String(kCompany)));
    Line(doc, 2, QStringLiteral("<Version>11.6360</Version>"));
    Line(doc, 1, QStringLiteral("</DocumentProperties>"));
    Line(doc, 1, QStringLiteral("<OfficeDocumentSettings xmlns=\"urn:schemas-microsoft-com:office:office\">"));
    Line(doc, 2, QStringLiteral("<AllowPNG/>"));
    Line(doc, 1, QStringLiteral("</OfficeDocumentSettings>"));
    Line(doc, 1, QStringLiteral("<ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
    Line(doc, 2, QStringLiteral("<WindowHeight>9795</WindowHeight>"));
    Line(doc, 2, QStringLiteral("<WindowWidth>21435</WindowWidth>"));
    Line(doc, 2, QStringLiteral("<WindowTopX>120</WindowTopX>"));
    Line(doc, 2, QStringLiteral("<WindowTopY>75</WindowTopY>"));
    Line(doc, 2, QStringLiteral("<ProtectWindows>False</ProtectWindows>"));
    Line(doc, 1, QStringLiteral("</ExcelWorkbook>"));
    // Three styles: Default for the sheet, s64 for the centred bold 14-point title, and s91 for
    // the bordered cells.
    Line(doc, 1, QStringLiteral("<Styles>"));
    Line(doc, 2, QStringLiteral("<Style ss:ID=\"Default\" ss:Name=\"Normal\">"));
    Line(doc, 3, QStringLiteral("<Alignment ss:Vertical=\"Center\"/>"));
    Line(doc, 3, QStringLiteral("<Borders/>"));
    Line(doc, 3, QString::fromUtf8(u8"<Font ss:FontName=\"宋体\" x:CharSet=\"134\" ss:Size=\"11\" ss:Color=\"#000000\"/>"));
    Line(doc, 3, QStringLiteral("<Interior/>"));
    Line(doc, 3, QStringLiteral("<NumberFormat/>"));
    Line(doc, 3, QStringLiteral("<Protection/>"));
    Line(doc, 2, QStringLiteral("</Style>"));
    Line(doc, 2, QStringLiteral("<Style ss:ID=\"s64\">"));
    Line(doc, 3, QStringLiteral("<Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Center\"/>"));
    Line(doc, 3, QString::fromUtf8(
                     u8"<Font ss:FontName=\"宋体\" x:CharSet=\"134\" ss:Size=\"14\" ss:Color=\"#000000\" ss:Bold=\"1\"/>"));
    Line(doc, 2, QStringLiteral("</Style>"));
    Line(doc, 2, QStringLiteral("<Style ss:ID=\"s91\">"));
    Line(doc, 2, QStringLiteral("<Borders>"));
    Line(doc, 3, QStringLiteral("<Border ss:Position=\"Bottom\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>"));
    Line(doc, 3, QStringLiteral("<Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>"));
    Line(doc, 3, QStringLiteral("<Border ss:Position=\"Right\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>"));
    Line(doc, 3, QStringLiteral("<Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>"));
    Line(doc, 2, QStringLiteral("</Borders>"));
    Line(doc, 1, QStringLiteral("</Style>"));
    Line(doc, 1, QStringLiteral("</Styles>"));
    // An empty name falls back to Sheet1. The name is escaped because it is placed inside an
    // attribute.
    const QString sheet = strSheetName.isEmpty() ? QStringLiteral("Sheet1") : strSheetName;
    Line(doc, 1, QStringLiteral("<Worksheet ss:Name=\"%1\">").arg(EscapeXml(sheet)));
    // The two extra rows are the title and the header. Example: 5 data rows give an
    // ExpandedRowCount of 7.
    Line(doc, 2, QStringLiteral("<Table ss:ExpandedColumnCount=\"%1\" ss:ExpandedRowCount=\"%2\" x:FullColumns=\"1\"")
                     .arg(columns)
                     .arg(rows.size() + 2));
    Line(doc, 3, QStringLiteral("x:FullRows=\"1\" ss:DefaultColumnWidth=\"54\" ss:DefaultRowHeight=\"18\">"));
    // pWidths, like pHeaders below, must hold at least columns entries when it is given; without
    // it every column is 54 wide.
    for (int i = 0; i < columns; ++i)
        Line(doc, 3, QStringLiteral("<Column ss:AutoFitWidth=\"0\" ss:Width=\"%1\"/>").arg(pWidths ? pWidths[i] : 54));
    if (!strTitle.isEmpty()) {
        Line(doc, 3, QStringLiteral("<Row ss:AutoFitHeight=\"0\" ss:Height=\"26.25\">"));
        // The title spans all columns: with 6 columns MergeAcross is 5, that is, the first cell
        // plus five more.
        Line(doc, 4, QStringLiteral("<Cell ss:MergeAcross=\"%1\" ss:StyleID=\"s64\"><Data ss:Type=\"String\">%2"
                                    "</Data></Cell>")
                         .arg(columns - 1)
                         .arg(EscapeXml(strTitle)));
        Line(doc, 3, QStringLiteral("</Row>"), false);
    }
    // The header row is always written; without pHeaders its cells are empty.
    Line(doc, 3, QStringLiteral("<Row ss:AutoFitHeight=\"0\">"));
    for (int i = 0; i < columns; ++i)
        Line(doc, 4, Cell(pHeaders ? pHeaders[i] : QString()));
    Line(doc, 3, QStringLiteral("</Row>"));
    for (const QStringList& row : rows) {
        Line(doc, 3, QStringLiteral("<Row ss:AutoFitHeight=\"0\">"));
        // Each row writes as many cells as it holds. The cell-list overload passes rows as given,
        // so they can be longer or shorter than the column count.
        for (const QString& part : row)
            Line(doc, 4, Cell(part));
        Line(doc, 3, QStringLiteral("</Row>"));
    }
    Line(doc, 2, QStringLiteral("</Table>"));
    Line(doc, 2, QStringLiteral("<WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">"));
    Line(doc, 3, QStringLiteral("<PageSetup>"));
    Line(doc, 4, QStringLiteral("<Header x:Margin=\"0.3\"/>"));
    Line(doc, 4, QStringLiteral("<Footer x:Margin=\"0.3\"/>"));
    Line(doc, 4, QStringLiteral("<PageMargins x:Bottom=\"0.75\" x:Left=\"0.7\" x:Right=\"0.7\" x:Top=\"0.75\"/>"));
    Line(doc, 3, QStringLiteral("</PageSetup>"));
    Line(doc, 3, QStringLiteral("<Unsynced/>"));
    Line(doc, 3, QStringLiteral("<Selected/>"));
    Line(doc, 3, QStringLiteral("<ProtectObjects>False</ProtectObjects>"));
    Line(doc, 3, QStringLiteral("<ProtectScenarios>False</ProtectScenarios>"));
    Line(doc, 2, QStringLiteral("</WorksheetOptions>"));
    Line(doc, 1, QStringLiteral("</Worksheet>"));
    Line(doc, 0, QStringLiteral("</Workbook>"));

    // The declaration names no encoding, which in XML means UTF-8, matching this conversion.
    return doc.toUtf8();
}

} // namespace Qarvel
