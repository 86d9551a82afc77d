// The expression parser (precedence climbing over a small token list) and its evaluator.
#include "report/Expression.h"

#include "report/ReportError.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

// Not and Neg take one operand, the others two.
enum class Op { Or, And, Not, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div, Mod, Neg };

// One node of the parsed tree, shared read-only through shared_ptr; which fields count depends on
// type: Const uses value, Field dataset and name, Var and Call name, Unary and Binary op and args,
// Agg agg and at most one args entry.
struct ExprNode {
    enum Type { Const, Field, Var, Unary, Binary, Call, Agg } type = Const;
    QVariant value;  // Const
    QString dataset; // Field
    QString name;    // Field, Var, Call (upper case)
    Op op = Op::Add; // Unary, Binary
    Aggregate agg = Aggregate::Sum;
    std::vector<std::shared_ptr<const ExprNode>> args;
};

namespace {

using NodePtr = std::shared_ptr<const ExprNode>;

// Number tokens carry their value in number; String and Quoted carry their text with doubled
// quotes already undone; End is appended once after the last real token.
struct Token {
    enum Kind { End, Number, String, Name, Quoted, Punct } kind = End;
    QString text;
    double number = 0;
};

// Every parse error names the whole expression text and the reason, and throws, so no partial tree
// is returned.
[[noreturn]] void fault(const QString& expr, const QString& why) {
    throw ReportError(QStringLiteral("Ошибка в выражении «%1»: %2").arg(expr, why));
}

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        if (c.isDigit()) {
            int j = i;
            while (j < n && s[j].isDigit())
                ++j;
            // A dot belongs to the number only when a digit follows: "3.5" is one number, "3." is
            // the number 3 and then a "." token.
            if (j + 1 < n && s[j] == QLatin1Char('.') && s[j + 1].isDigit()) {
                ++j;
                while (j < n && s[j].isDigit())
                    ++j;
            }
            t.kind = Token::Number;
            t.text = s.mid(i, j - i);
            t.number = t.text.toDouble();
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const QChar q = c;
            QString text;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    fault(s, QStringLiteral("не закрыта кавычка"));
                if (s[j] == q) {
                    // Inside quotes a doubled quote stands for one: 'it''s' gives it's.
                    if (j + 1 < n && s[j + 1] == q) {
                        text += q;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += s[j++];
            }
            // Single quotes make a text constant; double quotes make a quoted name, read later as
            // a field or variable, so "Фамилия" is the name Фамилия, not text.
            t.kind = q == QLatin1Char('\'') ? Token::String : Token::Quoted;
            t.text = text;
            i = j + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            // After the first letter or underscore a name may hold letters, digits, "_" and "#".
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') || s[j] == QLatin1Char('#')))
                ++j;
            t.kind = Token::Name;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
            const QString pair = s.mid(i, 2);
            t.kind = Token::Punct;
            // The two-character operators are tried first so that "<=" is not read as "<" and then
            // "=".
            if (two.contains(pair)) {
                t.text = pair;
                i += 2;
            } else if (QStringLiteral("()+-*/=<>,.").contains(c)) {
                t.text = c;
                ++i;
            } else {
                fault(s, QStringLiteral("неожиданный знак «%1»").arg(c));
            }
        }
        out.push_back(t);
    }
    // The End token lets peek() at the end of the text return End instead of running past the
    // vector.
    out.push_back(Token{});
    return out;
}

struct FunctionSpec {
    const char* name;
    int minArgs;
    int maxArgs;
};

// Each function with its smallest and largest argument count; call() checks the count while
// parsing, so a wrong count fails before any evaluation. Aggregates are not in this list.
constexpr FunctionSpec functions[] = {
    {"IF", 3, 3},          {"FORMAT", 2, 2}, {"FORMATDATETIME", 2, 2},
    {"FORMATFLOAT", 2, 2}, {"UPPER", 1, 1},  {"LOWER", 1, 1},
    {"TRIM", 1, 1},        {"LENGTH", 1, 1}, {"COPY", 2, 3},
    {"POS", 2, 2},         {"STR", 1, 1},    {"VAL", 1, 1},
    {"YEAR", 1, 1},        {"MONTH", 1, 1},  {"DAY", 1, 1},
    {"ROUND", 1, 2},       {"INT", 1, 1},    {"ABS", 1, 1},
    {"DATETOSTR", 1, 1},   {"ISNULL", 1, 1}, {"YEARSOLD", 2, 2},
};

