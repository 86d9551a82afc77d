// The report catalogue window: its dataset over Reports, its rules and its commands.
#include "reports/Rep1.h"

#include "data/Dataset.h"
#include "forms/DbCheckBox.h"
#include "forms/ReportPreview.h"
#include "forms/Ui.h"
#include "report/DataTable.h"
#include "report/Descriptions.h"
#include "report/Export.h"
#include "report/FormXml.h"
#include "report/Layout.h"
#include "report/ListForm.h"
#include "report/ReportError.h"
#include "reports/Designer.h"
#include "reports/ExportDialog.h"
#include "reports/Loadrep.h"
#include "reports/SqlText.h"

#include <QDir>

namespace reports {

namespace {

// Thrown as a Refusal by the delete rule whenever the row still has children.
const QString childMessage = QStringLiteral("Данный отчет или группа не может быть удалена!!!");

// Every one of the window's own commands goes into this menu.
const char reportMenu[] = "&3 - Отчет";

} // namespace

// m_folder starts as the process's current directory, until a load moves it.
TfmRep1::TfmRep1(data::TdmS& dm, forms::Ui& ui, ExportOptions& exportOptions, QWidget* parent)
    : TreeWindow(dm, ui, parent), m_reports(std::make_unique<data::Dataset>(
                                      dm.connection(), QStringLiteral("taReports"), data::Kind::Cached)),
      m_exportOptions(exportOptions), m_folder(QDir::currentPath()) {
    setObjectName(QStringLiteral("TfmRep1"));
    setWindowTitle(QStringLiteral("Создание и изменение отчетов"));
    data::Dataset& r = *m_reports;
    r.setSql({QStringLiteral("select * from Reports"), QStringLiteral("where Codepr=:Codepr"),
              QStringLiteral("ORDER BY PARENT")});
    // Bound to the running program's code, so the tree lists only this program's rows.
    r.declareParam(QStringLiteral("Codepr"), QMetaType::Int, dm.run().ProgramCode);
    // The new row's key is taken inside the insert itself, over every program's rows, so that
    // two workstations never give out the same key.
    r.setInsertSql(
        {QStringLiteral("INSERT INTO Reports"),
         QStringLiteral("  (Id, Name, SQL, Report, Nodel, Codepr, PARENT)"),
         QStringLiteral("SELECT COALESCE(MAX(Id), -1) + 1, :Name, :SQL, :Report, :Nodel, :Codepr, :PARENT"),
         QStringLiteral("FROM Reports")});
    // Update and delete find the row by Old_Id, the key as it was read.
    r.setUpdateSql(
        {QStringLiteral("UPDATE Reports"), QStringLiteral("SET"),
         QStringLiteral("  Name = :Name, SQL = :SQL, Report = :Report, Nodel = :Nodel, Codepr = :Codepr, "
                        "PARENT = :PARENT"),
         QStringLiteral("WHERE"), QStringLiteral("  Id = :Old_Id")});
    r.setDeleteSql(
        {QStringLiteral("DELETE FROM Reports"), QStringLiteral("WHERE"), QStringLiteral("  Id = :Old_Id")});
    r.setBaseTable(QStringLiteral("Reports"), {QStringLiteral("Id")});
    // Hooks the default values, the parent fix, the child check and the repositioning onto the
    // dataset.
    attachRules();

    // The tree links rows by Id to PARENT, with two columns 360 and 50 pixels wide.
    setTree(r, QStringLiteral("Id"), QStringLiteral("PARENT"),
            {{QStringLiteral("Name"), QStringLiteral("Название отчета"), 360},
             {QStringLiteral("Codepr"), QStringLiteral("Код"), 50}});
    setKeyRule(nextNumber(QStringLiteral("Id")));
    // -1 is the top parent, the same value the post rule and insertDescription give a row without
    // a parent.
    setTopParent(-1);
    // Id and PARENT are not in the list of copied fields.
    setCopiedFields({QStringLiteral("Name"), QStringLiteral("SQL"), QStringLiteral("Report"),
                     QStringLiteral("Nodel"), QStringLiteral("Codepr")});
    // Hidden here; it is handed to the record fields as the editor of Nodel.
    auto* nodel = new forms::DbCheckBox(QStringLiteral("Отчет"), this);
    nodel->setObjectName(QStringLiteral("NODELCHECK"));
    nodel->bind(r, QStringLiteral("Nodel"));
    nodel->hide();
    setRecordFields({{QStringLiteral("Name"), 50, QStringLiteral("Название отчета")},
                     {QStringLiteral("Nodel"), 10, QStringLiteral("Отчет"), false, nodel}});

    // Commands with onBar false (form and query text) go only into the menu, not the toolbar.
    const struct {
        const char* id;
        const char* caption;
        QKeyCombination key;
        QStyle::StandardPixmap icon;
        void (TfmRep1::*run)();
        bool onBar;
    } own[] = {
        {printReportCommand, "&1 - Печать отчета", Qt::Key_F5, QStyle::SP_FileDialogContentsView,
         &TfmRep1::printReport, true},
        {exportCommand, "&2 - Экспорт", Qt::Key_F9, QStyle::SP_DialogSaveButton, &TfmRep1::exportResult,
         true},
        {loadCommand, "&3 - Загрузить описание отчета", Qt::Key_F3, QStyle::SP_DialogOpenButton,
         &TfmRep1::loadDescriptions, true},
        {saveDescCommand, "&4 - Сохранить описание отчета", Qt::Key_F4, QStyle::SP_DriveFDIcon,
         &TfmRep1::saveDescription, true},
        {designCommand, "&1 - Форма отчета", Qt::Key_F1, QStyle::SP_CustomBase, &TfmRep1::designForm, false},
        {queryTextCommand, "&2 - Текст запроса", Qt::Key_F2, QStyle::SP_CustomBase, &TfmRep1::editQueryText,
         false},
    };
    for (const auto& c : own) {
        // The member pointer is copied into the handler because `own` is a local array that is
        // gone once the constructor returns.
        auto run = c.run;
        addCommand({.id = QString::fromUtf8(c.id),
                    .caption = QString::fromUtf8(c.caption),
                    .icon = c.icon,
                    .key = c.key,
                    .menu = {QString::fromUtf8(reportMenu), false},
                    .toolBar = {c.onBar ? QString::fromUtf8(forms::toolbars::File) : QString(), false},
                    .handler = [this, run] {
                        (this->*run)();
                    }});
    }
    // The form is taken back from the designer after exec, whatever exec returns.
    m_designer = [this](report::Form& form, const report::ReportInputs& data, const QString& title) {
        TfmDesigner d(form, data, title, this->ui(), this);
        this->ui().exec(d);
        form = d.form();
    };
}

TfmRep1::~TfmRep1() = default;

void TfmRep1::attachRules() {
    data::Dataset& r = *m_reports;
    // A new row starts with Codepr 1 and Nodel 0.
    r.onAfterInsert([](data::Dataset& d) {
        d.setValue(QStringLiteral("Codepr"), 1);
        d.setValue(QStringLiteral("Nodel"), 0);
    });
    // A row loaded before any insert command has no remembered parent: it goes to the top.
    r.onBeforePost([](data::Dataset& d) {
        if (d.value(QStringLiteral("PARENT")).isNull())
            d.setValue(QStringLiteral("PARENT"), -1);
    });
    // Only leaves go: a group is emptied first (children of any program's rows count).
    r.onBeforeDelete([](data::Dataset& d) {
        const QVariant n =
            d.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM Reports WHERE PARENT = :P"),
                                  {{QStringLiteral("P"), d.value(QStringLiteral("Id"))}});
        if (n.toInt() > 0)
            throw data::Refusal(childMessage);
    });
    // After an insert, MAX(Id) is the key the insert's own SELECT gave the row; for an empty table
    // COALESCE(NULL, -1) + 1 makes it 0.
    r.onInWrite([this](data::Dataset& d, data::Change change, const QVariant&) {
        if (change == data::Change::Inserted)
            m_insertedId = d.connection().scalar(QStringLiteral("SELECT MAX(Id) FROM Reports"));
    });
    // After any change the dataset goes back to the row by Id; a new row's key is known only from
    // m_insertedId.
    r.setPositioner([this](data::Dataset&, data::Change change, const QVariant& key, QStringList& fields,
                           QVariantList& values) {
        fields = {QStringLiteral("Id")};
        values = {change == data::Change::Inserted ? m_insertedId : key};
    });
}

