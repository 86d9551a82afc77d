// The immunization reference "Справочник прививок": the vaccination calendar as a tree of
// nosologies and their procedures, sorted by code within a level, with the page of the focused
// node beside it (a nosology's names and note; a procedure's timing, next procedure with its
// interval and the conditions of planning). Opened for choice by the vaccine types, "Выбор
// процедур" links the selected procedures (a nosology: all of its procedures) to the vaccine type.
#pragma once

#include "forms/TreeWindow.h"

#include <QList>

class QStackedWidget;

namespace forms {
class DataControl;
}

namespace vaccination {

class TfmSinf : public forms::TreeWindow {
    Q_OBJECT
public:
    TfmSinf(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    void done(int result) override;

    // The page shown: 0 the nosology's, 1 the procedure's.
    int page() const;
    // "Новая нозология" and "Новая прививка" as the menu runs them.
    void newNosology();
    void newProcedure();
    // The key of the focused node; empty when none is focused.
    QVariant focusedKey() const;

private:
    QWidget* nosologyPage();
    QWidget* procedurePage();
    QWidget* bound(QWidget* parent, const QString& field, int kind, int width, int maximum = 999);
    void focusChanged();
    void hidePlaceholder();
    void commitControls();

    QStackedWidget* m_pages;
    QList<forms::DataControl*> m_controls;
};

// The reference from the main menu (its selection command disabled).
void showCalendarReference(data::TdmS& dm, forms::Ui& ui, QWidget* parent);
// The reference opened for choice by the vaccine types: "Выбор процедур" enabled.
void chooseProcedures(data::TdmS& dm, forms::Ui& ui, QWidget* parent);

} // namespace vaccination