class Parser {
public:
    // The two flags belong to the caller and are set while parsing when the text mentions the
    // total page count or an aggregate.
    Parser(const QString& text, bool& usesPages, bool& usesAgg)
        : m_text(text), m_tokens(tokenize(text)), m_usesPages(usesPages), m_usesAgg(usesAgg) {}

    NodePtr parseAll() {
        if (peek().kind == Token::End)
            fault(m_text, QStringLiteral("пустое выражение"));
        NodePtr n = orExpr();
        // Anything left after a whole expression is an error: "1 2" and "a = b = c" both stop
        // here.
        if (peek().kind != Token::End)
            fault(m_text, QStringLiteral("лишнее «%1»").arg(peek().text));
        return n;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    // primary() throws when it takes End, so the position never moves on past the last token.
    Token take() { return m_tokens[m_pos++]; }
    // Keywords such as AND, OR, NOT and MOD are plain names matched without regard to letter case.
    bool isKeyword(const char* word) const {
        return peek().kind == Token::Name &&
               peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(const char* p) const {
        return peek().kind == Token::Punct && peek().text == QLatin1String(p);
    }
    void expect(const char* p) {
        if (!isPunct(p))
            fault(m_text, QStringLiteral("ожидается «%1»").arg(QLatin1String(p)));
        ++m_pos;
    }
    static NodePtr binary(Op op, NodePtr a, NodePtr b) {
        auto n = std::make_shared<ExprNode>();
        n->type = ExprNode::Binary;
        n->op = op;
        n->args = {std::move(a), std::move(b)};
        return n;
    }
    static NodePtr unary(Op op, NodePtr a) {
        auto n = std::make_shared<ExprNode>();
        n->type = ExprNode::Unary;
        n->op = op;
        n->args = {std::move(a)};
        return n;
    }

    // Levels from lowest to highest: OR, AND, NOT, comparison, + and -, then *, / and MOD, then
    // the sign, then a primary; each loop makes its operators left-associative, so 8 - 3 - 2 gives
    // (8 - 3) - 2 = 3.
    NodePtr orExpr() {
        NodePtr a = andExpr();
        while (isKeyword("OR")) {
            ++m_pos;
            a = binary(Op::Or, a, andExpr());
        }
        return a;
    }
    NodePtr andExpr() {
        NodePtr a = notExpr();
        while (isKeyword("AND")) {
            ++m_pos;
            a = binary(Op::And, a, notExpr());
        }
        return a;
    }
    NodePtr notExpr() {
        // NOT applies to a whole comparison: NOT a = b means NOT (a = b).
        if (isKeyword("NOT")) {
            ++m_pos;
            return unary(Op::Not, notExpr());
        }
        return comparison();
    }
    NodePtr comparison() {
        NodePtr a = additive();
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne}, {"<", Op::Lt},
                                                         {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
        // At most one comparison is taken here; "<=" and ">=" are single tokens, so "<" in this
        // list cannot catch them.
        for (const auto& [p, op] : ops)
            if (isPunct(p)) {
                ++m_pos;
                return binary(op, a, additive());
            }
        return a;
    }
    NodePtr additive() {
        NodePtr a = multiplicative();
        for (;;) {
            if (isPunct("+")) {
                ++m_pos;
                a = binary(Op::Add, a, multiplicative());
            } else if (isPunct("-")) {
                ++m_pos;
                a = binary(Op::Sub, a, multiplicative());
            } else {
                return a;
            }
        }
    }
    NodePtr multiplicative() {
        NodePtr a = unaryExpr();
        for (;;) {
            if (isPunct("*")) {
                ++m_pos;
                a = binary(Op::Mul, a, unaryExpr());
            } else if (isPunct("/")) {
                ++m_pos;
                a = binary(Op::Div, a, unaryExpr());
            } else if (isKeyword("MOD")) {
                ++m_pos;
                a = binary(Op::Mod, a, unaryExpr());
            } else {
                return a;
            }
        }
    }
    NodePtr unaryExpr() {
        // A sign binds tighter than * and /: -2 * 3 is (-2) * 3; a leading "+" is dropped.
        if (isPunct("-")) {
            ++m_pos;
            return unary(Op::Neg, unaryExpr());
        }
        if (isPunct("+")) {
            ++m_pos;
            return unaryExpr();
        }
        return primary();
    }
    NodePtr primary() {
        // The token is consumed before its kind is known, so the checks below look at the token
        // after it.
        const Token t = take();
        auto n = std::make_shared<ExprNode>();
        switch (t.kind) {
        case Token::Number:
            n->value = t.number;
            return n;
        case Token::String:
            n->value = t.text;
            return n;
        case Token::Punct:
            // Parentheses give back the inner tree itself; no node marks them.
            if (t.text == QLatin1String("(")) {
                NodePtr inner = orExpr();
                expect(")");
                return inner;
            }
            fault(m_text, QStringLiteral("неожиданное «%1»").arg(t.text));
        case Token::End:
            fault(m_text, QStringLiteral("выражение оборвано"));
        case Token::Name:
        case Token::Quoted:
            break;
        }
        // A name followed by "(" is a function call; a quoted name never is.
        if (t.kind == Token::Name && isPunct("("))
            return call(t.text);
        // name.field or "set"."field": the first token becomes the dataset, the second the field's
        // name.
        if (isPunct(".")) {
            ++m_pos;
            const Token f = take();
            if (f.kind != Token::Name && f.kind != Token::Quoted)
                fault(m_text, QStringLiteral("после «%1.» ожидается имя поля").arg(t.text));
            n->type = ExprNode::Field;
            n->dataset = t.text;
            n->name = f.text;
            return n;
        }
        // TRUE and FALSE in any letter case are boolean constants, unless they are quoted.
        if (t.kind == Token::Name && (t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                                      t.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)) {
            n->value = t.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
            return n;
        }
        n->type = ExprNode::Var;
        n->name = t.text;
        const QString upper = t.text.toUpper();
        // Mentioning the total page count, in English or in Russian, sets the flag even when that
        // name is never evaluated.
        if (upper == QLatin1String("TOTALPAGES") || upper == QLatin1String("ВСЕГОСТРАНИЦ"))
            m_usesPages = true;
        return n;
    }
    NodePtr call(const QString& name) {
        expect("(");
        std::vector<NodePtr> args;
        if (!isPunct(")")) {
            args.push_back(orExpr());
            while (isPunct(",")) {
                ++m_pos;
                args.push_back(orExpr());
            }
        }
        expect(")");
        const QString upper = name.toUpper();
        auto n = std::make_shared<ExprNode>();
        static const std::pair<const char*, Aggregate> aggs[] = {{"SUM", Aggregate::Sum},
                                                                 {"COUNT", Aggregate::Count},
                                                                 {"AVG", Aggregate::Avg},
                                                                 {"MIN", Aggregate::Min},
                                                                 {"MAX", Aggregate::Max}};
        for (const auto& [a, kind] : aggs)
            if (upper == QLatin1String(a)) {
                // COUNT may have no argument; the other aggregates need exactly one, and none
                // takes two.
                if (args.size() > 1 || (kind != Aggregate::Count && args.empty()))
                    fault(m_text, QStringLiteral("%1 ожидает одно выражение").arg(upper));
                n->type = ExprNode::Agg;
                n->agg = kind;
                n->args = std::move(args);
                m_usesAgg = true;
                return n;
            }
        for (const FunctionSpec& f : functions)
            if (upper == QLatin1String(f.name)) {
                if (int(args.size()) < f.minArgs || int(args.size()) > f.maxArgs)
                    fault(m_text, QStringLiteral("неверное число аргументов %1").arg(upper));
                n->type = ExprNode::Call;
                n->name = upper;
                n->args = std::move(args);
                return n;
            }
        // After both lists only an unknown name is left; it is reported as written.
        fault(m_text, QStringLiteral("неизвестная функция %1").arg(name));
    }

    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    bool& m_usesPages;
    bool& m_usesAgg;
};

// Dates come from date and date-time values, or from text whose first ten characters read as
// yyyy-MM-dd or dd.MM.yyyy; numbers and other types give an invalid date.
QDate asDate(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(s.left(10), QStringLiteral("dd.MM.yyyy"));
        return d;
    }
    default:
        return {};
    }
}

