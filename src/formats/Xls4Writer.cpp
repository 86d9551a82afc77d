/*
 * Builds an Excel 4.0 worksheet in memory and writes it as one file. addText and addNumber append
 * finished LABEL and NUMBER records to m_cells, and touch tracks the highest row and column. touch
 * also enforces that rows never go back. bytes() then wraps the cells: BOF, the code page, the
 * default width, one COLINFO for each width that was set, DIMENSIONS from the tracked extent, the
 * cells and EOF. save hands those bytes to a QSaveFile.
 */
#include "formats/Xls4Writer.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <cstring>
#include <stdexcept>

namespace formats {

namespace {

// Low byte first: 0x0409 is written as 09 04.
void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xff));
    b.append(char(v >> 8));
}

// Every record is its 16-bit type, then the data's byte count, then the data.
void record(QByteArray& out, quint16 type, const QByteArray& data) {
    put16(out, type);
    put16(out, quint16(data.size()));
    out.append(data);
}

QByteArray cp1251(const QString& s) {
    QStringEncoder enc("windows-1251", QStringEncoder::Flag::Stateless);
    if (!enc.isValid())
        throw std::runtime_error("code page 1251 is not available");
    QByteArray out;
    out.reserve(s.size());
    for (QChar c : s) {
        // Each character is encoded alone, so a character that 1251 lacks becomes '?' without
        // shifting the rest, and the output keeps exactly one byte per character.
        const QByteArray one = enc.encode(QString(c));
        // The encoder turns what 1251 lacks into a control character; the sheet shows '?' instead.
        const bool lacking = one.size() != 1 || (one.at(0) == '\x1a' && c.unicode() != 0x1a);
        out.append(lacking ? QByteArray("?") : one);
    }
    return out;
}

enum : quint16 {
    BOF = 0x0409,
    EOF_ = 0x000A,
    CODEPAGE = 0x0042,
    DEFCOLWIDTH = 0x0055,
    COLINFO = 0x007D,
    DIMENSIONS = 0x0200,
    NUMBER = 0x0203,
    LABEL = 0x0204,
};

} // namespace

// Columns outside 0..255 are ignored. Columns that are never set stay 0 and get no COLINFO record.
void Xls4Writer::setColumnWidth(int column, int characters) {
    if (column < 0 || column > 255)
        return;
    if (m_widths.size() <= column)
        m_widths.resize(column + 1, 0);
    m_widths[column] = characters;
}

void Xls4Writer::touch(int row, int column) {
    // The same row may repeat, so columns within a row can come in any order; only a lower row
    // throws.
    if (row < m_lastRow)
        throw std::logic_error("worksheet rows must be added in order");
    m_lastRow = row;
    // m_rows and m_columns are one past the highest index used, the form DIMENSIONS expects.
    m_rows = std::max(m_rows, row + 1);
    m_columns = std::max(m_columns, column + 1);
}

void Xls4Writer::addText(int row, int column, const QString& text) {
    // Cells beyond row 65535 or column 255 are dropped without an error.
    if (row > 0xFFFF || column > 255)
        return;
    touch(row, column);
    // Cutting before encoding keeps the length at 255 at most, because each character becomes one
    // byte.
    QByteArray s = cp1251(text.left(255));
    QByteArray d;
    put16(d, quint16(row));
    put16(d, quint16(column));
    put16(d, 0); // cell format: the default
    put16(d, quint16(s.size()));
    d.append(s);
    record(m_cells, LABEL, d);
}

void Xls4Writer::addNumber(int row, int column, double value) {
    if (row > 0xFFFF || column > 255)
        return;
    touch(row, column);
    QByteArray d;
    put16(d, quint16(row));
    put16(d, quint16(column));
    put16(d, 0);
    char raw[8];
    std::memcpy(raw, &value, 8); // little-endian IEEE double, as the format wants
    d.append(raw, 8);
    record(m_cells, NUMBER, d);
}

QByteArray Xls4Writer::bytes() const {
    QByteArray out;
    QByteArray d;
    put16(d, 0x0000); // version
    put16(d, 0x0010); // a worksheet
    put16(d, 0x0000);
    record(out, BOF, d);
    d.clear();
    put16(d, 1251);
    record(out, CODEPAGE, d);
    d.clear();
    put16(d, 10);
    record(out, DEFCOLWIDTH, d);
    for (int c = 0; c < m_widths.size(); ++c) {
        if (m_widths[c] <= 0)
            continue;
        d.clear();
        put16(d, quint16(c));
        put16(d, quint16(c));
        // Widths are in 1/256 of a character: 12 characters gives 3072. The cap of 255 keeps 65280
        // within 16 bits.
        put16(d, quint16(std::min(m_widths[c], 255) * 256));
        put16(d, 0x000F); // the default cell format
        put16(d, 0);
        put16(d, 0);
        record(out, COLINFO, d);
    }
    d.clear();
    // Cells reaching row 9 and column 3 give the ranges 0..10 and 0..4.
    put16(d, 0);
    put16(d, quint16(m_rows));
    put16(d, 0);
    put16(d, quint16(m_columns));
    put16(d, 0);
    record(out, DIMENSIONS, d);
    out.append(m_cells);
    record(out, EOF_, {});
    return out;
}

bool Xls4Writer::save(const QString& path, QString* error) const {
    // QSaveFile replaces the target only on a successful commit, so an existing file survives a
    // failed save.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, f.errorString());
        return false;
    }
    f.write(bytes());
    if (!f.commit()) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace formats
