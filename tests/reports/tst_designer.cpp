// The report designer: a grouped list with totals made from the bands' menu, the fields list and
// the mouse, without typing the form, and laid out over the report's rows.
#include "TestDb.h"

#include "forms/ScriptedUi.h"
#include "report/DataTable.h"
#include "reports/Designer.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using namespace report;
using reports::TfmDesigner;

class TstDesigner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void groupedListWithTotals() {
        MemoryTable t({u"NAMEINF"_s, u"FIO"_s});
        for (const char* inf : {"Корь", "Корь", "Полиомиелит"})
            t.addRow({QString::fromUtf8(inf), u"ЁЛКИН"_s});
        ReportInputs in;
        in.addTable(u"frDS"_s, t);
        forms::ScriptedUi ui;
        TfmDesigner d(Form{}, in, u"Прививки"_s, ui);
        d.show();
        QVERIFY(d.insertableItems().contains(u"frDS.\"NAMEINF\""_s));

        d.addBand(BandType::MasterData);
        d.insertItem(u"frDS.\"FIO\""_s);
        QCOMPARE(d.selectedRect(), QRectF(0, 0, 30, 6));
        // The object dragged 20 mm right and 1 mm down, then widened 10 mm from its corner.
        QWidget* canvas = d.canvas();
        const double ppm = d.pixelsPerMm();
        const int top = 18; // the band's caption strip
        QPoint grab(int(5 * ppm), top + int(3 * ppm));
        QTest::mousePress(canvas, Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, grab + QPoint(int(20 * ppm), int(1 * ppm)),
                         canvas->mapToGlobal(grab), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, grab + QPoint(int(20 * ppm), int(1 * ppm)));
        QCOMPARE(d.selectedRect().topLeft(), QPointF(20, 1));
        const QPoint corner(int((20 + 30) * ppm) - 2, top + int((1 + 6) * ppm) - 2);
        QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
        QMouseEvent widen(QEvent::MouseMove, corner + QPoint(int(10 * ppm), 0), canvas->mapToGlobal(corner),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &widen);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(int(10 * ppm), 0));
        QCOMPARE(d.selectedRect().width(), 40.0);

        const int header = d.addBand(BandType::GroupHeader);
        d.insertItem(u"frDS.\"NAMEINF\""_s); // the group's condition
        d.insertItem(u"frDS.\"NAMEINF\""_s); // and a text showing it
        QCOMPARE(d.form().bands[header].condition, u"frDS.\"NAMEINF\""_s);
        const int footer = d.addBand(BandType::GroupFooter);
        d.insertItem(u"COUNT()"_s);
        QCOMPARE(d.form().bands.size(), 3);
        QCOMPARE(d.form().bands[footer].type, BandType::GroupFooter);
        d.addBand(BandType::Summary);
        d.insertItem(u"COUNT()"_s);

        const QStringList all = buildReport(d.form(), in).texts();
        QCOMPARE(all, (QStringList{u"Корь"_s, u"ЁЛКИН"_s, u"ЁЛКИН"_s, u"2"_s, u"Полиомиелит"_s, u"ЁЛКИН"_s,
                                   u"1"_s, u"3"_s}));
        d.select(footer, -1);
        d.removeSelected();
        QCOMPARE(d.form().bands.size(), 3);
    }
};

QTEST_MAIN(TstDesigner)
#include "tst_designer.moc"
