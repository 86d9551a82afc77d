// The base of every record editor ("Ввод/корректировка документа"): TfmSingle bound to one
// dataset's current record. The editor is described by a table of field specs, which the base
// lays out as captioned rows; a window's hand-placed rows and controls go beside them and are
// committed with them. OK writes every control into the record and posts it under the Ui's guard;
// when a value is refused or the post fails the editor stays open with what was typed. Any other
// close cancels the record.
#pragma once

#include "forms/FieldSpec.h"
#include "forms/TfmSingle.h"

#include <QList>
#include <QPointer>

class QFormLayout;

namespace forms {

class DataControl;
class Ui;

class TfmRec : public TfmSingle {
    Q_OBJECT
public:
    // A frame without a record (OK and "Отмена" only give the result).
    explicit TfmRec(QWidget* parent = nullptr);
    // An editor of `dataset`'s current record, which the caller has put into insert or edit
    // state (or left browsing to show it).
    TfmRec(data::Dataset& dataset, Ui& ui, QWidget* parent = nullptr);
    static QString defaultCaption() { return QStringLiteral("Ввод/корректировка документа"); }

    data::Dataset* dataset() const { return m_ds; }
    Ui* ui() const { return m_ui; }

    // The base's form of captioned rows in the client panel (made on first use).
    QFormLayout* form();
    // Builds the controls of the specs and adds them as captioned rows, in order.
    void addFields(const FieldSpecs& specs);
    // Builds, binds and registers the control of one item without placing it (for a hand-placed
    // row); the editor commits it with the rest.
    QWidget* make(const FieldSpec& item);
    // A hand-placed row of the form: a caption and any widget or layout.
    void addRow(const QString& caption, QWidget* widget);
    void addRow(const QString& caption, QLayout* layout);
    // A control the window made itself, committed with the rest; `field` names it for control()
    // (by default the field the control is bound to).
    void addControl(QWidget* widget, DataControl* control, const QString& field = {});
    // The control of a field (the first one bound to it); nullptr when there is none.
    QWidget* control(const QString& field) const;

    // Makes every control read-only: the editor only shows the record.
    void setViewOnly(bool viewOnly);
    bool viewOnly() const { return m_viewOnly; }

    // Writes every writable control into the record and posts it; on a refused value or a failed
    // post shows the error and returns false, the record as it was typed.
    bool save();
    void done(int result) override;

protected:
    // Asked after the controls are written, before the post; false keeps the editor open (the
    // window has said why through the Ui).
    virtual bool checkRecord() { return true; }
    // Runs after a successful post, before the editor closes (the window copies what it must).
    virtual void recordSaved() {}

private:
    struct Entry {
        QString field;
        QPointer<QWidget> widget;
        DataControl* control = nullptr;
    };
    data::Dataset* m_ds = nullptr;
    Ui* m_ui = nullptr;
    QFormLayout* m_form = nullptr;
    QList<Entry> m_entries;
    bool m_viewOnly = false;
};

} // namespace forms
