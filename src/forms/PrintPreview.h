// The print preview of a table report ("Предварительный просмотр"): the pages as they will be
// printed, zoom in and out, print through the printer dialog, and save as a PDF file.
#pragma once

#include "report/TableReport.h"

#include <QDialog>

class QPrinter;
class QPrintPreviewWidget;
class QLabel;

namespace forms {

class Ui;

class PrintPreview : public QDialog {
    Q_OBJECT
public:
    PrintPreview(report::TableReport report, Ui& ui, QWidget* parent = nullptr);
    ~PrintPreview() override;

    const report::TableReport& report() const { return m_report; }
    int pageCount() const;
    double zoom() const;
    void zoomIn();
    void zoomOut();
    // Asks for a file name and writes the report there as PDF; false when cancelled or failed.
    bool savePdf();
    // Shows the printer dialog and prints on confirmation.
    void print();

private:
    void paint(QPrinter* printer);
    void showZoom();

    report::TableReport m_report;
    Ui& m_ui;
    QPrinter* m_printer;
    QPrintPreviewWidget* m_preview;
    QLabel* m_zoomLabel;
};

} // namespace forms
