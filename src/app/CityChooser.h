// A settlement or district chooser of the owner-settings dialog: a drop-down list over an address
// lookup with its own columns and title. It opens as soon as the user starts typing, and no key
// clears it: a code once chosen can only be replaced by another.
#pragma once

#include "forms/GridColumn.h"

#include <QComboBox>

namespace data {
class Dataset;
}

namespace app {

class CityChooser : public QComboBox {
    Q_OBJECT
public:
    // `columns` in the order shown, widths in characters; the first is the one the box shows.
    // `codeField` is the column whose value the chooser stands for.
    CityChooser(const QString& title, forms::GridColumns columns, const QString& codeField,
                QWidget* parent = nullptr);

    void setDataset(data::Dataset& dataset);
    QString title() const { return m_title; }

    // The code of the row shown; empty when none is.
    QString code() const;
    // Shows the row of that code, or nothing when the list has none.
    void setCode(const QString& code);

    void showPopup() override;

signals:
    // The user picked a row (never emitted by setCode).
    void chosen(const QString& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowOf(const QString& code) const;
    QString m_title;
    forms::GridColumns m_columns;
    QString m_codeField;
    data::Dataset* m_ds = nullptr;
};

} // namespace app
