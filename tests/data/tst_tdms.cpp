// The shared data module on a whole registry: every shared dataset opens on every engine, and the
// rules that hold whoever edits (new-row defaults, protected rows, where a list stands after a
// write, the person's calendar, a refused write kept pending) hold without a window.
#include "../support/TestModule.h"
#include "data/TdmS.h"
#include "db/schema/Schema.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using data::Dataset;
using data::State;
using data::TdmS;

namespace {
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A module on a fresh registry, with the owner values a logged-in session has.
struct Module : TestModule {
    Module() : TestModule(QDate(2026, 12, 13)) {}
};

// A new person posted through quPeople; returns his key.
int addPerson(TdmS& m, const QString& fio, const QDate& birth, int sex) {
    m.loadPerson(-1);
    Dataset& p = m.quPeople();
    p.insert();
    p.setValue(u("FIO"), fio);
    p.setValue(u("DATAR"), birth);
    p.setValue(u("SEX"), sex);
    p.post();
    return p.value(u("ID")).toInt();
}
} // namespace

class TstTdmS : public QObject {
    Q_OBJECT
    std::unique_ptr<Module> m_defaults;
    int m_person = 0;

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }
    void cleanupTestCase() { m_defaults.reset(); }

    // Each statement as the module sends it, with the parameters its windows give.
    void everyDatasetOpens() {
        TestDb t;
        data::RunValues run = data::RunValues::atStart(QDate(2026, 12, 13));
        TdmS m(t.conn(), run);
        const QSet<QString> setJustBefore{u("quLang"), u("quChangeLang"),  u("quId"),
                                          u("spCLD"),  u("spInsfromfoms"), u("taN")};
        QStringList failed;
        for (const QString& name : m.names()) {
            if (setJustBefore.contains(name))
                continue;
            Dataset& d = m.ds(name);
            for (const QString& p : d.paramNames()) {
                const QString up = p.toUpper();
                if (up == u("FIO") || up == u("NAME"))
                    d.setParam(p, u("ИВ%"));
                else if (up == u("S"))
                    d.setParam(p, u("77"));
                else if (up == u("STREET_CODE"))
                    d.setParam(p, u("770000000000001"));
                else if (up == u("LEVEL"))
                    d.setParam(p, 1);
                else
                    d.setParam(p, 1);
            }
            try {
                d.open();
                d.first();
                for (int c = 0; c < d.fieldCount(); ++c)
                    d.value(c);
                d.close();
            } catch (const std::exception& e) {
                failed << name + u(": ") + QString::fromUtf8(e.what());
            }
        }
        if (!failed.isEmpty())
            QFAIL(qPrintable(failed.join(u("\n"))));
    }

    void newRowDefaults_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("person settlement") << u("quPeople") << u("CITY_CODE") << QVariant(u("74000001000"));
        QTest::newRow("person policy series") << u("quPeople") << u("SER") << QVariant(u("ЧБ"));
        QTest::newRow("person policy number") << u("quPeople") << u("NUMBER") << QVariant(0);
        QTest::newRow("person work place") << u("quPeople") << u("RAB_ID") << QVariant(0);
        QTest::newRow("person site") << u("quPeople") << u("UCH_ID") << QVariant(0);
        QTest::newRow("person moved") << u("quPeople") << u("PEREP") << QVariant(1);
        QTest::newRow("person institution") << u("quPeople") << u("ORG_ID") << QVariant(0);
        QTest::newRow("vaccination person") << u("taPr") << u("ID") << QVariant(-2);
        QTest::newRow("vaccination epidemic") << u("taPr") << u("EPID") << QVariant(0);
        QTest::newRow("vaccination extra") << u("taPr") << u("EKSTR") << QVariant(0);
        QTest::newRow("vaccination NP") << u("taPr") << u("NP") << QVariant(0);
        QTest::newRow("exemption person") << u("taNepr") << u("ID") << QVariant(-2);
        QTest::newRow("serology person") << u("taSerol") << u("ID") << QVariant(-2);
        QTest::newRow("calendar sex") << u("taSinf") << u("POL") << QVariant(2);
        QTest::newRow("site kind") << u("taUch") << u("UCH_PRZ") << QVariant(1);
        QTest::newRow("work place type") << u("taMestorab") << u("ORGTYPE_ID") << QVariant(0);
        QTest::newRow("house site") << u("quDom") << u("UCH_ID") << QVariant(-3);
        QTest::newRow("house street") << u("quDom") << u("STREET_CODE") << QVariant(-3);
        QTest::newRow("house street key") << u("quDom") << u("STREET_ID") << QVariant(-3);
    }
    // -2 stands for the loaded person's key, -3 for the current site street's value.
    void newRowDefaults() {
        QFETCH(QString, dataset);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        // One registry for every row: a row only starts a new record and cancels it.
        if (!m_defaults) {
            m_defaults = std::make_unique<Module>();
            m_person = addPerson(*m_defaults->m, u("ДЕФОЛТОВ ИВАН"), QDate(2020, 3, 4), 1);
            m_defaults->m->quUchstreet().open();
            m_defaults->m->quUchstreet().last();
        }
        TdmS& m = *m_defaults->m;
        const int person = m_person;
        Dataset& streets = m.quUchstreet();
        QVERIFY2(streets.recordCount() > 1, "the registry has site streets");
        Dataset& d = m.ds(dataset);
        d.setParam(u("ID"), person);
        if (!d.isActive())
            d.open();
        d.insert();
        QCOMPARE(d.state(), State::Insert);
        if (expected == QVariant(-2))
            expected = person;
        else if (expected == QVariant(-3))
            expected = streets.value(field);
        QCOMPARE(d.value(field).toString(), expected.toString());
        d.cancel();
    }

    // The next code of a coder book counts its header row, so an empty book starts at 1.
    void coderEntriesNumberFromOne() {
        Module f;
        TdmS& m = *f.m;
        f.t.conn().exec(u("INSERT INTO CODER (SCOD_COD, COD_COD, NAME_COD, LEVEL, PARENT) "
                          "VALUES (977, 0, 'Пустой справочник', 1, -1)"));
        Dataset& books = m.taCoder();
        books.setParam(u("LEVEL"), 1);
        books.open();
        QVERIFY(books.locate(u("SCOD_COD"), 977));
        const QVariant header = books.value(u("COD_ID"));
        Dataset& entries = m.taSpr();
        entries.setParam(u("SCOD"), 977);
        entries.open();
        QCOMPARE(entries.recordCount(), 0);
        for (int expected : {1, 2}) {
            entries.append();
            QCOMPARE(entries.value(u("COD_COD")).toInt(), expected);
            QCOMPARE(entries.value(u("SCOD_COD")).toInt(), 977);
            QCOMPARE(entries.value(u("LEVEL")).toInt(), 0);
            QCOMPARE(entries.value(u("PARENT")), header);
            entries.setValue(u("NAME_COD"), u("Запись %1").arg(expected));
            entries.post();
        }
        QCOMPARE(f.count(u("select count(*) from CODER where SCOD_COD=977 and COD_COD>0")), 2);
    }

    void protectedRowsAreNotDeleted_data() {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message"); // empty: the delete goes through
        QTest::newRow("district 9999")
            << u("taAdm") << u("RN_ID") << 9999 << TdmS::protectedDistrictMessage();
        QTest::newRow("district 10000") << u("taAdm") << u("RN_ID") << 10000 << QString();
        QTest::newRow("organization 0")
            << u("taOrg") << u("ORG_ID") << 0 << TdmS::protectedOrganizationMessage();
        QTest::newRow("organization 1") << u("taOrg") << u("ORG_ID") << 1 << QString();
        QTest::newRow("series 199") << u("taSser") << u("SER_CODE") << 199 << TdmS::protectedSeriesMessage();
        QTest::newRow("series 200") << u("taSser") << u("SER_CODE") << 200 << QString();
    }
    void protectedRowsAreNotDeleted() {
        QFETCH(QString, dataset);
        QFETCH(QString, key);
        QFETCH(int, value);
        QFETCH(QString, message);
        Module f;
        TdmS& m = *f.m;
        db::Connection& c = f.t.conn();
        const QVariantMap k{{u("k"), value}};
        if (dataset == u("taAdm")) {
            c.exec(u("DELETE FROM SPRRN WHERE RN_ID = :k"), k);
            c.exec(u("INSERT INTO SPRRN (RN_ID, RN_NAME, PARENT) VALUES (:k, 'Район', 0)"), k);
        } else if (dataset == u("taSser")) {
            c.exec(u("DELETE FROM S_SER WHERE SER_CODE = :k"), k);
            c.exec(u("INSERT INTO S_SER (SER_CODE, SER_NAME) VALUES (:k, 'Серия')"), k);
        } else if (f.count(u("select count(*) from SPRORG where ORG_ID = :k"), k) == 0) {
            c.exec(u("INSERT INTO SPRORG (ORG_ID, ORG_NAME) VALUES (:k, 'Учреждение')"), k);
        }
        const QString table = dataset == u("taAdm")   ? u("SPRRN")
                              : dataset == u("taOrg") ? u("SPRORG")
                                                      : u("S_SER");
        const QString rows = u("select count(*) from %1 where %2 = :k").arg(table, key);
        Dataset& d = m.ds(dataset);
        d.open();
        QVERIFY(d.locate(key, value));
        if (message.isEmpty()) {
            d.remove();
            QCOMPARE(f.count(rows, k), 0);
            return;
        }
        try {
            d.remove();
            QFAIL("the delete was not refused");
        } catch (const data::Refusal& r) {
            QCOMPARE(r.message(), message);
        }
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
        QSqlQuery q = c.exec(u("select min(s.INF_ID), s.PARENT from S_INF s where s.PARENT > 0 "
                               "group by s.PARENT order by s.PARENT"));
        QList<int> procedures;
        while (q.next() && procedures.size() < 2)
            procedures << q.value(0).toInt();
        q.finish();
        QCOMPARE(procedures.size(), 2);
        Dataset& types = m.taGr();
        types.open();
        types.append();
        types.setValue(u("NAME"), u("ЯЯ-Вакцина"));
        types.post();
        const int code = types.value(u("CODE")).toInt();
        QVERIFY(code > 0);
        QCOMPARE(types.value(u("NAME")).toString(), u("ЯЯ-Вакцина"));
        for (int p : procedures)
            c.exec(u("INSERT INTO TVAC_PR (ID_VACCIN, PRIV_ID) VALUES (:v, :p)"),
                   {{u("v"), code}, {u("p"), p}});
        types.reopen();
        QList<int> rows;
        for (int r = 0; r < types.recordCount(); ++r)
            if (types.valueAt(r, types.fieldIndex(u("CODE"))).toInt() == code)
                rows << r;
        QCOMPARE(rows.size(), 2);
        types.setCurrentRow(rows.last());
        const QVariant parent = types.value(u("PARENT"));
        types.edit();
        types.setValue(u("NZNAME"), u("Живая"));
        types.post();
        QCOMPARE(types.currentRow(), rows.last());
        QCOMPARE(types.value(u("CODE")).toInt(), code);
        QCOMPARE(types.value(u("PARENT")), parent);
        QCOMPARE(types.value(u("NZNAME")).toString(), u("Живая"));
    }

    // A drug link has no identity: after a save the list stands on the drug.
    void drugLinkStandsOnTheDrug() {
        Module f;
        TdmS& m = *f.m;
        QSqlQuery q = f.t.conn().exec(u("select DRUG_ID from DRUG order by DRUG_ID"));
        QList<int> drugs;
        while (q.next() && drugs.size() < 3)
            drugs << q.value(0).toInt();
        q.finish();
        QCOMPARE(drugs.size(), 3);
        Dataset& links = m.taVacmed();
        links.setParam(u("CODE"), 1);
        links.open();
        const int before = links.recordCount();
        for (int drug : {drugs[2], drugs[0], drugs[1]}) {
            if (links.locate(u("DRUG_ID"), drug))
                continue;
            links.append();
            links.setValue(u("CODE"), 1);
            links.setValue(u("DRUG_ID"), drug);
            links.post();
            QCOMPARE(links.value(u("DRUG_ID")).toInt(), drug);
            QVERIFY(!links.value(u("DRUG_NAME")).toString().isEmpty());
        }
        QVERIFY(links.recordCount() > before);
    }

    // A refused write rolls back, keeps the change pending and neither re-reads nor moves.
    void refusedExemptionStaysPending() {
        Module f;
        TdmS& m = *f.m;
        const int person = addPerson(m, u("ОТВОДОВ ПЁТР"), QDate(2019, 1, 2), 1);
        // The same exemption twice for one infection and day is refused by the database.
        f.t.conn().exec(u("CREATE UNIQUE INDEX NEPRIV_ONCE ON NEPRIV (ID, INF_ID, OTVD1)"));
        Dataset& ex = m.taNepr();
        ex.setParam(u("ID"), person);
        ex.open();
        auto enter = [&](const QDate& from) {
            ex.append();
            ex.setValue(u("INF_ID"), 1);
            ex.setValue(u("OTV_CODE"), 1);
            ex.setValue(u("OTVD1"), from);
        };
        enter(QDate(2026, 1, 10));
        ex.post();
        QCOMPARE(ex.value(u("ID")).toInt(), person);
        const QVariant first = ex.value(u("IDS"));
        enter(QDate(2026, 1, 10));
        QSignalSpy rereads(&ex, &Dataset::reread);
        QVERIFY_THROWS_EXCEPTION(db::DbError, ex.post());
        QCOMPARE(ex.state(), State::Insert);
        QCOMPARE(ex.value(u("OTVD1")).toDate(), QDate(2026, 1, 10));
        QCOMPARE(rereads.count(), 0);
        QCOMPARE(f.t.conn().transactionDepth(), 0);
        QCOMPARE(f.count(u("select count(*) from NEPRIV where ID=:p"), {{u("p"), person}}), 1);
        // Corrected and saved: written once, and the list stands on it.
        ex.setValue(u("OTVD1"), QDate(2026, 2, 1));
        ex.post();
        QCOMPARE(f.count(u("select count(*) from NEPRIV where ID=:p"), {{u("p"), person}}), 2);
        QVERIFY(ex.value(u("IDS")) != first);
        QCOMPARE(ex.value(u("OTVD1")).toDate(), QDate(2026, 2, 1));
    }

    // The database refuses a site: the fixed message, nothing written, still being entered.
    void refusedSiteStaysInInsert() {
        Module f;
        TdmS& m = *f.m;
        Dataset& sites = m.taUch();
        sites.open();
        QVERIFY(sites.recordCount() > 0);
        const QVariant taken = sites.value(u("UCH_ID"));
        const int before = f.count(u("select count(*) from UCH"));
        sites.append();
        sites.setValue(u("UCH_ID"), taken);
        sites.setValue(u("UCH_NAME"), u("Дубль"));
        try {
            sites.post();
            QFAIL("the site was taken");
        } catch (const data::Refusal& r) {
            QVERIFY(r.message().startsWith(u("Проверьте правильность вводимой информации!")));
        }
        QCOMPARE(sites.state(), State::Insert);
        QCOMPARE(sites.value(u("UCH_NAME")).toString(), u("Дубль"));
        QCOMPARE(f.count(u("select count(*) from UCH")), before);
        QCOMPARE(f.t.conn().transactionDepth(), 0);
        sites.setValue(u("UCH_ID"), 9876);
        sites.post();
        QCOMPARE(f.count(u("select count(*) from UCH")), before + 1);
    }

    // Work places and the calendar are read again after a save: the view's own columns appear and
    // the list stands on the saved row.
    void directListsRereadAfterPost() {
        Module f;
        TdmS& m = *f.m;
        Dataset& places = m.taMestorab();
        places.open();
        places.append();
        places.setValue(u("SPRRAB_ID"), 90001);
        places.setValue(u("SPRRAB_NAME"), u("АААА ГОЛОВНАЯ"));
        places.setValue(u("PARENT"), 0);
        places.post();
        places.append();
        places.setValue(u("SPRRAB_ID"), 90002);
        places.setValue(u("SPRRAB_NAME"), u("ЦЕХ 1"));
        places.setValue(u("PARENT"), 90001);
        places.post();
        QCOMPARE(places.value(u("SPRRAB_ID")).toInt(), 90002);
        QCOMPARE(places.value(u("PARENT_NAME")).toString(), u("АААА ГОЛОВНАЯ"));

        Dataset& cal = m.taSinf();
        cal.open();
        QVERIFY(cal.recordCount() > 0);
        const int id = f.count(u("select max(INF_ID) from S_INF")) + 1;
        const QVariant next = cal.value(u("INF_ID"));
        const QString nextName = cal.value(u("NAME")).toString();
        cal.append();
        cal.setValue(u("INF_ID"), id);
        cal.setValue(u("NAME"), u("Новая прививка"));
        cal.setValue(u("PARENT"), -1);
        cal.setValue(u("ID_NEXT"), next);
        cal.post();
        QCOMPARE(cal.value(u("INF_ID")).toInt(), id);
        QCOMPARE(cal.value(u("NAMENEXT")).toString(), nextName);
    }

    // Saving a person writes his calendar in the same transaction when he is new or his birth
    // date moved, keeps him loaded, and puts the open patient list on him.
    void personAfterPost() {
        Module f;
        TdmS& m = *f.m;
        const QString calendar = u("select count(*) from CLD where ID=:p");
        addPerson(m, u("ААРОНОВ АДАМ"), QDate(2015, 5, 5), 1);
        Dataset& list = m.quVk();
        list.setParam(u("FIO"), u("%"));
        list.setParam(u("NUMBER"), -1);
        list.setParam(u("NKART"), -1);
        list.open();

        Dataset& chooser = m.quVybPeople();
        chooser.setParam(u("FIO"), u("ЯКОВ%"));
        chooser.setParam(u("NUMBER"), -1);
        chooser.open();
        QCOMPARE(chooser.recordCount(), 0);

        const int id = addPerson(m, u("ЯКОВЛЕВ ЯКОВ"), QDate(2024, 6, 1), 1);
        QCOMPARE(chooser.recordCount(), 1);
        QCOMPARE(chooser.value(u("ID")).toInt(), id);
        Dataset& p = m.quPeople();
        QCOMPARE(p.param(u("IDP")).toInt(), id);
        QCOMPARE(p.recordCount(), 1);
        QCOMPARE(p.value(u("FIO")).toString(), u("ЯКОВЛЕВ ЯКОВ"));
        QVERIFY(f.count(calendar, {{u("p"), id}}) > 0);
        QCOMPARE(list.value(u("ID")).toInt(), id);
        QVERIFY(list.currentRow() > 0);

        // A search that leaves him out: the list is run again and stands on its first row.
        list.close();
        list.setParam(u("FIO"), u("ААР%"));
        list.open();
        p.edit();
        p.setValue(u("NUMBER"), -5); // a negative policy number is stored as 0
        p.post();
        QCOMPARE(f.count(u("select NUMBER from PEOPLE where ID=:p"), {{u("p"), id}}), 0);
        QCOMPARE(list.currentRow(), 0);
        QCOMPARE(list.value(u("FIO")).toString(), u("ААРОНОВ АДАМ"));

        // Sex alone keeps the calendar; a new birth date rebuilds it from that date.
        f.t.conn().exec(u("DELETE FROM CLD WHERE ID=:p"), {{u("p"), id}});
        p.edit();
        p.setValue(u("SEX"), 2);
        p.post();
        QCOMPARE(f.count(calendar, {{u("p"), id}}), 0);
        QCOMPARE(p.value(u("SEX")).toInt(), 2);
        p.edit();
        p.setValue(u("DATAR"), QDate(2025, 1, 1));
        p.post();
        QVERIFY(f.count(calendar, {{u("p"), id}}) > 0);
        QVERIFY(
            f.t.conn().scalar(u("select min(CAL_DATE) from CLD where ID=:p"), {{u("p"), id}}).toString() >=
            u("2025-01-01"));
        QCOMPARE(p.value(u("ID")).toInt(), id);
    }

    // The card is saved whole or not at all, and what was typed stays: a name longer than its
    // column (the same words on both engines), a person another workstation deleted meanwhile.
    void refusedCardStaysAsTyped() {
        Module f;
        TdmS& m = *f.m;
        const int id = addPerson(m, u("ПЕТРОВ ПЁТР"), QDate(2015, 5, 5), 1);
        Dataset& p = m.quPeople();
        const QString tooLong(81, QChar(0x0416));
        const auto refusal = [&] {
            try {
                p.post();
                return u("saved");
            } catch (const db::DbError& e) {
                return e.text();
            }
        };
        p.edit();
        p.setValue(u("FIO"), tooLong);
        QCOMPARE(refusal(), db::schema::tooLongMessage(*db::schema::findColumn(u("PEOPLE"), u("FIO"))));
        QCOMPARE(p.state(), State::Edit);
        QCOMPARE(p.value(u("FIO")).toString(), tooLong);
        p.cancel();

        auto other = f.t.openAnother();
        other->exec(u("DELETE FROM CLD WHERE ID = :p"), {{u("p"), id}});
        other->exec(u("DELETE FROM PEOPLE WHERE ID = :p"), {{u("p"), id}});
        p.edit();
        p.setValue(u("PHONE"), u("222-33-44"));
        QCOMPARE(refusal(), u("Запись изменена или удалена другим пользователем"));
        QCOMPARE(p.state(), State::Edit);
        QCOMPARE(p.value(u("PHONE")).toString(), u("222-33-44"));
        p.cancel();
        QVERIFY_THROWS_EXCEPTION(db::DbError, p.remove());
    }

    // The person's next doses follow each vaccination written or removed and each change of sex.
    void nextDosesFollowEveryWrite() {
        Module f;
        TdmS& m = *f.m;
        const int id = addPerson(m, u("ЗАЙЦЕВА ЗОЯ"), QDate(2024, 6, 1), 0);
        const QString started = u("select count(*) from PROGNOZ where ID=:p and LAST_INF > 0");
        const QString forWomen = u("select count(*) from PROGNOZ f join S_INF s on s.INF_ID = f.INF_ID "
                                   "where f.ID=:p and s.POL = 0");
        QCOMPARE(f.count(started, {{u("p"), id}}), 0);
        QVERIFY(f.count(forWomen, {{u("p"), id}}) > 0);
        const int first =
            f.t.conn().scalar(u("select min(INF_ID) from S_INF where PARENT > 0 and INF_ID <> 0")).toInt();
        Dataset& pr = m.taPr();
        pr.setParam(u("ID"), id);
        pr.open();
        pr.append();
        pr.setValue(u("INF_ID"), first);
        pr.setValue(u("PRI_DATE"), QDate(2024, 6, 2));
        pr.post();
        QCOMPARE(f.count(started, {{u("p"), id}}), 1);
        pr.remove();
        QCOMPARE(f.count(started, {{u("p"), id}}), 0);
        pr.close();

        Dataset& p = m.quPeople();
        p.edit();
        p.setValue(u("SEX"), 1);
        p.post();
        QCOMPARE(f.count(forWomen, {{u("p"), id}}), 0);
    }

    // The houses follow the current site street: a move re-reads them, an edit of a field does not.
    void housesFollowTheSiteStreet() {
        Module f;
        TdmS& m = *f.m;
        Dataset& streets = m.quUchstreet();
        Dataset& houses = m.quDom();
        streets.open();
        QVERIFY(streets.recordCount() > 1);
        QVERIFY(houses.isActive());
        for (int row : {streets.recordCount() - 1, 0}) {
            streets.setCurrentRow(row);
            QCOMPARE(houses.param(u("UCH_ID")), streets.value(u("UCH_ID")));
            QCOMPARE(houses.param(u("STREET_CODE")), streets.value(u("STREET_CODE")));
            QVERIFY(houses.recordCount() > 0);
            for (int r = 0; r < houses.recordCount(); ++r)
                QCOMPARE(houses.valueAt(r, houses.fieldIndex(u("STREET_CODE"))),
                         streets.value(u("STREET_CODE")));
        }
        houses.append();
        houses.setValue(u("DOM"), u("99А"));
        houses.post();
        QCOMPARE(houses.value(u("UCH_ID")), streets.value(u("UCH_ID")));
        QVERIFY(houses.value(u("IDS")).toInt() > 0);
    }
};

QTEST_GUILESS_MAIN(TstTdmS)
#include "tst_tdms.moc"
