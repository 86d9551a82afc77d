// The compatible infections "Совместимые инфекции".
#include "reference/Sovminf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Controls.h"

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TfmSovm::TfmSovm(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSovm"));
    setWindowTitle(s("Совместимые инфекции"));
    data::Dataset& pairs = dm.taSovm();
    pairs.close();
    pairs.open();
    setListDataset(pairs, {{s("NAME1"), s("Совместимая инфекция"), 320}, {s("NAME"), s("Инфекция"), 320}});
    setKeyField(s("IDS"));
    grid().groupBy({s("NAME")});
    grid().setColumnVisible(s("NAME"), false);
    const forms::GridColumns infections{
        {s("NAME"), s("Инфекция"), 240}, {s("N_SOCR"), s("Кр.название"), 100}, {s("COD"), s("Код"), 50}};
    setRecordFields(
        {forms::RecordField{s("COD"), 40, s("Инфекция"), false,
                            lookupOf(pairs, s("COD"), dm.taInf(), s("COD"), infections, false, this)},
         forms::RecordField{s("COD_SOV"), 40, s("Совместимая инфекция"), false,
                            lookupOf(pairs, s("COD_SOV"), dm.taInf(), s("COD"), infections, false, this)}});
    // A new pair starts with the infection of the group the user is in (the shared data module
    // carries it).
    using namespace forms::commands;
    setHandler(QString::fromLatin1(Insert), [this, &pairs] {
        pairs.insert();
        showRecordDialog(recordCaption());
    });
    setHandler(QString::fromLatin1(Edit), [this, &pairs] {
        if (pairs.currentRow() < 0)
            return;
        pairs.edit();
        showRecordDialog(recordCaption());
    });
}

TfmSovm::~TfmSovm() {
    dm().taSovm().close();
}

void showCompatible(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSovm window(dm, ui, parent);
    ui.exec(window);
}

} // namespace reference
