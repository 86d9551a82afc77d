// The report preview: page moves, zoom, find and save; the person's card printed from the
// program's folder into it, and refused with a message when its query file is missing or wrong.
#include "TestDb.h"

#include "forms/PrintCard.h"
#include "forms/ReportPreview.h"
#include "forms/ScriptedUi.h"
#include "report/Layout.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace forms;

namespace {

report::PreparedReport fourPages() {
    report::Form f;
    report::Band b;
    b.type = report::BandType::MasterData;
    b.height = 100;
    report::ReportObject o;
    o.rect = QRectF(0, 0, 100, 6);
    o.text = QStringLiteral("Строка [frDS.N]");
    b.objects = {o};
    f.bands = {b};
    static report::MemoryTable t({QStringLiteral("N")});
    if (t.rowCount() == 0)
        for (int i = 1; i <= 7; ++i)
            t.addRow({i});
    report::ReportInputs in;
    in.addTable(QStringLiteral("frDS"), t);
    return report::buildReport(f, in);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstReportPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void movesZoomFindSave() {
        ScriptedUi ui;
        ReportPreview p(fourPages(), QStringLiteral("Список"), ui);
        QCOMPARE(p.pageCount(), 4); // two rows of 100 mm to a page
        p.setPage(5);
        QCOMPARE(p.currentPage(), 3);
        p.setPage(0);
        const double z = p.zoom();
        p.zoomIn();
        QVERIFY(p.zoom() > z);
        p.zoomOut();
        QCOMPARE(p.zoom(), z);
        QVERIFY(p.find(QStringLiteral("строка 4")));
        QCOMPARE(p.currentPage(), 1);
        QVERIFY(p.find(QStringLiteral("Строка")));
        QCOMPARE(p.currentPage(), 2); // the next match, after the last one found
        QVERIFY(!p.find(QStringLiteral("нет такого")));
        QCOMPARE(ui.texts(ScriptedUi::Kind::Message),
                 QStringList{QStringLiteral("Текст «нет такого» не найден")});

        QTemporaryDir dir;
        ui.file(dir.filePath(QStringLiteral("список.csv")));
        QVERIFY(p.save());
        QFile csv(dir.filePath(QStringLiteral("список.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(csv.readAll().count("Строка"), 7);
        ui.file(dir.filePath(QStringLiteral("нет/список.pdf")));
        QVERIFY(!p.save());
        QCOMPARE(ui.texts(ScriptedUi::Kind::Error).size(), 1);
        ui.file(QString());
        QVERIFY(!p.save());
        QVERIFY(ui.problems().isEmpty());
    }

    void cardFromTheProgramFolder() {
        TestDb t;
        const int id =
            t.conn()
                .scalar(QStringLiteral("INSERT INTO PEOPLE (FIO, SEX) VALUES ('ЁЛКИН ПЁТР', 1) RETURNING ID"))
                .toInt();
        QTemporaryDir dir;
        ScriptedUi ui;
        QVERIFY(!printPersonReport(t.conn(), ui, nullptr, dir.path(), id, QStringLiteral("ЁЛКИН ПЁТР"), 1,
                                   report::cardFiles()));
        QVERIFY(ui.texts(ScriptedUi::Kind::Error).value(0).contains(QStringLiteral("63.sql")));

        writeFile(dir.filePath(QStringLiteral("63.sql")),
                  "select * from F63V where ID=:ID ORDER BY NAMEINF,COD");
        int pages = 0;
        QStringList shown;
        ui.dialog(
            [&](QDialog& d) {
                auto& preview = dynamic_cast<ReportPreview&>(d);
                pages = preview.pageCount();
                for (const auto& item : preview.report().pages[0].items)
                    shown << item.text;
            },
            QDialog::Rejected);
        QVERIFY(printPersonReport(t.conn(), ui, nullptr, dir.path(), id, QStringLiteral("ЁЛКИН ПЁТР"), 1,
                                  report::cardFiles()));
        QCOMPARE(pages, 1);
        QVERIFY(shown.contains(QStringLiteral("1. Фамилия: ЁЛКИН")));
        QVERIFY(shown.contains(QStringLiteral("Прививок нет")));
        QVERIFY(ui.problems().isEmpty());
    }
};

QTEST_MAIN(TstReportPreview)
#include "tst_reportpreview.moc"
