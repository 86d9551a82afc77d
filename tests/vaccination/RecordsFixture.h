// A fresh registry with one person loaded in quPeople, and his vaccinations written straight into
// the registry: what the tests of the vaccination records start from.
#pragma once

#include "../support/TestModule.h"
#include "data/NextVaccination.h"
#include "vaccination/VaccinationEntry.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Kinds of the calendar: hepatitis B 1 -> 2 a month later, BCG (ends with the revaccination),
// a Mantoux test, measles.
constexpr int HepB1 = 201, HepB2 = 202, HepB3 = 203, Bcg = 101, BcgRevaccination = 102, Mantoux = 2001,
              Measles = 701;

struct Registry : TestModule {
    int person = 0;
    Registry() : TestModule(QDate(2026, 12, 13)) {
        m->loadPerson(-1);
        data::Dataset& p = m->quPeople();
        p.insert();
        p.setValue(u"FIO"_s, u"ПРИВИВКИН ПЁТР"_s);
        p.setValue(u"DATAR"_s, QDate(2020, 1, 10));
        p.setValue(u"SEX"_s, 1);
        p.post();
        person = p.value(u"ID"_s).toInt();
    }
    // A vaccination written straight into the registry; returns its key.
    int given(int kind, const QDate& on, const QVariant& next = {}, const QVariant& nextDate = {},
              const QVariant& vaccine = {}, const QVariant& dose = {}) {
        c().exec(u"INSERT INTO PRI (ID, INF_ID, PRI_DATE, INF_IDNEXT, DATENEXT, GRCODE, DOZA) "
                 "VALUES (:ID, :K, :D, :N, :ND, :G, :DZ)"_s,
                 {{u"ID"_s, person},
                  {u"K"_s, kind},
                  {u"D"_s, on},
                  {u"N"_s, next.isNull() ? QVariant(QMetaType(QMetaType::Int)) : next},
                  {u"ND"_s, nextDate.isNull() ? QVariant(QMetaType(QMetaType::QDate)) : nextDate},
                  {u"G"_s, vaccine.isNull() ? QVariant(QMetaType(QMetaType::Int)) : vaccine},
                  {u"DZ"_s, dose.isNull() ? QVariant(QMetaType(QMetaType::Double)) : dose}});
        return count(u"select max(PRI_IDS) from PRI"_s);
    }
    int vaccinations() { return count(u"select count(*) from PRI where ID=:p"_s, {{u"p"_s, person}}); }
    data::Dataset& pr() { return m->taPr(); }
    // The kind chooser closing on `kind`: the list stands on it and the record takes it.
    void choose(vaccination::VaccinationEntry& e, int kind) {
        QVERIFY(m->taVinf().locate(u"INF_ID"_s, kind));
        pr().setValue(u"INF_ID"_s, kind);
        e.kindChosen();
    }
    data::NextVaccination planned(int kind, const QDate& on) {
        return data::askNextVaccination(*m, kind, person, on);
    }
};

} // namespace
