// A small dBase III writer for the tests and the benchmarks: it makes the register files the
// import reads, byte by byte, so that a test can also make them wrong (cut short, a bad value).
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QStringEncoder>
#include <QVariant>

struct DbfFieldSpec {
    QByteArray name;
    char type; // C, N, D, L
    int width;
    int decimals = 0;
};

class DbfWriter {
public:
    // Writes the header for `records` records at once; add() must then be called that many times.
    DbfWriter(QIODevice& out, const QList<DbfFieldSpec>& fields, int records);
    // Text in cp866, numbers right-aligned, dates yyyyMMdd, null as blanks; a QByteArray goes in
    // as it is (a value the type does not allow).
    void add(const QVariantList& values, bool deleted = false);
    void finish(); // the end-of-file mark

    // A whole file at once; rows whose first value is the text "*" are written deleted (without it).
    static bool save(const QString& path, const QList<DbfFieldSpec>& fields, const QList<QVariantList>& rows);

    // The register's fields as the insurance fund sends them.
    static QList<DbfFieldSpec> registerFields();

private:
    QByteArray field(const DbfFieldSpec& f, const QVariant& v);
    QIODevice& m_out;
    QList<DbfFieldSpec> m_fields;
    QStringEncoder m_encode;
    QByteArray m_record;
};
