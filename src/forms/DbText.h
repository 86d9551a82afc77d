// A read-only display of one field of the current row.
#pragma once

#include "forms/FieldLink.h"

#include <QLabel>

namespace forms {

class DbText : public QLabel, public DataControl {
    Q_OBJECT
public:
    explicit DbText(QWidget* parent = nullptr);
    void bind(data::Dataset& dataset, const QString& field);
    void refresh() override;

private:
    FieldLink* m_link;
};

} // namespace forms
