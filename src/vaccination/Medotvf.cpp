// The exemptions "Медотводы".
#include "vaccination/Medotvf.h"

#include "forms/GroupGrid.h"
#include "forms/TfmRec.h"
#include "forms/Ui.h"
#include "vaccination/PersonRecords.h"

using namespace Qt::StringLiterals;

namespace vaccination {

// The list is taNepr. On each activation, activateExemptions reopens it for the person loaded in
// quPeople. When the window ends, closeExemptions closes it together with taVinf.
TfmMedotv::TfmMedotv(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : PersonRecordsWindow(dm, ui, dm.taNepr(),
                          {{u"OTVD1"_s, u"Начало"_s, 85, forms::GridColumn::Show::Date},
                           {u"OTVD2"_s, u"Окончание"_s, 85, forms::GridColumn::Show::Date},
                           {u"INFNAME"_s, u"Инфекция/прививка"_s, 260},
                           {u"TOTV_NAME"_s, u"Медотвод"_s, 180},
                           {u"OTV_NAME"_s, u"Структура медотвода/заболевание"_s, 240}},
                          activateExemptions, closeExemptions, parent) {
    setObjectName(QStringLiteral("TfmMedotv"));
    setWindowTitle(QStringLiteral("Медотводы"));
    setKeyField(u"IDS"_s);
    grid().setGroupPanelVisible(false);
}

// addRecord and editRecord call this after putting taNepr into append or edit state, so the editor
// works on that current record. When it closes, the base re-reads the person's records.
void TfmMedotv::showRecord() {
    using K = forms::FieldSpec::Kind;
    forms::TfmRec editor(dm().taNepr(), ui(), this);
    editor.setWindowTitle(QStringLiteral("Ввод/корректировка"));
    // Infections come from taVinf, which activateExemptions opened with no condition, so
    // infections and single kinds are both offered. The exemption type cannot be cleared.
    editor.addFields({
        {.field = u"INF_ID"_s,
         .kind = K::Chooser,
         .caption = u"Инфекция/прививка"_s,
         .width = 50,
         .lookup = {&dm().taVinf(),
                    u"INF_ID"_s,
                    {{u"INFNAME"_s, u"Инфекция/прививка"_s, 350}},
                    {},
                    u"Выбор инфекции/прививки"_s}},
        {.field = u"TOTV_CODE"_s,
         .kind = K::Lookup,
         .caption = u"Тип медотвода"_s,
         .width = 50,
         .lookup = {&dm().taTotv(),
                    u"TOTV_CODE"_s,
                    {{u"TOTV_NAME"_s, u"Тип медотвода"_s, 350}, {u"TOTV_CODE"_s, u"Код"_s, 70}}},
         .clearable = false},
        {.field = u"OTV_CODE"_s,
         .kind = K::Chooser,
         .caption = u"Структура медотвода/Диагноз"_s,
         .width = 40,
         .lookup = {&dm().taOtv(),
                    u"OTV_CODE"_s,
                    {{u"OTV_NAME"_s, u"Причина непривитости (заболевание)"_s, 280},
                     {u"OTV_CODE"_s, u"Код"_s, 70}},
                    {},
                    u"Выбор заболевания"_s}},
        {.field = u"OTVD1"_s, .kind = K::Date, .caption = u"Дата начала"_s, .width = 12},
        {.field = u"OTVD2"_s, .kind = K::Date, .caption = u"Дата окончания"_s, .width = 12},
    });
    editor.control(u"INF_ID"_s)->setFocus();
    ui().exec(editor);
}

// The window is modal, and its datasets are closed when it ends through done.
void showExemptions(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmMedotv w(dm, ui, parent);
    ui.exec(w);
}

} // namespace vaccination
