#pragma once
// Writes one table (title, column headers and widths, rows of text) as an XML Spreadsheet
// 2003 (SpreadsheetML) workbook with one worksheet: UTF-8 without a byte-order mark, CR LF
// line ends. The writer shows and logs nothing; it answers whether the file was written.
// Every text taken from the caller is XML-escaped.

#include "toolkit/Singleton/ObjectSingleton.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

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
    // its declared columns.
    bool WriteExcel(const QString& strFilePath, const QString& strSheetName, const QString& strTitle,
                    const QString* pHeaders, const int* pWidths, int iColumnCount, const QStringList& rows);

    // Rows as lists of cells; a cell may hold any text, "*" included.
    bool WriteExcel(const QString& strFilePath, const QString& strSheetName, const QString& strTitle,
                    const QString* pHeaders, const int* pWidths, int iColumnCount, const QList<QStringList>& rows);

    // The cells of one joined row as WriteExcel takes them apart.
    static QStringList SplitRow(const QString& row, int iColumnCount);
    // The text as it may stand between tags or inside an attribute value.
    static QString EscapeXml(const QString& text);
};

} // namespace Qarvel
