// Painting: texts with their frames and fill, lines, pictures, charts and cross-tab cells.
#include "report/Render.h"

#include "report/Layout.h"
#include "report/ReportError.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Works in device units, with dpm device units per millimetre. The left 10 mm hold the scale, the
// bottom strip of labelH holds the category labels, and 2 mm of padding surrounds the plot. The
// axes are drawn even when there are no values.
void paintChart(QPainter& p, const QRectF& r, const ChartSeries& s, double dpm) {
    const double pad = 2 * dpm;
    QFont f = objectFont(FontSpec{});
    f.setPointSizeF(7);
    p.setFont(f);
    // Narrow bars take their labels turned upright, so that long names stay readable.
    const bool upright = !s.values.isEmpty() && (r.width() - 12 * dpm) / s.values.size() < 22 * dpm;
    const double labelH = (upright ? 32 : 8) * dpm;
    const QRectF plot(r.left() + 10 * dpm, r.top() + pad, r.width() - 10 * dpm - pad,
                      r.height() - labelH - 2 * pad);
    p.setPen(QPen(Qt::black, 0.2 * dpm));
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    if (s.values.isEmpty())
        return;
    double top = 0;
    for (double v : s.values)
        top = std::max(top, v);
    // With all values zero or negative the scale is 1, which also keeps log10 away from zero.
    if (top <= 0)
        top = 1;
    // Round the scale up to 1, 2 or 5 times a power of ten.
    const double power = std::pow(10.0, std::floor(std::log10(top)));
    const double step = top / power <= 1   ? power
                        : top / power <= 2 ? 2 * power
                        : top / power <= 5 ? 5 * power
                                           : 10 * power;
    top = step;
    for (int i = 0; i <= 4; ++i) {
        const double y = plot.bottom() - plot.height() * i / 4;
        p.drawText(QRectF(r.left(), y - 2 * dpm, 9 * dpm, 4 * dpm), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(top * i / 4, 'g', 4));
        p.drawLine(QPointF(plot.left() - dpm, y), QPointF(plot.left(), y));
    }
    const int n = int(s.values.size());
    const double slot = plot.width() / n;
    QPointF previous;
    for (int i = 0; i < n; ++i) {
        // Negative values are drawn with zero height.
        const double h = plot.height() * std::max(0.0, s.values[i]) / top;
        const double x = plot.left() + slot * i;
        // The line style joins slot centres. previous is read only from the second point on, after
        // the first point has set it.
        if (s.style == QLatin1String("line")) {
            const QPointF pt(x + slot / 2, plot.bottom() - h);
            p.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 0.5 * dpm));
            if (i > 0)
                p.drawLine(previous, pt);
            p.setBrush(QColor(0x1f, 0x5f, 0xa8));
            p.drawEllipse(pt, 0.8 * dpm, 0.8 * dpm);
            previous = pt;
        } else {
            p.fillRect(QRectF(x + slot * 0.15, plot.bottom() - h, slot * 0.7, h), QColor(0x3c, 0x7d, 0xc4));
        }
        p.setPen(Qt::black);
        const double v = s.values[i];
        p.drawText(
            QRectF(x, plot.bottom() - h - 4 * dpm, slot, 4 * dpm), Qt::AlignHCenter | Qt::AlignBottom,
            QString::number(v, 'f', v == std::trunc(v) ? 0 : 1).replace(QLatin1Char('.'), QLatin1Char(',')));
        if (upright) {
            p.save();
            // The origin moves just below the slot's centre, and the 90° turn makes the text run
            // downward. The rectangle's width is therefore the label strip's height, and s.labels
            // must have at least as many entries as s.values.
            p.translate(x + slot / 2, plot.bottom() + dpm);
            p.rotate(90);
            p.drawText(QRectF(0, -slot / 2, labelH - dpm, slot), Qt::AlignLeft | Qt::AlignVCenter,
                       s.labels[i]);
            p.restore();
        } else {
            p.drawText(QRectF(x, plot.bottom() + dpm, slot, labelH),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, s.labels[i]);
        }
    }
    // Clears the dot brush, so later rectangles in this painter are not filled.
    p.setBrush(Qt::NoBrush);
}

// Paints items one after another, keeping the fonts and metrics of the objects it has met and
// changing the painter's font and pen only when they change: a long report repeats a few looks.
class ItemPainter {
public:
    // dpm is the device units per millimetre used to convert every item rectangle.
    ItemPainter(QPainter& p, double dpm) : m_p(p), m_dpm(dpm) {}

