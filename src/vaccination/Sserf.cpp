// The serology investigations "Серологические исследования".
#include "vaccination/Sserf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"

namespace vaccination {

namespace {
// Converts a UTF-8 literal. Field names and Cyrillic captions both go through it.
QString s(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TfmSser::TfmSser(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSser"));
    setWindowTitle(QStringLiteral("Серологические исследования"));
    // NAME and ISSL_NAME come first because the grid groups on them below; SER_CODE, the key, is
    // listed last.
    setListDataset(dm.taSser(),
                   {{s("NAME"), s("Инфекция"), 160, forms::GridColumn::Show::Text, false, false},
                    {s("ISSL_NAME"), s("Исследование"), 160, forms::GridColumn::Show::Text, false, false},
                    {s("SER_NAME"), s("Описание"), 200},
                    {s("TITR"), s("Титр"), 80},
                    {s("SER_CODE"), s("Код"), 60}});
    setKeyField(s("SER_CODE"));
    grid().groupBy({s("NAME"), s("ISSL_NAME")});
    setRecordFields(
        {{s("SER_NAME"), 20, s("Описание")}, {s("TITR"), 10, s("Титр")}, {s("SER_CODE"), 8, s("Код"), true}});
    // Only SER_CODE is written, into the current row of taSerol. Nothing is posted here.
    addChooseCommand(QStringLiteral("Выбор"), [this] {
        data::Dataset& result = this->dm().taSerol();
        result.setValue(s("SER_CODE"), this->dm().taSser().value(s("SER_CODE")));
    });
}

// The window lives on the stack for the modal exec; enableChoose turns "Выбор" on before it is
// shown.
void chooseSeriesOfResult(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSser w(dm, ui, parent);
    w.enableChoose();
    ui.exec(w);
}

} // namespace vaccination
