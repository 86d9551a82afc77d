// The drugs "Справочник медикаментов": a search of the national drug register by any of its names
// (three significant characters at least), grouped by international and common names; in
// selection mode "Выбор медикаментов" links the selected drugs to the current vaccine type.
#pragma once

#include "forms/TfmDBsingleDev.h"

class QLineEdit;
class QToolButton;

namespace reference {

class TfmDrug : public forms::TfmDBsingleDev {
    Q_OBJECT
public:
    TfmDrug(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmDrug() override;

    QLineEdit* searchBox() const { return m_search; }
    // Runs the search for the box's text; a short text shows the message and keeps the result.
    void search();
    // Selection mode for the vaccine types: the selected drugs are linked to the current type.
    void chooseForVaccineType();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_search;
    QToolButton* m_go;
};

void showDrugs(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);
// The drugs window in selection mode over the vaccine type's drug links.
void chooseDrugs(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

} // namespace reference
