// The shared data module on a whole registry: every shared dataset opens on every engine, and the
// rules that hold whoever edits (new-row defaults, protected rows, where a list stands after a
// write, the person's calendar, a refused write kept pending) hold without a window.
#include "../support/TestModule.h"
#include "data/TdmS.h"
#include "db/schema/Schema.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using data::State;
using data::TdmS;

namespace {
// A module on a fresh registry, with the owner values a logged-in session has.
struct Module : TestModule {
    Module() : TestModule(QDate(2026, 12, 13)) {}
};

// A new person posted through quPeople; returns his key.
int addPerson(TdmS& m, const QString& fio, const QDate& birth, int sex) {
    m.loadPerson(-1);
    Dataset& p = m.quPeople();
    p.insert();
    p.setValue(u"FIO"_s, fio);
    p.setValue(u"DATAR"_s, birth);
    p.setValue(u"SEX"_s, sex);
    p.post();
    return p.value(u"ID"_s).toInt();
}
} // namespace

// Test class for the shared data module; most tests build their own Module, and only the rows of
// newRowDefaults share one through m_defaults.
class TstTdmS : public QObject {
    Q_OBJECT
    std::unique_ptr<Module> m_defaults;
    // Key of the person added to the shared m_defaults registry; the newRowDefaults rows use it as
    // the ID parameter and as the value that -2 stands for.
    int m_person = 0;

private slots:
    // QtTest runs initTestCase before any test, so REQUIRE_TEST_ENGINE is checked before any
    // module or database is built.
    void initTestCase() { REQUIRE_TEST_ENGINE(); }
    // The shared module lives until after the last test; releasing it here drops its registry
    // before the test object goes away.
    void cleanupTestCase() { m_defaults.reset(); }

    // Each statement as the module sends it, with the parameters its windows give.
    void everyDatasetOpens() {
        // Built on a bare TestDb rather than a Module, with RunValues taken from the same fixed
        // date the Module constructor uses.
        TestDb t;
        data::RunValues run = data::RunValues::atStart(QDate(2026, 12, 13));
        TdmS m(t.conn(), run);
        // These six datasets are skipped by the loop below and are never opened here.
        const QSet<QString> setJustBefore{u"quLang"_s, u"quChangeLang"_s,  u"quId"_s,
                                          u"spCLD"_s,  u"spInsfromfoms"_s, u"taN"_s};
        QStringList failed;
        // Failures are collected rather than raised, so one run reports every dataset that fails,
        // not just the first.
        for (const QString& name : m.names()) {
            if (setJustBefore.contains(name))
                continue;
            Dataset& d = m.ds(name);
            // Each parameter gets a value chosen by its upper-cased name: FIO and NAME get a LIKE
            // pattern, S gets "77", STREET_CODE a 15-digit code, and every other parameter gets 1.
            for (const QString& p : d.paramNames()) {
                const QString up = p.toUpper();
                if (up == u"FIO"_s || up == u"NAME"_s)
                    d.setParam(p, u"ИВ%"_s);
                else if (up == u"S"_s)
                    d.setParam(p, u"77"_s);
                else if (up == u"STREET_CODE"_s)
                    d.setParam(p, u"770000000000001"_s);
                else if (up == u"LEVEL"_s)
                    d.setParam(p, 1);
                else
                    d.setParam(p, 1);
            }
            // Reading every column of the first row also catches a column that fails only when its
            // value is read, not when the statement runs.
            try {
                d.open();
                d.first();
                for (int c = 0; c < d.fieldCount(); ++c)
                    d.value(c);
                d.close();
            } catch (const std::exception& e) {
                // Each entry names the dataset, followed by the exception text.
                failed << name + u": "_s + QString::fromUtf8(e.what());
            }
        }
        // One QFAIL lists every failure, one per line.
        if (!failed.isEmpty())
            QFAIL(qPrintable(failed.join(u"\n"_s)));
    }

