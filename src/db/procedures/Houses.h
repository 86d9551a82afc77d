// House lists of a site street: "1, 3-9, 12А, 14/1". A number may carry one letter or a building
// after a slash; a range of plain numbers stands for each number in it.
#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>

namespace db::procedures {

// Every house of a list, one text per house (ranges expanded, letters in upper case, repeats
// dropped), in natural order. A list not in this form is a DbError with a message for the user.
QStringList parseHouseList(const QString& list);

// The houses as one line in natural order (2 before 10, 12 before 12А), runs of consecutive plain
// numbers written as ranges. House texts that are not in list form are written as they stand.
QString formatHouseList(const QStringList& houses);

// Natural order of house texts: by the leading number, then by what follows it.
bool houseLess(const QString& a, const QString& b);

// The houses of one site street as the list above.
QString siteStreetHouses(Connection& c, int siteId, const QString& streetCode);

} // namespace db::procedures
