// Reports over a real registry: the query text's placeholders and statements, report
// descriptions on disk, the person's card and the reports shipped with the program.
#include "TestDb.h"

#include "data/Dataset.h"
#include "db/DbError.h"
#include "report/Card.h"
#include "report/Descriptions.h"
#include "report/FormXml.h"
#include "report/ReportError.h"
#include "report/ReportQuery.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using namespace report;

namespace {

const QString shipped = QStringLiteral(SHIPPED);

// Fixed query values for the tests: user IVANOV, a period from 01.03.2007 to 31.03.2007, and
// 10.04.2007 as the day the placeholders take for today. So &D1 gives '2007-03-01', &D gives
// '2007-04-10', &D0 gives the day before, '2007-04-09', and &Oborot gives ObtIVANOV.
QueryValues march2007() {
    return {QStringLiteral("IVANOV"), QDate(2007, 3, 1), QDate(2007, 3, 31), QDate(2007, 4, 10)};
}

// Inserts a person in a fixed town with PEREP set to 1 and returns the new ID from RETURNING. Sex
// is a QVariant so a case can pass a null sex.
int addPerson(db::Connection& c, const QString& fio, const QVariant& sex, const QDate& birth) {
    return c
        .scalar(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX, DATAR, CITY_CODE, PEREP) VALUES "
                               "(:F, :S, :D, '74000001000', 1) RETURNING ID"),
                {{u"F"_s, fio}, {u"S"_s, sex}, {u"D"_s, birth}})
        .toInt();
}

// Every vaccination gets dose 0.5 and series 'С-17', so a test can count how many vaccination rows
// a card printed by counting that series text.
void addVaccination(db::Connection& c, int person, int infId, const QDate& date) {
    c.exec(QStringLiteral("INSERT INTO PRI (ID, INF_ID, PRI_DATE, DOZA, SERIA, EPID, EKSTR, NP) VALUES "
                          "(:P, :I, :D, 0.5, 'С-17', 0, 0, 0)"),
           {{u"P"_s, person}, {u"I"_s, infId}, {u"D"_s, date}});
}

// WriteOnly truncates an existing file, so a test can replace a query between prints. The QFile
// closes when it goes out of scope, so the bytes are on disk once this returns.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs f and returns the message of a ReportError it throws, or an empty string if it throws none.
// Any other exception, such as db::DbError, passes through to the caller.
QString refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ReportError& e) {
        return e.message();
    }
    return {};
}

} // namespace

