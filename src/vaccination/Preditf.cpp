// The vaccination editor "Ввод/корректировка прививки".
#include "vaccination/Preditf.h"

#include "forms/DbChooserEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/Ui.h"

#include <QBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace vaccination {

namespace {
// Columns of a code list of the record: the name, then the code.
forms::Lookup codeList(data::Dataset& d, const char* key, const char* name, const char* title) {
    // Builds a lookup over d keyed by key, showing the name column 210 wide and the key as "Код"
    // 70 wide. The reaction lists and both result lists are built this way.
    return {
        &d,
        QString::fromUtf8(key),
        {{QString::fromUtf8(name), QString::fromUtf8(title), 210}, {QString::fromUtf8(key), u"Код"_s, 70}}};
}
} // namespace

TfmPredit::TfmPredit(data::TdmS& dm, forms::Ui& ui, VaccinationEntry& entry, QWidget* parent)
    : TfmRec(dm.taPr(), ui, parent), m_dm(dm), m_entry(entry) {
    setObjectName(QStringLiteral("TfmPredit"));
    setWindowTitle(QStringLiteral("Ввод/корректировка прививки"));
    m_entry.shown();
    using K = forms::FieldSpec::Kind;
    // The kind lookup's empty fourth member and the title "Выбор инфекции/прививки" serve the
    // chooser control used for INF_ID.
    const forms::Lookup kinds{&dm.taVinf(),
                              u"INF_ID"_s,
                              {{u"INFNAME"_s, u"Инфекция/прививка"_s, 350}},
                              {},
                              u"Выбор инфекции/прививки"_s};
    const forms::Lookup vaccines{
        &dm.quVv(),
        u"ID_VACCIN"_s,
        {{u"NAME"_s, u"Наименование"_s, 245}, {u"DOZA"_s, u"Доза"_s, 70}, {u"ID_VACCIN"_s, u"Код"_s, 70}}};
    const forms::Lookup nextKinds{
        &dm.taVnext(), u"INF_ID"_s, {{u"NAME"_s, u"Прививка"_s, 280}, {u"INF_ID"_s, u"Код"_s, 70}}};
    addFields({
        {.field = u"PRI_DATE"_s,
         .kind = K::Date,
         .caption = u"Дата:"_s,
         .width = 12,
         .name = u"PRIDATEEDIT"_s},
        {.field = u"EPID"_s, .kind = K::Check, .caption = u"Эпидпоказания"_s},
        {.field = u"NP"_s, .kind = K::Check, .caption = u"Нац.проект"_s},
        {.field = u"EKSTR"_s, .kind = K::Check, .caption = u"Экстренно"_s, .name = u"ECSTREDIT"_s},
        {.field = u"INF_ID"_s,
         .kind = K::Chooser,
         .caption = u"Наименование прививки:"_s,
         .width = 50,
         .lookup = kinds},
        {.field = u"GRCODE"_s,
         .kind = K::Lookup,
         .caption = u"Наименование вакцины:"_s,
         .width = 35,
         .lookup = vaccines},
        {.field = u"DOZA"_s, .kind = K::Number, .caption = u"Доза:"_s, .width = 10},
        {.field = u"SERIA"_s,
         .kind = K::Text,
         .caption = u"Серия:"_s,
         .width = 20,
         .maxLength = 20,
         .name = u"SEREDIT"_s},
        {.field = u"CONTRNUM"_s,
         .kind = K::Text,
         .caption = u"Контрольный номер:"_s,
         .width = 10,
         .maxLength = 10},
        {.field = u"RO"_s,
         .kind = K::Lookup,
         .caption = u"Реакция общая:"_s,
         .width = 30,
         .lookup = codeList(dm.taRo(), "RO_CODE", "RO_NAME", "Реакция"),
         .name = u"ROEDIT"_s},
        {.field = u"RM"_s,
         .kind = K::Lookup,
         .caption = u"местная:"_s,
         .width = 30,
         .lookup = codeList(dm.taRm(), "RM_CODE", "RM_NAME", "Реакция"),
         .name = u"RMEDIT"_s},
        {.field = u"INF_IDNEXT"_s,
         .kind = K::Lookup,
         .caption = u"Следующая прививка:"_s,
         .width = 40,
         .lookup = nextKinds,
         .name = u"IDNEXTEDIT"_s},
        {.field = u"DATENEXT"_s, .kind = K::Date, .caption = u"Дата:"_s, .width = 12, .name = u"DNEXTEDIT"_s},
        {.field = u"RES"_s,
         .kind = K::Lookup,
         .caption = u"Результат:"_s,
         .width = 30,
         .lookup = codeList(dm.taBcg(), "RES_CODE", "RES_NAME", "Результат"),
         .name = u"RESEDIT"_s},
    });
    // The result control is kept because showResultList swaps its list and its enabled state after
    // each kind choice and after each save-and-next.
    m_result = static_cast<forms::DbLookupCombo*>(control(u"RES"_s));

    // Choosing a kind plans the next vaccination; choosing a vaccine copies its dose.
    auto* kindEdit = static_cast<forms::DbChooserEdit*>(control(u"INF_ID"_s));
    connect(kindEdit, &forms::DbChooserEdit::chosen, this, [this, &ui](const QVariant& key) {
        // A null key from the chooser means no kind was chosen, so nothing is planned and the
        // result list stays as it is.
        if (key.isNull())
            return;
        // The chooser leaves the kind list on the row chosen; a key written otherwise finds it.
        ui.guarded([this, key] {
            data::Dataset& kinds = m_dm.taVinf();
            // The kind list is moved only when it is not already on the chosen key. kindChosen
            // then works from the kind list's current row.
            if (kinds.value(u"INF_ID"_s) != key)
                kinds.locate(u"INF_ID"_s, key);
            m_entry.kindChosen();
        });
        // The result list is refreshed after a kind is chosen, because the entry decides from the
        // infection whether results come from the BCG list, the Mantoux list, or neither.
        showResultList();
    });
    auto* vaccineEdit = static_cast<forms::DbLookupCombo*>(control(u"GRCODE"_s));
    connect(vaccineEdit, &QComboBox::activated, this, [this, &ui](int) {
        // The vaccine's code is read back from the record's GRCODE field, not from the combo's row
        // index.
        ui.guarded([this] { m_entry.vaccineChosen(m_dm.taPr().value(u"GRCODE"_s)); });
    });

    // "Следующая прививка" stands between the confirm and cancel buttons.
    m_next = new QPushButton(QStringLiteral("Следующая прививка"), this);
    m_next->setObjectName(QStringLiteral("BitBtn3"));
    // Without auto-default, the button does not become the dialog's default when it takes focus,
    // so Enter keeps its usual meaning.
    m_next->setAutoDefault(false);
    // The button is inserted just before cancel only when the button row is a box layout.
    // Otherwise it is created without being placed.
    if (auto* row = qobject_cast<QBoxLayout*>(cancelButton()->parentWidget()->layout()))
        row->insertWidget(row->indexOf(cancelButton()), m_next);
    connect(m_next, &QPushButton::clicked, this, &TfmPredit::saveAndStartNext);

    // The first call fits the result list to the record as the entry prepared it.
    showResultList();
    control(u"PRI_DATE"_s)->setFocus();
}

