#include "db/SqliteEngine.h"

#include "db/DbError.h"
#include "db/SqliteValues.h"
#include "db/procedures/SqlFunctions.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <cerrno>
#include <sqlite3.h>

namespace db::sqlite {

namespace {

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

// like(pattern, value [, escape]) — SQLite passes the pattern first.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1)
            return sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeMatch(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

int russianCompare(void* arg, int n1, const void* s1, int n2, const void* s2) {
    auto* collator = static_cast<QCollator*>(arg);
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    return collator->compare(a, b);
}

void destroyCollator(void* arg) {
    delete static_cast<QCollator*>(arg);
}

// One element of a pattern: a character compared case-folded, or '_' (any one character).
struct PatternChar {
    QChar folded;
    bool any = false;
};
using Piece = QList<PatternChar>;

// Whether `piece` matches the value's characters from `at` on.
bool pieceAt(const Piece& piece, const QString& folded, qsizetype at) {
    for (qsizetype k = 0; k < piece.size(); ++k)
        if (!piece[k].any && folded.at(at + k) != piece[k].folded)
            return false;
    return true;
}

// The pattern cut at its runs of '%': a value matches when the first piece begins it, the last
// ends it and the pieces between follow in order. Each middle piece is taken at its first place,
// which never loses a match, so no choice is ever tried twice: the time grows with the text times
// the pattern, never exponentially, whatever '%' and '_' a user types into a search.
struct SplitPattern {
    QList<Piece> pieces;
    bool anyRun = false; // at least one '%': the pieces are separated by runs of anything
};

SplitPattern split(const QString& p, QChar escape) {
    SplitPattern out;
    out.pieces.append(Piece());
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (!escape.isNull() && c == escape && i + 1 < p.size()) {
            out.pieces.last().append({p.at(++i).toCaseFolded(), false});
        } else if (c == QLatin1Char('%')) {
            out.anyRun = true;
            if (!out.pieces.last().isEmpty() || out.pieces.size() == 1)
                out.pieces.append(Piece());
        } else if (c == QLatin1Char('_')) {
            out.pieces.last().append({QChar(), true});
        } else {
            out.pieces.last().append({c.toCaseFolded(), false});
        }
    }
    return out;
}

} // namespace

bool likeMatch(const QString& pattern, const QString& value, QChar escape) {
    const SplitPattern sp = split(pattern, escape);
    QString folded;
    folded.reserve(value.size());
    for (const QChar ch : value)
        folded.append(ch.toCaseFolded());
    const qsizetype n = folded.size();
    const Piece& head = sp.pieces.first();
    if (!sp.anyRun)
        return head.size() == n && pieceAt(head, folded, 0);
    // With a '%' there are at least two pieces: the first and the last are distinct.
    const Piece& tail = sp.pieces.last();
    const qsizetype tailSize = tail.size();
    if (head.size() + tailSize > n || !pieceAt(head, folded, 0) || !pieceAt(tail, folded, n - tailSize))
        return false;
    qsizetype at = head.size();
    const qsizetype limit = n - tailSize; // the middle pieces end before the last one begins
    for (qsizetype k = 1; k + 1 < sp.pieces.size(); ++k) {
        const Piece& piece = sp.pieces[k];
        while (at + piece.size() <= limit && !pieceAt(piece, folded, at))
            ++at;
        if (at + piece.size() > limit)
            return false;
        at += piece.size();
    }
    return true;
}

sqlite3* handle(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

void registerTextFunctions(sqlite3* h) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "upper", 1, flags, nullptr, fnUpper, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "lower", 1, flags, nullptr, fnLower, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "like", 2, flags, nullptr, fnLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "like", 3, flags, nullptr, fnLike, nullptr, nullptr, nullptr);
    auto* collator = new QCollator(QLocale(QLocale::Russian, QLocale::Russia));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    sqlite3_create_collation_v2(h, "RUSSIAN", SQLITE_UTF8, collator, russianCompare, destroyCollator);
}

void open(const QString& name, const Target& target, bool createFile) {
    const QString path = target.file;
    if (path.isEmpty())
        throw DbError(QStringLiteral("Не указан файл базы данных"), errors::NoSuchDatabase);
    const QFileInfo info(path);
    const bool exists = info.exists();
    if (!exists && !createFile)
        throw DbError(QStringLiteral("База данных «%1» не найдена").arg(path), errors::NoSuchDatabase);
    // An empty file is nobody's database: opening it would make it one.
    if (exists && !createFile && info.size() == 0)
        throw DbError(QStringLiteral("Файл «%1» пуст: это не база данных регистра").arg(path),
                      errors::NoSuchDatabase);
    if (!exists) {
        // Created empty and private before SQLite opens it: the journal files take the same mode.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const int why = errno;
            throw DbError(
                QStringLiteral("Не удалось создать файл базы данных «%1»: %2").arg(path, systemReason(why)),
                errors::NoSuchDatabase);
        }
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // A registry the user may only read (a read-only file or folder, an archive copy) is opened
    // for reading: without the right to make the journal's shared-memory file beside it, the
    // engine reads the file as it stands.
    const bool folderWritable = QFileInfo(info.absolutePath()).isWritable();
    const bool readOnly = exists && (!info.isWritable() || !folderWritable);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    if (readOnly) {
        const bool shared = folderWritable || QFileInfo::exists(path + QStringLiteral("-shm"));
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           (shared ? QStringLiteral("?mode=ro") : QStringLiteral("?immutable=1")));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    } else {
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!db.open())
        throw DbError::fromSql(db.lastError());
    sqlite3* h = handle(db);
    if (!h)
        throw DbError(QStringLiteral("Встроенная база данных недоступна"));
    registerTextFunctions(h);
    procedures::registerSqliteFunctions(h);
    QSqlQuery q(db);
    QStringList pragmas{QStringLiteral("PRAGMA foreign_keys=ON"),
                        QStringLiteral("PRAGMA synchronous=NORMAL")};
    if (!readOnly)
        pragmas.prepend(QStringLiteral("PRAGMA journal_mode=WAL"));
    for (const QString& pragma : pragmas) {
        if (!q.exec(pragma))
            throw DbError::fromSql(q.lastError(), pragma);
    }
    // A file that is not a database fails here rather than at the first window.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        throw DbError::fromSql(q.lastError());
}

} // namespace db::sqlite
