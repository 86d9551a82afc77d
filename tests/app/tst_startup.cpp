// Program start: the login through the real session on an embedded registry, the main window
// whatever the login's outcome, the first run's new database, and where the focus goes after a
// refused login.
#include "app/LoginMemory.h"
#include "app/MyConnectForm.h"
#include "app/Program.h"
#include "app/mainform.h"
#include "data/Session.h"
#include "data/TdmS.h"
#include "db/Logins.h"
#include "forms/ScriptedUi.h"

#include "ProgramRun.h"

#include "TestDb.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using forms::ScriptedUi;
using Kind = forms::ScriptedUi::Kind;

namespace {

// Empties SETUP and inserts `rows` identical owner rows, each with ORG_ID 0 and the same city
// code. Zero rows leaves the table empty, which is the case the program treats as having no owner.
void setOwnerRows(db::Connection& c, int rows) {
    c.exec(QStringLiteral("DELETE FROM SETUP"));
    for (int i = 0; i < rows; ++i)
        c.exec(QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (0, '74000001000')"));
}

} // namespace

// Most tests build a ProgramRun on a TestDb or a temporary folder and queue scripted dialog
// handlers and answers before calling start. The queued items are then used, in order, by the
// dialogs and questions the start brings up.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // The Russian locale is set so that dates and texts match the expected strings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void cancelledLoginStillShowsMainWindow() {
        TestDb db;
        ProgramRun run(db.dir(), db.target().file);
        // The handler checks the login dialog and then rejects it, so the start goes on without a
        // connection.
        run.ui.rejectDialog([](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Регистрация"));
            // The last user name is offered ("sa" the first time), so the password box has the focus.
            QCOMPARE(loginDialog(d).userEdit()->text(), QStringLiteral("sa"));
            QCOMPARE(d.focusWidget(), loginDialog(d).passwordEdit());
        });
        // Even without a connection, start returns the main window; the period begins on the first
        // of the start day's month, here 20.01.2002 giving 01.01.2002.
        app::TfmMain& w = run.program.start(QDate(2002, 1, 20));
        QVERIFY(run.ui.problems().isEmpty());
        QCOMPARE(run.ui.texts(Kind::Dialog), QStringList{u"Регистрация"_s});
        QVERIFY(run.ui.texts(Kind::Error).isEmpty());
        QVERIFY(!run.session.isConnected());
        QCOMPARE(run.session.run().PeriodBegin, QDate(2002, 1, 1));

