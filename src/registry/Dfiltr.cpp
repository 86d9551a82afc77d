// The filter of the patient list "Выбор условий фильтра".
#include "registry/Dfiltr.h"

#include "db/DbError.h"
#include "forms/DbLookupCombo.h"
#include "forms/UpperCase.h"
#include "registry/PatientList.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace registry {

namespace {

// One caption per filter item in FilterItem order: list row i is condition i and enables
// m_enables[i], so this array, the checklist and m_enables must keep the same order.
const char* const itemCaptions[filterItemCount] = {"Переписан",
                                                   "Возраст",
                                                   "№ участков",
                                                   "Пол",
                                                   "Место работы,учебы,д/с",
                                                   "Группа внутри учреждения",
                                                   "Вид обслуживания",
                                                   "Прикрепленное ЛПУ",
                                                   "Населенный пункт",
                                                   "Улица",
                                                   "Номера домов",
                                                   "Социальная группа",
                                                   "Тип организации",
                                                   "Инфекция",
                                                   "Прививка",
                                                   "Эпид.показания",
                                                   "Нац.проект",
                                                   "Экстренно",
                                                   "Вакцина",
                                                   "Тип медотвода",
                                                   "Структура медотвода/Диагноз",
                                                   "Инфекция медотвода"};

// The slot line of the vaccination kinds while the dialog offers them.
const int vinfSlot = 1;

// Date editor with a calendar pop-up and day.month.year display; its object name lets field() find
// it when a filter error points at it.
QDateEdit* dateEdit(const char* name, QWidget* parent) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromUtf8(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return d;
}

} // namespace

