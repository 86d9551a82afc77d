#include "Common.h"

#include "Verbs.h"
#include "db/PostgresEngine.h"
#include "formats/Csv.h"

#include <QBuffer>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace admin {

db::Target targetOf(const QString& arg) {
    if (arg.startsWith(QLatin1String("postgresql://")) || arg.startsWith(QLatin1String("postgres://")))
        return db::Target::parse(arg);
    // A file name without a folder or an extension would read as a server name: it is a file here.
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
    return openDatabase(target, false);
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
