// The vaccination card "Прививки".
#include "vaccination/Pprivf.h"

#include "db/procedures/Procedures.h"
#include "forms/GroupGrid.h"
#include "forms/OnActivation.h"
#include "forms/Ui.h"
#include "vaccination/PersonRecords.h"
#include "vaccination/Preditf.h"
#include "vaccination/VaccinationEntry.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vaccination {

namespace {
forms::GridColumns cardColumns() {
    using Show = forms::GridColumn::Show;
    const auto s = [](const char* t) {
        return QString::fromUtf8(t);
    };
    return {{s("PRI_DATE"), s("Дата"), 100, Show::Date},
            {s("NAME"), s("Прививка"), 200, Show::Text},
            {s("NAMEINF"), s("Инфекция"), 160, Show::Text, false, false},
            {s("DOZA"), s("Доза"), 50, Show::Number},
            {s("SERIA"), s("Серия"), 80, Show::Text},
            {s("GRNAME"), s("Вакцина"), 160, Show::Text},
            {s("EPID"), s("Эпид."), 45, Show::Check},
            {s("NP"), s("Нац.проект"), 70, Show::Check},
            {s("EKSTR"), s("Экстр."), 45, Show::Check},
            {s("DATENEXT"), s("Дата след."), 85, Show::Date},
            {s("NAMENEXT"), s("След."), 200, Show::Text}};
}

data::DatasetDecl forecastDecl() {
    return data::DatasetDecl::make(QStringLiteral("spPrognoz"), data::Kind::Procedure)
        .call(QStringLiteral("RETPROGNOZ"))
        .param(QStringLiteral("ID"), QMetaType::Int)
        .param(QStringLiteral("DATE"), QMetaType::QDate);
}
} // namespace

TfmPpriv::TfmPpriv(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : PersonRecordsWindow(dm, ui, dm.taPr(), cardColumns(), activateCard, closeCard, parent) {
    setObjectName(QStringLiteral("TfmPpriv"));
    setWindowTitle(QStringLiteral("Прививки"));
    setKeyField(QStringLiteral("PRI_IDS"));
    grid().groupBy({QStringLiteral("NAMEINF")});
    m_forecast = std::make_unique<data::Dataset>(dm.connection(), forecastDecl());
    db::Procedures* procedures = &dm.procedures();
    m_forecast->setProcedureRunner([procedures](const QString& name, const QVariantMap& args) {
        const db::ProcResult r = procedures->call(name, args);
        return data::ProcedureAnswer{r.columns, r.rows, r.returnValue};
    });
    m_overdue = new QLabel(this);
    m_overdue->setObjectName(QStringLiteral("OverdueLabel"));
    topArea()->addWidget(m_overdue);
    // The count follows every change of the card: it is read again on each activation.
    forms::onActivation(this, [this] { guarded([this] { showOverdue(); }); });
    guarded([this] { showOverdue(); });
}

TfmPpriv::~TfmPpriv() = default;

void TfmPpriv::showOverdue() {
    const int person = dm().quPeople().isActive() ? dm().quPeople().value(QStringLiteral("ID")).toInt() : 0;
    QStringList overdue;
    if (person > 0) {
        data::Dataset& f = *m_forecast;
        f.close();
        f.setParam(QStringLiteral("ID"), person);
        f.setParam(QStringLiteral("DATE"), dm().run().CurrentDate);
        f.open();
        const int status = f.fieldIndex(QStringLiteral("STATUS")),
                  name = f.fieldIndex(QStringLiteral("NOSOLOGY"));
        for (int row = 0; row < f.recordCount(); ++row)
            if (f.valueAt(row, status).toString() == QStringLiteral("Просрочено"))
                overdue << f.valueAt(row, name).toString().trimmed();
    }
    QString text = QStringLiteral("Просрочено: %1").arg(overdue.size());
    if (!overdue.isEmpty())
        text += QStringLiteral(" (%1)").arg(overdue.join(QStringLiteral(", ")));
    m_overdue->setText(text);
    // The colour repeats what the words say, for the eye; print and screen readers take the words.
    m_overdue->setStyleSheet(overdue.isEmpty() ? QString()
                                               : QStringLiteral("color: #b00000; font-weight: bold;"));
}

void TfmPpriv::addRecord() {
    VaccinationEntry entry(dm());
    entry.startAdding();
    editVaccination(dm(), ui(), entry, this);
}

void TfmPpriv::editRecord() {
    VaccinationEntry entry(dm());
    entry.startEditing();
    editVaccination(dm(), ui(), entry, this);
}

void showVaccinations(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmPpriv w(dm, ui, parent);
    ui.exec(w);
}

} // namespace vaccination
