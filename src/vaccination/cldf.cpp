// The calendar view "График прививок по нац.календарю".
#include "vaccination/cldf.h"

#include "forms/OnActivation.h"
#include "forms/Ui.h"
#include "vaccination/PersonRecords.h"

namespace vaccination {

TfmCld::TfmCld(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : TfmDBsing(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmCld"));
    setWindowTitle(QStringLiteral("График прививок по нац.календарю"));
    using Show = forms::GridColumn::Show;
    setListDataset(dm.taCld(), {{QStringLiteral("CAL_DATE"), QStringLiteral("Дата"), 90, Show::Date},
                                {QStringLiteral("PRINAME"), QStringLiteral("Прививка"), 150, Show::Text},
                                {QStringLiteral("INF"), QStringLiteral("Инфекция"), 320, Show::Text},
                                {QStringLiteral("PRI_DATE"), QStringLiteral("Сделана"), 90, Show::Date}});
    // Each activation reads the list's person again, the first row current.
    forms::onActivation(this, [this] { guarded([this] { activateCalendar(this->dm()); }); });
}

void TfmCld::doPrint() {
    setPrintTitle(calendarTitle(dm().quVk()));
    TfmDBsing::doPrint();
}

void TfmCld::done(int result) {
    guarded([this] { closeCalendar(dm()); });
    TfmDBsing::done(result);
}

void showCalendar(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmCld w(dm, ui, parent);
    ui.exec(w);
}

} // namespace vaccination
