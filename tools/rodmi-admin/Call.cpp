// call: one procedure or function of the registry, its result set as CSV and its return value.
#include "Common.h"
#include "Verbs.h"

#include "db/procedures/Procedures.h"

namespace admin {

namespace {

// Builds the usage hint from the procedure name and its parameter names, joined by spaces, for
// example "name a b" for two parameters.
QString signature(const QString& name, const QList<db::ProcParam>& params) {
    QStringList parts{name};
    for (const db::ProcParam& p : params)
        parts << p.name;
    return parts.join(QLatin1Char(' '));
}

} // namespace

int callVerb(const QStringList& arguments) {
    QStringList args = arguments;
    // --yes is removed before the count, so it may stand anywhere among the arguments.
    const bool confirmed = args.removeAll(QStringLiteral("--yes")) > 0;
    // At least the database and the procedure name are required; everything after them is the
    // procedure's arguments.
    expectPositional(args, 2, true);
    auto c = openRegistry(targetOf(args.at(0)));
    db::Procedures procedures(*c);
    const QString name = args.at(1);
    if (!procedures.has(name))
        throw UsageError(QStringLiteral("Нет процедуры «%1». Процедуры и функции регистра: %2")
                             .arg(name, procedures.names().join(QStringLiteral(", "))));
    // A procedure that deletes data runs only with --yes; without it, nothing is called.
    if (procedures.deletesData(name) && !confirmed)
        throw Refusal(
            QStringLiteral("Процедура %1 удаляет данные регистра: чтобы выполнить её, добавьте --yes")
                .arg(name));
    const QList<db::ProcParam> params = procedures.params(name);
    const QStringList given = args.mid(2);
    // Arguments must match the parameters one for one, and the message shows the expected
    // signature.
    if (given.size() != params.size())
        throw UsageError(QStringLiteral("Процедура ожидает аргументов: %1, передано: %2 (%3)")
                             .arg(params.size())
                             .arg(given.size())
                             .arg(signature(name, params)));
    // An empty argument is "no value"; a text parameter keeps the empty text.
    QVariantList values;
    for (int i = 0; i < given.size(); ++i) {
        // With parameters (int, text) and the arguments "" and "", the first becomes a null value
        // and the second stays empty text.
        if (given[i].isEmpty() && params[i].type != QMetaType::QString)
            values << QVariant();
        else
            values << given[i];
    }
    const db::ProcResult result = procedures.call(name, values);
    printResult(result);
    // The return value follows the CSV result set on standard output.
    out(QStringLiteral("RETURN_VALUE=%1\n").arg(result.returnValue));
    return 0;
}

} // namespace admin
