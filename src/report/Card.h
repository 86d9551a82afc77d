// The person's card of preventive vaccinations printed from the patient list: the query "63.sql"
// and the form "Карта.frf" beside the program, which an administrator may change without
// rebuilding it, and the names the card's form reads ("Фамилия", "Имя", "Отчество", "Пол").
#pragma once

#include "report/Form.h"
#include "report/Layout.h"
#include "report/Prepared.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace db {
class Connection;
}
namespace data {
class Dataset;
}

namespace report {

struct CardNames {
    QString surname;
    QString name;
    QString patronymic;
    QString sex; // "М" for 1, "Ж" otherwise
};

// The first three words of the name (separated by any number of spaces; a missing word is
// empty) and the sex letter.
CardNames cardNames(const QString& fio, const QVariant& sex);
void addCardVariables(ReportInputs& inputs, const CardNames& names);

// The card's form when "Карта.frf" is not there: the official form's layout, the vaccinations
// grouped by infection.
Form builtInCardForm();

// The certificate of preventive vaccinations: every vaccination with its date, vaccine, dose and
// series; files "Сертификат.sql" and "Сертификат.frf".
Form builtInCertificateForm();

// What a person's report reads from the program's folder.
struct PersonReportFiles {
    QString query; // its one parameter takes the person's identifier
    QString form;  // the built-in form serves when this file is not there
    Form (*builtIn)() = nullptr;
    QString notPrinted; // "карта не напечатана": the end of every refusal's message
};
PersonReportFiles cardFiles();
PersonReportFiles certificateFiles();

// The card (or certificate) of one person, its query and form read from `folder` at each print,
// so that an edited "63.sql" takes effect at the next print.
class CardReport {
public:
    // Throws ReportError: "63.sql" missing, unreadable or without the parameter that takes the
    // person's identifier; "Карта.frf" not a form. Throws db::DbError when the server refuses the
    // statement. Nothing is printed then.
    CardReport(db::Connection& connection, const QString& folder, int personId, const QString& fio,
               const QVariant& sex, const PersonReportFiles& files = cardFiles());
    ~CardReport();
    CardReport(const CardReport&) = delete;
    CardReport& operator=(const CardReport&) = delete;

    const Form& form() const { return m_form; }
    PreparedReport build() const;

private:
    Form m_form;
    std::unique_ptr<data::Dataset> m_rows;
    CardNames m_names;
};

} // namespace report
