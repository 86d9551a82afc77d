// The session without its dialog: login attempts with the numbers the dialog moves the focus by,
// the attempt count, and the work done right after a login (the user, day-first dates, the owner
// record, the address lookups cut from the owner's settlement, the lookups in their order), and
// what a failure inside that work leaves behind.
#include "../support/TestDb.h"
#include "data/Session.h"
#include "db/Registry.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using data::AttemptResult;
using data::LoginEntries;
using data::LoginFocus;
using data::Session;

namespace {
// The dialog's server entry that names the test database.
QString serverEntry(const TestDb& t) {
    const db::Target& g = t.target();
    if (!g.isServer())
        return g.file;
    return u"postgresql://%1@%2:%3/%4"_s.arg(t.credentials().user, g.host).arg(g.port).arg(g.database);
}

LoginEntries rightEntries(const TestDb& t) {
    return {t.credentials().user, t.credentials().password, serverEntry(t), false};
}

// A settlement of the registry's address extract that has streets.
QString settlementWithStreets(db::Connection& c) {
    return c
        .scalar(u"select substring(STREET_CODE,1,11) from STREET where STREET_SOCR<>'ДОМ' "
                "order by STREET_CODE"_s)
        .toString();
}

void setOwnerRows(db::Connection& c, const QStringList& cities) {
    c.exec(u"DELETE FROM SETUP"_s);
    for (const QString& city : cities)
        c.exec(u"INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (0, :c)"_s, {{u"c"_s, city}});
}

const char* const lookupsInOrder[] = {"taUch",  "taOrgtype", "taStatus", "taGrz",  "taGrr",      "taSt",
                                      "taDt",   "taSnat",    "taAdm",    "taOrg",  "taGrorg",    "taSpriv",
                                      "taGr",   "taOtv",     "taIssl",   "taSinf", "taMestorab", "taInf",
                                      "taTotv", "taSser",    "taVT",     "taSMO"};
} // namespace

