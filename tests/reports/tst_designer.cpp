// The report designer: a grouped list with totals made from the bands' menu, the fields list and
// the mouse, without typing the form, and laid out over the report's rows.
#include "TestDb.h"

#include "forms/ScriptedUi.h"
#include "report/DataTable.h"
#include "report/FormXml.h"
#include "report/Render.h"
#include "reports/Designer.h"

#include <QComboBox>
#include <QDoubleSpinBox>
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

    // A picture chosen from a file lives inside the form: the form read back from its bytes is
    // the same form and prints the image; fill and line width are set from the panel.
    void pictureFillAndLineWidth() {
        QTemporaryDir dir;
        const QString png = dir.filePath(u"печать.png"_s);
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(png));
        QFile notImage(dir.filePath(u"список.txt"_s));
        QVERIFY(notImage.open(QIODevice::WriteOnly));
        notImage.write("Корь;1\n");
        notImage.close();

        MemoryTable t({u"FIO"_s});
        t.addRow({u"ЁЛКИН"_s});
        ReportInputs in;
        in.addTable(u"frDS"_s, t);
        forms::ScriptedUi ui;
        TfmDesigner d(Form{}, in, u"Прививки"_s, ui);
        d.addBand(BandType::ReportTitle);
        QVERIFY(!d.placePicture(notImage.fileName()));
        QCOMPARE(ui.texts(forms::ScriptedUi::Kind::Error),
                 QStringList{u"Файл список.txt не является рисунком"_s});
        QVERIFY(d.form().bands[0].objects.isEmpty());
        ui.file(png);
        d.choosePicture();
        QCOMPARE(d.selectedRect(), QRectF(0, 0, 40, 20)); // the image's proportions kept
        QCOMPARE(d.form().bands[0].height, 20.0);

        const int text = d.addObject(ObjectKind::Text);
        d.findChild<QComboBox*>(u"ObjectFill"_s)->setCurrentText(u"#fff2cc"_s);
        d.findChild<QDoubleSpinBox*>(u"ObjectLineWidth"_s)->setValue(0.8);
        const ReportObject& o = d.form().bands[0].objects[text];
        QCOMPARE(o.fill, QColor(0xff, 0xf2, 0xcc));
        QCOMPARE(o.frameWidth, 0.8);
        d.findChild<QComboBox*>(u"ObjectFill"_s)->setCurrentIndex(0);
        QVERIFY(!d.form().bands[0].objects[text].fill.isValid());
        d.select(0, 0);
        d.findChild<QDoubleSpinBox*>(u"ObjectLineWidth"_s)->setValue(0.2);
        QCOMPARE(d.form().bands[0].objects[0].kind, ObjectKind::Picture); // the image kept

        const QByteArray bytes = formToXml(d.form());
        const Form back = formFromXml(bytes);
        QCOMPARE(back, d.form());
        QCOMPARE(formToXml(back), bytes);
        // The picture stands 40 x 20 mm from the top-left margin (10 mm): its middle is red.
        const QImage page = pageImage(buildReport(back, in), 0, 96);
        const double dpm = 96 / 25.4;
        QCOMPARE(QColor(page.pixel(int(30 * dpm), int(20 * dpm))), QColor(Qt::red));
        QCOMPARE(QColor(page.pixel(int(55 * dpm), int(20 * dpm))), QColor(Qt::white));
        QVERIFY(ui.problems().isEmpty());
    }
};

QTEST_MAIN(TstDesigner)
#include "tst_designer.moc"
