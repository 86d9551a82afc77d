/*
 * Ties a combo box of fixed items to one dataset field. The FieldLink gets refresh as its
 * callback, and refresh selects the item whose stored value matches the field. Picking an item
 * writes that item's value back through commit.
 */
#include "reference/ItemsCombo.h"

namespace reference {

ItemsCombo::ItemsCombo(QWidget* parent)
    : QComboBox(parent), m_link(new forms::FieldLink(this, [this] { refresh(); })) {
    connect(this, &QComboBox::activated, this, [this] {
        try {
            commit();
        } catch (const std::exception&) {
            // A refused write puts the selection back on the value the field still holds.
            refresh();
        }
    });
}

void ItemsCombo::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

void ItemsCombo::refresh() {
    const QVariant v = m_link->value();
    int at = -1;
    // Values are compared as strings, so a stored 1 matches a field holding "1". A null field
    // leaves the index at -1, which shows no selection.
    for (int i = 0; i < count() && !v.isNull(); ++i)
        if (itemData(i).toString() == v.toString())
            at = i;
    if (at != currentIndex())
        setCurrentIndex(at);
    setEnabled(m_link->canWrite() || !m_link->dataset());
}

QString ItemsCombo::commit() {
    if (currentIndex() >= 0)
        m_link->write(currentData());
    return {};
}

} // namespace reference
