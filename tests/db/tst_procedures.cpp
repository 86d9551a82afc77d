// The registry's procedures and the functions statements call: dates, calendars, the next dose,
// searches, the takeover from the register, house lists, the drug search and the register load.
#include "TestDb.h"
#include "db/procedures/DateMath.h"
#include "db/procedures/Procedures.h"

#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Parses the ISO form "yyyy-MM-dd" only; any other text gives an invalid QDate, which the data
// rows below use as the expected "no date".
QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// A calendar of our own, so that every due date is known exactly:
//   901 at birth, then 902 one month later but not before two months of age, then 903 a year
//   later but not before one year of age; 903 completes the nosology.
//   904 from one year of age, again every year until three years of age.
//   905 for boys only at ten days; 906 for health group 3 only at twenty days.
void loadCalendarFixture(db::Connection& c) {
    // Keeps only INF_ID 0 so that calendars and next doses see the fixture alone; the test's
    // transaction is rolled back afterwards, so the real rows return for the next test.
    c.exec(QStringLiteral("DELETE FROM S_INF WHERE INF_ID <> 0"));
    // H_1, M_2, D_2, H_2 and DD are bound as literal zeros; only the columns the fixture varies
    // get parameters.
    const QString ins = QStringLiteral(
        "INSERT INTO S_INF (INF_ID, COD, NAME, PCOD, PARENT, Y_1, M_1, D_1, H_1, Y_2, M_2, D_2, H_2, L_END, "
        "ID_NEXT, YY, MM, DD, POL, COD_H) VALUES (:INF_ID, :COD, :NAME, :PCOD, :PARENT, :Y_1, :M_1, :D_1, 0, "
        ":Y_2, 0, 0, 0, :L_END, :ID_NEXT, :YY, :MM, 0, :POL, :COD_H)");
    // Fields follow the parameters in order: cod→COD, parent→PARENT, y1/m1/d1→Y_1/M_1/D_1, y2→Y_2,
    // end→L_END, next→ID_NEXT, yy/mm→YY/MM, pol→POL, health→COD_H.
    struct Row {
        int id, cod, parent, y1, m1, d1, y2, end, next, yy, mm, pol;
        QVariant health;
    };
    // Row 900 is the nosology: parent -1 makes PCOD 0, and every other row gets PCOD 90, which is
    // row 900's COD.
    const Row rows[] = {
        {900, 90, -1, 0, 0, 0, 0, 0, 0, 0, 0, 2, {}},   {901, 1, 900, 0, 0, 0, 0, 0, 902, 0, 1, 2, {}},
        {902, 2, 900, 0, 2, 0, 0, 0, 903, 1, 0, 2, {}}, {903, 3, 900, 1, 0, 0, 0, 1, 904, 0, 0, 2, {}},
        {904, 4, 900, 1, 0, 0, 3, 0, 904, 1, 0, 2, {}}, {905, 5, 900, 0, 0, 10, 0, 0, 0, 0, 0, 1, {}},
        {906, 6, 900, 0, 0, 20, 0, 0, 0, 0, 0, 2, 3},
    };
    // A row without a health group binds a typed null integer, so COD_H is stored as NULL rather
    // than as an untyped empty value.
    for (const Row& r : rows)
        c.exec(ins, {{u"INF_ID"_s, r.id},
                     {u"COD"_s, r.cod},
                     {u"NAME"_s, QStringLiteral("ПРОЦЕДУРА %1").arg(r.id)},
                     {u"PCOD"_s, r.parent > 0 ? 90 : 0},
                     {u"PARENT"_s, r.parent},
                     {u"Y_1"_s, r.y1},
                     {u"M_1"_s, r.m1},
                     {u"D_1"_s, r.d1},
                     {u"Y_2"_s, r.y2},
                     {u"L_END"_s, r.end},
                     {u"ID_NEXT"_s, r.next},
                     {u"YY"_s, r.yy},
                     {u"MM"_s, r.mm},
                     {u"POL"_s, r.pol},
                     {u"COD_H"_s, r.health.isValid() ? r.health : QVariant(QMetaType(QMetaType::Int))}});
}

// NUMBER defaults to 0; the search test passes distinct numbers so that a person can be found by
// policy.
int addPerson(db::Connection& c, const QString& fio, const QDate& birth, int sex, int number = 0) {
    QSqlQuery q =
        c.exec(QStringLiteral("INSERT INTO PEOPLE (FIO, DATAR, SEX, NUMBER) VALUES (:F, :D, :S, :N) "
                              "RETURNING ID"),
               {{u"F"_s, fio}, {u"D"_s, birth}, {u"S"_s, sex}, {u"N"_s, number}});
    // Reads the single row RETURNING gives back; the new person's ID is its first column.
    q.next();
    return q.value(0).toInt();
}

