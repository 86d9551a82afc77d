// The person editor "Ввод/корректировка личных данных".
#include "registry/Pedit.h"

#include "db/DbError.h"
#include "forms/DbCheckBox.h"
#include "forms/DbDateEdit.h"
#include "forms/DbEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/DbNumberEdit.h"
#include "forms/DbText.h"
#include "registry/LookupBox.h"
#include "registry/Rab.h"
#include "registry/Vybgrr.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace registry {

namespace {
// A lookup the editor chooses from is open before its list is filled.
data::Dataset& opened(data::Dataset& d) {
    if (!d.isActive())
        d.open();
    return d;
}
} // namespace

TfmPedit::TfmPedit(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmRec(dm.quPeople(), ui, parent), m_dm(dm), m_ui(ui), m_cascade(dm) {
    setObjectName(QStringLiteral("TfmPedit"));
    setWindowTitle(QStringLiteral("Ввод/корректировка личных данных"));
    data::Dataset& p = dm.quPeople();
    QWidget* panel = clientPanel();
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int gridRow = 0;
    QHBoxLayout* line = nullptr;
    auto newLine = [&] {
        line = new QHBoxLayout;
        grid->addLayout(line, gridRow++, 0);
    };
    auto label = [&](const QString& caption, QWidget* w) {
        auto* box = new QVBoxLayout;
        auto* l = new QLabel(caption, panel);
        l->setBuddy(w);
        box->addWidget(l);
        box->addWidget(w);
        line->addLayout(box);
        w->setAccessibleName(caption);
    };
    using K = forms::FieldSpec::Kind;
    auto edit = [&](const QString& name, const QString& field, bool upper, int maxLength = 0) {
        return make({.field = field,
                     .kind = K::Text,
                     .caption = {},
                     .width = 4,
                     .lookup = {},
                     .readOnly = false,
                     .upperCase = upper,
                     .maxLength = maxLength,
                     .name = name});
    };
    auto number = [&](const QString& name, const QString& field) {
        return make({.field = field, .kind = K::Number, .width = 4, .name = name});
    };
    auto date = [&](const QString& name, const QString& field) {
        return make({.field = field, .kind = K::Date, .width = 4, .name = name});
    };
    auto lookup = [&](const QString& name, data::Dataset& source, const QString& key, const QString& shown,
                      const QString& field, bool clearable) {
        auto* b = new LookupBox(opened(source), key, shown, clearable, panel);
        b->setObjectName(name);
        if (!field.isEmpty())
            b->bind(p, field);
        return b;
    };

    // A drop-down of a code list bound to the person's field, with the list's columns.
    auto combo = [&](const QString& name, data::Dataset& source, const QString& key,
                     const forms::GridColumns& columns, const QString& field) {
        return make(
            {.field = field, .kind = K::Lookup, .width = 4, .lookup = {&source, key, columns}, .name = name});
    };
    auto col = [](const QString& field, const QString& title, int width = 60) {
        return forms::GridColumn{field, title, width, forms::GridColumn::Show::Auto, false, true};
    };

    // Row 1: name and card number.
    newLine();
    label(u"Ф.И.О. пациента:"_s, edit(u"FIOEDIT"_s, u"FIO"_s, true, 80));
    line->setStretch(0, 3);
    label(u"№ карты"_s, number(u"NKARTEDIT"_s, u"NKART"_s));

    // Row 2: sex, birth date, service kind, polyclinic.
    newLine();
    auto* sex =
        new LookupBox({{QStringLiteral("1 - Мужской"), 1}, {QStringLiteral("0 - Женский"), 0}}, panel);
    sex->setObjectName(QStringLiteral("SEXEDIT"));
    sex->bind(p, QStringLiteral("SEX"));
    label(u"Пол"_s, sex);
    label(u"Дата рождения"_s, date(u"DATAREDIT"_s, u"DATAR"_s));
    label(u"Вид обслуживания"_s,
          combo(u"VOBSEDIT"_s, dm.taSt(), u"ST_CODE"_s,
                {col(u"ST_NAME"_s, u"Вид обслуживания"_s, 160), col(u"ST_CODE"_s, u"Код"_s)}, u"V_OBS"_s));
    label(u"Больница"_s, combo(u"LPUEDIT"_s, dm.taOrg(), u"ORG_ID"_s,
                               {col(u"ORG_NAME"_s, u"Краткое наименование"_s, 200),
                                col(u"RN_NAME"_s, u"Район"_s, 120), col(u"ORG_ID"_s, u"Код"_s)},
                               u"ORG_ID"_s));

    // Row 3: the address cascade down to the town.
    newLine();
    m_region = lookup(u"OBLEDIT"_s, dm.taObl(), u"CITY_CODE"_s, u"CITY_NAME"_s, {}, true);
    m_district = lookup(u"RNEDIT"_s, dm.quRn(), u"CITY_CODE"_s, u"CITY_NAME"_s, {}, true);
    m_town = lookup(u"NASPEDIT"_s, dm.quNasp(), u"CITY_CODE"_s, u"CITY_NAME"_s, u"CITY_CODE"_s, false);
    label(u"Область"_s, m_region);
    label(u"Район"_s, m_district);
    label(u"Нас.пункт"_s, m_town);
    auto* socr = new forms::DbText(panel);
    socr->setObjectName(QStringLiteral("NASP_SOCREDIT"));
    socr->bind(p, QStringLiteral("CITY_SOCR"));
    socr->setFocusPolicy(Qt::NoFocus);
    label(u""_s, socr);
    connect(m_region, &LookupBox::chosen, this, [this] {
        if (m_region->isChosen())
            m_cascade.regionChosen(m_region->key().toString());
    });
    connect(m_district, &LookupBox::chosen, this, [this] {
        if (m_district->isChosen())
            m_cascade.districtChosen(m_district->key().toString());
    });
    connect(m_town, &LookupBox::chosen, this, &TfmPedit::townChosen);

    // Row 4: street, house, flat, telephone, site.
    newLine();
    m_street =
        lookup(u"STREETEDIT"_s, dm.quStreet(), u"STREET_ID"_s, u"STREET_NAME"_s, u"STREET_ID"_s, false);
    label(u"Улица"_s, m_street);
    label(u"Дом"_s, number(u"HOUSEEDIT"_s, u"HOUSE"_s));
    label(u"Корп."_s, edit(u"HOUSEINDEDIT"_s, u"IND_HOUSE"_s, true, 1));
    label(u"Кв."_s, number(u"ROOMEDIT"_s, u"ROOM"_s));
    label(u"Кв/"_s, edit(u"IND_ROOMEDIT"_s, u"IND_ROOM"_s, true, 1));
    label(u"Телефон"_s, edit(u"PHONEEDIT"_s, u"PHONE"_s, false, 10));
    label(u"Участок/Регион"_s,
          combo(u"UCHEDIT"_s, dm.taUch(), u"UCH_ID"_s,
                {col(u"UCH_NAME"_s, u"Участок"_s, 140), col(u"UCH_ID"_s, u"Код участка"_s)}, u"UCH_ID"_s));

    // Row 5: work place with its reference, department, group inside the institution.
    newLine();
    m_workPlace = lookup(u"RABEDIT"_s, dm.taMestorab(), u"SPRRAB_ID"_s, u"SPRRAB_NAME"_s, u"RAB_ID"_s, true);
    label(u"Код места работы/учебы/дошк. учр-я"_s, m_workPlace);
    auto* reference = new QPushButton(QStringLiteral("&1 - Справочник "), panel);
    reference->setObjectName(QStringLiteral("RabSprBtn"));
    connect(reference, &QPushButton::clicked, this, &TfmPedit::openWorkPlaces);
    line->addWidget(reference, 0, Qt::AlignBottom);
    auto* department = new forms::DbText(panel);
    department->setObjectName(QStringLiteral("OTDEDIT"));
    department->bind(dm.taMestorab(), QStringLiteral("SPRRAB_NAME"));
    department->setFocusPolicy(Qt::NoFocus);
    label(u"Отделение"_s, department);
    label(u"Группа внутри учреждения"_s, combo(u"PGREDIT"_s, dm.taGrorg(), u"SPRGRORG_ID"_s,
                                               {col(u"SPRGRORG_NAME"_s, u"Группа внутри учреждения"_s, 180),
                                                col(u"SPRGRORG_ID"_s, u"Код"_s)},
                                               u"PGR"_s));

    // Row 6: social group, health group, risk groups.
    newLine();
    label(u"Социальная группа"_s,
          combo(u"STATUSEDIT"_s, dm.taStatus(), u"STATUS_CODE"_s,
                {col(u"STATUS_NAME"_s, u"Социальный статус"_s, 180), col(u"STATUS_CODE"_s, u"Код"_s)},
                u"STATUS"_s));
    label(u"Группа здоровья"_s,
          combo(u"GRZEDIT"_s, dm.taGrz(), u"GRZ_CODE"_s,
                {col(u"GRZ_NAME"_s, u"Группа здоровья"_s, 160), col(u"GRZ_CODE"_s, u"Код"_s)}, u"GRZ"_s));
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
    label(u"Взятие на учет"_s, date(u"DPUEDIT"_s, u"DPU"_s));
    line->addWidget(make({.field = QStringLiteral("PEREP"),
                          .kind = K::Check,
                          .caption = QStringLiteral("Включать в перепись"),
                          .name = QStringLiteral("PEREDIT")}),
                    0, Qt::AlignBottom);
    label(u"Снят с учета"_s, date(u"DSUEDIT"_s, u"DSU"_s));
    label(u"Причина снятия с учета"_s,
          combo(u"PRICHEDIT"_s, dm.taSnat(), u"SNAT_CODE"_s,
                {col(u"SNAT_NAME"_s, u"Причина снятия с учета"_s, 180), col(u"SNAT_CODE"_s, u"Код"_s)},
                u"PRICHINA"_s));

    // The documents.
    auto* docs = new QGroupBox(QStringLiteral("Документы"), panel);
    grid->addWidget(docs, gridRow++, 0);
    auto* docGrid = new QGridLayout(docs);
    docGrid->addWidget(new QLabel(QStringLiteral("Полис (Серия, Номер, Страховая компания)"), docs), 0, 0, 1,
                       3);
    panel = docs;
    line = new QHBoxLayout;
    docGrid->addLayout(line, 1, 0);
    label(u"Серия"_s, edit(u"SERPOLEDIT"_s, u"SER"_s, true, 10));
    label(u"Номер"_s, number(u"NUMBEREDIT"_s, u"NUMBER"_s));
    label(u"Страховая компания"_s,
          combo(u"SMOEDIT"_s, dm.taSMO(), u"SMO_ID"_s,
                {col(u"SMO_NAME"_s, u"Страховая организация"_s, 180), col(u"SMO_ID"_s, u"Код СМО"_s)},
                u"COD_SMO"_s));
    label(u"Паспорт: серия"_s, number(u"NSDOCEDIT"_s, u"NSDOC"_s));
    label(u""_s, edit(u"SDOCEDIT"_s, u"SDOC"_s, true, 2));
    label(u"Номер"_s, number(u"NDOCEDIT"_s, u"NDOC"_s));
    label(u"Прививочный сертификат: серия"_s, edit(u"SERTSEREDIT"_s, u"SERTSER"_s, true, 10));
    label(u"Номер"_s, number(u"SERTNUMEDIT"_s, u"SERTNUM"_s));

    // The department display stands on the person's work place.
    const QVariant rab = p.value(QStringLiteral("RAB_ID"));
    if (dm.taMestorab().isActive() && !rab.isNull())
        dm.taMestorab().locate(QStringLiteral("SPRRAB_ID"), rab);
    if (p.state() == data::State::Edit)
        setUpCascade();
}

void TfmPedit::setUpCascade() {
    data::Dataset& p = m_dm.quPeople();
    const QString town = p.value(QStringLiteral("CITY_CODE")).toString();
    if (town.isEmpty())
        return;
    m_region->setKey(AddressCascade::regionOf(town));
    m_cascade.setUpFor(town);
    m_district->setKey(AddressCascade::districtOf(town));
    // The bound selectors show the person's town and street over the lists now read.
    m_town->setKey(town);
    m_street->setKey(p.value(QStringLiteral("STREET_ID")));
}

void TfmPedit::townChosen() {
    data::Dataset& p = m_dm.quPeople();
    data::Dataset& towns = m_dm.quNasp();
    if (m_town->isChosen() && towns.locate(QStringLiteral("CITY_CODE"), m_town->key()))
        p.setValue(QStringLiteral("CITY_SOCR"), towns.value(QStringLiteral("CITY_SOCR")));
    m_cascade.townChosen(p.value(QStringLiteral("CITY_CODE")).toString());
}

void TfmPedit::chooseRiskGroups() {
    if (!TfmVybgrr::personReady(m_dm, m_ui))
        return;
    TfmVybgrr dialog(m_dm, m_ui, this);
    m_ui.exec(dialog);
}

void TfmPedit::openWorkPlaces() {
    m_ui.guarded([this] { showWorkPlaces(m_dm, m_ui, this); });
}

bool TfmPedit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_risk &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        chooseRiskGroups();
        return true;
    }
    if (watched == m_risk && event->type() == QEvent::MouseButtonRelease)
        return true;
    return forms::TfmRec::eventFilter(watched, event);
}

} // namespace registry
