// A drop-down list over a lookup's rows: it shows one field of each row and its choice is the
// row's key. Bound to a field it shows that field's value and writes the key chosen into it;
// unbound it only holds the choice (the filter's values, the region and district of the address
// cascade). The list follows every re-read of the lookup, so a narrowed cascade list is offered
// at once.
#pragma once

#include "data/Dataset.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace forms {
class FieldLink;
}

namespace registry {

class LookupBox : public QComboBox {
    Q_OBJECT
public:
    // A list over `source`, showing `nameField` and choosing `keyField`. A clearable list offers
    // an empty line that chooses nothing.
    LookupBox(data::Dataset& source, const QString& keyField, const QString& nameField, bool clearable,
              QWidget* parent = nullptr);
    // A list of fixed entries (text, value), such as the sexes.
    LookupBox(const QList<QPair<QString, QVariant>>& entries, QWidget* parent = nullptr);

    void bind(data::Dataset& dataset, const QString& field);
    data::Dataset* source() const { return m_source; }

    // The key of the choice; null when nothing is chosen.
    QVariant key() const;
    bool isChosen() const { return !key().isNull(); }
    // Shows the entry of this key (nothing when the list has none).
    void setKey(const QVariant& key);

    // Chooses the entry of this key as the user would: the bound field is written and chosen()
    // is emitted, changed or not.
    void choose(const QVariant& key);

signals:
    // The user closed the list on an entry.
    void chosen();

private:
    void fill();
    void showBound();
    void picked(int index);
    int indexOfKey(const QVariant& key) const;

    QPointer<data::Dataset> m_source;
    QString m_keyField, m_nameField;
    bool m_clearable = true;
    QVariant m_key;
    forms::FieldLink* m_link = nullptr;
};

} // namespace registry
