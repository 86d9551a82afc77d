// A group of radio buttons bound to one field: each button stands for one value of the field
// (a kind of vaccination, a reaction); choosing a button writes its value.
#pragma once

#include "forms/FieldLink.h"

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QVariant>

class QButtonGroup;

namespace forms {

class DbRadioGroup : public QGroupBox, public DataControl {
    Q_OBJECT
public:
    // Buttons (caption, value) in order, one under another.
    DbRadioGroup(const QString& title, const QList<QPair<QString, QVariant>>& items,
                 QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return *m_link; }

    // The index of the checked button; -1 when none is (the field holds no item's value).
    int checkedIndex() const;
    // Checks a button as the user would.
    void choose(int index);

    void refresh() override;
    QString commit() override;

private:
    QList<QVariant> m_values;
    QButtonGroup* m_buttons;
    FieldLink* m_link;
    bool m_showing = false;
};

} // namespace forms
