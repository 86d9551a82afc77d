// forecast and plan: a person's forecast of every infection, and the vaccination plan of a period,
// over the procedures the windows use.
#include "Common.h"
#include "Verbs.h"

#include "db/procedures/DateMath.h"
#include "db/procedures/Plan.h"
#include "db/procedures/Procedures.h"
#include "formats/Csv.h"

#include <QFile>

namespace admin {

namespace {

// Reads a date option with parseDate. Only a null text counts as absent, so an option given with
// an empty value still goes to parseDate and is refused when that gives no valid date. An absent
// optional option yields an invalid QDate.
QDate dateOption(QStringList& args, const QString& name, bool required) {
    const QString text = optionValue(args, name);
    if (text.isNull()) {
        if (required)
            throw UsageError(QStringLiteral("Не задан параметр %1 (гггг-мм-дд)").arg(name));
        return {};
    }
    const QDate d = db::procedures::parseDate(text);
    if (!d.isValid())
        throw UsageError(QStringLiteral("Параметр %1 не является датой: «%2»").arg(name, text));
    return d;
}

// Works like dateOption but for a whole number. An absent optional option yields an invalid
// QVariant, which the callers pass on as it is; otherwise the result is the parsed number.
QVariant wholeOption(QStringList& args, const QString& name, bool required) {
    const QString text = optionValue(args, name);
    if (text.isNull()) {
        if (required)
            throw UsageError(QStringLiteral("Не задан параметр %1").arg(name));
        return {};
    }
    const auto n = db::procedures::parseWholeNumber(text);
    if (!n)
        throw UsageError(QStringLiteral("Параметр %1 должен быть целым числом: «%2»").arg(name, text));
    return *n;
}

} // namespace

int forecastVerb(const QStringList& arguments) {
    QStringList args = arguments;
    const QVariant person = wholeOption(args, QStringLiteral("--person"), true);
    QDate on = dateOption(args, QStringLiteral("--date"), false);
    // Checked after the options have been read from args, so the one positional argument left is
    // the registry.
    expectPositional(args, 1);
    // Without --date the forecast is for the current date.
    if (!on.isValid())
        on = QDate::currentDate();
    auto c = openRegistry(targetOf(args.first()));
    // The person is looked up first so that an unknown ID is refused with its own message and not
    // through the procedure call; scalar gives an invalid value when no row matches.
    if (!c->scalar(QStringLiteral("SELECT ID FROM PEOPLE WHERE ID = :ID"), {{QStringLiteral("ID"), person}})
             .isValid())
        throw Refusal(QStringLiteral("Пациент %1 не найден").arg(person.toInt()));
    db::Procedures procedures(*c);
    // RETPROGNOZ gets the person and the date, in that order.
    printResult(procedures.call(QStringLiteral("RETPROGNOZ"), QVariantList{person, on}));
    return 0;
}

int planVerb(const QStringList& arguments) {
    QStringList args = arguments;
    const QDate from = dateOption(args, QStringLiteral("--from"), true);
    const QDate to = dateOption(args, QStringLiteral("--to"), true);
    const QVariant site = wholeOption(args, QStringLiteral("--site"), false);
    const QVariant infection = wholeOption(args, QStringLiteral("--infection"), false);
    const QVariant age = wholeOption(args, QStringLiteral("--age"), false);
    expectPositional(args, 1);
    // Equal dates pass, so a period may be a single day.
    if (to < from)
        throw UsageError(QStringLiteral("Начало периода (--from) позже его конца (--to)"));
    auto c = openRegistry(targetOf(args.first()));
    // An absent --site, --infection or --age reaches planFilter as an invalid QVariant.
    const db::procedures::PlanFilter filter = db::procedures::planFilter(*c, from, to, site, infection, age);
    // Written out line by line as it is read: the plan of a month may hold most of the registry.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        throw Refusal(QStringLiteral("Не удалось писать в стандартный вывод"));
    formats::CsvWriter csv(out);
    csv.writeHeader(db::procedures::planColumns());
    // readPlan hands each line to the callback, which writes it at once as a CSV row under the
    // header written above.
    db::procedures::readPlan(
        *c, filter, [&csv](const db::procedures::PlanLine& l) { csv.writeRow(db::procedures::planRow(l)); });
    return 0;
}

} // namespace admin
