// The vaccination editor "Ввод/корректировка прививки".
#include "vaccination/Preditf.h"

#include "forms/DbChooserEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/Ui.h"

#include <QBoxLayout>
#include <QPushButton>

namespace vaccination {

namespace {
QString s(const char* t) {
    return QString::fromUtf8(t);
}
// Columns of a code list of the record: the name, then the code.
forms::Lookup codeList(data::Dataset& d, const char* key, const char* name, const char* title) {
    return {&d, s(key), {{s(name), s(title), 210}, {s(key), s("Код"), 70}}};
}
} // namespace

TfmPredit::TfmPredit(data::TdmS& dm, forms::Ui& ui, VaccinationEntry& entry, QWidget* parent)
    : TfmRec(dm.taPr(), ui, parent), m_dm(dm), m_entry(entry) {
    setObjectName(QStringLiteral("TfmPredit"));
    setWindowTitle(QStringLiteral("Ввод/корректировка прививки"));
    m_entry.shown();
    using K = forms::FieldSpec::Kind;
    const forms::Lookup kinds{&dm.taVinf(),
                              s("INF_ID"),
                              {{s("INFNAME"), s("Инфекция/прививка"), 350}},
                              {},
                              s("Выбор инфекции/прививки")};
    const forms::Lookup vaccines{
        &dm.quVv(),
        s("ID_VACCIN"),
        {{s("NAME"), s("Наименование"), 245}, {s("DOZA"), s("Доза"), 70}, {s("ID_VACCIN"), s("Код"), 70}}};
    const forms::Lookup nextKinds{
        &dm.taVnext(), s("INF_ID"), {{s("NAME"), s("Прививка"), 280}, {s("INF_ID"), s("Код"), 70}}};
    addFields({
        {.field = s("PRI_DATE"),
         .kind = K::Date,
         .caption = s("Дата:"),
         .width = 12,
         .name = s("PRIDATEEDIT")},
        {.field = s("EPID"), .kind = K::Check, .caption = s("Эпидпоказания")},
        {.field = s("NP"), .kind = K::Check, .caption = s("Нац.проект")},
        {.field = s("EKSTR"), .kind = K::Check, .caption = s("Экстренно"), .name = s("ECSTREDIT")},
        {.field = s("INF_ID"),
         .kind = K::Chooser,
         .caption = s("Наименование прививки:"),
         .width = 50,
         .lookup = kinds},
        {.field = s("GRCODE"),
         .kind = K::Lookup,
         .caption = s("Наименование вакцины:"),
         .width = 35,
         .lookup = vaccines},
        {.field = s("DOZA"), .kind = K::Number, .caption = s("Доза:"), .width = 10},
        {.field = s("SERIA"),
         .kind = K::Text,
         .caption = s("Серия:"),
         .width = 20,
         .maxLength = 20,
         .name = s("SEREDIT")},
        {.field = s("CONTRNUM"),
         .kind = K::Text,
         .caption = s("Контрольный номер:"),
         .width = 10,
         .maxLength = 10},
        {.field = s("RO"),
         .kind = K::Lookup,
         .caption = s("Реакция общая:"),
         .width = 30,
         .lookup = codeList(dm.taRo(), "RO_CODE", "RO_NAME", "Реакция"),
         .name = s("ROEDIT")},
        {.field = s("RM"),
         .kind = K::Lookup,
         .caption = s("местная:"),
         .width = 30,
         .lookup = codeList(dm.taRm(), "RM_CODE", "RM_NAME", "Реакция"),
         .name = s("RMEDIT")},
        {.field = s("INF_IDNEXT"),
         .kind = K::Lookup,
         .caption = s("Следующая прививка:"),
         .width = 40,
         .lookup = nextKinds,
         .name = s("IDNEXTEDIT")},
        {.field = s("DATENEXT"), .kind = K::Date, .caption = s("Дата:"), .width = 12, .name = s("DNEXTEDIT")},
        {.field = s("RES"),
         .kind = K::Lookup,
         .caption = s("Результат:"),
         .width = 30,
         .lookup = codeList(dm.taBcg(), "RES_CODE", "RES_NAME", "Результат"),
         .name = s("RESEDIT")},
    });
    m_result = static_cast<forms::DbLookupCombo*>(control(s("RES")));

    // Choosing a kind plans the next vaccination; choosing a vaccine copies its dose.
    auto* kindEdit = static_cast<forms::DbChooserEdit*>(control(s("INF_ID")));
    connect(kindEdit, &forms::DbChooserEdit::chosen, this, [this, &ui](const QVariant& key) {
        if (key.isNull())
            return;
        // The chooser leaves the kind list on the row chosen; a key written otherwise finds it.
        ui.guarded([this, key] {
            data::Dataset& kinds = m_dm.taVinf();
            if (kinds.value(s("INF_ID")) != key)
                kinds.locate(s("INF_ID"), key);
            m_entry.kindChosen();
        });
        showResultList();
    });
    auto* vaccineEdit = static_cast<forms::DbLookupCombo*>(control(s("GRCODE")));
    connect(vaccineEdit, &QComboBox::activated, this, [this, &ui](int) {
        ui.guarded([this] { m_entry.vaccineChosen(m_dm.taPr().value(s("GRCODE"))); });
    });

    // "Следующая прививка" stands between the confirm and cancel buttons.
    m_next = new QPushButton(QStringLiteral("Следующая прививка"), this);
    m_next->setObjectName(QStringLiteral("BitBtn3"));
    m_next->setAutoDefault(false);
    if (auto* row = qobject_cast<QBoxLayout*>(cancelButton()->parentWidget()->layout()))
        row->insertWidget(row->indexOf(cancelButton()), m_next);
    connect(m_next, &QPushButton::clicked, this, &TfmPredit::saveAndStartNext);

    showResultList();
    control(s("PRI_DATE"))->setFocus();
}

void TfmPredit::showResultList() {
    const ResultList list = m_entry.resultList();
    if (list != ResultList::None)
        m_result->setLookup(codeList(list == ResultList::Bcg ? m_dm.taBcg() : m_dm.taMantu(), "RES_CODE",
                                     "RES_NAME", "Результат"));
    m_result->setEnabled(m_entry.resultEnabled());
}

void TfmPredit::saveAndStartNext() {
    const Plan planned = m_entry.plan();
    if (!save())
        return;
    ui()->guarded([this, &planned] { m_entry.startNext(planned); });
    showResultList();
    control(s("GRCODE"))->setFocus();
}

void editVaccination(data::TdmS& dm, forms::Ui& ui, VaccinationEntry& entry, QWidget* parent) {
    TfmPredit editor(dm, ui, entry, parent);
    ui.exec(editor);
    // However the editor went, the record is not left half-edited.
    if (dm.taPr().isEditing())
        dm.taPr().cancel();
    entry.finish(false);
}

} // namespace vaccination
