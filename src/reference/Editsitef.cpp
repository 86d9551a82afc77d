// The site street dialog "Ввод/корректировка территориального участка".
#include "reference/Editsitef.h"

#include "data/TdmS.h"
#include "forms/DbLookupCombo.h"
#include "forms/Ui.h"
#include "reference/SiteStreets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// A lookup's parameter S set and the list read again only when it differs or is closed.
void listFor(data::Dataset& lookup, const QString& prefix) {
    if (lookup.isActive() && lookup.param(s("S")).toString() == prefix)
        return;
    lookup.close();
    lookup.setParam(s("S"), prefix);
    lookup.open();
}
} // namespace

TfmEditsite::TfmEditsite(data::TdmS& dm, forms::Ui& ui, SiteStreets& streets, QWidget* parent)
    : forms::TfmRec(dm.quDom(), ui, parent), m_dm(dm), m_streets(streets) {
    setObjectName(QStringLiteral("TfmEditsite"));
    setWindowTitle(s("Ввод/корректировка территориального участка"));
    data::Dataset& houses = dm.quDom();
    using K = forms::FieldSpec::Kind;
    addFields({{.field = s("UCH_ID"),
                .kind = K::Lookup,
                .caption = s("Номер участка:"),
                .width = 30,
                .lookup = {&dm.taUch(),
                           s("UCH_ID"),
                           {{s("UCH_NAME"), s("Участок"), 200},
                            {s("UCH_PRZNAME"), s("Признак"), 120},
                            {s("UCH_ID"), s("Код участка"), 80}}},
                .clearable = false}});

    // The settlements of the owner's district or town; the one the row names is chosen.
    const QString owner = dm.run().OwnerCityCode;
    listFor(dm.quNasp(), owner.left(8));
    const QString city = houses.value(s("STREET_CODE")).toString().left(11);
    listFor(dm.quStreet(), city);

    auto* group = new QGroupBox(s("Улица/Нас. пункт"), clientPanel());
    auto* inner = new QFormLayout(group);
    m_settlement = new QComboBox(group);
    m_settlement->setObjectName(s("CITYEDIT"));
    m_settlement->setAccessibleName(s("Нас. пункт"));
    m_settlement->setToolTip(s("Выберите населенный пункт"));
    m_settlement->setMinimumWidth(300);
    inner->addRow(s("Нас. пункт:"), m_settlement);
    QWidget* street =
        make({.field = s("STREET_ID"),
              .kind = K::Lookup,
              .caption = s("Улица:"),
              .width = 30,
              .lookup = {&dm.quStreet(),
                         s("STREET_ID"),
                         {{s("STREET_NAME"), s("Улица"), 220}, {s("STREET_SOCR"), s(" "), 60}},
                         {},
                         s("Выберите улицу")},
              .clearable = false});
    street->setAccessibleName(s("Улица"));
    inner->addRow(s("Улица:"), street);
    form()->addRow(group);

    fillSettlements();
    m_settlement->setCurrentIndex(m_settlement->findData(city));
    connect(m_settlement, &QComboBox::activated, this,
            [this](int index) { chooseSettlement(m_settlement->itemData(index).toString()); });
    if (QWidget* site = control(s("UCH_ID")))
        site->setFocus();
}

forms::DbLookupCombo* TfmEditsite::siteBox() const {
    return qobject_cast<forms::DbLookupCombo*>(control(s("UCH_ID")));
}

forms::DbLookupCombo* TfmEditsite::streetBox() const {
    return qobject_cast<forms::DbLookupCombo*>(control(s("STREET_ID")));
}

void TfmEditsite::fillSettlements() {
    data::Dataset& places = m_dm.quNasp();
    m_settlement->clear();
    const int code = places.fieldIndex(s("CITY_CODE"));
    const int name = places.fieldIndex(s("CITY_NAME"));
    const int kind = places.fieldIndex(s("CITY_SOCR"));
    for (int r = 0; r < places.recordCount(); ++r)
        m_settlement->addItem(QStringLiteral("%1 %2  (%3)")
                                  .arg(places.valueAt(r, name).toString().trimmed(),
                                       places.valueAt(r, kind).toString().trimmed(),
                                       places.valueAt(r, code).toString()),
                              places.valueAt(r, code));
}

void TfmEditsite::chooseSettlement(const QString& cityCode) {
    const int at = m_settlement->findData(cityCode);
    if (at < 0)
        return;
    m_settlement->setCurrentIndex(at);
    // A street of another settlement would not belong to this one.
    data::Dataset& houses = m_dm.quDom();
    if (houses.isEditing())
        houses.setValue(s("STREET_ID"), QVariant());
    listFor(m_dm.quStreet(), cityCode);
    if (forms::DbLookupCombo* street = streetBox())
        street->refresh();
}

QString TfmEditsite::settlementCode() const {
    return m_settlement->currentIndex() < 0 ? QString() : m_settlement->currentData().toString();
}

bool TfmEditsite::checkRecord() {
    data::Dataset& houses = m_dm.quDom();
    const QVariant street = houses.value(s("STREET_ID"));
    data::Dataset& streets = m_dm.quStreet();
    const int row = street.isNull() ? -1 : streets.find({s("STREET_ID")}, {street});
    const QString streetCode =
        row >= 0 ? streets.valueAt(row, streets.fieldIndex(s("STREET_CODE"))).toString() : QString();
    if (row < 0 && !street.isNull())
        houses.setValue(s("STREET_ID"), QVariant());
    m_streets.placeStreet(settlementCode(), streetCode);
    m_site = houses.value(s("UCH_ID"));
    m_streetCode = houses.value(s("STREET_CODE"));
    return true;
}

void TfmEditsite::recordSaved() {
    m_streets.streetAdded(m_site, m_streetCode);
}

} // namespace reference
