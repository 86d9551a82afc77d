/*
 * A dialog that owns a TableReport and a high-resolution QPrinter. The report's page setup is
 * applied to that printer, and the printer is shown through a QPrintPreviewWidget. Whenever the
 * widget redraws, it emits paintRequested, and paint renders the report into the printer it is
 * given. Tool bar actions drive zoom, fitting, printing and PDF saving. Each zoom change refreshes
 * the percent label. Printing reuses the same printer, so settings chosen in the printer dialog
 * stay on it for later prints. The PDF is written by report::writePdf, not through the printer.
 */
#include "forms/PrintPreview.h"

#include "forms/Ui.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace forms {

PrintPreview::PrintPreview(report::TableReport report, Ui& ui, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_ui(ui),
      m_printer(new QPrinter(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(900, 700);
    // The page setup goes on the printer before the preview widget exists, so the first preview
    // already has the report's page size and margins.
    report::applyPageSetup(m_report, *m_printer);
    m_printer->setDocName(m_report.title);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(QStringLiteral("Просмотр"), this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const QString& name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("PrintBtn"), QStringLiteral("Печать"), [this] { print(); });
    add(QStringLiteral("PdfBtn"), QStringLiteral("Сохранить в PDF"), [this] { savePdf(); });
    bar->addSeparator();
    add(QStringLiteral("ZoomInBtn"), QStringLiteral("Увеличить"), [this] { zoomIn(); });
    add(QStringLiteral("ZoomOutBtn"), QStringLiteral("Уменьшить"), [this] { zoomOut(); });
    add(QStringLiteral("FitWidthBtn"), QStringLiteral("По ширине"), [this] {
        // Fitting changes the zoom factor without going through zoomIn or zoomOut, so the label is
        // refreshed here.
        m_preview->fitToWidth();
        showZoom();
    });
    add(QStringLiteral("WholePageBtn"), QStringLiteral("Страница целиком"), [this] {
        m_preview->fitInView();
        showZoom();
    });
    m_zoomLabel = new QLabel(this);
    bar->addWidget(m_zoomLabel);
    bar->addSeparator();
    add(QStringLiteral("CloseBtn"), QStringLiteral("Закрыть"), [this] { reject(); });
    layout->addWidget(bar);

    m_preview = new QPrintPreviewWidget(m_printer, this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    // The connection is made before updatePreview, so the first render already reaches paint.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PrintPreview::paint);
    layout->addWidget(m_preview, 1);
    m_preview->updatePreview();
    showZoom();
}

PrintPreview::~PrintPreview() {
    // The preview widget refers to the printer, so it is deleted first; deleting it here also
    // takes it out of the dialog's children before QDialog's destructor runs.
    delete m_preview;
    delete m_printer;
}

void PrintPreview::paint(QPrinter* printer) {
    report::render(m_report, *printer);
}

int PrintPreview::pageCount() const {
    return m_preview->pageCount();
}

double PrintPreview::zoom() const {
    return m_preview->zoomFactor();
}

void PrintPreview::zoomIn() {
    // Each step multiplies the factor by 1.25, so 100% becomes 125% and one zoomOut brings it back
    // to 100%.
    m_preview->zoomIn(1.25);
    showZoom();
}

void PrintPreview::zoomOut() {
    m_preview->zoomOut(1.25);
    showZoom();
}

void PrintPreview::showZoom() {
    // The factor is shown rounded to whole percent, e.g. 0.8 shows as " 80% ".
    m_zoomLabel->setText(QStringLiteral(" %1% ").arg(qRound(m_preview->zoomFactor() * 100)));
}

bool PrintPreview::savePdf() {
    FileRequest request;
    request.caption = QStringLiteral("Сохранить в PDF");
    request.directory = QDir::currentPath();
    // A report without a title is offered as "Список.pdf".
    request.fileName =
        (m_report.title.isEmpty() ? QStringLiteral("Список") : m_report.title) + QStringLiteral(".pdf");
    request.filter = QStringLiteral("Документ PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString path = m_ui.saveFile(request);
    // An empty path means the file dialog was cancelled; nothing is written.
    if (path.isEmpty())
        return false;
    if (!report::writePdf(m_report, path)) {
        m_ui.error(QStringLiteral("Не удалось записать файл %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

void PrintPreview::print() {
    QPrintDialog dialog(m_printer, this);
    // The report is rendered only after the dialog is accepted, into m_printer with whatever the
    // user chose there.
    if (m_ui.exec(dialog) == QDialog::Accepted)
        report::render(m_report, *m_printer);
}

} // namespace forms
