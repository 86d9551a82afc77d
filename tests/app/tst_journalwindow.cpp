// "Журнал изменений" and "Резервная копия" from the service menu: a vaccination deleted by
// mistake found in the journal with its values side by side and put back; a person's history
// holds that person's changes only; a backup made of the running registry restores.
#include "TestModule.h"
#include "app/Backupf.h"
#include "app/Journalf.h"
#include "db/Backup.h"
#include "forms/ScriptedUi.h"

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QDate kToday(2026, 12, 13);

QStringList rowTexts(QTableWidget* t, int row) {
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return out;
}

} // namespace

class TstJournalWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void deletedVaccinationPutBack() {
        TestModule tm(QDate::currentDate());
        db::Connection& c = tm.c();
        const int person = addTestPerson(c, QStringLiteral("ПЕТРОВ"));
        const int other = addTestPerson(c, QStringLiteral("ДРУГОЙ"));
        const int pri =
            c.scalar(QStringLiteral("INSERT INTO PRI (INF_ID, ID, PRI_DATE, SERIA) VALUES (1, :ID, "
                                    "'2020-01-15', 'С-7') RETURNING PRI_IDS"),
                     {{u"ID"_s, person}})
                .toInt();
        c.exec(QStringLiteral("DELETE FROM PRI WHERE PRI_IDS = :K"), {{u"K"_s, pri}});

        forms::ScriptedUi ui;
        app::TfmJournal w(*tm.m, ui);
        QCOMPARE(w.windowTitle(), QStringLiteral("Журнал изменений"));
        QCOMPARE(w.list()->rowCount(), 4);
        // The last change is current: the deletion, its values under "Было".
        const int last = w.list()->currentRow();
        QCOMPARE(last, 3);
        QCOMPARE(rowTexts(w.list(), last).mid(2, 3),
                 (QStringList{u"PRI"_s, QString::number(pri), QStringLiteral("удаление")}));
        QCOMPARE(rowTexts(w.details(), 3), (QStringList{u"PRI_DATE"_s, u"15.01.2020"_s, u""_s}));
        auto* restore = w.findChild<QPushButton*>(QStringLiteral("RestoreBtn"));
        QVERIFY(restore->isEnabled());

        ui.no();
        restore->click();
        QCOMPARE(tm.count(QStringLiteral("SELECT COUNT(*) FROM PRI")), 0);
        ui.yes();
        restore->click();
        QVERIFY(ui.problems().isEmpty());
        QCOMPARE(tm.count(QStringLiteral("SELECT COUNT(*) FROM PRI WHERE ID = :ID AND SERIA = 'С-7'"),
                          {{u"ID"_s, person}}),
                 1);
        QVERIFY(ui.last().text.startsWith(QStringLiteral("Прививка восстановлена")));
        QCOMPARE(w.list()->rowCount(), 5);
        QVERIFY(!restore->isEnabled()); // the current row is now the restoring insert

        // A person's history: that person only.
        tm.m->loadPerson(other);
        ui.dialog(
            [](QDialog& d) {
                auto* list = d.findChild<QTableWidget*>(QStringLiteral("JournalGrid"));
                QCOMPARE(d.windowTitle(), QStringLiteral("История изменений"));
                QCOMPARE(list->rowCount(), 1);
                QCOMPARE(list->item(0, 4)->text(), QStringLiteral("добавление"));
            },
            QDialog::Rejected);
        app::showPersonHistory(*tm.m, ui, nullptr);
        QVERIFY(ui.problems().isEmpty());
    }

    void backupFromTheMenu() {
        TestModule tm(kToday);
        addTestPerson(tm.c(), QStringLiteral("В КОПИИ"));
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("copy.rdb"));
        forms::ScriptedUi ui;
        ui.file(file);
        app::makeBackup(*tm.m, ui, nullptr);
        QVERIFY2(ui.problems().isEmpty(), qPrintable(ui.problems().join(QLatin1Char('\n'))));
        QVERIFY(ui.last().text.startsWith(QStringLiteral("Резервная копия записана и проверена")));
        // Made again over the same file, and restored to a working registry.
        addTestPerson(tm.c(), QStringLiteral("ВТОРОЙ"));
        ui.file(file);
        app::makeBackup(*tm.m, ui, nullptr);
        const QString restored = QDir(dir.path()).filePath(QStringLiteral("restored.sqlite"));
        db::restoreToFile(file, restored, false);
        db::Target t;
        t.file = restored;
        auto r = db::Connection::open(t, {});
        QCOMPARE(r->scalar(QStringLiteral("SELECT COUNT(*) FROM PEOPLE")).toInt(), 2);
    }
};

QTEST_MAIN(TstJournalWindow)
#include "tst_journalwindow.moc"
