/*
 * Turns a TableReport into printed pages in two passes. layOut converts the grid's column widths
 * to device units that fill the page width, sizes every horizontal strip from fixed point sizes at
 * the given dpi, and splits the rows into pages. paintPage then draws one page from that layout:
 * title, headers, rows, footer and page number. render begins a painter, lays out for the device's
 * printable area and paints each page with a page break between them. The device's page layout
 * must be set first (writePdf calls applyPageSetup before render), because render reads the paint
 * rectangle from it.
 */
#include "report/TableReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

// Fill behind the band caption and the column headers, which are drawn in white on it.
const QColor navy(0, 0, 128);
const QColor groupFill(224, 224, 224);
constexpr double titlePoints = 16;
constexpr double bodyPoints = 13;
constexpr double pageNumberPoints = 9;

// The SansSerif style hint lets Qt fall back to some sans face when Arial is not installed.
QFont arial(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A line of text in `points` at `dpi`, with room above and below for the cell frame.
double lineHeight(double points, double dpi) {
    // Points become device units, and the extra 45% leaves room for the frame: 13 pt at 300 dpi is
    // 13 * 300 / 72 = 54.2, times 1.45 gives about 78.5.
    return points * dpi / 72.0 * 1.45;
}

// Three pixels at screen resolution, scaled to the device: 9.4 units at 300 dpi.
double padding(double dpi) {
    return dpi / 96.0 * 3.0;
}

} // namespace

TableLayout layOut(const TableReport& report, const QSizeF& pageSize, double dpi) {
    TableLayout l;
    const double scale = dpi / 96.0;
    double total = 0;
    for (const TableColumn& c : report.columns) {
        // A width below 1 counts as 1, so a zero-width grid column still gets a sliver on paper.
        l.columnWidths << std::max(1, c.width) * scale;
        total += l.columnWidths.last();
    }
    // The columns keep the grid's proportions and fill the paper's width: the printed body font
    // is larger than the screen's, and a wide list must still keep every column on the page.
    if (total > 0) {
        // The dpi scale cancels out here, so only the proportions matter: grid widths 100, 200 and
        // 100 on a page 800 units wide become 200, 400 and 200.
        const double k = pageSize.width() / total;
        for (double& w : l.columnWidths)
            w *= k;
    }
    // The title strip is one and a half title lines tall. It is zero with no title, so no page
    // claims one.
    l.titleHeight = report.title.isEmpty() ? 0 : lineHeight(titlePoints, dpi) * 1.5;
    l.rowHeight = lineHeight(bodyPoints, dpi);
    // Two rows high when a band caption sits above the column titles.
    l.headerHeight = l.rowHeight * (report.band.isEmpty() ? 1 : 2);
    l.footerHeight = report.footer.isEmpty() ? 0 : l.rowHeight;
    l.pageNumberHeight = lineHeight(pageNumberPoints, dpi);

    // The page-number strip is kept free at the bottom of every page.
    const double usable = pageSize.height() - l.pageNumberHeight;
    int row = 0;
    const int rows = int(report.rows.size());
    // A do-while, so an empty report still gives one page with its headers (and its footer).
    do {
        TableLayout::Page page;
        page.firstRow = row;
        // Only the first page carries the title.
        page.hasTitle = l.pages.isEmpty() && l.titleHeight > 0;
        double y = (page.hasTitle ? l.titleHeight : 0) + l.headerHeight;
        // Always at least one row per page, even on paper too small for it, so the layout ends.
        while (row < rows && (page.rowCount == 0 || y + l.rowHeight <= usable)) {
            y += l.rowHeight;
            ++row;
            ++page.rowCount;
        }
        // With usable 1000, header 80 and rows 78, a page takes 11 rows (y = 938). A 78-unit
        // footer would end at 1016, so that page is stored and a page with no rows, only headers
        // and the footer, follows it.
        if (row == rows && l.footerHeight > 0) {
            // rowCount 0 only happens for an empty report, and its footer is placed even when it
            // overflows.
            if (y + l.footerHeight <= usable || page.rowCount == 0) {
                page.hasFooter = true;
            } else {
                l.pages << page;
                page = TableLayout::Page{row, 0, false, true};
            }
        }
        l.pages << page;
    } while (row < rows);
    return l;
}

