// Painting a prepared report: one page on any painter (the preview, the printer), every page into
// a PDF file, a page into an image for a look at it.
#pragma once

#include "report/Prepared.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace report {

// Paints page `index` with the sheet's top-left corner at the painter's origin, `dotsPerMm`
// device units to the millimetre.
void paintPage(QPainter& painter, const PreparedReport& report, int index, double dotsPerMm);
// Paints every page on a paged device whose page size is already the report's; false when the
// device could not be painted on.
bool renderPages(const PreparedReport& report, QPagedPaintDevice& device);
// Throws ReportError when the file cannot be written.
void writePdf(const PreparedReport& report, const QString& path, const QString& title = {});
QImage pageImage(const PreparedReport& report, int index, double dpi);

} // namespace report