bool isDateValue(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

double asNumber(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        // A decimal comma is accepted, so "1,5" gives 1.5; text that does not read as a number
        // gives 0.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        return s.toDouble();
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    return v.toDouble();
}

// Null and invalid are false, numbers are true when nonzero, other values when their text is not
// empty, so the text "0" is true.
bool truth(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    return !v.toString().isEmpty();
}

QString plainText(const QVariant& v) {
    return formatValue(v, QString());
}

QVariant number(double d) {
    return QVariant(d);
}

QVariant callFunction(const ExprNode& n, const EvalContext& c) {
    // Arguments are evaluated only when used, so IF evaluates only the branch it returns.
    auto arg = [&](int i) {
        return evaluateNode(n.args[size_t(i)].get(), c);
    };
    const QString& f = n.name;
    if (f == QLatin1String("IF"))
        return truth(arg(0)) ? arg(1) : arg(2);
    if (f == QLatin1String("FORMAT"))
        return formatValue(arg(0), arg(1).toString());
    if (f == QLatin1String("FORMATDATETIME") || f == QLatin1String("FORMATFLOAT"))
        return formatValue(arg(1), arg(0).toString());
    if (f == QLatin1String("DATETOSTR"))
        return formatValue(asDate(arg(0)), QString());
    if (f == QLatin1String("UPPER"))
        return plainText(arg(0)).toUpper();
    if (f == QLatin1String("LOWER"))
        return plainText(arg(0)).toLower();
    if (f == QLatin1String("TRIM"))
        return plainText(arg(0)).trimmed();
    if (f == QLatin1String("LENGTH"))
        return number(double(plainText(arg(0)).size()));
    if (f == QLatin1String("COPY")) {
        const QString s = plainText(arg(0));
        // COPY counts from 1 and clamps below: COPY('abcdef', 2, 3) takes three characters from
        // index 1, "bcd"; a start of 0 or less starts at the beginning and a negative length gives
        // empty text.
        const int from = std::max(0, int(asNumber(arg(1))) - 1);
        return n.args.size() > 2 ? s.mid(from, std::max(0, int(asNumber(arg(2))))) : s.mid(from);
    }
    if (f == QLatin1String("POS"))
        return number(double(plainText(arg(1)).indexOf(plainText(arg(0))) + 1));
    if (f == QLatin1String("STR"))
        return plainText(arg(0));
    if (f == QLatin1String("VAL"))
        return number(asNumber(arg(0)));
    if (f == QLatin1String("ISNULL")) {
        const QVariant v = arg(0);
        // Empty text counts as null here, though compareValues treats it as text.
        return v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    }
    if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
        const QDate d = asDate(arg(0));
        if (!d.isValid())
            return {};
        return number(f == QLatin1String("YEAR")    ? d.year()
                      : f == QLatin1String("MONTH") ? d.month()
                                                    : d.day());
    }
    if (f == QLatin1String("YEARSOLD")) {
        const QDate birth = asDate(arg(0)), on = asDate(arg(1));
        if (!birth.isValid() || !on.isValid())
            return {};
        // Whole years, one less when the birthday has not yet come in the final year: born on day
        // 10 of month 5 and counted on day 9 of month 5 ten years later gives 10 - 1 = 9.
        int years = on.year() - birth.year();
        if (on.month() < birth.month() || (on.month() == birth.month() && on.day() < birth.day()))
            --years;
        return number(years);
    }
    if (f == QLatin1String("ROUND")) {
        // ROUND scales by a power of ten and rounds halves away from zero: ROUND(1.25, 1) gives
        // round(12.5) = 13, then 1.3.
        const double scale = n.args.size() > 1 ? std::pow(10.0, asNumber(arg(1))) : 1.0;
        return number(std::round(asNumber(arg(0)) * scale) / scale);
    }
    if (f == QLatin1String("INT"))
        return number(std::trunc(asNumber(arg(0))));
    if (f == QLatin1String("ABS"))
        return number(std::fabs(asNumber(arg(0))));
    return {};
}

