/*
 * Turns values into CSV text in three steps: csvText renders one value, csvField quotes it where
 * needed and csvRecord joins the fields with commas and ends the line with CR LF.
 * CsvWriter::writeRow chains all three and writes the record as UTF-8 to the device it was given;
 * writeHeader skips csvText because names are already text.
 */
#include "formats/Csv.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace formats {

QString csvField(const QString& text) {
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote)
        return text;
    QString q = text;
    // Quotes are doubled before wrapping, so a"b comes out as "a""b" and a,b as "a,b".
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString csvText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A datetime at exactly midnight prints as a plain date, so 2020-03-01 00:00:00 becomes
        // 2020-03-01.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fixed notation with the shortest digits that read back to the same double, and always a
        // point: 0.1 gives 0.1 and 1e6 gives 1000000.
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        // Bytes come out as lower-case hex, two characters each, so the bytes 0x0A 0xFF give 0aff.
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

QString csvRecord(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& f : fields)
        quoted << csvField(f);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

void CsvWriter::writeRow(const QVariantList& values) {
    QStringList fields;
    fields.reserve(values.size());
    for (const QVariant& v : values)
        fields << csvText(v);
    write(csvRecord(fields));
}

void CsvWriter::write(const QString& s) {
    m_out.write(s.toUtf8());
}

} // namespace formats
