// A drop-down list of fixed items bound to one field: each item shows its text and stores its
// value ("1 - Территориальный" stores 1).
#pragma once

#include "forms/FieldLink.h"

#include <QComboBox>

namespace reference {

class ItemsCombo : public QComboBox, public forms::DataControl {
    Q_OBJECT
public:
    explicit ItemsCombo(QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    void addValue(const QString& text, const QVariant& value) { addItem(text, value); }

    void refresh() override;
    QString commit() override;

private:
    forms::FieldLink* m_link;
};

} // namespace reference