void TfmPredit::showResultList() {
    const ResultList list = m_entry.resultList();
    if (list != ResultList::None)
        m_result->setLookup(codeList(list == ResultList::Bcg ? m_dm.taBcg() : m_dm.taMantu(), "RES_CODE",
                                     "RES_NAME", "Результат"));
    m_result->setEnabled(m_entry.resultEnabled());
}

void TfmPredit::saveAndStartNext() {
    // The plan is taken from the record before it is saved and is handed to startNext for the next
    // record.
    const Plan planned = m_entry.plan();
    // A refused save returns here, so no next record is started and the typed record stays in the
    // editor.
    if (!save())
        return;
    ui()->guarded([this, &planned] { m_entry.startNext(planned); });
    showResultList();
    // After the next record is started, focus moves to the vaccine field.
    control(u"GRCODE"_s)->setFocus();
}

void editVaccination(data::TdmS& dm, forms::Ui& ui, VaccinationEntry& entry, QWidget* parent) {
    // The editor lives on the stack and is released when this function returns.
    TfmPredit editor(dm, ui, entry, parent);
    ui.exec(editor);
    // However the editor went, the record is not left half-edited.
    if (dm.taPr().isEditing())
        dm.taPr().cancel();
    // The entry is finished only after the record has been settled above.
    entry.finish(false);
}

} // namespace vaccination
