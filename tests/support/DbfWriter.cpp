#include "DbfWriter.h"

#include <QDate>
#include <QFile>

namespace {

void putLe(QByteArray& b, int at, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

DbfWriter::DbfWriter(QIODevice& out, const QList<DbfFieldSpec>& fields, int records)
    : m_out(out), m_fields(fields), m_encode("IBM866") {
    int recordLength = 1;
    for (const DbfFieldSpec& f : fields)
        recordLength += f.width;
    QByteArray h(32, '\0');
    h[0] = 0x03;
    h[1] = char(124); // 2024
    h[2] = 1;
    h[3] = 15;
    putLe(h, 4, quint32(records), 4);
    putLe(h, 8, quint32(32 + 32 * fields.size() + 1), 2);
    putLe(h, 10, quint32(recordLength), 2);
    h[29] = 0x26; // language driver: DOS Russian
    for (const DbfFieldSpec& f : fields) {
        QByteArray d(32, '\0');
        for (int i = 0; i < f.name.size() && i < 10; ++i)
            d[i] = f.name[i];
        d[11] = f.type;
        d[16] = char(f.width);
        d[17] = char(f.decimals);
        h += d;
    }
    h += '\r';
    m_out.write(h);
    m_record.reserve(recordLength);
}

QByteArray DbfWriter::field(const DbfFieldSpec& f, const QVariant& v) {
    QByteArray s;
    const bool right = f.type == 'N';
    if (v.typeId() == QMetaType::QByteArray)
        s = v.toByteArray();
    else if (v.isNull() || !v.isValid())
        s = QByteArray();
    else if (f.type == 'C')
        s = m_encode(v.toString());
    else if (f.type == 'D')
        s = v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    else if (f.type == 'L')
        s = v.toBool() ? "T" : "F";
    else if (v.typeId() == QMetaType::Double)
        s = QByteArray::number(v.toDouble(), 'f', f.decimals);
    else
        s = QByteArray::number(v.toLongLong());
    s.truncate(f.width);
    const QByteArray pad(f.width - s.size(), ' ');
    return right ? pad + s : s + pad;
}

void DbfWriter::add(const QVariantList& values, bool deleted) {
    m_record.clear();
    m_record += deleted ? '*' : ' ';
    for (int i = 0; i < m_fields.size(); ++i)
        m_record += field(m_fields[i], i < values.size() ? values[i] : QVariant());
    m_out.write(m_record);
}

void DbfWriter::finish() {
    m_out.write("\x1a", 1);
}

bool DbfWriter::save(const QString& path, const QList<DbfFieldSpec>& fields,
                     const QList<QVariantList>& rows) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    DbfWriter w(f, fields, int(rows.size()));
    for (const QVariantList& r : rows) {
        const bool deleted = !r.isEmpty() && r.first().typeId() == QMetaType::QString &&
                             r.first().toString() == QLatin1String("*");
        w.add(deleted ? r.mid(1) : r, deleted);
    }
    w.finish();
    return f.error() == QFileDevice::NoError;
}

QList<DbfFieldSpec> DbfWriter::registerFields() {
    return {
        {"SERIES", 'C', 2},     {"NUMBER", 'N', 16},   {"FAMILY", 'C', 25},   {"NAME", 'C', 25},
        {"FATHER", 'C', 25},    {"DATE", 'D', 8},      {"SEX", 'N', 1},       {"STATUS", 'N', 2},
        {"OFFICE", 'N', 5},     {"INDEXPOST", 'N', 6}, {"ADDRESS", 'C', 70},  {"CITYSTREET", 'C', 15},
        {"HOUSE", 'N', 4},      {"IND_HOUSE", 'C', 1}, {"ROOM", 'N', 4},      {"IND_ROOM", 'C', 1},
        {"TELEPHONE", 'N', 10}, {"NSDOC", 'N', 4},     {"SDOC", 'C', 2},      {"NDOC", 'N', 10},
        {"COD_SMO", 'N', 3},    {"PERS_NUM", 'C', 14}, {"ID", 'N', 10},       {"PENS", 'C', 1},
        {"DELETED", 'N', 1},    {"NREESTR", 'C', 3},   {"FIO", 'C', 80},      {"ID_STREET", 'N', 10},
        {"CODEOBL", 'C', 11},   {"CODERN", 'C', 11},   {"CODECITY", 'C', 11}, {"IDP", 'N', 10},
    };
}
