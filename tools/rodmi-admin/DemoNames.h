// Russian surnames, given names and patronymics for the demo registry, matched to the person's sex.
#pragma once

#include "DemoRandom.h"

#include <QString>

namespace demo {

struct PersonName {
    QString family;
    QString given;
    QString patronymic;
    QString full() const { return family + QLatin1Char(' ') + given + QLatin1Char(' ') + patronymic; }
};

// sex: 1 male, 0 female. Common surnames come up more often than rare ones.
PersonName randomName(Random& rnd, int sex);

// The female form of a surname given in its male form: Иванов - Иванова, Лесной - Лесная,
// Шевченко and Черных stay as they are.
QString femaleSurname(const QString& male);

} // namespace demo
