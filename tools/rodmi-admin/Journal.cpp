// journal: the registry's change journal for a period, as CSV.
#include "Common.h"
#include "Verbs.h"

#include "db/ChangeJournal.h"
#include "formats/Csv.h"

namespace admin {

namespace {

// Unlike the date options of forecast and plan, an empty value counts as absent here. Only the
// strict yyyy-MM-dd form is taken, so a one-digit month or day is refused.
QDate dateOption(QStringList& args, const QString& name) {
    const QString text = optionValue(args, name);
    if (text.isEmpty())
        return {};
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw UsageError(QStringLiteral("%1: «%2» не является датой гггг-мм-дд").arg(name, text));
    return d;
}

} // namespace

int journalVerb(const QStringList& arguments) {
    QStringList args = arguments;
    db::journal::Filter filter;
    // An absent bound stays an invalid QDate in the filter.
    filter.from = dateOption(args, QStringLiteral("--from"));
    filter.to = dateOption(args, QStringLiteral("--to"));
    filter.table = optionValue(args, QStringLiteral("--table"));
    expectPositional(args, 1);
    auto c = openRegistry(targetOf(args.at(0)));
    // All entries are read into a list before the first line is written.
    const QList<db::journal::Entry> entries = db::journal::read(*c, filter);
    out(formats::csvRecord({QStringLiteral("TIME"), QStringLiteral("LOGIN"), QStringLiteral("TABLE_NAME"),
                            QStringLiteral("KEY"), QStringLiteral("CHANGE"), QStringLiteral("OLD"),
                            QStringLiteral("NEW")}));
    for (const db::journal::Entry& e : entries)
        out(formats::csvRecord({e.at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), e.login, e.table, e.key,
                                e.change, db::journal::valuesText(e.oldValues),
                                db::journal::valuesText(e.newValues)}));
    return 0;
}

} // namespace admin
