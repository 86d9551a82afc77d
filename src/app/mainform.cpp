/*
 * Builds the main window from three static tables of commands, menus and tool bars, and sets the
 * run's dates when it is created. Each catalogue command becomes an action in the command table.
 * Menus and tool bars are first created empty under their object names, then filled by the table,
 * which finds them again by name through the provider lambdas; so the commands must be added, and
 * the menus and tool bars created, before any placing. The Exit handler is fixed here, and
 * setHandler passes every other handler on to the table.
 */
#include "app/mainform.h"

#include "app/DateCombo.h"
#include "data/RunValues.h"
#include "forms/Ui.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace app {

// A function-local static, built on the first call and shared by reference by every caller. Its
// order is the order in which build adds the actions.
const QList<CommandSpec>& TfmMain::commands() {
    static const QList<CommandSpec> list = {
        {"PeopleBtn", "&1 - Ведение карт", "1 - Ведение карт", "Документы",
         QStyle::SP_FileDialogDetailedView},
        {"KartinpBtn", "&2 - Режим ввода учетных карт", "2 - Режим ввода учетных карт", "Документы",
         QStyle::SP_FileDialogContentsView},
        {"PlanBtn", "&3 - План прививок", "3 - План прививок", "Документы", QStyle::SP_FileDialogListView},
        {"Sprav1Btn", "&1 - Общие справочники", "1 - Общие справочники", "Справочники", QStyle::SP_DirIcon},
        {"Sprav2Btn", "&2 - Справочники (планирование)", "2 - Справочники (планирование)", "Справочники",
         QStyle::SP_DirOpenIcon},
        {"OrgBtn", "&3 - Организации/Учреждения", "3 - Организации/Учреждения", "Справочники",
         QStyle::SP_ComputerIcon},
        {"SinfBtn", "&1 - Прививки", "1 - Прививки", "Иммунизация", QStyle::SP_DialogApplyButton},
        {"DrugBtn", "&2 - Медикаменты", "2 - Медикаменты", "Иммунизация", QStyle::SP_DriveFDIcon},
        // In "&3 - Справочники иммунизации" beside "&2 - Медикаменты": its own digit, so that each
        // digit of the menu opens one window.
        {"GrBtn", "&3 - Вакцины", "3 - Вакцины", "Иммунизация", QStyle::SP_DriveCDIcon},
        {"AdmBtn", "&3 - Административно-территориальное деление",
         "3 - Административно-территориальное деление", "Справочники", QStyle::SP_DirHomeIcon},
        {"RepBtn", "Генератор отчетов", "Генератор отчетов", "Отчеты", QStyle::SP_FileIcon},
        {"PeriodBtn", "&1 - Отчетный период", "Выбор отчетного периода", "Настройки",
         QStyle::SP_FileDialogInfoView},
        {"SetupBtn", "&2 - Владелец программы", "2 - Владелец программы", "Настройки",
         QStyle::SP_DesktopIcon},
        {"ImportBtn", "&1 - Импорт", "1 - Импорт", "Отчеты", QStyle::SP_ArrowDown},
        {"ExportBtn", "&2 - Экспорт", "2 - Экспорт", "Отчеты", QStyle::SP_ArrowUp},
        {"PodklBtn", "&3 - Подключение базы", "3 - Подключение базы", "Настройки", QStyle::SP_DriveHDIcon},
        {"JournalBtn", "&4 - Журнал изменений", "4 - Журнал изменений", "Настройки",
         QStyle::SP_FileDialogListView},
        {"BackupBtn", "&5 - Резервная копия", "5 - Резервная копия", "Настройки",
         QStyle::SP_DialogSaveButton},
        {"ExitBtn", "Выход", "Выход из программы", "Меню", QStyle::SP_DialogCloseButton},
    };
    return list;
}

// The command names must match the names in commands(); a nullptr entry turns into an empty id in
// build.
const QList<MenuSpec>& TfmMain::menus() {
    static const QList<MenuSpec> list = {
        {"DocMenu", "&1 - Документы", "Работа с документами", {"PeopleBtn", "KartinpBtn", "PlanBtn"}},
        {"SpravMenu", "&2 - Справочники", "Работа со справочниками", {"Sprav1Btn", "Sprav2Btn", "OrgBtn"}},
        {"ImmMenu", "&3 - Справочники иммунизации", "", {"SinfBtn", "DrugBtn", "GrBtn"}},
        {"RepMenu", "&4 - Отчеты", "Построение и печать отчетов", {"RepBtn"}},
        {"SetupMenu",
         "&5 - Настройки",
         "Установка и изменение настроек программы",
         {"PeriodBtn", nullptr, "SetupBtn"}},
        {"ServiceMenu",
         "&6 - Сервис",
         "",
         {"ImportBtn", "ExportBtn", "PodklBtn", nullptr, "JournalBtn", "BackupBtn"}},
    };
    return list;
}

// "RegBar" has an empty list, so build creates it and then hides it.
const QList<ToolBarSpec>& TfmMain::toolBars() {
    static const QList<ToolBarSpec> list = {
        {"DocBar", "Документы", {"PeopleBtn", "KartinpBtn"}},
        {"SpravBar", "Справочники", {"Sprav1Btn", "Sprav2Btn", "OrgBtn", nullptr, "SinfBtn", "DrugBtn"}},
        {"RepBar", "Отчеты", {"RepBtn"}},
        {"SetupBar",
         "Настройки",
         {"PeriodBtn", nullptr, "ImportBtn", "ExportBtn", "PodklBtn", nullptr, "SetupBtn", nullptr,
          "ExitBtn"}},
        {"RegBar", "Регистратура", {}},
    };
    return list;
}