// Report tests that run against a real database opened per case through TestDb, and against
// temporary or shipped report files.
class TstReportData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Each row gives the query text, the single statement expected after &-placeholders are
    // replaced by quoted date literals, and the ':' parameters expected to be bound, written as
    // name=ISO date. Placeholders match only whole tokens in exact case and are left alone inside
    // quotes.
    void placeholders_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("params");
        QTest::newRow("period start") << "select &D1"
                                      << "select '2007-03-01'"
                                      << "";
        QTest::newRow("period end") << "where d <= &D2"
                                    << "where d <= '2007-03-31'"
                                    << "";
        QTest::newRow("today, yesterday") << "&D, &D0, &D1"
                                          << "'2007-04-10', '2007-04-09', '2007-03-01'"
                                          << "";
        // &d1 and &oborot differ from the known names only in case, so they stay as written.
        // &Oborot becomes Obt followed by the user.
        QTest::newRow("exact case") << "&d1 &Oborot &oborot"
                                    << "&d1 ObtIVANOV &oborot"
                                    << "";
        QTest::newRow("whole tokens") << "&D1x &DD &D_1"
                                      << "&D1x &DD &D_1"
                                      << "";
        QTest::newRow("literals untouched") << "select '&D1 :D9', \"&D2\" from &Oborot"
                                            << "select '&D1 :D9', \"&D2\" from ObtIVANOV"
                                            << "";
        // ':' parameters stay in the text and are bound instead. The expected string lists them in
        // the order the params container iterates, here D0, D1, D2.
        QTest::newRow("parameters") << "where d between :D1 and :D2 or d = :D0"
                                    << "where d between :D1 and :D2 or d = :D0"
                                    << "D0=2007-04-09 D1=2007-03-01 D2=2007-03-31";
    }
    // None of the texts contains ';', so exactly one statement is expected.
    void placeholders() {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        QFETCH(QString, params);
        const PreparedQuery q = prepareQuery(text, march2007());
        QCOMPARE(q.statements, QStringList{sent});
        QStringList bound;
        for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
            bound << it.key() + QLatin1Char('=') + it.value().toDate().toString(Qt::ISODate);
        QCOMPARE(bound.join(QLatin1Char(' ')), params);
    }

    // Each row sets the user and a fragment the refusal message must contain. Parameter names are
    // case-sensitive, so :d1 is unknown. A user that is not a single bare word is refused with the
    // user quoted in the message, and an empty user is refused with a message about the working
    // table.
    void placeholdersRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::newRow("parameter typo") << "where d >= :d1"
                                        << "IVANOV"
                                        << "неизвестный параметр :d1";
        QTest::newRow("unknown parameter") << "where id = :ID"
                                           << "IVANOV"
                                           << "неизвестный параметр :ID";
        QTest::newRow("user into SQL") << "select * from &Oborot"
                                       << "x; drop table PEOPLE"
                                       << "x; drop table PEOPLE";
        QTest::newRow("empty user") << "select * from &Oborot"
                                    << ""
                                    << "рабочей таблицы";
    }
    void placeholdersRefused() {
        QFETCH(QString, text);
        QFETCH(QString, user);
        QFETCH(QString, message);
        // Starts from the March values and replaces only the user, so the period and the day stay
        // the same for every row.
        QueryValues v = march2007();
        v.user = user;
        const QString why = refusal([&] { prepareQuery(text, v); });
        QVERIFY2(why.contains(message), qPrintable(why));
    }

    // The period's last day counts; several statements run in order, the last one's rows are
    // frDS; a failing one leaves nothing written.
    void statementsRun() {
        // PRI rows are inserted on 31.03, 01.04 and 01.03. The period 01.03 to 31.03 keeps the
        // first and the last, so both the bound and the substituted forms count 2.
        TestDb t;
        db::Connection& c = t.conn();
        const int p = addPerson(c, QStringLiteral("ЁЛКИН ПЁТР"), 1, QDate(2006, 1, 2));
        // Takes the smallest INF_ID among the S_INF entries with a nonzero PARENT, so the
        // vaccination refers to an entry that exists in the reference.
        const int inf = c.scalar(QStringLiteral("SELECT MIN(INF_ID) FROM S_INF WHERE PARENT <> 0")).toInt();
        addVaccination(c, p, inf, QDate(2007, 3, 31));
        addVaccination(c, p, inf, QDate(2007, 4, 1));
        addVaccination(c, p, inf, QDate(2007, 3, 1));
        {
            ReportData d(
                c, QStringLiteral("select PRI_DATE from PRI where PRI_DATE between :D1 and :D2 order by 1"),
                Form{}, march2007());
            // The rows are ordered by date, so row 1 is the period's last day and proves that its
            // date is included.
            QCOMPARE(d.frDS().rowCount(), 2);
            QCOMPARE(d.frDS().value(1, 0).toDate(), QDate(2007, 3, 31));
        }
        {
            ReportData d(c,
                         QStringLiteral("select count(*) from PRI where PRI_DATE >= &D1 and PRI_DATE <= &D2"),
                         Form{}, march2007());
            QCOMPARE(d.frDS().value(0, 0).toInt(), 2);
        }
        // Four statements. The ';' inside the '--' comment must not split a statement, or the
        // INSERT would break. The working table stays after the report, which the failing case
        // below relies on.
        const QString work = QStringLiteral("CREATE TABLE &Oborot (N INTEGER);\n"
                                            "INSERT INTO &Oborot VALUES (1); -- the first row; of two\n"
                                            "INSERT INTO &Oborot VALUES (2);\n"
                                            "SELECT N FROM &Oborot ORDER BY N;");
        {
            ReportData d(c, work, Form{}, march2007());
            QCOMPARE(d.frDS().rowCount(), 2);
            QCOMPARE(d.frDS().value(1, 0).toInt(), 2);
        }
        // The first statement inserts 3 and the second fails. The count check that follows shows
        // the insert was undone, so the table still holds 2 rows.
        QVERIFY_THROWS_EXCEPTION(db::DbError, ReportData(c,
                                                         QStringLiteral("INSERT INTO ObtIVANOV VALUES (3); "
                                                                        "SELECT * FROM NOSUCHTABLE"),
                                                         Form{}, march2007()));
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ObtIVANOV")).toInt(), 2);
        // A text that only fills the working table: frDS is empty and the form reads its own data.
        Form own;
        // The form's own dataset reads the working table. After this report inserts 4 it holds 1,
        // 2 and 4, so SUM gives 7.
        own.datasets = {{QStringLiteral("work"), QStringLiteral("SELECT SUM(N) AS S FROM &Oborot")}};
        Band b;
        b.type = BandType::Summary;
        ReportObject o;
        o.rect = QRectF(0, 0, 50, 6);
        // [Конец] prints the period end as 31.03.2007. COUNT() prints 0 because the statement text
        // returns no rows into frDS.
        o.text = QStringLiteral("Сумма [work.S] на [Конец]; строк [COUNT()]");
        b.objects = {o};
        own.bands = {b};
        ReportData d(c, QStringLiteral("INSERT INTO &Oborot VALUES (4)"), own, march2007());
        QCOMPARE(d.frDS().rowCount(), 0);
        QCOMPARE(buildReport(own, d.inputs()).texts(),
                 QStringList{QStringLiteral("Сумма 7 на 31.03.2007; строк 0")});
    }

    // A description is saved as a pair of files named after it, one .sql and one .frf. Loading
    // either file of the pair gives back the same name, query and form bytes.
    void descriptionsRoundTrip() {
        QTemporaryDir dir;
        Form f;
        f.title = QStringLiteral("Список");
        f.bands = {Band{}};
        const Description d{QStringLiteral("Отчет за март"),
                            QStringLiteral("select * from PEOPLE where DATAR < :D1"), formToXml(f)};
        saveDescription(dir.path(), d);
        const Description back = loadDescription(dir.filePath(QStringLiteral("Отчет за март.sql")));
        QCOMPARE(back.name, d.name);
        QCOMPARE(back.sql, d.sql);
        QCOMPARE(back.form, d.form);
        QCOMPARE(loadDescription(dir.filePath(QStringLiteral("Отчет за март.frf"))).name, d.name);

        // Only the last suffix goes; a query file of an older program is read as cp1251.
        writeFile(dir.filePath(QStringLiteral("отчет.2007.sql")),
                  QByteArray("select '\xc5\xeb\xea\xe8\xed'"));
        // From "отчет.2007.sql" only ".sql" is stripped, so the name keeps ".2007". The query
        // bytes are not valid UTF-8, and the test expects them read in the older code page.
        writeFile(dir.filePath(QStringLiteral("отчет.2007.frf")), formToXml(f));
        const Description old = loadDescription(dir.filePath(QStringLiteral("отчет.2007.sql")));
        QCOMPARE(old.name, QStringLiteral("отчет.2007"));
        QCOMPARE(old.sql, QStringLiteral("select 'Елкин'"));

        // A .sql file without its .frf, or a .frf file without its .sql, is refused with the same
        // message.
        const QString missing = QStringLiteral("Невозможно загрузить описание отчета!!!");
        writeFile(dir.filePath(QStringLiteral("один.sql")), "select 1");
        QCOMPARE(refusal([&] { loadDescription(dir.filePath(QStringLiteral("один.sql"))); }), missing);
        writeFile(dir.filePath(QStringLiteral("два.frf")), formToXml(f));
        QCOMPARE(refusal([&] { loadDescription(dir.filePath(QStringLiteral("два.frf"))); }), missing);
        writeFile(dir.filePath(QStringLiteral("мусор.sql")), "select 1");
        writeFile(dir.filePath(QStringLiteral("мусор.frf")), "garbage");
        QVERIFY(refusal([&] {
                    loadDescription(dir.filePath(QStringLiteral("мусор.sql")));
                }).contains(QStringLiteral("не является формой")));
        // A name of 51 characters is refused, so 50 is the longest name accepted.
        const QString longName = QString(51, QLatin1Char('x'));
        writeFile(dir.filePath(longName + QStringLiteral(".sql")), "select 1");
        writeFile(dir.filePath(longName + QStringLiteral(".frf")), formToXml(f));
        QVERIFY(refusal([&] {
                    loadDescription(dir.filePath(longName + QStringLiteral(".sql")));
                }).contains(QStringLiteral("длиннее 50")));

        // Names that hold a path separator or a colon, a bare "..", or an empty name are all
        // refused on save. The check that follows shows nothing was written above the directory.
        for (const QString& bad : {QStringLiteral("../выше"), QStringLiteral("папка/отчет"),
                                   QStringLiteral(".."), QStringLiteral("a:b"), QString()}) {
            const QString why = refusal([&] { saveDescription(dir.path(), {bad, d.sql, d.form}); });
            QVERIFY2(!why.isEmpty(), qPrintable(bad));
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("../выше.sql"))));
        // The subdirectory "нет" does not exist, so the write fails and the save is refused.
        const QString why = refusal([&] { saveDescription(dir.filePath(QStringLiteral("нет")), d); });
        QVERIFY(why.contains(QStringLiteral("Не удалось записать")));
    }

    // The name is split on runs of spaces, with leading and trailing spaces ignored. Words past
    // the third are dropped, so ОГЛЫ is lost. Sex 1 prints М, while 0 or null prints Ж.
    void cardNames_data() {
        QTest::addColumn<QString>("fio");
        QTest::addColumn<QVariant>("sex");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two words, male")
            << "ЁЛКИН  ПЁТР" << QVariant(1) << QStringList{u"ЁЛКИН"_s, u"ПЁТР"_s, u""_s, u"М"_s};
        QTest::newRow("three words, female") << " ИВАНОВА АННА   ПЕТРОВНА " << QVariant(0)
                                             << QStringList{u"ИВАНОВА"_s, u"АННА"_s, u"ПЕТРОВНА"_s, u"Ж"_s};
        QTest::newRow("four words, sex empty") << "АЛИЕВ РУСТАМ ГАСАН ОГЛЫ" << QVariant()
                                               << QStringList{u"АЛИЕВ"_s, u"РУСТАМ"_s, u"ГАСАН"_s, u"Ж"_s};
    }
    void cardNames() {
        QFETCH(QString, fio);
        QFETCH(QVariant, sex);
        QFETCH(QStringList, names);
        const CardNames n = report::cardNames(fio, sex);
        QCOMPARE((QStringList{n.surname, n.name, n.patronymic, n.sex}), names);
    }

    // The card through the shipped files, the built-in form, an empty list and broken files.
    void cardPrints() {
        TestDb t;
        db::Connection& c = t.conn();
        const int p = addPerson(c, QStringLiteral("ЁЛКИН ПЁТР ИВАНОВИЧ"), 1, QDate(2006, 1, 2));
        // Takes up to 40 child entries of the reference, one vaccination each, which is enough to
        // make the card run past one page.
        const QList<int> infs = [&] {
            QList<int> ids;
            QSqlQuery q =
                c.exec(QStringLiteral("SELECT INF_ID FROM S_INF WHERE PARENT <> 0 ORDER BY INF_ID"));
            while (q.next() && ids.size() < 40)
                ids << q.value(0).toInt();
            return ids;
        }();
        // Dates run one day apart from 01.01.2007, so each printed row has a different date.
        for (int i = 0; i < infs.size(); ++i)
            addVaccination(c, p, infs[i], QDate(2007, 1, 1).addDays(i));
        QTemporaryDir dir;
        // The shipped card files are copied to a temporary directory, so the test can edit and
        // remove them without touching the shipped ones.
        for (const QString& f : {QStringLiteral("63.sql"), QStringLiteral("Карта.frf")})
            QVERIFY(QFile::copy(QDir(shipped).filePath(f), dir.filePath(f)));

        const PreparedReport r =
            CardReport(c, dir.path(), p, QStringLiteral("ЁЛКИН ПЁТР ИВАНОВИЧ"), 1).build();
        const QStringList all = r.texts();
        QVERIFY(all.contains(QStringLiteral("1. Фамилия: ЁЛКИН")));
        QVERIFY(all.contains(QStringLiteral("3. Отчество: ИВАНОВИЧ")));
        QVERIFY(all.contains(QStringLiteral("Пол: М")));
        QVERIFY(all.contains(QStringLiteral("4. Дата рождения: 02.01.2006")));
        QVERIFY(all.contains(QStringLiteral("01.01.2007")));
        // Each vaccination prints its series once, so the count of 'С-17' equals the number of
        // rows inserted.
        QCOMPARE(all.count(QStringLiteral("С-17")), int(infs.size()));
        QVERIFY(r.pageCount() >= 2);
        QVERIFY(all.contains(QStringLiteral("Страница 2 из %1").arg(r.pageCount())));

        // With person ID 0 the query finds no vaccinations and prints "Прививок нет". The null sex
        // prints as Ж.
        const QStringList none = CardReport(c, dir.path(), 0, QString(), QVariant()).build().texts();
        QVERIFY(none.contains(QStringLiteral("Прививок нет")));
        QVERIFY(none.contains(QStringLiteral("Пол: Ж")));

        // An edited query takes effect at the next print; without Карта.frf the built-in form prints.
        writeFile(dir.filePath(QStringLiteral("63.sql")), "select * from F63V where ID=:ID and 1=0");
        QFile::remove(dir.filePath(QStringLiteral("Карта.frf")));
        QVERIFY(CardReport(c, dir.path(), p, QStringLiteral("ЁЛКИН ПЁТР"), 1)
                    .build()
                    .texts()
                    .contains(QStringLiteral("Прививок нет")));

        // A query without :ID is refused when the CardReport is constructed, before build() is
        // called.
        writeFile(dir.filePath(QStringLiteral("63.sql")), "select * from F63V");
        QVERIFY(refusal([&] {
                    CardReport(c, dir.path(), p, QString(), 1);
                }).contains(QStringLiteral("нет параметра")));
        QFile::remove(dir.filePath(QStringLiteral("63.sql")));
        QVERIFY(
            refusal([&] { CardReport(c, dir.path(), p, QString(), 1); }).contains(QStringLiteral("63.sql")));
        // An unknown table raises db::DbError, not ReportError. refusal would let it pass through,
        // so the exception is checked directly.
        writeFile(dir.filePath(QStringLiteral("63.sql")), "select * from NOSUCH where ID=:ID");
        QVERIFY_THROWS_EXCEPTION(db::DbError, CardReport(c, dir.path(), p, QString(), 1));
    }

    // The forms shipped with the program read back into their own bytes, and the coverage
    // report runs on a registry with its chart.
    void shippedReports() {
        // Each shipped form is read and written back, and the result must match the original file
        // byte for byte.
        for (const QString& f : QDir(shipped).entryList({QStringLiteral("*.frf")})) {
            QFile file(QDir(shipped).filePath(f));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QCOMPARE(formToXml(formFromXml(bytes)), bytes);
        }
        TestDb t;
        db::Connection& c = t.conn();
        const int inf = c.scalar(QStringLiteral("SELECT MIN(INF_ID) FROM S_INF WHERE PARENT <> 0")).toInt();
        // Four children, born in 2005 when i is even and in 2006 when i is odd. The first three
        // are vaccinated, so 2005 has 2 of 2 vaccinated (100,0%) and 2006 has 1 of 2 (50,0%). The
        // adult born in 1960 must not appear.
        for (int i = 0; i < 4; ++i) {
            const int p = addPerson(c, QStringLiteral("РЕБЕНОК %1").arg(i), i % 2, QDate(2005 + i % 2, 5, 1));
            if (i < 3)
                addVaccination(c, p, inf, QDate(2007, 2, 1));
        }
        addPerson(c, QStringLiteral("ВЗРОСЛЫЙ"), 1, QDate(1960, 1, 1));
        const Description d = loadDescription(QDir(shipped).filePath(QStringLiteral("Охват прививками.sql")));
        const Form form = formFromXml(d.form);
        ReportData data(c, d.sql, form, march2007());
        const PreparedReport r = buildReport(form, data.inputs());
        const QStringList all = r.texts();
        QVERIFY(all.contains(QStringLiteral("Год рождения 2005: состоит на учете 2")));
        QVERIFY(all.contains(QStringLiteral("Год рождения 2006: состоит на учете 2")));
        QVERIFY(!all.join(QLatin1Char(' ')).contains(QStringLiteral("1960")));
        QVERIFY(all.contains(QStringLiteral("100,0%")));
        QVERIFY(all.contains(QStringLiteral("50,0%")));
        // Keeps the last placed item on any page that carries a chart.
        const PlacedItem* chart = nullptr;
        for (const PreparedPage& p : r.pages)
            for (const PlacedItem& i : p.items)
                if (i.chart)
                    chart = &i;
        QVERIFY(chart);
        const int at = int(chart->chart->values.size());
        QVERIFY(at > 0);
        double covered = 0;
        for (double v : chart->chart->values)
            covered = std::max(covered, v);
        // 75 equals the 3 vaccinated out of the 4 children, as a percentage.
        QCOMPARE(covered, 75.0);
    }
};

QTEST_MAIN(TstReportData)
#include "tst_reportdata.moc"