QVariant binaryOp(Op op, const ExprNode& n, const EvalContext& c) {
    // And and Or evaluate the second operand only when the first does not decide the result.
    if (op == Op::And)
        return truth(evaluateNode(n.args[0].get(), c)) && truth(evaluateNode(n.args[1].get(), c));
    if (op == Op::Or)
        return truth(evaluateNode(n.args[0].get(), c)) || truth(evaluateNode(n.args[1].get(), c));
    const QVariant a = evaluateNode(n.args[0].get(), c);
    const QVariant b = evaluateNode(n.args[1].get(), c);
    switch (op) {
    case Op::Eq:
        return compareValues(a, b) == 0;
    case Op::Ne:
        return compareValues(a, b) != 0;
    case Op::Lt:
        return compareValues(a, b) < 0;
    case Op::Le:
        return compareValues(a, b) <= 0;
    case Op::Gt:
        return compareValues(a, b) > 0;
    case Op::Ge:
        return compareValues(a, b) >= 0;
    case Op::Add:
        // Text on either side makes + join the displayed forms: 'N' + 5 gives "N5".
        if ((!isNumber(a) && a.typeId() == QMetaType::QString) ||
            (!isNumber(b) && b.typeId() == QMetaType::QString))
            return plainText(a) + plainText(b);
        // A date plus a number adds whole days, the number truncated toward zero by the qint64
        // cast.
        if (isDateValue(a) && !isDateValue(b))
            return asDate(a).addDays(qint64(asNumber(b)));
        return number(asNumber(a) + asNumber(b));
    case Op::Sub:
        // A date minus a date gives the days between them as a number; a date minus a number moves
        // the date back.
        if (isDateValue(a) && isDateValue(b))
            return number(double(asDate(b).daysTo(asDate(a))));
        if (isDateValue(a))
            return asDate(a).addDays(-qint64(asNumber(b)));
        return number(asNumber(a) - asNumber(b));
    case Op::Mul:
        return number(asNumber(a) * asNumber(b));
    case Op::Div: {
        const double d = asNumber(b);
        if (d == 0)
            return {}; // a share of nothing shows empty rather than a wrong figure
        return number(asNumber(a) / d);
    }
    case Op::Mod: {
        const double d = asNumber(b);
        // MOD by zero is empty as well; otherwise fmod keeps the dividend's sign, so -7 MOD 3
        // gives -1.
        if (d == 0)
            return {};
        return number(std::fmod(asNumber(a), d));
    }
    default:
        return {};
    }
}

