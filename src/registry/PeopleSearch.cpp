/*
 * Turns search-box text into list or register searches. namePattern and significantLength shape
 * and measure the text, while listSearch and registerSearch pick the outcome for each kind.
 * nameSearch builds the upper-case LIKE line, bounded by prefixRange so the index on the
 * upper-case name narrows the scan.
 */
#include "registry/PeopleSearch.h"

#include <QRegularExpression>

namespace registry {

QString namePattern(const QString& text) {
    QString s = text.trimmed();
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    s.replace(spaces, QStringLiteral(" "));
    // "  Ivanov   Ivan " becomes "Ivanov Ivan", then "Ivanov% Ivan%".
    s.replace(QLatin1Char(' '), QStringLiteral("% "));
    return s + QLatin1Char('%');
}

int significantLength(const QString& text) {
    int n = 0;
    // Underscores and every other character count; only "%" and spaces do not.
    for (QChar c : text)
        if (c != QLatin1Char('%') && c != QLatin1Char(' '))
            ++n;
    return n;
}

PrefixRange prefixRange(const QString& pattern) {
    qsizetype end = 0;
    // The prefix stops at "%" or "_", the two LIKE wildcards: "IVANOV% IVAN%" gives low IVANOV and
    // high IVANOW.
    while (end < pattern.size() && pattern[end] != QLatin1Char('%') && pattern[end] != QLatin1Char('_'))
        ++end;
    const QString low = pattern.left(end).toUpper();
    QString high = low;
    // The smallest text above every continuation of the prefix: its last character raised by one
    // (a character already at the top is dropped and the one before it raised instead).
    while (!high.isEmpty() && high.back().unicode() == 0xFFFF)
        high.chop(1);
    // A pattern starting with a wildcard, or a prefix made only of top characters, yields an empty
    // range and no bounds.
    if (high.isEmpty())
        return {};
    high.back() = QChar(char16_t(high.back().unicode() + 1));
    return {low, high};
}

namespace {

// The text of a policy or card number: digits with spaces anywhere between them.
bool wholeNumber(const QString& text, qint64* value, bool wide) {
    QString digits = text;
    // Spaces may stand anywhere; any other non-digit fails, and the narrow form fails past the int
    // range, the wide one past 64 bits.
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    if (wide)
        *value = digits.toLongLong(&ok);
    else
        *value = digits.toInt(&ok);
    return ok;
}

} // namespace

ListSearch listSearch(const QString& text, SearchKind kind) {
    ListSearch s;
    // Unlike the register search, one significant character is enough here.
    if (significantLength(text) == 0) {
        s.outcome = ListSearch::Refuse;
        s.message = QString::fromUtf8(tooShortMessage);
        return s;
    }
    qint64 number = 0;
    // A policy or card text that is not a whole number leaves outcome Ignore with no message.
    if (kind != SearchKind::Name && !wholeNumber(text, &number, false))
        return s; // not a number: the search stops without a word

    if (kind == SearchKind::Name) {
        ListSearch found = nameSearch(namePattern(text));
        found.outcome = ListSearch::Run;
        return found;
    }
    s.outcome = ListSearch::Run;
    // The unused terms still get their no-match values, though only the chosen kind's line is
    // sent.
    s.params = {{QStringLiteral("FIO"), QString::fromUtf8(noName)},
                {QStringLiteral("NUMBER"), noNumber},
                {QStringLiteral("NKART"), noNumber}};
    if (kind == SearchKind::Policy) {
        s.lines << QString::fromUtf8(policyLine);
        s.params[QStringLiteral("NUMBER")] = int(number);
    } else {
        s.lines << QString::fromUtf8(cardLine);
        s.params[QStringLiteral("NKART")] = int(number);
    }
    s.lines << QString::fromUtf8(orderLine);
    return s;
}

ListSearch nameSearch(const QString& pattern) {
    ListSearch s;
    s.outcome = ListSearch::Run;
    const QString upper = pattern.toUpper();
    s.lines << QString::fromUtf8(nameLine);
    s.params = {{QStringLiteral("FIO"), upper},
                {QStringLiteral("NUMBER"), noNumber},
                {QStringLiteral("NKART"), noNumber}};
    // The range only narrows what LIKE already selects; it lets the index do the narrowing.
    const PrefixRange range = prefixRange(upper);
    if (!range.isEmpty()) {
        const QString column = QString::fromLatin1(upperNameColumn);
        s.lines << QStringLiteral("AND (%1>=:FIO_LOW) AND (%1<:FIO_HIGH)").arg(column);
        s.params[QStringLiteral("FIO_LOW")] = range.low;
        s.params[QStringLiteral("FIO_HIGH")] = range.high;
    }
    s.lines << QString::fromUtf8(orderLine);
    return s;
}

RegisterSearch registerSearch(const QString& text, SearchKind kind) {
    RegisterSearch s;
    if (significantLength(text) < 3) {
        s.outcome = RegisterSearch::Refuse;
        s.message = QString::fromUtf8(tooShortMessage);
        return s;
    }
    switch (kind) {
    case SearchKind::Name:
        s.outcome = RegisterSearch::Run;
        // The pattern keeps the typed case here; only nameSearch upper-cases it.
        s.fio = namePattern(text);
        s.number = noRegisterNumber;
        break;
    case SearchKind::Policy: {
        qint64 number = 0;
        // Policy numbers are read as 64-bit here, unlike the list search's int.
        if (!wholeNumber(text, &number, true))
            return s;
        s.outcome = RegisterSearch::Run;
        s.fio = QString::fromUtf8(noName);
        s.number = number;
        break;
    }
    case SearchKind::Card:
        s.outcome = RegisterSearch::Refuse;
        s.message = QString::fromUtf8(registerByCardMessage);
        break;
    }
    return s;
}

} // namespace registry
