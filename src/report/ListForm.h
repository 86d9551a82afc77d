// The form a report without a form of its own prints with: its title, then every column of the
// query result under its name, with page numbers.
#pragma once

#include "report/Form.h"

#include <QStringList>

namespace report {

Form listForm(const QString& title, const QStringList& columns);

} // namespace report
