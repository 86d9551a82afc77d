// The data-aware controls on a small table: dates typed with two-digit years, upper-case names,
// numbers refused in letters, the drop-down lookup (columns, opening on typing, clearable or not),
// the chooser dialog, the record-dialog frames, and the aqua mark of the focused control.
#include "KidsFixture.h"
#include "forms/ChooserDialog.h"
#include "forms/DateText.h"
#include "forms/DbCheckBox.h"
#include "forms/DbDateEdit.h"
#include "forms/DbEdit.h"
#include "forms/DbLookupCombo.h"
#include "forms/DbNumberEdit.h"
#include "forms/DbText.h"
#include "forms/FocusMarker.h"
#include "forms/TfmRec.h"
#include "forms/TfmSingle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Each character goes out as one KeyPress whose key code is 0 and whose text is that character, so
// the receiving widget has to act on the event's text. This is how Cyrillic letters reach the
// controls here. No KeyRelease is sent.
void type(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
    }
}

// Three groups of the kindergarten, the younger first.
void makeGroups(KidsFixture& f) {
    // The GRPS table holds the lookup rows. Each CODE is the value a kid's GRP column holds, and
    // TITLE is what the lookup shows for it.
    f.db.conn().exec(
        QStringLiteral("CREATE TABLE GRPS (CODE VARCHAR(20) PRIMARY KEY, TITLE VARCHAR(40), AGE INTEGER)"));
    // The tuples hold UTF-8 byte literals, so each code and title goes through QString::fromUtf8
    // before it is bound.
    for (const auto& [code, title, age] :
         {std::tuple{"Младшая", "Младшая группа", 3}, std::tuple{"Средняя", "Средняя группа", 4},
          std::tuple{"Старшая", "Старшая группа", 5}})
        f.db.conn().exec(QStringLiteral("INSERT INTO GRPS VALUES (:c, :t, :a)"),
                         {{QStringLiteral("c"), QString::fromUtf8(code)},
                          {QStringLiteral("t"), QString::fromUtf8(title)},
                          {QStringLiteral("a"), age}});
}

} // namespace

class TstControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Two-digit years fall in a window: 50–99 read as 19xx and 00–49 as 20xx, as the two boundary
    // rows show. Valid is false only where parsing fails. The blank mask parses, but to an invalid
    // QDate.
    void datesReadAsPeopleTypeThem_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: no date at all
        QTest::addColumn<bool>("valid");
        QTest::newRow("full") << "15.09.2006" << QDate(2006, 9, 15) << true;
        QTest::newRow("two digits, 2000s") << "15.09.06" << QDate(2006, 9, 15) << true;
        // The lowest year of the window: "50" becomes 1950, not 2050.
        QTest::newRow("lowest of the window") << "01.01.50" << QDate(1950, 1, 1) << true;
        QTest::newRow("highest of the window") << "31.12.49" << QDate(2049, 12, 31) << true;
        // One-digit parts are accepted: "1.9.6" is day 1, month 9, and year 6, which the window
        // turns into 2006.
        QTest::newRow("short parts") << "1.9.6" << QDate(2006, 9, 1) << true;
        // Six digits with no separators are read as ddmmyy: 15, 09, 06.
        QTest::newRow("compact") << "150906" << QDate(2006, 9, 15) << true;
        // The untouched input mask gives an engaged optional holding an invalid QDate. This is "no
        // date", unlike the empty optional of the two failing rows.
        QTest::newRow("empty mask") << "  .  .    " << QDate() << true;
        QTest::newRow("no such day") << "31.02.2006" << QDate() << false;
        QTest::newRow("letters") << "вчера" << QDate() << false;
    }
    void datesReadAsPeopleTypeThem() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(bool, valid);
        // parseDateText returns an optional: empty means the text was refused, and a value
        // (possibly an invalid QDate) means it was accepted.
        const auto d = forms::parseDateText(typed);
        QCOMPARE(d.has_value(), valid);
        // The date is compared only for accepted input, since dereferencing an empty optional is
        // undefined.
        if (valid)
            QCOMPARE(*d, date);
    }

    void editsWriteTheFieldAndRefuseBadValues() {
        KidsFixture f;
        // The first row is Ёлкин, born 03.02.2001, score 5, and the three checks below read those
        // values through the controls.
        f.kids->first();
        forms::DbEdit name;
        // Upper-casing is switched on before binding. Typed text and the value written to NAME are
        // then capitals.
        name.setUpperCase(true);
        name.bind(*f.kids, QStringLiteral("NAME"));
        forms::DbDateEdit born;
        born.bind(*f.kids, QStringLiteral("BORN"));
        forms::DbNumberEdit score;
        score.bind(*f.kids, QStringLiteral("SCORE"));
        QCOMPARE(name.text(), QStringLiteral("Ёлкин"));
        // The bound date is shown as dd.MM.yyyy, with a four-digit year.
        QCOMPARE(born.text(), QStringLiteral("03.02.2001"));
        QCOMPARE(score.text(), QStringLiteral("5"));

        // Typing puts the row into edit state; letters go in as capitals, Ё included.
        name.setFocus();
        name.clear();
        // The first typed letter moves the dataset into edit state. The isEditing check just below
        // depends on this.
        type(&name, QStringLiteral("ёжиков"));
        QVERIFY(f.kids->isEditing());
        // Upper-casing covers Cyrillic: "ёжиков" becomes "ЁЖИКОВ", with ё going to Ё.
        QCOMPARE(name.text(), QStringLiteral("ЁЖИКОВ"));
        born.clear();
        // "1.2.51" takes the two-digit window, giving 1 February 1951. That date is checked in the
        // stored row further down.
        type(&born, QStringLiteral("1.2.51"));
        // commit returns an error text, and an empty string means the value was accepted and
        // written to the field.
        QCOMPARE(born.commit(), QString());
        score.setText(QStringLiteral("пять"));
        QVERIFY(score.commit().contains(QStringLiteral("неверное число")));
        born.setText(QStringLiteral("32.01.2001"));
        QVERIFY(born.commit().contains(QStringLiteral("неверная дата")));
        // Neither refused commit touched the record: SCORE is still the 5 it was loaded with.
        QCOMPARE(f.kids->value(QStringLiteral("SCORE")).toInt(), 5);
        // post writes the edited row. f.stored then reads the column back from the table by
        // KID_ID, not from the dataset.
        f.kids->post();
        const int id = f.kids->value(QStringLiteral("KID_ID")).toInt();
        QCOMPARE(f.stored(QStringLiteral("NAME"), id).toString(), QStringLiteral("ЁЖИКОВ"));
        // Only the first ten characters of the stored BORN are parsed as an ISO date, so the check
        // holds whether or not the stored text carries a time part.
        QCOMPARE(QDate::fromString(f.stored(QStringLiteral("BORN"), id).toString().left(10), Qt::ISODate),
                 QDate(1951, 2, 1));
        // Moving shows the next row.
        f.kids->next();
        // Bound controls follow the cursor: after next() the edit shows the second row's name.
        QCOMPARE(name.text(), QStringLiteral("Анов"));
    }

    void checkBoxAndDisplayFollowTheRow() {
        KidsFixture f;
        f.kids->first();
        // The constructor argument is the check box's caption.
        forms::DbCheckBox sick(QStringLiteral("Болеет"));
        sick.bind(*f.kids, QStringLiteral("SICK"));
        forms::DbText name;
        name.bind(*f.kids, QStringLiteral("NAME"));
        QVERIFY(!sick.isChecked());
        QCOMPARE(name.text(), QStringLiteral("Ёлкин"));
        // One click sets SICK to 1 and opens the row for editing, just as typing does in an edit.
        sick.click();
        QVERIFY(f.kids->isEditing());
        QCOMPARE(f.kids->value(QStringLiteral("SICK")).toInt(), 1);
        f.kids->post();
        QCOMPARE(f.stored(QStringLiteral("SICK"), f.kids->value(QStringLiteral("KID_ID")).toInt()).toInt(),
                 1);
        f.kids->next();
        // The second row's SICK is unset, so the box clears itself when the cursor moves.
        QVERIFY(!sick.isChecked());
        QCOMPARE(name.text(), QStringLiteral("Анов"));
        // A closed dataset offers nothing to change.
        f.kids->close();
        // Once the dataset is closed, the check box is disabled and the display shows empty text.
        QVERIFY(!sick.isEnabled());
        QCOMPARE(name.text(), QString());
    }

    void lookupShowsItsRowsAndWritesTheKey() {
        KidsFixture f;
        makeGroups(f);
        data::Dataset groups(f.db.conn(), QStringLiteral("taGrps"), data::Kind::Lookup);
        // Ordering by AGE puts Младшая at row 0, Средняя at row 1 and Старшая at row 2. The row
        // checks below depend on this order.
        groups.setSql({QStringLiteral("select * from GRPS order by AGE")});
        groups.open();

        f.kids->first();
        forms::DbLookupCombo box;
        box.bind(*f.kids, QStringLiteral("GRP"));
        // CODE is the key written into the bound GRP field. Each entry gives a shown field, its
        // header and its width, so the list has two columns.
        box.setLookup(groups, QStringLiteral("CODE"),
                      {{QStringLiteral("TITLE"), QStringLiteral("Группа"), 160},
                       {QStringLiteral("AGE"), QStringLiteral("Возраст"), 60}});
        box.show();
        // The first kid's GRP is "Старшая", and the box shows that row's TITLE, not the key.
        QCOMPARE(box.currentText(), QStringLiteral("Старшая группа"));
        QCOMPARE(box.model()->columnCount(), 2);
        QCOMPARE(box.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Возраст"));

        // Typing opens the list on the first row that starts so.
        box.setFocus();
        // Typing "с" finds "Средняя группа" at row 1. "Старшая группа" at row 2 also starts with
        // С, so the match is case-insensitive and the first row wins.
        type(&box, QStringLiteral("с"));
        QVERIFY(box.view()->isVisible());
        QCOMPARE(box.view()->currentIndex().row(), 1);
        // The popup is closed so the Delete key clicks further down reach the box itself.
        box.hidePopup();

        // choose takes a key. It writes it into GRP and shows the matching row's title.
        box.choose(QStringLiteral("Младшая"));
        QCOMPARE(f.kids->value(QStringLiteral("GRP")).toString(), QStringLiteral("Младшая"));
        QCOMPARE(box.currentText(), QStringLiteral("Младшая группа"));
        // Clearable: Delete empties the field; not clearable: the value stays.
        QTest::keyClick(&box, Qt::Key_Delete);
        // By default the box is clearable: Delete sets GRP to null and leaves no current item.
        QVERIFY(f.kids->value(QStringLiteral("GRP")).isNull());
        QCOMPARE(box.currentIndex(), -1);
        box.choose(QStringLiteral("Средняя"));
        // With clearing off, the Delete just below leaves GRP as "Средняя", and that value is then
        // posted.
        box.setClearable(false);
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(f.kids->value(QStringLiteral("GRP")).toString(), QStringLiteral("Средняя"));
        f.kids->post();
        QCOMPARE(f.stored(QStringLiteral("GRP"), f.kids->value(QStringLiteral("KID_ID")).toInt()).toString(),
                 QStringLiteral("Средняя"));
    }

    // Unbound, a lookup holds its own choice: a key not yet in the list shows once a re-read
    // brings its row, the lookup stands on each row chosen, and every choice or clearing is told.
    // Fixed entries serve the same way.
    void unboundLookupHoldsItsChoice() {
        KidsFixture f;
        makeGroups(f);
        data::Dataset groups(f.db.conn(), QStringLiteral("taGrps"), data::Kind::Lookup);
        // AGE < 5 leaves out Старшая, so the key set just below has no row yet.
        groups.setSql({QStringLiteral("select * from GRPS where AGE < 5 order by AGE")});
        groups.open();
        forms::DbLookupCombo box;
        box.setLookup(groups, QStringLiteral("CODE"),
                      {{QStringLiteral("TITLE"), QStringLiteral("Группа"), 160}});
        box.setMovesLookup(true);
        QSignalSpy chosen(&box, &forms::DbLookupCombo::chosen);

        box.setKey(QStringLiteral("Старшая"));
        // A key with no row in the list shows nothing selected, but the box keeps the key.
        QCOMPARE(box.currentIndex(), -1);
        groups.close();
        groups.setSql({QStringLiteral("select * from GRPS order by AGE")});
        groups.open();
        // After the re-read brings the Старшая row, the kept key shows its title without another
        // setKey.
        QCOMPARE(box.currentText(), QStringLiteral("Старшая группа"));
        // Neither setKey nor the re-read emits chosen; the signal is counted only for choices and
        // clearings.
        QCOMPARE(chosen.count(), 0);

        box.choose(QStringLiteral("Младшая"));
        QCOMPARE(box.key().toString(), QStringLiteral("Младшая"));
        QCOMPARE(groups.value(QStringLiteral("CODE")).toString(), QStringLiteral("Младшая"));
        QTest::keyClick(&box, Qt::Key_Delete);
        QVERIFY(!box.isChosen());
        QCOMPARE(box.currentIndex(), -1);
        // Two signals so far: one from choose("Младшая") and one from the Delete that cleared it.
        QCOMPARE(chosen.count(), 2);
        box.setClearable(false);
        box.choose(QStringLiteral("Средняя"));
        QTest::keyClick(&box, Qt::Key_Delete);
        QCOMPARE(box.key().toString(), QStringLiteral("Средняя"));

        forms::DbLookupCombo sex;
        // Fixed entries are text and key pairs, listed here with key 1 first.
        sex.setEntries({{QStringLiteral("1 - Мужской"), 1}, {QStringLiteral("0 - Женский"), 0}});
        // choose takes a key, not a position: key 0 selects the second entry, "0 - Женский".
        sex.choose(0);
        QCOMPARE(sex.currentText(), QStringLiteral("0 - Женский"));
        QCOMPARE(sex.key().toInt(), 0);
    }

    void chooserFindsAndLeavesTheChosenRowCurrent() {
        KidsFixture f;
        // The last argument names the field the search box looks in.
        forms::ChooserDialog d(*f.kids, QStringLiteral("Выбор ребенка"), KidsFixture::columns(),
                               QStringLiteral("NAME"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Выбор ребенка"));
        d.show();
        // Typing "БОБ" in the search box moves the kids dataset to "бобров", so the search ignores
        // case.
        type(d.searchBox(), QStringLiteral("БОБ"));
        QCOMPARE(f.kids->value(QStringLiteral("NAME")).toString(), QStringLiteral("бобров"));
        // A search that finds nothing returns false and leaves the cursor where it was, as the
        // next line shows.
        QVERIFY(!d.search(QStringLiteral("Я")));
        QCOMPARE(d.chosen(QStringLiteral("NAME")).toString(), QStringLiteral("бобров"));
        // Choosing row 1 in the view moves the choice to that row's kid, Анов.
        d.view()->setCurrentIndex(d.view()->model()->index(1, 0));
        QCOMPARE(d.chosen(QStringLiteral("NAME")).toString(), QStringLiteral("Анов"));
    }

    void dialogFramesAndFocusMark() {
        forms::TfmSingle single;
        QCOMPARE(single.okButton()->text(), QStringLiteral("OK"));
        QCOMPARE(single.cancelButton()->text(), QStringLiteral("Отмена"));
        forms::TfmRec rec;
        QCOMPARE(rec.windowTitle(), QStringLiteral("Ввод/корректировка документа"));
        // OK and "Отмена" give the dialog's result.
        QTimer::singleShot(0, &rec, [&] { rec.okButton()->click(); });
        QCOMPARE(rec.exec(), int(QDialog::Accepted));
        QTimer::singleShot(0, &rec, [&] { rec.cancelButton()->click(); });
        QCOMPARE(rec.exec(), int(QDialog::Rejected));

        // The control with the focus turns aqua and gets its colour back when it loses it.
        auto* layout = new QVBoxLayout(single.clientPanel());
        // The edits are parented to the client panel, so the dialog owns them and the raw new
        // needs no delete.
        auto* a = new QLineEdit(single.clientPanel());
        auto* b = new QLineEdit(single.clientPanel());
        layout->addWidget(a);
        layout->addWidget(b);
        single.show();
        // Focus changes take effect in the active window, so the dialog is made active before
        // setFocus is called.
        QApplication::setActiveWindow(&single);
        // The colour is taken before any focus reaches b, and it then serves as the normal colour
        // for a as well.
        const QColor before = b->palette().color(QPalette::Base);
        a->setFocus();
        // processEvents delivers the focus change before the palette is read.
        QApplication::processEvents();
        QCOMPARE(a->palette().color(QPalette::Base), forms::FocusMarker::markColour());
        b->setFocus();
        QApplication::processEvents();
        QCOMPARE(b->palette().color(QPalette::Base), forms::FocusMarker::markColour());
        // When the focus leaves a, the mark is removed and its base colour matches the unmarked
        // colour read earlier.
        QCOMPARE(a->palette().color(QPalette::Base), before);
    }
};

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstControls)
#include "tst_controls.moc"