// Two of these categories, "Панель статуса" and "Регистратура", are given to no command in
// commands().
QStringList TfmMain::categories() {
    return {u"Меню"_s,           u"Документы"_s, u"Справочники"_s,  u"Настройки"_s,
            u"Панель статуса"_s, u"Отчеты"_s,    u"Регистратура"_s, u"Иммунизация"_s};
}

TfmMain::TfmMain(forms::Ui& ui, data::RunValues& run, const QDate& today, QWidget* parent)
    : QMainWindow(parent), m_ui(ui) {
    setObjectName(QStringLiteral("TfmMain"));
    setWindowTitle(u"Веламт - Торвелин"_s);
    // build has to run first, because it creates m_dateCombo, which is used below.
    build();
    // The whole screen even where nothing maximises it (a display without a window manager): the
    // dialogs shown before it centre on it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    // The run's dates are fixed now: a run that goes on past midnight keeps its start day, and
    // the status bar's date combo never feeds back into them.
    m_dateCombo->setDate(today);
    // For a run started on the 17th of a month, PeriodBegin is the 1st of that month and PeriodEnd
    // is the 17th.
    run.CurrentDate = today;
    run.ProgramCode = 1;
    run.PeriodBegin = QDate(today.year(), today.month(), 1);
    run.PeriodEnd = today;
}

void TfmMain::build() {
    // The table gets the window and the Ui; every add, place and setHandler call below goes
    // through it.
    m_table = new forms::CommandTable(*this, m_ui);
    for (const CommandSpec& c : commands()) {
        // Ids and object names are ASCII and go through QLatin1String; captions, hints and
        // categories are Cyrillic and have to be decoded as UTF-8.
        QAction* a = m_table->add({.id = QLatin1String(c.name),
                                   .caption = QString::fromUtf8(c.text),
                                   .icon = c.icon,
                                   .hint = QString::fromUtf8(c.hint)});
        // The category is kept as a dynamic property named "category" on the action, where code
        // that lists actions by category can read it.
        a->setProperty("category", QString::fromUtf8(c.category));
    }
    // Exit is bound here; setHandler refuses to replace it later.
    m_table->setHandler(mainCommands::Exit, [this] { close(); });

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->setAccessibleName(u"Главное меню"_s);
    for (const MenuSpec& m : menus()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.text));
        menu->setObjectName(QLatin1String(m.name));
        menu->setToolTipsVisible(true);
        // The menu action gets the "Item" suffix, so its object name differs from the menu's own
        // name, which the menu provider looks up.
        menu->menuAction()->setObjectName(QLatin1String(m.name) + QLatin1String("Item"));
        menu->menuAction()->setToolTip(QString::fromUtf8(m.hint));
        menu->menuAction()->setStatusTip(QString::fromUtf8(m.hint));
    }
    // The provider searches only the menu bar's children, so place can reach only menus created in
    // the loop above.
    m_table->setMenuProvider([this](const QString& name) { return menuBar()->findChild<QMenu*>(name); });
    for (const MenuSpec& m : menus()) {
        QStringList ids;
        for (const char* c : m.commands)
            ids << (c ? QLatin1String(c) : QString());
        m_table->place(QLatin1String(m.name), ids);
    }

    for (const ToolBarSpec& t : toolBars()) {
        QToolBar* tb = addToolBar(QString::fromUtf8(t.title));
        tb->setObjectName(QLatin1String(t.name));
        tb->setAccessibleName(QString::fromUtf8(t.title));
        // A tool bar with no commands stays in the window but hidden.
        if (t.commands.size() == 0)
            tb->hide();
    }
    // findChild searches the whole window for a tool bar with that object name.
    m_table->setToolBarProvider([this](const QString& name) { return findChild<QToolBar*>(name); });
    for (const ToolBarSpec& t : toolBars()) {
        QStringList ids;
        for (const char* c : t.commands)
            ids << (c ? QLatin1String(c) : QString());
        m_table->placeOnBar(QLatin1String(t.name), ids);
    }

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setAccessibleName(u"Панель статуса"_s);
    status->setSizeGripEnabled(false);
    auto* panel = new QLabel(status);
    panel->setObjectName(QStringLiteral("StatusPanel"));
    panel->setAccessibleName(u"Строка состояния"_s);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The panel's width is fixed at 300 pixels, so status text does not resize it.
    panel->setFixedWidth(300);
    status->addWidget(panel);
    m_dateCombo = new DateCombo(status);
    m_dateCombo->setToolTip(u"Выбор текущей даты"_s);
    m_dateCombo->setAccessibleName(u"Выбор текущей даты"_s);
    m_dateCombo->setMinimumWidth(100);
    auto* separator = new QFrame(status);
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    // Permanent widgets sit at the right end of the status bar, after the panel: the separator
    // first, then the date combo.
    status->addPermanentWidget(separator);
    status->addPermanentWidget(m_dateCombo);
}

// Comparing by string makes a replacement for Exit silently ignored, however the name is spelled
// in the view.
void TfmMain::setHandler(QAnyStringView name, std::function<void()> handler) {
    // Exit always closes the window.
    if (name.toString() != QLatin1String(mainCommands::Exit))
        m_table->setHandler(name, std::move(handler));
}

} // namespace app
