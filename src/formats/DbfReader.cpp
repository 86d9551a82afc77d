#include "formats/DbfReader.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <shapefil.h>

namespace formats {

namespace {

// shapelib opens only names ending in ".dbf" or ".DBF": it is given the real name with ".dbf"
// added, takes that off again as the extension, adds ".dbf" back and asks this hook, which opens
// the name without it. The code-page side files it looks for are never there.
SAFile openAsGiven(const char* name, const char* access) {
    const std::size_t n = std::strlen(name);
    if (n <= 4 || std::strcmp(name + n - 4, ".dbf") != 0 || std::strchr(access, 'w') ||
        std::strchr(access, '+'))
        return nullptr;
    const std::string real(name, n - 4);
    std::FILE* f = std::fopen(real.c_str(), "rb");
    if (f)
        std::setvbuf(f, nullptr, _IOFBF, 1 << 20); // records are read one after another
    return reinterpret_cast<SAFile>(f);
}

// Its messages go nowhere: every failure comes back as a null handle or record and is told here.
void quiet(const char*) {}

DBFHandle handle(void* h) {
    return static_cast<DBFHandle>(h);
}

QString fieldName(const DbfField& f) {
    return QStringLiteral("Поле «%1»").arg(f.name);
}

} // namespace

DbfReader::DbfReader(const QString& path) : m_path(path), m_decode("IBM866") {
    const QFileInfo info(path);
    if (!info.isFile())
        throw DbfError(QStringLiteral("Файл «%1» не найден").arg(path));
    if (!m_decode.isValid())
        throw DbfError(QStringLiteral("Кодировка DOS (866) недоступна"));
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = openAsGiven;
    hooks.Error = quiet;
    const QByteArray name = QFile::encodeName(path) + ".dbf";
    m_handle = DBFOpenLL(name.constData(), "rb", &hooks);
    const QString notDbf = QStringLiteral("Файл «%1» не является таблицей DBF").arg(path);
    if (!m_handle)
        throw DbfError(notDbf);
    DBFHandle h = handle(m_handle);
    m_records = DBFGetRecordCount(h);
    m_recordLength = h->nRecordLength;
    int end = 1; // the deletion flag comes first
    for (int i = 0; i < DBFGetFieldCount(h); ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h, i, name, &width, &decimals);
        if (width <= 0 || h->panFieldOffset[i] != end) {
            DBFClose(h);
            m_handle = nullptr;
            throw DbfError(notDbf);
        }
        end += width;
        m_fields.append({QString::fromLatin1(name), DBFGetNativeFieldType(h, i), width, decimals});
        m_offsets.append(h->panFieldOffset[i] - 1);
    }
    // A header that promises more records than the file holds: the file was cut short.
    const qint64 needed = qint64(h->nHeaderLength) + qint64(m_records) * m_recordLength;
    if (m_fields.isEmpty() || end > m_recordLength || m_records < 0 || info.size() < needed) {
        DBFClose(h);
        m_handle = nullptr;
        throw DbfError(m_fields.isEmpty() || end > m_recordLength
                           ? notDbf
                           : QStringLiteral("Файл «%1» поврежден: он короче, чем указано в его заголовке "
                                            "(%2 байт из %3)")
                                 .arg(path)
                                 .arg(info.size())
                                 .arg(needed));
    }
}

DbfReader::~DbfReader() {
    if (m_handle)
        DBFClose(handle(m_handle));
}

int DbfReader::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool DbfReader::read(int record) {
    if (record < 0 || record >= m_records)
        throw DbfError(QStringLiteral("Записи %1 в файле нет").arg(record + 1));
    const char* tuple = DBFReadTuple(handle(m_handle), record);
    if (!tuple)
        throw DbfError(
            QStringLiteral("Не удалось прочитать запись %1 файла «%2»").arg(record + 1).arg(m_path));
    // Decoded at once: the next read reuses the buffer. The DOS code page maps each byte to one
    // character, so the fields keep their places.
    m_current = m_decode(QByteArrayView(tuple + 1, m_recordLength - 1));
    if (m_current.size() != m_recordLength - 1)
        throw DbfError(
            QStringLiteral("Запись %1 файла «%2» не читается в кодировке DOS").arg(record + 1).arg(m_path));
    return tuple[0] != '*';
}

QStringView DbfReader::raw(int field) const {
    return QStringView(m_current).mid(m_offsets.at(field), m_fields.at(field).width);
}

namespace {

// Character fields are padded with blanks (some writers use zero bytes).
QStringView withoutPadding(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == QLatin1Char(' ') || s[n - 1] == QChar(0)))
        --n;
    return s.first(n);
}

// yyyyMMdd, digits only; an invalid date otherwise.
QDate dateOf(QStringView s) {
    if (s.size() != 8)
        return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int at = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++at) {
            const char16_t c = s[at].unicode();
            if (c < u'0' || c > u'9')
                return {};
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

QString DbfReader::text(int field) const {
    const QStringView s = raw(field);
    return (m_fields.at(field).type == 'C' ? withoutPadding(s) : s.trimmed()).toString();
}

QVariant DbfReader::value(int field) const {
    const DbfField& f = m_fields.at(field);
    if (f.type == 'C') {
        const QStringView s = withoutPadding(raw(field));
        return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.toString());
    }
    const QStringView s = raw(field).trimmed();
    switch (f.type) {
    case 'N':
    case 'F': {
        if (s.isEmpty())
            return QVariant(QMetaType(f.decimals > 0 ? QMetaType::Double : QMetaType::LongLong));
        bool ok = false;
        if (f.decimals == 0) {
            // Read from the text, never through a floating-point value: policy numbers have
            // more digits than a double keeps.
            const qint64 n = s.toLongLong(&ok);
            if (!ok)
                throw DbfError(QStringLiteral("%1: «%2» не является целым числом").arg(fieldName(f), s));
            return n;
        }
        const double d = s.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            throw DbfError(QStringLiteral("%1: «%2» не является числом").arg(fieldName(f), s));
        return d;
    }
    case 'D': {
        if (s.isEmpty() || s == QLatin1String("00000000"))
            return QVariant(QMetaType(QMetaType::QDate));
        const QDate d = dateOf(s);
        if (!d.isValid())
            throw DbfError(QStringLiteral("%1: «%2» не является датой").arg(fieldName(f), s));
        return d;
    }
    case 'L': {
        const QChar c = s.isEmpty() ? QLatin1Char('?') : s[0].toUpper();
        if (c == QLatin1Char('T') || c == QLatin1Char('Y'))
            return true;
        if (c == QLatin1Char('F') || c == QLatin1Char('N'))
            return false;
        return QVariant(QMetaType(QMetaType::Bool));
    }
    default:
        return s.toString();
    }
}

} // namespace formats
