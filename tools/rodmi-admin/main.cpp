// The registry's database tool: makes, upgrades, queries, fills and copies a registry database,
// embedded or on a server.
#include "Common.h"
#include "Verbs.h"

#include "db/DbError.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <QGuiApplication>
#include <memory>

namespace {

// One row of the dispatch table: the name typed after the program, the usage and description
// printed in help as UTF-8 text, and the function that runs the verb.
struct Verb {
    const char* name;
    const char* usage; // the arguments after the verb's name
    const char* what;
    int (*run)(const QStringList&);
};

// printUsage lists the verbs in the order of these rows. The lookup in main compares names
// exactly, case included.
constexpr Verb verbs[] = {
    {"create", "БД --login ИМЯ",
     "новый регистр со справочниками и первым пользователем; пароль читается дважды со стандартного ввода",
     admin::createVerb},
    {"sql", "БД ЗАПРОС", "выполнить один запрос; результат в CSV (UTF-8, строка заголовка, даты гггг-мм-дд)",
     admin::sqlVerb},
    {"upgrade", "БД", "обновить регистр до текущей версии схемы", admin::upgradeVerb},
    {"call", "БД ИМЯ [АРГУМЕНТ...] [--yes]",
     "вызвать процедуру или функцию; даты дд.мм.гггг или гггг-мм-дд; результат в CSV и строка "
     "RETURN_VALUE=N; "
     "процедура, удаляющая данные, выполняется только с --yes",
     admin::callVerb},
    {"copy", "ИЗ В [--login ИМЯ]",
     "скопировать весь регистр в пустую базу данных (встроенную или на сервере)", admin::copyVerb},
    {"attach", "ФАЙЛ БД",
     "подключить регистр из файла: новый файл встроенной базы или пустая база на сервере; регистр на месте "
     "не "
     "заменяется",
     admin::attachVerb},
    {"demo", "БД --persons N [--seed S] [--date ДД.ММ.ГГГГ]",
     "заполнить регистр правдоподобными вымышленными данными", admin::demoVerb},
    {"journal", "БД [--from ГГГГ-ММ-ДД] [--to ГГГГ-ММ-ДД] [--table ИМЯ]", "журнал изменений в CSV",
     admin::journalVerb},
    {"backup", "БД ФАЙЛ", "резервная копия регистра в новый файл, проверенная после записи",
     admin::backupVerb},
    {"restore", "ФАЙЛ БД [--replace]",
     "восстановить регистр из резервной копии; заменяемый сохраняется рядом", admin::restoreVerb},
    {"check", "БД", "проверка целостности регистра; нарушения в CSV, код 1 если они есть", admin::checkVerb},
    {"import-register", "БД ФАЙЛ.dbf",
     "заменить реестр населения ФОМС записями файла DBF; ход загрузки на stderr, итог в CSV",
     admin::importRegisterVerb},
    {"report", "БД ЗАПРОС.sql ФОРМА.frf [--from ДД.ММ.ГГГГ] [--to ДД.ММ.ГГГГ] --out ФАЙЛ",
     "построить отчет за период; формат по расширению: .pdf .csv .html .rtf .xlsx .xls", admin::reportVerb},
    {"forecast", "БД --person ИД [--date ГГГГ-ММ-ДД]",
     "прогноз прививок пациента по каждой инфекции календаря на дату (по умолчанию сегодня)",
     admin::forecastVerb},
    {"plan", "БД --from ГГГГ-ММ-ДД --to ГГГГ-ММ-ДД [--site N] [--infection ИД] [--age КОД]",
     "план прививок на период: кому прививка положена или просрочена, по участкам", admin::planVerb},
};

// Each verb takes two lines: the command with its arguments, then its description indented below
// it.
QString usageLine(const Verb& v) {
    return QStringLiteral("  rodmi-admin %1 %2\n      %3")
        .arg(QLatin1String(v.name), QString::fromUtf8(v.usage), QString::fromUtf8(v.what));
}

// Everything goes to standard error through err, so help never mixes with a verb's CSV on standard
// output.
void printUsage() {
    admin::err(QStringLiteral("Использование:"));
    for (const Verb& v : verbs)
        admin::err(usageLine(v));
    admin::err(QStringLiteral(
        "БД: путь к файлу встроенной базы данных или postgresql://пользователь@сервер:порт/rodmi\n"
        "(пароль сервера берётся из PGPASSWORD или читается со стандартного ввода)"));
}

} // namespace

// Exit codes: 0 for help, 2 for missing, unknown or misused arguments, and 1 for refusals,
// database errors and output that could not be written; otherwise the verb's own code.
int main(int argc, char* argv[]) {
    // A report lays its text out in fonts: that verb needs the GUI library, without a display.
    const bool drawing = argc > 1 && qstrcmp(argv[1], "report") == 0;
    // Set before the application object exists, because Qt chooses the platform when
    // QGuiApplication is built; a platform the user has already set is kept.
    if (drawing && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the report verb loads the GUI library. The pointer's type is the base class, so both
    // kinds share the code below.
    std::unique_ptr<QCoreApplication> application(drawing ? new QGuiApplication(argc, argv)
                                                          : new QCoreApplication(argc, argv));
    QCoreApplication& app = *application;
    // mid(1) drops the program's own name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage();
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage();
        return 0;
    }
    const Verb* verb = nullptr;
    // Names in the table are distinct, so at most one row matches.
    for (const Verb& v : verbs)
        if (name == QLatin1String(v.name))
            verb = &v;
    if (!verb) {
        admin::err(QStringLiteral("Неизвестная команда «%1»").arg(name));
        printUsage();
        return 2;
    }
    try {
        const int code = verb->run(args);
        // A result that did not reach its file (a full disk) is no result.
        errno = 0;
        // errno was cleared just before so that a reason left by an earlier call is not reported
        // as the flush's.
        const bool flushed = std::fflush(stdout) == 0;
        const int why = errno;
        // ferror also catches a write that failed before this flush, which fflush alone would not
        // report. A failed output turns even a successful verb into exit code 1.
        if (!flushed || std::ferror(stdout)) {
            // The system's reason is named only when fflush itself failed and set errno; otherwise
            // a general message is printed.
            admin::err(QStringLiteral("Не удалось записать результат: %1")
                           .arg(!flushed && why != 0
                                    ? db::systemReason(why)
                                    : QStringLiteral("вывод его не принял (нет места на диске "
                                                     "или вывод закрыт)")));
            return 1;
        }
        return code;
    } catch (const admin::UsageError& e) {
        admin::err(e.why());
        // The verb is known here, since verbs run only after the lookup, so only its own usage
        // line is shown.
        admin::err(QStringLiteral("Использование:\n") + usageLine(*verb));
        return 2;
    } catch (const admin::Refusal& e) {
        admin::err(e.why());
        return 1;
    } catch (const db::DbError& e) {
        admin::err(e.text());
        return 1;
    }
}
