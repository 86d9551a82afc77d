// "Создание и изменение отчетов": the report catalogue, a tree of groups and reports kept in the
// table Reports (this program's rows), each report a query text and a form. The window prints a
// report for the reporting period, exports its query result, designs its form, edits its query
// text, and saves and loads report descriptions.
#pragma once

#include "forms/TreeWindow.h"
#include "report/Form.h"
#include "report/ReportQuery.h"

#include <functional>
#include <memory>

namespace report {
struct Description;
class ReportData;
} // namespace report

namespace reports {

struct ExportOptions;

// Command names of the catalogue's own commands.
inline constexpr char printReportCommand[] = "PrintRepBtn"; // "&1 - Печать отчета", F5
inline constexpr char exportCommand[] = "ExportBtn";        // "&2 - Экспорт", F9
inline constexpr char loadCommand[] = "LoadBtn"; // "&3 - Загрузить описание отчета", F3
inline constexpr char saveDescCommand[] = "SaveDescBtn"; // "&4 - Сохранить описание отчета", F4
inline constexpr char designCommand[] = "DesignBtn"; // "&1 - Форма отчета", F1
inline constexpr char queryTextCommand[] = "SqlBtn"; // "&2 - Текст запроса", F2

class TfmRep1 : public forms::TreeWindow {
    Q_OBJECT
public:
    TfmRep1(data::TdmS& dm, forms::Ui& ui, ExportOptions& exportOptions, QWidget* parent = nullptr);
    ~TfmRep1() override;

    data::Dataset& catalogue() const { return *m_reports; }

    // The folder descriptions are saved to: the window's own, set by the last description
    // loaded (the program's working folder at first).
    QString descriptionFolder() const { return m_folder; }
    void setDescriptionFolder(const QString& folder) { m_folder = folder; }

    // The designer the window opens on F1: it edits the form over the report's data and returns
    // whether it closed normally. Tests put their own in its place.
    using Designer =
        std::function<void(report::Form& form, const report::ReportInputs& data, const QString& title)>;
    void setDesigner(Designer designer) { m_designer = std::move(designer); }

    // The commands, as their keys run them.
    void printReport();
    void exportResult();
    void loadDescriptions();
    void saveDescription();
    void designForm();
    void editQueryText();
    // A checked description as a new row under the remembered parent (the load window's insert).
    void insertDescription(const report::Description& d);

    // The current report's form: an empty form when the row has none (never another report's).
    // Throws ReportError when the stored form cannot be read.
    report::Form currentForm() const;
    report::QueryValues queryValues() const;

private:
    std::unique_ptr<report::ReportData> runQuery(const report::Form& form) const;
    void attachRules();

    std::unique_ptr<data::Dataset> m_reports;
    ExportOptions& m_exportOptions;
    Designer m_designer;
    QString m_folder;
    QVariant m_insertedId;
};

// Opens the catalogue modally.
void showReportCatalogue(data::TdmS& dm, forms::Ui& ui, ExportOptions& exportOptions, QWidget* parent);

} // namespace reports
