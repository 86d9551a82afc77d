// The query text of a report as the catalogue stores it, made ready to run: the placeholders
// &Oborot, &D1, &D2, &D, &D0 written in, the parameters :D1, :D2, :D, :D0 bound, several
// statements run in order. This is what lets one stored report serve any period, for the
// catalogue window and for `rodmi-admin report` alike.
#pragma once

#include "report/DataTable.h"
#include "report/Form.h"
#include "report/Layout.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace db {
class Connection;
}
namespace data {
class Dataset;
}

namespace report {

struct QueryValues {
    QString user; // the login name, the server's prefix already removed
    QDate periodBegin;
    QDate periodEnd;
    QDate today;

    // The values a form reads by name: "Начало", "Конец", "Дата", "Дата0".
    void addVariables(ReportInputs& inputs) const;
};

struct PreparedQuery {
    QStringList statements; // placeholders written in, in the order they run
    QVariantMap params;     // :D1 ... bound by the names the text uses
};

// Throws ReportError: a user name that cannot name a working table; a ":" parameter that is not
// one of the four, named in the message.
PreparedQuery prepareQuery(const QString& text, const QueryValues& values);

// The statements of a text, split at ";" outside literals and comments; empty ones dropped.
QStringList splitStatements(const QString& text);

// A report's data: the query's result as frDS and the form's own datasets, open while it lives.
class ReportData {
public:
    // Runs the statements in one transaction, the last one's rows becoming frDS (a last
    // statement that returns no rows leaves frDS empty). Throws ReportError or db::DbError;
    // nothing the statements wrote stays when one fails.
    ReportData(db::Connection& connection, const QString& queryText, const Form& form,
               const QueryValues& values);
    ~ReportData();
    ReportData(const ReportData&) = delete;
    ReportData& operator=(const ReportData&) = delete;

    const DataTable& frDS() const { return *m_frDS; }
    // frDS, the form's datasets and the period's named values.
    ReportInputs inputs() const;

private:
    QueryValues m_values;
    std::vector<std::unique_ptr<data::Dataset>> m_sets;
    std::vector<std::unique_ptr<DataTable>> m_tables;
    std::vector<QString> m_names;
    const DataTable* m_frDS = nullptr;
};

// Runs prepared statements; the last one's result comes back open (closed when it has none).
std::unique_ptr<data::Dataset> runStatements(db::Connection& connection, const PreparedQuery& query,
                                             const QString& name);

} // namespace report
