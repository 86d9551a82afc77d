// Where each infection of the calendar stands for a person: the last dose, the next procedure by
// the chain of the immunization reference, its earliest, due and latest dates and a status; and
// the next doses of every person kept in PROGNOZ, from which the vaccination plan of a period is
// read (Plan.h).
#pragma once

#include "db/procedures/Calendar.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace db::procedures {

// The statuses, as the windows and the tool show them.
namespace status {
inline const QString Done = QStringLiteral("Выполнено");
inline const QString Early = QStringLiteral("Рано");
inline const QString Due = QStringLiteral("Пора");
inline const QString Overdue = QStringLiteral("Просрочено");
inline const QString Exempt = QStringLiteral("Медотвод");
inline const QString NotPlanned = QStringLiteral("Не положено");
} // namespace status

// The calendar with its nosologies and the names the forecast prints.
struct ForecastReference {
    static ForecastReference load(Connection& c);

    CalendarReference calendar{{}};
    QList<int> nosologies;     // in calendar order (nosology code)
    QHash<int, QString> names; // nosologies and procedures by INF_ID
    // The procedures a course of each nosology may begin with, best first: those for a risk,
    // social or health group before the general ones, then in reference order.
    QHash<int, QList<int>> starts;
};

// One vaccination given: the procedure, its date and the next dose it planned.
struct Dose {
    int infId = 0;
    QDate date;
    int plannedNext = 0;
    QDate plannedDate;
};

struct Exemption {
    int infId = 0;  // an infection or one of its procedures
    QDate from, to; // an empty end: open-ended
};

// A next dose of one nosology that does not depend on the date asked about. A course never
// started has one for each procedure it may begin with (rank 0 the best); the one taken on a
// date is the best whose age limit has not passed.
struct PendingDose {
    int nosology = 0;
    int rank = 0;
    int infId = 0;
    int lastInf = 0; // 0: the course was never started
    QDate lastDate;
    QDate earliest, due, latest;
    QDate ageEnd; // past it the procedure is no longer planned; empty: never
    bool eligible = true;
};

// Every pending dose of the person, in calendar order. `doses` in the order given.
QList<PendingDose> pendingDoses(const ForecastReference& ref, const PersonFacts& person,
                                const QList<Dose>& doses);

struct ForecastLine {
    int nosology = 0;
    int lastInf = 0;
    QDate lastDate;
    int nextInf = 0;
    QDate earliest, due, latest;
    QString status;
};

// One line per nosology of the calendar, in calendar order, as the person stands on `date`.
QList<ForecastLine> forecastFor(const ForecastReference& ref, const PersonFacts& person,
                                const QList<Dose>& doses, const QList<Exemption>& exemptions,
                                const QDate& date);

// The person's forecast as the database holds him; empty for an unknown person.
QList<ForecastLine> loadForecast(Connection& c, const ForecastReference& ref, int personId,
                                 const QDate& date);

// PROGNOZ: the planned next doses of one person written again, or of every person.
void refreshForecast(Connection& c, const ForecastReference& ref, int personId);
void rebuildForecasts(Connection& c);
// A person's calendar (CLD) and planned next doses made again, as for a new person.
void writePersonCalendar(Connection& c, int personId, const PersonFacts& facts);
// The PROGNOZ rows of one person's pending doses (the eligible ones), as inserted.
QList<QVariantList> forecastRows(int personId, const QList<PendingDose>& pending);
QStringList forecastColumns();

} // namespace db::procedures
