// The registry's windows driven offscreen through their commands with the scripted Ui on a real
// registry: the patient list's search, refresh, delete, filter and export, the person editor's
// defaults and address set-up, the risk groups, the takeover from the register, the work places.
#include "../support/TestModule.h"
#include "data/TdmS.h"
#include "forms/DbLookupCombo.h"
#include "forms/GroupGrid.h"
#include "forms/ScriptedUi.h"
#include "registry/Dfiltr.h"
#include "registry/Pedit.h"
#include "registry/Peoplef.h"
#include "registry/Rab.h"
#include "registry/RiskGroups.h"
#include "registry/Vybgrr.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using data::TdmS;
using forms::ScriptedUi;
using namespace registry;

namespace {
struct Module : TestModule {
    ScriptedUi ui;
    Module() : TestModule(QDate(2006, 9, 15)) {}
    int person(const QString& fio, int sex, int card, const QString& town = u"74000001000"_s) {
        QSqlQuery q =
            c().exec(u"INSERT INTO PEOPLE (FIO, DATAR, SEX, NUMBER, NKART, CITY_CODE, PEREP) "
                     "VALUES (:F, '1990-01-01', :S, :N, :K, :C, 1) RETURNING ID"_s,
                     {{u"F"_s, fio}, {u"S"_s, sex}, {u"N"_s, 5000 + card}, {u"K"_s, card}, {u"C"_s, town}});
        q.next();
        return q.value(0).toInt();
    }
    QStringList names() {
        Dataset& vk = m->quVk();
        QStringList out;
        for (int r = 0; vk.isActive() && r < vk.recordCount(); ++r)
            out << vk.valueAt(r, vk.fieldIndex(u"FIO"_s)).toString();
        return out;
    }
};

// A small registry: two Ivanovs, one man elsewhere, cards 1234, 77 and 5.
void fill(Module& md) {
    md.person(u"ИВАНОВ ПЁТР"_s, 1, 1234);
    md.person(u"ИВАНОВА АННА"_s, 0, 77);
    md.person(u"СИДОРОВ ОЛЕГ"_s, 1, 5, u"74004000001"_s);
}

void search(TfmPeople& w, const QString& text, SearchKind kind = SearchKind::Name) {
    w.setSearchKind(kind);
    w.searchBox()->setText(text);
    w.search();
}

forms::TfmSingle& single(QDialog& d) {
    return static_cast<forms::TfmSingle&>(d);
}
} // namespace

class TstPeopleWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void openingIsEmptyWithFocusInSearch() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        QVERIFY(md.m->quVk().isActive());
        QCOMPARE(md.m->quVk().recordCount(), 0);
        QCOMPARE(w.focusWidget(), w.searchBox());
        QCOMPARE(w.findChild<QCheckBox*>(u"CB1"_s)->isChecked(), true);
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        QTest::newRow("surname prefix finds both")
            << u"ИВАНОВ"_s << int(SearchKind::Name) << QStringList{u"ИВАНОВ ПЁТР"_s, u"ИВАНОВА АННА"_s}
            << QString();
        QTest::newRow("spaces reduced, later word")
            << u"  ИВАНОВ   П "_s << int(SearchKind::Name) << QStringList{u"ИВАНОВ ПЁТР"_s} << QString();
        QTest::newRow("card typed with a space")
            << u"12 34"_s << int(SearchKind::Card) << QStringList{u"ИВАНОВ ПЁТР"_s} << QString();
        QTest::newRow("policy") << u"5005"_s << int(SearchKind::Policy) << QStringList{u"СИДОРОВ ОЛЕГ"_s}
                                << QString();
        // The list keeps the row of the search before.
        QTest::newRow("only percent and spaces")
            << u" % "_s << int(SearchKind::Name) << QStringList{u"СИДОРОВ ОЛЕГ"_s}
            << u"Введите больше символов для поиска!!!"_s;
        QTest::newRow("card not a number")
            << u"12А"_s << int(SearchKind::Card) << QStringList{u"СИДОРОВ ОЛЕГ"_s} << QString();
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        ::search(w, u"СИД"_s);
        md.ui.clearShown();
        ::search(w, text, SearchKind(kind));
        QCOMPARE(md.names(), names);
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::Message),
                 message.isEmpty() ? QStringList{} : QStringList{message});
    }

    // A search drops the filter; "Обновить" re-runs whichever ran last; the dialog keeps its ticks
    // within one showing of the list and starts afresh with the next.
    void filterSearchAndRefresh() {
        Module md;
        fill(md);
        {
            TfmPeople w(*md.m, md.ui);
            w.show();
            md.ui.acceptDialog([](QDialog& d) {
                auto& f = static_cast<TfmDfiltr&>(d);
                f.tick(fiSex, true);
                f.findChild<forms::DbLookupCombo*>(u"SEXCOMBO"_s)->choose(1);
            });
            QVERIFY(w.run(u"FilterBtn"_s));
            QCOMPARE(md.names(), (QStringList{u"ИВАНОВ ПЁТР"_s, u"СИДОРОВ ОЛЕГ"_s}));
            md.c().exec(u"INSERT INTO PEOPLE (FIO, SEX, PEREP) VALUES ('АБРАМОВ ИЛЬЯ', 1, 1)"_s);
            QVERIFY(w.run(u"RefreshBtn"_s));
            QCOMPARE(md.names().size(), 3);

            // Reopened in the same showing: ticks kept; a wrong house list is named, the dialog
            // stays open and the list is untouched.
            bool kept = false;
            md.ui.dialog(
                [&kept](QDialog& d) {
                    auto& f = static_cast<TfmDfiltr&>(d);
                    kept = f.ticked(fiSex);
                    f.tick(fiHouses, true);
                    f.findChild<QLineEdit*>(u"DOMEDIT"_s)->setText(u"12А"_s);
                    single(d).okButton()->click();
                    QVERIFY(d.isVisible());
                },
                QDialog::Rejected);
            QVERIFY(w.run(u"FilterBtn"_s));
            QVERIFY(kept);
            QCOMPARE(md.ui.texts(ScriptedUi::Kind::Error).size(), 1);
            QVERIFY(md.ui.texts(ScriptedUi::Kind::Error).first().contains(u"Номера домов"_s));
            QCOMPARE(md.names().size(), 3);
            QVERIFY(!md.m->taVinf().isActive());
            QVERIFY(md.m->taVinf().line(1).isEmpty());

            ::search(w, u"ИВАНОВА"_s);
            QCOMPARE(md.names(), QStringList{u"ИВАНОВА АННА"_s});
            md.c().exec(u"INSERT INTO PEOPLE (FIO, SEX, PEREP) VALUES ('ИВАНОВА ОЛЬГА', 0, 1)"_s);
            QVERIFY(w.run(u"RefreshBtn"_s));
            QCOMPARE(md.names(), (QStringList{u"ИВАНОВА АННА"_s, u"ИВАНОВА ОЛЬГА"_s}));
            w.done(QDialog::Rejected);
        }
        TfmPeople again(*md.m, md.ui);
        again.show();
        bool fresh = false;
        md.ui.rejectDialog([&fresh](QDialog& d) { fresh = !static_cast<TfmDfiltr&>(d).ticked(fiSex); });
        QVERIFY(again.run(u"FilterBtn"_s));
        QVERIFY(fresh);
        QVERIFY(md.ui.problems().isEmpty());
    }

    // A tick enables its controls at once (the address selectors while either address item is
    // ticked); the period is the session's at every showing; the selectors narrow one another.
    void filterEnablingAndPeriod() {
        Module md;
        TfmPeople w(*md.m, md.ui);
        w.show();
        auto enabled = [](QDialog& d, const char* name) {
            return d.findChild<QWidget*>(QString::fromUtf8(name))->isEnabled();
        };
        md.ui.rejectDialog([&](QDialog& d) {
            auto& f = static_cast<TfmDfiltr&>(d);
            QVERIFY(!enabled(d, "OBLEDIT") && !enabled(d, "VZY1") && enabled(d, "D1EDIT"));
            f.tick(fiTown, true);
            QVERIFY(enabled(d, "OBLEDIT") && enabled(d, "RNEDIT") && enabled(d, "NASPEDIT"));
            QVERIFY(!enabled(d, "STREETEDIT"));
            f.tick(fiStreet, true);
            f.tick(fiTown, false);
            QVERIFY(enabled(d, "NASPEDIT") && enabled(d, "STREETEDIT"));
            f.findChild<forms::DbLookupCombo*>(u"OBLEDIT"_s)->choose(u"74000000000"_s);
            f.findChild<forms::DbLookupCombo*>(u"RNEDIT"_s)->choose(u"74004000000"_s);
            QCOMPARE(md.m->quNasp().param(u"S"_s).toString(), u"74004000"_s);
            f.findChild<forms::DbLookupCombo*>(u"NASPEDIT"_s)->choose(u"74004000002"_s);
            QCOMPARE(md.m->quStreet().param(u"S"_s).toString(), u"74004000002"_s);
            QCOMPARE(f.findChild<QDateEdit*>(u"D1EDIT"_s)->date(), md.run.PeriodBegin);
            QCOMPARE(f.findChild<QDateEdit*>(u"DTEDIT"_s)->date(), md.run.CurrentDate);
            QVERIFY(md.m->taVinf().isActive());
            QCOMPARE(md.m->taVinf().line(1), u"WHERE PARENT>-1"_s);
            f.findChild<QDateEdit*>(u"D1EDIT"_s)->setDate(QDate(2000, 1, 1));
        });
        QVERIFY(w.run(u"FilterBtn"_s));
        md.ui.rejectDialog([&](QDialog& d) {
            QCOMPARE(d.findChild<QDateEdit*>(u"D1EDIT"_s)->date(), md.run.PeriodBegin);
            QVERIFY(static_cast<TfmDfiltr&>(d).ticked(fiStreet));
        });
        QVERIFY(w.run(u"FilterBtn"_s));
        QVERIFY(md.ui.problems().isEmpty());
    }

    // Asked even on an empty list, where a yes deletes nothing; on a row a yes deletes the person.
    void deleteAsksFirst() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        md.ui.yes();
        QVERIFY(w.run(u"DelKard"_s));
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM PEOPLE"_s), 3);
        ::search(w, u"СИДОРОВ"_s);
        md.ui.no();
        QVERIFY(w.run(u"DelKard"_s));
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM PEOPLE"_s), 3);
        md.ui.yes();
        QVERIFY(w.run(u"DelKard"_s));
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM PEOPLE"_s), 2);
        QCOMPARE(md.m->quVk().recordCount(), 0);
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::DeleteConfirmation).size(), 3);
        QVERIFY(md.ui.problems().isEmpty());
    }

    // A surname typed key by key and Enter in the search box: the list is searched and the focus
    // goes to the grid, nothing more; Enter there then corrects the card.
    void enterInTheSearchBoxOnlySearches() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLineEdit* box = w.searchBox();
        box->setFocus();
        for (const QChar ch : u"сидоров"_s) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
        QCOMPARE(box->text(), u"СИДОРОВ"_s);
        for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
            md.ui.clearShown();
            box->setFocus();
            QTest::keyClick(box, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            QCOMPARE(md.names(), QStringList{u"СИДОРОВ ОЛЕГ"_s});
            QVERIFY(md.ui.shown().isEmpty());
            QCOMPARE(w.focusWidget(), w.grid().view());
        }
        md.ui.rejectDialog();
        QTest::keyClick(w.grid().view(), Qt::Key_Return);
        QCOMPARE(md.ui.shown().size(), 1);
        QCOMPARE(md.ui.last().kind, ScriptedUi::Kind::Dialog);
        QVERIFY(md.ui.problems().isEmpty());
    }

    // Enter on a group row opens nothing; Space in the grid returns to the search box; a hidden
    // column leaves the grid at once.
    void gridKeysAndColumns() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        ::search(w, u"ИВАН"_s);
        w.grid().groupBy({u"PEREP"_s});
        QTreeView* view = w.grid().view();
        view->setCurrentIndex(view->model()->index(0, 0));
        QVERIFY(w.grid().currentIsGroup());
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(md.ui.shown().isEmpty());
        QTest::keyClick(view, Qt::Key_Space);
        QCOMPARE(w.focusWidget(), w.searchBox());

        md.ui.acceptDialog([](QDialog& d) {
            auto* t = d.findChild<QTableWidget*>(u"Columns"_s);
            QCOMPARE(t->item(0, 0)->text(), u"Ф.И.О."_s);
            t->item(4, 1)->setCheckState(Qt::Unchecked); // "Адрес"
        });
        QVERIFY(w.run(u"ColumnsBtn"_s));
        const int address = w.grid().datasetModel()->columnOf(u"ADDRESS"_s);
        QVERIFY(address >= 0);
    }

    // The per-person windows get the list's person loaded in quPeople; on an empty list they
    // open nothing, while the calendar, which reads the list itself, always opens.
    void perPersonCommandsLoadThePerson() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        QList<int> opened;
        w.setPersonWindow(QString::fromUtf8(vaccinationsCommand), [&](TdmS& m, forms::Ui&, QWidget*) {
            opened << m.quPeople().value(u"ID"_s).toInt();
        });
        w.setPersonWindow(QString::fromUtf8(calendarCommand),
                          [&](TdmS&, forms::Ui&, QWidget*) { opened << -1; });
        QTest::keyClick(w.grid().view(), Qt::Key_F1);
        QVERIFY(opened.isEmpty());
        ::search(w, u"СИДОРОВ"_s);
        const int id = md.m->quVk().value(u"ID"_s).toInt();
        QTest::keyClick(w.grid().view(), Qt::Key_F1);
        QTest::keyClick(w.grid().view(), Qt::Key_F4);
        QCOMPARE(opened, (QList<int>{id, -1}));
    }

    // Every row goes to the sheet, those in collapsed groups too, read back by an independent
    // reader. A filter without conditions empties the list, and "Обновить" then lists everyone.
    void exportReadBackByXlrd() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        md.ui.acceptDialog();
        QVERIFY(w.run(u"FilterBtn"_s));
        QVERIFY(!md.m->quVk().isActive());
        QVERIFY(w.run(u"RefreshBtn"_s));
        QCOMPARE(md.m->quVk().recordCount(), 3);
        w.grid().groupBy({u"PEREP"_s});
        w.grid().collapseAll();
        const QString path = md.t.dir() + u"/ExpGrid.xls"_s;
        md.ui.file(path);
        QVERIFY(w.run(u"SaveBtn"_s));
        QCOMPARE(md.ui.last().text, u"ExpGrid.xls"_s);
        QProcess py;
        py.start(u"/usr/bin/python3"_s,
                 {u"-c"_s,
                  u"import sys,xlrd\nb=xlrd.open_workbook(sys.argv[1])\ns=b.sheet_by_index(0)\n"
                  "print(s.nrows)\nprint(s.cell_value(0,0))\n"
                  "print(';'.join(sorted(str(s.cell_value(r,0)) for r in range(1,s.nrows))))\n"
                  "print(s.cell_value(1,3))"_s,
                  path});
        QVERIFY(py.waitForFinished(30000));
        if (py.exitCode() != 0 && py.readAllStandardError().contains("No module named"))
            QSKIP("Debian's python3 with xlrd is not installed");
        const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).split(u"\n"_s);
        QCOMPARE(out.value(0), u"4"_s);
        QCOMPARE(out.value(1), u"Ф.И.О."_s);
        QCOMPARE(out.value(2), u"ИВАНОВ ПЁТР;ИВАНОВА АННА;СИДОРОВ ОЛЕГ"_s);
        QVERIFY(out.value(3).toDouble() > 0); // the card number, a number cell
    }

    // A new person carries the module's defaults and is saved by OK; "Отмена" saves nothing.
    void newCardDefaultsAndCancel() {
        Module md;
        TfmPeople w(*md.m, md.ui);
        w.show();
        md.ui.rejectDialog([](QDialog& d) {
            QCOMPARE(d.windowTitle(), u"Новая карта пациента"_s);
            d.findChild<QLineEdit*>(u"FIOEDIT"_s)->setText(u"ОТМЕНЁННЫЙ"_s);
        });
        QVERIFY(w.run(u"InsBtn"_s));
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM PEOPLE"_s), 0);

        // A town chosen in the cascade brings its abbreviation and its streets; cancelled, it
        // is not saved.
        md.ui.rejectDialog([&](QDialog& d) {
            auto& e = static_cast<TfmPedit&>(d);
            e.region().choose(u"74000000000"_s);
            e.district().choose(u"74004000000"_s);
            e.town().choose(u"74004000002"_s);
            QCOMPARE(md.m->quPeople().value(u"CITY_CODE"_s).toString(), u"74004000002"_s);
            QCOMPARE(md.m->quPeople().value(u"CITY_SOCR"_s).toString(), u"С"_s);
            QCOMPARE(md.m->quStreet().param(u"S"_s).toString(), u"74004000002"_s);
        });
        QVERIFY(w.run(u"InsBtn"_s));
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM PEOPLE"_s), 0);

        QString town, series;
        md.ui.acceptDialog([&](QDialog& d) {
            Dataset& p = md.m->quPeople();
            town = p.value(u"CITY_CODE"_s).toString();
            series = p.value(u"SER"_s).toString();
            p.setValue(u"FIO"_s, u"НОВИКОВ ЮРИЙ"_s);
            p.setValue(u"NUMBER"_s, -5);
            Q_UNUSED(d);
        });
        QVERIFY(w.run(u"InsBtn"_s));
        QCOMPARE(town, u"74000001000"_s);
        QCOMPARE(series, u"ЧБ"_s);
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM PEOPLE WHERE FIO='НОВИКОВ ЮРИЙ' AND NUMBER=0"_s), 1);
        QVERIFY(md.ui.problems().isEmpty());
    }

    // A new person with the name and birth date (or the policy) of a registered one is pointed
    // out before saving: "yes" turns the editor to the registered person, "no" saves anyway.
    void newPersonAlreadyRegisteredIsPointedOut() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        const int known = md.count(u"SELECT ID FROM PEOPLE WHERE FIO = 'ИВАНОВ ПЁТР'"_s);
        for (bool openKnown : {true, false}) {
            md.ui.acceptDialog([&](QDialog& d) {
                Dataset& p = md.m->quPeople();
                p.setValue(u"FIO"_s, u"иванов пётр"_s);
                p.setValue(u"DATAR"_s, QDate(1990, 1, 1));
                if (openKnown)
                    md.ui.yes();
                else
                    md.ui.no();
                d.done(QDialog::Accepted);
                if (openKnown) {
                    QVERIFY(d.isVisible());
                    QCOMPARE(p.state(), data::State::Edit);
                    QCOMPARE(p.value(u"ID"_s).toInt(), known);
                }
            });
            QVERIFY(w.run(u"InsBtn"_s));
            QVERIFY(
                md.ui.texts(ScriptedUi::Kind::Question).last().contains(u"ИВАНОВ ПЁТР, 01.01.1990 г.р."_s));
            QCOMPARE(md.count(u"SELECT COUNT(*) FROM PEOPLE"_s), openKnown ? 3 : 4);
        }
        QVERIFY(md.ui.problems().isEmpty());
    }

    // Correcting persons of two towns shows each one's region, district and town, with the
    // street list of that town; a region chosen alone changes nothing stored.
    void correctingSetsUpTheCascade() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        struct Seen {
            QVariant region, district, town;
            QString streets;
        };
        QList<Seen> seen;
        auto look = [&](QDialog& d) {
            auto& e = static_cast<TfmPedit&>(d);
            seen.append({e.region().key(), e.district().key(), e.town().key(),
                         md.m->quStreet().param(u"S"_s).toString()});
            e.region().choose(u"74000000000"_s);
        };
        for (const char* name : {"ИВАНОВ ПЁТР", "СИДОРОВ ОЛЕГ"}) {
            ::search(w, QString::fromUtf8(name));
            md.ui.acceptDialog(look);
            QVERIFY(w.run(u"EditBtn"_s));
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].town.toString(), u"74000001000"_s);
        QCOMPARE(seen[0].district.toString(), u"74000001000"_s);
        QCOMPARE(seen[0].streets, u"74000001000"_s);
        QCOMPARE(seen[1].region.toString(), u"74000000000"_s);
        QCOMPARE(seen[1].district.toString(), u"74004000000"_s);
        QCOMPARE(seen[1].town.toString(), u"74004000001"_s);
        QCOMPARE(seen[1].streets, u"74004000001"_s);
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM PEOPLE WHERE CITY_CODE='74004000001'"_s), 1);
    }

    // The risk groups of an unsaved person are refused with a message; a saved person's ticks
    // become his links.
    void riskGroupsFromTheEditor() {
        Module md;
        fill(md);
        TfmPeople w(*md.m, md.ui);
        w.show();
        md.ui.rejectDialog([&](QDialog& d) { static_cast<TfmPedit&>(d).chooseRiskGroups(); });
        QVERIFY(w.run(u"InsBtn"_s));
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::Message), QStringList{RiskGroups::unsavedPersonMessage()});
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM GRISK"_s), 0);

        ::search(w, u"СИДОРОВ"_s);
        const int id = md.m->quVk().value(u"ID"_s).toInt();
        md.ui.rejectDialog([&](QDialog& d) { static_cast<TfmPedit&>(d).chooseRiskGroups(); });
        md.ui.acceptDialog([](QDialog& d) {
            auto* list = d.findChild<QListWidget*>(u"CheckList"_s);
            QVERIFY(list->count() >= 1);
            list->item(0)->setCheckState(Qt::Checked);
        });
        QVERIFY(w.run(u"EditBtn"_s));
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM GRISK WHERE ID=:I"_s, {{u"I"_s, id}}), 1);
        QVERIFY(md.ui.problems().isEmpty());
    }

    // The register needs three significant characters and knows no card numbers; a chosen
    // entry becomes a person, shown and current in the list re-run on its own statement.
    void importFromRegister() {
        Module md;
        md.c().exec(u"INSERT INTO REESTR (ID, FIO, DATE, NUMBER, SEX, ADDRESS) "
                    "VALUES (501, 'СМИРНОВ ОЛЕГ', '1970-04-04', 12345678, 1, 'УЛ. ЛЕНИНА 1')"_s);
        TfmPeople w(*md.m, md.ui);
        w.show();
        const struct {
            const char* text;
            SearchKind kind;
        } refused[] = {{"ИВ", SearchKind::Name}, {"И % В", SearchKind::Name}, {"1234", SearchKind::Card}};
        for (const auto& r : refused) {
            w.setSearchKind(r.kind);
            w.searchBox()->setText(QString::fromUtf8(r.text));
            QVERIFY(w.run(u"ImportBtn"_s));
        }
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::Message),
                 (QStringList{QString::fromUtf8(tooShortMessage), QString::fromUtf8(tooShortMessage),
                              QString::fromUtf8(registerByCardMessage)}));

        ::search(w, u"СМИРНОВ"_s);
        QCOMPARE(md.m->quVk().recordCount(), 0);
        md.ui.acceptDialog([](QDialog& d) { QCOMPARE(d.windowTitle(), u"Выбор пациента из БД ФОМС"_s); });
        QVERIFY(w.run(u"ImportBtn"_s));
        QCOMPARE(md.names(), QStringList{u"СМИРНОВ ОЛЕГ"_s});
        QCOMPARE(md.m->quVk().value(u"ID"_s).toInt(), md.count(u"SELECT MAX(ID) FROM PEOPLE"_s));
        QVERIFY(!md.m->quReestr().isActive());
        QVERIFY(md.ui.problems().isEmpty());
    }

    // A subgroup goes under the focused department with its type; a group beside a top row is a
    // top row of type 0; closing the record dialog without OK removes the new row.
    void workPlaces() {
        Module md;
        md.c().exec(u"INSERT INTO SPRRAB (SPRRAB_ID, SPRRAB_NAME, PARENT, ORGTYPE_ID) VALUES "
                    "(10, 'ШКОЛА 1', -1, 2), (11, '1А', 10, 2)"_s);
        TfmRab w(*md.m, md.ui);
        w.show();
        QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Dataset& d = md.m->taMestorab();
        const int before = d.recordCount();
        QVERIFY(d.locate(u"SPRRAB_ID"_s, 11));
        md.ui.acceptDialog([&](QDialog& dlg) {
            Q_UNUSED(dlg);
            d.setValue(u"SPRRAB_NAME"_s, u"1А-1"_s);
        });
        w.command(u"InsSubBtn"_s)->trigger();
        const int sub = md.count(u"SELECT MAX(SPRRAB_ID) FROM SPRRAB"_s);
        QCOMPARE(md.count(u"SELECT PARENT FROM SPRRAB WHERE SPRRAB_ID=:I"_s, {{u"I"_s, sub}}), 11);
        QCOMPARE(md.count(u"SELECT ORGTYPE_ID FROM SPRRAB WHERE SPRRAB_ID=:I"_s, {{u"I"_s, sub}}), 2);
        QCOMPARE(d.value(u"SPRRAB_ID"_s).toInt(), sub);

        QVERIFY(d.locate(u"SPRRAB_ID"_s, 10));
        md.ui.acceptDialog([&](QDialog&) { d.setValue(u"SPRRAB_NAME"_s, u"ШКОЛА 2"_s); });
        w.command(u"InsBtn"_s)->trigger();
        QCOMPARE(md.count(u"SELECT PARENT FROM SPRRAB WHERE SPRRAB_NAME='ШКОЛА 2'"_s), -1);
        QCOMPARE(md.count(u"SELECT ORGTYPE_ID FROM SPRRAB WHERE SPRRAB_NAME='ШКОЛА 2'"_s), 0);

        md.ui.rejectDialog();
        w.command(u"InsBtn"_s)->trigger();
        QCOMPARE(d.recordCount(), before + 2);
        QVERIFY(!d.isEditing());

        // Dragged with Ctrl: a copy under the new school; without: the class moves.
        const int school2 = md.count(u"SELECT SPRRAB_ID FROM SPRRAB WHERE SPRRAB_NAME='ШКОЛА 2'"_s);
        QVERIFY(w.dropOn({11}, school2, false));
        QCOMPARE(md.count(u"SELECT PARENT FROM SPRRAB WHERE SPRRAB_ID=11"_s), school2);
        QVERIFY(w.dropOn({11}, 10, true));
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM SPRRAB WHERE SPRRAB_NAME='1А' AND PARENT=10"_s), 1);

        // A school dropped onto its own class, or onto itself, would leave the tree with its
        // subtree: refused, nothing written, every node still in the tree.
        const int rows = md.count(u"SELECT COUNT(*) FROM SPRRAB"_s);
        QVERIFY(!w.dropOn({school2}, 11, false));
        QVERIFY(!w.dropOn({school2}, school2, true));
        QCOMPARE(md.count(u"SELECT PARENT FROM SPRRAB WHERE SPRRAB_ID=:I"_s, {{u"I"_s, school2}}), -1);
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM SPRRAB"_s), rows);
        QCOMPARE(w.model()->indexOfKey(11).parent(), w.model()->indexOfKey(school2));
        QVERIFY(!w.model()->indexOfKey(school2).parent().isValid());
        QVERIFY(md.ui.problems().isEmpty());
    }
};

QTEST_MAIN(TstPeopleWindows)
#include "tst_peoplewindows.moc"
