// report: a catalogue report (query text and form) run for a period without the program's
// windows, for scheduled runs; the format of the output file follows its suffix.
#include "Common.h"
#include "Verbs.h"

#include "data/RunValues.h"
#include "db/SessionInfo.h"
#include "report/Descriptions.h"
#include "report/Export.h"
#include "report/FormXml.h"
#include "report/ReportError.h"
#include "report/ReportQuery.h"

#include <QFile>
#include <QFileInfo>

namespace admin {

namespace {

// Tries dd.MM.yyyy first and then the ISO form, so both spellings in the usage line work; an empty
// text gives the fallback.
QDate dateOption(QStringList& args, const QString& name, const QDate& fallback) {
    const QString text = optionValue(args, name);
    if (text.isEmpty())
        return fallback;
    QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid())
        throw UsageError(QStringLiteral("Неверная дата %1 (ожидается дд.мм.гггг или гггг-мм-дд)").arg(text));
    return d;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Refusal(QStringLiteral("Не удалось прочитать файл %1").arg(path));
    return f.readAll();
}

} // namespace

int reportVerb(const QStringList& arguments) {
    QStringList args = arguments;
    // One set of run values for today supplies both default period bounds and the current date
    // given to the query.
    const data::RunValues start = data::RunValues::atStart(QDate::currentDate());
    const QDate from = dateOption(args, QStringLiteral("--from"), start.PeriodBegin);
    const QDate to = dateOption(args, QStringLiteral("--to"), start.PeriodEnd);
    const QString out = optionValue(args, QStringLiteral("--out"));
    // Three positional arguments: the registry, the query text file and the form file.
    expectPositional(args, 3);
    if (out.isEmpty())
        throw UsageError(QStringLiteral("Не задан выходной файл --out"));
    report::ExportFormat format;
    // Only the suffix of --out decides the format; an unknown suffix is a usage error before any
    // file is read.
    if (!report::exportFormatFromPath(out, format))
        throw UsageError(QStringLiteral(
            "Формат выходного файла определяется расширением: .pdf .csv .html .rtf .xlsx .xls"));
    if (from > to)
        throw UsageError(QStringLiteral("Начало периода позже его конца"));
    try {
        // Both files are read and parsed before the registry is opened, so a bad file fails
        // without a connection being made.
        const QString sql = report::decodeQueryText(readFile(args.at(1)));
        const report::Form form = report::formFromXml(readFile(args.at(2)));
        auto c = openRegistry(targetOf(args.at(0)));
        const report::QueryValues values{db::sessionUser(*c), from, to, start.CurrentDate};
        report::ReportData data(*c, sql, form, values);
        // A form without a title is named after its file: for example, month.sales.frf gives
        // month.sales.
        const QString title = form.title.isEmpty() ? QFileInfo(args.at(2)).completeBaseName() : form.title;
        if (form.isEmpty()) {
            // A report without a form exports its query result as it is.
            report::exportTable(data.frDS(), format, out);
        } else {
            const report::PreparedReport prepared = report::buildReport(form, data.inputs());
            report::exportReport(prepared, out, title);
            // The page count goes to standard error, which leaves standard output free.
            err(QStringLiteral("%1: страниц %2").arg(out).arg(prepared.pageCount()));
        }
    } catch (const report::ReportError& e) {
        // A report error becomes a Refusal, which main prints and turns into exit code 1.
        throw Refusal(e.message());
    }
    return 0;
}

} // namespace admin