        // Windows that need the database say so; the period needs none.
        run.ui.clearShown();
        w.command(app::mainCommands::People)->trigger();
        w.command(app::mainCommands::Owner)->trigger();
        w.command(app::mainCommands::Reference1)->trigger();
        QCOMPARE(run.ui.texts(Kind::Error), QStringList(3, QStringLiteral("Нет соединения с базой данных")));
        // A reject is queued before the period command because the period dialog opens even
        // without a database, and a queued handler must be waiting for it.
        run.ui.rejectDialog();
        w.command(app::mainCommands::Period)->trigger();
        // The last shown entry is the period dialog, recorded under its title.
        QCOMPARE(run.ui.last().text, QStringLiteral("Установка отчетного периода"));
        QVERIFY(run.ui.problems().isEmpty());
    }

    void threeWrongPasswords() {
        TestDb db;
        ProgramRun run(db.dir(), db.target().file);
        bool openAfterTwo = false;
        run.ui.dialog([&](QDialog& d) {
            // The helper makes two attempts with the wrong password; the third comes from the
            // button click, after which the dialog is no longer expected to stay open.
            typeAndConnect(QStringLiteral("sa"), QStringLiteral("wrong"), 2)(d);
            openAfterTwo = d.isVisible();
            loginDialog(d).connectButton()->click();
        });
        run.program.start();
        QVERIFY(openAfterTwo);
        // Each of the three refusals shows the number 1017 followed by an error message.
        QCOMPARE(run.ui.texts(Kind::Number), QStringList(3, QStringLiteral("1017")));
        QCOMPARE(run.ui.texts(Kind::Error).size(), 3);
        // Each number box comes before its message.
        QCOMPARE(run.ui.shown().at(1).kind, Kind::Number);
        QCOMPARE(run.ui.shown().at(2).kind, Kind::Error);
        QVERIFY(!run.session.isConnected());
        QVERIFY(run.program.mainWindow());
        QVERIFY(run.ui.problems().isEmpty());
        // "sa" is the name offered by default, so this shows nothing new was stored; the server
        // list also stays empty.
        QCOMPARE(run.memory.lastUser(), QStringLiteral("sa")); // nothing remembered from a failure
        QVERIFY(run.memory.servers().isEmpty());
    }

    void goodLogin() {
        TestDb db;
        setOwnerRows(db.conn(), 1);
        ProgramRun run(db.dir(), db.target().file);
        run.ui.dialog([&](QDialog& d) {
            typeAndConnect(QStringLiteral("sa"), QStringLiteral("wrong"))(d);
            // One wrong password followed by the right one, so exactly one number box is expected
            // below.
            typeAndConnect(QStringLiteral("sa"), db.credentials().password)(d);
        });
        run.program.start();
        QVERIFY(run.ui.problems().isEmpty());
        QVERIFY(run.session.isConnected());
        QCOMPARE(run.ui.texts(Kind::Number), QStringList{u"1017"_s});
        QCOMPARE(run.ui.texts(Kind::Dialog), QStringList{u"Регистрация"_s}); // one owner row: no settings
        QCOMPARE(run.session.run().SessionUser, QStringLiteral("sa"));
        QCOMPARE(run.session.run().OwnerCityCode, QStringLiteral("74000001000"));
        // The program is expected to hold a settings dialog object even though, with one owner
        // row, it was never shown.
        QVERIFY(run.program.setupDialog());
        // Each level of the general reference books re-reads the list of books with that level.
        for (int level : {1, 2}) {
            run.ui.rejectDialog(
                [](QDialog& d) { QCOMPARE(d.windowTitle(), QStringLiteral("Общие справочники")); });
            run.program.mainWindow()
                ->command(level == 1 ? app::mainCommands::Reference1 : app::mainCommands::Reference2)
                ->trigger();
            data::Dataset& coder = run.session.module()->taCoder();
            QSqlQuery q = db.conn().exec(
                QStringLiteral("SELECT COUNT(*) FROM CODER WHERE PARENT=-1 AND COD_COD=0 AND LEVEL=%1")
                    .arg(level));
            QVERIFY(q.next());
            QCOMPARE(coder.recordCount(), q.value(0).toInt());
            // Every loaded row must carry the level that was asked for, not just the right number
            // of rows.
            for (int r = 0; r < coder.recordCount(); ++r)
                QCOMPARE(coder.valueAt(r, coder.fieldIndex(QStringLiteral("LEVEL"))).toInt(), level);
        }
        // The registry's windows open on the session.
        run.ui.rejectDialog();
        run.program.mainWindow()->command(app::mainCommands::People)->trigger();
        QCOMPARE(run.ui.last().text, QStringLiteral("Работа с медицинскими картами амбулаторного больного"));
        QVERIFY(run.ui.problems().isEmpty());
        // The next start offers this user and this server, never the password.
        QCOMPARE(run.memory.lastUser(), QStringLiteral("sa"));
        QCOMPARE(run.memory.lastServer(), db.target().file);
        // A fresh login form with no attempt function reads only the remembered values, as the
        // next start would.
        app::TfmMyConnect again(run.ui, run.memory, {}, {});
        QCOMPARE(again.serverBox()->currentText(), db.target().file);
        QVERIFY(again.passwordEdit()->text().isEmpty());
        QVERIFY(again.serverBox()->findText(db.target().file) >= 0);
        // The default database file is offered alongside the remembered one.
        QVERIFY(again.serverBox()->findText(app::LoginMemory::defaultDatabaseFile()) >= 0);
    }

    // An after-connect step that fails counts as a refused attempt although the session is open:
    // number, message, the dialog stays; the same entries again close it at once.
    void failedAfterConnectStepCountsAsAnAttempt() {
        TestDb db;
        setOwnerRows(db.conn(), 1);
        // Dropping SMO makes an after-connect step fail while the connection itself succeeds.
        db.conn().exec(QStringLiteral("DROP TABLE SMO"));
        ProgramRun run(db.dir(), db.target().file);
        bool openAfterFirst = false;
        run.ui.dialog([&](QDialog& d) {
            typeAndConnect(QStringLiteral("sa"), db.credentials().password)(d);
            openAfterFirst = d.isVisible();
            // The second click repeats the same entries; the comment above this test says that
            // closes the dialog at once.
            loginDialog(d).connectButton()->click();
        });
        run.program.start();
        QVERIFY(run.ui.problems().isEmpty());
        QVERIFY(openAfterFirst);
        QCOMPARE(run.ui.texts(Kind::Number).size(), 1);
        QCOMPARE(run.ui.texts(Kind::Error).size(), 1);
        QVERIFY(run.session.isConnected());
        // The session stays open even though the after-connect step did not finish.
        QVERIFY(!run.session.afterConnectDone());
    }

    void newDatabaseFromTheLoginDialog() {
        QTemporaryDir dir;
        // The file sits in a subfolder that does not exist yet, so making the database must also
        // create the folder.
        const QString file = dir.filePath(QStringLiteral("first/rodmi.sqlite"));
        ProgramRun run(dir.path(), file);
        const QString user = QStringLiteral("Регистратор");
        const QString password = QStringLiteral("пароль-1");
        // Without a password nothing is made; with one the database is made and logged into.
        run.ui.dialog([&](QDialog& d) {
            // With an empty password, no file is made and the focus moves to the password box.
            typeAndConnect(user, QString())(d);
            QVERIFY(!QFileInfo::exists(file));
            QCOMPARE(d.focusWidget(), loginDialog(d).passwordEdit());
            typeAndConnect(user, password)(d);
        });
        // Two yes answers are queued for the two questions a new database raises; the reject that
        // follows closes the owner settings shown for the empty registry.
        run.ui.yes();
        run.ui.yes();
        run.ui.rejectDialog(); // a new registry has no owner yet: the settings come up
        run.program.start();
        QVERIFY2(run.ui.problems().isEmpty(), qPrintable(run.ui.problems().join(u'\n')));
        QCOMPARE(run.ui.texts(Kind::Question).size(), 2);
        QVERIFY(run.ui.texts(Kind::Question).at(0).endsWith(QStringLiteral("Создать новую базу данных?")));
        QCOMPARE(run.ui.texts(Kind::Dialog), (QStringList{u"Регистрация"_s, u"Настройки программы"_s}));
        QVERIFY(run.session.isConnected());
        QVERIFY(QFileInfo::exists(file));
        // The new file is opened directly with the new user's entries; the login check must accept
        // that password and refuse any other.
        auto c = db::Connection::open(db::Target::parse(file), {user, password, false});
        QVERIFY(db::logins::check(*c, user, password));
        QVERIFY(!db::logins::check(*c, user, QStringLiteral("другой")));
    }

    void declinedNewDatabaseMakesNothing() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("rodmi.sqlite"));
        ProgramRun run(dir.path(), file);
        // The login dialog is expected to end Rejected after the single attempt, because the
        // question is answered no.
        run.ui.dialog(typeAndConnect(QStringLiteral("sa"), QStringLiteral("x")), QDialog::Rejected);
        run.ui.no();
        run.program.start();
        QVERIFY(run.ui.problems().isEmpty());
        QVERIFY(!QFileInfo::exists(file));
        // No number box appears, because declining the new database means no login attempt is
        // made.
        QVERIFY(run.ui.texts(Kind::Number).isEmpty()); // no attempt was made
    }

    // Where the focus goes after a refusal, by the error's number and the box that had it.
    void focusByErrorNumber_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("focusBefore");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("1005") << 1005 << "ServerBox"
                              << "PasswordEdit";
        QTest::newRow("1017 from the button") << 1017 << "ConnectBtn"
                                              << "PasswordEdit";
        QTest::newRow("1017 from the user name") << 1017 << "UserEdit"
                                                 << "UserEdit";
        QTest::newRow("12154") << 12154 << "UserEdit"
                               << "ServerBox";
        QTest::newRow("12203") << 12203 << "PasswordEdit"
                               << "ServerBox";
        QTest::newRow("other") << 18456 << "UserEdit"
                               << "UserEdit";
    }

    void focusByErrorNumber() {
        QFETCH(int, number);
        QFETCH(QString, focusBefore);
        QFETCH(QString, focusAfter);
        QTemporaryDir dir;
        ScriptedUi ui;
        auto memory = app::LoginMemory::inFile(dir.filePath(QStringLiteral("login.ini")));
        // The attempt function always refuses, with the given number and a focus taken from
        // data::focusForError. The two 1017 rows show the resulting focus also depends on which
        // box had it before.
        app::TfmMyConnect f(
            ui, memory,
            [number](const data::LoginEntries&) {
                data::AttemptResult r;
                r.databaseError = true;
                r.number = number;
                r.text = QStringLiteral("отказ");
                r.focus = data::focusForError(number);
                return r;
            },
            {}, dir.path()); // a folder is no database file to offer
        f.show();
        auto* before = f.findChild<QWidget*>(focusBefore);
        QVERIFY(before);
        before->setFocus();
        // The attempt is run directly rather than by clicking, so the focus set just before is the
        // one the refusal sees.
        f.tryConnect();
        QCOMPARE(f.focusWidget()->objectName(), focusAfter);
        QCOMPARE(ui.texts(Kind::Number), QStringList{QString::number(number)});
        QCOMPARE(ui.texts(Kind::Error), QStringList{u"отказ"_s});
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
