// What the reference books refuse and how their keys are numbered: the rules that keep rows other
// rows use, the key a new tree node takes, and the messages a refused change shows.
#pragma once

#include "data/Dataset.h"

#include <QString>

namespace data::reference {

// The key a new node of a key/parent tree takes: one above the largest key the list holds, 0 for
// an empty list, and never below `floor`.
int nextTreeKey(const Dataset& list, const QString& keyField, int floor = 0);

// Districts coded 9999 or less are the protected ones: a new district is numbered from here.
constexpr int firstFreeDistrictKey = 10000;

QString hasChildrenMessage();
QString districtUsedMessage();
QString organizationUsedMessage();
QString ownerOrganizationMessage();
QString reservedSiteChangeMessage();
QString reservedSiteDeleteMessage();
QString siteHasPersonsMessage();
QString siteHasStreetsMessage();
QString siteCodeInUseMessage();
QString reasonUsedMessage();
QString seriesUsedMessage();
QString vaccineTypeUsedMessage();
QString coderCodeMessage();
QString chooseSiteMessage();
QString chooseSettlementMessage();
QString procedureLinkedMessage();
QString drugLinkedMessage();

} // namespace data::reference
