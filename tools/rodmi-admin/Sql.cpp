// sql: one statement on a registry; a result set comes out as CSV.
#include "Common.h"
#include "Verbs.h"

#include "formats/Csv.h"

#include <QFile>
#include <QSqlRecord>
#include <cstdio>

namespace admin {

int sqlVerb(const QStringList& args) {
    expectPositional(args, 2);
    if (args.at(1).trimmed().isEmpty())
        throw UsageError(QStringLiteral("Не задан запрос"));
    auto c = openRegistry(targetOf(args.at(0)));
    QSqlQuery q = c->exec(args.at(1));
    if (!q.isSelect())
        return 0;
    // Rows go out as they come, so that a registry of a million persons needs no memory for them.
    std::fflush(stdout);
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly))
        throw Refusal(QStringLiteral("Не удалось писать в стандартный вывод"));
    formats::CsvWriter csv(output);
    const QSqlRecord record = q.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    csv.writeHeader(names);
    QVariantList row;
    while (q.next()) {
        row.clear();
        for (int i = 0; i < record.count(); ++i)
            row << q.value(i);
        csv.writeRow(row);
    }
    return 0;
}

} // namespace admin