    void paint(const PlacedItem& item) {
        const ReportObject& o = *item.object;
        const double dpm = m_dpm;
        const QRectF r(item.rect.x() * dpm, item.rect.y() * dpm, item.rect.width() * dpm,
                       item.rect.height() * dpm);
        // A cross-tab cell takes the object's font and frame width only. Header cells are grey and
        // left-aligned, value cells are right-aligned, and the text sits 1 mm inside each side.
        if (item.cell) {
            if (item.headerCell)
                m_p.fillRect(r, QColor(0xee, 0xee, 0xee));
            frame(r, FrameAll, o.frameWidth);
            const Qt::Alignment a = Qt::AlignVCenter | (item.headerCell ? Qt::AlignLeft : Qt::AlignRight);
            text(o, r.adjusted(dpm, 0, -dpm, 0), a, false, item.text, Qt::black);
            return;
        }
        switch (o.kind) {
        case ObjectKind::Text:
            // Fill goes first, then the text, then the frame, so frame lines lie over both.
            if (o.fill.isValid())
                m_p.fillRect(r, o.fill);
            if (!item.text.isEmpty())
                text(o, r.adjusted(0.5 * dpm, 0.3 * dpm, -0.5 * dpm, -0.3 * dpm), o.align, o.wordWrap,
                     item.text, o.color);
            frame(r, o.frame, o.frameWidth);
            break;
        case ObjectKind::Line:
            setPen(o.color, std::max(o.frameWidth, 0.1));
            // A line runs along the rectangle's top edge when it is at least as wide as tall, else
            // down its left edge. A 50 × 0 rectangle gives a horizontal line.
            m_p.drawLine(r.topLeft(), r.width() >= r.height() ? r.topRight() : r.bottomLeft());
            break;
        case ObjectKind::Picture: {
            QPixmap px;
            // A picture's text holds base64 image data. If that data cannot be decoded, only the
            // frame is drawn.
            if (px.loadFromData(QByteArray::fromBase64(o.text.toLatin1())))
                m_p.drawPixmap(r, px, QRectF(px.rect()));
            frame(r, o.frame, o.frameWidth);
            break;
        }
        case ObjectKind::Chart:
            if (item.chart) {
                m_p.save();
                paintChart(m_p, r, *item.chart, dpm);
                m_p.restore();
                // paintChart sets the pen and font itself, so the cached pen and font are
                // forgotten. The next item then sets them again instead of relying on what the
                // painter holds.
                m_penSet = false;
                m_font = nullptr;
            }
            frame(r, o.frame, o.frameWidth);
            break;
        case ObjectKind::CrossTab:
            // A cross-tab object paints nothing itself: its cells come as separate items with cell
            // set.
            break;
        }
    }

private:
    // A line of text shaped once: a long report prints the same dates and names again and again.
    struct Shaped {
        // Glyph positions are relative to the line's top-left corner, and width is the line's
        // natural width in device units.
        QList<QGlyphRun> runs;
        double width = 0;
    };
    // There is one Look per distinct FontSpec: the font, its metrics on this device, the strings
    // already shaped, and the raw font sampled for the fast path.
    struct Look {
        QFont font;
        QFontMetricsF metrics;
        QHash<QString, Shaped> shaped;
        // The sample is taken once per look even if it fails. An invalid raw font then sends every
        // string of that look through QTextLayout.
        bool sampled = false;
        QRawFont raw; // the font's glyphs as the device draws them
        double baseline = 0;
    };

    // Returns a reference into the hash. The caller uses it before any further shape call, which
    // could rehash or clear the hash. Clearing past 50000 entries bounds memory on very long
    // reports.
    const Shaped& shape(Look& l, const QString& s) {
        auto known = l.shaped.constFind(s);
        if (known != l.shaped.cend())
            return known.value();
        if (l.shaped.size() > 50000)
            l.shaped.clear();
        Shaped shaped;
        if (!simpleRun(l, s, shaped)) {
            QTextLayout layout(s, l.font, m_p.device());
            layout.beginLayout();
            QTextLine line = layout.createLine();
            layout.endLayout();
            // An empty string yields no valid line and a width of 0.
            shaped.width = line.isValid() ? line.naturalTextWidth() : 0;
            shaped.runs = layout.glyphRuns();
        }
        return l.shaped.insert(s, shaped).value();
    }

