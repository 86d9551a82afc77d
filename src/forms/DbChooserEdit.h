// A chooser edit bound to one field: the field holds a key of a lookup, the edit shows that key's
// text, and the button beside it, or typing, opens the chooser (the lookup's chooser dialog, or a
// window's own chooser such as a reference window in selection mode). A choice writes the key
// (and the lookup fields the edit copies); Delete or Backspace empties the field when the edit is
// clearable; closing the chooser without a choice changes nothing.
#pragma once

#include "forms/FieldLink.h"
#include "forms/Lookup.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QToolButton;

namespace forms {

class Ui;

class DbChooserEdit : public QWidget, public DataControl {
    Q_OBJECT
public:
    DbChooserEdit(Ui& ui, QWidget* parent = nullptr);

    void bind(data::Dataset& dataset, const QString& field);
    void setLookup(const Lookup& lookup);
    const Lookup& lookup() const { return m_lookup; }
    // A window's own chooser in place of the chooser dialog: given what was typed (empty from the
    // button) and the key held, it returns the key chosen or nothing.
    using Chooser = std::function<std::optional<QVariant>(const QString& typed, const QVariant& current)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    // Lookup fields written into the bound dataset with the key: (lookup field, bound field).
    void setCopies(const QList<QPair<QString, QString>>& copies) { m_copies = copies; }
    void setClearable(bool clearable) { m_clearable = clearable; }
    bool clearable() const { return m_clearable; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    FieldLink& link() { return *m_link; }
    QLineEdit* textBox() const { return m_text; }
    QToolButton* button() const { return m_button; }
    QVariant key() const { return m_link->value(); }
    QString text() const;

    // Opens the chooser as the button does (`typed` as typing does); true when a key was chosen.
    bool openChooser(const QString& typed = {});
    // Writes a key as a choice would.
    void choose(const QVariant& key);
    // Empties the field (only a clearable edit).
    void clearValue();

    void refresh() override;

signals:
    // A key was chosen or the field emptied by the user.
    void chosen(const QVariant& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canChange() const;
    Ui& m_ui;
    Lookup m_lookup;
    Chooser m_chooser;
    QList<QPair<QString, QString>> m_copies;
    FieldLink* m_link;
    QLineEdit* m_text;
    QToolButton* m_button;
    bool m_clearable = true;
    bool m_readOnly = false;
    bool m_open = false; // the chooser is showing
};

} // namespace forms
