// The main window's catalogue of menus, tool bars and commands, and the run values it sets.
#include "app/DateCombo.h"
#include "app/mainform.h"
#include "data/RunValues.h"
#include "db/DbError.h"
#include "forms/ScriptedUi.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

using app::TfmMain;

// Each test builds its own TfmMain over a fresh ScriptedUi and RunValues, so no state carries from
// one test function to the next. Commands are looked up by object name and compared by their
// texts, tool tips and category property.
class TestMainWindow : public QObject {
    Q_OBJECT

    static QStringList texts(const QList<QAction*>& actions) {
        // Turns a list of actions into their texts, writing a separator as "-". Menus and tool
        // bars can then be compared as plain string lists; the settings menu, for example, gives
        // {"&1 - Отчетный период", "-", "&2 - Владелец программы"}.
        QStringList out;
        for (QAction* a : actions)
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }

private slots:
    // The Russian locale is set once for the whole run so that the date combo's day names come out
    // as the "Вс", "Пт" and "Чт" that runValues expects.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // Each row holds the action's object name, its text with mnemonic, its tool tip and its
    // category. The tool tip drops the "&", except for PeriodBtn and ExitBtn, whose tips differ
    // from their texts. RepBtn and ExitBtn have no mnemonic at all.
    void commands_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("category");
        const char* rows[][4] = {
            {"PeopleBtn", "&1 - Ведение карт", "1 - Ведение карт", "Документы"},
            {"KartinpBtn", "&2 - Режим ввода учетных карт", "2 - Режим ввода учетных карт", "Документы"},
            {"PlanBtn", "&3 - План прививок", "3 - План прививок", "Документы"},
            {"Sprav1Btn", "&1 - Общие справочники", "1 - Общие справочники", "Справочники"},
            {"Sprav2Btn", "&2 - Справочники (планирование)", "2 - Справочники (планирование)", "Справочники"},
            {"OrgBtn", "&3 - Организации/Учреждения", "3 - Организации/Учреждения", "Справочники"},
            {"SinfBtn", "&1 - Прививки", "1 - Прививки", "Иммунизация"},
            {"DrugBtn", "&2 - Медикаменты", "2 - Медикаменты", "Иммунизация"},
            {"GrBtn", "&3 - Вакцины", "3 - Вакцины", "Иммунизация"},
            {"AdmBtn", "&3 - Административно-территориальное деление",
             "3 - Административно-территориальное деление", "Справочники"},
            {"RepBtn", "Генератор отчетов", "Генератор отчетов", "Отчеты"},
            {"PeriodBtn", "&1 - Отчетный период", "Выбор отчетного периода", "Настройки"},
            {"SetupBtn", "&2 - Владелец программы", "2 - Владелец программы", "Настройки"},
            {"ImportBtn", "&1 - Импорт", "1 - Импорт", "Отчеты"},
            {"ExportBtn", "&2 - Экспорт", "2 - Экспорт", "Отчеты"},
            {"PodklBtn", "&3 - Подключение базы", "3 - Подключение базы", "Настройки"},
            {"JournalBtn", "&4 - Журнал изменений", "4 - Журнал изменений", "Настройки"},
            {"BackupBtn", "&5 - Резервная копия", "5 - Резервная копия", "Настройки"},
            {"ExitBtn", "Выход", "Выход из программы", "Меню"},
        };
        // The object name doubles as the row's data tag, so a failing row names its command;
        // fromUtf8 is needed because the Cyrillic literals are UTF-8 bytes.
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1])
                                << QString::fromUtf8(r[2]) << QString::fromUtf8(r[3]);
    }

    void commands() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(QString, category);
        forms::ScriptedUi ui;
        data::RunValues run;
        TfmMain w(ui, run);
        auto* a = w.findChild<QAction*>(name);
        // Checked before any use of the pointer, so a missing action fails only this row rather
        // than crashing the run.
        QVERIFY(a);
        QCOMPARE(a->text(), text);
        QCOMPARE(a->toolTip(), hint);
        // The category is a dynamic property, not a QAction member, so it reads back as an empty
        // string if it was never set.
        QCOMPARE(a->property("category").toString(), category);
        QVERIFY(TfmMain::categories().contains(category));
        // No command has a short cut but its mnemonic.
        QVERIFY(a->shortcut().isEmpty());
    }

    void menusAndToolBars() {
        forms::ScriptedUi ui;
        data::RunValues run;
        TfmMain w(ui, run);
        QCOMPARE(w.objectName(), QStringLiteral("TfmMain"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Веламт - Торвелин"));

        QStringList menuTitles, menuHints;
        QList<QStringList> menuItems;
        // Every menu bar action is taken to carry a menu; the lists keep the bar's order, which
        // the comparison below depends on.
        for (QAction* m : w.menuBar()->actions()) {
            menuTitles << m->text();
            menuHints << m->toolTip();
            menuItems << texts(m->menu()->actions());
        }
        QCOMPARE(menuTitles,
                 (QStringList{u"&1 - Документы"_s, u"&2 - Справочники"_s, u"&3 - Справочники иммунизации"_s,
                              u"&4 - Отчеты"_s, u"&5 - Настройки"_s, u"&6 - Сервис"_s}));
        // Only four menu hints are pinned; the third and sixth menus' tool tips are not checked.
        QCOMPARE(menuHints.at(0), QStringLiteral("Работа с документами"));
        QCOMPARE(menuHints.at(1), QStringLiteral("Работа со справочниками"));
        QCOMPARE(menuHints.at(3), QStringLiteral("Построение и печать отчетов"));
        QCOMPARE(menuHints.at(4), QStringLiteral("Установка и изменение настроек программы"));
        const QList<QStringList> expectedItems = {
            {u"&1 - Ведение карт"_s, u"&2 - Режим ввода учетных карт"_s, u"&3 - План прививок"_s},
            {u"&1 - Общие справочники"_s, u"&2 - Справочники (планирование)"_s,
             u"&3 - Организации/Учреждения"_s},
            // The vaccine types stand here too, so that their window can be reached.
            {u"&1 - Прививки"_s, u"&2 - Медикаменты"_s, u"&3 - Вакцины"_s},
            {u"Генератор отчетов"_s},
            {u"&1 - Отчетный период"_s, u"-"_s, u"&2 - Владелец программы"_s},
            {u"&1 - Импорт"_s, u"&2 - Экспорт"_s, u"&3 - Подключение базы"_s, u"-"_s,
             u"&4 - Журнал изменений"_s, u"&5 - Резервная копия"_s},
        };
        QCOMPARE(menuItems, expectedItems);

        QStringList barTitles;
        QList<QStringList> barItems;
        // The bar titles and contents are compared in the order findChildren returns them, so the
        // expected lists follow that order.
        for (QToolBar* tb : w.findChildren<QToolBar*>()) {
            barTitles << tb->windowTitle();
            barItems << texts(tb->actions());
        }
        QCOMPARE(barTitles, (QStringList{u"Документы"_s, u"Справочники"_s, u"Отчеты"_s, u"Настройки"_s,
                                         u"Регистратура"_s}));
        // The bars mix commands from several menus: Exit appears only on the settings bar, the
        // plan and vaccine commands are on no bar, and the last bar, "Регистратура", is empty.
        const QList<QStringList> expectedBars = {
            {u"&1 - Ведение карт"_s, u"&2 - Режим ввода учетных карт"_s},
            {u"&1 - Общие справочники"_s, u"&2 - Справочники (планирование)"_s,
             u"&3 - Организации/Учреждения"_s, u"-"_s, u"&1 - Прививки"_s, u"&2 - Медикаменты"_s},
            {u"Генератор отчетов"_s},
            {u"&1 - Отчетный период"_s, u"-"_s, u"&1 - Импорт"_s, u"&2 - Экспорт"_s,
             u"&3 - Подключение базы"_s, u"-"_s, u"&2 - Владелец программы"_s, u"-"_s, u"Выход"_s},
            {},
        };
        QCOMPARE(barItems, expectedBars);
        // The window is shown first because, before a widget is shown, its child bars also count
        // as hidden; only after show does isHidden mark a bar that was hidden on purpose.
        w.show();
        QVERIFY(w.findChild<QToolBar*>(QStringLiteral("RegBar"))->isHidden());
        QVERIFY(!w.findChild<QToolBar*>(QStringLiteral("DocBar"))->isHidden());
    }

    // The run's dates come from the start day; the status bar's date changes nothing.
    void runValues_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QString>("comboText");
        QTest::newRow("sunday") << QDate(2002, 1, 20) << QDate(2002, 1, 1) << QStringLiteral("Вс 20.01.2002");
        QTest::newRow("first of month")
            << QDate(2006, 9, 1) << QDate(2006, 9, 1) << QStringLiteral("Пт 01.09.2006");
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QDate(2024, 2, 1)
                                  << QStringLiteral("Чт 29.02.2024");
    }

    void runValues() {
        QFETCH(QDate, today);
        QFETCH(QDate, begin);
        QFETCH(QString, comboText);
        forms::ScriptedUi ui;
        data::RunValues run;
        // ProgramCode is cleared first so that the later check for 1 proves the constructor sets
        // it.
        run.ProgramCode = 0;
        TfmMain w(ui, run, today);
        QCOMPARE(run.CurrentDate, today);
        QCOMPARE(run.PeriodBegin, begin);
        QCOMPARE(run.PeriodEnd, today);
        QCOMPARE(run.ProgramCode, 1);
        QCOMPARE(w.dateCombo()->currentText(), comboText);
        QCOMPARE(w.dateCombo()->toolTip(), QStringLiteral("Выбор текущей даты"));

        // A date three days later changes only the combo's text, which must match DateCombo::text;
        // the run's dates stay as they were at construction.
        w.dateCombo()->setDate(today.addDays(3));
        QCOMPARE(w.dateCombo()->currentText(), app::DateCombo::text(today.addDays(3)));
        QCOMPARE(run.CurrentDate, today);
        QCOMPARE(run.PeriodBegin, begin);
        QCOMPARE(run.PeriodEnd, today);
    }

    void exportDoesNothingAndExitCloses() {
        forms::ScriptedUi ui;
        data::RunValues run;
        TfmMain w(ui, run, QDate(2002, 1, 20));
        w.show();
        // A copy taken before the trigger is what the period comparisons below are made against.
        const data::RunValues before = run;
        w.command(app::mainCommands::Export)->trigger();
        // Export must show nothing at all: no dialog, no message, no question.
        QVERIFY(ui.shown().isEmpty());
        QCOMPARE(run.PeriodBegin, before.PeriodBegin);
        QCOMPARE(run.PeriodEnd, before.PeriodEnd);
        QVERIFY(w.isVisible());

        // Exit hides the window, so isVisible turns false.
        w.command(app::mainCommands::Exit)->trigger();
        QVERIFY(!w.isVisible());
    }

    // A command's database error reaches the user as the server's text, and the window stays.
    void handlerErrorsGoToUi() {
        forms::ScriptedUi ui;
        data::RunValues run;
        TfmMain w(ui, run);
        // The handler throws instead of returning; the trigger below must not let the exception
        // escape, or the test would abort here.
        w.setHandler(app::mainCommands::Organizations,
                     [] { throw db::DbError(QStringLiteral("нет такой таблицы ORGV"), 208); });
        w.command(app::mainCommands::Organizations)->trigger();
        // Only the server's text is expected; the error number 208 is not part of the shown
        // message.
        QCOMPARE(ui.texts(forms::ScriptedUi::Kind::Error), QStringList{u"нет такой таблицы ORGV"_s});
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
