// Torvelin: the desktop client of the polyclinic's immunization registry.
#include "app/LoginMemory.h"
#include "app/Program.h"
#include "app/mainform.h"
#include "data/Session.h"
#include "forms/WidgetUi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The name places the program's files (~/.local/share/Torvelin); the title is what people see.
    QApplication::setApplicationName(QStringLiteral("Torvelin"));
    const QString title = QString::fromUtf8("Торвелин");

    // Dates read day first and Qt's own buttons speak Russian, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtRussian);

    const QStringList args = QApplication::arguments();
    const QString server = args.size() > 1 ? args.at(1) : QString();

    forms::WidgetUi ui(title);
    app::LoginMemory memory(title);
    const QString defaultFile = app::LoginMemory::defaultDatabaseFile();
    data::Session session(QDate::currentDate(), defaultFile);
    app::Program program(ui, session, memory, server, defaultFile);

    app::TfmMain& mainWindow = program.start();
    mainWindow.showMaximized();
    return application.exec();
}
