// The calendar view "График прививок по нац.календарю".
#include "vaccination/cldf.h"

#include "forms/OnActivation.h"
#include "forms/Ui.h"
#include "vaccination/PersonForecast.h"
#include "vaccination/PersonRecords.h"

namespace vaccination {

TfmCld::TfmCld(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : TfmDBsing(dm, ui, parent), m_forecast(std::make_unique<PersonForecast>(dm)) {
    setObjectName(QStringLiteral("TfmCld"));
    setWindowTitle(QStringLiteral("График прививок по нац.календарю"));
    using Show = forms::GridColumn::Show;
    setListDataset(dm.taCld(), {{QStringLiteral("CAL_DATE"), QStringLiteral("Дата"), 90, Show::Date},
                                {QStringLiteral("PRINAME"), QStringLiteral("Прививка"), 150, Show::Text},
                                {QStringLiteral("INF"), QStringLiteral("Инфекция"), 320, Show::Text},
                                {QStringLiteral("PRI_DATE"), QStringLiteral("Сделана"), 90, Show::Date},
                                {.field = QStringLiteral("STATUS"),
                                 .caption = QStringLiteral("Состояние"),
                                 .width = 90,
                                 .show = Show::Text,
                                 .value = [this](int row) { return QVariant(rowStatus(row)); },
                                 .colour =
                                     [this](int row) {
                                         return statusColour(rowStatus(row));
                                     }}});
    // Each activation reads the list's person again, the first row current.
    // The statuses are those of the person's forecast on the working day.
    forms::onActivation(this, [this] {
        guarded([this] {
            const data::Dataset& list = this->dm().quVk();
            m_forecast->read(
                list.isActive() && list.currentRow() >= 0 ? list.value(QStringLiteral("ID")).toInt() : 0,
                this->dm().run().CurrentDate);
            activateCalendar(this->dm());
        });
    });
}

TfmCld::~TfmCld() = default;

// A row given is done; the infection's next procedure takes the forecast's status; a later one is
// not yet due.
QString TfmCld::rowStatus(int row) const {
    const data::Dataset& cld = dm().taCld();
    const auto at = [&](const char* field) {
        return cld.valueAt(row, cld.fieldIndex(QString::fromLatin1(field)));
    };
    return m_forecast->statusOf(at("INF").toString(), at("PRINAME").toString(), !at("PRI_DATE").isNull());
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
