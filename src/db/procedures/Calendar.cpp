/*
 * Plans a person's vaccinations from the immunization reference held in memory. Rows of S_INF
 * become procedures linked by ID_NEXT; calendarFor walks each chain from a procedure nothing leads
 * to, then any loops left over, dating each step as the later of the previous date plus its
 * interval and the successor's earliest age. nextAfter applies the same rule to a single given
 * dose. loadPersonFacts reads what eligibility checks, and writeCalendar replaces the person's
 * stored calendar with the planned list.
 */
#include "db/procedures/Calendar.h"

#include "db/procedures/DateMath.h"
#include "db/procedures/Tables.h"

#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

int intOf(const QSqlQuery& q, int i) {
    return q.value(i).isNull() ? 0 : q.value(i).toInt();
}

bool anyOf(std::initializer_list<int> values) {
    return std::any_of(values.begin(), values.end(), [](int v) { return v != 0; });
}

// A self-repeating procedure stops at its limit; this bound only guards against a reference row
// whose interval is so small that the repeats would never end in practice.
constexpr int MaxRepeats = 200;

} // namespace

QDate earliestDate(const CalendarProc& p, const QDate& birth) {
    // Hours count as whole days by integer division: 36 hours adds 1 day, 23 hours adds none.
    return addAge(birth, p.minYears, p.minMonths, p.minDays + p.minHours / 24);
}

QDate latestDate(const CalendarProc& p, const QDate& birth) {
    // The maximal timing wins; the oldest planned age applies only when all four maximal fields
    // are 0.
    if (anyOf({p.maxYears, p.maxMonths, p.maxDays, p.maxHours}))
        return addAge(birth, p.maxYears, p.maxMonths, p.maxDays + p.maxHours / 24);
    if (anyOf({p.ageMaxYears, p.ageMaxMonths, p.ageMaxDays}))
        return addAge(birth, p.ageMaxYears, p.ageMaxMonths, p.ageMaxDays);
    return {};
}

bool eligible(const CalendarProc& p, const PersonFacts& person) {
    // A person whose sex is unknown (-1) is planned only for procedures given to both sexes.
    if (p.sex != 2 && p.sex != person.sex)
        return false;
    if (p.riskGroup != 0 && !person.riskGroups.contains(p.riskGroup))
        return false;
    if (p.socialGroup != 0 && p.socialGroup != person.socialStatus)
        return false;
    if (p.healthGroup != 0 && p.healthGroup != person.healthGroup)
        return false;
    return true;
}

CalendarReference::CalendarReference(const QList<CalendarProc>& procs) {
    QList<CalendarProc> sorted = procs;
    // Ties on order fall back to id, so the walk order does not depend on the input's order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const CalendarProc& a, const CalendarProc& b) {
        return a.order != b.order ? a.order < b.order : a.id < b.id;
    });
    for (const CalendarProc& p : sorted) {
        m_procs.insert(p.id, p);
        m_ordered << p.id;
    }
}

QString calendarSelect() {
    // Procedures only: nosologies have no parent, and row 0 stands for "no next procedure".
    return QStringLiteral(
        "SELECT INF_ID, ID_NEXT, L_END, Y_1, M_1, D_1, H_1, Y_2, M_2, D_2, H_2, YY, MM, DD, "
        "MAY, MAM, MAD, POL, COD_GRUP, COD_S, COD_H, PCOD, COD, PARENT FROM S_INF "
        "WHERE PARENT > 0 AND INF_ID <> 0");
}

CalendarProc calendarProcFromRow(const QVariantList& row) {
    auto at = [&](int i) {
        return row.value(i).isNull() ? 0 : row.value(i).toInt();
    };
    CalendarProc p;
    p.id = at(0);
    p.next = at(1);
    p.ends = at(2) != 0;
    p.minYears = at(3);
    p.minMonths = at(4);
    p.minDays = at(5);
    p.minHours = at(6);
    p.maxYears = at(7);
    p.maxMonths = at(8);
    p.maxDays = at(9);
    p.maxHours = at(10);
    p.stepYears = at(11);
    p.stepMonths = at(12);
    p.stepDays = at(13);
    p.ageMaxYears = at(14);
    p.ageMaxMonths = at(15);
    p.ageMaxDays = at(16);
    // A null POL means both sexes, not 0, which would mean female only.
    p.sex = row.value(17).isNull() ? 2 : at(17);
    p.riskGroup = at(18);
    p.socialGroup = at(19);
    p.healthGroup = at(20);
    // PCOD 3 and COD 12 give order 30012, sorting by nosology code first.
    p.order = at(21) * 10000 + at(22);
    p.nosology = at(23);
    return p;
}

CalendarReference CalendarReference::load(Connection& c) {
    QSqlQuery q = c.exec(calendarSelect());
    QList<CalendarProc> procs;
    while (q.next()) {
        QVariantList row;
        // CalendarColumns has to match the 24 columns of calendarSelect().
        for (int i = 0; i < CalendarColumns; ++i)
            row << q.value(i);
        procs << calendarProcFromRow(row);
    }
    return CalendarReference(procs);
}

const CalendarProc* CalendarReference::find(int id) const {
    const auto it = m_procs.constFind(id);
    return it == m_procs.cend() ? nullptr : &it.value();
}