// The order is session user, period begin, period end, current date.
report::QueryValues TfmRep1::queryValues() const {
    const data::RunValues& run = dm().run();
    return {run.SessionUser, run.PeriodBegin, run.PeriodEnd, run.CurrentDate};
}

report::Form TfmRep1::currentForm() const {
    const QByteArray bytes = m_reports->value(QStringLiteral("Report")).toByteArray();
    report::Form form = report::formFromXml(bytes);
    return form;
}

// Runs the current row's SQL text for the given form with this session's query values.
std::unique_ptr<report::ReportData> TfmRep1::runQuery(const report::Form& form) const {
    return std::make_unique<report::ReportData>(
        dm().connection(), m_reports->value(QStringLiteral("SQL")).toString(), form, queryValues());
}

void TfmRep1::printReport() {
    // With no open catalogue or no current row the command does nothing.
    if (!m_reports->isActive() || m_reports->currentRow() < 0)
        return;
    const QString name = m_reports->value(QStringLiteral("Name")).toString();
    report::Form form = currentForm();
    // The query runs before the form is completed, because the list form for a row without a form
    // is built from the result's column names.
    auto data = runQuery(form);
    if (form.isEmpty())
        form = report::listForm(name, data->frDS().columnNames());
    if (form.title.isEmpty())
        form.title = name;
    // A report over a hundred thousand rows shows its first page while the rest is laid out.
    forms::ReportPreview preview(form, data->inputs(), name, ui(), this);
    ui().exec(preview);
}

