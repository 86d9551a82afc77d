// A whole-number spin box bound to one field (a dose's number, a count of days): the arrows and
// typed digits change the value within its range; an empty field shows the special text "".
#pragma once

#include "forms/FieldLink.h"

#include <QSpinBox>

namespace forms {

class DbSpinEdit : public QSpinBox, public DataControl {
    Q_OBJECT
public:
    explicit DbSpinEdit(QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return *m_link; }

    void refresh() override;
    QString commit() override;

private:
    FieldLink* m_link;
    bool m_showing = false;
};

} // namespace forms
