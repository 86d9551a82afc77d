// The rows a dataset has read, held column by column so that a list over a million persons stays
// small: numbers and dates in plain vectors, texts packed into one character buffer per column.
#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace data {

class RowStore {
public:
    // Starts an empty store with these columns; a type of UnknownType lets the first value decide.
    void reset(const QStringList& names, const QList<QMetaType::Type>& types);
    void clear(); // no columns, no rows
    // Texts kept as the engine sends them (UTF-8) and made strings only when read: for rows read
    // once and mostly not at all, as a report's. Set before the columns; kept across resets.
    void setTextsKeptAsRead(bool kept) { m_textsAsRead = kept; }

    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    const QStringList& columnNames() const { return m_names; }
    QString columnName(int column) const { return m_names.value(column); }
    int columnIndex(const QString& name) const; // any letter case; -1 when there is none
    QMetaType::Type columnType(int column) const;

    QVariant value(int row, int column) const;
    QVariantList row(int row) const;
    void setValue(int row, int column, const QVariant& value);
    void appendRow(const QVariantList& values);
    // Filling row by row without building a list: every column's cell in order, then commitRow.
    void appendCell(int column, const QVariant& value);
    // A text cell straight from the engine's buffer, without a QString in between when the column
    // keeps texts (a null text is appendCell with a null value).
    void appendText(int column, const char16_t* text, qsizetype length);
    // The same from UTF-8, decoded straight into the column's buffer.
    void appendUtf8(int column, const char* text, qsizetype length);
    // Numbers straight from the engine, without a QVariant when the column keeps numbers.
    void appendInt(int column, qint64 value);
    void appendDouble(int column, double value);
    // A date or a moment straight from the engine: its day and the milliseconds into it (a date
    // column keeps the day alone), without a QDate or a QDateTime in between.
    void appendDay(int column, qint64 julianDay, int msOfDay);
    // A null cell of any column.
    void appendNull(int column);
    void commitRow() { ++m_rows; }
    void insertRow(int at, const QVariantList& values);
    void removeRow(int row);
    void reserve(int rows);

    // Bytes held, roughly, for the benchmark's report.
    qint64 bytes() const;

private:
    enum class Storage { Unset, Int, Double, Date, DateTime, Text, Variant };
    struct Column {
        Storage storage = Storage::Unset;
        QMetaType::Type type = QMetaType::UnknownType;
        std::vector<qint64> ints;       // Int, Date (Julian day), DateTime (ms since day 0)
        std::vector<double> doubles;    // Double
        std::vector<bool> nulls;        // Int, Double, Date, DateTime, Unset
        bool utf8 = false;              // Text: kept in `bytes` as read, not in `chars`
        std::vector<char16_t> chars;    // Text: every value one after another
        std::vector<char> bytes;        // Text kept as read: every value one after another
        std::vector<qint64> starts;     // Text: where each value begins
        std::vector<qint32> lengths;    // Text: its length, -1 for null
        std::vector<QVariant> variants; // anything else
    };
    static Storage storageFor(QMetaType::Type type);
    void setStorage(Column& c, Storage storage) const;
    static bool fits(const Column& c, const QVariant& v);
    void promote(Column& c, const QVariant& v);
    void store(Column& c, int row, const QVariant& v, bool append);
    void insertCell(Column& c, int at, const QVariant& v);
    void eraseCell(Column& c, int at);
    QVariant get(const Column& c, int row) const;

    QStringList m_names;
    QHash<QString, int> m_index; // upper-case name -> column
    std::vector<Column> m_columns;
    int m_rows = 0;
    bool m_textsAsRead = false;
};

} // namespace data
