/*
 * Finds rows in PEOPLE that may be the same person as the one being entered, and words a warning
 * about them. The Dataset overload reads FIO, DATAR, NUMBER and ID from the current row and hands
 * them to the connection overload. That overload picks the name-and-birth search, the number
 * search or both, has duplicatesStatement join them, and folds the rows into PersonMatch entries.
 * duplicateWarning turns that list into a question for the user.
 */
#include "data/DuplicatePersons.h"

#include "data/Dataset.h"
#include "db/procedures/DateMath.h"

#include <QSqlQuery>

namespace data {

// Each half tags its rows with BYNUMBER 0 or 1; with both flags the halves are joined by UNION
// ALL. With neither flag only the ORDER BY clause remains, a case findDuplicates never sends.
QString duplicatesStatement(bool byName, bool byNumber) {
    const QString select = QStringLiteral("SELECT ID, FIO, DATAR, NUMBER, %1 AS BYNUMBER FROM PEOPLE WHERE ");
    QStringList halves;
    if (byName)
        halves << select.arg(0) +
                      QStringLiteral("FIO_UP = :FIO AND DATAR = :DATAR AND ID > 0 AND ID <> :SELF");
    if (byNumber)
        halves << select.arg(1) + QStringLiteral("NUMBER = :NUMBER AND ID > 0 AND ID <> :SELF");
    return halves.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY ID");
}

QList<PersonMatch> findDuplicates(db::Connection& c, const QString& fio, const QDate& birth, qint64 number,
                                  int self) {
    // For example, "  ivanov   ivan " becomes "IVANOV IVAN", the form compared with FIO_UP.
    const QString name = fio.simplified().toUpper();
    const bool byName = !name.isEmpty() && birth.isValid();
    // A number of zero or below turns the number search off.
    const bool byNumber = number > 0;
    QList<PersonMatch> out;
    if (!byName && !byNumber)
        return out;
    // SELF leaves out the person's own row; a new row passes -1, which ID > 0 already excludes.
    QVariantMap params{{QStringLiteral("SELF"), self}};
    if (byName) {
        params.insert(QStringLiteral("FIO"), name);
        params.insert(QStringLiteral("DATAR"), birth);
    }
    if (byNumber)
        params.insert(QStringLiteral("NUMBER"), number);
    QSqlQuery q = c.exec(duplicatesStatement(byName, byNumber), params);
    while (q.next()) {
        const int id = q.value(0).toInt();
        // A person found by both halves comes back twice, and ORDER BY ID puts the two rows next
        // to each other. Whichever of them comes second only marks the first as matched by number.
        if (!out.isEmpty() && out.last().id == id) {
            out.last().sameNumber = true; // the same person by both
            continue;
        }
        // sameNumber holds when the row came from the number half (BYNUMBER 1).
        out.append({id, q.value(1).toString(), db::procedures::toDate(q.value(2)), q.value(3).toLongLong(),
                    q.value(4).toInt() == 1});
    }
    return out;
}

// A row not yet saved has a null ID and searches with SELF = -1.
QList<PersonMatch> findDuplicates(const Dataset& person) {
    const QVariant id = person.value(QStringLiteral("ID"));
    return findDuplicates(person.connection(), person.value(QStringLiteral("FIO")).toString(),
                          person.value(QStringLiteral("DATAR")).toDate(),
                          person.value(QStringLiteral("NUMBER")).toLongLong(), id.isNull() ? -1 : id.toInt());
}

// Each match gives one line with the name and the birth date, or "--.--.----" if the date is
// invalid, plus the policy number when it matched by number.
QString duplicateWarning(const QList<PersonMatch>& matches) {
    QStringList lines;
    for (const PersonMatch& m : matches)
        lines << QStringLiteral("%1, %2 г.р.%3")
                     .arg(m.fio,
                          m.birth.isValid() ? m.birth.toString(QStringLiteral("dd.MM.yyyy"))
                                            : QStringLiteral("--.--.----"),
                          m.sameNumber ? QStringLiteral(", тот же полис № %1").arg(m.number) : QString());
    // The lines are joined by newlines inside a message that asks whether to open the existing
    // card instead of a new one.
    return QStringLiteral("Такой пациент уже есть в регистре:\n%1\n\nОткрыть его карту вместо новой?")
        .arg(lines.join(QLatin1Char('\n')));
}

} // namespace data
