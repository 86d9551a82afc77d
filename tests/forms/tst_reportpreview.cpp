// The report preview: page moves, zoom, find and save; the person's card printed from the
// program's folder into it, and refused with a message when its query file is missing or wrong.
#include "TestDb.h"

#include "forms/PrintCard.h"
#include "forms/ReportPreview.h"
#include "forms/ScriptedUi.h"
#include "report/Layout.h"
#include "report/Render.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace forms;

namespace {

report::Band oneText(report::BandType type, double height, const QString& text) {
    report::Band b;
    b.type = type;
    b.height = height;
    report::ReportObject o;
    o.rect = QRectF(0, 0, 100, 6);
    o.text = text;
    b.objects = {o};
    return b;
}

// Seven rows, two of 100 mm to a page.
report::Form sevenRows() {
    report::Form f;
    f.bands = {oneText(report::BandType::MasterData, 100, QStringLiteral("Строка [frDS.N]"))};
    return f;
}

report::ReportInputs sevenRowsData() {
    static report::MemoryTable t({QStringLiteral("N")});
    if (t.rowCount() == 0)
        for (int i = 1; i <= 7; ++i)
            t.addRow({i});
    report::ReportInputs in;
    in.addTable(QStringLiteral("frDS"), t);
    return in;
}

report::PreparedReport fourPages() {
    return report::buildReport(sevenRows(), sevenRowsData());
}

QString pageLabel(const ReportPreview& p) {
    return p.findChild<QLabel*>(QStringLiteral("PageLabel"))->text();
}

// Opening with WriteOnly truncates any existing file, so each call leaves exactly the given bytes
// at the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Each slot builds its own ScriptedUi and checks what the preview reported through it, so a
// message from one case never shows up in another.
class TstReportPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Seven rows at two per page give four pages, with indexes 0 to 3.
    void movesZoomFindSave() {
        ScriptedUi ui;
        ReportPreview p(fourPages(), QStringLiteral("Список"), ui);
        QCOMPARE(p.pageCount(), 4); // two rows of 100 mm to a page
        // A page past the end is clamped to the last index, so 5 becomes 3 and no error is raised.
        p.setPage(5);
        QCOMPARE(p.currentPage(), 3);
        p.setPage(0);
        const double z = p.zoom();
        // One zoomIn followed by one zoomOut must give back the starting zoom, which QCOMPARE
        // checks with Qt's fuzzy comparison of doubles.
        p.zoomIn();
        QVERIFY(p.zoom() > z);
        p.zoomOut();
        QCOMPARE(p.zoom(), z);
        // The lowercase query still matches "Строка 4", so the search ignores case; rows 3 and 4
        // share page index 1.
        QVERIFY(p.find(QStringLiteral("строка 4")));
        QCOMPARE(p.currentPage(), 1);
        // The search resumes after the previous hit, so the next "Строка" is row 5, the first row
        // on page index 2.
        QVERIFY(p.find(QStringLiteral("Строка")));
        QCOMPARE(p.currentPage(), 2); // the next match, after the last one found
        // A miss returns false and shows one message that quotes the query.
        QVERIFY(!p.find(QStringLiteral("нет такого")));
        QCOMPARE(ui.texts(ScriptedUi::Kind::Message),
                 QStringList{QStringLiteral("Текст «нет такого» не найден")});

        QTemporaryDir dir;
        // ui.file gives the name that the next file prompt will return; the .csv name makes save
        // write the rows as text.
        ui.file(dir.filePath(QStringLiteral("список.csv")));
        QVERIFY(p.save());
        QFile csv(dir.filePath(QStringLiteral("список.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // All seven rows appear once each, so the export covers every page and not only the one on
        // screen.
        QCOMPARE(csv.readAll().count("Строка"), 7);
        // The folder "нет" does not exist inside the temporary dir, so the save fails and reports
        // exactly one error.
        ui.file(dir.filePath(QStringLiteral("нет/список.pdf")));
        QVERIFY(!p.save());
        QCOMPARE(ui.texts(ScriptedUi::Kind::Error).size(), 1);
        // An empty name works like a cancelled prompt: save returns false and nothing is added to
        // problems().
        ui.file(QString());
        QVERIFY(!p.save());
        QVERIFY(ui.problems().isEmpty());
    }

    // The pages have the keys when the preview opens: Ctrl+End, Ctrl+Home and the page keys move
    // through the report, not through a line of text.
    void keysReachThePages() {
        ScriptedUi ui;
        ReportPreview p(fourPages(), QStringLiteral("Список"), ui);
        // The window must be active before QApplication::focusWidget() returns anything, which is
        // why the test waits for activation.
        p.show();
        p.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p));
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY(focus->objectName() != QStringLiteral("FindEdit"));
        // The keys go to whatever widget holds focus when the window opens, and this must not be
        // the find field, or Ctrl+End would only move a text cursor.
        QTest::keyClick(focus, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(p.currentPage(), 3);
        QTest::keyClick(focus, Qt::Key_PageUp);
        QCOMPARE(p.currentPage(), 2);
        QTest::keyClick(focus, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(p.currentPage(), 0);
        // Moving through pages must not pull focus away from the widget that had it.
        QCOMPARE(QApplication::focusWidget(), focus);
        // The widest count of pages is shown whole.
        auto* label = p.findChild<QLabel*>(QStringLiteral("PageLabel"));
        // The label's minimum width has to fit five-digit page counts, so its size stays fixed as
        // the numbers grow.
        QVERIFY(label->minimumWidth() >=
                label->fontMetrics().horizontalAdvance(QStringLiteral("Стр. 88888 из 88888")));
    }

    // A long report shows its first page at once and lays out the rest once that page is painted,
    // or when a command needs the whole; a rest that cannot be laid out closes the preview with
    // the reason, nothing left to print or save.
    void firstPageBeforeTheRest() {
        report::Form f = sevenRows();
        // The footer uses [TOTALPAGES], which is not known until the whole report has been laid
        // out.
        f.bands.append(
            oneText(report::BandType::PageFooter, 6, QStringLiteral("Стр [PAGE] из [TOTALPAGES]")));
        ScriptedUi ui;
        // Built from a form and its data rather than from a prepared report, the preview lays out
        // only the first page up front.
        ReportPreview shown(f, sevenRowsData(), QStringLiteral("Список"), ui);
        QVERIFY(!shown.isComplete());
        QCOMPARE(shown.pageCount(), 1);
        // Until the layout is complete, the total shows as "…" both in the page label and in the
        // printed footer text.
        QCOMPARE(pageLabel(shown), QStringLiteral("Стр. 1 из …"));
        QVERIFY(shown.report().texts().contains(QStringLiteral("Стр 1 из …")));
        shown.show();
        // Showing the window paints the first page, and that triggers the rest of the layout;
        // QTRY_VERIFY keeps polling until it is done.
        QTRY_VERIFY(shown.isComplete());
        QCOMPARE(shown.pageCount(), 4);
        QCOMPARE(pageLabel(shown), QStringLiteral("Стр. 1 из 4"));
        // Once complete, the texts equal a full buildReport of the same input, so the footer on
        // the first page now reads "из 4".
        QCOMPARE(shown.report().texts(), report::buildReport(f, sevenRowsData()).texts());

        ReportPreview moved(f, sevenRowsData(), QString(), ui);
        // The last-page command needs the whole report, so triggering it finishes the layout at
        // once, without any painting.
        moved.findChild<QAction*>(QStringLiteral("LastBtn"))->trigger();
        QVERIFY(moved.isComplete());
        QCOMPARE(moved.currentPage(), 3);
        QVERIFY(ui.problems().isEmpty());

        // The summary names a field that frDS lacks. It is only reached at the end, so the first
        // page still lays out.
        f.bands.append(oneText(report::BandType::Summary, 6, QStringLiteral("[frDS.NOSUCH]")));
        ReportPreview failing(f, sevenRowsData(), QString(), ui);
        QCOMPARE(failing.pageCount(), 1);
        // When the rest fails, completeLayout returns false and drops every page, leaving nothing
        // to print or save; exactly one error names the missing field.
        QVERIFY(!failing.completeLayout());
        QCOMPARE(failing.pageCount(), 0);
        QCOMPARE(ui.texts(ScriptedUi::Kind::Error),
                 QStringList{QStringLiteral("В отчете нет поля frDS.\"NOSUCH\"")});
    }

    // A prepared report kept as a file opens again to the same pages: texts, places, values with
    // their kinds, a chart and a cross-tab, painted alike. What is not a prepared report, or
    // comes from a newer program, is refused and the shown report stays.
    void preparedReportSavedAndReopened() {
        using namespace report;
        Form f;
        auto text = [](const QString& t, double x, double w = 40) {
            ReportObject o;
            o.rect = QRectF(x, 0, w, 6);
            o.text = t;
            o.frame = FrameAll;
            return o;
        };
        // The group header starts a new group each time frDS.INF changes value.
        Band group{BandType::GroupHeader, {}, 8, {}, QStringLiteral("frDS.INF"), false, {}};
        group.objects = {text(QStringLiteral("Инфекция: [frDS.INF]"), 0, 100)};
        Band data{BandType::MasterData, {}, 60, {}, {}, false, {}};
        data.objects = {text(QStringLiteral("[frDS.D]"), 0), text(QStringLiteral("[frDS.DOZA]"), 40),
                        text(QStringLiteral("строка\nвторая"), 80)};
        // The fill is given to the dose cell only, so a fill surviving the round trip is visible
        // in the painted image.
        data.objects[1].fill = QColor(0xee, 0xee, 0xee);
        Band summary{BandType::Summary, {}, 70, {}, {}, false, {}};
        // A chart of doses by infection and a cross-tab of infections by date.
        auto byInfection = [](ObjectKind kind, const QRectF& rect, const QString& columns) {
            ReportObject o;
            o.kind = kind;
            o.rect = rect;
            o.text = QStringLiteral("frDS.INF");
            o.expr2 = columns;
            return o;
        };
        const ReportObject chart =
            byInfection(ObjectKind::Chart, {0, 0, 120, 50}, QStringLiteral("frDS.DOZA"));
        const ReportObject cross =
            byInfection(ObjectKind::CrossTab, {0, 52, 120, 5}, QStringLiteral("frDS.D"));
        summary.objects = {chart, cross,
                           text(QStringLiteral("Всего [COUNT()], стр. [PAGE] из [TOTALPAGES]"), 0, 100)};
        // The total line is placed below the cross-tab, which begins at 52.
        summary.objects[2].rect.moveTop(62);
        f.bands = {group, data, summary};
        MemoryTable t({QStringLiteral("INF"), QStringLiteral("D"), QStringLiteral("DOZA")});
        t.addRow({QStringLiteral("Корь"), QDate(2024, 3, 1), 0.5});
        t.addRow({QStringLiteral("Корь"), QDate(2024, 4, 2), 1.0});
        t.addRow({QStringLiteral("Паротит"), QDate(2024, 3, 1), 0.25});
        ReportInputs in;
        in.addTable(QStringLiteral("frDS"), t);
        const PreparedReport original = buildReport(f, in);
        QCOMPARE(original.pageCount(), 2);

        QTemporaryDir dir;
        ScriptedUi ui;
        // The preview is saved under a .frp name, and openPrepared below reads the file back into
        // a second preview.
        ReportPreview p(original, QStringLiteral("Прививки"), ui);
        const QString path = dir.filePath(QStringLiteral("прививки.frp"));
        ui.file(path);
        QVERIFY(p.save());
        ScriptedUi other;
        // The second preview starts with a different, four-page report and has its own ScriptedUi,
        // so its errors are kept apart from the first.
        ReportPreview reopened(fourPages(), QString(), other);
        other.file(path);
        QVERIFY(reopened.openPrepared());
        const PreparedReport& back = reopened.report();
        QCOMPARE(back.pageCount(), original.pageCount());
        // Every item must match in text, rect, value with its type, and source object, and each
        // page must paint the same image at 72 dpi.
        for (int i = 0; i < original.pageCount(); ++i) {
            const auto& a = original.pages[size_t(i)].items;
            const auto& b = back.pages[size_t(i)].items;
            QCOMPARE(b.size(), a.size());
            for (size_t k = 0; k < a.size(); ++k) {
                QCOMPARE(b[k].text, a[k].text);
                QCOMPARE(b[k].rect, a[k].rect);
                QCOMPARE(b[k].value, a[k].value);
                QCOMPARE(*b[k].object, *a[k].object);
            }
            QCOMPARE(pageImage(back, i, 72), pageImage(original, i, 72));
        }
        // The cross-tab runs on to the second page, after the summary's line.
        QVERIFY(back.texts().contains(QStringLiteral("Всего 3, стр. 1 из 2")));

        const QString garbage = dir.filePath(QStringLiteral("не отчет.frp"));
        // A different root element makes the file fail as "not a saved report".
        writeFile(garbage, "<torvelinReport version=\"1\"/>");
        const QString newer = dir.filePath(QStringLiteral("новый.frp"));
        // Format version 2 is above the readable version 1, so this file is refused with its own
        // message.
        writeFile(newer, "<torvelinPreparedReport version=\"2\" width=\"210\" height=\"297\"/>");
        // The two names are chained and answered in order, one for each openPrepared call below.
        other.file(garbage).file(newer);
        QVERIFY(!reopened.openPrepared());
        QVERIFY(!reopened.openPrepared());
        QCOMPARE(other.texts(ScriptedUi::Kind::Error),
                 (QStringList{QStringLiteral("Файл не является сохраненным отчетом или поврежден"),
                              QStringLiteral("Отчет сохранен более новой версией программы (версия "
                                             "формата 2, эта программа читает версию 1)")}));
        // After both refusals, the preview still shows the report it had opened before.
        QCOMPARE(reopened.pageCount(), original.pageCount());
        QVERIFY(ui.problems().isEmpty());
        QVERIFY(other.problems().isEmpty());
    }

    void cardFromTheProgramFolder() {
        TestDb t;
        const int id =
            t.conn()
                .scalar(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX) VALUES ('ЁЛКИН ПЁТР', 1) RETURNING ID"))
                .toInt();
        QTemporaryDir dir;
        ScriptedUi ui;
        // The folder is still empty, so printing fails, and the error names the missing query file
        // 63.sql.
        QVERIFY(!printPersonReport(t.conn(), ui, nullptr, dir.path(), id, QStringLiteral("ЁЛКИН ПЁТР"), 1,
                                   report::cardFiles()));
        QVERIFY(ui.texts(ScriptedUi::Kind::Error).value(0).contains(QStringLiteral("63.sql")));

        // :ID is bound to the new person's id, and the query reads the card rows for that person
        // only.
        writeFile(dir.filePath(QStringLiteral("63.sql")),
                  "select * from F63V where ID=:ID ORDER BY NAMEINF,COD");
        int pages = 0;
        QStringList shown;
        // The callback runs with the open preview, which is then closed as Rejected; dynamic_cast
        // throws std::bad_cast if the dialog is of another class.
        ui.dialog(
            [&](QDialog& d) {
                auto& preview = dynamic_cast<ReportPreview&>(d);
                pages = preview.pageCount();
                for (const auto& item : preview.report().pages[0].items)
                    shown << item.text;
            },
            QDialog::Rejected);
        // Closing the preview as Rejected still counts as success for printPersonReport.
        QVERIFY(printPersonReport(t.conn(), ui, nullptr, dir.path(), id, QStringLiteral("ЁЛКИН ПЁТР"), 1,
                                  report::cardFiles()));
        QCOMPARE(pages, 1);
        QVERIFY(shown.contains(QStringLiteral("1. Фамилия: ЁЛКИН")));
        // No vaccinations were inserted for this person, so the card prints the empty-list text.
        QVERIFY(shown.contains(QStringLiteral("Прививок нет")));
        QVERIFY(ui.problems().isEmpty());
    }
};

// A test class declared in a .cpp file needs its moc output included, and the include below
// supplies that; QTEST_MAIN creates the application and runs every private slot.
QTEST_MAIN(TstReportPreview)
#include "tst_reportpreview.moc"
