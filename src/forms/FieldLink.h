// The tie between a data-aware control and one field of one dataset: it tells the control when
// to show the current row again (a move, a re-read, a change of the field, a change of state)
// and writes the user's value into the row, putting the dataset into edit state first.
#pragma once

#include "data/Dataset.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace forms {

// What every data-aware control offers the dialog it sits in.
class DataControl {
public:
    virtual ~DataControl() = default;
    // Shows the current row's value again.
    virtual void refresh() = 0;
    // Writes what the user typed into the row; returns an error text (in the user's terms) when
    // the text is no valid value, leaving the row as it was.
    virtual QString commit() { return {}; }
};

class FieldLink : public QObject {
    Q_OBJECT
public:
    // `show` is called whenever the control must show the current value again.
    FieldLink(QWidget* control, std::function<void()> show);

    void bind(data::Dataset* dataset, const QString& field);
    data::Dataset* dataset() const { return m_ds; }
    const QString& field() const { return m_field; }

    // The current row's value; invalid when unbound, closed or without a row.
    QVariant value() const;
    QMetaType::Type fieldType() const;
    // Whether the user may change the value: bound, open, with a row, not read-only.
    bool canWrite() const;
    // Puts the dataset into edit state (the user started typing).
    void beginEdit();
    // Writes a value of the current row; does nothing when it already holds that value.
    void write(const QVariant& value);
    // True while the link itself writes, so that the control ignores its own echo.
    bool writing() const { return m_writing; }

private:
    void showAgain();
    QWidget* m_control;
    std::function<void()> m_show;
    QPointer<data::Dataset> m_ds;
    QString m_field;
    bool m_writing = false;
};

// Sets the control's objectName (the registry's name) and accessible name (its label).
void nameControl(QWidget* control, const QString& objectName, const QString& label);

} // namespace forms
