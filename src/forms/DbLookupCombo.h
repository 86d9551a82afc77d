// A drop-down lookup: it holds a key of a lookup dataset (or of a fixed list such as the sexes),
// the box shows that row's display value, and the drop-down lists the lookup's rows in columns
// with their widths and titles. Bound to a field it shows that field's key and writes the key
// chosen into it; unbound it only holds the choice (the filter's values, the region and district
// of the address cascade, the owner's district). The list opens when the user starts typing and
// moves to the first row that starts with what was typed; a clearable lookup lets Delete empty
// it. The list follows every re-read of the lookup, so a narrowed cascade list is offered at once.
#pragma once

#include "forms/FieldLink.h"
#include "forms/GridColumn.h"
#include "forms/Lookup.h"

#include <QComboBox>
#include <QList>
#include <QPair>
#include <QPointer>

namespace forms {

class DatasetModel;

class DbLookupCombo : public QComboBox, public DataControl {
    Q_OBJECT
public:
    // Fixed entries: the text shown and the key it stands for.
    using Entries = QList<QPair<QString, QVariant>>;

    explicit DbLookupCombo(QWidget* parent = nullptr);
    ~DbLookupCombo() override;

    void bind(data::Dataset& dataset, const QString& field);
    // The lookup: its key field, the columns of the drop-down (the first is what the box shows
    // unless `displayField` names another).
    void setLookup(data::Dataset& lookup, const QString& keyField, const GridColumns& columns,
                   const QString& displayField = {});
    // The same from a lookup description (opened when closed).
    void setLookup(const Lookup& lookup);
    // A fixed list in place of a lookup dataset.
    void setEntries(const Entries& entries);
    void setClearable(bool clearable) { m_clearable = clearable; }
    bool clearable() const { return m_clearable; }
    // The lookup is moved to each chosen row, so that displays of its other fields follow the
    // choice (the department shown beside the work place).
    void setMovesLookup(bool moves) { m_movesLookup = moves; }
    FieldLink& link() { return *m_link; }

    // The key held: the bound field's, or the unbound choice (invalid or null when none).
    QVariant key() const;
    bool isChosen() const;
    // Shows the entry of this key without it counting as a choice: an unbound lookup holds the
    // key (shown once its row is in the list), a bound one shows its field as it stands.
    void setKey(const QVariant& key);
    // Chooses the row with this key, as the user picking it from the list.
    void choose(const QVariant& key);
    // Empties the choice (only a clearable lookup).
    void clearValue();
    // The display text of a key; empty when the lookup has no such row.
    QString displayOf(const QVariant& key) const;

    void refresh() override;

signals:
    // The user picked an entry or cleared the choice (also through choose and clearValue).
    void chosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rows() const;
    QVariant keyAt(int row) const;
    int rowOfKey(const QVariant& key) const;
    // Shows the row of the key held; its index, -1 when the list has none.
    int showKey();
    void picked(int index);
    void take(const QVariant& key);

    QPointer<data::Dataset> m_lookup;
    QMetaObject::Connection m_rereads;
    QString m_keyField;
    QString m_displayField;
    DatasetModel* m_model = nullptr;
    FieldLink* m_link;
    QVariant m_held; // the choice of an unbound lookup
    bool m_clearable = true;
    bool m_movesLookup = false;
    bool m_showing = false;
};

} // namespace forms
