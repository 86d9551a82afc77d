// The preview of a laid-out report: the page view, its tool bar and keys, find, print and save.
#include "forms/ReportPreview.h"

#include "forms/Ui.h"
#include "report/Export.h"
#include "report/PreparedFile.h"
#include "report/Render.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace forms {

namespace {

// setZoom clamps every zoom to 25% through 400%.
constexpr double minZoom = 0.25;
constexpr double maxZoom = 4.0;

// The formats of "Сохранить", in the order the file dialog offers them.
struct SaveFormat {
    const char* filter;
    report::ExportFormat format;
};
// The file dialog lists these filters in this order, and the prepared-report filter comes last;
// save decides what to write by the chosen file's suffix.
constexpr SaveFormat saveFormats[] = {
    {"Документ PDF (*.pdf)", report::ExportFormat::Pdf},
    {"Документ RTF (*.rtf)", report::ExportFormat::Rtf},
    {"Текст CSV, разделитель «;» (*.csv)", report::ExportFormat::Csv},
    {"Страница HTML (*.html)", report::ExportFormat::Html},
    {"Книга Excel (*.xlsx)", report::ExportFormat::Xlsx},
    {"Лист Microsoft Excel 4.0 (*.xls)", report::ExportFormat::Xls},
};

// The prepared report itself: its pages as laid out, to be opened again in the preview.
const QString preparedFilter = QStringLiteral("Готовый отчет (*.frp)");

} // namespace

// One page on a white sheet, painted at the preview's zoom; a found text is marked.
class ReportPreview::PageView : public QWidget {
public:
    // The view is created without a parent; the scroll area takes it over through setWidget. It
    // reads its page, zoom and found item from the owner.
    explicit PageView(ReportPreview& owner) : QWidget(nullptr), m_owner(owner) {
        setObjectName(QStringLiteral("Page"));
        setAutoFillBackground(false);
    }
    // Pixels per millimetre are zoom times logical DPI over 25.4: at 96 DPI and zoom 1 that is
    // about 3.78, so a 210 mm page is about 794 pixels wide.
    double dotsPerMm() const { return m_owner.m_zoom * logicalDpiX() / 25.4; }
    QSize sheetSize() const {
        const auto& r = m_owner.m_report;
        return QSize(int(std::lround(r.pageWidth * dotsPerMm())),
                     int(std::lround(r.pageHeight * dotsPerMm())));
    }
    void relayout() {
        // The widget's fixed size is the sheet plus a 12-pixel margin on every side; the scroll
        // area scrolls when this exceeds its viewport.
        setFixedSize(sheetSize() + QSize(2 * margin, 2 * margin));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const QRect sheet(QPoint(margin, margin), sheetSize());
        // A darker copy shifted 3 pixels down and right is painted under the sheet as its shadow.
        p.fillRect(sheet.translated(3, 3), QColor(0x50, 0x50, 0x50));
        p.fillRect(sheet, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Translating and clipping to the sheet lets paintPage draw in sheet coordinates without
        // spilling into the grey margin.
        p.translate(sheet.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), sheet.size()));
        const double dpm = dotsPerMm();
        // The highlight is drawn only on the page holding the match, and before the page content,
        // so the text stays on top of it.
        if (m_owner.m_foundPage == m_owner.m_page && m_owner.m_foundItem >= 0) {
            const QRectF r =
                m_owner.m_report.pages[size_t(m_owner.m_page)].items[size_t(m_owner.m_foundItem)].rect;
            p.fillRect(QRectF(r.x() * dpm, r.y() * dpm, r.width() * dpm, r.height() * dpm),
                       QColor(255, 240, 120));
        }
        report::paintPage(p, m_owner.m_report, m_owner.m_page, dpm);
        // Every paint asks for the rest of the layout; the first paint queues it and later ones
        // return at once.
        m_owner.completeAfterPaint();
    }

private:
    static constexpr int margin = 12;
    ReportPreview& m_owner;
};

