/*
 * Shows a bound field as one checked radio button from a fixed list of values, and writes the
 * clicked button's value back. Button ids are the item indexes, so an id selects its value in
 * m_values. refresh raises m_showing while it sets the checks, and the click handler does nothing
 * while it is raised.
 */
#include "forms/DbRadioGroup.h"

#include "data/FieldValues.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace forms {

DbRadioGroup::DbRadioGroup(const QString& title, const QList<QPair<QString, QVariant>>& items,
                           QWidget* parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this)),
      m_link(new FieldLink(this, [this] { refresh(); })) {
    auto* column = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i).first, this);
        b->setObjectName(QStringLiteral("Item%1").arg(i));
        m_buttons->addButton(b, i);
        column->addWidget(b);
        m_values.append(items.at(i).second);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, [this] {
        if (m_showing)
            return;
        try {
            commit();
        } catch (const std::exception&) {
            refresh();
        }
    });
}

void DbRadioGroup::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

int DbRadioGroup::checkedIndex() const {
    return m_buttons->checkedId();
}

void DbRadioGroup::choose(int index) {
    // Disabled buttons, which a bound field that cannot be written produces, are not clicked; an
    // index with no button does nothing.
    if (QAbstractButton* b = m_buttons->button(index); b && b->isEnabled())
        b->click();
}

void DbRadioGroup::refresh() {
    m_showing = true;
    const QVariant v = m_link->value();
    int at = -1;
    for (int i = 0; i < m_values.size(); ++i)
        if (!v.isNull() && v.isValid() && data::fields::same(m_values.at(i), v))
            at = i;
    // No button is checked for a value that is none of the items'.
    m_buttons->setExclusive(false);
    for (QAbstractButton* b : m_buttons->buttons())
        b->setChecked(m_buttons->id(b) == at);
    m_buttons->setExclusive(true);
    const bool writable = !m_link->dataset() || m_link->canWrite();
    for (QAbstractButton* b : m_buttons->buttons())
        b->setEnabled(writable);
    m_showing = false;
}

QString DbRadioGroup::commit() {
    const int at = checkedIndex();
    // With no button checked, nothing is written.
    if (at >= 0)
        m_link->write(m_values.at(at));
    return {};
}

} // namespace forms
