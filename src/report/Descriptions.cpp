// Saving and loading report descriptions.
#include "report/Descriptions.h"

#include "report/FormXml.h"
#include "report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace report {

namespace {

// The longest name, counted after trimming, that checkDescriptionName accepts.
constexpr int maxNameLength = 50;

QString missingMessage() {
    return QStringLiteral("Невозможно загрузить описание отчета!!!");
}

// The upper half of code page 1251, for query files written by older programs.
QString fromCp1251(const QByteArray& bytes) {
    // Bytes below 0x80 pass through as ASCII, bytes 0x80 to 0xBF are looked up in this table at b
    // - 0x80, and bytes 0xC0 to 0xFF map by arithmetic, so 0xC5 gives 0x0410 + 5; each byte yields
    // exactly one character.
    static const char16_t upper[64] = {
        0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
        0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
        0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
        0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
        0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
    QString out;
    // One character comes from each byte, so the byte count is the exact length of the result.
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += QChar(char16_t(b));
        else if (b < 0xC0)
            out += QChar(upper[b - 0x80]);
        else
            out += QChar(char16_t(0x0410 + (b - 0xC0))); // А..я stand in order
    }
    return out;
}

QByteArray readWhole(const QString& path) {
    QFile f(path);
    // The existence check comes first so a missing file gives the message loadDescription
    // promises, while a file that exists but cannot be opened is named in its own message.
    if (!f.exists())
        throw ReportError(missingMessage());
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Не удалось прочитать файл %1").arg(QFileInfo(path).fileName()));
    return f.readAll();
}

} // namespace

void checkDescriptionName(const QString& name) {
    // The trimmed name is checked, the same text saveDescription uses as the base of both files,
    // so spaces around the name are allowed and dropped.
    const QString n = name.trimmed();
    if (n.isEmpty())
        throw ReportError(QStringLiteral("У отчета нет названия; описание не сохранено"));
    if (n.size() > maxNameLength)
        throw ReportError(QStringLiteral("Название отчета длиннее %1 знаков").arg(maxNameLength));
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    // Besides the forbidden characters and control codes below 32, any leading dot is refused,
    // which covers ".", ".." and names such as ".sql".
    bool plain = n != QLatin1String(".") && n != QLatin1String("..") && !n.startsWith(QLatin1Char('.'));
    for (const QChar c : n)
        if (forbidden.contains(c) || c.unicode() < 32)
            plain = false;
    if (!plain)
        throw ReportError(
            QStringLiteral(
                "Название отчета «%1» нельзя сделать именем файла: в нем не должно быть знаков %2 и "
                "оно не должно начинаться с точки")
                .arg(n, forbidden));
}

void saveDescription(const QString& folder, const Description& d) {
    checkDescriptionName(d.name);
    const QDir dir(folder);
    const QString base = d.name.trimmed();
    QSaveFile sql(dir.filePath(base + QStringLiteral(".sql")));
    QSaveFile frf(dir.filePath(base + QStringLiteral(".frf")));
    const QByteArray sqlBytes = d.sql.toUtf8();
    auto fail = [](const QSaveFile& f) {
        throw ReportError(
            QStringLiteral("Не удалось записать файл %1").arg(QFileInfo(f.fileName()).fileName()));
    };
    // Both files are written into their temporary copies before either is committed; a failed open
    // or short write throws, and the uncommitted QSaveFile objects discard their copies, so both
    // old files stay as they were.
    if (!sql.open(QIODevice::WriteOnly) || sql.write(sqlBytes) != sqlBytes.size())
        fail(sql);
    if (!frf.open(QIODevice::WriteOnly) || frf.write(d.form) != d.form.size())
        fail(frf);
    // Commits run ".sql" first, then ".frf"; each replaces its own target only when its own commit
    // succeeds.
    if (!sql.commit())
        fail(sql);
    if (!frf.commit())
        fail(frf);
}

QString descriptionBaseName(const QString& chosenFile) {
    const QString file = QFileInfo(chosenFile).fileName();
    const int dot = int(file.lastIndexOf(QLatin1Char('.')));
    // Only a dot after the first character splits off a suffix, so ".sql" stays ".sql" and is then
    // refused by checkDescriptionName.
    return dot > 0 ? file.left(dot) : file;
}

Description loadDescription(const QString& chosenFile) {
    Description d;
    d.name = descriptionBaseName(chosenFile);
    // The name is checked before any path is built from it, so both paths are a plain file name
    // inside the chosen file's own folder.
    checkDescriptionName(d.name);
    const QDir dir = QFileInfo(chosenFile).absoluteDir();
    const QByteArray sql = readWhole(dir.filePath(d.name + QStringLiteral(".sql")));
    d.form = readWhole(dir.filePath(d.name + QStringLiteral(".frf")));
    // Parsing throws on a form this program cannot read, so the query is decoded only after both
    // files were read and the form accepted.
    formFromXml(d.form); // a form this program cannot read is not loaded
    d.sql = decodeQueryText(sql);
    return d;
}

QString decodeQueryText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Text that is pure ASCII is valid UTF-8 and returns here; any invalid sequence makes the
    // whole file read as cp1251, never a mix of the two.
    if (!utf8.hasError())
        return text;
    return fromCp1251(bytes);
}

} // namespace report
