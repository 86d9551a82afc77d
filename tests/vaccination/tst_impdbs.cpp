// The import window driven offscreen with the scripted Ui on a real registry: the file chosen, the
// status, "N из M" and the per cent bar, one import at a time, closing during an import, and one
// summary for a refused file.
#include "../support/TestModule.h"
#include "DbfWriter.h"
#include "forms/ScriptedUi.h"
#include "vaccination/Impdbs.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

using forms::ScriptedUi;
using vaccination::TfmImport;

namespace {
// Builds one register row with a slot for every field of the register layout; only NUMBER, FAMILY,
// DATE and ID are filled, and the rest stay null. NUMBER is kept apart from ID, so for example id
// 3 gives number 103.
QVariantList entry(int id, const QVariant& birth) {
    QVariantList r(DbfWriter::registerFields().size());
    r[1] = 100 + id;                // NUMBER
    r[2] = QStringLiteral("ЖУКОВ"); // FAMILY
    r[5] = birth;                   // DATE
    r[22] = id;                     // ID
    return r;
}
} // namespace

class TstImpdbs : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Each call rewrites the same REESTR.DBF in the test's temporary folder, so a later file
    // replaces the earlier one. A failed write stops the whole run instead of letting a test read
    // a stale file.
    QString file(const QList<QVariantList>& rows) {
        const QString path = m_dir.filePath(QStringLiteral("REESTR.DBF"));
        if (!DbfWriter::save(path, DbfWriter::registerFields(), rows))
            qFatal("cannot write the register file");
        return path;
    }

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void importShowsItsProgressAndKeepsToOneAtATime() {
        TestModule md(QDate(2024, 3, 1));
        ScriptedUi ui;
        TfmImport w(*md.m, ui);
        w.show();
        auto* importBtn = w.findChild<QPushButton*>(u"ImportBtn"_s);
        auto* fileBtn = w.findChild<QToolButton*>(u"FileBtn"_s);
        auto* bar = w.findChild<QProgressBar*>(u"ProgressBar"_s);
        QVERIFY(importBtn && fileBtn && bar);

        // Scripts the path that the file chooser opened by FileBtn will return. The checks below
        // confirm the caption the chooser showed and the name the window took.
        ui.file(
            file({entry(1, QDate(2000, 1, 1)), entry(2, QDate(2000, 1, 2)), entry(3, QDate(2000, 1, 3))}));
        fileBtn->click();
        QCOMPARE(ui.last().caption, u"Выберите имя файла реестра населения"_s);
        QVERIFY(w.fileName().endsWith(u"REESTR.DBF"_s));

        // Between records: the import and the chooser are disabled, a second "Импорт" does
        // nothing, and closing asks; "no" goes on.
        QList<int> percents;
        QStringList progress;
        bool disabledMeanwhile = true;
        // Runs on every bar change. With three records the values are 33, 67 and 100. At 33 it
        // tries a second import, scripts "no" and asks to close. The checks after the import then
        // expect exactly one question and the window still shown.
        connect(bar, &QProgressBar::valueChanged, &w, [&](int v) {
            percents << v;
            progress << w.findChild<QLabel*>(u"CurrentLabel"_s)->text() + u" из "_s +
                            w.findChild<QLabel*>(u"TotalLabel"_s)->text();
            // Joined with &&, so a button found enabled at any single step fails the check.
            disabledMeanwhile = disabledMeanwhile && !importBtn->isEnabled() && !fileBtn->isEnabled();
            if (v == 33) {
                w.runImport();
                ui.no();
                w.reject();
            }
        });
        // The checks right after the click need the whole import to have run inside this call.
        importBtn->click();
        QCOMPARE(percents, QList<int>({33, 67, 100}));
        QCOMPARE(progress, QStringList({u"1 из 3"_s, u"2 из 3"_s, u"3 из 3"_s}));
        QVERIFY(disabledMeanwhile);
        QCOMPARE(ui.texts(ScriptedUi::Kind::Question).size(), 1);
        QVERIFY(w.isVisible());
        QCOMPARE(w.findChild<QLabel*>(u"StatusLabel"_s)->text(),
                 u"Импорт реестра населения успешно завершен."_s);
        QVERIFY(w.findChild<QLabel*>(u"CurrentLabel"_s)->text().isEmpty());
        QCOMPARE(md.count(u"SELECT count(*) FROM REESTR"_s), 3);
        QVERIFY(importBtn->isEnabled() && fileBtn->isEnabled());
        QVERIFY2(ui.problems().isEmpty(), qPrintable(ui.problems().join(u'\n')));
    }

    void refusedFileIsOneSummaryAndAbandonedImportChangesNothing() {
        TestModule md(QDate(2024, 3, 1));
        // A row already in the register shows what the checks expect afterwards. A count of 1
        // later means neither the refused file nor the abandoned import changed the register.
        md.c().exec(u"INSERT INTO REESTR (ID, FIO) VALUES (1, 'СТАРЫЙ')"_s);
        ScriptedUi ui;
        TfmImport w(*md.m, ui);
        w.show();
        QList<QVariantList> rows;
        for (int i = 1; i <= 8; ++i)
            rows << entry(i, i % 3 == 0 ? QVariant(QByteArray("20001399")) : QVariant(QDate(2000, 1, i)));
        w.setFileName(file(rows));
        w.runImport();
        QCOMPARE(ui.texts(ScriptedUi::Kind::Error).size(), 1);
        QVERIFY2(ui.last().text.startsWith(u"Реестр населения не обновлен: отклонено записей 2 из 8"_s),
                 qPrintable(ui.last().text));
        QCOMPARE(md.count(u"SELECT count(*) FROM REESTR"_s), 1);

        // Closed during a good file, and the user abandons it: nothing changes, the window closes.
        rows.clear();
        for (int i = 1; i <= 8; ++i)
            rows << entry(i, QDate(2000, 1, i));
        w.setFileName(file(rows));
        auto* bar = w.findChild<QProgressBar*>(u"ProgressBar"_s);
        // With eight records the first step sets the bar to 12. At that step the lambda scripts
        // "yes" to abandoning and closes the window.
        connect(bar, &QProgressBar::valueChanged, &w, [&](int v) {
            if (v == 12) {
                ui.yes();
                w.reject();
            }
        });
        // The file is good this time, so only the abandon explains the unchanged count and the
        // hidden window.
        w.runImport();
        QVERIFY(!w.isVisible());
        QCOMPARE(md.count(u"SELECT count(*) FROM REESTR"_s), 1);
        QVERIFY2(ui.problems().isEmpty(), qPrintable(ui.problems().join(u'\n')));
    }
};

QTEST_MAIN(TstImpdbs)
#include "tst_impdbs.moc"
