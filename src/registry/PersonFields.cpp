// The fields of a person's card bound to quPeople, shared by the person editor and card input.
#include "registry/PersonFields.h"

#include "data/DuplicatePersons.h"

#include "db/DbError.h"
#include "forms/DbCheckBox.h"
#include "forms/DbDateEdit.h"
#include "forms/DbEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/DbNumberEdit.h"
#include "forms/DbText.h"
#include "registry/Rab.h"
#include "registry/Vybgrr.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace registry {

namespace {
// A lookup the editor chooses from is open before its list is filled.
data::Dataset& opened(data::Dataset& d) {
    // The dataset is opened only when it is closed, so a lookup that is already open keeps its
    // rows and current position.
    if (!d.isActive())
        d.open();
    return d;
}
} // namespace

// Builds rows of caption-above-control boxes in a grid layout, with controls bound to quPeople.
// Only controls added to m_controls are checked by commit(). Sex, the address and work-place
// lookups, the town's kind, the department and the risk box are not added.
PersonFields::PersonFields(data::TdmS& dm, forms::Ui& ui, bool withName, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_ui(ui), m_cascade(dm) {
    data::Dataset& p = dm.quPeople();
    QWidget* panel = this;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int gridRow = 0;
    // line starts null, so each row's first label or widget must come after newLine.
    QHBoxLayout* line = nullptr;
    auto newLine = [&] {
        line = new QHBoxLayout;
        grid->addLayout(line, gridRow++, 0);
    };
    // The caption is the control's buddy and its accessible name. An empty caption keeps the
    // control aligned under the row of captions.
    auto label = [&](const char* caption, QWidget* w) {
        auto* box = new QVBoxLayout;
        auto* l = new QLabel(QString::fromUtf8(caption), panel);
        l->setBuddy(w);
        box->addWidget(l);
        box->addWidget(w);
        line->addLayout(box);
        w->setAccessibleName(QString::fromUtf8(caption));
    };
    auto edit = [&](const char* name, const char* field, bool upper, int maxLength = 0) {
        auto* e = new forms::DbEdit(panel);
        e->setObjectName(QString::fromUtf8(name));
        e->setUpperCase(upper);
        // A maxLength of 0 leaves the edit's own limit in place.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        e->bind(p, QString::fromUtf8(field));
        m_controls.append(e);
        return e;
    };
    auto number = [&](const char* name, const char* field) {
        auto* e = new forms::DbNumberEdit(panel);
        e->setObjectName(QString::fromUtf8(name));
        e->bind(p, QString::fromUtf8(field));
        m_controls.append(e);
        return e;
    };
    auto date = [&](const char* name, const char* field) {
        auto* e = new forms::DbDateEdit(panel);
        e->setObjectName(QString::fromUtf8(name));
        e->bind(p, QString::fromUtf8(field));
        m_controls.append(e);
        return e;
    };
    // A drop-down of one column that moves its list to the row chosen, so that the displays of
    // the list's other fields (the town's kind, the department) follow the choice.
    auto lookup = [&](const char* name, const char* title, data::Dataset& source, const char* key,
                      const char* shown, const char* field, bool clearable) {
        auto* b = new forms::DbLookupCombo(panel);
        b->setObjectName(QString::fromUtf8(name));
        b->setLookup(opened(source), QString::fromUtf8(key),
                     {forms::GridColumn{QString::fromUtf8(shown), QString::fromUtf8(title), 240}});
        b->setClearable(clearable);
        b->setMovesLookup(true);
        if (field)
            b->bind(p, QString::fromUtf8(field));
        return b;
    };

    // A drop-down of a code list bound to the person's field, with the list's columns.
    auto combo = [&](const char* name, data::Dataset& source, const char* key,
                     const forms::GridColumns& columns, const char* field) {
        auto* b = new forms::DbLookupCombo(panel);
        b->setObjectName(QString::fromUtf8(name));
        b->setLookup(opened(source), QString::fromUtf8(key), columns);
        b->setClearable(true);
        b->bind(p, QString::fromUtf8(field));
        m_controls.append(b);
        return b;
    };
    // The width defaults to 60.
    auto col = [](const char* field, const char* title, int width = 60) {
        return forms::GridColumn{QString::fromUtf8(field),
                                 QString::fromUtf8(title),
                                 width,
                                 forms::GridColumn::Show::Auto,
                                 false,
                                 true};
    };

    // Row 1: name and card number, unless the window has its own edits for them.
    if (withName) {
        // With withName false, the window supplies its own name and card number edits, so this row
        // is skipped entirely.
        newLine();
        label("Ф.И.О. пациента:", edit("FIOEDIT", "FIO", true, 80));
        line->setStretch(0, 3);
        label("№ карты", number("NKARTEDIT", "NKART"));
    }

    // Row 2: sex, birth date, service kind, polyclinic.
    newLine();
    auto* sex = new forms::DbLookupCombo(panel);
    // The sex values are fixed at 1 and 0, and the combo cannot be cleared.
    sex->setEntries({{QStringLiteral("1 - Мужской"), 1}, {QStringLiteral("0 - Женский"), 0}});
    sex->setClearable(false);
    sex->setObjectName(QStringLiteral("SEXEDIT"));
    sex->bind(p, QStringLiteral("SEX"));
    label("Пол", sex);
    label("Дата рождения", date("DATAREDIT", "DATAR"));
    label("Вид обслуживания",
          combo("VOBSEDIT", dm.taSt(), "ST_CODE",
                {col("ST_NAME", "Вид обслуживания", 160), col("ST_CODE", "Код")}, "V_OBS"));
    label("Больница", combo("LPUEDIT", dm.taOrg(), "ORG_ID",
                            {col("ORG_NAME", "Краткое наименование", 200), col("RN_NAME", "Район", 120),
                             col("ORG_ID", "Код")},
                            "ORG_ID"));

    // Row 3: the address cascade down to the town.
    newLine();
    m_region = lookup("OBLEDIT", "Область", dm.taObl(), "CITY_CODE", "CITY_NAME", nullptr, true);
    m_district = lookup("RNEDIT", "Район", dm.quRn(), "CITY_CODE", "CITY_NAME", nullptr, true);
    m_town =
        lookup("NASPEDIT", "Населенный пункт", dm.quNasp(), "CITY_CODE", "CITY_NAME", "CITY_CODE", false);
    label("Область", m_region);
    label("Район", m_district);
    label("Нас.пункт", m_town);
    auto* socr = new forms::DbText(panel);
    socr->setObjectName(QStringLiteral("NASP_SOCREDIT"));
    socr->bind(p, QStringLiteral("CITY_SOCR"));
    socr->setFocusPolicy(Qt::NoFocus);
    label("", socr);
    connect(m_region, &forms::DbLookupCombo::chosen, this, [this] {
        // A chosen signal without a current choice, for example after clearing, leaves the cascade
        // as it is.
        if (m_region->isChosen())
            m_cascade.regionChosen(m_region->key().toString());
    });
    connect(m_district, &forms::DbLookupCombo::chosen, this, [this] {
        if (m_district->isChosen())
            m_cascade.districtChosen(m_district->key().toString());
    });
    connect(m_town, &forms::DbLookupCombo::chosen, this, &PersonFields::townChosen);

    // Row 4: street, house, flat, telephone, site.
    newLine();
    m_street = lookup("STREETEDIT", "Улица", dm.quStreet(), "STREET_ID", "STREET_NAME", "STREET_ID", false);
    label("Улица", m_street);
    label("Дом", number("HOUSEEDIT", "HOUSE"));
    label("Корп.", edit("HOUSEINDEDIT", "IND_HOUSE", true, 1));
    label("Кв.", number("ROOMEDIT", "ROOM"));
    label("Кв/", edit("IND_ROOMEDIT", "IND_ROOM", true, 1));
    label("Телефон", edit("PHONEEDIT", "PHONE", false, 10));
    label("Участок/Регион", combo("UCHEDIT", dm.taUch(), "UCH_ID",
                                  {col("UCH_NAME", "Участок", 140), col("UCH_ID", "Код участка")}, "UCH_ID"));

    // Row 5: work place with its reference, department, group inside the institution.
    newLine();
    m_workPlace =
        lookup("RABEDIT", "Место работы/учебы", dm.taMestorab(), "SPRRAB_ID", "SPRRAB_NAME", "RAB_ID", true);
    label("Код места работы/учебы/дошк. учр-я", m_workPlace);
    auto* reference = new QPushButton(QStringLiteral("&1 - Справочник "), panel);
    reference->setObjectName(QStringLiteral("RabSprBtn"));
    connect(reference, &QPushButton::clicked, this, &PersonFields::openWorkPlaces);
    line->addWidget(reference, 0, Qt::AlignBottom);
    auto* department = new forms::DbText(panel);
    department->setObjectName(QStringLiteral("OTDEDIT"));
    department->bind(dm.taMestorab(), QStringLiteral("SPRRAB_NAME"));
    department->setFocusPolicy(Qt::NoFocus);
    label("Отделение", department);
    label("Группа внутри учреждения",
          combo("PGREDIT", dm.taGrorg(), "SPRGRORG_ID",
                {col("SPRGRORG_NAME", "Группа внутри учреждения", 180), col("SPRGRORG_ID", "Код")}, "PGR"));

    // Row 6: social group, health group, risk groups.
    newLine();
    label("Социальная группа",
          combo("STATUSEDIT", dm.taStatus(), "STATUS_CODE",
                {col("STATUS_NAME", "Социальный статус", 180), col("STATUS_CODE", "Код")}, "STATUS"));
    label("Группа здоровья", combo("GRZEDIT", dm.taGrz(), "GRZ_CODE",
                                   {col("GRZ_NAME", "Группа здоровья", 160), col("GRZ_CODE", "Код")}, "GRZ"));
    m_risk = new forms::DbCheckBox(QStringLiteral("Группы риска"), panel);
    m_risk->setObjectName(QStringLiteral("GRISKEDIT"));
    m_risk->bind(p, QStringLiteral("GRISK"));
    // The box shows what the registry holds; only the dialog changes it.
    m_risk->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_risk->setFocusPolicy(Qt::NoFocus);
    m_risk->installEventFilter(this);
    line->addWidget(m_risk, 0, Qt::AlignBottom);

    // Row 7: registration.
    newLine();
    label("Взятие на учет", date("DPUEDIT", "DPU"));
    auto* census = new forms::DbCheckBox(QStringLiteral("Включать в перепись"), panel);
    census->setObjectName(QStringLiteral("PEREDIT"));
    census->bind(p, QStringLiteral("PEREP"));
    m_controls.append(census);
    line->addWidget(census, 0, Qt::AlignBottom);
    label("Снят с учета", date("DSUEDIT", "DSU"));
    label("Причина снятия с учета",
          combo("PRICHEDIT", dm.taSnat(), "SNAT_CODE",
                {col("SNAT_NAME", "Причина снятия с учета", 180), col("SNAT_CODE", "Код")}, "PRICHINA"));

    // The documents.
    auto* docs = new QGroupBox(QStringLiteral("Документы"), panel);
    grid->addWidget(docs, gridRow++, 0);
    auto* docGrid = new QGridLayout(docs);
    docGrid->addWidget(new QLabel(QStringLiteral("Полис (Серия, Номер, Страховая компания)"), docs), 0, 0, 1,
                       3);
    // Later controls are parented to the group box, and a new line is started in the group's
    // second row.
    panel = docs;
    line = new QHBoxLayout;
    docGrid->addLayout(line, 1, 0);
    label("Серия", edit("SERPOLEDIT", "SER", true, 10));
    label("Номер", number("NUMBEREDIT", "NUMBER"));
    label("Страховая компания",
          combo("SMOEDIT", dm.taSMO(), "SMO_ID",
                {col("SMO_NAME", "Страховая организация", 180), col("SMO_ID", "Код СМО")}, "COD_SMO"));
    label("Паспорт: серия", number("NSDOCEDIT", "NSDOC"));
    label("", edit("SDOCEDIT", "SDOC", true, 2));
    label("Номер", number("NDOCEDIT", "NDOC"));
    label("Прививочный сертификат: серия", edit("SERTSEREDIT", "SERTSER", true, 10));
    label("Номер", number("SERTNUMEDIT", "SERTNUM"));

    // The department display stands on the person's work place.
    const QVariant rab = p.value(QStringLiteral("RAB_ID"));
    // The lookup is positioned only when it is open and the person has a RAB_ID, so the department
    // shows the person's work place on opening.
    if (dm.taMestorab().isActive() && !rab.isNull())
        dm.taMestorab().locate(QStringLiteral("SPRRAB_ID"), rab);
}

QString PersonFields::commit() {
    // Commit stops at the first control that reports text and returns that text. Controls earlier
    // in the list have already written their values; empty means all committed.
    for (forms::DataControl* c : m_controls) {
        const QString wrong = c->commit();
        if (!wrong.isEmpty())
            return wrong;
    }
    return {};
}

void PersonFields::setUpCascade() {
    data::Dataset& p = m_dm.quPeople();
    const QString town = p.value(QStringLiteral("CITY_CODE")).toString();
    // A person without a town code leaves every address selector as it is.
    if (town.isEmpty())
        return;
    // Order matters: the region key is set first, then the cascade reads the lists for the town,
    // and only then are the district, town and street keys set over those lists.
    m_region->setKey(AddressCascade::regionOf(town));
    m_cascade.setUpFor(town);
    m_district->setKey(AddressCascade::districtOf(town));
    // The bound selectors show the person's town and street over the lists now read.
    m_town->setKey(town);
    m_street->setKey(p.value(QStringLiteral("STREET_ID")));
}

void PersonFields::townChosen() {
    data::Dataset& p = m_dm.quPeople();
    data::Dataset& towns = m_dm.quNasp();
    // The town's short kind is copied to the person only when a town is chosen and found in
    // quNasp.
    if (m_town->isChosen() && towns.locate(QStringLiteral("CITY_CODE"), m_town->key()))
        p.setValue(QStringLiteral("CITY_SOCR"), towns.value(QStringLiteral("CITY_SOCR")));
    // The cascade always gets the person's stored CITY_CODE, even when no town was found.
    m_cascade.townChosen(p.value(QStringLiteral("CITY_CODE")).toString());
}

void PersonFields::chooseRiskGroups() {
    // The dialog opens only when TfmVybgrr::personReady accepts the current person.
    if (!TfmVybgrr::personReady(m_dm, m_ui))
        return;
    TfmVybgrr dialog(m_dm, m_ui, window());
    m_ui.exec(dialog);
}

void PersonFields::openWorkPlaces() {
    try {
        showWorkPlaces(m_dm, m_ui, window());
    } catch (const data::Refusal& r) {
        m_ui.error(r.message());
    } catch (const db::DbError& e) {
        m_ui.error(e);
    }
}

bool PersonFields::eventFilter(QObject* watched, QEvent* event) {
    // A press or double click on the risk box opens the dialog and is swallowed.
    if (watched == m_risk &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        chooseRiskGroups();
        return true;
    }
    // The release is swallowed too, so a click never toggles the box itself.
    if (watched == m_risk && event->type() == QEvent::MouseButtonRelease)
        return true;
    return QWidget::eventFilter(watched, event);
}

std::optional<int> registeredInstead(data::Dataset& person, forms::Ui& ui) {
    // Returns 0 when the person is not a new insert, when no duplicates exist or when the user
    // declines. Returns nullopt when the duplicate search failed. Otherwise the insert is
    // cancelled and the first match's id is returned.
    if (person.state() != data::State::Insert)
        return 0;
    QList<data::PersonMatch> matches;
    if (!ui.guarded([&] { matches = data::findDuplicates(person); }))
        return std::nullopt;
    if (matches.isEmpty() || !ui.ask(data::duplicateWarning(matches)))
        return 0;
    person.cancel();
    return matches.first().id;
}

} // namespace registry
