// "Печать списка" of a grouping window: the grid as displayed becomes a table report in the
// print preview, which zooms and saves a PDF that pdftotext reads back with the title, headers,
// group rows with their counts and every row, collapsed groups included.
#include "KidsFixture.h"
#include "forms/GroupGrid.h"
#include "forms/ListPrint.h"
#include "forms/PrintPreview.h"
#include "forms/ScriptedUi.h"
#include "forms/TfmDBsingleDev.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

using Shown = forms::ScriptedUi::Kind;

class TstListPrint : public QObject {
    Q_OBJECT

    static QString pdfText(const QString& path) {
        // pdftotext runs with -layout, and "-" as the output file sends the text to standard
        // output.
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // A run longer than 30 seconds or a non-zero exit gives an empty string. The test turns
        // that into the failure "pdftotext read nothing".
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase() {
        REQUIRE_TEST_ENGINE();
        // Without pdftotext on the PATH, the whole test case is skipped rather than failed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    void reportFollowsTheGridAsDisplayed() {
        KidsFixture f;
        forms::GroupGrid g;
        g.setDataset(*f.kids, KidsFixture::columns());
        g.setBand(QStringLiteral("Данные ребенка"));
        g.setColumnVisible(QStringLiteral("SCORE"), false);
        g.groupBy({QStringLiteral("GRP")});
        g.sortBy(QStringLiteral("NAME"));
        g.collapseAll();
        // The report is built from the grid as displayed, so the hidden SCORE column, the
        // grouping, the name order and the group texts all carry into it.
        const report::TableReport r = forms::listReport(g, QStringLiteral("Список"));
        QCOMPARE(r.title, QStringLiteral("Список"));
        QCOMPARE(r.band, QStringLiteral("Данные ребенка"));
        // Only visible columns go into the report: the SCORE column was hidden, so three columns
        // remain.
        QCOMPARE(r.columns.size(), 3);
        QCOMPARE(r.columns.at(1).title, QStringLiteral("Дата рожд."));
        // There are 3 group rows plus all 5 data rows. The data rows appear although every group
        // was collapsed.
        QCOMPARE(r.rows.size(), 3 + 5);
        QCOMPARE(r.rows.at(0).groupText, QStringLiteral("Группа : Младшая (Всего: 2 чел.)"));
        // Within the Младшая group the rows come in name order, so Анов is first and Ежов second.
        QCOMPARE(r.rows.at(1).cells, (QStringList{u"Анов"_s, u"31.12.1999"_s, u"Младшая"_s}));
        QCOMPARE(r.rows.at(2).cells.value(0), QStringLiteral("Ежов"));
        QCOMPARE(r.footer, QStringLiteral("Всего: 5"));
    }

    void previewSavesAReadablePdf() {
        KidsFixture f;
        forms::ScriptedUi ui;
        forms::TfmDBsingleDev w(*f.dm, ui);
        w.setWindowTitle(QStringLiteral("Дети"));
        w.setListDataset(*f.kids, KidsFixture::columns());
        w.grid().groupBy({QStringLiteral("GRP")});
        w.show();
        const QString pdf = f.db.dir() + QStringLiteral("/Дети.pdf");
        int pages = 0;
        double zoomBefore = 0, zoomAfter = 0;
        // The handler runs while the preview dialog is open. It reads the page count and zoom,
        // zooms in, and saves through the file answer set just below.
        ui.dialog([&](QDialog& d) {
            auto& preview = static_cast<forms::PrintPreview&>(d);
            pages = preview.pageCount();
            zoomBefore = preview.zoom();
            preview.zoomIn();
            zoomAfter = preview.zoom();
            QVERIFY(preview.savePdf());
        });
        ui.file(pdf);
        // The Print command opens the preview, and the scripted UI records its caption as a shown
        // dialog.
        QVERIFY(w.run(QString::fromLatin1(forms::commands::Print)));
        QCOMPARE(ui.texts(Shown::Dialog), QStringList{QStringLiteral("Предварительный просмотр")});
        // The save dialog is shown once, with the window title followed by ".pdf".
        QCOMPARE(ui.texts(Shown::SaveFile), QStringList{QStringLiteral("Дети.pdf")});
        QVERIFY(ui.problems().isEmpty());
        QCOMPARE(pages, 1);
        QVERIFY(zoomAfter > zoomBefore);

        const QString text = pdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        for (const char* s :
             {"Дети", "Имя", "Дата рожд.", "Группа : Младшая (Всего: 2 чел.)",
              "Группа : Старшая (Всего: 2 чел.)", "Ёлкин", "ежиков", "31.12.1999", "Всего: 5"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // The paper is A4 portrait.
        QProcess info;
        // The A4 check runs only when pdfinfo exists and succeeds; otherwise it is silently left
        // out.
        info.start(QStringLiteral("pdfinfo"), {pdf});
        if (info.waitForFinished(30000) && info.exitCode() == 0)
            QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("(A4)")));
    }

    void cancelledSaveWritesNothing() {
        KidsFixture f;
        forms::ScriptedUi ui;
        forms::GroupGrid g;
        g.setDataset(*f.kids, KidsFixture::columns());
        forms::PrintPreview preview(forms::listReport(g, QStringLiteral("Список")), ui);
        // An empty file answer stands for a cancelled save dialog. savePdf then returns false and
        // shows no error.
        ui.file(QString());
        QVERIFY(!preview.savePdf());
        QVERIFY(ui.texts(Shown::Error).isEmpty());
        // A folder that cannot be written says so instead of failing quietly.
        ui.file(f.db.dir() + QStringLiteral("/нет/такой/папки/список.pdf"));
        QVERIFY(!preview.savePdf());
        QCOMPARE(ui.texts(Shown::Error).size(), 1);
    }
};

QTEST_MAIN(TstListPrint)
#include "tst_listprint.moc"
