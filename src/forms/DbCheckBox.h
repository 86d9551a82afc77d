// A check box bound to a bit field (0/1).
#pragma once

#include "forms/FieldLink.h"

#include <QCheckBox>

namespace forms {

class DbCheckBox : public QCheckBox, public DataControl {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString& text, QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    FieldLink& link() { return *m_link; }

    void refresh() override;
    QString commit() override;

private:
    FieldLink* m_link;
};

} // namespace forms
