// The exemptions "Медотводы".
#include "vaccination/Medotvf.h"

#include "forms/GroupGrid.h"
#include "forms/TfmRec.h"
#include "forms/Ui.h"
#include "vaccination/PersonRecords.h"

namespace vaccination {

namespace {
QString s(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TfmMedotv::TfmMedotv(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : PersonRecordsWindow(dm, ui, dm.taNepr(),
                          {{s("OTVD1"), s("Начало"), 85, forms::GridColumn::Show::Date},
                           {s("OTVD2"), s("Окончание"), 85, forms::GridColumn::Show::Date},
                           {s("INFNAME"), s("Инфекция/прививка"), 260},
                           {s("TOTV_NAME"), s("Медотвод"), 180},
                           {s("OTV_NAME"), s("Структура медотвода/заболевание"), 240}},
                          activateExemptions, closeExemptions, parent) {
    setObjectName(QStringLiteral("TfmMedotv"));
    setWindowTitle(QStringLiteral("Медотводы"));
    setKeyField(s("IDS"));
    grid().setGroupPanelVisible(false);
}

void TfmMedotv::showRecord() {
    using K = forms::FieldSpec::Kind;
    forms::TfmRec editor(dm().taNepr(), ui(), this);
    editor.setWindowTitle(QStringLiteral("Ввод/корректировка"));
    editor.addFields({
        {.field = s("INF_ID"),
         .kind = K::Chooser,
         .caption = s("Инфекция/прививка"),
         .width = 50,
         .lookup = {&dm().taVinf(),
                    s("INF_ID"),
                    {{s("INFNAME"), s("Инфекция/прививка"), 350}},
                    {},
                    s("Выбор инфекции/прививки")}},
        {.field = s("TOTV_CODE"),
         .kind = K::Lookup,
         .caption = s("Тип медотвода"),
         .width = 50,
         .lookup = {&dm().taTotv(),
                    s("TOTV_CODE"),
                    {{s("TOTV_NAME"), s("Тип медотвода"), 350}, {s("TOTV_CODE"), s("Код"), 70}}},
         .clearable = false},
        {.field = s("OTV_CODE"),
         .kind = K::Chooser,
         .caption = s("Структура медотвода/Диагноз"),
         .width = 40,
         .lookup = {&dm().taOtv(),
                    s("OTV_CODE"),
                    {{s("OTV_NAME"), s("Причина непривитости (заболевание)"), 280},
                     {s("OTV_CODE"), s("Код"), 70}},
                    {},
                    s("Выбор заболевания")}},
        {.field = s("OTVD1"), .kind = K::Date, .caption = s("Дата начала"), .width = 12},
        {.field = s("OTVD2"), .kind = K::Date, .caption = s("Дата окончания"), .width = 12},
    });
    editor.control(s("INF_ID"))->setFocus();
    ui().exec(editor);
}

void showExemptions(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmMedotv w(dm, ui, parent);
    ui.exec(w);
}

} // namespace vaccination
