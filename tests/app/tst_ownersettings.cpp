// The owner-settings dialog as the start and its command show it, the address cascade inside it,
// the owner values it leaves for the run, and the reporting period dialog.
#include "app/DatePicker.h"
#include "app/Period.h"
#include "app/Setupf.h"
#include "app/mainform.h"
#include "data/TdmS.h"
#include "forms/DbEdit.h"
#include "forms/DbLookupCombo.h"
#include "reference/Orgf.h"

#include "ProgramRun.h"
#include "TestDb.h"

#include <QAction>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using Kind = forms::ScriptedUi::Kind;

namespace {

const QString chelyabinsk = QStringLiteral("74000001000");
const QString miass = QStringLiteral("74000004000");
const QString turgoyak = QStringLiteral("74000004001");

void setOwnerRows(db::Connection& c, int rows, const QString& city = QStringLiteral("74000001000")) {
    c.exec(QStringLiteral("DELETE FROM SETUP"));
    for (int i = 0; i < rows; ++i)
        c.exec(QStringLiteral("INSERT INTO SETUP (ORG_ID, CODECITY) VALUES (%1, '%2')").arg(i).arg(city));
}

app::TfmSetup& setupOf(QDialog& d) {
    return static_cast<app::TfmSetup&>(d);
}

// Types into a bound edit as a user does, one key event per character.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Chooses the row of `code` in a chooser as the user does.
void choose(forms::DbLookupCombo* chooser, const QString& code) {
    chooser->setKey(code);
    QVERIFY2(chooser->currentIndex() >= 0, qPrintable(code));
    emit chooser->activated(chooser->currentIndex());
}

QString stored(db::Connection& c, const QString& sql) {
    QSqlQuery q = c.exec(sql);
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace

class TestOwnerSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Not exactly one owner row: the login brings up the settings; OK writes the owner and sets
    // the run's owner values, which the address lookups of the session then follow.
    void shownUnlessOneOwnerRow_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0;
        QTest::newRow("two") << 2;
    }

    void shownUnlessOneOwnerRow() {
        QFETCH(int, rows);
        TestDb db;
        setOwnerRows(db.conn(), rows);
        ProgramRun run(db.dir(), db.target().file);
        run.ui.dialog(typeAndConnect(QStringLiteral("sa"), db.credentials().password));
        run.ui.acceptDialog([&](QDialog& d) {
            auto& s = setupOf(d);
            QCOMPARE(d.windowTitle(), QStringLiteral("Настройки программы"));
            QCOMPARE(d.focusWidget()->objectName(), QStringLiteral("ORG_IDEDIT"));
            // Without an organization the owner cannot be kept.
            if (rows == 0) {
                d.accept();
                QCOMPARE(run.ui.texts(Kind::Error).size(), 1);
                QVERIFY(d.isVisible());
                run.ui.clearShown();
            }
            // The organization the list stands on, chosen in the organizations window.
            run.ui.dialog(
                [](QDialog& orgs) { QVERIFY(static_cast<reference::TfmOrg&>(orgs).run("VybBtn")); });
            QTest::mouseClick(s.orgButton(), Qt::LeftButton);
            // The districts are those of region 74 whatever the owner has.
            QVERIFY(s.districtChooser()->count() > 3);
            choose(s.districtChooser(), miass);
            QCOMPARE(s.settlementChooser()->count(), 3);
            choose(s.settlementChooser(), turgoyak);
            type(d.findChild<QLineEdit*>(QStringLiteral("ORG_NAMEEDIT")), QStringLiteral("ГБУЗ №1"));
        });
        run.program.start();
        QVERIFY2(run.ui.problems().isEmpty(), qPrintable(run.ui.problems().join(u'\n')));
        QVERIFY(run.ui.texts(Kind::Error).isEmpty());
        QCOMPARE(run.session.run().OwnerCityCode, turgoyak);
        const QString org = stored(db.conn(), QStringLiteral("SELECT MIN(ORG_ID) FROM SETUP"));
        QVERIFY(!org.isEmpty());
        QCOMPARE(run.session.run().OwnerOrgId, org.toInt());
        QVERIFY(run.session.afterConnectDone());
        // The streets of the session follow the new owner's settlement.
        QCOMPARE(run.session.module()->quStreet().param(QStringLiteral("S")).toString(), turgoyak);
        QCOMPARE(stored(db.conn(), QStringLiteral("SELECT COUNT(*) FROM SETUP")),
                 QString::number(rows ? rows : 1));
        QCOMPARE(stored(db.conn(), QStringLiteral("SELECT MIN(CODECITY) FROM SETUP")), turgoyak);
        QCOMPARE(stored(db.conn(), QStringLiteral("SELECT ORG_NAME FROM SPRORG WHERE ORG_ID = %1").arg(org)),
                 QStringLiteral("ГБУЗ №1"));
    }

