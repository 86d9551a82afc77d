// A person's vaccination calendar and the next vaccination, computed from the immunization
// reference in memory, so that the person's calendar procedure and the demo registry share it.
#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>

namespace db::procedures {

// One procedure of the immunization reference, as far as timing and planning go.
struct CalendarProc {
    int id = 0;
    int next = 0;                                               // ID_NEXT; 0 for none
    bool ends = false;                                          // L_END: completes its nosology
    int minYears = 0, minMonths = 0, minDays = 0, minHours = 0; // Y_1, M_1, D_1, H_1
    int maxYears = 0, maxMonths = 0, maxDays = 0, maxHours = 0; // Y_2, M_2, D_2, H_2
    int stepYears = 0, stepMonths = 0, stepDays = 0;            // YY, MM, DD
    int ageMaxYears = 0, ageMaxMonths = 0, ageMaxDays = 0;      // MAY, MAM, MAD
    int sex = 2;                                                // POL: 0 female, 1 male, 2 both
    int riskGroup = 0;                                          // COD_GRUP; 0 any
    int socialGroup = 0;                                        // COD_S; 0 any
    int healthGroup = 0;                                        // COD_H; 0 any
    int order = 0;    // where it stands in the reference (nosology code, procedure code)
    int nosology = 0; // PARENT: the INF_ID of its nosology
};

// What the planning conditions look at in a person.
struct PersonFacts {
    QDate birth;
    int sex = -1;
    int socialStatus = 0;
    int healthGroup = 0;
    QSet<int> riskGroups;
};

struct DueProcedure {
    int infId = 0;
    QDate date;
};

// The statement the reference is read with (CalendarColumns columns), and one of its rows made
// into a procedure.
inline constexpr int CalendarColumns = 24;
QString calendarSelect();
CalendarProc calendarProcFromRow(const QVariantList& row);

// The calendar's procedures (nosology rows and the placeholder left out), keyed by INF_ID.
class CalendarReference {
public:
    static CalendarReference load(Connection& c);
    explicit CalendarReference(const QList<CalendarProc>& procs);

    const CalendarProc* find(int id) const;
    // Every procedure's INF_ID in reference order.
    const QList<int>& ordered() const { return m_ordered; }
    // Every procedure the person is due for, with its date, in date order.
    QList<DueProcedure> calendarFor(const PersonFacts& person) const;

private:
    QHash<int, CalendarProc> m_procs;
    QList<int> m_ordered; // by reference order
};

// The earliest date of a procedure for a person born on `birth`: birth plus its minimal timing.
QDate earliestDate(const CalendarProc& p, const QDate& birth);
// The date a procedure ends being given: birth plus its maximal timing, or its oldest planned age
// when no maximal timing is set; invalid when it has neither.
QDate latestDate(const CalendarProc& p, const QDate& birth);
bool eligible(const CalendarProc& p, const PersonFacts& person);

// The next vaccination after `given` of procedure `p` given on `date` to a person born on `birth`:
// the procedure's successor (0 when it has none or completes its nosology) and its date, the later
// of `date` plus the interval and the successor's earliest date; an invalid date when 0.
struct NextDose {
    int infId = 0;
    QDate date;
};
NextDose nextAfter(const CalendarReference& ref, int given, const QDate& date, const QDate& birth);

// The person's facts as the database holds them.
PersonFacts loadPersonFacts(Connection& c, int personId, const QDate& birth, int sex);
// Replaces the person's calendar rows by `due`.
void writeCalendar(Connection& c, int personId, const QList<DueProcedure>& due);

} // namespace db::procedures