// Builds the checklist of filter items beside a two-column grid of value controls; ticking an item
// enables its controls, and the region, district and town selectors narrow one another through
// m_cascade.
TfmDfiltr::TfmDfiltr(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmSingle(parent), m_dm(dm), m_ui(ui), m_cascade(dm) {
    setObjectName(QStringLiteral("TfmDfiltr"));
    setWindowTitle(QStringLiteral("Выбор условий фильтра"));
    QWidget* panel = clientPanel();
    auto* outer = new QHBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* values = new QGridLayout;
    outer->addLayout(values, 1);
    // The checklist shares the panel with the value grid, which takes the spare width.
    m_clb = new QListWidget(panel);
    m_clb->setObjectName(QStringLiteral("CLB"));
    m_clb->setMinimumWidth(230);
    for (const char* caption : itemCaptions) {
        auto* item = new QListWidgetItem(QString::fromUtf8(caption), m_clb);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    outer->addWidget(m_clb);

    // Two columns of labelled controls.
    int count = 0;
    // The n-th placed control goes to row n/2, column n%2, e.g. the third (n = 2) to row 1, column
    // 0; its caption, if any, sits above it as its label and accessible name.
    auto place = [&](const QString& caption, QWidget* w) {
        auto* box = new QVBoxLayout;
        if (!caption.isEmpty()) {
            auto* l = new QLabel(caption, panel);
            l->setBuddy(w);
            box->addWidget(l);
        }
        box->addWidget(w);
        w->setAccessibleName(caption);
        values->addLayout(box, count / 2, count % 2);
        ++count;
    };
    auto lookup = [&](const char* name, const QString& title, data::Dataset& source, const char* key,
                      const char* shown) {
        try {
            // Opens a closed source so the combo has rows; taVinf is skipped, as showEvent opens
            // it with its own condition line.
            if (!source.isActive() && source.name() != QStringLiteral("taVinf"))
                source.open();
        } catch (const db::DbError&) {
            // A list that cannot be read offers nothing; the rest of the filter still works.
        }
        // Each lookup combo keys on the given column and shows one column under the title.
        auto* b = new forms::DbLookupCombo(panel);
        b->setLookup(source, QString::fromUtf8(key),
                     {forms::GridColumn{QString::fromUtf8(shown), title, 240}});
        b->setMovesLookup(true);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    auto lineEdit = [&](const char* name, const QString& text = {}) {
        auto* e = new QLineEdit(text, panel);
        e->setObjectName(QString::fromUtf8(name));
        return e;
    };

    m_d1 = dateEdit("D1EDIT", panel);
    m_d2 = dateEdit("D2EDIT", panel);
    place(QStringLiteral("Начало периода"), m_d1);
    place(QStringLiteral("Конец периода"), m_d2);

    m_perep = new QCheckBox(QStringLiteral("Переписан"), panel);
    m_perep->setObjectName(QStringLiteral("PEREPCB"));
    // Переписан starts ticked, unlike the other checkboxes.
    m_perep->setChecked(true);
    place({}, m_perep);
    // After the checkbox at n = 2 (row 1, column 0) count is moved from 3 to 4, so the age bounds
    // take row 2, columns 0 and 1, and row 1, column 1 stays empty.
    ++count; // the age range starts a row of its own

    auto* ageFrom = new QWidget(panel);
    auto* ageTo = new QWidget(panel);
    auto* fromRow = new QHBoxLayout(ageFrom);
    auto* toRow = new QHBoxLayout(ageTo);
    fromRow->setContentsMargins(0, 0, 0, 0);
    toRow->setContentsMargins(0, 0, 0, 0);
    const char* ageNames[] = {"VZY1", "VZM1", "VZD1", "VZY2", "VZM2", "VZD2"};
    // Fields 0 to 2 hold the lower bound's years, months and days, fields 3 to 5 the upper
    // bound's, each starting at 0.
    for (int i = 0; i < 6; ++i) {
        m_age[i] = lineEdit(ageNames[i], QStringLiteral("0"));
        m_age[i]->setMaximumWidth(50);
        (i < 3 ? fromRow : toRow)->addWidget(m_age[i]);
    }
    place(QStringLiteral("Возраст с (лет,мес,дней)"), ageFrom);
    place(QStringLiteral("по (лет,мес,дней)"), ageTo);
    // The date on which the age bounds are counted; it is enabled together with the age item.
    m_onDate = dateEdit("DTEDIT", panel);
    place(QStringLiteral("на дату"), m_onDate);

    m_sites = lineEdit("NUCHEDIT");
    place(QStringLiteral("Номера участков (через запятую)"), m_sites);
    m_sex = new forms::DbLookupCombo(panel);
    // Sex is a fixed pair of coded entries, 0 and 1, that can't be cleared.
    m_sex->setEntries({{QStringLiteral("0 - Женский"), 0}, {QStringLiteral("1 - Мужской"), 1}});
    m_sex->setClearable(false);
    m_sex->setObjectName(QStringLiteral("SEXCOMBO"));
    // The & makes 1 the accelerator that focuses the sex combo through its label buddy.
    place(QStringLiteral("&1-Пол"), m_sex);
    m_rab =
        lookup("RABEDIT", QStringLiteral("Место работы,учебы"), dm.taMestorab(), "SPRRAB_ID", "SPRRAB_NAME");
    place(QStringLiteral("Место работы,учебы"), m_rab);
    m_pgr = lookup("PGREDIT", QStringLiteral("Группа внутри учреждения"), dm.taGrorg(), "SPRGRORG_ID",
                   "SPRGRORG_NAME");
    place(QStringLiteral("Группа внутри учреждения"), m_pgr);
    m_vobs = lookup("VOBSEDIT", QStringLiteral("Вид обслуживания"), dm.taSt(), "ST_CODE", "ST_NAME");
    place(QStringLiteral("Вид обслуживания"), m_vobs);
    m_lpu = lookup("LPUEDIT", QStringLiteral("Прикрепленное ЛПУ"), dm.taOrg(), "ORG_ID", "ORG_NAME");
    place(QStringLiteral("Прикрепленное ЛПУ"), m_lpu);
    m_obl = lookup("OBLEDIT", QStringLiteral("Область"), dm.taObl(), "CITY_CODE", "CITY_NAME");
    place(QStringLiteral("Область"), m_obl);
    m_rn = lookup("RNEDIT", QStringLiteral("Район"), dm.quRn(), "CITY_CODE", "CITY_NAME");
    place(QStringLiteral("Район"), m_rn);
    m_nasp = lookup("NASPEDIT", QStringLiteral("Нас.пункт"), dm.quNasp(), "CITY_CODE", "CITY_NAME");
    place(QStringLiteral("Нас.пункт"), m_nasp);
    m_street = lookup("STREETEDIT", QStringLiteral("Улица"), dm.quStreet(), "STREET_ID", "STREET_NAME");
    place(QStringLiteral("Улица"), m_street);
    m_houses = lineEdit("DOMEDIT");
    // House numbers are typed in capitals, as the registry keeps letter indexes.
    forms::typeInCapitals(*m_houses);
    place(QStringLiteral("Номера домов (через запятую)"), m_houses);
    m_status = lookup("STATUSEDIT", QStringLiteral("Социальная группа"), dm.taStatus(), "STATUS_CODE",
                      "STATUS_NAME");
    place(QStringLiteral("Социальная группа"), m_status);
    m_orgtype = lookup("ORGTYPE_IDEDIT", QStringLiteral("Тип организации"), dm.taOrgtype(), "ORGTYPE_ID",
                       "ORGTYPE_NAME");
    place(QStringLiteral("Тип организации"), m_orgtype);
    m_inf = lookup("INFEDIT", QStringLiteral("Инфекция"), dm.taInf(), "INF_ID", "NAME");
    place(QStringLiteral("Инфекция"), m_inf);
    m_vinf = lookup("INF_IDEDIT", QStringLiteral("Прививка"), dm.taVinf(), "INF_ID", "INFNAME");
    place(QStringLiteral("Прививка"), m_vinf);
    m_epid = new QCheckBox(QStringLiteral("Эпид.показания"), panel);
    m_epid->setObjectName(QStringLiteral("EPIDCB"));
    place({}, m_epid);
    m_np = new QCheckBox(QStringLiteral("Нац.проект"), panel);
    m_np->setObjectName(QStringLiteral("NPCB"));
    place({}, m_np);
    m_ekstr = new QCheckBox(QStringLiteral("Экстренно"), panel);
    m_ekstr->setObjectName(QStringLiteral("EKSTRCB"));
    place({}, m_ekstr);
    m_gr = lookup("GREDIT", QStringLiteral("Вакцина"), dm.taGr(), "CODE", "NAME");
    place(QStringLiteral("Вакцина"), m_gr);
    m_totv = lookup("TOTVEDIT", QStringLiteral("Тип медотвода"), dm.taTotv(), "TOTV_CODE", "TOTV_NAME");
    place(QStringLiteral("Тип медотвода"), m_totv);
    m_otv =
        lookup("OTVEDIT", QStringLiteral("Структура медотвода/Диагноз"), dm.taOtv(), "OTV_CODE", "OTV_NAME");
    place(QStringLiteral("Структура медотвода/Диагноз"), m_otv);
    // Reads the same taInf as m_inf but keeps its own selection for the exemption's infection.
    m_inf1 = lookup("INFEDIT1", QStringLiteral("Инфекция медотвода"), dm.taInf(), "INF_ID", "NAME");
    place(QStringLiteral("Инфекция медотвода"), m_inf1);

    // The address selectors narrow one another as in the person editor.
    connect(m_obl, &forms::DbLookupCombo::chosen, this, [this] {
        // The districts are re-read only when the region combo reports a choice; the next two
        // handlers work the same way one level down.
        if (m_obl->isChosen())
            m_cascade.regionChosen(m_obl->key().toString());
    });
    connect(m_rn, &forms::DbLookupCombo::chosen, this, [this] {
        if (m_rn->isChosen())
            m_cascade.districtChosen(m_rn->key().toString());
    });
    connect(m_nasp, &forms::DbLookupCombo::chosen, this, [this] {
        if (m_nasp->isChosen())
            m_cascade.townChosen(m_nasp->key().toString());
    });

    // One control list per filter item, in FilterItem order. The age item also enables the date
    // the age is counted on, and the settlement and street items share the region, district and
    // town selectors.
    m_enables = {{m_perep},
                 {m_age[0], m_age[1], m_age[2], m_age[3], m_age[4], m_age[5], m_onDate},
                 {m_sites},
                 {m_sex},
                 {m_rab},
                 {m_pgr},
                 {m_vobs},
                 {m_lpu},
                 {m_obl, m_rn, m_nasp},
                 {m_obl, m_rn, m_nasp, m_street},
                 {m_houses},
                 {m_status},
                 {m_orgtype},
                 {m_inf},
                 {m_vinf},
                 {m_epid},
                 {m_np},
                 {m_ekstr},
                 {m_gr},
                 {m_totv},
                 {m_otv},
                 {m_inf1}};
    // Each tick change runs enableControls again; the call below sets the start, where no item is
    // ticked and so every listed control is disabled.
    connect(m_clb, &QListWidget::itemChanged, this, &TfmDfiltr::enableControls);
    enableControls();
}

void TfmDfiltr::tick(FilterItem item, bool on) {
    // The list row of an item is its FilterItem value.
    m_clb->item(item)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool TfmDfiltr::ticked(FilterItem item) const {
    return m_clb->item(item)->checkState() == Qt::Checked;
}

void TfmDfiltr::enableControls() {
    // A control shared by two items is enabled while either is ticked.
    QSet<QWidget*> on;
    // With only Улица ticked, region, district, town and street are enabled; untick it with
    // Населенный пункт still ticked and only the street goes dark.
    for (int i = 0; i < filterItemCount; ++i)
        if (ticked(FilterItem(i)))
            for (QWidget* w : m_enables.at(i))
                on.insert(w);
    // Every listed control is set each time, enabled only if some ticked item named it.
    for (const QList<QWidget*>& ws : m_enables)
        for (QWidget* w : ws)
            w->setEnabled(on.contains(w));
}

void TfmDfiltr::showEvent(QShowEvent* event) {
    forms::TfmSingle::showEvent(event);
    // Each showing takes the period and the age date from the session values.
    const data::RunValues& run = m_dm.run();
    m_d1->setDate(run.PeriodBegin);
    m_d2->setDate(run.PeriodEnd);
    m_onDate->setDate(run.CurrentDate);
    data::Dataset& vinf = m_dm.taVinf();
    m_ui.guarded([&vinf] {
        vinf.close();
        vinf.setLine(vinfSlot, QStringLiteral("WHERE PARENT>-1"));
        vinf.open();
    });
}

FilterConditions TfmDfiltr::conditions() const {
    // Every control's value is read whether or not its item is ticked; the ticked flags are copied
    // alongside.
    FilterConditions c;
    for (int i = 0; i < filterItemCount; ++i)
        c.ticked[i] = ticked(FilterItem(i));
    c.perep = m_perep->isChecked();
    for (int i = 0; i < 3; ++i) {
        c.ageFrom[i] = m_age[i]->text();
        c.ageTo[i] = m_age[i + 3]->text();
    }
    c.ageDate = m_onDate->date();
    c.sites = m_sites->text();
    c.sex = m_sex->key();
    c.workPlace = m_rab->key();
    c.groupInOrg = m_pgr->key();
    c.service = m_vobs->key();
    c.clinic = m_lpu->key();
    // Of the address selectors only the town's code is taken; region and district are left out.
    c.townCode = m_nasp->key().toString();
    c.street = m_street->key();
    c.houses = m_houses->text();
    c.status = m_status->key();
    c.orgType = m_orgtype->key();
    c.infection = m_inf->key();
    c.vaccination = m_vinf->key();
    c.epid = m_epid->isChecked();
    c.nationalProject = m_np->isChecked();
    c.urgent = m_ekstr->isChecked();
    c.vaccine = m_gr->key();
    c.exemptionType = m_totv->key();
    c.exemptionCause = m_otv->key();
    c.exemptionInfection = m_inf1->key();
    c.periodBegin = m_d1->date();
    c.periodEnd = m_d2->date();
    return c;
}

QWidget* TfmDfiltr::field(const QString& name) const {
    // Finds a descendant by object name, such as DOMEDIT; an unknown name gives null.
    return findChild<QWidget*>(name);
}

void TfmDfiltr::done(int result) {
    if (result == QDialog::Accepted) {
        // On acceptance the conditions are turned into a statement before anything runs.
        const FilterStatement f = buildFilter(conditions());
        if (!f.error.isEmpty()) {
            // The dialog stays open on the wrong entry; the list keeps what it shows.
            m_ui.error(f.error);
            // Focus moves only if a control carries the named field; otherwise it stays where it
            // was.
            if (QWidget* w = field(f.field))
                w->setFocus();
            return;
        }
        // The statement runs against quVk inside m_ui.guarded.
        m_ui.guarded([&] { runFilter(m_dm.quVk(), f); });
    }
    data::Dataset& vinf = m_dm.taVinf();
    vinf.close();
    vinf.setLine(vinfSlot, QString());
    forms::TfmSingle::done(result);
}

} // namespace registry
