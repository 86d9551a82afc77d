// The shared data module: the one object that owns the session's connection and every shared
// dataset under its registry name, with the rules that hold whoever edits them. main() creates one
// and hands it to every window; nothing reaches it through a static.
#pragma once

#include "data/Dataset.h"
#include "data/RunValues.h"
#include "db/Connection.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace db {
class Procedures;
}

namespace data {

// Every shared dataset by its registry name; each gets an accessor of the same name below.
// clang-format off
#define RODMI_TDMS_DATASETS(X)                                                                               \
    X(quLang) X(quChangeLang) X(quId)                                                                        \
    X(taObl) X(quRn) X(quNasp) X(quStreet) X(taOrgtype) X(taStatus) X(taGrz) X(taGrr) X(taSt) X(taDt)        \
    X(taSnat) X(taGrorg) X(taIssl) X(taInf) X(taTotv) X(taVT) X(taSMO) X(taRo) X(taRm) X(taBcg)              \
    X(taMantu) X(taVinf) X(taSpriv) X(taAdm) X(taOrg) X(taGr) X(taVacpr) X(taVacmed) X(taDrug)               \
    X(taOtv) X(taCoder) X(taSpr) X(quCOD) X(taS_vozr) X(taSinf) X(quKod1) X(taUch)                           \
    X(quUchstreet) X(quDom) X(taMestorab) X(taSovm) X(taSser) X(taSetup) X(quPeople) X(quVk)                 \
    X(quVybPeople) X(quReestr) X(spInsfromfoms) X(quVybPeople2) X(spCLD) X(taCld)                            \
    X(taPr) X(taNepr) X(taSerol)                                                                             \
    X(quLastp) X(quVv) X(taVnext) X(taN) X(quIdNext)
// clang-format on

class TdmS : public QObject {
    Q_OBJECT
public:
    // The connection must outlive the module; the run values are the session's.
    TdmS(db::Connection& connection, RunValues& run, QObject* parent = nullptr);
    ~TdmS() override;

    db::Connection& connection() const { return m_c; }
    RunValues& run() const { return m_run; }
    db::Procedures& procedures() const { return *m_procedures; }

    // A shared dataset by name, any letter case; an unknown name is a programming error
    // (std::out_of_range).
    Dataset& ds(const QString& name) const;
    Dataset* find(const QString& name) const; // nullptr when there is none
    QStringList names() const;

#define RODMI_TDMS_ACCESSOR(n)                                                                               \
    Dataset& n() const {                                                                                     \
        return ds(QStringLiteral(#n));                                                                       \
    }
    RODMI_TDMS_DATASETS(RODMI_TDMS_ACCESSOR)
#undef RODMI_TDMS_ACCESSOR

    // Loads one person into quPeople (closed, IDP set, opened); -1 loads nobody.
    void loadPerson(int id);

    // The protected-row messages, shown by windows when a delete is refused.
    static QString protectedDistrictMessage();
    static QString protectedOrganizationMessage();
    static QString protectedSeriesMessage();
    static QString siteRefusedMessage();

private:
    void declare(const DatasetDecl& decl);

    db::Connection& m_c;
    RunValues& m_run;
    std::unique_ptr<db::Procedures> m_procedures;
    std::map<QString, Dataset*> m_sets; // upper-case name -> dataset (children of this object)
};

// The theme files: each lists its datasets and attaches its rules.
namespace declared {
QList<DatasetDecl> session();
QList<DatasetDecl> lookups();
QList<DatasetDecl> reference();
QList<DatasetDecl> people();
QList<DatasetDecl> vaccinations();
} // namespace declared

namespace rules {
void attachReference(TdmS& m);
void attachReferenceBooks(TdmS& m);
void attachPeople(TdmS& m);
void attachVaccinations(TdmS& m);
void attachCalendar(TdmS& m);
} // namespace rules

} // namespace data
