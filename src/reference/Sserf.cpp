// The serology investigations "Серологические исследования".
#include "reference/Sserf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Controls.h"

using namespace Qt::StringLiterals;

namespace reference {

// Opens the shared series table when it is closed, lays the list out in infection and
// investigation groups, builds the record dialog from two lookups and three plain fields, and
// replaces the insert and edit actions.
TfmSser::TfmSser(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSser"));
    setWindowTitle(u"Серологические исследования"_s);
    data::Dataset& series = dm.taSser();
    // An already open series is left as it stands, keeping its current row.
    if (!series.isActive())
        series.open();
    setListDataset(series, {{u"SER_NAME"_s, u"Описание"_s, 240},
                            {u"TITR"_s, u"Титр"_s, 100},
                            {u"NAME"_s, u"Инфекция"_s, 200},
                            {u"ISSL_NAME"_s, u"Исследование"_s, 240}});
    setKeyField(u"SER_CODE"_s);
    // Rows group by infection, then by investigation within it; both grouping columns are then
    // hidden, as their values already head the groups.
    grid().groupBy({u"NAME"_s, u"ISSL_NAME"_s});
    grid().setColumnVisible(u"NAME"_s, false);
    grid().setColumnVisible(u"ISSL_NAME"_s, false);
    // Each lookup ties a series column to the key of its source table, COD_INF to taInf.COD and
    // COD_ISS to taIssl.ISSL_CODE, and shows the listed columns in its drop-down.
    setRecordFields({forms::RecordField{u"COD_INF"_s, 40, u"Инфекция"_s, false,
                                        lookupOf(series, u"COD_INF"_s, dm.taInf(), u"COD"_s,
                                                 {{u"NAME"_s, u"Инфекция"_s, 240},
                                                  {u"N_SOCR"_s, u"Кр.название"_s, 100},
                                                  {u"COD"_s, u"Код"_s, 50}},
                                                 false, this)},
                     forms::RecordField{
                         u"COD_ISS"_s, 40, u"Исследование"_s, false,
                         lookupOf(series, u"COD_ISS"_s, dm.taIssl(), u"ISSL_CODE"_s,
                                  {{u"ISSL_NAME"_s, u"Наименование"_s, 300}, {u"ISSL_CODE"_s, u"Код"_s, 50}},
                                  false, this)},
                     forms::RecordField{u"SER_NAME"_s, 20, u"Описание"_s, false,
                                        upperEditOf(series, u"SER_NAME"_s, this)},
                     forms::RecordField{u"TITR"_s, 10, u"Титр"_s, false, {}},
                     forms::RecordField{u"SER_CODE"_s, 10, u"Код"_s, true, {}}});
    // A new series starts with the infection and investigation of the group the user stands in
    // (the shared data module carries them).
    using namespace forms::commands;
    setHandler(QString::fromLatin1(Insert), [this, &series] {
        series.insert();
        showRecordDialog(recordCaption());
    });
    setHandler(QString::fromLatin1(Edit), [this, &series] {
        // An empty series, or one without a current row, gives nothing to edit.
        if (series.currentRow() < 0)
            return;
        series.edit();
        showRecordDialog(recordCaption());
    });
    // In plain viewing the choose command has no action; chooseForResult installs one.
    addChooseCommand(u"Выбор"_s, {});
}

void TfmSser::chooseForResult() {
    data::Dataset& series = dm().taSser();
    data::Dataset& result = dm().taSerol();
    const QVariant current = result.value(u"SER_CODE"_s);
    // A result without a series code leaves the series where it stands.
    if (!current.isNull())
        series.locate(u"SER_CODE"_s, current);
    grid().followDataset();
    // The action holds references into the data module and writes nothing when the result table is
    // closed or has no current row.
    addChooseCommand(u"Выбор"_s, [&series, &result] {
        if (result.isActive() && result.currentRow() >= 0)
            result.setValue(QStringLiteral("SER_CODE"), series.value(QStringLiteral("SER_CODE")));
    });
    enableChoose();
}

void showSeries(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSser window(dm, ui, parent);
    ui.exec(window);
}

void chooseSeries(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSser window(dm, ui, parent);
    // Selection mode must be set before exec, so the choose action is in place when the window
    // appears.
    window.chooseForResult();
    ui.exec(window);
}

} // namespace reference
