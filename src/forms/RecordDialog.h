// The record dialog of the list windows: one row per entry of the field list, the caption left of
// its edit, OK and "Отмена", on the record editor base. It acts on the dataset's current record:
// OK writes what was typed and posts, "Отмена" or closing by the frame cancels. In view mode it
// shows the record and leaves the dataset's state as it found it.
#pragma once

#include "data/Dataset.h"
#include "forms/RecordField.h"
#include "forms/TfmRec.h"

#include <QList>
#include <QPointer>

namespace forms {

class Ui;

class RecordDialog : public TfmRec {
    Q_OBJECT
public:
    enum class Mode { Edit, View };
    static QString defaultCaption() { return QStringLiteral("Просмотр/Корректировка записи"); }

    RecordDialog(data::Dataset& dataset, const RecordFields& fields, Ui& ui, Mode mode = Mode::Edit,
                 QWidget* parent = nullptr);
    ~RecordDialog() override;

    Mode mode() const { return m_mode; }
    // The edit of a field (the window's own control where it gave one); nullptr when none.
    QWidget* editor(const QString& field) const { return control(field); }

private:
    struct Lent {
        QPointer<QWidget> control;
        QPointer<QWidget> ownerParent; // a window's own control goes back there when we close
    };
    void giveBackControls();

    Mode m_mode;
    QList<Lent> m_lent;
};

} // namespace forms
