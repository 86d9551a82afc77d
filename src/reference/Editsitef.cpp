// The site street dialog "Ввод/корректировка территориального участка".
#include "reference/Editsitef.h"

#include "data/TdmS.h"
#include "forms/DbLookupCombo.h"
#include "forms/Ui.h"
#include "reference/SiteStreets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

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
    : forms::TfmRec(parent), m_dm(dm), m_ui(ui), m_streets(streets) {
    setObjectName(QStringLiteral("TfmEditsite"));
    setWindowTitle(s("Ввод/корректировка территориального участка"));
    data::Dataset& houses = dm.quDom();
    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QFormLayout;
    m_site = new forms::DbLookupCombo(clientPanel());
    m_site->setObjectName(s("UCH_IDEDIT"));
    m_site->setAccessibleName(s("Номер участка"));
    data::Dataset& sites = dm.taUch();
    if (!sites.isActive())
        sites.open();
    m_site->bind(houses, s("UCH_ID"));
    m_site->setLookup(sites, s("UCH_ID"),
                      {{s("UCH_NAME"), s("Участок"), 200},
                       {s("UCH_PRZNAME"), s("Признак"), 120},
                       {s("UCH_ID"), s("Код участка"), 80}});
    m_site->setClearable(false);
    m_site->setMinimumWidth(300);
    top->addRow(s("Номер участка:"), m_site);
    layout->addLayout(top);

    auto* group = new QGroupBox(s("Улица/Нас. пункт"), clientPanel());
    auto* form = new QFormLayout(group);
    m_settlement = new QComboBox(group);
    m_settlement->setObjectName(s("CITYEDIT"));
    m_settlement->setAccessibleName(s("Нас. пункт"));
    m_settlement->setToolTip(s("Выберите населенный пункт"));
    m_settlement->setMinimumWidth(300);
    form->addRow(s("Нас. пункт:"), m_settlement);
    m_street = new forms::DbLookupCombo(group);
    m_street->setObjectName(s("STREET_IDEDIT"));
    m_street->setAccessibleName(s("Улица"));
    m_street->setToolTip(s("Выберите улицу"));
    m_street->bind(houses, s("STREET_ID"));
    m_street->setClearable(false);
    m_street->setMinimumWidth(300);
    form->addRow(s("Улица:"), m_street);
    layout->addWidget(group);

    // The settlements of the owner's district or town; the one the row names is chosen.
    const QString owner = dm.run().OwnerCityCode;
    listFor(dm.quNasp(), owner.left(8));
    fillSettlements();
    const QString city = houses.value(s("STREET_CODE")).toString().left(11);
    const int at = m_settlement->findData(city);
    m_settlement->setCurrentIndex(at);
    listFor(dm.quStreet(), city);
    m_street->setLookup(dm.quStreet(), s("STREET_ID"),
                        {{s("STREET_NAME"), s("Улица"), 220}, {s("STREET_SOCR"), QString(), 60}});
    connect(m_settlement, &QComboBox::activated, this,
            [this](int index) { chooseSettlement(m_settlement->itemData(index).toString()); });
    m_site->setFocus();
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
    m_street->refresh();
}

QString TfmEditsite::settlementCode() const {
    return m_settlement->currentIndex() < 0 ? QString() : m_settlement->currentData().toString();
}

void TfmEditsite::done(int result) {
    if (result != QDialog::Accepted) {
        m_ui.guarded([this] { m_streets.cancelStreet(); });
        forms::TfmRec::done(result);
        return;
    }
    data::Dataset& houses = m_dm.quDom();
    QString streetCode;
    const QVariant street = houses.value(s("STREET_ID"));
    data::Dataset& streets = m_dm.quStreet();
    const int row = street.isNull() ? -1 : streets.find({s("STREET_ID")}, {street});
    if (row >= 0)
        streetCode = streets.valueAt(row, streets.fieldIndex(s("STREET_CODE"))).toString();
    else if (!street.isNull())
        houses.setValue(s("STREET_ID"), QVariant());
    if (!m_ui.guarded([&] { m_streets.finishStreet(settlementCode(), streetCode); }))
        return;
    forms::TfmRec::done(result);
}

} // namespace reference
