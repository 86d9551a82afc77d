// The file writers of the export: each takes rows of cells, writes beside the target and puts the
// file in place only when all of it was written.
#include "report/Export.h"

#include "formats/Xls4Writer.h"
#include "report/Expression.h"
#include "report/Render.h"
#include "report/ReportError.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <algorithm>
#include <xlsxwriter.h>

namespace report {

namespace {

[[noreturn]] void cannotWrite(const QString& path) {
    // Only the file name goes into the message, not its folder.
    throw ReportError(QStringLiteral("Не удалось записать файл %1").arg(QFileInfo(path).fileName()));
}

QByteArray csvBytes(const QList<ExportRow>& rows) {
    QString out;
    for (const ExportRow& row : rows) {
        QStringList fields;
        for (const ExportCell& c : row)
            fields << csvField(c.text);
        // Fields are joined with ";" and each row ends with CR LF; the whole text is written as
        // UTF-8.
        out += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QByteArray htmlBytes(const QList<ExportRow>& rows, const QString& title) {
    QString out =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                       "<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n")
            .arg(title.toHtmlEscaped());
    for (const ExportRow& row : rows) {
        out += QStringLiteral("<tr>");
        // Each cell is HTML-escaped before its line breaks become <br>, so the inserted tags are
        // not escaped themselves.
        for (const ExportCell& c : row)
            out += QStringLiteral("<td>%1</td>")
                       .arg(c.text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body></html>\n");
    return out.toUtf8();
}

QString rtfText(const QString& s) {
    QString out;
    for (const QChar ch : s) {
        const ushort u = ch.unicode();
        // Backslash and braces are RTF control characters and get a backslash before them; a line
        // break becomes \line.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
            out += QLatin1Char('\\') + ch;
        else if (ch == QLatin1Char('\n'))
            out += QStringLiteral("\\line ");
        else if (u < 128)
            out += ch;
        else
            out += QStringLiteral("\\u%1?").arg(short(u));
    }
    return out;
}

QByteArray rtfBytes(const QList<ExportRow>& rows) {
    // The header names code page 1251 and one font, yet rtfText escapes every non-ASCII character,
    // so the text holds only ASCII and toLatin1 at the end loses nothing.
    QString out =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20\n");
    for (const ExportRow& row : rows) {
        // An empty row is skipped before the width is computed, since that divides by the number
        // of cells.
        if (row.isEmpty())
            continue;
        out += QStringLiteral("\\trowd\\trgaph60");
        // The 9600-twip row is split into equal cells whose right edges add up: three cells give
        // 3200 each and edges at 3200, 6400 and 9600.
        const int width = 9600 / int(row.size());
        for (int i = 0; i < row.size(); ++i)
            out += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1")
                       .arg(width * (i + 1));
        out += QLatin1Char('\n');
        for (const ExportCell& c : row)
            out += QStringLiteral("\\pard\\intbl %1\\cell").arg(rtfText(c.text));
        out += QStringLiteral("\\row\n");
    }
    out += QStringLiteral("}\n");
    return out.toLatin1();
}

// A cell the spreadsheet takes as a number: a missing value of a numeric column stays an empty
// cell, never a 0 that was not in the data.
bool numericCell(const ExportCell& cell) {
    return isNumber(cell.value) && !cell.value.isNull();
}

QByteArray xlsBytes(const QList<ExportRow>& rows) {
    formats::Xls4Writer w;
    QMap<int, int> widths;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const ExportCell& cell = rows[r][c];
            if (numericCell(cell))
                w.addNumber(r, c, cell.value.toDouble());
            else
                w.addText(r, c, cell.text);
            // A column's width is its widest text plus 2 characters, at least 8 and at most 60:
            // texts of 3 and then 70 characters give max(8, 5) = 8, then max(8, 60) = 60.
            widths[c] = std::max(widths.value(c, 8), std::min(60, int(cell.text.size()) + 2));
        }
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        w.setColumnWidth(it.key(), it.value());
    return w.bytes();
}

void writeXlsx(const QList<ExportRow>& rows, const QString& path) {
    // The library writes the file itself: it writes beside the target, which is replaced at the end.
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    lxw_workbook* book = workbook_new(QFile::encodeName(temp).constData());
    if (!book)
        cannotWrite(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    QMap<int, int> widths;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const ExportCell& cell = rows[r][c];
            // Numbers are written as numbers; an empty text writes no cell at all, so the sheet
            // holds no empty-string cells.
            if (numericCell(cell))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.value.toDouble(), nullptr);
            else if (!cell.text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cell.text.toUtf8().constData(),
                                       nullptr);
            widths[c] = std::max(widths.value(c, 8), std::min(60, int(cell.text.size()) + 2));
        }
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        worksheet_set_column(sheet, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr);
    // The library builds the file at workbook_close; when that fails the partial file is removed
    // and the target is not touched.
    if (workbook_close(book) != LXW_NO_ERROR) {
        QFile::remove(temp);
        cannotWrite(path);
    }
    // QFile::rename does not overwrite an existing file, so the old target is removed first.
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        cannotWrite(path);
    }
}

} // namespace

void saveBytes(const QByteArray& bytes, const QString& path) {
    QSaveFile f(path);
    // A failed open, a short write or a failed commit each throws; until commit succeeds the old
    // file at path stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        cannotWrite(path);
}

QString csvField(const QString& text) {
    // Text without ";", a quote, CR or LF goes out unquoted; otherwise inner quotes are doubled
    // and the whole is quoted, so a"b becomes "a""b".
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool exportFormatFromPath(const QString& path, ExportFormat& format) {
    // Only the last suffix counts and letter case is ignored: "report.XLSX" gives Xlsx,
    // "a.tar.csv" gives Csv.
    const QString s = QFileInfo(path).suffix().toLower();
    static const QMap<QString, ExportFormat> bySuffix = {
        {QStringLiteral("pdf"), ExportFormat::Pdf},   {QStringLiteral("csv"), ExportFormat::Csv},
        {QStringLiteral("html"), ExportFormat::Html}, {QStringLiteral("htm"), ExportFormat::Html},
        {QStringLiteral("rtf"), ExportFormat::Rtf},   {QStringLiteral("xlsx"), ExportFormat::Xlsx},
        {QStringLiteral("xls"), ExportFormat::Xls}};
    const auto it = bySuffix.constFind(s);
    // The format argument is left unchanged when the suffix is unknown.
    if (it == bySuffix.cend())
        return false;
    format = it.value();
    return true;
}

QString exportSuffix(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Html:
        // Both .html and .htm read as Html, but the suffix given back for it is "html".
        return QStringLiteral("html");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Xls:
        return QStringLiteral("xls");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QList<ExportRow> reportRows(const PreparedReport& report) {
    QList<ExportRow> rows;
    for (size_t p = 0; p < report.pages.size(); ++p) {
        const auto& items = report.pages[p].items;
        size_t i = 0;
        // Items are grouped into runs of adjacent items with the same band number; each run gives
        // at most one row, so a band whose items are not adjacent gives more than one.
        while (i < items.size()) {
            const int band = items[i].band;
            const BandType type = items[i].bandType;
            std::vector<const PlacedItem*> cells;
            for (; i < items.size() && items[i].band == band; ++i)
                if (items[i].object->kind == ObjectKind::Text || items[i].cell)
                    cells.push_back(&items[i]);
            // Page footers never become rows and page headers only on the first page, so a header
            // repeated on each page appears once; a band with no kept items adds nothing.
            if (type == BandType::PageFooter || (type == BandType::PageHeader && p > 0) || cells.empty())
                continue;
            // Cells run left to right by x; stable_sort keeps the placement order of items at the
            // same x.
            std::stable_sort(cells.begin(), cells.end(), [](const PlacedItem* a, const PlacedItem* b) {
                return a->rect.x() < b->rect.x();
            });
            ExportRow row;
            for (const PlacedItem* item : cells)
                row.append({item->text, item->value});
            rows.append(row);
        }
    }
    return rows;
}

QList<ExportRow> tableRows(const DataTable& table) {
    QList<ExportRow> rows;
    ExportRow header;
    const QStringList names = table.columnNames();
    for (const QString& n : names)
        header.append({n, {}});
    rows.append(header);
    const int n = table.rowCount(), cols = int(names.size());
    for (int r = 0; r < n; ++r) {
        ExportRow row;
        for (int c = 0; c < cols; ++c) {
            const QVariant v = table.value(r, c);
            // The text is the value formatted with no format; the value is kept only for numbers,
            // so xls and xlsx store numbers as numbers and everything else as text.
            row.append({formatValue(v, {}), isNumber(v) ? v : QVariant()});
        }
        rows.append(row);
    }
    return rows;
}

void writeRows(const QList<ExportRow>& rows, ExportFormat format, const QString& path, const QString& title) {
    switch (format) {
    case ExportFormat::Csv:
        saveBytes(csvBytes(rows), path);
        return;
    case ExportFormat::Html:
        saveBytes(htmlBytes(rows, title), path);
        return;
    case ExportFormat::Rtf:
        saveBytes(rtfBytes(rows), path);
        return;
    case ExportFormat::Xls:
        saveBytes(xlsBytes(rows), path);
        return;
    case ExportFormat::Xlsx:
        writeXlsx(rows, path);
        return;
    case ExportFormat::Pdf:
        // PDF falls through to the error below, since writePdf needs the laid-out report, not
        // rows.
        break;
    }
    throw ReportError(QStringLiteral("Результат запроса нельзя записать в PDF; выберите другой формат"));
}

void exportReport(const PreparedReport& report, const QString& path, const QString& title) {
    ExportFormat format;
    // An unknown suffix throws before any file is touched.
    if (!exportFormatFromPath(path, format))
        throw ReportError(
            QStringLiteral("Неизвестный формат файла %1: ожидается .pdf, .csv, .html, .rtf, .xlsx или .xls")
                .arg(QFileInfo(path).fileName()));
    if (format == ExportFormat::Pdf)
        writePdf(report, path, title);
    else
        writeRows(reportRows(report), format, path, title);
}

void exportTable(const DataTable& table, ExportFormat format, const QString& path) {
    // A result without rows throws before writeRows, so no file holding only a header is written.
    if (table.rowCount() == 0)
        throw ReportError(QStringLiteral("Запрос не вернул ни одной строки; файл не записан"));
    writeRows(tableRows(table), format, path);
}

} // namespace report
