// A drop-down lookup bound to one field: the field holds a key of a lookup dataset, the box shows
// that row's display value, and the drop-down lists the lookup's rows in columns with their
// widths and titles. The list opens when the user starts typing and moves to the first row that
// starts with what was typed; a clearable lookup lets Delete empty the field.
#pragma once

#include "forms/FieldLink.h"
#include "forms/GridColumn.h"
#include "forms/Lookup.h"

#include <QComboBox>
#include <QPointer>

namespace forms {

class DatasetModel;

class DbLookupCombo : public QComboBox, public DataControl {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);
    ~DbLookupCombo() override;

    void bind(data::Dataset& dataset, const QString& field);
    // The lookup: its key field, the columns of the drop-down (the first is what the box shows
    // unless `displayField` names another).
    void setLookup(data::Dataset& lookup, const QString& keyField, const GridColumns& columns,
                   const QString& displayField = {});
    // The same from a lookup description (opened when closed).
    void setLookup(const Lookup& lookup);
    void setClearable(bool clearable) { m_clearable = clearable; }
    bool clearable() const { return m_clearable; }
    FieldLink& link() { return *m_link; }

    // The key the field holds (invalid when empty).
    QVariant key() const { return m_link->value(); }
    // Chooses the lookup row with this key, as the user picking it from the list.
    void choose(const QVariant& key);
    // Empties the field (only a clearable lookup).
    void clearValue();
    // The display text of a key; empty when the lookup has no such row.
    QString displayOf(const QVariant& key) const;

    void refresh() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void picked(int index);
    QPointer<data::Dataset> m_lookup;
    QString m_keyField;
    QString m_displayField;
    DatasetModel* m_model = nullptr;
    FieldLink* m_link;
    bool m_clearable = true;
    bool m_showing = false;
};

} // namespace forms
