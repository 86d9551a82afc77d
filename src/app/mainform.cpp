#include "app/mainform.h"

#include "app/DateCombo.h"
#include "data/RunValues.h"
#include "db/DbError.h"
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

namespace app {

namespace {

struct IconOf {
    const char* name;
    QStyle::StandardPixmap icon;
};

// Tool bar buttons show icons; the menus show the captions.
const IconOf icons[] = {
    {"PeopleBtn", QStyle::SP_FileDialogDetailedView},
    {"KartinpBtn", QStyle::SP_FileDialogContentsView},
    {"Sprav1Btn", QStyle::SP_DirIcon},
    {"Sprav2Btn", QStyle::SP_DirOpenIcon},
    {"OrgBtn", QStyle::SP_ComputerIcon},
    {"SinfBtn", QStyle::SP_DialogApplyButton},
    {"DrugBtn", QStyle::SP_DriveFDIcon},
    {"RepBtn", QStyle::SP_FileIcon},
    {"PeriodBtn", QStyle::SP_FileDialogInfoView},
    {"ImportBtn", QStyle::SP_ArrowDown},
    {"ExportBtn", QStyle::SP_ArrowUp},
    {"PodklBtn", QStyle::SP_DriveHDIcon},
    {"SetupBtn", QStyle::SP_DesktopIcon},
    {"ExitBtn", QStyle::SP_DialogCloseButton},
};

QString u(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

const QList<CommandSpec>& TfmMain::commands() {
    static const QList<CommandSpec> list = {
        {"PeopleBtn", "&1 - Ведение карт", "1 - Ведение карт", "Документы"},
        {"KartinpBtn", "&2 - Режим ввода учетных карт", "2 - Режим ввода учетных карт", "Документы"},
        {"Sprav1Btn", "&1 - Общие справочники", "1 - Общие справочники", "Справочники"},
        {"Sprav2Btn", "&2 - Справочники (планирование)", "2 - Справочники (планирование)", "Справочники"},
        {"OrgBtn", "&3 - Организации/Учреждения", "3 - Организации/Учреждения", "Справочники"},
        {"SinfBtn", "&1 - Прививки", "1 - Прививки", "Иммунизация"},
        {"DrugBtn", "&2 - Медикаменты", "2 - Медикаменты", "Иммунизация"},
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
    return list;
}

const QList<MenuSpec>& TfmMain::menus() {
    static const QList<MenuSpec> list = {
        {"DocMenu", "&1 - Документы", "Работа с документами", {"PeopleBtn", "KartinpBtn"}},
        {"SpravMenu", "&2 - Справочники", "Работа со справочниками", {"Sprav1Btn", "Sprav2Btn", "OrgBtn"}},
        {"ImmMenu", "&3 - Справочники иммунизации", "", {"SinfBtn", "DrugBtn"}},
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

QStringList TfmMain::categories() {
    return {u("Меню"),           u("Документы"), u("Справочники"),  u("Настройки"),
            u("Панель статуса"), u("Отчеты"),    u("Регистратура"), u("Иммунизация")};
}

TfmMain::TfmMain(forms::Ui& ui, data::RunValues& run, const QDate& today, QWidget* parent)
    : QMainWindow(parent), m_ui(ui) {
    setObjectName(QStringLiteral("TfmMain"));
    setWindowTitle(u("Веламт - Торвелин"));
    build();
    // The whole screen even where nothing maximises it (a display without a window manager): the
    // dialogs shown before it centre on it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    // The run's dates are fixed now: a run that goes on past midnight keeps its start day, and
    // the status bar's date combo never feeds back into them.
    m_dateCombo->setDate(today);
    run.CurrentDate = today;
    run.ProgramCode = 1;
    run.PeriodBegin = QDate(today.year(), today.month(), 1);
    run.PeriodEnd = today;
}

void TfmMain::build() {
    for (const CommandSpec& c : commands()) {
        auto* a = new QAction(u(c.text), this);
        a->setObjectName(QLatin1String(c.name));
        a->setToolTip(u(c.hint));
        a->setStatusTip(u(c.hint));
        a->setProperty("category", u(c.category));
        for (const IconOf& i : icons)
            if (qstrcmp(i.name, c.name) == 0)
                a->setIcon(style()->standardIcon(i.icon));
        const QString name = a->objectName();
        connect(a, &QAction::triggered, this, [this, name] { run(name); });
        m_commands.insert(name, a);
    }

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->setAccessibleName(u("Главное меню"));
    for (const MenuSpec& m : menus()) {
        QMenu* menu = bar->addMenu(u(m.text));
        menu->setObjectName(QLatin1String(m.name));
        menu->setToolTipsVisible(true);
        menu->menuAction()->setObjectName(QLatin1String(m.name) + QLatin1String("Item"));
        menu->menuAction()->setToolTip(u(m.hint));
        menu->menuAction()->setStatusTip(u(m.hint));
        for (const char* c : m.commands) {
            if (c)
                menu->addAction(m_commands.value(QLatin1String(c)));
            else
                menu->addSeparator();
        }
    }

    for (const ToolBarSpec& t : toolBars()) {
        QToolBar* tb = addToolBar(u(t.title));
        tb->setObjectName(QLatin1String(t.name));
        tb->setAccessibleName(u(t.title));
        for (const char* c : t.commands) {
            if (c)
                tb->addAction(m_commands.value(QLatin1String(c)));
            else
                tb->addSeparator();
        }
        if (t.commands.size() == 0)
            tb->hide();
    }

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setAccessibleName(u("Панель статуса"));
    status->setSizeGripEnabled(false);
    auto* panel = new QLabel(status);
    panel->setObjectName(QStringLiteral("StatusPanel"));
    panel->setAccessibleName(u("Строка состояния"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(300);
    status->addWidget(panel);
    m_dateCombo = new DateCombo(status);
    m_dateCombo->setToolTip(u("Выбор текущей даты"));
    m_dateCombo->setAccessibleName(u("Выбор текущей даты"));
    m_dateCombo->setMinimumWidth(100);
    auto* separator = new QFrame(status);
    separator->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    status->addPermanentWidget(separator);
    status->addPermanentWidget(m_dateCombo);
}

void TfmMain::setHandler(const QString& name, std::function<void()> handler) {
    m_handlers.insert(name, std::move(handler));
}

void TfmMain::run(const QString& name) {
    if (name == QLatin1String("ExitBtn")) {
        close();
        return;
    }
    const auto h = m_handlers.constFind(name);
    if (h == m_handlers.constEnd() || !*h)
        return;
    try {
        (*h)();
    } catch (const db::DbError& e) {
        m_ui.error(e);
    } catch (const std::exception& e) {
        m_ui.error(QString::fromUtf8(e.what()));
    }
}

} // namespace app
