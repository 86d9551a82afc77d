// The preview of a laid-out report ("Предварительный просмотр"): one page at a time, zoom, page
// moves, find, print, save as PDF or export to RTF, CSV (";"), HTML, XLSX and Excel 4.0, and the
// prepared report kept as a file of its own and opened again. Any
// window room shows its prepared report here (the patient list its card, the catalogue its
// reports).
#pragma once

#include "report/Layout.h"
#include "report/Prepared.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;

namespace forms {

class Ui;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(report::PreparedReport report, const QString& title, Ui& ui, QWidget* parent = nullptr);
    // A report over many rows: its first page is shown at once and the rest laid out right after
    // that page is painted ("Стр. 1 из …" until then). The tables of `inputs` must outlive the
    // preview.
    ReportPreview(const report::Form& form, const report::ReportInputs& inputs, const QString& title, Ui& ui,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    const report::PreparedReport& report() const { return m_report; }
    // The pages laid out so far: all of them once the layout is complete.
    int pageCount() const { return m_report.pageCount(); }
    bool isComplete() const { return m_report.complete; }
    // Lays out the rest of the report now (nothing when it is whole); every command that needs
    // the whole report does this first. False, the failure shown and the preview closed, when the
    // layout fails.
    bool completeLayout();
    int currentPage() const { return m_page; } // 0-based
    void setPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    // Finds the text after the last match (from the first page at first, any letter case) and
    // shows its page; false, with a message, when it is not there.
    bool find(const QString& text);
    // Asks for a file and writes the report there in the format its filter names (the prepared
    // report itself as ".frp"); false when cancelled or failed (the failure shown).
    bool save();
    // Asks for a saved prepared report and shows it in place of the current one; false when
    // cancelled or failed (the failure shown, the current report kept).
    bool openPrepared();
    void print();

private:
    class PageView;
    void showPage();
    void completeAfterPaint();

    report::PreparedReport m_report;
    QString m_title;
    Ui& m_ui;
    int m_page = 0;
    double m_zoom = 1.0;
    int m_foundPage = -1;
    int m_foundItem = -1;
    PageView* m_view;
    QScrollArea* m_scroll;
    QLabel* m_pageLabel;
    QLineEdit* m_findEdit;
    std::optional<report::ReportInputs> m_rest; // what the rest of the report is laid out from
    bool m_completionQueued = false;
};

} // namespace forms
