#include "reference/SiteStreets.h"

#include "db/procedures/Procedures.h"

namespace reference {

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

SiteStreets::SiteStreets(data::TdmS& dm)
    : m_dm(dm),
      m_spHouses(std::make_unique<data::Dataset>(dm.connection(), s("spHOUSES"), data::Kind::Procedure)),
      m_remove(std::make_unique<data::Dataset>(dm.connection(), s("quDelstreet"), data::Kind::Statement)) {
    m_spHouses->setProcedure(s("spHOUSES"));
    m_spHouses->declareParam(s("UCH_ID"), QMetaType::Int);
    m_spHouses->declareParam(s("STREET_CODE"), QMetaType::QString);
    m_spHouses->declareParam(s("STREET_ID"), QMetaType::Int);
    m_spHouses->declareParam(s("HOUSES"), QMetaType::QString);
    db::Procedures* procedures = &dm.procedures();
    m_spHouses->setProcedureRunner([procedures](const QString& name, const QVariantMap& args) {
        const db::ProcResult r = procedures->call(name, args);
        return data::ProcedureAnswer{r.columns, r.rows, r.returnValue};
    });
    m_remove->setSql({s("Delete from UCH_ALL"), s("where (UCH_ID=:UCH_ID) AND (STREET_CODE=:STREET_CODE)")});
    m_remove->declareParam(s("UCH_ID"), QMetaType::Int);
    m_remove->declareParam(s("STREET_CODE"), QMetaType::QString);
}

SiteStreets::~SiteStreets() = default;

void SiteStreets::open() {
    data::Dataset& streets = m_dm.quUchstreet();
    if (!streets.isActive())
        streets.open();
}

void SiteStreets::close() {
    m_dm.quUchstreet().close();
}

void SiteStreets::standOn(const QVariant& site, const QVariant& streetCode) {
    data::Dataset& streets = m_dm.quUchstreet();
    streets.reopen();
    if (!streets.locate(s("UCH_ID;STREET_CODE"), QVariantList{site, streetCode}))
        streets.locate(s("UCH_ID"), site);
}

void SiteStreets::startStreet(const QString& ownerCityCode) {
    open();
    data::Dataset& houses = m_dm.quDom();
    houses.append();
    houses.setValue(s("STREET_CODE"), ownerCityCode);
    houses.setValue(s("STREET_ID"), QVariant());
}

void SiteStreets::placeStreet(const QString& settlementCode, const QString& streetCode) {
    data::Dataset& houses = m_dm.quDom();
    const QVariant street = houses.value(s("STREET_ID"));
    const bool noStreet = street.isNull() || street.toInt() == 0;
    houses.setValue(s("STREET_CODE"), noStreet ? settlementCode : streetCode);
    if (noStreet)
        houses.setValue(s("STREET_ID"), QVariant());
}

void SiteStreets::streetAdded(const QVariant& site, const QVariant& streetCode) {
    standOn(site, streetCode);
}

void SiteStreets::finishStreet(const QString& settlementCode, const QString& streetCode) {
    placeStreet(settlementCode, streetCode);
    data::Dataset& houses = m_dm.quDom();
    const QVariant site = houses.value(s("UCH_ID"));
    const QVariant code = houses.value(s("STREET_CODE"));
    houses.post();
    streetAdded(site, code);
}

void SiteStreets::cancelStreet() {
    m_dm.quDom().cancel();
}

QString SiteStreets::houses() const {
    const data::Dataset& streets = m_dm.quUchstreet();
    return streets.currentRow() < 0 ? QString() : streets.value(s("HOUSES")).toString();
}

bool SiteStreets::setHouses(const QString& text) {
    data::Dataset& streets = m_dm.quUchstreet();
    if (streets.currentRow() < 0 || text == houses())
        return false;
    const QVariant site = streets.value(s("UCH_ID"));
    const QVariant code = streets.value(s("STREET_CODE"));
    m_spHouses->setParam(s("UCH_ID"), site);
    m_spHouses->setParam(s("STREET_CODE"), code);
    m_spHouses->setParam(s("STREET_ID"), streets.value(s("STREET_ID")));
    m_spHouses->setParam(s("HOUSES"), text);
    {
        db::Transaction t(m_dm.connection());
        m_spHouses->execute();
        t.commit();
    }
    standOn(site, code);
    return true;
}

void SiteStreets::removeStreet() {
    data::Dataset& streets = m_dm.quUchstreet();
    if (streets.currentRow() < 0)
        return;
    const QVariant site = streets.value(s("UCH_ID"));
    m_remove->setParam(s("UCH_ID"), site);
    m_remove->setParam(s("STREET_CODE"), streets.value(s("STREET_CODE")));
    m_remove->execute();
    streets.reopen();
    streets.locate(s("UCH_ID"), site);
}

} // namespace reference