    // The command shows the same dialog again; "Отмена" discards what was typed and chosen and
    // leaves the owner values alone.
    void cancelKeepsOwner() {
        TestDb db;
        setOwnerRows(db.conn(), 1, turgoyak);
        ProgramRun run(db.dir(), db.target().file);
        run.ui.dialog(typeAndConnect(QStringLiteral("sa"), db.credentials().password));
        app::TfmMain& w = run.program.start();
        QCOMPARE(run.session.run().OwnerCityCode, turgoyak);

        run.ui.rejectDialog([&](QDialog& d) {
            auto& s = setupOf(d);
            QCOMPARE(s.districtChooser()->key().toString(), miass);
            QCOMPARE(s.settlementChooser()->key().toString(), turgoyak);
            choose(s.districtChooser(), chelyabinsk);
            QCOMPARE(s.settlementChooser()->currentIndex(), -1);
            choose(s.settlementChooser(), chelyabinsk);
        });
        w.command(QStringLiteral("SetupBtn"))->trigger();
        QCOMPARE(run.session.run().OwnerCityCode, turgoyak);
        QCOMPARE(stored(db.conn(), QStringLiteral("SELECT CODECITY FROM SETUP")), turgoyak);
        QVERIFY(!run.session.module()->taSetup().isEditing());

        // Shown again, it starts from the stored record, not from the abandoned choice.
        run.ui.rejectDialog(
            [&](QDialog& d) { QCOMPARE(setupOf(d).settlementChooser()->key().toString(), turgoyak); });
        w.command(QStringLiteral("SetupBtn"))->trigger();
        QVERIFY(run.ui.problems().isEmpty());
    }

    // An organization chosen from the list is written at once and shows its own columns; it
    // stays chosen even when the dialog is then cancelled.
    void chosenOrganizationIsWrittenAtOnce() {
        TestDb db;
        setOwnerRows(db.conn(), 1);
        ProgramRun run(db.dir(), db.target().file);
        run.ui.dialog(typeAndConnect(QStringLiteral("sa"), db.credentials().password));
        app::TfmMain& w = run.program.start();
        const QString otherId = stored(db.conn(), QStringLiteral("SELECT MAX(ORG_ID) FROM SPRORG"));
        const QString otherName =
            stored(db.conn(), QStringLiteral("SELECT ORG_NAME FROM SPRORG WHERE ORG_ID = %1").arg(otherId));
        QVERIFY(otherId.toInt() > 0);

        run.ui.rejectDialog([&](QDialog& d) {
            run.ui.dialog([&](QDialog& pick) {
                auto& orgs = static_cast<reference::TfmOrg&>(pick);
                QCOMPARE(orgs.windowTitle(), QStringLiteral("Организации/Учреждения"));
                data::Dataset& list = *orgs.listDataset();
                QCOMPARE(list.value(QStringLiteral("ORG_ID")).toInt(),
                         0); // it opens on the owner's organization
                QVERIFY(orgs.command(QStringLiteral("VybBtn"))->isEnabled());
                QCOMPARE(orgs.command(QStringLiteral("VybBtn"))->text(), QStringLiteral("Выбор организации"));
                QVERIFY(list.locate(QStringLiteral("ORG_ID"), otherId.toInt()));
                QVERIFY(orgs.run(QStringLiteral("VybBtn")));
            });
            QTest::mouseClick(setupOf(d).orgButton(), Qt::LeftButton);
            QCOMPARE(d.findChild<forms::DbEdit*>(QStringLiteral("ORG_NAMEEDIT"))->text(), otherName);
            QVERIFY(run.session.module()->taSetup().isEditing());
        });
        w.command(QStringLiteral("SetupBtn"))->trigger();
        QVERIFY2(run.ui.problems().isEmpty(), qPrintable(run.ui.problems().join(u'\n')));
        QCOMPARE(stored(db.conn(), QStringLiteral("SELECT ORG_ID FROM SETUP")), otherId);
    }

