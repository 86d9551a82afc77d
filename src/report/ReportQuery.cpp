// Filling a report's query text and running it. The names match exactly, letter case included,
// and only as whole tokens outside literals: &D never touches &D0 or &D1.
#include "report/ReportQuery.h"

#include "data/Dataset.h"
#include "data/Dialect.h"
#include "db/Connection.h"
#include "report/ReportError.h"

#include <QRegularExpression>

namespace report {

namespace {

// These are the only date names replaced as macros or accepted as parameters; dateOf gives each
// its date.
const QStringList dateNames = {QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D"),
                               QStringLiteral("D0")};

QDate dateOf(const QString& name, const QueryValues& v) {
    if (name == QLatin1String("D1"))
        return v.periodBegin;
    if (name == QLatin1String("D2"))
        return v.periodEnd;
    if (name == QLatin1String("D"))
        return v.today;
    // Any name other than D1, D2 or D means D0, the day before today, so callers pass only names
    // from dateNames.
    return v.today.addDays(-1);
}

// The working table's name goes into the statement's text: only a plain name may.
bool isPlainName(const QString& s) {
    // isLetterOrNumber accepts letters of any script: "ivanov_2" passes, while "a b" and "x;y"
    // fail.
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    return true;
}

bool returnsRows(const QString& statement) {
    // Skips leading white space, line and block comments and opening parentheses, then takes the
    // first word: "-- totals\n(SELECT" yields SELECT.
    static const QRegularExpression lead(QStringLiteral("^(\\s|--[^\\n]*\\n|/\\*.*?\\*/)*\\(*\\s*(\\w+)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString word = lead.match(statement).captured(2).toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("WITH") ||
           word == QLatin1String("VALUES");
}

} // namespace

// The four dates reach the form as variables under Russian names, mirroring the macros D1, D2, D
// and D0.
void QueryValues::addVariables(ReportInputs& inputs) const {
    inputs.setVariable(QStringLiteral("Начало"), periodBegin);
    inputs.setVariable(QStringLiteral("Конец"), periodEnd);
    inputs.setVariable(QStringLiteral("Дата"), today);
    inputs.setVariable(QStringLiteral("Дата0"), today.addDays(-1));
}

// Splits on semicolons outside quotes and comments, which are copied as they stand. Pieces are
// trimmed and empty ones dropped: "a; ;b" gives "a" and "b".
QStringList splitStatements(const QString& text) {
    QStringList out;
    QString current;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && text[j] != c)
                ++j;
            // j stops on the closing quote, which is copied. An unclosed quote runs to the end of
            // the text.
            current += text.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            int j = i;
            while (j < n && text[j] != QLatin1Char('\n'))
                ++j;
            current += text.mid(i, j - i);
            // i = j − 1 lets the newline itself be handled as an ordinary character on the next
            // round.
            i = j - 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            int j = int(text.indexOf(QStringLiteral("*/"), i + 2));
            // An unclosed block comment runs to the end of the text.
            j = j < 0 ? n : j + 2;
            current += text.mid(i, j - i);
            i = j - 1;
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

// Macros are replaced by literal text first. The :name parameters left in the filled text must all
// be date names and are bound to their dates, and only then is the text split into statements.
PreparedQuery prepareQuery(const QString& text, const QueryValues& values) {
    PreparedQuery q;
    const QString filled = data::dialect::replaceMacros(text, [&values](const QString& name, QString& out) {
        if (name == QLatin1String("Oborot")) {
            // The login name without the server's prefix ("SERVER\\name") names the table.
            const QString user = values.user.section(QLatin1Char('\\'), -1);
            if (!isPlainName(user))
                throw ReportError(QStringLiteral("Имя пользователя «%1» не может быть именем рабочей таблицы "
                                                 "(допустимы буквы, цифры и знак _); отчет не построен")
                                      .arg(values.user));
            out = QStringLiteral("Obt") + user;
            return true;
        }
        if (!dateNames.contains(name))
            return false;
        // The date goes in as a quoted yyyy-MM-dd literal.
        out = QLatin1Char('\'') + dateOf(name, values).toString(QStringLiteral("yyyy-MM-dd")) +
              QLatin1Char('\'');
        return true;
    });
    for (const QString& name : data::dialect::parameterNames(filled)) {
        if (!dateNames.contains(name))
            throw ReportError(
                QStringLiteral("В тексте запроса неизвестный параметр :%1 (допустимы :D1, :D2, :D, :D0); "
                               "отчет не построен")
                    .arg(name));
        q.params.insert(name, dateOf(name, values));
    }
    q.statements = splitStatements(filled);
    return q;
}

std::unique_ptr<data::Dataset> runStatements(db::Connection& connection, const PreparedQuery& query,
                                             const QString& name) {
    // Each statement runs as its own dataset, and only the last is kept. That one is opened as a
    // lookup when it returns rows; all others are executed and dropped.
    std::unique_ptr<data::Dataset> last;
    for (int i = 0; i < query.statements.size(); ++i) {
        const QString& s = query.statements[i];
        const bool isLast = i + 1 == query.statements.size();
        auto ds = std::make_unique<data::Dataset>(
            connection, name, isLast && returnsRows(s) ? data::Kind::Lookup : data::Kind::Statement);
        ds->setSql(s.split(QLatin1Char('\n')));
        // A report reads a few of its many columns' texts, most of them for a page or two.
        ds->setTextsKeptAsRead(true);
        // Every parameter name here came from the filled text, so prepareQuery has already bound
        // it in query.params.
        for (const QString& p : data::dialect::parameterNames(s))
            ds->declareParam(p, QMetaType::QDate, query.params.value(p));
        if (ds->kind() == data::Kind::Lookup)
            ds->open();
        else
            ds->execute();
        if (isLast)
            last = std::move(ds);
    }
    if (!last)
        last = std::make_unique<data::Dataset>(connection, name, data::Kind::Lookup);
    return last;
}

ReportData::ReportData(db::Connection& connection, const QString& queryText, const Form& form,
                       const QueryValues& values)
    : m_values(values) {
    // Every query, including the form's own datasets, is prepared before any runs. A bad parameter
    // therefore throws before the database is touched.
    PreparedQuery main = prepareQuery(queryText, values);
    std::vector<PreparedQuery> own;
    for (const FormDataset& d : form.datasets)
        own.push_back(prepareQuery(d.sql, values));
    // A statement that fills a working table and the select after it stand or fall together.
    db::Transaction t(connection);
    // frDS is added first, so m_tables.front() is its table; m_names runs parallel to m_sets.
    m_sets.push_back(runStatements(connection, main, QStringLiteral("frDS")));
    m_names.push_back(QStringLiteral("frDS"));
    for (size_t i = 0; i < own.size(); ++i) {
        m_sets.push_back(runStatements(connection, own[i], form.datasets[qsizetype(i)].name));
        m_names.push_back(form.datasets[qsizetype(i)].name);
    }
    // A throw from any statement skips the commit.
    t.commit();
    // The tables wrap datasets owned by m_sets, which must outlive them.
    for (const auto& ds : m_sets)
        m_tables.push_back(std::make_unique<DatasetTable>(*ds));
    m_frDS = m_tables.front().get();
}

ReportData::~ReportData() = default;

// The returned inputs point at this object's tables, so this object must outlive any report built
// from them.
ReportInputs ReportData::inputs() const {
    ReportInputs in;
    for (size_t i = 0; i < m_tables.size(); ++i)
        in.addTable(m_names[i], *m_tables[i]);
    m_values.addVariables(in);
    return in;
}

} // namespace report
