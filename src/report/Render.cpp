// Painting: texts with their frames and fill, lines, pictures, charts and cross-tab cells.
#include "report/Render.h"

#include "report/Layout.h"
#include "report/ReportError.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <cmath>

namespace report {

namespace {

void paintFrame(QPainter& p, const QRectF& r, int frame, double widthPx) {
    if (frame == FrameNone)
        return;
    p.setPen(QPen(Qt::black, widthPx));
    if (frame & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (frame & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (frame & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintChart(QPainter& p, const QRectF& r, const ChartSeries& s, double dpm) {
    const double pad = 2 * dpm;
    QFont f = objectFont(FontSpec{});
    f.setPointSizeF(7);
    p.setFont(f);
    const double labelH = 8 * dpm;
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
        const double h = plot.height() * std::max(0.0, s.values[i]) / top;
        const double x = plot.left() + slot * i;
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
        p.drawText(QRectF(x + slot * 0.15, plot.bottom() - h - 4 * dpm, slot * 0.7, 4 * dpm),
                   Qt::AlignHCenter | Qt::AlignBottom,
                   QString::number(s.values[i], 'g', 6).replace(QLatin1Char('.'), QLatin1Char(',')));
        p.drawText(QRectF(x, plot.bottom() + dpm, slot, labelH),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, s.labels[i]);
    }
    p.setBrush(Qt::NoBrush);
}

void paintItem(QPainter& p, const PlacedItem& item, double dpm) {
    const ReportObject& o = *item.object;
    const QRectF r(item.rect.x() * dpm, item.rect.y() * dpm, item.rect.width() * dpm,
                   item.rect.height() * dpm);
    if (item.cell) {
        if (item.headerCell)
            p.fillRect(r, QColor(0xee, 0xee, 0xee));
        paintFrame(p, r, FrameAll, o.frameWidth * dpm);
        p.setFont(objectFont(o.font));
        p.setPen(Qt::black);
        p.drawText(r.adjusted(dpm, 0, -dpm, 0),
                   Qt::AlignVCenter | (item.headerCell ? Qt::AlignLeft : Qt::AlignRight), item.text);
        return;
    }
    switch (o.kind) {
    case ObjectKind::Text:
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        if (!item.text.isEmpty()) {
            p.setFont(objectFont(o.font));
            p.setPen(o.color);
            p.drawText(r.adjusted(0.5 * dpm, 0.3 * dpm, -0.5 * dpm, -0.3 * dpm), textFlags(o), item.text);
        }
        paintFrame(p, r, o.frame, o.frameWidth * dpm);
        break;
    case ObjectKind::Line:
        p.setPen(QPen(o.color, std::max(o.frameWidth, 0.1) * dpm));
        p.drawLine(r.topLeft(), r.width() >= r.height() ? r.topRight() : r.bottomLeft());
        break;
    case ObjectKind::Picture: {
        QPixmap px;
        if (px.loadFromData(QByteArray::fromBase64(o.text.toLatin1())))
            p.drawPixmap(r, px, QRectF(px.rect()));
        paintFrame(p, r, o.frame, o.frameWidth * dpm);
        break;
    }
    case ObjectKind::Chart:
        if (item.chart)
            paintChart(p, r, *item.chart, dpm);
        paintFrame(p, r, o.frame, o.frameWidth * dpm);
        break;
    case ObjectKind::CrossTab:
        break;
    }
}

} // namespace

void paintPage(QPainter& painter, const PreparedReport& report, int index, double dotsPerMm) {
    if (index < 0 || index >= report.pageCount())
        return;
    for (const PlacedItem& item : report.pages[size_t(index)].items)
        paintItem(painter, item, dotsPerMm);
}

bool renderPages(const PreparedReport& report, QPagedPaintDevice& device) {
    QPainter p;
    if (!p.begin(&device))
        return false;
    const double dpm = device.logicalDpiX() / 25.4;
    // The device draws inside its margins; the report places everything from the sheet's corner.
    const QRectF paintRect = device.pageLayout().paintRectPixels(device.logicalDpiX());
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        p.save();
        p.translate(-paintRect.topLeft());
        paintPage(p, report, i, dpm);
        p.restore();
    }
    return p.end();
}

void writePdf(const PreparedReport& report, const QString& path, const QString& title) {
    {
        QPdfWriter pdf(path);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Torvelin"));
        pdf.setResolution(600);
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
    const double w = report.landscape ? std::max(report.pageWidth, report.pageHeight) : report.pageWidth;
    const double h = report.landscape ? std::min(report.pageWidth, report.pageHeight) : report.pageHeight;
    QImage img(int(std::lround(w * dpm)), int(std::lround(h * dpm)), QImage::Format_RGB32);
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
