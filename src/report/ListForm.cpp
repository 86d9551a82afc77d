// A plain list form made from the query's columns.
#include "report/ListForm.h"

namespace report {

Form listForm(const QString& title, const QStringList& columns) {
    Form f;
    f.title = title;
    // More than six columns turn the sheet sideways. The swap has to come before printableWidth is
    // read, so that, for example, seven columns on a 210 × 297 sheet share the 297 mm side.
    if (columns.size() > 6) {
        f.landscape = true;
        std::swap(f.pageWidth, f.pageHeight);
    }
    const double width = f.printableWidth();
    // Each column gets an equal share of the printable width, header cell above data cell. With no
    // columns the share is the whole width, so nothing is divided by zero.
    const double each = columns.isEmpty() ? width : width / columns.size();
    auto band = [](BandType type, double height) {
        Band b;
        b.type = type;
        b.height = height;
        return b;
    };
    Band head = band(BandType::ReportTitle, 10);
    ReportObject t;
    t.rect = QRectF(0, 0, width, 8);
    t.text = title;
    t.font.size = 12;
    t.font.bold = true;
    head.objects = {t};
    Band header = band(BandType::PageHeader, 6), data = band(BandType::MasterData, 5);
    for (int i = 0; i < columns.size(); ++i) {
        ReportObject h;
        h.rect = QRectF(i * each, 0, each, 6);
        h.text = columns[i];
        h.font.size = 8;
        h.font.bold = true;
        h.frame = FrameAll;
        h.fill = QColor(0xee, 0xee, 0xee);
        header.objects.append(h);
        ReportObject d;
        d.rect = QRectF(i * each, 0, each, 5);
        // The column name is quoted inside the expression, so names with spaces still reach frDS.
        // With stretch set, a long value can grow the row.
        d.text = QStringLiteral("[frDS.\"%1\"]").arg(columns[i]);
        d.font.size = 8;
        d.frame = FrameAll;
        d.stretch = true;
        data.objects.append(d);
    }
    Band footer = band(BandType::PageFooter, 5);
    ReportObject page;
    page.rect = QRectF(0, 0, width, 5);
    // The total is known only once the bands are placed, so this text is one of those the second
    // layout pass fills in.
    page.text = QStringLiteral("Страница [PAGE] из [TOTALPAGES]");
    page.font.size = 7;
    page.align = Qt::AlignRight | Qt::AlignVCenter;
    footer.objects = {page};
    f.bands = {head, header, data, footer};
    return f;
}

} // namespace report
