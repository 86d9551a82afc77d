// Printing a person's card (or certificate) of preventive vaccinations: the query and form files
// read from the program's folder, the report built and shown in the preview.
#pragma once

#include "report/Card.h"

#include <QString>
#include <QVariant>

class QWidget;

namespace db {
class Connection;
}

namespace forms {

class Ui;

// Shows the report in a modal preview; a missing or broken file and a refused statement are
// shown through `ui` and nothing is printed. Returns false then.
bool printPersonReport(db::Connection& connection, Ui& ui, QWidget* parent, const QString& folder,
                       int personId, const QString& fio, const QVariant& sex,
                       const report::PersonReportFiles& files);

} // namespace forms
