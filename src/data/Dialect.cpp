#include "data/Dialect.h"

#include <functional>

namespace data::dialect {

namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Walks the text outside quoted literals and comments, handing each position to f, which returns
// how many characters it consumed (0: copy one character as it is).
QString rewrite(const QString& sql, const std::function<int(int, QString&)>& f) {
    QString out;
    out.reserve(sql.size());
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += sql.mid(i, j - i);
            i = j;
            continue;
        }
        const int used = f(i, out);
        if (used > 0) {
            i += used;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool wordAt(const QString& sql, int i, QLatin1StringView word) {
    if (i > 0 && isNameChar(sql[i - 1]))
        return false;
    return QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

QString portable(const QString& sql) {
    return rewrite(sql, [&sql](int i, QString& out) -> int {
        if (wordAt(sql, i, QLatin1StringView("dbo.")))
            return 4;
        if (wordAt(sql, i, QLatin1StringView("getdate()"))) {
            out += QStringLiteral("CURRENT_TIMESTAMP");
            return 9;
        }
        return 0;
    });
}

QStringList parameterNames(const QString& sql) {
    QStringList names;
    rewrite(sql, [&sql, &names](int i, QString&) -> int {
        if (sql[i] != QLatin1Char(':'))
            return 0;
        if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':'))
            return 2; // a server's type cast
        if (i > 0 && (isNameChar(sql[i - 1]) || sql[i - 1] == QLatin1Char(':')))
            return 0;
        int j = i + 1;
        if (j >= sql.size() || !isNameStart(sql[j]))
            return 0;
        while (j < sql.size() && isNameChar(sql[j]))
            ++j;
        const QString name = sql.mid(i + 1, j - i - 1);
        if (!names.contains(name))
            names.append(name);
        return 0; // copied as it stands
    });
    return names;
}

QString replaceMacros(const QString& sql, const std::function<bool(const QString&, QString&)>& textOf) {
    if (!sql.contains(QLatin1Char('&')))
        return sql;
    return rewrite(sql, [&sql, &textOf](int i, QString& out) -> int {
        if (sql[i] != QLatin1Char('&'))
            return 0;
        int j = i + 1;
        if (j >= sql.size() || !isNameStart(sql[j]))
            return 0;
        while (j < sql.size() && isNameChar(sql[j]))
            ++j;
        QString text;
        if (!textOf(sql.mid(i + 1, j - i - 1), text))
            return 0;
        out += text;
        return j - i;
    });
}

} // namespace data::dialect