    // Cyrillic and Latin letters, digits and signs are one glyph each, of the object's own font:
    // such a text (nearly every text of a report) takes its glyphs and kerned advances from the
    // font directly, without the full shaping of a text layout.
    bool simpleRun(Look& l, const QString& s, Shaped& out) {
        // Rejects control characters, combining diacritics (U+0300–U+036F) and anything from
        // U+0530 up, leaving Latin, Greek and Cyrillic letters, digits and signs.
        for (const QChar ch : s)
            if (ch.unicode() < 0x20 || ch.unicode() >= 0x0530 ||
                (ch.unicode() >= 0x0300 && ch.unicode() < 0x0370))
                return false;
        if (!l.sampled) {
            l.sampled = true;
            // A Cyrillic letter and a Latin letter are laid out together. Only if they come back
            // as one run of two glyphs does one raw font cover both, and its baseline is taken
            // from the first glyph.
            QTextLayout sample(u"Жx"_s, l.font, m_p.device());
            sample.beginLayout();
            sample.createLine();
            sample.endLayout();
            const QList<QGlyphRun> runs = sample.glyphRuns();
            if (runs.size() == 1 && runs[0].positions().size() == 2) {
                l.raw = runs[0].rawFont();
                l.baseline = runs[0].positions()[0].y();
            }
        }
        if (!l.raw.isValid())
            return false;
        const QList<quint32> glyphs = l.raw.glyphIndexesForString(s);
        // There must be exactly one glyph per character, and glyph 0 (missing) must not appear.
        if (glyphs.size() != s.size() || glyphs.contains(0u))
            return false; // a character the font lacks: Qt finds it another font
        const QList<QPointF> advances = l.raw.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
        QList<QPointF> positions;
        positions.reserve(glyphs.size());
        // Positions accumulate the kerned advances: advances of 5 and 6 give positions 0 and 5 and
        // a width of 11.
        double x = 0;
        for (const QPointF& a : advances) {
            positions.append(QPointF(x, l.baseline));
            x += a.x();
        }
        QGlyphRun run;
        run.setRawFont(l.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        out.runs = {run};
        out.width = x;
        return true;
    }

    // A linear search suffices for a few looks. Each Look sits behind a unique_ptr, so m_font and
    // returned references stay valid when the vector grows.
    Look& look(const FontSpec& item) {
        for (const auto& [s, l] : m_looks)
            if (s == item)
                return *l;
        QFont f = objectFont(item);
        m_looks.emplace_back(
            item, std::make_unique<Look>(Look{f, QFontMetricsF(f, m_p.device()), {}, false, {}, 0}));
        return *m_looks.back().second;
    }

    void setPen(const QColor& color, double widthMm) {
        // The width is compared in millimetres and scaled to device units only when the pen is
        // made.
        if (m_penSet && m_penColor == color && m_penWidth == widthMm)
            return;
        m_p.setPen(QPen(color, widthMm * m_dpm));
        m_penSet = true;
        m_penColor = color;
        m_penWidth = widthMm;
    }

    void frame(const QRectF& r, int sides, double widthMm) {
        if (sides == FrameNone)
            return;
        setPen(Qt::black, widthMm);
        // A full frame is one unfilled rectangle; any other combination draws each flagged side as
        // a separate line.
        if (sides == FrameAll) {
            m_p.setBrush(Qt::NoBrush);
            m_p.drawRect(r);
            return;
        }
        if (sides & FrameLeft)
            m_p.drawLine(r.topLeft(), r.bottomLeft());
        if (sides & FrameTop)
            m_p.drawLine(r.topLeft(), r.topRight());
        if (sides & FrameRight)
            m_p.drawLine(r.topRight(), r.bottomRight());
        if (sides & FrameBottom)
            m_p.drawLine(r.bottomLeft(), r.bottomRight());
    }

    // One line that fits goes straight to its baseline; anything else is laid out by Qt.
    void text(const ReportObject& o, const QRectF& r, Qt::Alignment align, bool wrap, const QString& s,
              const QColor& color) {
        Look& l = look(o.font);
        // The look is compared by address, so the painter's font changes only when the look does.
        if (m_font != &l) {
            m_p.setFont(l.font);
            m_font = &l;
        }
        // Only the colour changes here; the current pen width is kept.
        setPen(color, m_penWidth);
        // Text with a newline, or a line wider than its box, skips the cached glyph runs and goes
        // to drawText, which also wraps when asked.
        if (!s.contains(QLatin1Char('\n'))) {
            const Shaped& shaped = shape(l, s);
            if (shaped.width <= r.width()) {
                double x = r.left();
                if (align & Qt::AlignHCenter)
                    x = r.left() + (r.width() - shaped.width) / 2;
                else if (align & Qt::AlignRight)
                    x = r.right() - shaped.width;
                // y is the top of the line box: a 10-unit box with a 4-unit line gives y = top + 3
                // when centred.
                const double h = l.metrics.ascent() + l.metrics.descent();
                double y = r.top();
                if (align & Qt::AlignVCenter)
                    y = r.top() + (r.height() - h) / 2;
                else if (align & Qt::AlignBottom)
                    y = r.bottom() - h;
                // The runs' glyphs stand on the line's baseline, measured from its top.
                for (const QGlyphRun& run : shaped.runs)
                    m_p.drawGlyphRun(QPointF(x, y), run);
                return;
            }
        }
        m_p.drawText(r, int(align) | (wrap ? Qt::TextWordWrap : 0), s);
    }

    QPainter& m_p;
    double m_dpm;
    std::vector<std::pair<FontSpec, std::unique_ptr<Look>>> m_looks;
    const Look* m_font = nullptr;
    bool m_penSet = false;
    QColor m_penColor;
    double m_penWidth = 0.2;
};

} // namespace

