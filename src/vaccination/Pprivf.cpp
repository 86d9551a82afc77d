// The vaccination card "Прививки".
#include "vaccination/Pprivf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "vaccination/PersonRecords.h"
#include "vaccination/Preditf.h"
#include "vaccination/VaccinationEntry.h"

namespace vaccination {

namespace {
forms::GridColumns cardColumns() {
    using Show = forms::GridColumn::Show;
    const auto s = [](const char* t) {
        return QString::fromUtf8(t);
    };
    return {{s("PRI_DATE"), s("Дата"), 120, Show::Date},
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
    : PersonRecordsWindow(dm, ui, dm.taPr(), cardColumns(), activateCard, closeCard, parent) {
    setObjectName(QStringLiteral("TfmPpriv"));
    setWindowTitle(QStringLiteral("Прививки"));
    setKeyField(QStringLiteral("PRI_IDS"));
    grid().groupBy({QStringLiteral("NAMEINF")});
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
