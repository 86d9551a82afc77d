/*
 * Keeps a result table column by column, each column in the narrowest storage its values allow.
 * Whole numbers, dates and date-times use 64-bit integers with a null flag; the other storages are
 * doubles, a text buffer with a start and length per row, or plain variants. The type given at
 * reset picks the first storage. fits tests each value written, and promote widens a column that
 * cannot hold it: an untyped column takes the storage of its first non-null value, and any other
 * falls back to variants. store and get move whole values in and out, while the typed append calls
 * write raw engine data directly when the storage matches.
 */
#include "data/RowStore.h"

#include "data/FieldValues.h"

#include <QStringDecoder>

#include <QDate>
#include <QDateTime>
#include <algorithm>

namespace data {

namespace {
constexpr qint64 msPerDay = 86400000;

// A date-time packs into one integer as the Julian day times milliseconds per day, plus
// milliseconds since midnight; appendDay writes the same packing directly.
qint64 packDateTime(const QDateTime& dt) {
    return dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime unpackDateTime(qint64 v) {
    qint64 day = v / msPerDay;
    qint64 ms = v % msPerDay;
    // Division truncates toward zero, so a negative value is moved back to the day before: -1
    // gives day -1 and 86399999 ms.
    if (ms < 0) {
        ms += msPerDay;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}
} // namespace

// Every whole-number type, Bool included, shares integer storage. UnknownType is the only type
// left unset, and any type not listed goes to variants.
RowStore::Storage RowStore::storageFor(QMetaType::Type type) {
    if (fields::isWholeNumber(type))
        return Storage::Int;
    switch (type) {
    case QMetaType::UnknownType:
        return Storage::Unset;
    case QMetaType::Double:
    case QMetaType::Float:
        return Storage::Double;
    case QMetaType::QDate:
        return Storage::Date;
    case QMetaType::QDateTime:
        return Storage::DateTime;
    case QMetaType::QString:
        return Storage::Text;
    default:
        return Storage::Variant;
    }
}

void RowStore::setStorage(Column& c, Storage storage) const {
    c.storage = storage;
    // Text columns hold UTF-8 bytes instead of UTF-16 units when m_textsAsRead is set; this is
    // where that choice is made for each new storage.
    c.utf8 = storage == Storage::Text && m_textsAsRead;
}

void RowStore::reset(const QStringList& names, const QList<QMetaType::Type>& types) {
    clear();
    m_names = names;
    m_columns.resize(names.size());
    for (int i = 0; i < names.size(); ++i) {
        // The first occurrence of a name wins, as a look-up by name should find the first column.
        const QString key = names[i].toUpper();
        if (!m_index.contains(key))
            m_index.insert(key, i);
        // A column without a type in the list counts as UnknownType and starts unset.
        const QMetaType::Type t = types.value(i, QMetaType::UnknownType);
        m_columns[i].type = t;
        setStorage(m_columns[i], storageFor(t));
    }
}

void RowStore::clear() {
    m_names.clear();
    m_index.clear();
    m_columns.clear();
    m_rows = 0;
}

int RowStore::columnIndex(const QString& name) const {
    return m_index.value(name.toUpper(), -1);
}

QMetaType::Type RowStore::columnType(int column) const {
    if (column < 0 || column >= columnCount())
        return QMetaType::UnknownType;
    const Column& c = m_columns[column];
    switch (c.storage) {
    case Storage::Int:
        // Integer storage reports LongLong only for a LongLong column; Bool, Short and the other
        // whole types report Int, which is also what get returns them as.
        return c.type == QMetaType::LongLong ? QMetaType::LongLong : QMetaType::Int;
    case Storage::Double:
        return QMetaType::Double;
    case Storage::Date:
        return QMetaType::QDate;
    case Storage::DateTime:
        return QMetaType::QDateTime;
    case Storage::Text:
        return QMetaType::QString;
    default:
        // Unset and variant columns report the type given at reset, which a promotion to variants
        // keeps.
        return c.type;
    }
}

bool RowStore::fits(const Column& c, const QVariant& v) {
    if (v.isNull())
        return true;
    const int t = v.typeId();
    switch (c.storage) {
    case Storage::Unset:
        return true;
    case Storage::Int:
        if (t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Bool || t == QMetaType::UInt ||
            t == QMetaType::Short || t == QMetaType::UShort || t == QMetaType::ULongLong)
            return true;
        if (t == QMetaType::QString || t == QMetaType::Double) {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // Text or a double fits integer storage only when it converts to a whole number: "12"
            // and 12.0 fit, "12.5" does not.
            return ok && d == double(qint64(d)) && !v.toString().trimmed().isEmpty();
        }
        return false;
    case Storage::Double:
        if (t == QMetaType::QString) {
            bool ok = false;
            v.toDouble(&ok);
            return ok;
        }
        return t == QMetaType::Double || t == QMetaType::Float || t == QMetaType::Int ||
               t == QMetaType::LongLong;
    case Storage::Date:
        if (t == QMetaType::QDate)
            return true;
        // A date-time fits a date column only at midnight, so no time is lost to the day-only
        // storage; any other time turns the column into variants.
        if (t == QMetaType::QDateTime)
            return v.toDateTime().time() == QTime(0, 0);
        return false;
    case Storage::DateTime:
        return t == QMetaType::QDateTime || t == QMetaType::QDate;
    case Storage::Text:
        // Numbers fit text storage and are kept as their text.
        return t == QMetaType::QString || t == QMetaType::Int || t == QMetaType::LongLong ||
               t == QMetaType::Double;
    case Storage::Variant:
        return true;
    }
    return false;
}

// A value the column's storage cannot hold turns the column into plain variants, values kept.
void RowStore::promote(Column& c, const QVariant& v) {
    if (c.storage == Storage::Unset) {
        // An unset column takes the storage of its first non-null value's type, and every earlier
        // row is filled with a null of that storage; a value whose type maps to no storage leaves
        // it unset.
        const Storage s = v.isNull() ? Storage::Unset : storageFor(QMetaType::Type(v.typeId()));
        if (s == Storage::Unset)
            return;
        Column n;
        setStorage(n, s);
        n.type = QMetaType::Type(v.typeId());
        for (int r = 0; r < m_rows; ++r)
            store(n, r, QVariant(), true);
        c = std::move(n);
        return;
    }
    Column n;
    n.storage = Storage::Variant;
    n.type = c.type;
    n.variants.reserve(size_t(m_rows));
    // Each row is read out through get before the column is replaced.
    for (int r = 0; r < m_rows; ++r)
        n.variants.push_back(get(c, r));
    c = std::move(n);
}

void RowStore::store(Column& c, int row, const QVariant& v, bool append) {
    const bool null = v.isNull();
    switch (c.storage) {
    case Storage::Unset:
    case Storage::Int:
    case Storage::Date:
    case Storage::DateTime: {
        qint64 x = 0;
        if (!null) {
            // Date storage keeps the Julian day, taking only the date of a date-time; date-time
            // storage packs a plain date at midnight.
            if (c.storage == Storage::Int)
                x = v.toLongLong();
            else if (c.storage == Storage::Date)
                x = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date().toJulianDay()
                                                       : v.toDate().toJulianDay();
            else if (c.storage == Storage::DateTime)
                x = v.typeId() == QMetaType::QDate ? packDateTime(QDateTime(v.toDate(), QTime(0, 0)))
                                                   : packDateTime(v.toDateTime());
        }
        if (append) {
            c.ints.push_back(x);
            c.nulls.push_back(null);
        } else {
            c.ints[size_t(row)] = x;
            c.nulls[size_t(row)] = null;
        }
        break;
    }
    case Storage::Double:
        if (append) {
            c.doubles.push_back(null ? 0.0 : v.toDouble());
            c.nulls.push_back(null);
        } else {
            c.doubles[size_t(row)] = null ? 0.0 : v.toDouble();
            c.nulls[size_t(row)] = null;
        }
        break;
    case Storage::Text: {
        // Text is always appended to the end of the buffer, also when a row is overwritten. The
        // row's start and length then point at the new copy, and the old text stays in the buffer;
        // a null is length -1.
        qint64 start = qint64(c.utf8 ? c.bytes.size() : c.chars.size());
        qint32 len = -1;
        if (!null && c.utf8) {
            const QByteArray s = v.toString().toUtf8();
            len = qint32(s.size());
            c.bytes.insert(c.bytes.end(), s.constData(), s.constData() + s.size());
        } else if (!null) {
            const QString s = v.toString();
            len = qint32(s.size());
            c.chars.insert(c.chars.end(), reinterpret_cast<const char16_t*>(s.constData()),
                           reinterpret_cast<const char16_t*>(s.constData()) + s.size());
        }
        if (append) {
            c.starts.push_back(start);
            c.lengths.push_back(len);
        } else {
            c.starts[size_t(row)] = start;
            c.lengths[size_t(row)] = len;
        }
        break;
    }
    case Storage::Variant:
        if (append)
            c.variants.push_back(v);
        else
            c.variants[size_t(row)] = v;
        break;
    }
}

QVariant RowStore::get(const Column& c, int row) const {
    const size_t r = size_t(row);
    switch (c.storage) {
    case Storage::Unset:
        return QVariant();
    case Storage::Int:
        // A null comes back as a null of the column's reported type, not as an invalid variant.
        if (c.nulls[r])
            return QVariant(QMetaType(c.type == QMetaType::LongLong ? QMetaType::LongLong : QMetaType::Int));
        if (c.type == QMetaType::LongLong)
            return QVariant(c.ints[r]);
        return QVariant(int(c.ints[r]));
    case Storage::Double:
        return c.nulls[r] ? QVariant(QMetaType(QMetaType::Double)) : QVariant(c.doubles[r]);
    case Storage::Date:
        return c.nulls[r] ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QDate::fromJulianDay(c.ints[r]));
    case Storage::DateTime:
        return c.nulls[r] ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(unpackDateTime(c.ints[r]));
    case Storage::Text:
        if (c.lengths[r] < 0)
            return QVariant(QMetaType(QMetaType::QString));
        if (c.utf8)
            return QString::fromUtf8(c.bytes.data() + c.starts[r], c.lengths[r]);
        return QString(reinterpret_cast<const QChar*>(c.chars.data() + c.starts[r]), c.lengths[r]);
    case Storage::Variant:
        return c.variants[r];
    }
    return QVariant();
}

QVariant RowStore::value(int row, int column) const {
    // An out-of-range row or column gives an invalid variant rather than failing.
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return QVariant();
    return get(m_columns[size_t(column)], row);
}

QVariantList RowStore::row(int row) const {
    QVariantList out;
    out.reserve(columnCount());
    for (int c = 0; c < columnCount(); ++c)
        out.append(value(row, c));
    return out;
}

void RowStore::setValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return;
    Column& c = m_columns[size_t(column)];
    // An unset column always goes through promote, so a non-null value decides its storage; store
    // then overwrites the row in place.
    if (c.storage == Storage::Unset || !fits(c, value))
        promote(c, value);
    store(c, row, value, false);
}

void RowStore::appendCell(int column, const QVariant& v) {
    Column& c = m_columns[size_t(column)];
    // appendCell writes at row m_rows without advancing it; appendRow advances it once every
    // column has its cell.
    if ((c.storage == Storage::Unset && !v.isNull()) || !fits(c, v))
        promote(c, v);
    store(c, m_rows, v, true);
}

void RowStore::appendText(int column, const char16_t* text, qsizetype length) {
    Column& c = m_columns[size_t(column)];
    // Only a UTF-16 text column takes the units directly; anything else converts through
    // appendCell.
    if (c.storage != Storage::Text || c.utf8) {
        appendCell(column, QString(reinterpret_cast<const QChar*>(text), length));
        return;
    }
    c.starts.push_back(qint64(c.chars.size()));
    c.lengths.push_back(qint32(length));
    c.chars.insert(c.chars.end(), text, text + length);
}

void RowStore::appendUtf8(int column, const char* text, qsizetype length) {
    Column& c = m_columns[size_t(column)];
    if (c.storage != Storage::Text) {
        appendCell(column, QString::fromUtf8(text, length));
        return;
    }
    if (c.utf8) {
        c.starts.push_back(qint64(c.bytes.size()));
        c.lengths.push_back(qint32(length));
        c.bytes.insert(c.bytes.end(), text, text + length);
        return;
    }
    // A UTF-8 text never needs more UTF-16 units than it has bytes.
    const size_t start = c.chars.size();
    // The buffer is grown by the byte count, decoded into, then shrunk to the units written: a
    // 6-byte text of three two-byte characters leaves 3 units.
    c.chars.resize(start + size_t(length));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar* begin = reinterpret_cast<QChar*>(c.chars.data() + start);
    QChar* end = decoder.appendToBuffer(begin, QByteArrayView(text, length));
    c.chars.resize(start + size_t(end - begin));
    c.starts.push_back(qint64(start));
    c.lengths.push_back(qint32(end - begin));
}

void RowStore::appendInt(int column, qint64 value) {
    Column& c = m_columns[size_t(column)];
    if (c.storage != Storage::Int) {
        appendCell(column, QVariant(qlonglong(value)));
        return;
    }
    c.ints.push_back(value);
    c.nulls.push_back(false);
}

void RowStore::appendDouble(int column, double value) {
    Column& c = m_columns[size_t(column)];
    if (c.storage != Storage::Double) {
        appendCell(column, QVariant(value));
        return;
    }
    c.doubles.push_back(value);
    c.nulls.push_back(false);
}

void RowStore::appendDay(int column, qint64 julianDay, int msOfDay) {
    Column& c = m_columns[size_t(column)];
    // Date storage keeps only the day, dropping msOfDay; the null flag at the end is pushed for
    // both direct cases.
    if (c.storage == Storage::Date) {
        c.ints.push_back(julianDay);
    } else if (c.storage == Storage::DateTime) {
        c.ints.push_back(julianDay * msPerDay + msOfDay);
    } else {
        const QDate d = QDate::fromJulianDay(julianDay);
        // Any other storage gets a QDate, or a QDateTime when the column is date-time typed or the
        // time is not midnight, and appendCell may then promote the column.
        appendCell(column, c.type == QMetaType::QDateTime || msOfDay != 0
                               ? QVariant(QDateTime(d, QTime::fromMSecsSinceStartOfDay(msOfDay)))
                               : QVariant(d));
        return;
    }
    c.nulls.push_back(false);
}

void RowStore::appendNull(int column) {
    Column& c = m_columns[size_t(column)];
    switch (c.storage) {
    case Storage::Unset:
    case Storage::Int:
    case Storage::Date:
    case Storage::DateTime:
        c.ints.push_back(0);
        c.nulls.push_back(true);
        break;
    case Storage::Double:
        c.doubles.push_back(0.0);
        c.nulls.push_back(true);
        break;
    case Storage::Text:
        // A null text keeps the current buffer end as its start and has length -1.
        c.starts.push_back(qint64(c.utf8 ? c.bytes.size() : c.chars.size()));
        c.lengths.push_back(-1);
        break;
    case Storage::Variant:
        c.variants.emplace_back();
        break;
    }
}

void RowStore::appendRow(const QVariantList& values) {
    // Values past the end of the list are appended as nulls; extra values are ignored.
    for (int i = 0; i < columnCount(); ++i)
        appendCell(i, i < values.size() ? values[i] : QVariant());
    ++m_rows;
}

void RowStore::insertCell(Column& c, int at, const QVariant& v) {
    // Written at the end, then rotated into place: one code path for every storage.
    store(c, m_rows, v, true);
    // std::rotate moves the element just written at the end to position at and shifts the rest one
    // up. For text only starts and lengths move; the characters stay at the end of the buffer.
    auto rotate = [at](auto& vec) {
        if (!vec.empty())
            std::rotate(vec.begin() + at, vec.end() - 1, vec.end());
    };
    switch (c.storage) {
    case Storage::Unset:
    case Storage::Int:
    case Storage::Date:
    case Storage::DateTime:
        rotate(c.ints);
        rotate(c.nulls);
        break;
    case Storage::Double:
        rotate(c.doubles);
        rotate(c.nulls);
        break;
    case Storage::Text:
        rotate(c.starts);
        rotate(c.lengths);
        break;
    case Storage::Variant:
        rotate(c.variants);
        break;
    }
}

void RowStore::insertRow(int at, const QVariantList& values) {
    // An index past the last row, m_rows included, appends instead.
    if (at < 0 || at >= m_rows) {
        appendRow(values);
        return;
    }
    for (int i = 0; i < columnCount(); ++i) {
        Column& c = m_columns[size_t(i)];
        const QVariant& v = i < values.size() ? values[i] : QVariant();
        if ((c.storage == Storage::Unset && !v.isNull()) || !fits(c, v))
            promote(c, v);
        insertCell(c, at, v);
    }
    ++m_rows;
}

void RowStore::eraseCell(Column& c, int at) {
    // Every per-row vector is trimmed, and those the storage does not use are empty. The text
    // buffer itself is not compacted.
    auto erase = [at](auto& vec) {
        if (size_t(at) < vec.size())
            vec.erase(vec.begin() + at);
    };
    erase(c.ints);
    erase(c.nulls);
    erase(c.doubles);
    erase(c.starts);
    erase(c.lengths);
    erase(c.variants);
}

void RowStore::removeRow(int row) {
    if (row < 0 || row >= m_rows)
        return;
    for (Column& c : m_columns)
        eraseCell(c, row);
    --m_rows;
}

void RowStore::reserve(int rows) {
    // Only the per-row vectors of typed storage are reserved; unset and variant columns and the
    // text buffers are left to grow.
    for (Column& c : m_columns) {
        switch (c.storage) {
        case Storage::Int:
        case Storage::Date:
        case Storage::DateTime:
            c.ints.reserve(size_t(rows));
            c.nulls.reserve(size_t(rows));
            break;
        case Storage::Double:
            c.doubles.reserve(size_t(rows));
            c.nulls.reserve(size_t(rows));
            break;
        case Storage::Text:
            c.starts.reserve(size_t(rows));
            c.lengths.reserve(size_t(rows));
            break;
        default:
            break;
        }
    }
}

qint64 RowStore::bytes() const {
    qint64 n = 0;
    for (const Column& c : m_columns) {
        // This is an estimate from capacities: null flags count one bit each, and variants count
        // only their own size, not what they point to.
        n += qint64(c.ints.capacity() * sizeof(qint64) + c.doubles.capacity() * sizeof(double) +
                    c.nulls.capacity() / 8 + c.chars.capacity() * sizeof(char16_t) + c.bytes.capacity() +
                    c.starts.capacity() * sizeof(qint64) + c.lengths.capacity() * sizeof(qint32) +
                    c.variants.capacity() * sizeof(QVariant));
    }
    return n;
}

} // namespace data
