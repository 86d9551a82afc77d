/*
 * Edits which streets and houses belong to a site, working on the data module's quUchstreet list
 * and quDom rows. A new street is appended to quDom by startStreet, coded by placeStreet and
 * posted by finishStreet. standOn then reopens quUchstreet and puts it back on the changed row.
 * House lists go through the spHOUSES procedure inside a transaction, and a street is removed by a
 * DELETE on UCH_ALL. Each of these is followed by the same reopen and relocate. Only the two
 * command datasets are owned here; the lists belong to the data module.
 */
#include "reference/SiteStreets.h"

#include "db/procedures/Procedures.h"

using namespace Qt::StringLiterals;

namespace reference {

SiteStreets::SiteStreets(data::TdmS& dm)
    : m_dm(dm),
      m_spHouses(std::make_unique<data::Dataset>(dm.connection(), u"spHOUSES"_s, data::Kind::Procedure)),
      m_remove(std::make_unique<data::Dataset>(dm.connection(), u"quDelstreet"_s, data::Kind::Statement)) {
    m_spHouses->setProcedure(u"spHOUSES"_s);
    m_spHouses->declareParam(u"UCH_ID"_s, QMetaType::Int);
    m_spHouses->declareParam(u"STREET_CODE"_s, QMetaType::QString);
    m_spHouses->declareParam(u"STREET_ID"_s, QMetaType::Int);
    m_spHouses->declareParam(u"HOUSES"_s, QMetaType::QString);
    db::Procedures* procedures = &dm.procedures();
    // The procedure dataset runs through the data module's procedures object, and the result is
    // repacked into the answer the dataset expects.
    m_spHouses->setProcedureRunner([procedures](const QString& name, const QVariantMap& args) {
        const db::ProcResult r = procedures->call(name, args);
        return data::ProcedureAnswer{r.columns, r.rows, r.returnValue};
    });
    // Deletes every UCH_ALL row of one site and street code, so all the street's house rows go at
    // once.
    m_remove->setSql({u"Delete from UCH_ALL"_s, u"where (UCH_ID=:UCH_ID) AND (STREET_CODE=:STREET_CODE)"_s});
    m_remove->declareParam(u"UCH_ID"_s, QMetaType::Int);
    m_remove->declareParam(u"STREET_CODE"_s, QMetaType::QString);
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
    // The list is reopened first so it holds the rows just written. The search tries the exact
    // site and street, and when that row is gone it falls back to a row of the same site.
    streets.reopen();
    if (!streets.locate(u"UCH_ID;STREET_CODE"_s, QVariantList{site, streetCode}))
        streets.locate(u"UCH_ID"_s, site);
}

void SiteStreets::startStreet(const QString& ownerCityCode) {
    open();
    data::Dataset& houses = m_dm.quDom();
    houses.append();
    houses.setValue(u"STREET_CODE"_s, ownerCityCode);
    // A null street id marks that no street is chosen yet; placeStreet reads it that way.
    houses.setValue(u"STREET_ID"_s, QVariant());
}

void SiteStreets::placeStreet(const QString& settlementCode, const QString& streetCode) {
    data::Dataset& houses = m_dm.quDom();
    const QVariant street = houses.value(u"STREET_ID"_s);
    // Null and 0 both count as no street. With STREET_ID 0 the row stores the settlement code and
    // its id becomes null; with a real id it stores streetCode.
    const bool noStreet = street.isNull() || street.toInt() == 0;
    houses.setValue(u"STREET_CODE"_s, noStreet ? settlementCode : streetCode);
    if (noStreet)
        houses.setValue(u"STREET_ID"_s, QVariant());
}

void SiteStreets::streetAdded(const QVariant& site, const QVariant& streetCode) {
    standOn(site, streetCode);
}

void SiteStreets::finishStreet(const QString& settlementCode, const QString& streetCode) {
    placeStreet(settlementCode, streetCode);
    data::Dataset& houses = m_dm.quDom();
    // Site and code are read before post, so standOn gets the values of the row just written.
    const QVariant site = houses.value(u"UCH_ID"_s);
    const QVariant code = houses.value(u"STREET_CODE"_s);
    houses.post();
    streetAdded(site, code);
}

void SiteStreets::cancelStreet() {
    m_dm.quDom().cancel();
}

QString SiteStreets::houses() const {
    const data::Dataset& streets = m_dm.quUchstreet();
    return streets.currentRow() < 0 ? QString() : streets.value(u"HOUSES"_s).toString();
}

bool SiteStreets::setHouses(const QString& text) {
    data::Dataset& streets = m_dm.quUchstreet();
    // With no current row, or a text equal to the stored one, nothing is called and false is
    // returned.
    if (streets.currentRow() < 0 || text == houses())
        return false;
    const QVariant site = streets.value(u"UCH_ID"_s);
    const QVariant code = streets.value(u"STREET_CODE"_s);
    m_spHouses->setParam(u"UCH_ID"_s, site);
    m_spHouses->setParam(u"STREET_CODE"_s, code);
    m_spHouses->setParam(u"STREET_ID"_s, streets.value(u"STREET_ID"_s));
    m_spHouses->setParam(u"HOUSES"_s, text);
    {
        // The commit is reached only after execute returns; an exception from execute leaves the
        // block without it.
        db::Transaction t(m_dm.connection());
        m_spHouses->execute();
        t.commit();
    }
    // The list is re-read and put back on the edited street, so houses() returns the new text.
    standOn(site, code);
    return true;
}

void SiteStreets::removeStreet() {
    data::Dataset& streets = m_dm.quUchstreet();
    if (streets.currentRow() < 0)
        return;
    const QVariant site = streets.value(u"UCH_ID"_s);
    m_remove->setParam(u"UCH_ID"_s, site);
    m_remove->setParam(u"STREET_CODE"_s, streets.value(u"STREET_CODE"_s));
    m_remove->execute();
    // The deleted row is gone, so the list is reopened and placed on another row of the same site.
    streets.reopen();
    streets.locate(u"UCH_ID"_s, site);
}

} // namespace reference
