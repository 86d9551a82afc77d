// The pieces the procedure catalogue is assembled from, one theme per file, and the helpers they
// share for reading result sets.
#pragma once

#include "db/procedures/Procedures.h"

#include <QSet>
#include <QSqlQuery>

namespace db::procedures {

QList<ProcDef> catalogue();

void addSearches(QList<ProcDef>& defs);      // VYBPEOPLE, VYBPEOPLE2, VYBREESTR
void addCalendar(QList<ProcDef>& defs);      // CRCLD, RETNEXTPRIV
void addDateFunctions(QList<ProcDef>& defs); // retdatr
void addTakeover(QList<ProcDef>& defs);      // INSFOMS
void addHouses(QList<ProcDef>& defs);        // spHOUSES, RETHOUSES
void addDrugs(QList<ProcDef>& defs);         // VYBDRUG
void addRegisterLoad(QList<ProcDef>& defs);  // DROPREESTR, REESTRIMPORT, CRINREESTR
void addForecast(QList<ProcDef>& defs);      // RETPROGNOZ, CRPROGNOZ, PLANPRIV

// Reads every row of a query whose select list is `columns` in that order; the columns named in
// `dateColumns` come back as QDate whatever the engine stores.
ProcResult readResult(QSqlQuery& q, const QStringList& columns, const QStringList& captions,
                      const QSet<QString>& dateColumns = {});

ProcResult emptyResult(const QStringList& columns, const QStringList& captions);

// A one-row, one-column answer, for the functions called as procedures.
ProcResult scalarResult(const QString& column, const QVariant& value);

} // namespace db::procedures
