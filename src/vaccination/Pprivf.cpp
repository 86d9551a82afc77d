// The vaccination card "Прививки".
#include "vaccination/Pprivf.h"

#include "forms/GroupGrid.h"
#include "forms/OnActivation.h"
#include "forms/Ui.h"
#include "vaccination/PersonForecast.h"
#include "vaccination/PersonRecords.h"
#include "vaccination/Preditf.h"
#include "vaccination/VaccinationEntry.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vaccination {

namespace {
// `status` gives the status of a row's infection: the column that shows it and its colour.
forms::GridColumns cardColumns(const std::function<QString(int row)>& status) {
    using Show = forms::GridColumn::Show;
    const auto s = [](const char* t) {
        return QString::fromUtf8(t);
    };
    return {{s("PRI_DATE"), s("Дата"), 120, Show::Date},
            {.field = s("STATUS"),
             .caption = s("Состояние"),
             .width = 90,
             .show = Show::Text,
             .value = [status](int row) { return QVariant(status(row)); },
             .colour =
                 [status](int row) {
                     return statusColour(status(row));
                 }},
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

} // namespace

TfmPpriv::TfmPpriv(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : PersonRecordsWindow(dm, ui, dm.taPr(), cardColumns([this](int row) { return rowStatus(row); }),
                          activateCard, closeCard, parent),
      m_forecast(std::make_unique<PersonForecast>(dm)) {
    setObjectName(QStringLiteral("TfmPpriv"));
    setWindowTitle(QStringLiteral("Прививки"));
    setKeyField(QStringLiteral("PRI_IDS"));
    grid().groupBy({QStringLiteral("NAMEINF")});
    m_overdue = new QLabel(this);
    m_overdue->setObjectName(QStringLiteral("OverdueLabel"));
    topArea()->addWidget(m_overdue);
    // The count follows every change of the card: it is read again on each activation.
    forms::onActivation(this, [this] { guarded([this] { showOverdue(); }); });
    guarded([this] { showOverdue(); });
}

TfmPpriv::~TfmPpriv() = default;

QString TfmPpriv::rowStatus(int row) const {
    // Each row shows where its infection stands today.
    if (!m_forecast)
        return {};
    const data::Dataset& pr = dm().taPr();
    return m_forecast->statusOf(pr.valueAt(row, pr.fieldIndex(QStringLiteral("NAMEINF"))).toString());
}

void TfmPpriv::showOverdue() {
    const data::Dataset& people = dm().quPeople();
    m_forecast->read(
        people.isActive() && people.currentRow() >= 0 ? people.value(QStringLiteral("ID")).toInt() : 0,
        dm().run().CurrentDate);
    const QStringList overdue = m_forecast->overdue();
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
