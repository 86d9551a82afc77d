// A person's forecast of every infection and the vaccination plan of a period, on a small
// calendar of our own.
#include "TestDb.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/Forecast.h"
#include "db/procedures/Procedures.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Parses an ISO date. A malformed literal would give an invalid QDate.
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The calendar:
//   ОСНОВНАЯ (100): V1 (101) from 2 to 4 months, then V2 (102) a month later but not before 4
//     months, at most 6 months; then RV (103) a year later but not before 2 years, at most 3
//     years, which completes the course. Planned up to 6 years of age.
//   ДЕВОЧКИ (200): 201 for girls only, from 12 to 14 years.
//   РИСК (300): 301 for risk group 5 only, from 1 to 2 months.
//   НОВОРОЖДЕННЫЕ (400): 401 in the first 24 hours of life.
void loadCalendar(db::Connection& c) {
    // Leaves only INF_ID 0 and the rows below. This runs inside the transaction init() opens, so
    // cleanup() restores the original calendar.
    c.exec(QStringLiteral("DELETE FROM S_INF WHERE INF_ID <> 0"));
    // D_1, H_1, DD, MAD and MAM are fixed at 0. Every interval in this calendar is whole years,
    // months or, for H_2, hours.
    const QString ins = QStringLiteral(
        "INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT, Y_1, M_1, D_1, H_1, Y_2, M_2, D_2, H_2, L_END, "
        "ID_NEXT, YY, MM, DD, MAY, MAM, MAD, POL, COD_GRUP) VALUES (:INF_ID, :COD, :NAME, :PCOD, :PARENT, "
        ":Y_1, "
        ":M_1, 0, 0, :Y_2, :M_2, 0, :H_2, :L_END, :ID_NEXT, :YY, :MM, 0, :MAY, 0, 0, :POL, :GRUP)");
    // The fields follow the bound columns in order: INF_ID, COD, PARENT, NAME, Y_1, M_1, Y_2, M_2,
    // H_2, L_END, ID_NEXT, YY, MM, MAY, POL, and the group as COD_GRUP.
    struct Row {
        int id, cod, parent;
        const char* name;
        int y1, m1, y2, m2, h2, end, next, yy, mm, may, pol, group;
    };
    // Top-level rows have PARENT -1. The girls' dose 201 carries POL 0, which is the sex value the
    // girl in forecast_data has. A boy's 1 makes it not due.
    const Row rows[] = {
        {100, 1, -1, "ОСНОВНАЯ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {101, 1, 100, "V1", 0, 2, 0, 4, 0, 0, 102, 0, 1, 6, 2, 0},
        {102, 2, 100, "V2", 0, 4, 0, 6, 0, 0, 103, 1, 0, 6, 2, 0},
        {103, 3, 100, "RV", 2, 0, 3, 0, 0, 1, 0, 0, 0, 6, 2, 0},
        {200, 2, -1, "ДЕВОЧКИ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {201, 1, 200, "V ДЕВ", 12, 0, 14, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        {300, 3, -1, "РИСК", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {301, 1, 300, "V РИСК", 0, 1, 0, 2, 0, 1, 0, 0, 0, 0, 2, 5},
        {400, 4, -1, "НОВОРОЖДЕННЫЕ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0},
        {401, 1, 400, "V0", 0, 0, 0, 0, 24, 1, 0, 0, 0, 0, 2, 0},
    };
    // PCOD is the parent's COD, derived from the parent's number: for 301, 300/100 gives 3, РИСК's
    // COD. Top-level rows get 0. A group of 0 is stored as a NULL integer, not as 0.
    for (const Row& r : rows)
        c.exec(ins, {{u"INF_ID"_s, r.id},
                     {u"COD"_s, r.cod},
                     {u"NAME"_s, QString::fromUtf8(r.name)},
                     {u"PCOD"_s, r.parent > 0 ? r.parent / 100 : 0},
                     {u"PARENT"_s, r.parent},
                     {u"Y_1"_s, r.y1},
                     {u"M_1"_s, r.m1},
                     {u"Y_2"_s, r.y2},
                     {u"M_2"_s, r.m2},
                     {u"H_2"_s, r.h2},
                     {u"L_END"_s, r.end},
                     {u"ID_NEXT"_s, r.next},
                     {u"YY"_s, r.yy},
                     {u"MM"_s, r.mm},
                     {u"MAY"_s, r.may},
                     {u"POL"_s, r.pol},
                     {u"GRUP"_s, r.group == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(r.group)}});
}

// A person with his doses ("101:2020-03-15 102:2020-05-15"), an exemption ("100:2020-01-01:2020-03-15",
// an empty end for open-ended) and a risk group; his calendar and next doses made as for a new person.
int addPerson(db::Connection& c, const QString& fio, const QDate& birth, int sex, int site,
              const QString& doses = {}, const QString& exemption = {}, int risk = 0) {
    // The new person's ID is read from RETURNING. finish() releases the query before the inserts
    // that follow.
    QSqlQuery q =
        c.exec(QStringLiteral("INSERT INTO PEOPLE (FIO, DATAR, SEX, UCH_ID) VALUES (:F, :D, :S, :U) "
                              "RETURNING ID"),
               {{u"F"_s, fio}, {u"D"_s, birth}, {u"S"_s, sex}, {u"U"_s, site}});
    q.next();
    const int id = q.value(0).toInt();
    q.finish();
    // Each dose is "INF_ID:date", and doses are separated by spaces.
    for (const QString& dose : doses.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = dose.split(QLatin1Char(':'));
        c.exec(QStringLiteral("INSERT INTO PRI (ID, INF_ID, PRI_DATE) VALUES (:ID, :INF, :D)"),
               {{u"ID"_s, id}, {u"INF"_s, p[0].toInt()}, {u"D"_s, QDate::fromString(p[1], Qt::ISODate)}});
    }
    if (!exemption.isEmpty()) {
        const QStringList p = exemption.split(QLatin1Char(':'));
        // "101:2020-01-01:" splits into three parts, the last one empty. The invalid date it gives
        // is stored as a NULL OTVD2, which makes the exemption open-ended. value(2) also covers a
        // string with no third part.
        const QDate to = QDate::fromString(p.value(2), Qt::ISODate);
        c.exec(QStringLiteral("INSERT INTO NEPRIV (ID, INF_ID, OTVD1, OTVD2) VALUES (:ID, :INF, :D1, :D2)"),
               {{u"ID"_s, id},
                {u"INF"_s, p[0].toInt()},
                {u"D1"_s, QDate::fromString(p[1], Qt::ISODate)},
                {u"D2"_s, to.isValid() ? QVariant(to) : QVariant(QMetaType(QMetaType::QDate))}});
    }
    // A risk row is written only when a group is given.
    if (risk != 0)
        c.exec(QStringLiteral("INSERT INTO GRISK (ID, GRR_CODE) VALUES (:ID, :G)"),
               {{u"ID"_s, id}, {u"G"_s, risk}});
    // CRCLD runs last, once the doses, exemption and risk group are already stored.
    db::Procedures(c).call(QStringLiteral("CRCLD"), QVariantList{id, birth, sex});
    return id;
}

// Dates become ISO text and NULLs become empty strings. That is why missing fields appear as bare
// commas in the expected lines, as in ",,V1,…".
QString text(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    return v.isNull() ? QString() : v.toString();
}

// Starting at 1 drops the first column, so a line starts after the nosology, or after the first
// plan column.
QString joined(const QVariantList& row, int from) {
    QStringList parts;
    for (int i = from; i < row.size(); ++i)
        parts << text(row[i]);
    return parts.join(QLatin1Char(','));
}

} // namespace

// All tests share one database. Each test function runs inside a transaction opened in init() and
// dropped without a commit in cleanup(). So persons and the calendar never carry from one test
// function to the next.
class TstForecast : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<db::Transaction> m_tx;

    // The plan's lines as the tool prints them (the site's name, for the window, left out), or
    // the names of the lines' sites.
    QStringList plan(const QVariantList& args, bool siteNames = false) {
        // PLANPRIV takes the period's first and last day, a site, an infection and an age group. A
        // null QVariant leaves that filter out.
        const db::ProcResult r = db::Procedures(m_db->conn()).call(QStringLiteral("PLANPRIV"), args);
        // Columns from UCH_NAME onward are cut off unless the site names themselves are asked for.
        const auto name = r.columns.indexOf(QStringLiteral("UCH_NAME"));
        QStringList lines;
        for (const QVariantList& row : r.rows)
            lines << (siteNames ? text(row.at(name)) : joined(row.mid(0, name), 1));
        return lines;
    }

private slots:
    void initTestCase() {
        REQUIRE_TEST_ENGINE();
        m_db = std::make_unique<TestDb>();
        // The SQL functions are installed once, on the shared connection, before any procedure is
        // called.
        db::Procedures::installSqlFunctions(m_db->conn());
    }
    // The calendar is loaded after the transaction opens, so the reload is rolled back with
    // everything else.
    void init() {
        m_tx = std::make_unique<db::Transaction>(m_db->conn());
        loadCalendar(m_db->conn());
    }
    void cleanup() { m_tx.reset(); }
    void cleanupTestCase() { m_db.reset(); }

    // One infection's line: LAST_DATE,LAST_PROC,NEXT_PROC,EARLIEST,DUE,LATEST,STATUS.
    void forecast_data() {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<int>("sex");
        QTest::addColumn<int>("risk");
        QTest::addColumn<QString>("doses");
        QTest::addColumn<QString>("exemption");
        QTest::addColumn<QDate>("on");
        QTest::addColumn<QString>("nosology");
        QTest::addColumn<QString>("expected");
        const QDate b = d("2020-01-15");
        // Born 2020-01-15: V1 opens at 2 months (2020-03-15) and closes at 4 months (2020-05-15).
        // On the birth day it is too early.
        QTest::newRow("newborn on its birth day: the first dose early")
            << b << 0 << 0 << ""
            << "" << b << "ОСНОВНАЯ"
            << ",,V1,2020-03-15,2020-03-15,2020-05-15,Рано";
        // H_2 is 24 hours, so the latest date is the next day, 2020-01-16, and on the birth day
        // the dose is due.
        QTest::newRow("newborn on its birth day: the 24-hour dose due")
            << b << 0 << 0 << ""
            << "" << b << "НОВОРОЖДЕННЫЕ"
            << ",,V0,2020-01-15,2020-01-15,2020-01-16,Пора";
        // RV should come a year after V2 (2021-05-15) but not before 2 years of age, so
        // 2022-01-15. Its latest date is 3 years of age, 2023-01-15.
        QTest::newRow("every dose on time") << b << 0 << 0 << "101:2020-03-15 102:2020-05-15"
                                            << "" << d("2021-06-01") << "ОСНОВНАЯ"
                                            << "2020-05-15,V2,RV,2022-01-15,2022-01-15,2023-01-15,Рано";
        // A month after the late V1 gives 2020-06-01, which is past the 4-month floor of
        // 2020-05-15. The latest date stays at 6 months of age, 2020-07-15.
        QTest::newRow("a late dose pushes the next one")
            << b << 0 << 0 << "101:2020-05-01"
            << "" << d("2020-06-01") << "ОСНОВНАЯ"
            << "2020-05-01,V1,V2,2020-06-01,2020-06-01,2020-07-15,Пора";
        // RV has L_END set, so the course is done and the next-dose fields are empty.
        QTest::newRow("finished course") << b << 0 << 0 << "101:2020-03-15 102:2020-05-15 103:2022-01-20"
                                         << "" << d("2024-01-01") << "ОСНОВНАЯ"
                                         << "2022-01-20,RV,,,,,Выполнено";
        // V2 is due a month after V1, on 2022-02-15. The 6-month limit of age, 2020-07-15, has
        // long passed, so the status is overdue even though the latest date falls before the
        // earliest.
        QTest::newRow("course started late: the next from the interval")
            << b << 0 << 0 << "101:2022-01-15"
            << "" << d("2022-02-15") << "ОСНОВНАЯ"
            << "2022-01-15,V1,V2,2022-02-15,2022-02-15,2020-07-15,Просрочено";
        // Born 2008-03-01: 12 years is 2020-03-01 and 14 years is 2022-03-01.
        QTest::newRow("girls only: a girl") << d("2008-03-01") << 0 << 0 << ""
                                            << "" << d("2021-03-01") << "ДЕВОЧКИ"
                                            << ",,V ДЕВ,2020-03-01,2020-03-01,2022-03-01,Пора";
        QTest::newRow("girls only: a boy") << d("2008-03-01") << 1 << 0 << ""
                                           << "" << d("2021-03-01") << "ДЕВОЧКИ"
                                           << ",,,,,,Не положено";
        // Risk group 5 makes 301 due from 1 to 2 months: 2020-02-15 to 2020-03-15.
        QTest::newRow("risk group: in it") << b << 1 << 5 << ""
                                           << "" << d("2020-02-15") << "РИСК"
                                           << ",,V РИСК,2020-02-15,2020-02-15,2020-03-15,Пора";
        QTest::newRow("risk group: not in it") << b << 1 << 0 << ""
                                               << "" << d("2020-02-15") << "РИСК"
                                               << ",,,,,,Не положено";
        // The exemption is on the nosology and covers its last day. The dates are still shown, but
        // the status is the exemption.
        QTest::newRow("exemption in force on the date")
            << b << 0 << 0 << ""
            << "100:2020-01-01:2020-03-15" << d("2020-03-15") << "ОСНОВНАЯ"
            << ",,V1,2020-03-15,2020-03-15,2020-05-15,Медотвод";
        // The exemption here is on procedure 101 itself and has no end date.
        QTest::newRow("open-ended exemption of the procedure")
            << b << 0 << 0 << ""
            << "101:2020-01-01:" << d("2020-04-15") << "ОСНОВНАЯ"
            << ",,V1,2020-03-15,2020-03-15,2020-05-15,Медотвод";
        QTest::newRow("exemption ended the day before")
            << b << 0 << 0 << ""
            << "100:2020-01-01:2020-03-14" << d("2020-03-15") << "ОСНОВНАЯ"
            << ",,V1,2020-03-15,2020-03-15,2020-05-15,Пора";
        // The earliest and latest days both count as in time: the day before the earliest is
        // early, and the day after the latest is overdue.
        QTest::newRow("the day before the earliest") << b << 0 << 0 << ""
                                                     << "" << d("2020-03-14") << "ОСНОВНАЯ"
                                                     << ",,V1,2020-03-15,2020-03-15,2020-05-15,Рано";
        QTest::newRow("the latest date itself") << b << 0 << 0 << ""
                                                << "" << d("2020-05-15") << "ОСНОВНАЯ"
                                                << ",,V1,2020-03-15,2020-03-15,2020-05-15,Пора";
        QTest::newRow("the day after the latest") << b << 0 << 0 << ""
                                                  << "" << d("2020-05-16") << "ОСНОВНАЯ"
                                                  << ",,V1,2020-03-15,2020-03-15,2020-05-15,Просрочено";
        // MAY is 6, and the 6th birthday was 2026-01-15. One day later the dose is no longer
        // planned, though its dates are still given.
        QTest::newRow("past the oldest planned age")
            << b << 0 << 0 << "101:2020-03-15"
            << "" << d("2026-01-16") << "ОСНОВНАЯ"
            << "2020-03-15,V1,V2,2020-05-15,2020-05-15,2020-07-15,Не положено";
    }
    void forecast() {
        QFETCH(QDate, birth);
        QFETCH(int, sex);
        QFETCH(int, risk);
        QFETCH(QString, doses);
        QFETCH(QString, exemption);
        QFETCH(QDate, on);
        QFETCH(QString, nosology);
        QFETCH(QString, expected);
        auto& c = m_db->conn();
        const int id = addPerson(c, QStringLiteral("ПЕТРОВА АННА"), birth, sex, 1, doses, exemption, risk);
        // The forecast for the person on the date `on`.
        const db::ProcResult r = db::Procedures(c).call(QStringLiteral("RETPROGNOZ"), QVariantList{id, on});
        QCOMPARE(r.columns, QStringList({u"NOSOLOGY"_s, u"LAST_DATE"_s, u"LAST_PROC"_s, u"NEXT_PROC"_s,
                                         u"EARLIEST"_s, u"DUE"_s, u"LATEST"_s, u"STATUS"_s}));
        // Every nosology of the calendar, in its order.
        QStringList nosologies;
        QString line;
        for (const QVariantList& row : r.rows) {
            nosologies << row[0].toString();
            if (row[0].toString() == nosology)
                line = joined(row, 1);
        }
        QCOMPARE(nosologies, QStringList({u"ОСНОВНАЯ"_s, u"ДЕВОЧКИ"_s, u"РИСК"_s, u"НОВОРОЖДЕННЫЕ"_s}));
        QCOMPARE(line, expected);
    }

    // The dose row itself names the next dose (102) and its planned date.
    void forecastFollowsAPlannedLaterDate() {
        auto& c = m_db->conn();
        const int id = addPerson(c, QStringLiteral("ПЕТРОВ ИВАН"), d("2020-01-15"), 1, 1);
        c.exec(QStringLiteral("INSERT INTO PRI (ID, INF_ID, PRI_DATE, INF_IDNEXT, DATENEXT) VALUES "
                              "(:ID, 101, :D, 102, :N)"),
               {{u"ID"_s, id}, {u"D"_s, d("2020-03-15")}, {u"N"_s, d("2020-06-01")}});
        db::Procedures p(c);
        // CRPROGNOZ rebuilds the forecast, because this PRI row was inserted after addPerson had
        // already run CRCLD.
        p.call(QStringLiteral("CRPROGNOZ"), QVariantList{id});
        const db::ProcResult r = p.call(QStringLiteral("RETPROGNOZ"), QVariantList{id, d("2020-05-20")});
        // The earliest date stays at the 4-month floor, 2020-05-15, which is later than a month
        // after V1. The due date follows the planned 2020-06-01.
        QCOMPARE(joined(r.rows.at(0), 1),
                 QStringLiteral("2020-03-15,V1,V2,2020-05-15,2020-06-01,2020-07-15,Пора"));
        // The June plan takes the due date from the same planned date.
        QCOMPARE(plan({d("2020-06-01"), d("2020-06-30"), QVariant(), QVariant(), QVariant()}),
                 QStringList({u"ПЕТРОВ ИВАН,2020-01-15,1,ОСНОВНАЯ,V2,2020-06-01,2020-07-15,Пора"_s}));
    }

    // The next doses of every person made again at once (a registry brought up to date) are the
    // ones written person by person.
    void rebuildGivesWhatEachWriteGave() {
        auto& c = m_db->conn();
        addPerson(c, QStringLiteral("А"), d("2020-01-15"), 0, 1,
                  QStringLiteral("101:2020-03-15 102:2020-05-20"));
        addPerson(c, QStringLiteral("Б"), d("2008-03-01"), 1, 2, {}, {}, 5);
        addPerson(c, QStringLiteral("В"), d("2019-12-31"), 0, 1, QStringLiteral("301:2020-01-31"), {}, 5);
        const QString all =
            QStringLiteral("SELECT ID, NOSOLOGY, RANG, INF_ID, LAST_INF, LAST_DATE, EARLIEST, DUE, "
                           "LATEST, AGE_END FROM PROGNOZ ORDER BY ID, NOSOLOGY, RANG");
        // Every column is read as text cut to 10 characters, so date-time values compare by their
        // date part only.
        const auto rows = [&] {
            QStringList out;
            QSqlQuery q = c.exec(all);
            while (q.next()) {
                QStringList r;
                for (int i = 0; i < 10; ++i)
                    r << q.value(i).toString().left(10);
                out << r.join(QLatin1Char(','));
            }
            return out;
        };
        const QStringList written = rows();
        // At least six rows are required, so the comparison below cannot pass on an empty table.
        QVERIFY(written.size() >= 6);
        db::procedures::rebuildForecasts(c);
        QCOMPARE(rows(), written);
    }

    // An ID that no person has yields no rows rather than an error.
    void unknownPersonHasNoForecast() {
        const db::ProcResult r =
            db::Procedures(m_db->conn())
                .call(QStringLiteral("RETPROGNOZ"), QVariantList{999999, d("2020-01-01")});
        QVERIFY(r.rows.isEmpty());
    }

    // March 2020: the period's first and last days are in it, the days around are not; a dose
    // overdue before the period is listed as such; exemptions that touch the period leave the
    // person out, one that ended the day before does not; nor are persons no longer served.
    void planOfAPeriod() {
        auto& c = m_db->conn();
        // Born 2020-01-01, so V1 opens on 2020-03-01, the period's first day.
        addPerson(c, QStringLiteral("А ПЕРВЫЙ ДЕНЬ"), d("2020-01-01"), 0, 1);
        // Born 2020-01-31, so V1 opens on 2020-03-31, the period's last day. The next person, born
        // 2020-02-01, opens on 2020-04-01, outside the period.
        addPerson(c, QStringLiteral("Б ПОСЛЕДНИЙ ДЕНЬ"), d("2020-01-31"), 0, 1);
        addPerson(c, QStringLiteral("В ДЕНЬ ПОСЛЕ"), d("2020-02-01"), 0, 1);
        // Born 2019-10-01, V1's latest date is 2020-02-01, before the period starts. The person is
        // still listed, as overdue.
        addPerson(c, QStringLiteral("Г ПРОСРОЧЕН"), d("2019-10-01"), 0, 1);
        addPerson(c, QStringLiteral("Д ДРУГОЙ УЧАСТОК"), d("2020-01-15"), 0, 2);
        // This exemption ends on 2020-03-01, so it touches the period. Ж's ends on 2020-02-29 and
        // does not. З's is on procedure 101, open-ended from the period's last day.
        addPerson(c, QStringLiteral("Е МЕДОТВОД"), d("2020-01-15"), 0, 1, {},
                  QStringLiteral("100:2020-02-01:2020-03-01"));
        addPerson(c, QStringLiteral("Ж МЕДОТВОД КОНЧИЛСЯ"), d("2020-01-15"), 0, 1, {},
                  QStringLiteral("100:2020-02-01:2020-02-29"));
        addPerson(c, QStringLiteral("З МЕДОТВОД С КОНЦА"), d("2020-01-15"), 0, 1, {},
                  QStringLiteral("101:2020-03-31:"));
        // V1 was given on 2020-03-02. V2 cannot come before 2020-05-15, so nothing of this person
        // falls in March.
        addPerson(c, QStringLiteral("И ПРИВИТ"), d("2020-01-15"), 0, 1, QStringLiteral("101:2020-03-02"));
        addPerson(c, QStringLiteral("К ДЕНЬ ДО"), d("2019-12-31"), 0,
                  1); // due 29.02: overdue only after 30.04
        // Taken off the register: on the period's first day he is no longer served; the day
        // after, he still is.
        const auto leaves = [&](const QString& fio, const QDate& when) {
            const int id = addPerson(c, fio, d("2020-01-01"), 0, 1);
            // A deregistration date together with a reason takes the person off the register.
            c.exec(QStringLiteral("UPDATE PEOPLE SET DSU = :D, PRICHINA = 1 WHERE ID = :ID"),
                   {{u"D"_s, when}, {u"ID"_s, id}});
        };
        leaves(QStringLiteral("Л СНЯТ С УЧЕТА"), d("2020-03-01"));
        leaves(QStringLiteral("М СНИМАЕТСЯ"), d("2020-03-02"));

        // The expected lines are ordered by name and leave out the site's name.
        const QStringList site1{
            u"А ПЕРВЫЙ ДЕНЬ,2020-01-01,1,ОСНОВНАЯ,V1,2020-03-01,2020-05-01,Пора"_s,
            u"Б ПОСЛЕДНИЙ ДЕНЬ,2020-01-31,1,ОСНОВНАЯ,V1,2020-03-31,2020-05-31,Пора"_s,
            u"Г ПРОСРОЧЕН,2019-10-01,1,ОСНОВНАЯ,V1,2019-12-01,2020-02-01,Просрочено"_s,
            u"Ж МЕДОТВОД КОНЧИЛСЯ,2020-01-15,1,ОСНОВНАЯ,V1,2020-03-15,2020-05-15,Пора"_s,
            u"К ДЕНЬ ДО,2019-12-31,1,ОСНОВНАЯ,V1,2020-02-29,2020-04-30,Пора"_s,
            u"М СНИМАЕТСЯ,2020-01-01,1,ОСНОВНАЯ,V1,2020-03-01,2020-05-01,Пора"_s,
        };
        const QVariant none;
        QCOMPARE(plan({d("2020-03-01"), d("2020-03-31"), 1, none, none}), site1);
        QCOMPARE(plan({d("2020-03-01"), d("2020-03-31"), 2, none, none}),
                 QStringList({u"Д ДРУГОЙ УЧАСТОК,2020-01-15,2,ОСНОВНАЯ,V1,2020-03-15,2020-05-15,Пора"_s}));
        // Without a site filter, the site-1 lines are joined by the one person on site 2.
        QCOMPARE(plan({d("2020-03-01"), d("2020-03-31"), none, none, none}).size(), site1.size() + 1);
        // An infection with nobody due, and an age group none of them is in.
        QCOMPARE(plan({d("2020-03-01"), d("2020-03-31"), none, 200, none}), QStringList());
        QCOMPARE(plan({d("2020-03-01"), d("2020-03-31"), none, none, 8}), QStringList());
        QCOMPARE(plan({d("2020-03-01"), d("2020-03-31"), 1, none, 1}), site1);

        // Each line names its person's site as the reference does, or by number when the
        // reference does not have it.
        addPerson(c, QStringLiteral("Н НОВЫЙ УЧАСТОК"), d("2020-01-15"), 0, 77);
        // Site 1's name is read from the reference.
        const QString named =
            c.scalar(QStringLiteral("SELECT UCH_NAME FROM UCH WHERE UCH_ID = 1")).toString();
        QVERIFY(!named.isEmpty());
        QCOMPARE(plan({d("2020-03-01"), d("2020-03-31"), 1, none, none}, true),
                 QStringList(site1.size(), named));
        // Site 77 has no reference row, so the plan names it by its number.
        QCOMPARE(plan({d("2020-03-01"), d("2020-03-31"), 77, none, none}, true),
                 QStringList{QStringLiteral("Участок 77")});

        // A period whose first day comes after its last is refused.
        QVERIFY_THROWS_EXCEPTION(db::DbError, plan({d("2020-03-31"), d("2020-03-01"), none, none, none}));
    }
};

QTEST_GUILESS_MAIN(TstForecast)
#include "tst_forecast.moc"
