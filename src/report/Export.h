// Reports and query results as files other programs open: CSV (";"), HTML, RTF, XLSX and Excel
// 4.0 worksheets, and PDF for a laid-out report. A report becomes rows of cells, one row for each
// band printed, its texts left to right; a query result becomes its header and rows.
#pragma once

#include "report/DataTable.h"
#include "report/Prepared.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace report {

enum class ExportFormat { Pdf, Csv, Html, Rtf, Xlsx, Xls };

struct ExportCell {
    QString text;
    QVariant value; // a number kept as a number where the spreadsheet should see one
};
using ExportRow = QList<ExportCell>;

// The format a file name's suffix asks for; false when it is none of .pdf .csv .html .htm .rtf
// .xlsx .xls.
bool exportFormatFromPath(const QString& path, ExportFormat& format);
QString exportSuffix(ExportFormat format);

// The rows of a laid-out report: the page header once, the page footers left out.
QList<ExportRow> reportRows(const PreparedReport& report);
// A query result: its column names, then its rows.
QList<ExportRow> tableRows(const DataTable& table);

// Writes the rows; throws ReportError when the file cannot be written (nothing is left half
// written in its place). PDF is not a format of rows: use writePdf.
void writeRows(const QList<ExportRow>& rows, ExportFormat format, const QString& path,
               const QString& title = {});

// Writes a laid-out report in the format of the file's suffix.
void exportReport(const PreparedReport& report, const QString& path, const QString& title = {});
// Writes a query result; a result without rows is refused and no file is written.
void exportTable(const DataTable& table, ExportFormat format, const QString& path);

// One CSV field with ";" between fields: quoted when it holds ";", a quote or a line break.
QString csvField(const QString& text);

// Writes a whole file through a safe save: the old file stays as it was unless every byte was
// written. Throws ReportError naming the file.
void saveBytes(const QByteArray& bytes, const QString& path);

} // namespace report