void paintPage(QPainter& p, const TableReport& report, const TableLayout& l, int index,
               const QSizeF& pageSize) {
    // index must be within the layout's pages.
    const TableLayout::Page& page = l.pages.at(index);
    // dpi is read from the painter's device, so padding and pen width match the layout only when
    // it was made for that same device.
    const double dpi = p.device()->logicalDpiY();
    const double pad = padding(dpi);
    double tableWidth = 0;
    for (double w : l.columnWidths)
        tableWidth += w;
    QPen frame(Qt::black);
    // The frame is at least one device unit wide, and about 3 units at 300 dpi.
    frame.setWidthF(std::max(1.0, dpi / 96.0));
    double y = 0;

    if (page.hasTitle) {
        p.setFont(arial(titlePoints, true));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, pageSize.width(), l.titleHeight), Qt::AlignCenter, report.title);
        y += l.titleHeight;
    }

    // Band and column headers: white bold on navy, repeated on every page.
    p.setFont(arial(bodyPoints, true));
    if (!report.band.isEmpty()) {
        const QRectF r(0, y, tableWidth, l.rowHeight);
        p.fillRect(r, navy);
        p.setPen(frame);
        p.drawRect(r);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, report.band);
        y += l.rowHeight;
    }
    double x = 0;
    for (int c = 0; c < report.columns.size(); ++c) {
        const QRectF r(x, y, l.columnWidths.at(c), l.rowHeight);
        p.fillRect(r, navy);
        p.setPen(frame);
        p.drawRect(r);
        p.setPen(Qt::white);
        const QRectF text = r.adjusted(pad, 0, -pad, 0);
        // A header too long for its column is cut with an ellipsis, not wrapped.
        p.drawText(text, Qt::AlignVCenter | Qt::AlignHCenter,
                   p.fontMetrics().elidedText(report.columns.at(c).title, Qt::ElideRight, int(text.width())));
        x += l.columnWidths.at(c);
    }
    y += l.rowHeight;

    const QFont body = arial(bodyPoints, false);
    const QFont groupFont = arial(bodyPoints, true);
    for (int i = page.firstRow; i < page.firstRow + page.rowCount; ++i) {
        const TableRow& row = report.rows.at(i);
        if (row.isGroup()) {
            const QRectF r(0, y, tableWidth, l.rowHeight);
            p.fillRect(r, groupFill);
            p.setPen(frame);
            p.drawRect(r);
            p.setFont(groupFont);
            p.setPen(Qt::black);
            // Each nesting level indents the group text by one row height.
            const QRectF text = r.adjusted(pad + row.groupLevel * l.rowHeight, 0, -pad, 0);
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                       p.fontMetrics().elidedText(row.groupText, Qt::ElideRight, int(text.width())));
        } else {
            p.setFont(body);
            x = 0;
            for (int c = 0; c < report.columns.size(); ++c) {
                const QRectF r(x, y, l.columnWidths.at(c), l.rowHeight);
                p.setPen(frame);
                p.drawRect(r);
                p.setPen(Qt::black);
                const QRectF text = r.adjusted(pad, 0, -pad, 0);
                // A row with fewer cells than columns draws empty framed cells, so the grid stays
                // whole.
                const QString cell = c < row.cells.size() ? row.cells.at(c) : QString();
                p.drawText(text, Qt::AlignVCenter | report.columns.at(c).alignment,
                           p.fontMetrics().elidedText(cell, Qt::ElideRight, int(text.width())));
                x += l.columnWidths.at(c);
            }
        }
        y += l.rowHeight;
    }

    if (page.hasFooter) {
        p.setFont(groupFont);
        p.setPen(Qt::black);
        // The footer is bold text with no frame, inset by the padding.
        p.drawText(QRectF(pad, y, tableWidth - 2 * pad, l.footerHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   report.footer);
    }

    p.setFont(arial(pageNumberPoints, false));
    p.setPen(Qt::black);
    // The total comes from the layout, so "of N" is right on every page.
    p.drawText(QRectF(0, pageSize.height() - l.pageNumberHeight, pageSize.width(), l.pageNumberHeight),
               Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Страница %1 из %2").arg(index + 1).arg(l.pages.size()));
}

void applyPageSetup(const TableReport& report, QPagedPaintDevice& device) {
    QPageLayout layout(report.page.size,
                       report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       report.page.marginsMm, QPageLayout::Millimeter);
    device.setPageLayout(layout);
}

int render(const TableReport& report, QPagedPaintDevice& device) {
    QPainter p;
    // A painter that cannot begin gives 0 pages, which writePdf reports as failure.
    if (!p.begin(&device))
        return 0;
    // Only the printable area's size feeds the layout. Painting at the origin relies on the
    // painter starting at that area's corner.
    const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiY());
    const TableLayout l = layOut(report, area.size(), device.logicalDpiY());
    for (int i = 0; i < l.pages.size(); ++i) {
        // A new page before every page except the first, so no trailing blank page is added.
        if (i > 0)
            device.newPage();
        paintPage(p, report, l, i, area.size());
    }
    p.end();
    return int(l.pages.size());
}

bool writePdf(const TableReport& report, const QString& path) {
    QPdfWriter writer(path);
    // At 300 dpi the layout's device units are 1/300 inch.
    writer.setResolution(300);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Торвелин"));
    // The page setup must be on the writer before render reads its paint rectangle.
    applyPageSetup(report, writer);
    return render(report, writer) > 0;
}

} // namespace report
