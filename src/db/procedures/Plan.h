// The vaccination plan of a period: who is due or overdue for a procedure in it, is still served
// by the polyclinic and has no exemption from it then, read from the next doses kept in PROGNOZ.
// Ordered by site, name and due date, and handed over line by line, so that a caller writing the
// plan out holds no more than one line of it.
#pragma once

#include "db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db::procedures {

// Empty filters (negative, 0, invalid) take everyone.
struct PlanFilter {
    QDate from, to;
    int site = -1;              // UCH_ID; negative: every site
    int infection = 0;          // a nosology's INF_ID
    QDate bornAfter, bornUntil; // an age group's birth dates (exclusive, inclusive)
};

struct PlanLine {
    int person = 0;
    QString fio;
    QDate birth;
    QVariant site;    // UCH_ID; null when the person has none
    QString siteName; // the site's name in the reference, or "Участок N"
    QString nosology, procedure;
    QDate due, latest;
    QString status; // "Пора" or "Просрочено"
};

// The filter of a period and the optional site, infection and age group (S_VOZR's code, its ages
// taken on the period's first day). Throws DbError for a period missing or backwards, or an
// unknown age group.
PlanFilter planFilter(Connection& c, const QDate& from, const QDate& to, const QVariant& site,
                      const QVariant& infection, const QVariant& ageGroup);

// The columns `rodmi-admin plan` prints, one line each.
QStringList planColumns();
QVariantList planRow(const PlanLine& l);

void readPlan(Connection& c, const PlanFilter& f, const std::function<void(const PlanLine&)>& line);

// The reads the plan is made of, in order, with the parameters they take: what a shell would run
// to read the same rows.
QStringList planStatements(const PlanFilter& f);
QVariantMap planParams(const PlanFilter& f);

} // namespace db::procedures
