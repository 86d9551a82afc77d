#include "Common.h"

#include "Verbs.h"
#include "db/PostgresEngine.h"
#include "db/Registry.h"
#include "formats/Csv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace admin {

db::Target targetOf(const QString& arg, bool makesFile) {
    if (arg.trimmed().isEmpty())
        throw UsageError(QStringLiteral("Не указана база данных"));
    if (arg.startsWith(QLatin1String("postgresql://")) || arg.startsWith(QLatin1String("postgres://")))
        return db::Target::parse(arg);
    // A file name without a folder or an extension would read as a server name: a file is read by
    // it, but a new file named like a server would only mislead the next person, who surely meant
    // the server.
    if (makesFile && db::Target::parse(arg).isServer())
        throw UsageError(
            QStringLiteral(
                "«%1» похоже на имя сервера: укажите сервер как postgresql://пользователь@%1/rodmi, "
                "а файл — с папкой или расширением (./%1.sqlite)")
                .arg(arg));
    db::Target t;
    t.engine = db::Engine::Sqlite;
    t.file = arg;
    return t;
}

namespace {

// Reads one line from standard input with the terminal's echo turned off while it is read.
std::string readSecretLine(const QString& prompt) {
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::cerr << prompt.toStdString() << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << std::endl;
    }
    if (!got)
        throw Refusal(QStringLiteral("Пароль не введён"));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

db::Credentials credentialsFor(const db::Target& target) {
    if (!target.isServer())
        return {};
    return db::postgres::toolCredentials(target, [&target] {
        return QString::fromStdString(
            readSecretLine(QStringLiteral("Пароль пользователя %1 на сервере: ").arg(target.user)));
    });
}

std::unique_ptr<db::Connection> openDatabase(const db::Target& target, bool createFile) {
    return db::Connection::open(target, credentialsFor(target), createFile && !target.isServer());
}

std::unique_ptr<db::Connection> openRegistry(const db::Target& target) {
    // The embedded engine registers the registry's functions on every connection it opens; a
    // server keeps them in the database since it was created or last upgraded.
    auto c = openDatabase(target, false);
    db::checkSchemaVersion(*c);
    return c;
}

QString readNewPassword() {
    const std::string first = readSecretLine(QStringLiteral("Пароль: "));
    const std::string second = readSecretLine(QStringLiteral("Повторите пароль: "));
    if (first != second)
        throw Refusal(QStringLiteral("Пароли не совпадают"));
    if (first.empty())
        throw Refusal(QStringLiteral("Пароль не может быть пустым"));
    return QString::fromStdString(first);
}

NewFile::NewFile(const QString& path) : m_path(path) {
    const QFileInfo info(path);
    m_temporary = info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.part")
            .arg(info.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

NewFile::~NewFile() {
    if (!m_done)
        removeDatabaseFiles(m_temporary);
}

void NewFile::putInPlace() {
    // The closed file holds everything: its write-ahead log went into it when the last connection
    // closed. One left behind would be lost by the rename.
    if (QFileInfo(m_temporary + QStringLiteral("-wal")).size() > 0)
        throw Refusal(QStringLiteral("Не удалось завершить файл «%1»: журнал базы данных не перенесён в неё")
                          .arg(m_temporary));
    const QByteArray from = QFile::encodeName(m_temporary), to = QFile::encodeName(m_path);
    // The rename refuses an existing name: a file that appeared meanwhile is never replaced. A file
    // system without that kind of rename gets the check and the plain rename.
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        errno = EEXIST;
        rc = QFileInfo::exists(m_path) ? -1 : std::rename(from.constData(), to.constData());
    }
    if (rc != 0) {
        const int why = errno;
        throw Refusal(QStringLiteral("Не удалось поместить базу данных в файл «%1»: %2")
                          .arg(m_path, db::systemReason(why)));
    }
    m_done = true;
    removeDatabaseFiles(m_temporary); // its empty journal files, if any
}

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void out(const QString& text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString& line) {
    const QByteArray b = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

void printResult(const db::ProcResult& result) {
    if (result.columns.isEmpty())
        return;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    formats::CsvWriter csv(buffer);
    csv.writeHeader(result.columns);
    for (const QVariantList& row : result.rows)
        csv.writeRow(row);
    std::fwrite(buffer.data().constData(), 1, size_t(buffer.data().size()), stdout);
}

QString optionValue(QStringList& args, const QString& name) {
    const auto i = args.indexOf(name);
    if (i < 0)
        return {};
    if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
        throw UsageError(QStringLiteral("Не задано значение параметра %1").arg(name));
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

void expectPositional(const QStringList& args, int count, bool orMore) {
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--")))
            throw UsageError(QStringLiteral("Неизвестный параметр %1").arg(a));
    if (args.size() < count)
        throw UsageError(QStringLiteral("Не хватает аргументов"));
    if (args.size() > count && !orMore)
        throw UsageError(QStringLiteral("Лишний аргумент «%1»").arg(args.at(count)));
}

} // namespace admin
