/*
 * Works out, for each nosology, a person's next dose from his vaccinations in PRI, the chain of
 * the immunization calendar and his exemptions in NEPRIV. ForecastReference::load reads the
 * calendar and S_INF and derives the procedures each course may start with. pendingDoses turns
 * dated doses into pending doses that do not depend on a date; forecastFor picks one per nosology
 * and gives it a status for a date; forecastRows and insertRows store the eligible ones in
 * PROGNOZ. Doses must reach pendingDoses in date order, because the last dose seen for a nosology
 * is the one kept.
 */
#include "db/procedures/Forecast.h"

#include "db/procedures/DateMath.h"

#include <QSqlQuery>
#include <algorithm>

namespace db::procedures {

namespace {

// True when any value is nonzero, so an age limit of 0 years, 0 months and 0 days counts as no age
// limit at all.
bool anyOf(std::initializer_list<int> values) {
    return std::any_of(values.begin(), values.end(), [](int v) { return v != 0; });
}

bool forGroup(const CalendarProc& p) {
    return p.riskGroup != 0 || p.socialGroup != 0 || p.healthGroup != 0;
}

// The oldest age the procedure is planned at, or its latest timing when the reference gives no
// age: past it the dose is no longer asked for, late or not.
QDate ageEndDate(const CalendarProc& p, const QDate& birth) {
    // For example, ageMax of 3 years with birth on 15.05.2020 gives 15.05.2023. With all three at
    // zero, the end falls back to the procedure's latest timing from latestDate.
    if (anyOf({p.ageMaxYears, p.ageMaxMonths, p.ageMaxDays}))
        return addAge(birth, p.ageMaxYears, p.ageMaxMonths, p.ageMaxDays);
    return latestDate(p, birth);
}

// due starts equal to earliest, and pendingDoses may move it later. nosology is taken from the
// procedure here, and pendingDoses overwrites it with the nosology it is walking.
PendingDose pendingOf(const CalendarProc& next, const PersonFacts& person, const QDate& earliest) {
    PendingDose d;
    d.nosology = next.nosology;
    d.infId = next.id;
    d.earliest = earliest;
    d.due = earliest;
    d.latest = latestDate(next, person.birth);
    d.ageEnd = ageEndDate(next, person.birth);
    d.eligible = eligible(next, person);
    return d;
}

// A dose with no age end never expires. On the age-end day itself the dose is still alive, because
// the test is >=.
bool alive(const PendingDose& d, const QDate& date) {
    return !d.ageEnd.isValid() || d.ageEnd >= date;
}

// An exemption matches the whole nosology or this exact procedure. It needs a start on or before
// the date, so one with no start never covers; an empty end leaves it open.
bool covers(const Exemption& e, const PendingDose& d, const QDate& date) {
    return (e.infId == d.nosology || e.infId == d.infId) && e.from.isValid() && e.from <= date &&
           (!e.to.isValid() || e.to >= date);
}

// A null typed as QDate, so that a missing date keeps the column's date type when bound or shown.
QVariant dateOrNull(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Ordered by date and then PRI_IDS. pendingDoses keeps the last dose per nosology, so this order
// decides which dose counts; rebuildForecasts sorts in memory the same way.
QList<Dose> loadDoses(Connection& c, int personId) {
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT INF_ID, PRI_DATE, INF_IDNEXT, DATENEXT FROM PRI WHERE ID = :ID "
                              "ORDER BY PRI_DATE, PRI_IDS"),
               {{QStringLiteral("ID"), personId}});
    QList<Dose> doses;
    while (q.next())
        doses << Dose{q.value(0).toInt(), toDate(q.value(1)), q.value(2).toInt(), toDate(q.value(3))};
    return doses;
}

QList<Exemption> loadExemptions(Connection& c, int personId) {
    QSqlQuery q = c.exec(QStringLiteral("SELECT INF_ID, OTVD1, OTVD2 FROM NEPRIV WHERE ID = :ID"),
                         {{QStringLiteral("ID"), personId}});
    QList<Exemption> list;
    while (q.next())
        list << Exemption{q.value(0).toInt(), toDate(q.value(1)), toDate(q.value(2))};
    return list;
}

// The person's birth and sex, when he is there.
bool loadPerson(Connection& c, int personId, PersonFacts& facts) {
    // The query is finished before loadPersonFacts runs its own statements, so no read is left
    // open on a connection that handles one statement at a time. A null SEX becomes -1.
    QSqlQuery q = c.exec(QStringLiteral("SELECT DATAR, SEX FROM PEOPLE WHERE ID = :ID"),
                         {{QStringLiteral("ID"), personId}});
    if (!q.next())
        return false;
    const QDate birth = toDate(q.value(0));
    const int sex = q.value(1).isNull() ? -1 : q.value(1).toInt();
    q.finish();
    facts = loadPersonFacts(c, personId, birth, sex);
    return true;
}

// Rows are inserted as multi-row INSERTs with positional marks, bound row by row and then column
// by column. Each row must therefore hold exactly forecastColumns() values in that order, or every
// later value shifts. The statement is prepared again only when the batch size changes. For
// example, 620 rows are sent as 250 and 250 under one preparation, then 120 under a second.
void insertRows(Connection& c, const QList<QVariantList>& rows) {
    if (rows.isEmpty())
        return;
    const QStringList columns = forecastColumns();
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString one = QStringLiteral("(%1)").arg(marks.join(QLatin1Char(',')));
    // Many rows a statement: a million persons' doses go in a few thousand round trips.
    constexpr int Batch = 250;
    QSqlQuery ins(c.database());
    int prepared = -1;
    for (qsizetype at = 0; at < rows.size(); at += Batch) {
        const int n = int(std::min<qsizetype>(Batch, rows.size() - at));
        if (n != prepared) {
            QStringList values;
            for (int i = 0; i < n; ++i)
                values << one;
            if (!ins.prepare(QStringLiteral("INSERT INTO PROGNOZ (%1) VALUES %2")
                                 .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')))))
                throw DbError::fromSql(ins.lastError());
            prepared = n;
        }
        int k = 0;
        for (int i = 0; i < n; ++i)
            for (const QVariant& v : rows.at(at + i))
                ins.bindValue(k++, c.bindable(v));
        if (!ins.exec())
            throw DbError::fromSql(ins.lastError(), ins.lastQuery());
    }
}

// The delete comes first, so a person with no eligible pending dose is left with no PROGNOZ rows
// at all.
void writeForecast(Connection& c, const ForecastReference& ref, int personId, const PersonFacts& facts) {
    c.exec(QStringLiteral("DELETE FROM PROGNOZ WHERE ID = :ID"), {{QStringLiteral("ID"), personId}});
    insertRows(c, forecastRows(personId, pendingDoses(ref, facts, loadDoses(c, personId))));
}

} // namespace

// S_INF rows whose PARENT is -1 are the nosologies, in COD order. The names map holds nosologies
// and procedures alike, and INF_ID 0 is left out.
ForecastReference ForecastReference::load(Connection& c) {
    ForecastReference r;
    r.calendar = CalendarReference::load(c);
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT INF_ID, NAME, PARENT FROM S_INF WHERE INF_ID <> 0 ORDER BY COD"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        r.names.insert(id, q.value(1).toString());
        if (q.value(2).toInt() == -1)
            r.nosologies << id;
    }
    // A course begins where no procedure of the chain leads; a procedure that completes its
    // nosology leads nowhere, so what it names begins a course of its own.
    QSet<int> led;
    // led collects each procedure that some non-final procedure names as its next. A procedure
    // whose next is itself does not count as led by that link, so it can still begin a course.
    for (int id : r.calendar.ordered()) {
        const CalendarProc* p = r.calendar.find(id);
        if (!p->ends && p->next != 0 && p->next != p->id)
            led.insert(p->next);
    }
    // Every calendar procedure that nothing leads to becomes a start of its own nosology, in the
    // order calendar.ordered() gives.
    for (int id : r.calendar.ordered()) {
        if (!led.contains(id))
            r.starts[r.calendar.find(id)->nosology] << id;
    }
    // The comparator only moves group procedures ahead of general ones, and the stable sort keeps
    // reference order within each kind. For example, starts [A general, B group, C general] become
    // [B, A, C].
    for (QList<int>& s : r.starts)
        std::stable_sort(s.begin(), s.end(), [&](int a, int b) {
            return forGroup(*r.calendar.find(a)) && !forGroup(*r.calendar.find(b));
        });
    return r;
}

QList<PendingDose> pendingDoses(const ForecastReference& ref, const PersonFacts& person,
                                const QList<Dose>& doses) {
    QList<PendingDose> out;
    // With no birth date no date can be derived, so the person has no pending doses at all.
    if (!person.birth.isValid())
        return out;
    QHash<int, const Dose*> last;
    for (const Dose& d : doses) {
        const CalendarProc* p = ref.calendar.find(d.infId);
        // Doses of a procedure missing from the calendar, or with no valid date, are ignored. The
        // map points into doses, which must outlive this loop.
        if (p && d.date.isValid())
            last.insert(p->nosology, &d); // doses come in date order: the last one stays
    }
    // Nosologies are walked in calendar order. A started course yields at most one pending dose,
    // from nextAfter; a course never started yields one per eligible start, in starts order.
    for (int nosology : ref.nosologies) {
        if (const Dose* given = last.value(nosology)) {
            const NextDose n = nextAfter(ref.calendar, given->infId, given->date, person.birth);
            const CalendarProc* next = ref.calendar.find(n.infId);
            // When nextAfter names no procedure, the nosology gets no pending dose, and
            // forecastFor then reports it as done.
            if (!next)
                continue; // the course is finished
            PendingDose d = pendingOf(*next, person, n.date);
            d.nosology = nosology;
            d.lastInf = given->infId;
            d.lastDate = given->date;
            // A later date planned with the dose for this same procedure is kept.
            if (given->plannedNext == n.infId && given->plannedDate > d.due)
                d.due = given->plannedDate;
            out << d;
            continue;
        }
        // Ranks are counted only over eligible starts. If the best start B does not apply to the
        // person and A does, A gets rank 0.
        int rank = 0;
        for (int id : ref.starts.value(nosology)) {
            const CalendarProc* start = ref.calendar.find(id);
            if (!eligible(*start, person))
                continue;
            PendingDose d = pendingOf(*start, person, earliestDate(*start, person.birth));
            d.rank = rank++;
            out << d;
        }
    }
    return out;
}

// The last dose per nosology is recomputed here, the same way as in pendingDoses, only to fill
// lastInf and lastDate on each line.
QList<ForecastLine> forecastFor(const ForecastReference& ref, const PersonFacts& person,
                                const QList<Dose>& doses, const QList<Exemption>& exemptions,
                                const QDate& date) {
    const QList<PendingDose> pending = pendingDoses(ref, person, doses);
    QHash<int, const Dose*> last;
    for (const Dose& d : doses) {
        if (const CalendarProc* p = ref.calendar.find(d.infId); p && d.date.isValid())
            last.insert(p->nosology, &d);
    }
    QList<ForecastLine> lines;
    for (int nosology : ref.nosologies) {
        // A nosology with no start procedure yields no line, so there can be fewer lines than
        // ref.nosologies.
        if (!ref.starts.contains(nosology))
            continue; // a nosology with no procedures is not planned at all
        ForecastLine line;
        line.nosology = nosology;
        if (const Dose* given = last.value(nosology)) {
            line.lastInf = given->infId;
            line.lastDate = given->date;
        }
        // Takes the first pending dose of the nosology, replaces it with the first one that is
        // alive on the date, and stops there. With the rank order kept, this is the best start
        // whose age limit has not passed, or the first one when none is alive. For example, rank 0
        // with ageEnd in 2022 and rank 1 with no ageEnd, asked in 2024, gives rank 1.
        const PendingDose* chosen = nullptr;
        for (const PendingDose& d : pending) {
            if (d.nosology != nosology)
                continue;
            if (!chosen || (!alive(*chosen, date) && alive(d, date)))
                chosen = &d;
            if (alive(*chosen, date))
                break;
        }
        // With no pending dose, a course that was started has finished its chain (Done). A course
        // never started had no eligible start (NotPlanned).
        if (!chosen) {
            line.status = line.lastInf != 0 ? status::Done : status::NotPlanned;
            lines << line;
            continue;
        }
        line.nextInf = chosen->infId;
        line.earliest = chosen->earliest;
        line.due = chosen->due;
        line.latest = chosen->latest;
        // The checks run in this order, so an exemption outranks Early and Overdue. due plays no
        // part in the status: any date from earliest to latest, or with no latest, is Due.
        if (!chosen->eligible || !alive(*chosen, date))
            line.status = status::NotPlanned;
        else if (std::any_of(exemptions.begin(), exemptions.end(),
                             [&](const Exemption& e) { return covers(e, *chosen, date); }))
            line.status = status::Exempt;
        else if (date < chosen->earliest)
            line.status = status::Early;
        else if (chosen->latest.isValid() && date > chosen->latest)
            line.status = status::Overdue;
        else
            line.status = status::Due;
        lines << line;
    }
    return lines;
}

QList<ForecastLine> loadForecast(Connection& c, const ForecastReference& ref, int personId,
                                 const QDate& date) {
    PersonFacts facts;
    // An unknown person gives an empty list, not an error.
    if (!loadPerson(c, personId, facts))
        return {};
    return forecastFor(ref, facts, loadDoses(c, personId), loadExemptions(c, personId), date);
}

// This order is the order in which forecastRows builds its values, and insertRows binds them by
// position.
QStringList forecastColumns() {
    return {QStringLiteral("ID"),       QStringLiteral("NOSOLOGY"), QStringLiteral("RANG"),
            QStringLiteral("INF_ID"),   QStringLiteral("LAST_INF"), QStringLiteral("LAST_DATE"),
            QStringLiteral("EARLIEST"), QStringLiteral("DUE"),      QStringLiteral("LATEST"),
            QStringLiteral("AGE_END")};
}

QList<QVariantList> forecastRows(int personId, const QList<PendingDose>& pending) {
    QList<QVariantList> rows;
    for (const PendingDose& d : pending) {
        // Ineligible pending doses are dropped, so PROGNOZ holds only the doses the person is
        // actually eligible for.
        if (!d.eligible)
            continue;
        rows << QVariantList{personId,
                             d.nosology,
                             d.rank,
                             d.infId,
                             d.lastInf,
                             dateOrNull(d.lastDate),
                             dateOrNull(d.earliest),
                             dateOrNull(d.due),
                             dateOrNull(d.latest),
                             dateOrNull(d.ageEnd)};
    }
    return rows;
}

void refreshForecast(Connection& c, const ForecastReference& ref, int personId) {
    PersonFacts facts;
    // When the person is no longer in PEOPLE, his old PROGNOZ rows are only deleted.
    if (loadPerson(c, personId, facts))
        writeForecast(c, ref, personId, facts);
    else
        c.exec(QStringLiteral("DELETE FROM PROGNOZ WHERE ID = :ID"), {{QStringLiteral("ID"), personId}});
}

void writePersonCalendar(Connection& c, int personId, const PersonFacts& facts) {
    // The reference is loaded again on each call, and the person's facts are the caller's, not
    // read here.
    const ForecastReference ref = ForecastReference::load(c);
    writeCalendar(c, personId, ref.calendar.calendarFor(facts));
    writeForecast(c, ref, personId, facts);
}

void rebuildForecasts(Connection& c) {
    const ForecastReference ref = ForecastReference::load(c);
    // The whole table is emptied first, then filled slice by slice over the ranges [lo, lo+20000).
    // For example, a maximum ID of 45000 gives three slices, starting at 0, 20000 and 40000.
    c.exec(QStringLiteral("DELETE FROM PROGNOZ"));
    // The persons in slices of their keys, three reads each, merged as they go: no person is asked
    // for on his own, and no read is left open while the next runs (a server connection reads one
    // statement at a time).
    const int last = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM PEOPLE")).toInt();
    constexpr int Slice = 20000;
    for (int lo = 0; lo <= last; lo += Slice) {
        const QVariantMap range{{QStringLiteral("LO"), lo}, {QStringLiteral("HI"), lo + Slice}};
        // Each read is over before the next begins: a server connection's driver drops what a
        // read still holds once another statement runs.
        QHash<int, QSet<int>> risks;
        {
            QSqlQuery q =
                c.exec(QStringLiteral("SELECT ID, GRR_CODE FROM GRISK WHERE ID >= :LO AND ID < :HI"), range);
            while (q.next())
                risks[q.value(0).toInt()].insert(q.value(1).toInt());
        }
        // PRI_IDS is kept alongside each dose only to break ties between doses of the same date
        // when sorting below.
        QHash<int, QList<std::pair<qint64, Dose>>> given;
        {
            QSqlQuery q =
                c.exec(QStringLiteral("SELECT ID, INF_ID, PRI_DATE, INF_IDNEXT, DATENEXT, PRI_IDS FROM PRI "
                                      "WHERE ID >= :LO AND ID < :HI"),
                       range);
            while (q.next())
                given[q.value(0).toInt()].append(
                    {q.value(5).toLongLong(),
                     Dose{q.value(1).toInt(), toDate(q.value(2)), q.value(3).toInt(), toDate(q.value(4))}});
        }
        QSqlQuery q = c.exec(
            QStringLiteral("SELECT ID, DATAR, SEX, STATUS, GRZ FROM PEOPLE WHERE ID >= :LO AND ID < :HI"),
            range);
        QList<QVariantList> rows;
        // Facts are built here from PEOPLE and GRISK rather than through loadPerson. A null SEX
        // becomes -1, as in loadPerson, while null STATUS and GRZ become 0.
        while (q.next()) {
            const int id = q.value(0).toInt();
            PersonFacts f;
            f.birth = toDate(q.value(1));
            f.sex = q.value(2).isNull() ? -1 : q.value(2).toInt();
            f.socialStatus = q.value(3).toInt();
            f.healthGroup = q.value(4).toInt();
            f.riskGroups = risks.value(id);
            QList<std::pair<qint64, Dose>> mine = given.value(id);
            // Date first and then PRI_IDS, the same order as loadDoses, so the last dose kept per
            // nosology matches a single-person refresh.
            std::sort(mine.begin(), mine.end(), [](const auto& a, const auto& b) {
                return a.second.date != b.second.date ? a.second.date < b.second.date : a.first < b.first;
            });
            QList<Dose> doses;
            for (const auto& m : mine)
                doses << m.second;
            rows << forecastRows(id, pendingDoses(ref, f, doses));
        }
        // The PEOPLE read is closed before the insert statements run on the same connection.
        q.finish();
        insertRows(c, rows);
    }
}

} // namespace db::procedures
