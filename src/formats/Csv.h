// Comma-separated values as spreadsheets and other programs read them: UTF-8, records ended by
// CR LF, a field quoted when it holds a comma, a quote or a line break, quotes doubled inside.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace formats {

// One field, quoted where needed.
QString csvField(const QString& text);
// A value as text: nothing for null, dates as yyyy-MM-dd (with hh:mm:ss when the time is not
// midnight), numbers without a thousands separator and with a point.
QString csvText(const QVariant& value);
// One record with its line end.
QString csvRecord(const QStringList& fields);

class CsvWriter {
public:
    explicit CsvWriter(QIODevice& out) : m_out(out) {}
    void writeHeader(const QStringList& names) { write(csvRecord(names)); }
    void writeRow(const QVariantList& values);

private:
    void write(const QString& s);
    QIODevice& m_out;
};

} // namespace formats
