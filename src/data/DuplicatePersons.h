// A person about to be entered who may already be registered: the same name (any letter case)
// and birth date, or the same policy number. The person editor and card input ask before saving
// and offer to open the registered person instead. Both conditions are answered through the
// persons' indexes, never by reading the registry through.
#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

namespace data {

class Dataset;

struct PersonMatch {
    int id = 0;
    QString fio;
    QDate birth;
    qint64 number = 0;
    bool sameNumber = false; // found by the policy number (otherwise by name and birth date)
};

// Registered persons other than `self` (the person's own ID; -1 for a new one). A policy number
// of 0 or less is no number; a name without a birth date is not compared.
QList<PersonMatch> findDuplicates(db::Connection& c, const QString& fio, const QDate& birth, qint64 number,
                                  int self = -1);
// The same for the row a person dataset (quPeople) holds or is entering.
QList<PersonMatch> findDuplicates(const Dataset& person);

// The statement findDuplicates sends, for the check that it is answered through the indexes.
QString duplicatesStatement(bool byName, bool byNumber);

// What the user is told: who is registered already, and the question whether to open that person.
QString duplicateWarning(const QList<PersonMatch>& matches);

} // namespace data
