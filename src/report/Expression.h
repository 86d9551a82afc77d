// The expressions of a report form: what stands between brackets in a text object, a group's
// condition, a chart's values. Fields of a dataset (frDS."FIO", frDS.FIO), named values ("Начало",
// Фамилия, PAGE, TOTALPAGES, LINE), numbers, 'texts', arithmetic, comparison, AND/OR/NOT, IF, and
// functions of dates, numbers and texts; SUM/COUNT/AVG/MIN/MAX over the rows of the group or the
// report being printed.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace report {

struct ExprNode;

enum class Aggregate { Sum, Count, Avg, Min, Max };

// What an expression reads while it is evaluated; the layout supplies one for each place.
class EvalContext {
public:
    virtual ~EvalContext() = default;
    // A field of a dataset ("frDS" when the expression names none); invalid QVariant with
    // `found` false when there is no such dataset or field.
    virtual QVariant field(const QString& dataset, const QString& name, bool& found) const = 0;
    // A named value; `found` false when there is none of that name.
    virtual QVariant variable(const QString& name, bool& found) const = 0;
    // The aggregate of `argument` (null for COUNT()) over the rows in scope.
    virtual QVariant aggregate(Aggregate kind, const ExprNode* argument) const = 0;
};

class Expression {
public:
    Expression() = default;
    // Throws ReportError naming the fault and the expression.
    static Expression parse(const QString& text);

    QVariant evaluate(const EvalContext& context) const;
    bool isEmpty() const { return !m_root; }
    const QString& text() const { return m_text; }
    // The value depends on the number of pages, known only when the layout is done.
    bool usesTotalPages() const { return m_usesTotalPages; }
    bool usesAggregate() const { return m_usesAggregate; }

private:
    std::shared_ptr<const ExprNode> m_root;
    QString m_text;
    bool m_usesTotalPages = false;
    bool m_usesAggregate = false;
};

// Evaluates an aggregate's argument node for one row of its scope.
QVariant evaluateNode(const ExprNode* node, const EvalContext& context);

// Text with [expressions] in it, parsed once.
class TextTemplate {
public:
    static TextTemplate parse(const QString& text);
    QString evaluate(const EvalContext& context, const QString& format) const;
    // The text is one expression and nothing else: its value, for spreadsheets to keep numbers.
    bool isSingleExpression() const;
    QVariant singleValue(const EvalContext& context) const;
    bool usesTotalPages() const;
    bool isConstant() const;

private:
    struct Part {
        QString literal;
        Expression expr;
    };
    std::vector<Part> m_parts;
};

// A value as a report shows it: `format` "0.00", "# ##0", "# ##0.00", "0%", a date pattern such
// as "dd.MM.yyyy", or empty for dates as dd.MM.yyyy and numbers as they are (comma decimal).
QString formatValue(const QVariant& value, const QString& format);

// Two values compared as a report compares them: numbers as numbers, dates as dates, else text.
int compareValues(const QVariant& a, const QVariant& b);
bool isNumber(const QVariant& v);

} // namespace report