    // A write the database refuses keeps the dialog open with what was typed, and the run's owner
    // values stay those of the stored record.
    void refusedWriteKeepsDialogAndOwner() {
        if (TestDb::onServer())
            QSKIP("the refusal is made by breaking the embedded owner table");
        TestDb db;
        setOwnerRows(db.conn(), 1);
        ProgramRun run(db.dir(), db.target().file);
        run.ui.dialog(typeAndConnect(QStringLiteral("sa"), db.credentials().password));
        app::TfmMain& w = run.program.start();
        bool stillOpen = false;
        run.ui.rejectDialog([&](QDialog& d) {
            auto& s = setupOf(d);
            choose(s.districtChooser(), miass);
            choose(s.settlementChooser(), turgoyak);
            run.session.connection()->exec(QStringLiteral("DROP TRIGGER SETUPV_UPD"));
            run.session.connection()->exec(
                QStringLiteral("CREATE TRIGGER SETUPV_UPD INSTEAD OF UPDATE ON SETUPV BEGIN "
                               "SELECT RAISE(ABORT, 'запись владельца защищена'); END"));
            d.accept();
            stillOpen = d.result() != QDialog::Accepted;
            QCOMPARE(s.settlementChooser()->key().toString(), turgoyak);
        });
        w.command(QStringLiteral("SetupBtn"))->trigger();
        QVERIFY(stillOpen);
        QCOMPARE(run.ui.texts(Kind::Error).size(), 1);
        QVERIFY(run.ui.texts(Kind::Error).first().contains(QStringLiteral("запись владельца защищена")));
        QCOMPARE(run.session.run().OwnerCityCode, chelyabinsk);
        QCOMPARE(stored(db.conn(), QStringLiteral("SELECT CODECITY FROM SETUP")), chelyabinsk);
    }

    // The period dialog opens on the run's period and keeps what was last confirmed, even an end
    // before the beginning; "Отмена" changes nothing; two-digit years fall in 1950-2049.
    void periodKeepsLastConfirmed() {
        QTemporaryDir dir;
        ProgramRun run(dir.path(), {}, QDate(2006, 9, 15));
        run.ui.rejectDialog();
        app::TfmMain& w = run.program.start(QDate(2006, 9, 15));
        auto enter = [](const QString& begin, const QString& end) {
            return [=](QDialog& d) {
                auto& p = static_cast<app::TfmPeriod&>(d);
                p.beginPicker()->lineEdit()->setText(begin);
                p.endPicker()->lineEdit()->setText(end);
            };
        };
        QList<std::pair<QDate, QDate>> seen;
        auto record = [&](QDialog& d) {
            auto& p = static_cast<app::TfmPeriod&>(d);
            seen.append({p.beginPicker()->date(), p.endPicker()->date()});
        };
        run.ui.acceptDialog([&](QDialog& d) {
            record(d);
            QCOMPARE(d.focusWidget(), static_cast<app::TfmPeriod&>(d).beginPicker()->lineEdit());
            enter(QStringLiteral("31.12.2006"), QStringLiteral("01.01.06"))(d);
        });
        run.ui.rejectDialog([&](QDialog& d) {
            record(d);
            enter(QStringLiteral("01.01.2000"), QStringLiteral("02.01.2000"))(d);
        });
        run.ui.acceptDialog(record);
        for (int i = 0; i < 3; ++i)
            w.command(QStringLiteral("PeriodBtn"))->trigger();
        QVERIFY(run.ui.problems().isEmpty());
        const std::pair<QDate, QDate> confirmed{QDate(2006, 12, 31), QDate(2006, 1, 1)};
        QCOMPARE(seen.at(0), std::make_pair(QDate(2006, 9, 1), QDate(2006, 9, 15)));
        QCOMPARE(seen.at(1), confirmed);
        QCOMPARE(seen.at(2), confirmed);
        QCOMPARE(run.session.run().PeriodBegin, confirmed.first);
        QCOMPARE(run.session.run().PeriodEnd, confirmed.second);
        QCOMPARE(run.session.run().CurrentDate, QDate(2006, 9, 15));
    }

    // A box without a date keeps the dialog open and the period as it was.
    void periodRefusesAnEmptyBox() {
        forms::ScriptedUi ui;
        data::RunValues run = data::RunValues::atStart(QDate(2006, 9, 15));
        app::TfmPeriod p(ui, run);
        p.show();
        p.endPicker()->lineEdit()->setText(QString());
        p.accept();
        QCOMPARE(ui.texts(Kind::Error).size(), 1);
        QVERIFY(p.isVisible());
        QCOMPARE(p.focusWidget(), p.endPicker()->lineEdit());
        QCOMPARE(run.PeriodEnd, QDate(2006, 9, 15));
    }
};

QTEST_MAIN(TestOwnerSettings)
#include "tst_ownersettings.moc"
