// The vaccine types "Справочник типов вакцин": each type with its dosage data, grouped by the
// nosology it serves, with two pages below: the calendar procedures it serves and the registered
// drugs that are this vaccine.
#pragma once

#include "forms/TfmDBsingleDev.h"

#include <functional>

class QStackedWidget;

namespace forms {
class GroupGrid;
}

namespace reference {

// Opens the immunization reference in its selection mode ("Выбор процедур"), which links the
// chosen procedures to the current vaccine type; the window of another room, handed over by the
// program.
using ProcedureChooser = std::function<void(QWidget* parent)>;

class TfmGr : public forms::TfmDBsingleDev {
    Q_OBJECT
public:
    TfmGr(data::TdmS& dm, forms::Ui& ui, ProcedureChooser chooseProcedures, QWidget* parent = nullptr);
    ~TfmGr() override;

    enum class Page { Procedures, Drugs };
    Page page() const;
    void showPage(Page page);
    forms::GroupGrid& procedures() const { return *m_procedures; }
    forms::GroupGrid& drugs() const { return *m_drugs; }

    void newType();
    void deleteType();
    // "Добавить процедуры": procedures through the immunization reference, or drugs through the
    // drug register, by the page shown.
    void addLinks();
    void removeLinks();

private:
    QWidget* recordPanel();

    ProcedureChooser m_chooseProcedures;
    QStackedWidget* m_pages;
    forms::GroupGrid* m_procedures;
    forms::GroupGrid* m_drugs;
    QWidget* m_nameEdit = nullptr;
};

void showVaccineTypes(data::TdmS& dm, forms::Ui& ui, ProcedureChooser chooseProcedures,
                      QWidget* parent = nullptr);

} // namespace reference
