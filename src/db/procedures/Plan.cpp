#include "db/procedures/Plan.h"

#include "db/RowReader.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/Forecast.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace db::procedures {

namespace {

// A next dose of the period, as read from PROGNOZ.
struct Candidate {
    int person = 0;
    int nosology = 0;
    int infId = 0;
    int order = 0;              // the nosology's code: doses due the same day go in calendar order
    qint64 due = 0, latest = 0; // Julian days; latest 0: none
};

// Of a person's doses of one nosology, only the best one that is still planned counts: a better
// ranked start of the course that is still planned on the first day hides the others.
const QString betterStart = u" AND (f.RANG = 0 OR NOT EXISTS (SELECT 1 FROM PROGNOZ b WHERE b.ID = f.ID"
                            " AND b.NOSOLOGY = f.NOSOLOGY AND b.RANG < f.RANG"
                            " AND (b.AGE_END IS NULL OR b.AGE_END >= :D1)))"_s;

QString dosesStatement(const PlanFilter& f) {
    const QString columns = u"SELECT f.ID, f.NOSOLOGY, f.INF_ID, f.DUE, f.LATEST FROM PROGNOZ f WHERE "_s;
    const QString infection = f.infection > 0 ? u" AND f.NOSOLOGY = :INF_ID"_s : QString();
    // Two ranges of one index that holds every column read, so that no row of the table is
    // visited: the doses still planned by age that fell due by the period's end, late ones only
    // where a latest date says they are late; and those planned at any age that fall due in it.
    return columns + u"f.AGE_END >= :D1 AND f.DUE <= :D2 AND (f.DUE >= :D1 OR f.LATEST IS NOT NULL)"_s +
           infection + betterStart + u" UNION ALL "_s + columns +
           u"f.AGE_END IS NULL AND f.DUE >= :D1 AND f.DUE <= :D2"_s + infection + betterStart;
}

// Exemptions that touch the period: from an infection, or from one of its procedures.
QString exemptionsStatement() {
    return u"SELECT ID, INF_ID FROM NEPRIV WHERE OTVD1 <= :D2 AND (OTVD2 IS NULL OR OTVD2 >= :D1)"_s;
}

// The persons still served on the period's first day, in the plan's order, read from the index
// that holds every column asked for.
QString personsStatement(const PlanFilter& f) {
    QString sql = u"SELECT ID, FIO, DATAR, UCH_ID FROM PEOPLE WHERE (DSU IS NULL OR DSU > :D1)"_s;
    if (f.site >= 0)
        sql += u" AND UCH_ID = :UCH_ID"_s;
    if (f.bornAfter.isValid())
        sql += u" AND DATAR > :BORN_AFTER"_s;
    if (f.bornUntil.isValid())
        sql += u" AND DATAR <= :BORN_UNTIL"_s;
    return sql + u" ORDER BY UCH_ID, FIO, ID"_s;
}

QString sitesStatement() {
    return u"SELECT UCH_ID, UCH_NAME FROM UCH"_s;
}

qint64 key(qint64 person, qint64 infId) {
    return (person << 32) | quint32(infId);
}

} // namespace

PlanFilter planFilter(Connection& c, const QDate& from, const QDate& to, const QVariant& site,
                      const QVariant& infection, const QVariant& ageGroup) {
    PlanFilter f;
    f.from = from;
    f.to = to;
    if (!f.from.isValid() || !f.to.isValid())
        throw DbError(u"Не задан период плана"_s);
    if (f.to < f.from)
        throw DbError(u"Начало периода плана позже его конца"_s);
    f.site = site.isNull() ? -1 : site.toInt();
    f.infection = infection.isNull() ? 0 : infection.toInt();
    if (ageGroup.isNull() || ageGroup.toInt() <= 0)
        return f;
    // The group's months of age on the period's first day, as birth dates.
    RowReader r(c, u"SELECT M_MIN, M_MAX FROM S_VOZR WHERE COD_COD = :C"_s, {{u"C"_s, ageGroup.toInt()}});
    if (!r.next())
        throw DbError(u"Возрастная группа %1 не найдена"_s.arg(ageGroup.toInt()));
    if (!r.isNull(0))
        f.bornUntil = addAge(f.from, 0, -int(r.integer(0)), 0);
    if (!r.isNull(1))
        f.bornAfter = addAge(f.from, 0, -int(r.integer(1)), 0);
    return f;
}

QStringList planColumns() {
    return {u"ID"_s,   u"FIO"_s, u"DATAR"_s,  u"UCH_ID"_s, u"NOSOLOGY"_s,
            u"PROC"_s, u"DUE"_s, u"LATEST"_s, u"STATUS"_s};
}

QVariantList planRow(const PlanLine& l) {
    const auto date = [](const QDate& d) {
        return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
    };
    return {l.person, l.fio, date(l.birth), l.site, l.nosology, l.procedure, l.due, date(l.latest), l.status};
}

