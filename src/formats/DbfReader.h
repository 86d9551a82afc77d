// Reading dBase III tables (the insurance fund's register) through shapelib: the field list with
// types, records one by one with the deleted ones told apart, text decoded from the DOS code page
// (cp866), numbers read exactly from their text and dates as dates.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <stdexcept>

namespace formats {

// A file that cannot be read as a DBF table, or a value that does not fit its field's type.
class DbfError : public std::runtime_error {
public:
    explicit DbfError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct DbfField {
    QString name; // as the file spells it
    char type;    // dBase letter: C character, N numeric, F float, D date, L logical, ...
    int width;
    int decimals;
};

class DbfReader {
public:
    // Opens the file read-only, whatever its name ends with. Throws DbfError when the file is
    // missing, is not a DBF table, or is shorter than its header says (truncated).
    explicit DbfReader(const QString& path);
    ~DbfReader();
    DbfReader(const DbfReader&) = delete;
    DbfReader& operator=(const DbfReader&) = delete;

    const QList<DbfField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // any letter case; -1 when there is none
    // Records in the file, the deleted ones included.
    int recordCount() const { return m_records; }

    // Makes a record (0-based) current; returns false when the file marks it deleted. Throws
    // DbfError when the record cannot be read.
    bool read(int record);

    // The current record's field as the file holds it: character fields decoded and without
    // their trailing blanks, other fields trimmed.
    QString text(int field) const;
    // The current record's field by its type: C -> QString; N or F -> qint64 when the field has
    // no decimals, otherwise double; D -> QDate; L -> bool. A blank field is a null of that type.
    // Throws DbfError naming the field when the text is not such a value.
    QVariant value(int field) const;

private:
    QStringView raw(int field) const; // the field's characters, blanks included
    void* m_handle = nullptr;         // shapelib's DBFHandle
    QString m_path;
    QList<DbfField> m_fields;
    QList<int> m_offsets; // of each field in the record, after the deletion flag
    int m_records = 0;
    int m_recordLength = 0;
    QStringDecoder m_decode;
    QString m_current; // the current record decoded; shapelib's own buffer goes with the next read
};

} // namespace formats