QString numberText(double v, const QString& format) {
    static const QLocale ru(QLocale::Russian, QLocale::Russia);
    if (format.isEmpty()) {
        // With no format, whole values below 1e15 print without decimals and others with up to 12
        // significant digits and a decimal comma: 3 gives "3", 2.5 gives "2,5".
        if (std::fabs(v) < 1e15 && v == std::trunc(v))
            return QString::number(qint64(v));
        QString s = QString::number(v, 'g', 12);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    const bool percent = format.endsWith(QLatin1Char('%'));
    // A trailing % multiplies by 100 first: "0.0%" prints 0.125 as "12,5%".
    if (percent)
        v *= 100;
    // Decimals are the run of 0 or # right after the first dot: "0.00" gives 2 and "#,##0" gives
    // 0; # counts like 0, so trailing zeros are always printed.
    const int dot = int(format.indexOf(QLatin1Char('.')));
    int decimals = 0;
    if (dot >= 0)
        for (int i = dot + 1;
             i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
            ++decimals;
    const QString intPart = dot >= 0 ? format.left(dot) : format;
    // A space or comma before the dot turns on grouping: "# ##0.00" prints 1234.5 as "1 234,50".
    const bool grouped = intPart.contains(QLatin1Char(' ')) || intPart.contains(QLatin1Char(','));
    QString s = QString::number(v, 'f', decimals);
    if (grouped) {
        QLocale l = ru;
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        s = l.toString(v, 'f', decimals);
        // The Russian locale groups with no-break spaces; they become ordinary spaces.
        s.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    } else {
        s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    return percent ? s + QLatin1Char('%') : s;
}

// The report's usual form of a date, written digit by digit: a long list shows a date on every
// row, and the locale's general formatting costs more than the rest of the row.
QString dottedDate(const QDate& d) {
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    // Years outside 1000 to 9999 do not fit four digits and go through QDate::toString instead.
    if (year < 1000 || year > 9999)
        return d.toString(u"dd.MM.yyyy"_s);
    // Each part is written with leading zeros: day 5 of month 3 gives "05.03." and then the four
    // year digits.
    const char16_t text[10] = {
        char16_t(u'0' + day / 10),    char16_t(u'0' + day % 10),        u'.',
        char16_t(u'0' + month / 10),  char16_t(u'0' + month % 10),      u'.',
        char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
        char16_t(u'0' + year % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString dateText(const QDate& d, const QString& format) {
    // Only the exact format dd.MM.yyyy takes the digit-by-digit path; any other goes to
    // QDate::toString.
    return format == u"dd.MM.yyyy"_s ? dottedDate(d) : d.toString(format);
}

bool isNumberFormat(const QString& format) {
    // A format counts as numeric only when every character is one of 0 # . , % and space and it is
    // not empty, so "dd.MM.yyyy" is a date format.
    for (const QChar ch : format)
        if (QStringLiteral("0#.,% ").indexOf(ch) < 0)
            return false;
    return !format.isEmpty();
}

} // namespace

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

int compareValues(const QVariant& a, const QVariant& b) {
    // Null and invalid values sort before everything else and are equal to each other.
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an && bn ? 0 : an ? -1 : 1;
    // Numbers and booleans compare as numbers, true as 1.
    if ((isNumber(a) || a.typeId() == QMetaType::Bool) && (isNumber(b) || b.typeId() == QMetaType::Bool)) {
        const double x = asNumber(a), y = asNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // When either side is a date and both read as dates, text included, they compare as dates;
    // otherwise the checks go on.
    if (isDateValue(a) || isDateValue(b)) {
        const QDate x = asDate(a), y = asDate(b);
        if (x.isValid() && y.isValid())
            return x < y ? -1 : x > y ? 1 : 0;
    }
    // A number against text compares the text's numeric reading: "10" against 9 gives 1.
    if (isNumber(a) || isNumber(b)) {
        const double x = asNumber(a), y = asNumber(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Everything else compares as text, letter case counting.
    return QString::compare(a.toString(), b.toString());
}

QString formatValue(const QVariant& value, const QString& format) {
    if (value.isNull() || !value.isValid())
        return {};
    // A numeric format applies to numbers and to text read through asNumber, not to dates.
    if (!format.isEmpty() && isNumberFormat(format)) {
        if (isNumber(value) || value.typeId() == QMetaType::QString)
            return numberText(asNumber(value), format);
    }
    // Other formats are date formats: a date-time keeps its time, and other values are formatted
    // when they read as dates; a value that is neither falls through and its format is ignored.
    if (!format.isEmpty()) {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(format);
        const QDate d = asDate(value);
        if (d.isValid())
            return dateText(d, format);
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? dottedDate(value.toDate()) : QString();
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight prints as a plain date.
        return dt.time() == QTime(0, 0) ? dottedDate(dt.date())
                                        : dt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Да") : QStringLiteral("Нет");
    default:
        if (isNumber(value))
            return numberText(value.toDouble(), QString());
        return value.toString();
    }
}

QVariant evaluateNode(const ExprNode* n, const EvalContext& c) {
    switch (n->type) {
    case ExprNode::Const:
        return n->value;
    case ExprNode::Field: {
        bool found = false;
        QVariant v = c.field(n->dataset, n->name, found);
        if (!found)
            throw ReportError(QStringLiteral("В отчете нет поля %1.\"%2\"").arg(n->dataset, n->name));
        return v;
    }
    case ExprNode::Var: {
        bool found = false;
        QVariant v = c.variable(n->name, found);
        if (found)
            return v;
        // A name not found as a variable is looked up as a field with an empty dataset name, so a
        // variable hides a field of the same name; an unknown name fails only when evaluated.
        v = c.field(QString(), n->name, found);
        if (!found)
            throw ReportError(QStringLiteral("В отчете нет переменной или поля «%1»").arg(n->name));
        return v;
    }
    case ExprNode::Unary: {
        const QVariant a = evaluateNode(n->args[0].get(), c);
        if (n->op == Op::Not)
            return !truth(a);
        // Neg negates the numeric reading of any value, text included.
        return number(-asNumber(a));
    }
    case ExprNode::Binary:
        return binaryOp(n->op, *n, c);
    case ExprNode::Call:
        return callFunction(*n, c);
    case ExprNode::Agg:
        // COUNT with no argument passes a null node to the aggregate.
        return c.aggregate(n->agg, n->args.empty() ? nullptr : n->args[0].get());
    }
    return {};
}

Expression Expression::parse(const QString& text) {
    Expression e;
    e.m_text = text;
    // The parser sets the two flags of e through references while it builds the tree.
    Parser p(text, e.m_usesTotalPages, e.m_usesAggregate);
    e.m_root = p.parseAll();
    return e;
}

QVariant Expression::evaluate(const EvalContext& context) const {
    // An Expression that was never parsed has no tree and evaluates to an invalid value.
    if (!m_root)
        return {};
    return evaluateNode(m_root.get(), context);
}

TextTemplate TextTemplate::parse(const QString& text) {
    TextTemplate t;
    QString literal;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        // A "]" outside an expression stays plain text.
        if (text[i] != QLatin1Char('[')) {
            literal += text[i++];
            continue;
        }
        // The expression runs to the bracket that closes it, quotes and inner brackets counted.
        int depth = 1, j = i + 1;
        QChar quote;
        while (j < n && depth > 0) {
            const QChar ch = text[j];
            // Inside quotes only the matching quote counts, so the "]" in 'a]b' does not close the
            // expression.
            if (!quote.isNull()) {
                if (ch == quote)
                    quote = QChar();
            } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                quote = ch;
            } else if (ch == QLatin1Char('[')) {
                ++depth;
            } else if (ch == QLatin1Char(']')) {
                --depth;
            }
            ++j;
        }
        if (depth > 0)
            throw ReportError(QStringLiteral("В тексте «%1» не закрыта скобка [").arg(text));
        // Literal text before an expression becomes its own part, so "Итого: [x] руб." gives three
        // parts.
        if (!literal.isEmpty()) {
            t.m_parts.push_back({literal, {}});
            literal.clear();
        }
        // j stands one past the closing bracket, so the text between the brackets is mid(i + 1, j
        // - i - 2): in "[a]" i is 0, j is 3 and the expression is "a"; "[]" gives empty text and
        // parse throws.
        t.m_parts.push_back({QString(), Expression::parse(text.mid(i + 1, j - i - 2))});
        i = j;
    }
    if (!literal.isEmpty())
        t.m_parts.push_back({literal, {}});
    return t;
}

QString TextTemplate::evaluate(const EvalContext& context, const QString& format) const {
    QString out;
    for (const Part& p : m_parts)
        out += p.expr.isEmpty() ? p.literal : formatValue(p.expr.evaluate(context), format);
    return out;
}

bool TextTemplate::isSingleExpression() const {
    // True for a template that is one expression and nothing else, such as "[x]"; "[x] " with a
    // trailing space has two parts.
    return m_parts.size() == 1 && !m_parts[0].expr.isEmpty();
}

QVariant TextTemplate::singleValue(const EvalContext& context) const {
    // The raw, unformatted value lets a caller keep a number as a number; other templates give an
    // invalid value.
    return isSingleExpression() ? m_parts[0].expr.evaluate(context) : QVariant();
}

bool TextTemplate::usesTotalPages() const {
    for (const Part& p : m_parts)
        if (p.expr.usesTotalPages())
            return true;
    return false;
}

bool TextTemplate::isConstant() const {
    // A template with no parts, from empty text, counts as constant too.
    for (const Part& p : m_parts)
        if (!p.expr.isEmpty())
            return false;
    return true;
}

} // namespace report