QStringList planStatements(const PlanFilter& f) {
    return {sitesStatement(), exemptionsStatement(), dosesStatement(f), personsStatement(f)};
}

QVariantMap planParams(const PlanFilter& f) {
    QVariantMap p{{u"D1"_s, f.from}, {u"D2"_s, f.to}};
    if (f.site >= 0)
        p.insert(u"UCH_ID"_s, f.site);
    if (f.infection > 0)
        p.insert(u"INF_ID"_s, f.infection);
    if (f.bornAfter.isValid())
        p.insert(u"BORN_AFTER"_s, f.bornAfter);
    if (f.bornUntil.isValid())
        p.insert(u"BORN_UNTIL"_s, f.bornUntil);
    return p;
}

void readPlan(Connection& c, const PlanFilter& f, const std::function<void(const PlanLine&)>& line) {
    const QVariantMap params = planParams(f);

    QHash<int, QString> names;
    QHash<int, int> codes;
    {
        RowReader r(c, u"SELECT INF_ID, NAME, COD FROM S_INF"_s);
        while (r.next()) {
            names.insert(int(r.integer(0)), r.text(1));
            codes.insert(int(r.integer(0)), int(r.integer(2)));
        }
    }
    QHash<int, QString> sites;
    {
        RowReader r(c, sitesStatement());
        while (r.next())
            if (const QString name = r.text(1).trimmed(); !name.isEmpty())
                sites.insert(int(r.integer(0)), name);
    }
    QSet<qint64> exempt;
    {
        RowReader r(c, exemptionsStatement(), params);
        while (r.next())
            exempt.insert(key(r.integer(0), r.integer(1)));
    }

    std::vector<Candidate> doses;
    {
        RowReader r(c, dosesStatement(f), params);
        while (r.next()) {
            Candidate d;
            d.person = int(r.integer(0));
            d.nosology = int(r.integer(1));
            d.infId = int(r.integer(2));
            if (exempt.contains(key(d.person, d.nosology)) || exempt.contains(key(d.person, d.infId)))
                continue;
            d.order = codes.value(d.nosology);
            d.due = r.date(3).toJulianDay();
            const QDate latest = r.date(4);
            d.latest = latest.isValid() ? latest.toJulianDay() : 0;
            doses.push_back(d);
        }
    }
    std::sort(doses.begin(), doses.end(), [](const Candidate& a, const Candidate& b) {
        if (a.person != b.person)
            return a.person < b.person;
        if (a.due != b.due)
            return a.due < b.due;
        return a.order != b.order ? a.order < b.order : a.infId < b.infId;
    });
    if (doses.empty())
        return;
    // Where each person's doses begin, by his key: the persons come by site and name, their keys
    // in no order. Keys run from 1 up, nearly without gaps; a registry whose keys are spread far
    // wider than its persons is searched instead.
    const int lastPerson = doses.back().person;
    const bool direct = doses.front().person >= 0 && lastPerson < 4 * qsizetype(doses.size()) + 1000000;
    std::vector<qint32> firstOf(direct ? size_t(lastPerson) + 1 : 0, -1);
    for (size_t i = doses.size(); i-- > 0;)
        if (direct)
            firstOf[size_t(doses[i].person)] = qint32(i);
    const auto dosesOf = [&](int person) {
        if (direct)
            return person >= 0 && person <= lastPerson && firstOf[size_t(person)] >= 0
                       ? doses.cbegin() + firstOf[size_t(person)]
                       : doses.cend();
        const auto it = std::lower_bound(doses.cbegin(), doses.cend(), person,
                                         [](const Candidate& d, int p) { return d.person < p; });
        return it != doses.cend() && it->person == person ? it : doses.cend();
    };

    const qint64 first = f.from.toJulianDay();
    RowReader r(c, personsStatement(f), params);
    PlanLine l;
    while (r.next()) {
        const int person = int(r.integer(0));
        auto it = dosesOf(person);
        if (it == doses.cend())
            continue;
        l.person = person;
        l.fio = r.text(1);
        l.birth = r.date(2);
        l.site = r.isNull(3) ? QVariant(QMetaType(QMetaType::Int)) : QVariant(int(r.integer(3)));
        if (l.site.isNull()) {
            l.siteName = u"Участок не указан"_s;
        } else {
            const auto named = sites.constFind(l.site.toInt());
            l.siteName = named != sites.cend() ? named.value() : u"Участок %1"_s.arg(l.site.toInt());
        }
        for (; it != doses.cend() && it->person == person; ++it) {
            l.nosology = names.value(it->nosology);
            l.procedure = names.value(it->infId);
            l.due = QDate::fromJulianDay(it->due);
            l.latest = it->latest != 0 ? QDate::fromJulianDay(it->latest) : QDate();
            const bool late = it->latest != 0 && (it->latest < it->due || it->latest < first);
            l.status = late ? status::Overdue : status::Due;
            line(l);
        }
    }
}

} // namespace db::procedures
