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
// Where the name that starts at `from` ends; `from` itself when no name starts there.
int nameEnd(const QString& s, int from) {
    if (from >= s.size() || !isNameStart(s[from]))
        return from;
    int j = from + 1;
    while (j < s.size() && isNameChar(s[j]))
        ++j;
    return j;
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

// Where a quoted literal starting at i ends (the position after its closing quote).
int skipLiteral(const QString& sql, int i) {
    const QChar q = sql[i];
    int j = i + 1;
    while (j < sql.size()) {
        if (sql[j] == q) {
            if (j + 1 < sql.size() && sql[j + 1] == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return j;
}

bool keywordAt(const QString& sql, int i, QLatin1StringView word) {
    if (!wordAt(sql, i, word))
        return false;
    const int end = i + int(word.size());
    return end >= sql.size() || !isNameChar(sql[end]);
}

bool commentAt(const QString& sql, int i) {
    return sql[i] == QLatin1Char('-') && i + 1 < sql.size() && sql[i + 1] == QLatin1Char('-');
}

int endOfComment(const QString& sql, int i) {
    const int j = int(sql.indexOf(QLatin1Char('\n'), i));
    return j < 0 ? int(sql.size()) : j;
}

// The words that end a select list at its own depth.
bool listEndsAt(const QString& sql, int i) {
    for (const char* w : {"from", "where", "group", "order", "having", "union", "into"})
        if (keywordAt(sql, i, QLatin1StringView(w)))
            return true;
    return false;
}

// One item of a select list written the server's way, "NAME = expr", as "expr AS NAME"; any
// other item as it stands.
QString aliasItem(const QString& item) {
    int i = 0;
    const int n = int(item.size());
    while (i < n && item[i].isSpace())
        ++i;
    const int nameStart = i;
    i = nameEnd(item, i);
    if (i == nameStart)
        return item;
    const QString name = item.mid(nameStart, i - nameStart);
    for (const char* kw : {"CASE", "NOT", "DISTINCT", "ALL", "TOP", "EXISTS"})
        if (name.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0)
            return item;
    int j = i;
    while (j < n && item[j].isSpace())
        ++j;
    if (j >= n || item[j] != QLatin1Char('=') || (j + 1 < n && item[j + 1] == QLatin1Char('=')))
        return item;
    const QString expr = item.mid(j + 1).trimmed();
    if (expr.isEmpty())
        return item;
    QString trailing;
    for (int k = n - 1; k >= 0 && item[k].isSpace(); --k)
        trailing.prepend(item[k]);
    return item.left(nameStart) + expr + QStringLiteral(" AS ") + name + trailing;
}

// The select lists of a statement (its subqueries' too) with "NAME = expr" items made portable.
QString portableAliases(const QString& sql) {
    if (!sql.contains(QLatin1Char('=')))
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const QChar c = sql[i];
        if (commentAt(sql, i)) {
            const int j = endOfComment(sql, i);
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int j = skipLiteral(sql, i);
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (!keywordAt(sql, i, QLatin1StringView("select"))) {
            out += c;
            ++i;
            continue;
        }
        out += QStringView(sql).mid(i, 6);
        i += 6;
        // The list runs to FROM (or the end of the statement or of its parentheses) at its own
        // depth; its items part at the commas of that depth.
        int depth = 0;
        int itemStart = i;
        QString list;
        for (;;) {
            const bool atEnd = i >= n || (depth == 0 && (sql[i] == QLatin1Char(')') || listEndsAt(sql, i)));
            if (atEnd || (depth == 0 && sql[i] == QLatin1Char(','))) {
                list += aliasItem(sql.mid(itemStart, i - itemStart));
                if (atEnd)
                    break;
                list += QLatin1Char(',');
                itemStart = ++i;
                continue;
            }
            if (sql[i] == QLatin1Char('\'') || sql[i] == QLatin1Char('"')) {
                i = skipLiteral(sql, i);
                continue;
            }
            if (commentAt(sql, i)) {
                i = endOfComment(sql, i);
                continue;
            }
            if (sql[i] == QLatin1Char('('))
                ++depth;
            else if (sql[i] == QLatin1Char(')'))
                --depth;
            ++i;
        }
        // Subqueries inside the list are made portable too.
        out += portableAliases(list);
    }
    return out;
}

} // namespace

QString portable(const QString& sql) {
    const QString aliased = portableAliases(sql);
    return rewrite(aliased, [&aliased](int i, QString& out) -> int {
        if (wordAt(aliased, i, QLatin1StringView("dbo.")))
            return 4;
        if (wordAt(aliased, i, QLatin1StringView("getdate()"))) {
            out += QStringLiteral("CURRENT_TIMESTAMP");
            return 9;
        }
        return 0;
    });
}

namespace {

// Where the ":NAME" parameter that starts at i ends; i itself when none starts there, and -2 for
// a server's "::" type cast, which is copied whole.
int parameterEnd(const QString& sql, int i) {
    if (sql[i] != QLatin1Char(':'))
        return i;
    if (i + 1 < sql.size() && sql[i + 1] == QLatin1Char(':'))
        return -2;
    if (i > 0 && (isNameChar(sql[i - 1]) || sql[i - 1] == QLatin1Char(':')))
        return i;
    const int j = nameEnd(sql, i + 1);
    return j == i + 1 ? i : j;
}

} // namespace

QStringList parameterNames(const QString& sql) {
    QStringList names;
    rewrite(sql, [&sql, &names](int i, QString&) -> int {
        const int j = parameterEnd(sql, i);
        if (j == -2)
            return 2;
        if (j > i && !names.contains(sql.mid(i + 1, j - i - 1)))
            names.append(sql.mid(i + 1, j - i - 1));
        return 0; // copied as it stands
    });
    return names;
}

QString numberedParameters(const QString& sql, QStringList& order) {
    order.clear();
    return rewrite(sql, [&sql, &order](int i, QString& out) -> int {
        const int j = parameterEnd(sql, i);
        if (j == -2) {
            out += QStringLiteral("::");
            return 2;
        }
        if (j == i)
            return 0;
        const QString name = sql.mid(i + 1, j - i - 1);
        if (!order.contains(name))
            order.append(name);
        out += QLatin1Char('$') + QString::number(order.indexOf(name) + 1);
        return j - i;
    });
}

QString replaceMacros(const QString& sql, const std::function<bool(const QString&, QString&)>& textOf) {
    if (!sql.contains(QLatin1Char('&')))
        return sql;
    return rewrite(sql, [&sql, &textOf](int i, QString& out) -> int {
        if (sql[i] != QLatin1Char('&'))
            return 0;
        const int j = nameEnd(sql, i + 1);
        if (j == i + 1)
            return 0;
        QString text;
        if (!textOf(sql.mid(i + 1, j - i - 1), text))
            return 0;
        out += text;
        return j - i;
    });
}

} // namespace data::dialect