void TfmRep1::exportResult() {
    if (!m_reports->isActive() || m_reports->currentRow() < 0)
        return;
    // The query runs before the dialog opens, so a failing query stops the command before any
    // export options are asked.
    auto data = runQuery(report::Form{});
    TfmExport dialog(m_exportOptions, ui(), this);
    if (ui().exec(dialog) != QDialog::Accepted)
        return;
    report::exportTable(data->frDS(), dialog.format(), dialog.path());
    ui().message(QStringLiteral("Экспорт завершен: %1").arg(dialog.path()));
}

void TfmRep1::loadDescriptions() {
    // Each description the load window accepts goes through insertDescription; when no file was
    // chosen, the description folder stays as it was.
    TfmLoadrep window(
        ui(), [this](const report::Description& d) { insertDescription(d); }, this);
    ui().exec(window);
    if (!window.fileName().isEmpty())
        m_folder = QFileInfo(window.fileName()).absolutePath();
}

void TfmRep1::insertDescription(const report::Description& d) {
    data::Dataset& r = *m_reports;
    // The parent is read before insert(), which moves to the new row; in an empty catalogue it
    // stays null and becomes -1.
    const QVariant parent = r.currentRow() >= 0 ? r.value(QStringLiteral("PARENT")) : QVariant();
    r.insert();
    try {
        r.setValue(QStringLiteral("PARENT"), parent.isNull() ? QVariant(-1) : parent);
        r.setValue(QStringLiteral("Name"), d.name);
        r.setValue(QStringLiteral("SQL"), d.sql);
        r.setValue(QStringLiteral("Report"), d.form);
        r.post();
    } catch (...) {
        if (r.isEditing())
            r.cancel();
        throw;
    }
}

void TfmRep1::saveDescription() {
    if (!m_reports->isActive() || m_reports->currentRow() < 0)
        return;
    const QString name = m_reports->value(QStringLiteral("Name")).toString();
    QByteArray form = m_reports->value(QStringLiteral("Report")).toByteArray();
    // A row without a form is saved with an empty form's XML, so the description always carries a
    // form.
    if (form.isEmpty())
        form = report::formToXml(report::Form{});
    report::formFromXml(form); // a form this program cannot read is not written out as its own
    // Written to the description folder, which the last load set.
    report::saveDescription(m_folder, {name, m_reports->value(QStringLiteral("SQL")).toString(), form});
    ui().message(QStringLiteral("Отчет ") + name + QStringLiteral(" успешно сохранен!"));
}

void TfmRep1::designForm() {
    if (!m_reports->isActive() || m_reports->currentRow() < 0)
        return;
    // A stored form that cannot be read stops here: it is never replaced by an empty one.
    report::Form form = currentForm();
    const QString name = m_reports->value(QStringLiteral("Name")).toString();
    // The query runs so the designer works over the report's real data.
    auto data = runQuery(form);
    if (form.title.isEmpty())
        form.title = name;
    m_designer(form, data->inputs(), name);
    data::Dataset& r = *m_reports;
    // The designed form is stored as XML and posted after every designer run.
    r.edit();
    r.setValue(QStringLiteral("Report"), report::formToXml(form));
    r.post();
}

void TfmRep1::editQueryText() {
    if (!m_reports->isActive() || m_reports->currentRow() < 0)
        return;
    // The query text is written back only when the dialog is accepted.
    TfmSqlText dialog(m_reports->value(QStringLiteral("SQL")).toString(), this);
    if (ui().exec(dialog) != QDialog::Accepted)
        return;
    data::Dataset& r = *m_reports;
    r.edit();
    r.setValue(QStringLiteral("SQL"), dialog.text());
    r.post();
}

// The window lives only for the modal run.
void showReportCatalogue(data::TdmS& dm, forms::Ui& ui, ExportOptions& exportOptions, QWidget* parent) {
    TfmRep1 window(dm, ui, exportOptions, parent);
    ui.exec(window);
}

} // namespace reports
