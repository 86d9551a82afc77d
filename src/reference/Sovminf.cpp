// The compatible infections "Совместимые инфекции".
#include "reference/Sovminf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Controls.h"

using namespace Qt::StringLiterals;

namespace reference {

TfmSovm::TfmSovm(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSovm"));
    setWindowTitle(u"Совместимые инфекции"_s);
    data::Dataset& pairs = dm.taSovm();
    // The pairs are closed and reopened every time, so each window reads them afresh; the
    // destructor closes them again.
    pairs.close();
    pairs.open();
    setListDataset(pairs, {{u"NAME1"_s, u"Совместимая инфекция"_s, 320}, {u"NAME"_s, u"Инфекция"_s, 320}});
    setKeyField(u"IDS"_s);
    // The pairs are grouped by the first infection, and its column is hidden from the rows.
    grid().groupBy({u"NAME"_s});
    grid().setColumnVisible(u"NAME"_s, false);
    const forms::GridColumns infections{
        {u"NAME"_s, u"Инфекция"_s, 240}, {u"N_SOCR"_s, u"Кр.название"_s, 100}, {u"COD"_s, u"Код"_s, 50}};
    // Both sides of a pair pick from the same infections dataset by COD, using the same three
    // lookup columns.
    setRecordFields(
        {forms::RecordField{u"COD"_s, 40, u"Инфекция"_s, false,
                            lookupOf(pairs, u"COD"_s, dm.taInf(), u"COD"_s, infections, false, this)},
         forms::RecordField{u"COD_SOV"_s, 40, u"Совместимая инфекция"_s, false,
                            lookupOf(pairs, u"COD_SOV"_s, dm.taInf(), u"COD"_s, infections, false, this)}});
    // A new pair starts with the infection of the group the user is in (the shared data module
    // carries it).
    using namespace forms::commands;
    setHandler(QString::fromLatin1(Insert), [this, &pairs] {
        pairs.insert();
        showRecordDialog(recordCaption());
    });
    setHandler(QString::fromLatin1(Edit), [this, &pairs] {
        // Edit does nothing without a current row.
        if (pairs.currentRow() < 0)
            return;
        pairs.edit();
        showRecordDialog(recordCaption());
    });
}

TfmSovm::~TfmSovm() {
    // Closing here keeps the pairs from staying open once the window is gone.
    dm().taSovm().close();
}

void showCompatible(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    // A stack window run by ui.exec and destroyed when it returns.
    TfmSovm window(dm, ui, parent);
    ui.exec(window);
}

} // namespace reference
