// The streets and houses of the sites "Улицы, дома территориальных участков".
#include "reference/Uchsf.h"

#include "forms/GroupGrid.h"
#include "forms/Ui.h"
#include "reference/Editsitef.h"
#include "reference/Numdomf.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace reference {

// The grid shows quUchstreet while m_streets, built on the same data module, makes the changes; it
// is opened here and closed in the destructor.
TfmUchs::TfmUchs(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmDBsingleDev(dm, ui, parent), m_streets(dm) {
    setObjectName(QStringLiteral("TfmUchs"));
    setWindowTitle(u"Улицы, дома территориальных участков"_s);
    m_streets.open();
    setListDataset(dm.quUchstreet(), {{u"UCH_NAME"_s, u"Участок"_s, 200},
                                      {u"NAME"_s, u"Улица"_s, 260},
                                      {u"HOUSES"_s, u"Номера домов"_s, 380}});
    using namespace forms::commands;
    command(QString::fromLatin1(Edit))->setText(u"Изменить номера домов"_s);
    setHandler(QString::fromLatin1(Insert), [this] { addStreet(); });
    setHandler(QString::fromLatin1(Edit), [this] { editHouses(); });
    setHandler(QString::fromLatin1(Delete), [this] { removeStreet(); });
}

TfmUchs::~TfmUchs() {
    m_streets.close();
}

// True when no widget has focus or the grid's view has it, so adding and removing act only from
// the list itself.
bool TfmUchs::gridHasFocus() const {
    const QWidget* f = focusWidget();
    return !f || f == grid().view();
}

void TfmUchs::addStreet() {
    if (!gridHasFocus())
        return;
    // A pending street in the owner city is started before the dialog opens, so the dialog edits
    // that record.
    m_streets.startStreet(dm().run().OwnerCityCode);
    TfmEditsite dialog(dm(), ui(), m_streets, this);
    ui().exec(dialog);
    // A dialog closed without a decision leaves nothing pending.
    if (dm().quDom().isEditing())
        m_streets.cancelStreet();
    grid().followDataset();
}

void TfmUchs::editHouses() {
    if (dm().quUchstreet().currentRow() < 0)
        return;
    // The dialog starts from the current street's house numbers.
    TfmNUMDOM dialog(m_streets.houses(), this);
    // A dialog not accepted leaves the houses unchanged.
    if (ui().exec(dialog) != QDialog::Accepted)
        return;
    m_streets.setHouses(dialog.houses());
    grid().followDataset();
}

void TfmUchs::removeStreet() {
    // The checks run in order, so the delete confirmation is asked only with the grid focused and
    // a current row.
    if (!gridHasFocus() || dm().quUchstreet().currentRow() < 0 || !ui().confirmDelete())
        return;
    m_streets.removeStreet();
    grid().followDataset();
}

void showSiteStreets(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmUchs window(dm, ui, parent);
    ui.exec(window);
}

} // namespace reference
