// The code-list window: one list of the coder (the age groups are laid out alike) with its items,
// several of which may be selected; "Добавить", "Изменить" and "Удалить" through the record dialog
// "Корректировка справочника", printing with the list's name as title.
#pragma once

#include "forms/ListWindow.h"

namespace reference {

class TfmSpr : public forms::ListWindow {
    Q_OBJECT
public:
    // The items of one code list (taSpr opened for it); its name is the caption of the window and
    // of the name column.
    TfmSpr(data::TdmS& dm, forms::Ui& ui, const QString& listName, QWidget* parent = nullptr);

    static QString recordCaption() { return QStringLiteral("Корректировка справочника"); }

protected:
    // The age groups share the layout over their own dataset.
    struct AgeGroups {};
    TfmSpr(data::TdmS& dm, forms::Ui& ui, AgeGroups, QWidget* parent = nullptr);

private:
    void layOut(data::Dataset& list);
};

// A code list from the catalogue: its items are read for it and closed again afterwards.
void showCodeList(data::TdmS& dm, forms::Ui& ui, int number, const QString& name, QWidget* parent = nullptr);

} // namespace reference
