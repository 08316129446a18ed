#pragma once
// Writes one table (title, column headers and widths, rows of text) as an XML Spreadsheet
// 2003 (SpreadsheetML) workbook with one worksheet: UTF-8 without a byte-order mark, CR LF
// line ends. The writer shows and logs nothing; it answers whether the file was written, and
// why not. The file is replaced whole (Base::CFileReplacement): a failed export leaves a file
// of the same name as it was. Every text taken from the caller is XML-escaped.

#include "base/FileReplacement.h"
#include "toolkit/Singleton/ObjectSingleton.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Qarvel {

class CExcelHelper : public QObject, public QarvelGUIToolKit::CObjectSingleton<CExcelHelper>
{
    Q_OBJECT
public:
    // Cells of one data row are joined with this character in the joined-row form.
    static constexpr char kCellSeparator = '*';

    explicit CExcelHelper(QObject* parent = nullptr);
    ~CExcelHelper() override;

    // Rows as strings whose cells are joined with "*". A row with more parts than columns
    // keeps its surplus, stars included, in its last cell, so that the table stays within
    // its declared columns. False when the file was not written, the reason in `error`.
    bool WriteExcel(const QString& strFilePath, const QString& strSheetName, const QString& strTitle,
                    const QString* pHeaders, const int* pWidths, int iColumnCount, const QStringList& rows,
                    QString* error = nullptr);

    // Rows as lists of cells; a cell may hold any text, "*" included.
    bool WriteExcel(const QString& strFilePath, const QString& strSheetName, const QString& strTitle,
                    const QString* pHeaders, const int* pWidths, int iColumnCount, const QList<QStringList>& rows,
                    QString* error = nullptr);

    // The file's bytes, as WriteExcel writes them.
    static QByteArray Workbook(const QString& strSheetName, const QString& strTitle, const QString* pHeaders,
                               const int* pWidths, int iColumnCount, const QList<QStringList>& rows);

    // Writes a workbook off the calling thread (a disk may be slow); `saved` runs on the
    // context's thread once it is written or failed, and not at all when the context is gone.
    using Saved = std::function<void(const Base::SaveOutcome& outcome)>;
    static void SaveInBackground(QObject* context, const QString& path, const QByteArray& workbook, Saved saved);
    // An outcome told to the operator over `owner`: a toast when saved, else a box with the
    // reason; a box also when saved but its folder could not be synced, saying that the file
    // may not survive a power cut.
    static Saved TellOperator(QWidget* owner, const QString& savedText, const QString& failedText);

    // The cells of one joined row as WriteExcel takes them apart.
    static QStringList SplitRow(const QString& row, int iColumnCount);
    // The text as it may stand between tags or inside an attribute value.
    static QString EscapeXml(const QString& text);
};

} // namespace Qarvel
