#include "db/procedures/NamePattern.h"

namespace db::procedures {

NameBound boundName(const QString& pattern) {
    NameBound b;
    b.like = pattern.toUpper();
    qsizetype end = 0;
    while (end < b.like.size() && b.like.at(end) != QLatin1Char('%') && b.like.at(end) != QLatin1Char('_'))
        ++end;
    QString prefix = b.like.left(end);
    // Raising a surrogate or the last code point would not give a bound: do without the range then.
    if (prefix.isEmpty() || prefix.back().isSurrogate() || prefix.back().unicode() == 0xFFFF)
        return b;
    b.low = prefix;
    b.high = prefix;
    b.high.back() = QChar(char16_t(prefix.back().unicode() + 1));
    return b;
}

QString nameCondition(Engine engine, const QString& column, const QString& pattern, const QString& prefix,
                      QVariantMap& params) {
    const NameBound b = boundName(pattern);
    params.insert(prefix + QStringLiteral("LIKE"), b.like);
    const QString like = QStringLiteral("%1 LIKE :%2LIKE").arg(column, prefix);
    if (b.low.isEmpty())
        return like;
    params.insert(prefix + QStringLiteral("LO"), b.low);
    params.insert(prefix + QStringLiteral("HI"), b.high);
    // SQLite compares text as UTF-8 bytes, which is code point order; the server needs to be told.
    const QString binary = engine == Engine::Postgres ? QStringLiteral(" COLLATE \"C\"") : QString();
    return QStringLiteral("%1 >= :%2LO%3 AND %1 < :%2HI%3 AND %4").arg(column, prefix, binary, like);
}

} // namespace db::procedures
