// How the patient list and the register takeover turn the search box's text into a statement:
// the name pattern, the three search kinds and the literal-prefix range that lets a name search
// of a large registry use the index on the upper-case name.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace registry {

enum class SearchKind { Name, Policy, Card };

// The typed name as a LIKE pattern: trimmed, runs of spaces reduced to one, each space turned
// into "% " and "%" appended; a "%" typed by the user stays.
QString namePattern(const QString& text);

// Characters that narrow a search: the text without "%" and spaces.
int significantLength(const QString& text);

// The literal start of a LIKE pattern (up to its first wildcard), upper-cased, and the first
// text past every name that starts with it: low <= upper(name) < high holds for every name the
// pattern can match. Empty when the pattern starts with a wildcard.
struct PrefixRange {
    QString low;
    QString high;
    bool isEmpty() const { return low.isEmpty(); }
};
PrefixRange prefixRange(const QString& pattern);

// The indexed column holding each person's name in upper case, which the range bounds.
inline constexpr char upperNameColumn[] = "FIO_UP";

// What a search asks of the list: stop with a message, stop silently, or run `lines` (every
// line from position 2 on) with `params`.
struct ListSearch {
    enum Outcome { Run, Refuse, Ignore } outcome = Ignore;
    QString message;
    QStringList lines;
    QVariantMap params;
};
// The list statement's condition for each search kind. The registry's own line tests all three
// terms at once, with values that match nobody in the two unused ones; that OR keeps every index
// out of reach, so each kind sends only its own term. The name is compared on the upper-case
// column with an upper-cased pattern, so that a search finds a name typed in any case on every
// engine (the server's LIKE tells capitals apart).
inline constexpr char nameLine[] = "AND (FIO_UP LIKE :FIO)";
inline constexpr char policyLine[] = "AND (NUMBER=:NUMBER)";
inline constexpr char cardLine[] = "AND (NKART=:NKART)";
inline constexpr char orderLine[] = "ORDER BY FIO";
// Values of the parameters a search kind does not use: they match nobody.
inline constexpr char noName[] = "111";
inline constexpr int noNumber = -111;

// The lines and parameters of a name search by a LIKE pattern: the pattern on the upper-case
// name, bounded by its literal prefix's range where it has one. The empty list opens with the
// name that matches nobody.
ListSearch nameSearch(const QString& pattern);

ListSearch listSearch(const QString& text, SearchKind kind);

// The register search: three significant characters, by name or policy number; the register
// knows no card numbers, so that kind is refused with a message.
inline constexpr int noRegisterNumber = -11111;
struct RegisterSearch {
    enum Outcome { Run, Refuse, Ignore } outcome = Ignore;
    QString message;
    QString fio;
    qint64 number = noRegisterNumber;
};
RegisterSearch registerSearch(const QString& text, SearchKind kind);

inline constexpr char tooShortMessage[] = "Введите больше символов для поиска!!!";
inline constexpr char registerByCardMessage[] =
    "В БД ФОМС нет номеров карт: выберите поиск по Ф.И.О. или по № полиса!!!";

} // namespace registry
