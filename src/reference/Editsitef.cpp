// The site street dialog "Ввод/корректировка территориального участка".
#include "reference/Editsitef.h"

#include "data/TdmS.h"
#include "forms/DbLookupCombo.h"
#include "forms/Ui.h"
#include "reference/SiteStreets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>

using namespace Qt::StringLiterals;

namespace reference {

namespace {
// A lookup's parameter S set and the list read again only when it differs or is closed.
void listFor(data::Dataset& lookup, const QString& prefix) {
    // The lookup is not read again when it is already open with the same S. Two calls with one
    // settlement code read the streets once.
    if (lookup.isActive() && lookup.param(u"S"_s).toString() == prefix)
        return;
    lookup.close();
    lookup.setParam(u"S"_s, prefix);
    lookup.open();
}
} // namespace

// The dialog edits the shared houses dataset quDom, whose new row is the one being entered.
TfmEditsite::TfmEditsite(data::TdmS& dm, forms::Ui& ui, SiteStreets& streets, QWidget* parent)
    : forms::TfmRec(dm.quDom(), ui, parent), m_dm(dm), m_streets(streets) {
    setObjectName(QStringLiteral("TfmEditsite"));
    setWindowTitle(u"Ввод/корректировка территориального участка"_s);
    data::Dataset& houses = dm.quDom();
    using K = forms::FieldSpec::Kind;
    // The site is a lookup over taUch that cannot be cleared.
    addFields({{.field = u"UCH_ID"_s,
                .kind = K::Lookup,
                .caption = u"Номер участка:"_s,
                .width = 30,
                .lookup = {&dm.taUch(),
                           u"UCH_ID"_s,
                           {{u"UCH_NAME"_s, u"Участок"_s, 200},
                            {u"UCH_PRZNAME"_s, u"Признак"_s, 120},
                            {u"UCH_ID"_s, u"Код участка"_s, 80}}},
                .clearable = false}});

    // The settlements of the owner's district or town; the one the row names is chosen.
    const QString owner = dm.run().OwnerCityCode;
    // Settlements are listed by the first 8 characters of the owner's city code. The streets are
    // listed by the first 11 characters of the row's STREET_CODE, which is also the settlement
    // code preselected below.
    listFor(dm.quNasp(), owner.left(8));
    const QString city = houses.value(u"STREET_CODE"_s).toString().left(11);
    listFor(dm.quStreet(), city);

    auto* group = new QGroupBox(u"Улица/Нас. пункт"_s, clientPanel());
    auto* inner = new QFormLayout(group);
    m_settlement = new QComboBox(group);
    m_settlement->setObjectName(u"CITYEDIT"_s);
    m_settlement->setAccessibleName(u"Нас. пункт"_s);
    m_settlement->setToolTip(u"Выберите населенный пункт"_s);
    m_settlement->setMinimumWidth(300);
    inner->addRow(u"Нас. пункт:"_s, m_settlement);
    // The street lookup is made by hand and placed inside the group box, not among the form's own
    // rows. It lists quStreet and cannot be cleared.
    QWidget* street = make({.field = u"STREET_ID"_s,
                            .kind = K::Lookup,
                            .caption = u"Улица:"_s,
                            .width = 30,
                            .lookup = {&dm.quStreet(),
                                       u"STREET_ID"_s,
                                       {{u"STREET_NAME"_s, u"Улица"_s, 220}, {u"STREET_SOCR"_s, u" "_s, 60}},
                                       {},
                                       u"Выберите улицу"_s},
                            .clearable = false});
    street->setAccessibleName(u"Улица"_s);
    inner->addRow(u"Улица:"_s, street);
    form()->addRow(group);

    fillSettlements();
    // If the row's settlement is not in the list, findData gives -1, the combo shows no choice and
    // settlementCode returns an empty string.
    m_settlement->setCurrentIndex(m_settlement->findData(city));
    // QComboBox::activated fires only on a user's choice, so the preselection above does not clear
    // the row's street.
    connect(m_settlement, &QComboBox::activated, this,
            [this](int index) { chooseSettlement(m_settlement->itemData(index).toString()); });
    if (QWidget* site = control(u"UCH_ID"_s))
        site->setFocus();
}

forms::DbLookupCombo* TfmEditsite::siteBox() const {
    return qobject_cast<forms::DbLookupCombo*>(control(u"UCH_ID"_s));
}

forms::DbLookupCombo* TfmEditsite::streetBox() const {
    return qobject_cast<forms::DbLookupCombo*>(control(u"STREET_ID"_s));
}

// Each item reads as the trimmed name, the trimmed kind, two spaces and the code in parentheses.
// The code is stored as the item's data, which findData and settlementCode use.
void TfmEditsite::fillSettlements() {
    data::Dataset& places = m_dm.quNasp();
    m_settlement->clear();
    const int code = places.fieldIndex(u"CITY_CODE"_s);
    const int name = places.fieldIndex(u"CITY_NAME"_s);
    const int kind = places.fieldIndex(u"CITY_SOCR"_s);
    for (int r = 0; r < places.recordCount(); ++r)
        m_settlement->addItem(QStringLiteral("%1 %2  (%3)")
                                  .arg(places.valueAt(r, name).toString().trimmed(),
                                       places.valueAt(r, kind).toString().trimmed(),
                                       places.valueAt(r, code).toString()),
                              places.valueAt(r, code));
}

void TfmEditsite::chooseSettlement(const QString& cityCode) {
    // A code that is not among the listed settlements is ignored, and nothing changes.
    const int at = m_settlement->findData(cityCode);
    if (at < 0)
        return;
    m_settlement->setCurrentIndex(at);
    // A street of another settlement would not belong to this one.
    data::Dataset& houses = m_dm.quDom();
    // The street is cleared only while the row is being edited. The street list is then read for
    // the new settlement and the combo refreshed to show it.
    if (houses.isEditing())
        houses.setValue(u"STREET_ID"_s, QVariant());
    listFor(m_dm.quStreet(), cityCode);
    if (forms::DbLookupCombo* street = streetBox())
        street->refresh();
}

QString TfmEditsite::settlementCode() const {
    return m_settlement->currentIndex() < 0 ? QString() : m_settlement->currentData().toString();
}

bool TfmEditsite::checkRecord() {
    data::Dataset& houses = m_dm.quDom();
    const QVariant street = houses.value(u"STREET_ID"_s);
    data::Dataset& streets = m_dm.quStreet();
    // The chosen street is looked up among the streets listed for the current settlement. A null
    // street or one that is not listed gives row -1 and an empty street code.
    const int row = street.isNull() ? -1 : streets.find({u"STREET_ID"_s}, {street});
    const QString streetCode =
        row >= 0 ? streets.valueAt(row, streets.fieldIndex(u"STREET_CODE"_s)).toString() : QString();
    // A street ID that is not among the listed streets is cleared, so no street of another
    // settlement stays on the row.
    if (row < 0 && !street.isNull())
        houses.setValue(u"STREET_ID"_s, QVariant());
    m_streets.placeStreet(settlementCode(), streetCode);
    // The site and STREET_CODE are read after placeStreet, so they hold whatever it wrote. They
    // are kept for recordSaved.
    m_site = houses.value(u"UCH_ID"_s);
    m_streetCode = houses.value(u"STREET_CODE"_s);
    // The check itself never refuses the record.
    return true;
}

void TfmEditsite::recordSaved() {
    // The site streets are told of the new row using the values captured in checkRecord.
    m_streets.streetAdded(m_site, m_streetCode);
}

} // namespace reference