    // Each row names a dataset, a field and the value a new record starts with; -2 and -3 are
    // markers that the test replaces before it compares.
    void newRowDefaults_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("person settlement") << u"quPeople"_s << u"CITY_CODE"_s << QVariant(u"74000001000"_s);
        QTest::newRow("person policy series") << u"quPeople"_s << u"SER"_s << QVariant(u"ЧБ"_s);
        QTest::newRow("person policy number") << u"quPeople"_s << u"NUMBER"_s << QVariant(0);
        QTest::newRow("person work place") << u"quPeople"_s << u"RAB_ID"_s << QVariant(0);
        QTest::newRow("person site") << u"quPeople"_s << u"UCH_ID"_s << QVariant(0);
        QTest::newRow("person moved") << u"quPeople"_s << u"PEREP"_s << QVariant(1);
        QTest::newRow("person institution") << u"quPeople"_s << u"ORG_ID"_s << QVariant(0);
        QTest::newRow("vaccination person") << u"taPr"_s << u"ID"_s << QVariant(-2);
        QTest::newRow("vaccination epidemic") << u"taPr"_s << u"EPID"_s << QVariant(0);
        QTest::newRow("vaccination extra") << u"taPr"_s << u"EKSTR"_s << QVariant(0);
        QTest::newRow("vaccination NP") << u"taPr"_s << u"NP"_s << QVariant(0);
        QTest::newRow("exemption person") << u"taNepr"_s << u"ID"_s << QVariant(-2);
        QTest::newRow("serology person") << u"taSerol"_s << u"ID"_s << QVariant(-2);
        QTest::newRow("calendar sex") << u"taSinf"_s << u"POL"_s << QVariant(2);
        QTest::newRow("site kind") << u"taUch"_s << u"UCH_PRZ"_s << QVariant(1);
        QTest::newRow("work place type") << u"taMestorab"_s << u"ORGTYPE_ID"_s << QVariant(0);
        // The three house rows expect the value of the same-named field on the current site
        // street, so the new house inherits the street's site, code and key.
        QTest::newRow("house site") << u"quDom"_s << u"UCH_ID"_s << QVariant(-3);
        QTest::newRow("house street") << u"quDom"_s << u"STREET_CODE"_s << QVariant(-3);
        QTest::newRow("house street key") << u"quDom"_s << u"STREET_ID"_s << QVariant(-3);
    }
    // -2 stands for the loaded person's key, -3 for the current site street's value.
    void newRowDefaults() {
        QFETCH(QString, dataset);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // One registry for every row: a row only starts a new record and cancels it.
        if (!m_defaults) {
            m_defaults = std::make_unique<Module>();
            m_person = addPerson(*m_defaults->m, u"ДЕФОЛТОВ ИВАН"_s, QDate(2020, 3, 4), 1);
            // The streets are moved to their last row, so the -3 rows must follow the current
            // street and not just the first one.
            m_defaults->m->quUchstreet().open();
            m_defaults->m->quUchstreet().last();
        }
        TdmS& m = *m_defaults->m;
        const int person = m_person;
        Dataset& streets = m.quUchstreet();
        // More than one street is needed; otherwise the last row would also be the first.
        QVERIFY2(streets.recordCount() > 1, "the registry has site streets");
        Dataset& d = m.ds(dataset);
        // Every dataset under test gets the person's key as its ID parameter before it is opened.
        d.setParam(u"ID"_s, person);
        // The shared module keeps datasets open between rows, so a dataset is opened only once.
        if (!d.isActive())
            d.open();
        d.insert();
        QCOMPARE(d.state(), State::Insert);
        // For example, "vaccination person" expects m_person, and "house street" expects
        // streets.value("STREET_CODE") on the last street.
        if (expected == QVariant(-2))
            expected = person;
        else if (expected == QVariant(-3))
            expected = streets.value(field);
        // Comparing as text lets QVariant(0) match a field that holds an integer or a string.
        QCOMPARE(d.value(field).toString(), expected.toString());
        // Cancelling writes nothing and returns the dataset to browsing for the next row.
        d.cancel();
    }

    // The next code of a coder book counts its header row, so an empty book starts at 1.
    void coderEntriesNumberFromOne() {
        Module f;
        TdmS& m = *f.m;
        // The book's header row has code 0, level 1 and parent -1, and no entries; its number 977
        // is what the entries are filtered by.
        f.t.conn().exec(u"INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) "
                        "VALUES (977, 0, 'Пустой справочник', 1, -1)"_s);
        Dataset& books = m.taCoder();
        // Level 1 selects the books themselves, so the header can be located by its SCOD_COD.
        books.setParam(u"LEVEL"_s, 1);
        books.open();
        QVERIFY(books.locate(u"SCOD_COD"_s, 977));
        // The header's COD_ID is the PARENT that every new entry must carry.
        const QVariant header = books.value(u"COD_ID"_s);
        Dataset& entries = m.taSpr();
        entries.setParam(u"SCOD"_s, 977);
        entries.open();
        QCOMPARE(entries.recordCount(), 0);
        // The header alone gives code 1; after the first entry is posted, header plus one entry
        // gives code 2.
        for (int expected : {1, 2}) {
            entries.append();
            QCOMPARE(entries.value(u"COD_COD"_s).toInt(), expected);
            QCOMPARE(entries.value(u"SCOD_COD"_s).toInt(), 977);
            QCOMPARE(entries.value(u"LEVEL"_s).toInt(), 0);
            QCOMPARE(entries.value(u"PARENT"_s), header);
            entries.setValue(u"NAME_COD"_s, u"Запись %1"_s.arg(expected));
            entries.post();
        }
        // COD_COD>0 leaves out the header, so exactly the two posted entries are counted.
        QCOMPARE(f.count(u"select count(*) from CODER where SCOD_COD=977 and COD_COD>0"_s), 2);
    }

    // Each pair sits on a boundary: district 9999 is protected and 10000 is not, organization 0 is
    // and 1 is not, series 199 is and 200 is not.
    void protectedRowsAreNotDeleted_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        // The message is the exact text of the expected refusal.
        QTest::addColumn<QString>("message"); // empty: the delete goes through
        QTest::newRow("district 9999")
            << u"taAdm"_s << u"RN_ID"_s << 9999 << TdmS::protectedDistrictMessage();
        QTest::newRow("district 10000") << u"taAdm"_s << u"RN_ID"_s << 10000 << QString();
        QTest::newRow("organization 0")
            << u"taOrg"_s << u"ORG_ID"_s << 0 << TdmS::protectedOrganizationMessage();
        QTest::newRow("organization 1") << u"taOrg"_s << u"ORG_ID"_s << 1 << QString();
        QTest::newRow("series 199") << u"taSser"_s << u"SER_CODE"_s << 199 << TdmS::protectedSeriesMessage();
        QTest::newRow("series 200") << u"taSser"_s << u"SER_CODE"_s << 200 << QString();
    }
    void protectedRowsAreNotDeleted() {
        QFETCH(QString, dataset);
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QString, message);
        // A fresh registry for each row, so a delete in one row cannot affect another.
        Module f;
        TdmS& m = *f.m;
        db::Connection& c = f.t.conn();
        const QVariantMap k{{u"k"_s, value}};
        // District and series rows are deleted and inserted again, so exactly one row has the key;
        // an organization row is inserted only when none exists.
        if (dataset == u"taAdm"_s) {
            c.exec(u"DELETE FROM SPRRN WHERE RN_ID = :k"_s, k);
            c.exec(u"INSERT INTO SPRRN (RN_ID, RN_NAME, PARENT) VALUES (:k, 'Район', 0)"_s, k);
        } else if (dataset == u"taSser"_s) {
            c.exec(u"DELETE FROM S_SER WHERE SER_CODE = :k"_s, k);
            c.exec(u"INSERT INTO S_SER (SER_CODE, SER_NAME) VALUES (:k, 'Серия')"_s, k);
        } else if (f.count(u"select count(*) from SPRORG where ORG_ID = :k"_s, k) == 0) {
            c.exec(u"INSERT INTO SPRORG (ORG_ID, ORG_NAME) VALUES (:k, 'Учреждение')"_s, k);
        }
        // The table that backs the dataset, which the count below reads directly.
        const QString table = dataset == u"taAdm"_s   ? u"SPRRN"_s
                              : dataset == u"taOrg"_s ? u"SPRORG"_s
                                                      : u"S_SER"_s;
        // Counts the rows that still have the key, bypassing the dataset.
        const QString rows = u"select count(*) from %1 where %2 = :k"_s.arg(table, key);
        Dataset& d = m.ds(dataset);
        d.open();
        QVERIFY(d.locate(key, value));
        // With no message the delete must go through and leave no row with that key.
        if (message.isEmpty()) {
            d.remove();
            QCOMPARE(f.count(rows, k), 0);
            return;
        }
        // A delete that does not throw fails the test; a Refusal must carry exactly the row's
        // message.
        try {
            d.remove();
            QFAIL("the delete was not refused");
        } catch (const data::Refusal& r) {
            QCOMPARE(r.message(), message);
        }
        // After a refusal the row is still in the table, the dataset still stands on it, and it is
        // back in Browse.
        QCOMPARE(f.count(rows, k), 1);
        QCOMPARE(d.value(key).toInt(), value);
        QCOMPARE(d.state(), State::Browse);
    }

    // A vaccine type serving two infections is listed once per infection: after a save the list
    // stands on the infection's row that was edited, not merely on the first row of the type.
    void vaccineTypeUnderTwoInfections() {
        Module f;
        TdmS& m = *f.m;
        db::Connection& c = f.t.conn();
        // The lowest INF_ID under each parent, ordered by parent; the loop keeps the first two,
        // giving two infections under different parents.
        QSqlQuery q = c.exec(u"select min(s.INF_ID), s.PARENT from S_INF s where s.PARENT > 0 "
                             "group by s.PARENT order by s.PARENT"_s);
        QList<int> procedures;
        while (q.next() && procedures.size() < 2)
            procedures << q.value(0).toInt();
        // The query is finished before the connection runs further statements.
        q.finish();
        QCOMPARE(procedures.size(), 2);
        Dataset& types = m.taGr();
        types.open();
        // A new type gets its CODE when it is posted; the test sets only its name.
        types.append();
        types.setValue(u"NAME"_s, u"ЯЯ-Вакцина"_s);
        types.post();
        const int code = types.value(u"CODE"_s).toInt();
        QVERIFY(code > 0);
        QCOMPARE(types.value(u"NAME"_s).toString(), u"ЯЯ-Вакцина"_s);
        // Both links are written straight to TVAC_PR, bypassing the module, so only a reopen shows
        // the type under both infections.
        for (int p : procedures)
            c.exec(u"INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) VALUES (:v, :p)"_s,
                   {{u"v"_s, code}, {u"p"_s, p}});
        types.reopen();
        QList<int> rows;
        // Collects the indices of the rows whose CODE is the new type's; exactly two are expected.
        for (int r = 0; r < types.recordCount(); ++r)
            if (types.valueAt(r, types.fieldIndex(u"CODE"_s)).toInt() == code)
                rows << r;
        QCOMPARE(rows.size(), 2);
        // The last of the two rows is edited, so a save that went back to the type's first row
        // would fail the currentRow check.
        types.setCurrentRow(rows.last());
        const QVariant parent = types.value(u"PARENT"_s);
        types.edit();
        types.setValue(u"NZNAME"_s, u"Живая"_s);
        types.post();
        QCOMPARE(types.currentRow(), rows.last());
        QCOMPARE(types.value(u"CODE"_s).toInt(), code);
        // PARENT tells the two rows of one type apart, so an unchanged value shows that the list
        // stands on the same infection.
        QCOMPARE(types.value(u"PARENT"_s), parent);
        QCOMPARE(types.value(u"NZNAME"_s).toString(), u"Живая"_s);
    }

    // A drug link has no identity: after a save the list stands on the drug.
    void drugLinkStandsOnTheDrug() {
        Module f;
        TdmS& m = *f.m;
        // The three lowest drug keys; the test needs at least three drugs.
        QSqlQuery q = f.t.conn().exec(u"select DRUG_ID from DRUG order by DRUG_ID"_s);
        QList<int> drugs;
        while (q.next() && drugs.size() < 3)
            drugs << q.value(0).toInt();
        q.finish();
        QCOMPARE(drugs.size(), 3);
        Dataset& links = m.taVacmed();
        links.setParam(u"CODE"_s, 1);
        links.open();
        const int before = links.recordCount();
        // Drugs are added out of key order, and any drug already linked to code 1 is skipped.
        for (int drug : {drugs[2], drugs[0], drugs[1]}) {
            if (links.locate(u"DRUG_ID"_s, drug))
                continue;
            links.append();
            links.setValue(u"CODE"_s, 1);
            links.setValue(u"DRUG_ID"_s, drug);
            links.post();
            QCOMPARE(links.value(u"DRUG_ID"_s).toInt(), drug);
            // The test never sets DRUG_NAME, so a non-empty name shows that the saved row carries
            // the drug's own columns.
            QVERIFY(!links.value(u"DRUG_NAME"_s).toString().isEmpty());
        }
        // At least one link was added, since a drug already linked is skipped.
        QVERIFY(links.recordCount() > before);
    }

    // A refused write rolls back, keeps the change pending and neither re-reads nor moves.
    void refusedExemptionStaysPending() {
        Module f;
        TdmS& m = *f.m;
        const int person = addPerson(m, u"ОТВОДОВ ПЁТР"_s, QDate(2019, 1, 2), 1);
        // The same exemption twice for one infection and day is refused by the database.
        f.t.conn().exec(u"CREATE UNIQUE INDEX NEPRIV_ONCE ON NEPRIV (ID, INF_ID, OTVD1)"_s);
        Dataset& ex = m.taNepr();
        ex.setParam(u"ID"_s, person);
        ex.open();
        // Starts a new exemption for infection 1 with code 1 from the given date; the caller posts
        // it.
        auto enter = [&](const QDate& from) {
            ex.append();
            ex.setValue(u"INF_ID"_s, 1);
            ex.setValue(u"OTV_CODE"_s, 1);
            ex.setValue(u"OTVD1"_s, from);
        };
        enter(QDate(2026, 1, 10));
        ex.post();
        QCOMPARE(ex.value(u"ID"_s).toInt(), person);
        // The first row's IDS is kept, so the row saved later can be shown to be a different one.
        const QVariant first = ex.value(u"IDS"_s);
        enter(QDate(2026, 1, 10));
        // The spy is attached after the first save, so it counts only rereads caused by the
        // refused post.
        QSignalSpy rereads(&ex, &Dataset::reread);
        QVERIFY_THROWS_EXCEPTION(db::DbError, ex.post());
        // After the refusal the row is still being inserted with its date, nothing was reread, no
        // transaction is left open, and only the first exemption is in the table.
        QCOMPARE(ex.state(), State::Insert);
        QCOMPARE(ex.value(u"OTVD1"_s).toDate(), QDate(2026, 1, 10));
        QCOMPARE(rereads.count(), 0);
        QCOMPARE(f.t.conn().transactionDepth(), 0);
        QCOMPARE(f.count(u"select count(*) from NEPRIV where ID=:p"_s, {{u"p"_s, person}}), 1);
        // Corrected and saved: written once, and the list stands on it.
        ex.setValue(u"OTVD1"_s, QDate(2026, 2, 1));
        ex.post();
        QCOMPARE(f.count(u"select count(*) from NEPRIV where ID=:p"_s, {{u"p"_s, person}}), 2);
        QVERIFY(ex.value(u"IDS"_s) != first);
        QCOMPARE(ex.value(u"OTVD1"_s).toDate(), QDate(2026, 2, 1));
    }

    // The database refuses a site: the fixed message, nothing written, still being entered.
    void refusedSiteStaysInInsert() {
        Module f;
        TdmS& m = *f.m;
        Dataset& sites = m.taUch();
        sites.open();
        QVERIFY(sites.recordCount() > 0);
        // The first site's UCH_ID is reused, so the database refuses the new site.
        const QVariant taken = sites.value(u"UCH_ID"_s);
        const int before = f.count(u"select count(*) from UCH"_s);
        sites.append();
        sites.setValue(u"UCH_ID"_s, taken);
        sites.setValue(u"UCH_NAME"_s, u"Дубль"_s);
        try {
            sites.post();
            QFAIL("the site was taken");
        } catch (const data::Refusal& r) {
            // Only the start of the message is fixed; the test checks nothing after it.
            QVERIFY(r.message().startsWith(u"Проверьте правильность вводимой информации!"_s));
        }
        QCOMPARE(sites.state(), State::Insert);
        QCOMPARE(sites.value(u"UCH_NAME"_s).toString(), u"Дубль"_s);
        QCOMPARE(f.count(u"select count(*) from UCH"_s), before);
        QCOMPARE(f.t.conn().transactionDepth(), 0);
        // Changing the key on the pending row is enough for the next post to write it.
        sites.setValue(u"UCH_ID"_s, 9876);
        sites.post();
        QCOMPARE(f.count(u"select count(*) from UCH"_s), before + 1);
    }

    // Work places and the calendar are read again after a save: the view's own columns appear and
    // the list stands on the saved row.
    void directListsRereadAfterPost() {
        Module f;
        TdmS& m = *f.m;
        Dataset& places = m.taMestorab();
        places.open();
        // A top-level place (PARENT 0) is saved first, so the second place can name it as its
        // parent.
        places.append();
        places.setValue(u"SPRRAB_ID"_s, 90001);
        places.setValue(u"SPRRAB_NAME"_s, u"АААА ГОЛОВНАЯ"_s);
        places.setValue(u"PARENT"_s, 0);
        places.post();
        places.append();
        places.setValue(u"SPRRAB_ID"_s, 90002);
        places.setValue(u"SPRRAB_NAME"_s, u"ЦЕХ 1"_s);
        places.setValue(u"PARENT"_s, 90001);
        places.post();
        QCOMPARE(places.value(u"SPRRAB_ID"_s).toInt(), 90002);
        // The test never sets PARENT_NAME; a value equal to the parent's name shows that the row
        // was read back from the view.
        QCOMPARE(places.value(u"PARENT_NAME"_s).toString(), u"АААА ГОЛОВНАЯ"_s);

        Dataset& cal = m.taSinf();
        cal.open();
        QVERIFY(cal.recordCount() > 0);
        // One past the highest INF_ID is not yet in use.
        const int id = f.count(u"select max(INF_ID) from S_INF"_s) + 1;
        // The current calendar row becomes the next step of the new one, so its NAME is what
        // NAMENEXT must show after the save.
        const QVariant next = cal.value(u"INF_ID"_s);
        const QString nextName = cal.value(u"NAME"_s).toString();
        cal.append();
        cal.setValue(u"INF_ID"_s, id);
        cal.setValue(u"NAME"_s, u"Новая прививка"_s);
        cal.setValue(u"PARENT"_s, -1);
        cal.setValue(u"ID_NEXT"_s, next);
        cal.post();
        QCOMPARE(cal.value(u"INF_ID"_s).toInt(), id);
        QCOMPARE(cal.value(u"NAMENEXT"_s).toString(), nextName);
    }

    // Saving a person writes his calendar in the same transaction when he is new or his birth
    // date moved, keeps him loaded, and puts the open patient list on him.
    void personAfterPost() {
        Module f;
        TdmS& m = *f.m;
        // Counts the calendar rows in CLD for one person.
        const QString calendar = u"select count(*) from CLD where ID=:p"_s;
        // A person added first, so the patient list opened below holds someone besides the person
        // added later.
        addPerson(m, u"ААРОНОВ АДАМ"_s, QDate(2015, 5, 5), 1);
        Dataset& list = m.quVk();
        // FIO "%" matches every name; NUMBER and NKART get -1.
        list.setParam(u"FIO"_s, u"%"_s);
        list.setParam(u"NUMBER"_s, -1);
        list.setParam(u"NKART"_s, -1);
        list.open();

        // No one matches the chooser's pattern yet, so its single row later can only be the new
        // person.
        Dataset& chooser = m.quVybPeople();
        chooser.setParam(u"FIO"_s, u"ЯКОВ%"_s);
        chooser.setParam(u"NUMBER"_s, -1);
        chooser.open();
        QCOMPARE(chooser.recordCount(), 0);

        const int id = addPerson(m, u"ЯКОВЛЕВ ЯКОВ"_s, QDate(2024, 6, 1), 1);
        // The test never reopens the chooser; the save itself puts the new person in it.
        QCOMPARE(chooser.recordCount(), 1);
        QCOMPARE(chooser.value(u"ID"_s).toInt(), id);
        Dataset& p = m.quPeople();
        // After the save, quPeople is loaded with the new key as IDP and holds just that person.
        QCOMPARE(p.param(u"IDP"_s).toInt(), id);
        QCOMPARE(p.recordCount(), 1);
        QCOMPARE(p.value(u"FIO"_s).toString(), u"ЯКОВЛЕВ ЯКОВ"_s);
        QVERIFY(f.count(calendar, {{u"p"_s, id}}) > 0);
        QCOMPARE(list.value(u"ID"_s).toInt(), id);
        // The patient list stands on the new person, and he is not its first row.
        QVERIFY(list.currentRow() > 0);

        // A search that leaves him out: the list is run again and stands on its first row.
        list.close();
        // The reopened list matches only "ААР%", which leaves the new person out.
        list.setParam(u"FIO"_s, u"ААР%"_s);
        list.open();
        p.edit();
        p.setValue(u"NUMBER"_s, -5); // a negative policy number is stored as 0
        p.post();
        // count reads the one value the query returns, here the stored policy number.
        QCOMPARE(f.count(u"select NUMBER from PEOPLE where ID=:p"_s, {{u"p"_s, id}}), 0);
        // Saving a person who is not in the list puts it on its first row, the person added first.
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(list.value(u"FIO"_s).toString(), u"ААРОНОВ АДАМ"_s);

        // Sex alone keeps the calendar; a new birth date rebuilds it from that date.
        f.t.conn().exec(u"DELETE FROM CLD WHERE ID=:p"_s, {{u"p"_s, id}});
        p.edit();
        p.setValue(u"SEX"_s, 2);
        p.post();
        // The sex change alone leaves the calendar as it was, empty.
        QCOMPARE(f.count(calendar, {{u"p"_s, id}}), 0);
        QCOMPARE(p.value(u"SEX"_s).toInt(), 2);
        p.edit();
        p.setValue(u"DATAR"_s, QDate(2025, 1, 1));
        p.post();
        QVERIFY(f.count(calendar, {{u"p"_s, id}}) > 0);
        // Rebuilt from the new birth date, so no calendar entry is earlier than that date.
        QVERIFY(
            f.t.conn().scalar(u"select min(CAL_DATE) from CLD where ID=:p"_s, {{u"p"_s, id}}).toString() >=
            u"2025-01-01"_s);
        QCOMPARE(p.value(u"ID"_s).toInt(), id);
    }

    // The card is saved whole or not at all, and what was typed stays: a name longer than its
    // column (the same words on both engines), a person another workstation deleted meanwhile.
    void refusedCardStaysAsTyped() {
        Module f;
        TdmS& m = *f.m;
        const int id = addPerson(m, u"ПЕТРОВ ПЁТР"_s, QDate(2015, 5, 5), 1);
        Dataset& p = m.quPeople();
        // 81 copies of one character, longer than the FIO column allows.
        const QString tooLong(81, QChar(0x0416));
        // Posts and returns "saved", or the text of the DbError that refused the save.
        const auto refusal = [&] {
            try {
                p.post();
                return u"saved"_s;
            } catch (const db::DbError& e) {
                return e.text();
            }
        };
        p.edit();
        p.setValue(u"FIO"_s, tooLong);
        // The expected text comes from the schema's column description, so the same words hold on
        // every engine.
        QCOMPARE(refusal(), db::schema::tooLongMessage(*db::schema::findColumn(u"PEOPLE"_s, u"FIO"_s)));
        // The card stays in Edit and keeps the too-long name, so the user can correct it.
        QCOMPARE(p.state(), State::Edit);
        QCOMPARE(p.value(u"FIO"_s).toString(), tooLong);
        p.cancel();

        // A second connection stands for another workstation and deletes the person and his
        // calendar rows.
        auto other = f.t.openAnother();
        other->exec(u"DELETE FROM CLD WHERE ID = :p"_s, {{u"p"_s, id}});
        other->exec(u"DELETE FROM PEOPLE WHERE ID = :p"_s, {{u"p"_s, id}});
        p.edit();
        p.setValue(u"PHONE"_s, u"222-33-44"_s);
        // Saving the deleted person fails with this fixed text, and the typed phone number stays.
        QCOMPARE(refusal(), u"Запись изменена или удалена другим пользователем"_s);
        QCOMPARE(p.state(), State::Edit);
        QCOMPARE(p.value(u"PHONE"_s).toString(), u"222-33-44"_s);
        p.cancel();
        // Deleting the person who is already gone is refused as well.
        QVERIFY_THROWS_EXCEPTION(db::DbError, p.remove());
    }

    // The person's next doses follow each vaccination written or removed and each change of sex.
    void nextDosesFollowEveryWrite() {
        Module f;
        TdmS& m = *f.m;
        // Born with sex 0, so her forecast holds entries from the calendar rows that have POL 0.
        const int id = addPerson(m, u"ЗАЙЦЕВА ЗОЯ"_s, QDate(2024, 6, 1), 0);
        // Counts forecast rows that already have a last vaccination.
        const QString started = u"select count(*) from PROGNOZ where ID=:p and LAST_INF > 0"_s;
        const QString forWomen = u"select count(*) from PROGNOZ f join S_INF s on s.INF_ID = f.INF_ID "
                                 "where f.ID=:p and s.POL = 0"_s;
        QCOMPARE(f.count(started, {{u"p"_s, id}}), 0);
        QVERIFY(f.count(forWomen, {{u"p"_s, id}}) > 0);
        // The first infection that has a parent, leaving out INF_ID 0.
        const int first =
            f.t.conn().scalar(u"select min(INF_ID) from S_INF where PARENT > 0 and INF_ID <> 0"_s).toInt();
        Dataset& pr = m.taPr();
        pr.setParam(u"ID"_s, id);
        pr.open();
        pr.append();
        pr.setValue(u"INF_ID"_s, first);
        pr.setValue(u"PRI_DATE"_s, QDate(2024, 6, 2));
        pr.post();
        // One vaccination gives exactly one forecast row with a last vaccination; removing it
        // takes that row away.
        QCOMPARE(f.count(started, {{u"p"_s, id}}), 1);
        pr.remove();
        QCOMPARE(f.count(started, {{u"p"_s, id}}), 0);
        pr.close();

        Dataset& p = m.quPeople();
        // quPeople still holds the person added above, so it can be edited without loading her
        // again.
        p.edit();
        p.setValue(u"SEX"_s, 1);
        p.post();
        // After the change to sex 1, no forecast entry comes from a POL 0 calendar row.
        QCOMPARE(f.count(forWomen, {{u"p"_s, id}}), 0);
    }

    // The houses follow the current site street: a move re-reads them, an edit of a field does not.
    void housesFollowTheSiteStreet() {
        Module f;
        TdmS& m = *f.m;
        Dataset& streets = m.quUchstreet();
        Dataset& houses = m.quDom();
        streets.open();
        QVERIFY(streets.recordCount() > 1);
        // The houses are already open once the streets open; the test never opens them itself.
        QVERIFY(houses.isActive());
        // The last street first and then the first one, so each move changes both parameters.
        for (int row : {streets.recordCount() - 1, 0}) {
            streets.setCurrentRow(row);
            QCOMPARE(houses.param(u"UCH_ID"_s), streets.value(u"UCH_ID"_s));
            QCOMPARE(houses.param(u"STREET_CODE"_s), streets.value(u"STREET_CODE"_s));
            QVERIFY(houses.recordCount() > 0);
            for (int r = 0; r < houses.recordCount(); ++r)
                QCOMPARE(houses.valueAt(r, houses.fieldIndex(u"STREET_CODE"_s)),
                         streets.value(u"STREET_CODE"_s));
        }
        // The new house gets only a number; it takes its site from the current street, the first
        // one after the loop.
        houses.append();
        houses.setValue(u"DOM"_s, u"99А"_s);
        houses.post();
        QCOMPARE(houses.value(u"UCH_ID"_s), streets.value(u"UCH_ID"_s));
        // A positive IDS shows that the house was written and read back.
        QVERIFY(houses.value(u"IDS"_s).toInt() > 0);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TstTdmS)
#include "tst_tdms.moc"
