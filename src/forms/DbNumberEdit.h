// A number edit bound to one field: whole numbers for an integer field, decimals otherwise;
// empty means no value.
#pragma once

#include "forms/FieldLink.h"

#include <QLineEdit>

namespace forms {

class DbNumberEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    explicit DbNumberEdit(QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return *m_link; }

    void refresh() override;
    QString commit() override;

private:
    bool integral() const;
    FieldLink* m_link;
};

} // namespace forms
