// The record dialog of the list windows: one row per entry of the field list, the caption left of
// its edit, OK and "Отмена". It acts on the dataset's current record: OK writes what was typed and
// posts, "Отмена" or closing by the frame cancels. In view mode it shows the record and leaves
// the dataset's state as it found it.
#pragma once

#include "data/Dataset.h"
#include "forms/RecordField.h"

#include <QDialog>
#include <QList>
#include <QPointer>

namespace forms {

class Ui;
class DataControl;

class RecordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Edit, View };
    static QString defaultCaption() { return QStringLiteral("Просмотр/Корректировка записи"); }

    RecordDialog(data::Dataset& dataset, const RecordFields& fields, Ui& ui, Mode mode = Mode::Edit,
                 QWidget* parent = nullptr);
    ~RecordDialog() override;

    Mode mode() const { return m_mode; }
    // The edit of a field (the window's own control where it gave one); nullptr when none.
    QWidget* editor(const QString& field) const;

    // Writes every edit into the row and posts it; on a bad value or a refused post shows the
    // error and returns false, the dialog staying open and the row as it was typed.
    bool save();
    void accept() override;
    void reject() override;
    void done(int result) override;

private:
    struct Entry {
        QString field;
        QPointer<QWidget> editor;
        QPointer<QWidget> ownerParent; // a window's own control goes back there when we close
        DataControl* control = nullptr;
    };
    void giveBackControls();

    data::Dataset& m_ds;
    Ui& m_ui;
    Mode m_mode;
    QList<Entry> m_entries;
    bool m_finished = false;
};

} // namespace forms