QList<DueProcedure> CalendarReference::calendarFor(const PersonFacts& person) const {
    QList<DueProcedure> due;
    // Without a birth date no date can be computed, so the calendar is empty.
    if (!person.birth.isValid())
        return due;

    // A chain begins at a procedure that no other one leads to; the ones that only a procedure
    // completing its nosology leads to begin chains of their own.
    QSet<int> led;
    for (const CalendarProc& p : m_procs) {
        // Links from a procedure that ends its nosology, self-links and links to unknown ids do
        // not count, so their targets still start chains of their own.
        if (!p.ends && p.next != 0 && p.next != p.id && m_procs.contains(p.next))
            led.insert(p.next);
    }
    QSet<int> visited;
    auto walk = [&](int startId) {
        const CalendarProc* cur = find(startId);
        QDate date = earliestDate(*cur, person.birth);
        while (cur) {
            visited.insert(cur->id);
            // An ineligible procedure is not listed but still dates the chain, so later steps keep
            // their spacing.
            const bool planned = eligible(*cur, person);
            if (planned)
                due << DueProcedure{cur->id, date};
            if (cur->ends)
                return;
            // A self-repeating procedure is repeated at its interval up to its latest date: from
            // 2020-06-01 with a 1-year step and limit 2022-12-31 it adds 2021-06-01 and
            // 2022-06-01, then stops.
            if (cur->next == cur->id) {
                const QDate limit = latestDate(*cur, person.birth);
                if (!limit.isValid() || !planned)
                    return;
                QDate d = date;
                for (int k = 0; k < MaxRepeats; ++k) {
                    const QDate following = addAge(d, cur->stepYears, cur->stepMonths, cur->stepDays);
                    // A zero interval gives following == d and stops here instead of repeating one
                    // date.
                    if (following <= d || following > limit)
                        return;
                    d = following;
                    due << DueProcedure{cur->id, d};
                }
                return;
            }
            const CalendarProc* next = find(cur->next);
            // The visited set ends a chain that returns to a procedure already walked.
            if (!next || visited.contains(next->id))
                return;
            // Given 2020-03-01 with a 1-month interval and a successor earliest on 2020-06-01, the
            // successor is dated 2020-06-01.
            date = std::max(addAge(date, cur->stepYears, cur->stepMonths, cur->stepDays),
                            earliestDate(*next, person.birth));
            cur = next;
        }
    };
    for (int id : m_ordered) {
        if (!led.contains(id) && !visited.contains(id))
            walk(id);
    }
    // What is left lies on a loop of several procedures: start it at its first one.
    for (int id : m_ordered) {
        if (!visited.contains(id))
            walk(id);
    }
    // The stable sort keeps chain order among procedures due on the same day.
    std::stable_sort(due.begin(), due.end(),
                     [](const DueProcedure& a, const DueProcedure& b) { return a.date < b.date; });
    return due;
}

NextDose nextAfter(const CalendarReference& ref, int given, const QDate& date, const QDate& birth) {
    const CalendarProc* p = ref.find(given);
    // No successor, or one that completes its nosology, returns infId 0 and an invalid date.
    if (!p || p->ends || p->next == 0)
        return {};
    NextDose n;
    n.infId = p->next;
    if (date.isValid())
        n.date = addAge(date, p->stepYears, p->stepMonths, p->stepDays);
    const CalendarProc* next = ref.find(p->next);
    // An unknown successor or an invalid birth date leaves only the interval date, which is
    // invalid when `date` is.
    if (next && birth.isValid()) {
        const QDate earliest = earliestDate(*next, birth);
        if (!n.date.isValid() || earliest > n.date)
            n.date = earliest;
    }
    return n;
}

PersonFacts loadPersonFacts(Connection& c, int personId, const QDate& birth, int sex) {
    PersonFacts f;
    f.birth = birth;
    f.sex = sex;
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT STATUS, GRZ FROM PEOPLE WHERE ID = :ID"), {{u"ID"_s, personId}});
    // A missing PEOPLE row leaves social status and health group at 0.
    if (q.next()) {
        f.socialStatus = intOf(q, 0);
        f.healthGroup = intOf(q, 1);
    }
    QSqlQuery r = c.exec(QStringLiteral("SELECT GRR_CODE FROM GRISK WHERE ID = :ID"), {{u"ID"_s, personId}});
    while (r.next())
        f.riskGroups.insert(intOf(r, 0));
    return f;
}

void writeCalendar(Connection& c, int personId, const QList<DueProcedure>& due) {
    // Old rows are deleted first, so an empty `due` clears the person's calendar.
    c.exec(QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(QLatin1String(tables::Calendar)),
           {{u"ID"_s, personId}});
    if (due.isEmpty())
        return;
    QSqlQuery ins(c.database());
    // Prepared once and rebound for each row.
    if (!ins.prepare(QStringLiteral("INSERT INTO %1 (ID, INF_ID, CAL_DATE) VALUES (?, ?, ?)")
                         .arg(QLatin1String(tables::Calendar))))
        throw DbError::fromSql(ins.lastError());
    for (const DueProcedure& d : due) {
        ins.bindValue(0, personId);
        ins.bindValue(1, d.infId);
        // The date goes through bindable() so that it is stored as the connection's engine
        // expects.
        ins.bindValue(2, c.bindable(d.date));
        if (!ins.exec())
            throw DbError::fromSql(ins.lastError(), ins.lastQuery());
    }
}

} // namespace db::procedures