void paintPage(QPainter& painter, const PreparedReport& report, int index, double dotsPerMm) {
    // An index out of range paints nothing. Each call builds a fresh ItemPainter, so its caches
    // last for one page only.
    if (index < 0 || index >= report.pageCount())
        return;
    ItemPainter items(painter, dotsPerMm);
    for (const PlacedItem& item : report.pages[size_t(index)].items)
        items.paint(item);
}

bool renderPages(const PreparedReport& report, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device))
        return false;
    // At 600 dpi this gives about 23.6 device units per millimetre.
    const double dpm = device.logicalDpiX() / 25.4;
    // The device draws inside its margins; the report places everything from the sheet's corner.
    const QRectF paintRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    // Shifts by the paint rectangle's corner, so millimetre positions measured from the sheet's
    // corner land in place. With zero margins the shift is zero.
    p.translate(-paintRect.topLeft());
    ItemPainter items(p, dpm); // its shaped texts serve every page
    for (int i = 0; i < report.pageCount(); ++i) {
        // Only pages after the first need newPage. A failure there abandons the rest and returns
        // false.
        if (i > 0 && !device.newPage())
            return false;
        for (const PlacedItem& item : report.pages[size_t(i)].items)
            items.paint(item);
    }
    return p.end();
}

void writePdf(const PreparedReport& report, const QString& path, const QString& title) {
    {
        QPdfWriter pdf(path);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Torvelin"));
        pdf.setResolution(600);
        // In landscape the size is passed with width and height exchanged, and the Landscape
        // orientation turns it back.
        const QSizeF sheet = report.landscape ? QSizeF(report.pageHeight, report.pageWidth)
                                              : QSizeF(report.pageWidth, report.pageHeight);
        pdf.setPageLayout(QPageLayout(QPageSize(sheet, QPageSize::Millimeter),
                                      report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        if (renderPages(report, pdf))
            return;
    }
    throw ReportError(QStringLiteral("Не удалось записать файл %1").arg(QFileInfo(path).fileName()));
}

QImage pageImage(const PreparedReport& report, int index, double dpi) {
    const double dpm = dpi / 25.4;
    // In landscape the longer side is always the width, whichever field holds it. A 297 × 210 mm
    // page at 96 dpi becomes 1123 × 794 pixels.
    const double w = report.landscape ? std::max(report.pageWidth, report.pageHeight) : report.pageWidth;
    const double h = report.landscape ? std::min(report.pageWidth, report.pageHeight) : report.pageHeight;
    QImage img(int(std::lround(w * dpm)), int(std::lround(h * dpm)), QImage::Format_RGB32);
    // dpi / 0.0254 is dots per metre, so the image records its own resolution.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPage(p, report, index, dpm);
    return img;
}

} // namespace report
