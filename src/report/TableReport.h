// A printable list: a title, columns with widths, rows (some of them group rows) and a footer,
// laid out into pages and painted on any paged device (the PDF writer, the printer behind the
// preview). It is what "Печать списка" makes of a grid as displayed.
#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

namespace report {

struct TableColumn {
    QString title;
    int width = 100; // as the grid shows it; the columns are scaled together to the page's width
    Qt::Alignment alignment = Qt::AlignLeft;
};

struct TableRow {
    QStringList cells;   // one text per column; empty for a group row
    int groupLevel = -1; // -1 for a data row; 0, 1, ... for a group row of that nesting
    QString groupText;   // a group row's text with its count: "Участок : 1 (Всего: 25 чел.)"

    bool isGroup() const { return groupLevel >= 0; }
    static TableRow data(QStringList cells) { return {std::move(cells), -1, {}}; }
    static TableRow group(int level, QString text) { return {{}, level, std::move(text)}; }
};

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QMarginsF marginsMm = {12.7, 12.7, 12.7, 12.7};
    bool landscape = false;
};

struct TableReport {
    QString title;
    QString band; // a caption over all columns ("Данные пациента"); none when empty
    QList<TableColumn> columns;
    QList<TableRow> rows;
    QString footer; // under the table ("Всего: 25"); none when empty
    PageSetup page;
};

// Where each page's rows start and end, for one device's page size and resolution.
struct TableLayout {
    struct Page {
        int firstRow = 0;
        int rowCount = 0;
        bool hasTitle = false;
        bool hasFooter = false;
    };
    QList<Page> pages;
    QList<double> columnWidths; // in device units
    double titleHeight = 0;
    double headerHeight = 0;
    double rowHeight = 0;
    double footerHeight = 0;
    double pageNumberHeight = 0;
};

// Lays the report out for a page of `pageRect` (device units, the printable area) at `dpi`.
TableLayout layOut(const TableReport& report, const QSizeF& pageSize, double dpi);
// Paints page `index` (0-based) with its top-left corner at the painter's origin.
void paintPage(QPainter& painter, const TableReport& report, const TableLayout& layout, int index,
               const QSizeF& pageSize);
// Paints every page on a paged device (the page size and margins already set on it).
// Returns the number of pages, or 0 when the device could not be painted on.
int render(const TableReport& report, QPagedPaintDevice& device);
// Applies the report's page setup to the device.
void applyPageSetup(const TableReport& report, QPagedPaintDevice& device);
// Writes the report as PDF; false when the file cannot be written.
bool writePdf(const TableReport& report, const QString& path);

} // namespace report