ReportPreview::ReportPreview(report::PreparedReport report, const QString& title, Ui& ui, QWidget* parent)
    : QDialog(parent), m_report(std::move(report)), m_title(title), m_ui(ui) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title.isEmpty() ? QStringLiteral("Предварительный просмотр")
                                   : QStringLiteral("Предварительный просмотр - ") + title);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(960, 760);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(QStringLiteral("Просмотр"), this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Window-context shortcuts work from any widget in the dialog; the tooltip shows the key in
    // the platform's own notation when there is one.
    auto add = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        if (!key.isEmpty())
            a->setToolTip(text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                          QLatin1Char(')'));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("PrintBtn"), QStringLiteral("Печать"), QKeySequence(Qt::CTRL | Qt::Key_P),
        [this] { print(); });
    add(QStringLiteral("SaveBtn"), QStringLiteral("Сохранить"), QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { save(); });
    add(QStringLiteral("OpenBtn"), QStringLiteral("Открыть"), QKeySequence(Qt::CTRL | Qt::Key_O),
        [this] { openPrepared(); });
    bar->addSeparator();
    add(QStringLiteral("FirstBtn"), QStringLiteral("|<"), QKeySequence(Qt::CTRL | Qt::Key_Home),
        [this] { setPage(0); });
    // setPage clamps, so PageUp on the first page leaves it where it is.
    add(QStringLiteral("PriorBtn"), QStringLiteral("<"), QKeySequence(Qt::Key_PageUp),
        [this] { setPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    // Wide enough for the longest report's count of pages.
    m_pageLabel->setMinimumWidth(
        m_pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("Стр. 88888 из 88888")) + 12);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    add(QStringLiteral("NextBtn"), QStringLiteral(">"), QKeySequence(Qt::Key_PageDown),
        [this] { setPage(m_page + 1); });
    add(QStringLiteral("LastBtn"), QStringLiteral(">|"), QKeySequence(Qt::CTRL | Qt::Key_End), [this] {
        // The whole report is laid out first, so the last page is the real last one and not the
        // last page built so far.
        if (completeLayout())
            setPage(pageCount() - 1);
    });
    bar->addSeparator();
    add(QStringLiteral("ZoomInBtn"), QStringLiteral("Увеличить"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
        [this] { zoomIn(); });
    add(QStringLiteral("ZoomOutBtn"), QStringLiteral("Уменьшить"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
        [this] { zoomOut(); });
    add(QStringLiteral("FitWidthBtn"), QStringLiteral("По ширине"), QKeySequence(Qt::CTRL | Qt::Key_0),
        [this] { fitWidth(); });
    bar->addSeparator();
    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("FindEdit"));
    m_findEdit->setPlaceholderText(QStringLiteral("Найти текст"));
    m_findEdit->setMaximumWidth(220);
    bar->addWidget(m_findEdit);
    connect(m_findEdit, &QLineEdit::returnPressed, this, [this] { find(m_findEdit->text()); });
    add(QStringLiteral("FindBtn"), QStringLiteral("Найти"), QKeySequence(Qt::Key_F3), [this] {
        // F3 with an empty find line moves focus there instead of searching.
        if (m_findEdit->text().isEmpty())
            m_findEdit->setFocus();
        else
            find(m_findEdit->text());
    });
    QAction* findFocus = new QAction(this);
    findFocus->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(findFocus, &QAction::triggered, this, [this] {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
    });
    // The Ctrl+F action has no button; it is added to the dialog so that its shortcut still works.
    addAction(findFocus);
    bar->addSeparator();
    add(QStringLiteral("CloseBtn"), QStringLiteral("Закрыть"), QKeySequence(), [this] { reject(); });
    layout->addWidget(bar);

    m_view = new PageView(*this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("PageScroll"));
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    // The pages have the keys first, so that Ctrl+Home and Ctrl+End move through the report
    // instead of through the find line's text.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFocus();
    // The first page is shown at once; its first paint starts the rest of the layout.
    showPage();
}

ReportPreview::ReportPreview(const report::Form& form, const report::ReportInputs& inputs,
                             const QString& title, Ui& ui, QWidget* parent)
    : ReportPreview(report::buildFirstPages(form, inputs, 1), title, ui, parent) {
    if (!m_report.complete)
        m_rest = inputs;
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showPage() {
    // While the layout is unfinished the total shows as "…"; a report with no pages shows page 0.
    const QString count = m_report.complete ? QString::number(pageCount()) : QStringLiteral("…");
    m_pageLabel->setText(QStringLiteral("Стр. %1 из %2").arg(pageCount() ? m_page + 1 : 0).arg(count));
    m_view->relayout();
}

// The rest is laid out once the first page is on the screen, from the event loop.
void ReportPreview::completeAfterPaint() {
    if (m_report.complete || m_completionQueued)
        return;
    // The flag allows at most one queued completion, however many paints come before it runs.
    m_completionQueued = true;
    // The queued call runs from the event loop after paintEvent returns, so the first page is on
    // screen before the long layout starts.
    QMetaObject::invokeMethod(
        this, [this] { completeLayout(); }, Qt::QueuedConnection);
}

bool ReportPreview::completeLayout() {
    if (m_report.complete)
        return true;
    // m_rest is always set while the report is incomplete, so it can be dereferenced here; it is
    // cleared after either outcome.
    const bool done = m_ui.guarded([this] { m_report = report::buildReport(*m_report.form, *m_rest); });
    m_rest.reset();
    if (!done) {
        // Nothing is printed or saved from a report that could not be laid out whole.
        m_report.pages.clear();
        m_report.complete = true;
        reject();
        return false;
    }
    showPage();
    return true;
}

void ReportPreview::setPage(int page) {
    // The full layout is forced only when moving past the pages built so far, e.g. PageDown on the
    // last page built.
    if (page >= pageCount() && !completeLayout())
        return;
    // The page is clamped to the valid range; with no pages it stays 0.
    const int p = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (p == m_page)
        return;
    m_page = p;
    showPage();
    // A new page always starts scrolled to its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoom(double zoom) {
    // Limits apply after the step, so 4.0 * 1.25 = 5.0 is kept at 4.0.
    m_zoom = std::clamp(zoom, minZoom, maxZoom);
    showPage();
}

void ReportPreview::zoomIn() {
    setZoom(m_zoom * 1.25);
}

void ReportPreview::zoomOut() {
    setZoom(m_zoom / 1.25);
}

void ReportPreview::fitWidth() {
    const double sheet = m_report.pageWidth * logicalDpiX() / 25.4;
    // 30 pixels less than the viewport leaves room for the view's two 12-pixel margins.
    setZoom((m_scroll->viewport()->width() - 30) / sheet);
}

bool ReportPreview::find(const QString& text) {
    // Searching needs the complete report, since a match may lie on a page not yet laid out.
    if (text.isEmpty() || !completeLayout() || pageCount() == 0)
        return false;
    // Start after the last match; the search goes round to the first page once.
    int page = m_foundPage >= 0 ? m_foundPage : 0;
    int item = m_foundPage >= 0 ? m_foundItem + 1 : 0;
    // The loop visits pageCount + 1 pages, so the starting page is searched again from item 0 to
    // cover items before the last match: with 3 pages and the last match at page 1, item 5, it
    // visits page 1 from item 6, then pages 2, 0 and 1.
    for (int step = 0; step <= pageCount(); ++step) {
        const auto& items = m_report.pages[size_t(page)].items;
        for (; item < int(items.size()); ++item)
            if (items[size_t(item)].text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = item;
                // m_page is set directly rather than through setPage, so the scroll position is
                // kept.
                m_page = page;
                showPage();
                return true;
            }
        page = (page + 1) % pageCount();
        item = 0;
    }
    // After a miss the next search starts again from the first page; update removes the old
    // highlight.
    m_foundPage = m_foundItem = -1;
    m_view->update();
    m_ui.message(QStringLiteral("Текст «%1» не найден").arg(text));
    return false;
}

bool ReportPreview::save() {
    FileRequest request;
    request.caption = QStringLiteral("Сохранить отчет");
    request.directory = QDir::homePath();
    request.fileName = m_title.isEmpty() ? QStringLiteral("Отчет.pdf") : m_title + QStringLiteral(".pdf");
    QStringList filters;
    for (const SaveFormat& f : saveFormats)
        filters << QString::fromUtf8(f.filter);
    filters << preparedFilter;
    request.filter = filters.join(QStringLiteral(";;"));
    request.defaultSuffix = QStringLiteral("pdf");
    const QString path = m_ui.saveFile(request);
    // The layout is completed only after a file has been chosen, so cancelling costs nothing.
    if (path.isEmpty() || !completeLayout())
        return false;
    return m_ui.guarded([&] {
        // A suffix of "frp", in any case, saves the laid-out pages; anything else goes to
        // exportReport.
        if (QFileInfo(path).suffix().compare(QStringLiteral("frp"), Qt::CaseInsensitive) == 0)
            report::savePrepared(m_report, path);
        else
            report::exportReport(m_report, path, m_title);
    });
}

bool ReportPreview::openPrepared() {
    FileRequest request;
    request.caption = QStringLiteral("Открыть готовый отчет");
    request.directory = QDir::homePath();
    request.filter = preparedFilter;
    const QString path = m_ui.openFile(request);
    if (path.isEmpty())
        return false;
    return m_ui.guarded([&] {
        // The loaded report replaces the current one whole; m_rest and the found item are cleared
        // so nothing from the old report is completed or highlighted.
        m_report = report::loadPrepared(path);
        m_rest.reset();
        m_foundPage = m_foundItem = -1;
        m_page = 0;
        showPage();
        m_scroll->verticalScrollBar()->setValue(0);
    });
}

void ReportPreview::print() {
    if (!completeLayout())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    // The page size takes the shorter side as width, and the orientation comes from the report:
    // 297 × 210 mm gives a 210 × 297 page in landscape.
    printer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(std::min(m_report.pageWidth, m_report.pageHeight),
                                     std::max(m_report.pageWidth, m_report.pageHeight)),
                              QPageSize::Millimeter),
                    m_report.pageWidth > m_report.pageHeight ? QPageLayout::Landscape : QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    // Zero margins and full-page mode make printer coordinates start at the sheet's corner, as the
    // report's item positions do.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печать"));
    if (m_ui.exec(dialog) != QDialog::Accepted)
        return;
    // A false result from renderPages is shown as an error; a cancelled printer dialog returns
    // earlier without one.
    if (!report::renderPages(m_report, printer))
        m_ui.error(QStringLiteral("Не удалось напечатать отчет"));
}

} // namespace forms