class TstSession : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void runValuesAtStart() {
        const data::RunValues first = data::RunValues::atStart(QDate(2026, 3, 1));
        QCOMPARE(first.PeriodBegin, QDate(2026, 3, 1));
        QCOMPARE(first.PeriodEnd, QDate(2026, 3, 1));
        const data::RunValues mid = data::RunValues::atStart(QDate(2026, 12, 13));
        QCOMPARE(mid.CurrentDate, QDate(2026, 12, 13));
        QCOMPARE(mid.PeriodBegin, QDate(2026, 12, 1));
        QCOMPARE(mid.PeriodEnd, QDate(2026, 12, 13));
        QCOMPARE(mid.ProgramCode, 1);
        QVERIFY(mid.SessionUser.isEmpty() && mid.OwnerCityCode.isEmpty() && mid.OwnerOrgId == 0);
    }

    void refusedLogins_data() {
        QTest::addColumn<QString>("user");     // "=": the right one
        QTest::addColumn<QString>("password"); // "=": the right one
        QTest::addColumn<QString>("server");   // "=": the test database
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("focus");
        QTest::newRow("empty password") << u"="_s << QString() << u"="_s << 1005 << int(LoginFocus::Password);
        QTest::newRow("wrong password")
            << u"="_s << u"неверный"_s << u"="_s << 1017 << int(LoginFocus::PasswordUnlessUser);
        QTest::newRow("unknown user")
            << u"никто"_s << u"пароль"_s << u"="_s << 1017 << int(LoginFocus::PasswordUnlessUser);
        QTest::newRow("no such database")
            << u"="_s << u"="_s << u"missing"_s << 12154 << int(LoginFocus::Server);
        QTest::newRow("server unreachable")
            << u"="_s << u"="_s << u"127.0.0.1:1"_s << 12203 << int(LoginFocus::Server);
    }
    // Three refused attempts: each counted, numbered and focused; the third closes the dialog.
    void refusedLogins() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QFETCH(int, number);
        QFETCH(int, focus);
        TestDb t;
        LoginEntries e = rightEntries(t);
        if (user != u"="_s)
            e.user = user;
        if (password != u"="_s)
            e.password = password;
        if (server == u"missing"_s)
            e.server = t.target().isServer() ? serverEntry(t) + u"_gone"_s : t.dir() + u"/нет.sqlite"_s;
        else if (server != u"="_s)
            e.server = server;
        Session s(QDate(2026, 12, 13));
        for (int left : {2, 1, 0}) {
            const AttemptResult r = s.attempt(e);
            QVERIFY(!r.connected);
            QVERIFY(r.databaseError);
            QCOMPARE(r.number, number);
            QCOMPARE(int(r.focus), focus);
            QVERIFY(!r.text.isEmpty());
            QCOMPARE(s.attemptsLeft(), left);
            QCOMPARE(r.closeDialog, left == 0);
            QVERIFY(!s.isConnected());
        }
        QVERIFY2(!QFile::exists(t.dir() + u"/нет.sqlite"_s), "a missing file is not created by a login");
    }

    // After a refused attempt the right entries log in and run the whole sequence.
    void loginThenAfterConnect() {
        TestDb t;
        setOwnerRows(t.conn(), {settlementWithStreets(t.conn())});
        Session s(QDate(2026, 12, 13));
        int asked = 0;
        s.setShowOwnerSettings([&] { ++asked; });
        LoginEntries wrong = rightEntries(t);
        wrong.password = u"неверный"_s;
        QVERIFY(!s.attempt(wrong).connected);
        const AttemptResult r = s.attempt(rightEntries(t));
        QVERIFY2(r.connected, qPrintable(r.text));
        QVERIFY(r.closeDialog);
        QVERIFY(s.afterConnectDone());
        QCOMPARE(s.attemptsLeft(), 2);
        QCOMPARE(asked, 0);
        QCOMPARE(s.run().SessionUser, t.credentials().user);
        QCOMPARE(s.run().CurrentDate, QDate(2026, 12, 13));
        // The login reads dates day first from its next session on.
        auto next = t.openAnother();
        QCOMPARE(data::sessionLanguage(*next), u"русский"_s);
        for (const char* name : lookupsInOrder)
            QVERIFY2(s.module()->ds(QString::fromLatin1(name)).isActive(), name);
        QVERIFY(s.module()->taSetup().isActive());
    }

    // A registry of another schema version is not logged into: the program never writes into one
    // made by a newer program, nor works on an older one before its upgrade.
    void otherSchemaVersionRefused_data() {
        QTest::addColumn<int>("shift");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer") << 1 << u"более новой версией программы"_s;
        QTest::newRow("older") << -1 << u"rodmi-admin upgrade"_s;
    }
    void otherSchemaVersionRefused() {
        QFETCH(int, shift);
        QFETCH(QString, message);
        TestDb t;
        t.conn().exec(u"UPDATE SCHEMA_VERSION SET VERSION = :v"_s,
                      {{u"v"_s, db::currentSchemaVersion() + shift}});
        Session s(QDate(2026, 12, 13));
        const AttemptResult r = s.attempt(rightEntries(t));
        QVERIFY(!r.connected);
        QVERIFY(!s.isConnected());
        QVERIFY2(r.text.contains(message), qPrintable(r.text));
    }

    void ownerRecord_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("emptyCity");
        QTest::addColumn<bool>("asked");
        QTest::newRow("no owner row") << 0 << false << true;
        QTest::newRow("one owner row") << 1 << false << false;
        QTest::newRow("two owner rows") << 2 << false << true;
        QTest::newRow("one row without a settlement") << 1 << true << false;
    }
    // Anything but exactly one owner row asks the owner; the address lookups follow the
    // settlement the owner values end with, and an empty one matches no address.
    void ownerRecord() {
        QFETCH(int, rows);
        QFETCH(bool, emptyCity);
        QFETCH(bool, asked);
        TestDb t;
        const QString city = settlementWithStreets(t.conn());
        QVERIFY(city.size() == 11);
        QStringList owners;
        for (int i = 0; i < rows; ++i)
            owners << (emptyCity ? QString() : city);
        setOwnerRows(t.conn(), owners);

        data::RunValues run = data::RunValues::atStart(QDate(2026, 12, 13));
        data::TdmS m(t.conn(), run);
        int shown = 0;
        data::runAfterConnect(m, [&] { ++shown; });
        QCOMPARE(shown, asked ? 1 : 0);
        QVERIFY(m.taSetup().isActive());
        QCOMPARE(m.taSetup().recordCount(), rows);
        const bool cut = rows == 1 && !emptyCity;
        QCOMPARE(run.OwnerCityCode, cut ? city : QString());
        QVERIFY(m.taObl().recordCount() > 0);
        QCOMPARE(m.quRn().param(u"S"_s).toString(), run.OwnerCityCode.left(2));
        QCOMPARE(m.quNasp().param(u"S"_s).toString(), run.OwnerCityCode.left(8));
        QCOMPARE(m.quStreet().param(u"S"_s).toString(), run.OwnerCityCode);
        QCOMPARE(m.quRn().recordCount() > 0, cut);
        QCOMPARE(m.quNasp().recordCount() > 0, cut);
        QCOMPARE(m.quStreet().recordCount() > 0, cut);
        for (const char* name : lookupsInOrder)
            QVERIFY2(m.ds(QString::fromLatin1(name)).isActive(), name);
    }

    // The owner dialog that the sequence shows writes the owner record through the module and
    // sets the owner values; the address lookups then follow them.
    void ownerSettingsCallbackSetsTheOwner() {
        TestDb t;
        const QString city = settlementWithStreets(t.conn());
        setOwnerRows(t.conn(), {});
        data::RunValues run = data::RunValues::atStart(QDate(2026, 12, 13));
        data::TdmS m(t.conn(), run);
        data::runAfterConnect(m, [&] {
            data::Dataset& setup = m.taSetup();
            setup.append();
            setup.setValue(u"ORG_ID"_s, 0);
            setup.setValue(u"CODECITY"_s, city);
            setup.post();
            run.OwnerCityCode = city;
            run.OwnerOrgId = 0;
        });
        QCOMPARE(t.conn().scalar(u"select CODECITY from SETUP"_s).toString(), city);
        QVERIFY(m.quStreet().recordCount() > 0);
    }

    // A lookup whose object is missing ends the sequence like a refused attempt; the same entries
    // then close the dialog at once without running it again.
    void failureInsideTheSequence() {
        TestDb t;
        setOwnerRows(t.conn(), {settlementWithStreets(t.conn())});
        t.conn().exec(u"ALTER TABLE SMO RENAME TO SMO_GONE"_s);
        Session s(QDate(2026, 12, 13));
        const LoginEntries e = rightEntries(t);
        const AttemptResult r = s.attempt(e);
        QVERIFY(r.databaseError);
        QVERIFY(r.connected);
        QVERIFY(!r.closeDialog);
        QVERIFY(!r.text.isEmpty());
        QCOMPARE(s.attemptsLeft(), 2);
        QVERIFY(s.isConnected());
        QVERIFY(!s.afterConnectDone());
        QVERIFY(s.module()->taVT().isActive());
        QVERIFY(!s.module()->taSMO().isActive());
        data::TdmS* module = s.module();

        const AttemptResult again = s.attempt(e);
        QVERIFY(again.connected);
        QVERIFY(again.closeDialog);
        QVERIFY(!again.databaseError);
        QCOMPARE(s.attemptsLeft(), 2);
        QCOMPARE(s.module(), module);
    }
};

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
