// Shows the patient list on a small fresh registry for looking at it and driving it by hand or
// by an accessibility driver: three persons and one register entry, the real dialogs.
#include "../support/TestDb.h"
#include "data/TdmS.h"
#include "forms/WidgetUi.h"
#include "registry/Peoplef.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestDb t;
    data::RunValues run = data::RunValues::atStart(QDate::currentDate());
    run.OwnerCityCode = QStringLiteral("74000001000");
    t.conn().exec(
        QStringLiteral("INSERT INTO PEOPLE (FIO, DATAR, SEX, NUMBER, NKART, CITY_CODE, PEREP) VALUES "
                       "('ИВАНОВ ПЁТР', '1990-01-01', 1, 5001, 1234, '74000001000', 1), "
                       "('ИВАНОВА АННА', '1991-02-02', 0, 5002, 77, '74000001000', 1), "
                       "('СИДОРОВ ОЛЕГ', '1980-05-05', 1, 5003, 5, '74004000001', 0)"));
    data::TdmS dm(t.conn(), run);
    forms::WidgetUi ui(QStringLiteral("Торвелин"));
    registry::TfmPeople people(dm, ui);
    // With an argument the list is searched at once, so that a screenshot shows rows; a second
    // argument names a command to run then (EditBtn, FilterBtn, ...), to look at its window.
    if (argc > 1) {
        const QString text = QString::fromLocal8Bit(argv[1]);
        const QString command = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        QTimer::singleShot(300, &people, [&people, text, command] {
            people.searchBox()->setText(text);
            people.search();
            if (!command.isEmpty())
                people.run(command);
        });
    }
    people.showMaximized();
    return people.exec();
}
