// The demo verb: fills a registry with a realistic synthetic population, for trying the program
// and for measuring it on a registry of any size.
#include "Verbs.h"

#include "Common.h"
#include "DemoRegistry.h"

#include <QElapsedTimer>

namespace admin {

namespace {

int wholeOption(QStringList& args, const QString& name, int fallback, int least) {
    const QString text = optionValue(args, name);
    if (text.isNull())
        return fallback;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < least)
        throw UsageError(QStringLiteral("Параметр %1 должен быть целым числом не меньше %2: «%3»")
                             .arg(name)
                             .arg(least)
                             .arg(text));
    return v;
}

// The embedded file takes the load without waiting for the disk after each step; a failure
// rolls the whole load back anyway, and the usual safety returns when it is done.
class FastLoad {
public:
    explicit FastLoad(db::Connection& c) : m_c(c) {
        if (m_c.engine() == db::Engine::Sqlite)
            m_c.execScript(
                {QStringLiteral("PRAGMA synchronous=OFF"), QStringLiteral("PRAGMA cache_size=-262144")});
    }
    ~FastLoad() {
        if (m_c.engine() != db::Engine::Sqlite)
            return;
        try {
            m_c.execScript(
                {QStringLiteral("PRAGMA synchronous=NORMAL"), QStringLiteral("PRAGMA cache_size=-2000")});
        } catch (...) {
        }
    }
    FastLoad(const FastLoad&) = delete;
    FastLoad& operator=(const FastLoad&) = delete;

private:
    db::Connection& m_c;
};

} // namespace

// Usage errors, refusals and the database's errors travel to the tool's dispatch, which reports
// them with the exit codes every verb shares.
int demoVerb(const QStringList& arguments) {
    QStringList args = arguments;
    demo::Options options;
    options.persons = wholeOption(args, QStringLiteral("--persons"), -1, 0);
    options.seed = quint64(wholeOption(args, QStringLiteral("--seed"), 1, 0));
    const QString date = optionValue(args, QStringLiteral("--date"));
    if (!date.isNull()) {
        options.today = QDate::fromString(date, QStringLiteral("dd.MM.yyyy"));
        if (!options.today.isValid())
            options.today = QDate::fromString(date, Qt::ISODate);
        if (!options.today.isValid())
            throw UsageError(QStringLiteral("Параметр --date не является датой: «%1»").arg(date));
    }
    if (options.persons < 0)
        throw UsageError(QStringLiteral("Не задано число пациентов (--persons N)"));
    expectPositional(args, 1);
    options.progress = [](const QString& line) {
        err(line);
    };

    QElapsedTimer clock;
    clock.start();
    auto c = openRegistry(targetOf(args.first()));
    demo::Summary s;
    {
        FastLoad fast(*c);
        s = demo::fillRegistry(*c, options);
    }
    const double seconds = clock.elapsed() / 1000.0;
    err(QStringLiteral("Готово за %1 с: пациентов %2, строк календаря %3, прививок %4, медотводов %5, "
                       "серологии %6, групп риска %7, записей реестра ФОМС %8")
            .arg(seconds, 0, 'f', 1)
            .arg(s.persons)
            .arg(s.calendarRows)
            .arg(s.vaccinations)
            .arg(s.exemptions)
            .arg(s.serology)
            .arg(s.riskGroups)
            .arg(s.registerEntries));
    return 0;
}

} // namespace admin
