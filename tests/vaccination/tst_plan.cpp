// The vaccination plan window driven offscreen with the scripted Ui on a real registry: it lists
// the person due in the reporting period, grouped by site, and Enter opens his vaccination card.
#include "RecordsFixture.h"
#include "db/procedures/Procedures.h"
#include "forms/GroupGrid.h"
#include "forms/ScriptedUi.h"
#include "vaccination/Planf.h"
#include "vaccination/Pprivf.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

using namespace Qt::StringLiterals;

using forms::ScriptedUi;
using namespace vaccination;

class TstPlan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    void listsThePersonDueAndOpensHisCard() {
        Registry r;
        ScriptedUi ui;
        r.c().exec(u"UPDATE PEOPLE SET UCH_ID = 1 WHERE ID = :ID"_s, {{u"ID"_s, r.person}});
        r.m->procedures().call(u"CRPROGNOZ"_s, QVariantList{r.person});
        // The person's first months: the reporting period is where the window starts.
        r.run.PeriodBegin = QDate(2020, 1, 1);
        r.run.PeriodEnd = QDate(2020, 3, 31);
        // The person is loaded elsewhere; the plan must load the row's own person for the card.
        r.m->loadPerson(-1);
        int cardPerson = 0;
        TfmPlan w(*r.m, ui, [&](data::TdmS& dm, forms::Ui&, QWidget*) {
            cardPerson = dm.quPeople().value(u"ID"_s).toInt();
        });
        w.show();
        QCOMPARE(w.fromEdit().date(), QDate(2020, 1, 1));
        QCOMPARE(w.toEdit().date(), QDate(2020, 3, 31));
        data::Dataset& plan = w.plan();
        QVERIFY(plan.recordCount() > 0);
        QVERIFY(plan.locate(u"ID"_s, r.person));
        QCOMPARE(plan.value(u"FIO"_s).toString(), u"ПРИВИВКИН ПЁТР"_s);
        QVERIFY(!plan.value(u"DUE"_s).isNull());
        // His site's group is under its name, as the site reference gives it.
        QCOMPARE(w.grid().groupFields(), QStringList{u"UCH_NAME"_s});
        const QString site = r.c().scalar(u"SELECT UCH_NAME FROM UCH WHERE UCH_ID = 1"_s).toString();
        QVERIFY(!site.isEmpty());
        QCOMPARE(plan.value(u"UCH_NAME"_s).toString(), site.trimmed());
        QVERIFY(w.run(forms::commands::Edit));
        QCOMPARE(cardPerson, r.person);

        // A period before the person was born does not list him; one that ends before it
        // begins is refused with a message and reads nothing.
        w.fromEdit().setDate(QDate(2019, 11, 1));
        w.toEdit().setDate(QDate(2019, 11, 30));
        QVERIFY(w.run(forms::commands::Refresh));
        QCOMPARE(plan.find({u"ID"_s}, {r.person}), -1);
        w.toEdit().setDate(QDate(2019, 10, 31));
        QVERIFY(w.run(forms::commands::Refresh));
        QCOMPARE(ui.texts(ScriptedUi::Kind::Error), QStringList{u"Начало периода плана позже его конца"_s});
        QVERIFY(ui.problems().isEmpty());
    }

    // Enter with the real card: the card of the row's person is the window shown, with the count
    // of his overdue infections.
    void enterOpensTheVaccinationCard() {
        Registry r;
        ScriptedUi ui;
        r.m->procedures().call(u"CRPROGNOZ"_s, QVariantList{r.person});
        r.run.PeriodBegin = QDate(2020, 1, 1);
        r.run.PeriodEnd = QDate(2020, 3, 31);
        r.m->loadPerson(-1);
        TfmPlan w(*r.m, ui, showVaccinations);
        w.show();
        QVERIFY(w.plan().locate(u"ID"_s, r.person));
        ui.rejectDialog([&](QDialog& d) {
            QCOMPARE(d.objectName(), u"TfmPpriv"_s);
            QCOMPARE(r.m->quPeople().value(u"ID"_s).toInt(), r.person);
            // Nearly seven on the working day and never vaccinated: his card says what is late.
            const QString overdue = static_cast<TfmPpriv&>(d).overdueLine().text();
            QVERIFY2(overdue.startsWith(u"Просрочено: "_s) && !overdue.startsWith(u"Просрочено: 0"_s),
                     qPrintable(overdue));
        });
        QVERIFY(w.run(forms::commands::Edit));
        QVERIFY(ui.problems().isEmpty());
    }
};

QTEST_MAIN(TstPlan)
#include "tst_plan.moc"
