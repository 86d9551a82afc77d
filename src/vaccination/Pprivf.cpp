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

using namespace Qt::StringLiterals;

namespace vaccination {

namespace {
// `status` gives the status of a row's infection: the column that shows it and its colour.
forms::GridColumns cardColumns(const std::function<QString(int row)>& status) {
    using Show = forms::GridColumn::Show;
    // The STATUS column has no stored value. Both its text and its colour are computed per row
    // from the status callback, so they always agree.
    return {{u"PRI_DATE"_s, u"Дата"_s, 120, Show::Date},
            {.field = u"STATUS"_s,
             .caption = u"Состояние"_s,
             .width = 90,
             .show = Show::Text,
             .value = [status](int row) { return QVariant(status(row)); },
             .colour =
                 [status](int row) {
                     return statusColour(status(row));
                 }},
            {u"NAME"_s, u"Прививка"_s, 200, Show::Text},
            {u"NAMEINF"_s, u"Инфекция"_s, 160, Show::Text, false, false},
            {u"DOZA"_s, u"Доза"_s, 50, Show::Number},
            {u"SERIA"_s, u"Серия"_s, 80, Show::Text},
            {u"GRNAME"_s, u"Вакцина"_s, 160, Show::Text},
            {u"EPID"_s, u"Эпид."_s, 45, Show::Check},
            {u"NP"_s, u"Нац.проект"_s, 70, Show::Check},
            {u"EKSTR"_s, u"Экстр."_s, 45, Show::Check},
            {u"DATENEXT"_s, u"Дата след."_s, 85, Show::Date},
            {u"NAMENEXT"_s, u"След."_s, 200, Show::Text}};
}

} // namespace

// The status callback captures this before m_forecast is built. rowStatus returns an empty string
// while m_forecast is null, which covers any call made during the base constructor.
TfmPpriv::TfmPpriv(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : PersonRecordsWindow(dm, ui, dm.taPr(), cardColumns([this](int row) { return rowStatus(row); }),
                          activateCard, closeCard, parent),
      m_forecast(std::make_unique<PersonForecast>(dm)) {
    setObjectName(QStringLiteral("TfmPpriv"));
    setWindowTitle(QStringLiteral("Прививки"));
    setKeyField(QStringLiteral("PRI_IDS"));
    // Rows are grouped by the infection name, the same text rowStatus uses to find a status.
    grid().groupBy({QStringLiteral("NAMEINF")});
    m_overdue = new QLabel(this);
    m_overdue->setObjectName(QStringLiteral("OverdueLabel"));
    topArea()->addWidget(m_overdue);
    // The count follows every change of the card: it is read again on each activation.
    forms::onActivation(this, [this] { guarded([this] { showOverdue(); }); });
    // The forecast is read once at construction, and onActivation reads it again after every
    // dialog opened from the card.
    guarded([this] { showOverdue(); });
}

TfmPpriv::~TfmPpriv() = default;

QString TfmPpriv::rowStatus(int row) const {
    // Each row shows where its infection stands today.
    if (!m_forecast)
        return {};
    const data::Dataset& pr = dm().taPr();
    // The status is looked up by the row's infection name, so every row of one infection shows the
    // same status.
    return m_forecast->statusOf(pr.valueAt(row, pr.fieldIndex(QStringLiteral("NAMEINF"))).toString());
}

void TfmPpriv::showOverdue() {
    const data::Dataset& people = dm().quPeople();
    // With no active person list or no current row, the forecast is read for person 0.
    m_forecast->read(
        people.isActive() && people.currentRow() >= 0 ? people.value(QStringLiteral("ID")).toInt() : 0,
        dm().run().CurrentDate);
    const QStringList overdue = m_forecast->overdue();
    // For example, two overdue infections A and B give "Просрочено: 2 (A, B)". None gives
    // "Просрочено: 0" with the default style.
    QString text = QStringLiteral("Просрочено: %1").arg(overdue.size());
    if (!overdue.isEmpty())
        text += QStringLiteral(" (%1)").arg(overdue.join(QStringLiteral(", ")));
    m_overdue->setText(text);
    // The colour repeats what the words say, for the eye; print and screen readers take the words.
    m_overdue->setStyleSheet(overdue.isEmpty() ? QString()
                                               : QStringLiteral("color: #b00000; font-weight: bold;"));
}

void TfmPpriv::addRecord() {
    // The entry puts taPr into insert mode before the editor is shown. editVaccination then
    // cancels anything left unposted and finishes the entry.
    VaccinationEntry entry(dm());
    entry.startAdding();
    editVaccination(dm(), ui(), entry, this);
}

void TfmPpriv::editRecord() {
    // The same as addRecord, with taPr put into edit mode on the current record instead.
    VaccinationEntry entry(dm());
    entry.startEditing();
    editVaccination(dm(), ui(), entry, this);
}

void showVaccinations(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    // The card lives on the stack, so it is released as soon as the modal exec returns.
    TfmPpriv w(dm, ui, parent);
    ui.exec(w);
}

} // namespace vaccination
