// The serology investigations "Серологические исследования".
#include "reference/Sserf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Controls.h"

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TfmSser::TfmSser(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDBsingleDev(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmSser"));
    setWindowTitle(s("Серологические исследования"));
    data::Dataset& series = dm.taSser();
    if (!series.isActive())
        series.open();
    setListDataset(series, {{s("SER_NAME"), s("Описание"), 240},
                            {s("TITR"), s("Титр"), 100},
                            {s("NAME"), s("Инфекция"), 200},
                            {s("ISSL_NAME"), s("Исследование"), 240}});
    setKeyField(s("SER_CODE"));
    grid().groupBy({s("NAME"), s("ISSL_NAME")});
    grid().setColumnVisible(s("NAME"), false);
    grid().setColumnVisible(s("ISSL_NAME"), false);
    setRecordFields({forms::RecordField{s("COD_INF"), 40, s("Инфекция"), false,
                                        lookupOf(series, s("COD_INF"), dm.taInf(), s("COD"),
                                                 {{s("NAME"), s("Инфекция"), 240},
                                                  {s("N_SOCR"), s("Кр.название"), 100},
                                                  {s("COD"), s("Код"), 50}},
                                                 false, this)},
                     forms::RecordField{
                         s("COD_ISS"), 40, s("Исследование"), false,
                         lookupOf(series, s("COD_ISS"), dm.taIssl(), s("ISSL_CODE"),
                                  {{s("ISSL_NAME"), s("Наименование"), 300}, {s("ISSL_CODE"), s("Код"), 50}},
                                  false, this)},
                     forms::RecordField{s("SER_NAME"), 20, s("Описание"), false,
                                        upperEditOf(series, s("SER_NAME"), this)},
                     forms::RecordField{s("TITR"), 10, s("Титр"), false, {}},
                     forms::RecordField{s("SER_CODE"), 10, s("Код"), true, {}}});
    // A new series starts with the infection and investigation of the group the user stands in
    // (the shared data module carries them).
    using namespace forms::commands;
    setHandler(QString::fromLatin1(Insert), [this, &series] {
        series.insert();
        showRecordDialog(recordCaption());
    });
    setHandler(QString::fromLatin1(Edit), [this, &series] {
        if (series.currentRow() < 0)
            return;
        series.edit();
        showRecordDialog(recordCaption());
    });
    addChooseCommand(s("Выбор"), {});
}

void TfmSser::chooseForResult() {
    data::Dataset& series = dm().taSser();
    data::Dataset& result = dm().taSerol();
    const QVariant current = result.value(s("SER_CODE"));
    if (!current.isNull())
        series.locate(s("SER_CODE"), current);
    grid().followDataset();
    addChooseCommand(s("Выбор"), [&series, &result] {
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
    window.chooseForResult();
    ui.exec(window);
}

} // namespace reference