// Ordering by date and then by INF_ID makes the list deterministic, so it can be compared whole
// with an expected list even when two procedures fall on one day.
QList<QPair<int, QDate>> calendarOf(db::Connection& c, int person) {
    QSqlQuery q =
        c.exec(QStringLiteral("SELECT INF_ID, CAL_DATE FROM CLD WHERE ID = :ID ORDER BY CAL_DATE, INF_ID"),
               {{u"ID"_s, person}});
    QList<QPair<int, QDate>> rows;
    while (q.next())
        rows << qMakePair(q.value(0).toInt(), db::procedures::toDate(q.value(1)));
    return rows;
}

// Every column but ID, FIO, DATE and NUMBER is fixed, and the takeover test checks those fixed
// values as they arrive in PEOPLE; table lets the same row go to another table of the same shape.
void addRegisterEntry(db::Connection& c, int id, const QString& fio, const QDate& birth, int number,
                      const QString& table = QStringLiteral("REESTR")) {
    c.exec(QStringLiteral(
               "INSERT INTO %1 (ID, FIO, DATE, NUMBER, SEX, SERIES, PERS_NUM, CITYSTREET, ID_STREET, HOUSE, "
               "IND_HOUSE, ROOM, TELEPHONE, ADDRESS) VALUES (:ID, :FIO, :D, :N, 1, 'АБ', '12345678901', "
               "'740000010000123', 77, 12, 'а', 5, 2345678, 'УЛ. ЛЕНИНА 12А-5')")
               .arg(table),
           {{u"ID"_s, id}, {u"FIO"_s, fio}, {u"D"_s, birth}, {u"N"_s, number}});
}

// row.value(i) gives an invalid QVariant for a row shorter than i+1, so such a row adds an empty
// string instead of failing.
QStringList column(const db::ProcResult& r, int i) {
    QStringList out;
    for (const QVariantList& row : r.rows)
        out << row.value(i).toString();
    return out;
}

} // namespace

// Every test shares m_db; nothing a test writes survives it, because init and cleanup wrap each
// test in m_tx.
class TstProcedures : public QObject {
    Q_OBJECT
    // One registry for the whole run; every test works inside a transaction that is rolled back.
    std::unique_ptr<TestDb> m_db;
    // Declared after m_db, so the transaction is destroyed before the connection it uses.
    std::unique_ptr<db::Transaction> m_tx;

private slots:
    void initTestCase() {
        REQUIRE_TEST_ENGINE();
        m_db = std::make_unique<TestDb>();
        // Registered once on the single connection; statements below call retdatr, RETHOUSES and
        // RETNEXTPRIV as SQL functions and need them in place first.
        db::Procedures::installSqlFunctions(m_db->conn());
    }
    // QtTest runs init before each test function and each of its data rows, so every data row gets
    // a fresh transaction.
    void init() { m_tx = std::make_unique<db::Transaction>(m_db->conn()); }
    // cleanup runs before cleanupTestCase, so the last transaction ends while m_db still holds the
    // connection.
    void cleanup() { m_tx.reset(); }
    void cleanupTestCase() { m_db.reset(); }

