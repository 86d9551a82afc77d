// What the calendar reference refuses to delete, and why: a row that other records still name
// would leave them pointing at nothing.
#pragma once

#include <QString>

namespace data::calendar {

QString nosologyHasProceduresMessage();
QString namedByVaccinationsMessage();
QString namedByExemptionsMessage();
QString namedAsNextMessage();
QString namedByVaccineTypeMessage();
QString namedByPersonCalendarMessage();
QString namedBySerologyMessage();

} // namespace data::calendar
