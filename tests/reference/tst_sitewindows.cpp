// The sites and their streets driven as a user drives them: a street added to a site through the
// site dialog, its houses through the house numbers dialog, a street taken off; the reserved site
// kept; a refused site left in the dialog.
#include "BooksFixture.h"
#include "data/ReferenceRules.h"
#include "forms/DbLookupCombo.h"
#include "forms/GroupGrid.h"
#include "forms/ScriptedUi.h"
#include "reference/Editsitef.h"
#include "reference/Numdomf.h"
#include "reference/Uchf.h"
#include "reference/Uchsf.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;

using data::Dataset;
using Kind = forms::ScriptedUi::Kind;

using namespace books;

namespace {
int housesOf(Module& f, int site, const QString& street) {
    return f.count(u"select count(*) from UCH_ALL where UCH_ID = :s and STREET_CODE = :c"_s,
                   {{u"s"_s, site}, {u"c"_s, street}});
}
} // namespace

class TstSiteWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Insert opens the site dialog on the owner's settlements even when the settlement list was
    // left on another prefix; a settlement without a street covers the settlement; a street with
    // houses; an unchanged house list calls nothing; Ctrl+Delete takes the street off.
    void streetWithHouses() {
        Module f;
        forms::ScriptedUi ui;
        f.m->quNasp().setParam(u"S"_s, u"74000004"_s);
        f.m->quNasp().open();
        reference::TfmUchs w(*f.m, ui);
        w.show();
        w.grid().view()->setFocus();
        const QString street = u"740000010000003"_s;
        const QVariant streetId =
            f.c().scalar(u"select STREET_ID from STREET where STREET_CODE = :c"_s, {{u"c"_s, street}});

        ui.acceptDialog([&](QDialog& d) {
            auto& site = static_cast<reference::TfmEditsite&>(d);
            QCOMPARE(d.windowTitle(), u"Ввод/корректировка территориального участка"_s);
            QCOMPARE(f.m->quNasp().param(u"S"_s).toString(), u"74000001"_s);
            QCOMPARE(site.settlementCode(), u"74000001000"_s);
            site.siteBox()->choose(3);
            site.streetBox()->choose(streetId);
        });
        QVERIFY(w.run(u"InsBtn"_s));
        Dataset& list = f.m->quUchstreet();
        QCOMPARE(list.value(u"UCH_ID"_s).toInt(), 3);
        QCOMPARE(list.value(u"STREET_CODE"_s).toString(), street);

        ui.acceptDialog([](QDialog& d) {
            auto& numbers = static_cast<reference::TfmNUMDOM&>(d);
            QCOMPARE(d.windowTitle(), u"Изменение номеров домов"_s);
            QVERIFY(numbers.houses().isEmpty());
            numbers.editor()->setPlainText(u"2-6,\n8а"_s);
        });
        QVERIFY(w.run(u"EditBtn"_s));
        QCOMPARE(list.value(u"HOUSES"_s).toString(), u"2-6, 8А"_s);
        QCOMPARE(housesOf(f, 3, street), 6);
        ui.acceptDialog(); // unchanged: nothing is written
        f.c().exec(u"INSERT INTO UCH_ALL (UCH_ID, STREET_CODE, DOM) VALUES (3, :c, '99')"_s,
                   {{u"c"_s, street}});
        QVERIFY(w.run(u"EditBtn"_s));
        QCOMPARE(housesOf(f, 3, street), 7);

        ui.yes();
        QVERIFY(w.run(u"DelBtn"_s));
        QCOMPARE(housesOf(f, 3, street), 0);
        QCOMPARE(list.value(u"UCH_ID"_s).toInt(), 3);

        // A settlement chosen with no street: the site covers the whole settlement.
        ui.acceptDialog([&](QDialog& d) {
            auto& site = static_cast<reference::TfmEditsite&>(d);
            site.siteBox()->choose(3);
            site.chooseSettlement(u"74000001000"_s);
        });
        QVERIFY(w.run(u"InsBtn"_s));
        QCOMPARE(list.value(u"STREET_CODE"_s).toString(), u"74000001000"_s);
        QVERIFY(list.value(u"STREET_ID"_s).isNull());
        QVERIFY2(ui.problems().isEmpty(), qPrintable(ui.problems().join(u"\n"_s)));
        QVERIFY(ui.texts(Kind::Error).isEmpty());
    }

    // A street without a site is refused in the dialog, which stays open; "Отмена" drops the row.
    void refusedStreetStaysInTheDialog() {
        Module f;
        forms::ScriptedUi ui;
        reference::TfmUchs w(*f.m, ui);
        w.show();
        w.grid().view()->setFocus();
        const int before = f.count(u"select count(*) from UCH_ALL"_s);
        bool stayed = false;
        ui.rejectDialog([&](QDialog& d) {
            f.m->quDom().setValue(u"UCH_ID"_s, QVariant());
            d.accept();
            stayed = d.result() != QDialog::Accepted;
        });
        QVERIFY(w.run(u"InsBtn"_s));
        QVERIFY(stayed);
        QCOMPARE(ui.texts(Kind::Error), QStringList{data::reference::chooseSiteMessage()});
        QVERIFY(!f.m->quDom().isEditing());
        QCOMPARE(f.count(u"select count(*) from UCH_ALL"_s), before);
    }

    // The reserved site is neither edited nor deleted; a declined delete deletes nothing.
    void reservedSite() {
        Module f;
        forms::ScriptedUi ui;
        reference::TfmUch w(*f.m, ui);
        w.show();
        Dataset& sites = f.m->taUch();
        QCOMPARE(sites.value(u"UCH_ID"_s).toInt(), 0);
        QVERIFY(w.run(u"EditBtn"_s));
        QCOMPARE(ui.texts(Kind::Error), QStringList{data::reference::reservedSiteChangeMessage()});
        ui.clearShown();
        ui.yes();
        QVERIFY(w.run(u"DelBtn"_s));
        QCOMPARE(ui.texts(Kind::Error), QStringList{data::reference::reservedSiteDeleteMessage()});
        QVERIFY(sites.locate(u"UCH_ID"_s, 6));
        ui.no();
        QVERIFY(w.run(u"DelBtn"_s));
        QCOMPARE(f.count(u"select count(*) from UCH where UCH_ID = 6"_s), 1);
        QVERIFY(ui.problems().isEmpty());
    }
};

QTEST_MAIN(TstSiteWindows)
#include "tst_sitewindows.moc"