    void monthEndArithmetic_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("expected");
        // February 2007 has 28 days, so the 31st of January plus one month is clamped to the 28th
        // instead of spilling into March.
        QTest::newRow("31 Jan + 1 month, common year") << d("2007-01-31") << 0 << 1 << 0 << d("2007-02-28");
        QTest::newRow("31 Jan + 1 month, leap year") << d("2008-01-31") << 0 << 1 << 0 << d("2008-02-29");
        QTest::newRow("29 Feb + 1 year") << d("2008-02-29") << 1 << 0 << 0 << d("2009-02-28");
        // 31 Jan + 1 month gives 28 Feb; adding the day then gives 1 Mar.
        QTest::newRow("months before days") << d("2007-01-31") << 0 << 1 << 1 << d("2007-03-01");
        // 31 Aug 2007 + 18 months lands on the 31st of February 2009, which is clamped to the
        // 28th.
        QTest::newRow("18 months as entered") << d("2007-08-31") << 0 << 18 << 0 << d("2009-02-28");
        // Going back one month from 31 Mar clamps to 28 Feb in the same way as going forward.
        QTest::newRow("back over a month end") << d("2007-03-31") << 0 << -1 << 0 << d("2007-02-28");
    }
    void monthEndArithmetic() {
        QFETCH(QDate, from);
        QFETCH(int, years);
        QFETCH(int, months);
        QFETCH(int, days);
        QFETCH(QDate, expected);
        QCOMPARE(db::procedures::addAge(from, years, months, days), expected);
    }

    // retdatr goes back: as a function inside statements and as a procedure, with either date form.
    void retdatr_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("years");
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("expected");
        // The dd.MM.yyyy form: 15.09.2006 less five years is 15.09.2001.
        QTest::newRow("russian date") << "15.09.2006"
                                      << "5"
                                      << "0"
                                      << "0" << d("2001-09-15");
        QTest::newRow("iso date, month end") << "2007-03-31"
                                             << "0"
                                             << "1"
                                             << "0" << d("2007-02-28");
        // Years, then months, then days: 2007-03-31 less 1 year is 2006-03-31, less 1 month is
        // 2006-02-28, less 1 day is 2006-02-27.
        QTest::newRow("all three") << "2007-03-31"
                                   << "1"
                                   << "1"
                                   << "1" << d("2006-02-27");
        // " 0 " is trimmed to 0; 1 Mar 2008 less one day is 29 Feb, since 2008 is a leap year.
        QTest::newRow("spaces around numbers") << "01.03.2008"
                                               << " 0 "
                                               << "0"
                                               << "1" << d("2008-02-29");
    }
    void retdatr() {
        QFETCH(QString, date);
        QFETCH(QString, years);
        QFETCH(QString, months);
        QFETCH(QString, days);
        QFETCH(QDate, expected);
        auto& c = m_db->conn();
        // Every argument is bound as text, as a statement would pass it, so the function must read
        // numbers and either date form from strings.
        const QVariant sql = c.scalar(QStringLiteral("SELECT retdatr(:D, :Y, :M, :DD)"),
                                      {{u"D"_s, date}, {u"Y"_s, years}, {u"M"_s, months}, {u"DD"_s, days}});
        QCOMPARE(db::procedures::toDate(sql), expected);
        db::Procedures p(c);
        // The procedure path returns a ProcResult whose single row holds the date in its first
        // column.
        QCOMPARE(p.call(QStringLiteral("retdatr"), QVariantList{date, years, months, days})
                     .rows.at(0)
                     .at(0)
                     .toDate(),
                 expected);
    }

    void retdatrRefusesWhatIsNotAWholeNumber_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("years");
        QTest::newRow("fraction") << "15.09.2006"
                                  << "1.5";
        QTest::newRow("letters") << "15.09.2006"
                                 << "пять";
        QTest::newRow("empty") << "15.09.2006"
                               << "";
        // 31.02.2006 is refused as a date instead of being clamped to the end of February.
        QTest::newRow("not a date") << "31.02.2006"
                                    << "1";
    }
    void retdatrRefusesWhatIsNotAWholeNumber() {
        QFETCH(QString, date);
        QFETCH(QString, years);
        auto& c = m_db->conn();
        {
            db::Transaction statement(c); // a failed statement must not spoil the test's transaction
            QVERIFY_THROWS_EXCEPTION(db::DbError, c.scalar(QStringLiteral("SELECT retdatr(:D, :Y, '0', '0')"),
                                                           {{u"D"_s, date}, {u"Y"_s, years}}));
        }
        // The same arguments are refused through the procedure path as well as through the SQL
        // function.
        db::Procedures p(c);
        QVERIFY_THROWS_EXCEPTION(
            db::DbError, p.call(QStringLiteral("retdatr"), QVariantList{date, years, u"0"_s, u"0"_s}));
    }

    void calendarFollowsChainsConditionsAndRepeats() {
        auto& c = m_db->conn();
        loadCalendarFixture(c);
        db::Procedures p(c);
        const int girl = addPerson(c, QStringLiteral("ПЕТРОВА АННА"), d("2020-01-31"), 0);
        // The third argument matches the person's SEX; 905 is for boys and 906 needs health group
        // 3, which this girl has no GRZ for, so neither appears.
        p.call(QStringLiteral("CRCLD"), QVariantList{girl, d("2020-01-31"), 0});
        const QList<QPair<int, QDate>> expected{
            {901, d("2020-01-31")}, // at birth
            {902, d("2020-03-31")}, // two months of age is later than one month after 901
            {904, d("2021-01-31")}, // a chain of its own: 903 completes the nosology
            {903, d("2021-03-31")}, // a year after 902 is later than one year of age
            {904, d("2022-01-31")}, // repeats every year ...
            {904, d("2023-01-31")}, // ... until three years of age
        };
        QCOMPARE(calendarOf(c, girl), expected);
        // The view shows the plan with nothing given yet.
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM CLDPRIVV WHERE ID = :ID AND PRI_DATE IS NULL"),
                          {{u"ID"_s, girl}})
                     .toInt(),
                 expected.size());
    }

    void calendarIsRebuiltAfterAChangeOfBirthDate() {
        auto& c = m_db->conn();
        loadCalendarFixture(c);
        db::Procedures p(c);
        const int boy = addPerson(c, QStringLiteral("ПЕТРОВ ИВАН"), d("2020-01-31"), 1);
        c.exec(QStringLiteral("UPDATE PEOPLE SET GRZ = 3 WHERE ID = :ID"), {{u"ID"_s, boy}});
        // With SEX 1 and GRZ 3 the boy gets 905 and 906 besides the girl's six rows: 6 + 2 = 8.
        p.call(QStringLiteral("CRCLD"), QVariantList{boy, d("2020-01-31"), 1});
        QCOMPARE(calendarOf(c, boy).size(), 8); // with the boys' and the health group's procedures

        // The new birth date is passed in the dd.MM.yyyy text form; the count stays 8 instead of
        // 16, so CRCLD replaces the old plan rather than adding to it.
        p.call(QStringLiteral("CRCLD"), QVariantList{boy, u"15.06.2021"_s, 1});
        const auto rebuilt = calendarOf(c, boy);
        QCOMPARE(rebuilt.size(), 8);
        QCOMPARE(rebuilt.first(), qMakePair(901, d("2021-06-15")));
        // No row of the old plan, dated from 2020, may remain.
        QVERIFY(std::all_of(rebuilt.cbegin(), rebuilt.cend(),
                            [](const auto& r) { return r.second >= d("2021-06-15"); }));
    }

    void retnextpriv_data() {
        QTest::addColumn<int>("given");
        QTest::addColumn<QDate>("on");
        QTest::addColumn<int>("next");
        QTest::addColumn<QDate>("due");
        // 901 on 2020-02-10 carries a one-month interval (2020-03-10), but 902 needs two months of
        // age (2020-03-31); the later date wins.
        QTest::newRow("age is later than the interval") << 901 << d("2020-02-10") << 902 << d("2020-03-31");
        // 902 carries a one-year interval, giving 2021-05-20, which is later than 903's one year
        // of age, 2021-01-31.
        QTest::newRow("interval is later than the age") << 902 << d("2020-05-20") << 903 << d("2021-05-20");
        QTest::newRow("completes its nosology") << 903 << d("2021-05-20") << 0 << QDate();
        // 904 names itself as next with a one-year interval: 2022-03-31 + 1 year = 2023-03-31.
        QTest::newRow("repeats itself") << 904 << d("2022-03-31") << 904 << d("2023-03-31");
        QTest::newRow("has no next") << 905 << d("2020-02-10") << 0 << QDate();
        // 900 is the nosology row itself, and 999 is not in S_INF; both give 0 and no date, as 905
        // does with ID_NEXT 0.
        QTest::newRow("a nosology") << 900 << d("2020-02-10") << 0 << QDate();
        QTest::newRow("unknown") << 999 << d("2020-02-10") << 0 << QDate();
    }
    void retnextpriv() {
        QFETCH(int, given);
        QFETCH(QDate, on);
        QFETCH(int, next);
        QFETCH(QDate, due);
        auto& c = m_db->conn();
        loadCalendarFixture(c);
        const int person = addPerson(c, QStringLiteral("СИДОРОВА ОЛЬГА"), d("2020-01-31"), 0);
        db::Procedures p(c);
        // Arguments are the procedure given, the person and the date it was given; the person's
        // birth date decides the age conditions.
        const db::ProcResult r = p.call(QStringLiteral("RETNEXTPRIV"), QVariantList{given, person, on});
        QCOMPARE(r.columns, QStringList({u"I"_s, u"D"_s}));
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0][0].toInt(), next);
        QCOMPARE(r.rows[0][1].toDate(), due);
        // Where no dose follows, D must be NULL, not some default date that toDate would also turn
        // into an invalid QDate.
        QVERIFY(r.rows[0][1].isNull() == !due.isValid());
        // The same answer from the function inside a statement.
        QSqlQuery q = c.exec(QStringLiteral("SELECT I, D FROM RETNEXTPRIV(:A, :B, :C)"),
                             {{u"A"_s, given}, {u"B"_s, person}, {u"C"_s, on}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), next);
        QCOMPARE(db::procedures::toDate(q.value(1)), due);
        QVERIFY(!q.next());
    }

    void searchesByNameOrPolicy() {
        auto& c = m_db->conn();
        addPerson(c, QStringLiteral("ИВАНОВ ПЕТР СЕРГЕЕВИЧ"), d("1980-05-01"), 1, 555);
        addPerson(c, QStringLiteral("ИВАНОВА МАРИЯ"), d("1982-05-01"), 0, 777);
        addPerson(c, QStringLiteral("ЁЛКИН ЮРИЙ"), d("1990-01-01"), 1, 888);
        addPerson(c, QStringLiteral("ИВАНОВЯ ЯНА"), d("1990-01-01"), 0, 999); // just inside the prefix range
        db::Procedures p(c);
        auto names = [&](const QVariant& pattern, qint64 number) {
            return column(p.call(QStringLiteral("VYBPEOPLE"), QVariantList{pattern, number}), 0);
        };
        // Lower-case Cyrillic patterns match the upper-case names stored, and the results come
        // back in name order.
        QCOMPARE(names(u"иванов%"_s, -111),
                 QStringList({u"ИВАНОВ ПЕТР СЕРГЕЕВИЧ"_s, u"ИВАНОВА МАРИЯ"_s, u"ИВАНОВЯ ЯНА"_s}));
        // Each word of the pattern is matched against the next word of the name: ИВАН% against the
        // surname and ПЕТР% against the first name.
        QCOMPARE(names(u"иван% петр%"_s, -111), QStringList({u"ИВАНОВ ПЕТР СЕРГЕЕВИЧ"_s}));
        // Ё is matched by ё as its own letter.
        QCOMPARE(names(u"ёлк%"_s, -111), QStringList({u"ЁЛКИН ЮРИЙ"_s}));
        QCOMPARE(names(u"%мари%"_s, -111), QStringList({u"ИВАНОВА МАРИЯ"_s}));
        // The pattern matches no name, but 777 is the NUMBER of ИВАНОВА МАРИЯ, so she is found by
        // her policy.
        QCOMPARE(names(u"111"_s, 777), QStringList({u"ИВАНОВА МАРИЯ"_s}));
        // With -111 as the number, the text "111" alone finds no one.
        QCOMPARE(names(u"111"_s, -111), QStringList());

        const db::ProcResult r = p.call(QStringLiteral("VYBPEOPLE"), QVariantList{u"ИВАНОВ П%"_s, -111});
        QCOMPARE(r.columns,
                 QStringList({u"FIO"_s, u"NUMBER"_s, u"ID"_s, u"DATAR"_s, u"ADDRESS"_s, u"UCH_ID"_s}));
        // DATAR, the fourth column, comes back as a value toDate can read.
        QCOMPARE(r.rows.at(0).at(3).toDate(), d("1980-05-01"));

        c.exec(QStringLiteral("UPDATE PEOPLE SET NKART = 42 WHERE NUMBER = 555"));
        const db::ProcResult byCard = p.call(QStringLiteral("VYBPEOPLE2"), QVariantList{42});
        QCOMPARE(byCard.columns,
                 QStringList({u"FIO"_s, u"NKART"_s, u"SP_NUMBER"_s, u"IDP"_s, u"DATAR"_s, u"ADDRESS"_s}));
        // The card number 42 finds the person whose policy NUMBER is 555; it is carried in
        // SP_NUMBER, the third column.
        QCOMPARE(column(byCard, 2), QStringList({u"555"_s}));

        addRegisterEntry(c, 1, QStringLiteral("СМИРНОВ ОЛЕГ"), d("1970-01-01"), 4242);
        QCOMPARE(column(p.call(QStringLiteral("VYBREESTR"), QVariantList{u"смир%"_s, -11111}), 0),
                 QStringList({u"СМИРНОВ ОЛЕГ"_s}));
        // Register searches follow the same rules as VYBPEOPLE: by name, or by policy number when
        // the text matches nothing.
        QCOMPARE(column(p.call(QStringLiteral("VYBREESTR"), QVariantList{u"111"_s, 4242}), 0),
                 QStringList({u"СМИРНОВ ОЛЕГ"_s}));
        QVERIFY(p.call(QStringLiteral("VYBREESTR"), QVariantList{u"111"_s, -11111}).rows.isEmpty());
    }

    void takeoverFromTheRegisterHappensOnce() {
        auto& c = m_db->conn();
        loadCalendarFixture(c);
        addRegisterEntry(c, 10, QStringLiteral("КУЗНЕЦОВ ИГОРЬ"), d("2020-01-31"), 123456);
        addRegisterEntry(c, 11, QStringLiteral("КУЗНЕЦОВ ИГОРЬ"), d("2020-01-31"), 654321); // new policy
        db::Procedures p(c);
        // INSFOMS takes the register row's ID and returns the PEOPLE ID it made or found; 0 means
        // no such register row.
        const int id = p.call(QStringLiteral("INSFOMS"), QVariantList{10}).returnValue;
        QVERIFY(id > 0);
        QSqlQuery q =
            c.exec(QStringLiteral("SELECT FIO, NUMBER, SNILS, CITY_CODE, STREET_ID, HOUSE, IND_HOUSE, SEX, "
                                  "PHONE, SER FROM PEOPLE WHERE ID = :ID"),
                   {{u"ID"_s, id}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("КУЗНЕЦОВ ИГОРЬ"));
        QCOMPARE(q.value(1).toInt(), 123456);
        // PERS_NUM '12345678901' is stored in groups as "123-456-789 01".
        QCOMPARE(q.value(2).toString(), QStringLiteral("123-456-789 01"));
        // CITY_CODE is the first eleven characters of the register's CITYSTREET '740000010000123'.
        QCOMPARE(q.value(3).toString(), QStringLiteral("74000001000"));
        QCOMPARE(q.value(4).toInt(), 77);
        QCOMPARE(q.value(5).toInt(), 12);
        // The register's lower-case 'а' becomes upper-case in IND_HOUSE.
        QCOMPARE(q.value(6).toString(), QStringLiteral("А"));
        QCOMPARE(q.value(7).toInt(), 1);
        QCOMPARE(q.value(8).toString(), QStringLiteral("2345678"));
        QCOMPARE(q.value(9).toString(), QStringLiteral("АБ"));
        // The takeover also builds the person's calendar from the fixture.
        QVERIFY(!calendarOf(c, id).isEmpty());

        const int people = c.scalar(QStringLiteral("SELECT count(*) FROM PEOPLE")).toInt();
        QCOMPARE(p.call(QStringLiteral("INSFOMS"), QVariantList{10}).returnValue, id);
        // Entry 11 differs only by its policy, and the person is matched by name and birth date,
        // so no second person is made.
        QCOMPARE(p.call(QStringLiteral("INSFOMS"), QVariantList{11}).returnValue, id); // same name and birth
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM PEOPLE")).toInt(), people);
        QCOMPARE(p.call(QStringLiteral("INSFOMS"), QVariantList{999}).returnValue, 0);
    }

    void houseListRoundTrip_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("rows");
        // Four stored houses; the run 1, 2, 3 is shown as "1-3".
        QTest::newRow("run becomes a range") << "1,2,3,5"
                                             << "1-3, 5" << 4;
        // Numbers are ordered by value, 2 before 10, and a lettered house follows the same number
        // without a letter.
        QTest::newRow("natural order") << "12А, 12, 10, 2"
                                       << "2, 10, 12, 12А" << 4;
        // 5-9 stores five houses and 12/1 one more: 6 rows, and the range is shown as entered.
        QTest::newRow("range and building") << "5-9, 12/1"
                                            << "5-9, 12/1" << 6;
        // Repeats and overlaps are stored once: 1, 2, 3 make three rows.
        QTest::newRow("overlap and repeats") << "3, 1-2, 2, 3"
                                             << "1-3" << 3;
        QTest::newRow("lower-case letter") << "7б"
                                           << "7Б" << 1;
        QTest::newRow("a letter breaks the run") << "12, 12А, 13"
                                                 << "12, 12А, 13" << 3;
        // A blank list still stores one row, so the street stays in the district without houses.
        QTest::newRow("empty keeps the street") << "  "
                                                << "" << 1;
    }
    void houseListRoundTrip() {
        QFETCH(QString, list);
        QFETCH(QString, shown);
        QFETCH(int, rows);
        auto& c = m_db->conn();
        db::Procedures p(c);
        const QString street = QStringLiteral("740000010000123");
        // A first list is stored so that the second call must replace it; the count shows nothing
        // of "100" is left.
        p.call(QStringLiteral("spHOUSES"), QVariantList{9905, street, 77, u"100"_s});
        p.call(QStringLiteral("spHOUSES"), QVariantList{9905, street, 77, list});
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM UCH_ALL WHERE UCH_ID = 9905")).toInt(), rows);
        // RETHOUSES as a procedure returns the text in the first column of its first row, and as
        // an SQL function the same text.
        QCOMPARE(p.call(QStringLiteral("RETHOUSES"), QVariantList{9905, street}).rows[0][0].toString(),
                 shown);
        QCOMPARE(c.scalar(QStringLiteral("SELECT RETHOUSES(9905, :S)"), {{u"S"_s, street}}).toString(),
                 shown);
        // What is shown reads back as the same houses.
        p.call(QStringLiteral("spHOUSES"), QVariantList{9905, street, 77, shown});
        QCOMPARE(c.scalar(QStringLiteral("SELECT RETHOUSES(9905, :S)"), {{u"S"_s, street}}).toString(),
                 shown);
    }

    void malformedHouseListChangesNothing_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("empty item") << "1,,2";
        QTest::newRow("open range") << "5-";
        QTest::newRow("reversed range") << "9-5";
        QTest::newRow("two letters") << "12АБ";
        QTest::newRow("words") << "дом 5";
        QTest::newRow("range with a letter") << "5-7А";
    }
    void malformedHouseListChangesNothing() {
        QFETCH(QString, list);
        auto& c = m_db->conn();
        db::Procedures p(c);
        const QString street = QStringLiteral("740000010000123");
        // A known valid list, so that what follows can show a refused list leaves it as it was.
        p.call(QStringLiteral("spHOUSES"), QVariantList{9905, street, 77, u"1-3"_s});
        try {
            p.call(QStringLiteral("spHOUSES"), QVariantList{9905, street, 77, list});
            QFAIL("a malformed list was accepted");
        } catch (const db::DbError& e) {
            // The error must carry the list message, so a DbError for any other reason does not
            // pass the test.
            QVERIFY(e.text().contains(QStringLiteral("Неверный список домов")));
        }
        // Still "1-3": a refused list replaces nothing.
        QCOMPARE(c.scalar(QStringLiteral("SELECT RETHOUSES(9905, :S)"), {{u"S"_s, street}}).toString(),
                 QStringLiteral("1-3"));
    }

    void drugSearch() {
        auto& c = m_db->conn();
        // Emptied so that only the four drugs below can match; the rollback brings the table back.
        c.exec(QStringLiteral("DELETE FROM DRUG"));
        const QString ins = QStringLiteral("INSERT INTO DRUG (DRUG_ID, DRUG_NAME, NAME, INTER_RFN, GENT_RFN) "
                                           "VALUES (:ID, :D, :N, :I, :G)");
        c.exec(ins, {{u"ID"_s, 1},
                     {u"D"_s, u"Гриппол плюс"_s},
                     {u"N"_s, u"ГРИППОЛ"_s},
                     {u"I"_s, u"Б"_s},
                     {u"G"_s, u"Г"_s}});
        c.exec(ins, {{u"ID"_s, 2},
                     {u"D"_s, u"Вакцина гриппозная"_s},
                     {u"N"_s, u"ВАКЦИНА"_s},
                     {u"I"_s, u"А"_s},
                     {u"G"_s, u"Г"_s}});
        c.exec(ins, {{u"ID"_s, 3},
                     {u"D"_s, u"Ваксигрип"_s},
                     {u"N"_s, u"ВАКСИГРИП"_s},
                     {u"I"_s, u"А"_s},
                     {u"G"_s, u"В"_s}});
        c.exec(ins, {{u"ID"_s, 4},
                     {u"D"_s, u"Анатоксин 10_1"_s},
                     {u"N"_s, u"АНАТОКСИН"_s},
                     {u"I"_s, u"В"_s},
                     {u"G"_s, u"В"_s}});
        db::Procedures p(c);
        auto ids = [&](const QString& text) {
            return column(p.call(QStringLiteral("VYBDRUG"), QVariantList{text}), 0);
        };
        // "грип" is found in all three flu names. Ordered by INTER_RFN then GENT_RFN: 3 (А, В), 2
        // (А, Г), 1 (Б, Г).
        QCOMPARE(ids(QStringLiteral("грип")),
                 QStringList({u"3"_s, u"2"_s, u"1"_s})); // by INTER_RFN, GENT_RFN
        // % matches any run inside the text, so "Ваксигрип" and "Вакцина гриппозная" match but
        // "Гриппол плюс" does not.
        QCOMPARE(ids(QStringLiteral("вак%грип")), QStringList({u"3"_s, u"2"_s}));
        QCOMPARE(ids(QStringLiteral("10_1")), QStringList({u"4"_s}));
        QCOMPARE(ids(QStringLiteral("100")), QStringList());
        // Even a search that finds nothing returns the full set of ten columns.
        QCOMPARE(p.call(QStringLiteral("VYBDRUG"), QVariantList{u"x"_s}).columns.size(), 10);
    }

    void registerLoadKeepsTheOldRegisterUntilItIsComplete() {
        auto& c = m_db->conn();
        db::Procedures p(c);
        addRegisterEntry(c, 1, QStringLiteral("СТАРЫЙ РЕЕСТР"), d("1970-01-01"), 1);
        // Every parameter REESTRIMPORT declares is first set to null, so the call gets a value for
        // each and only the named ones below differ.
        auto load = [&](int id, const QString& family) {
            QVariantMap m;
            for (const db::ProcParam& par : p.params(QStringLiteral("REESTRIMPORT")))
                m.insert(par.name, QVariant());
            m[QStringLiteral("ID")] = id;
            m[QStringLiteral("FAMILY")] = family;
            m[QStringLiteral("NAME")] = QStringLiteral("ИВАН");
            m[QStringLiteral("DATE")] = QStringLiteral("01.02.2003");
            // REESTRIMPORT must take a whole-valued double such as 3.0 for NUMBER.
            m[QStringLiteral("NUMBER")] = 1.0 * id; // numbers come from the file as floating point
            p.call(QStringLiteral("REESTRIMPORT"), m);
        };
        auto registerNames = [&] {
            return column(p.call(QStringLiteral("VYBREESTR"), QVariantList{u"%"_s, -11111}), 0);
        };

        // A load that stops halfway leaves the register in use as it was.
        p.call(QStringLiteral("DROPREESTR"), QVariantList{});
        // No CRINREESTR follows, so this load never completes.
        load(2, QStringLiteral("НОВЫЙ"));
        QCOMPARE(registerNames(), QStringList({u"СТАРЫЙ РЕЕСТР"_s}));

        // The next load starts afresh and replaces the register once it is indexed.
        p.call(QStringLiteral("DROPREESTR"), QVariantList{});
        load(3, QStringLiteral("ПЕРВЫЙ"));
        load(4, QStringLiteral("ВТОРОЙ"));
        QCOMPARE(registerNames(), QStringList({u"СТАРЫЙ РЕЕСТР"_s}));
        // Only CRINREESTR puts the loaded rows in place of the old register; until then searches
        // still see СТАРЫЙ РЕЕСТР.
        p.call(QStringLiteral("CRINREESTR"), QVariantList{});
        // Names are FAMILY and NAME joined by a space, returned in name order.
        QCOMPARE(registerNames(), QStringList({u"ВТОРОЙ ИВАН"_s, u"ПЕРВЫЙ ИВАН"_s}));
        // 01.02.2003 is stored as the ISO date 2003-02-01; left(10) leaves out any time part the
        // engine adds.
        QCOMPARE(c.scalar(QStringLiteral("SELECT DATE FROM REESTR WHERE ID = 3")).toString().left(10),
                 QStringLiteral("2003-02-01"));
    }

    void argumentsAreConvertedOrRefused() {
        auto& c = m_db->conn();
        db::Procedures p(c);
        // Names are matched without regard to case and with the dbo. prefix allowed.
        QVERIFY(p.has(QStringLiteral("dbo.vybpeople")));
        QVERIFY(!p.has(QStringLiteral("NOSUCH")));
        // A number with trailing letters and a fraction are both refused for the integer card
        // number, not truncated.
        QVERIFY_THROWS_EXCEPTION(db::DbError, p.call(QStringLiteral("VYBPEOPLE2"), QVariantList{u"12x"_s}));
        QVERIFY_THROWS_EXCEPTION(db::DbError, p.call(QStringLiteral("VYBPEOPLE2"), QVariantList{1.5}));
        // Day 32 is refused, as is a call with fewer arguments than CRCLD declares.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 p.call(QStringLiteral("CRCLD"), QVariantList{1, u"32.01.2000"_s, 1}));
        QVERIFY_THROWS_EXCEPTION(db::DbError, p.call(QStringLiteral("CRCLD"), QVariantList{1}));
        // A map names parameters in any case, and " 12 " is trimmed to 12; no one has that card,
        // so the result is empty but no error is raised.
        QVERIFY(p.call(QStringLiteral("VYBPEOPLE2"), QVariantMap{{u"nkart"_s, u" 12 "_s}}).rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstProcedures)
#include "tst_procedures.moc"
