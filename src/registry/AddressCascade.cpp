/*
 * Re-reads the district, town and street lookups with parameter S cut from a code: its first two
 * characters for the districts of a region, its first eight for the towns of a district, the whole
 * code for the streets of a town.
 */
#include "registry/AddressCascade.h"

namespace registry {

void AddressCascade::reread(data::Dataset& d, const QString& s) {
    d.close();
    d.setParam(QStringLiteral("S"), s);
    d.open();
}

void AddressCascade::rereadIfChanged(data::Dataset& d, const QString& s) {
    // An open list already read with this parameter is kept; a closed one is always read.
    if (d.isActive() && d.param(QStringLiteral("S")).toString() == s)
        return;
    reread(d, s);
}

void AddressCascade::regionChosen(const QString& regionCode) {
    reread(m_module.quRn(), regionCode.left(2));
}

void AddressCascade::districtChosen(const QString& districtCode) {
    reread(m_module.quNasp(), districtCode.left(8));
}

void AddressCascade::townChosen(const QString& townCode) {
    reread(m_module.quStreet(), townCode);
}

void AddressCascade::setUpFor(const QString& townCode) {
    rereadIfChanged(m_module.quRn(), townCode.left(2));
    rereadIfChanged(m_module.quNasp(), townCode.left(8));
    rereadIfChanged(m_module.quStreet(), townCode);
}

} // namespace registry
