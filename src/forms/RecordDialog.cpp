#include "forms/RecordDialog.h"

#include "db/DbError.h"
#include "forms/DbCheckBox.h"
#include "forms/DbDateEdit.h"
#include "forms/DbEdit.h"
#include "forms/DbNumberEdit.h"
#include "forms/DialogButtons.h"
#include "forms/FocusMarker.h"
#include "forms/Ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

namespace {

// The plain edit for a field of this type.
QWidget* plainEditor(data::Dataset& ds, const QString& field, QWidget* parent, DataControl*& control) {
    const int f = ds.fieldIndex(field);
    const QMetaType::Type type = f >= 0 ? ds.fieldType(f) : QMetaType::QString;
    switch (type) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        auto* e = new DbDateEdit(parent);
        e->bind(ds, field);
        control = e;
        return e;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Short: {
        auto* e = new DbNumberEdit(parent);
        e->bind(ds, field);
        control = e;
        return e;
    }
    case QMetaType::Bool: {
        auto* e = new DbCheckBox(QString(), parent);
        e->bind(ds, field);
        control = e;
        return e;
    }
    default: {
        auto* e = new DbEdit(parent);
        e->bind(ds, field);
        control = e;
        return e;
    }
    }
}

void setReadOnlyEditor(QWidget* w, bool readOnly) {
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setReadOnly(readOnly);
    else
        w->setEnabled(!readOnly);
}

} // namespace

RecordDialog::RecordDialog(data::Dataset& dataset, const RecordFields& fields, Ui& ui, Mode mode,
                           QWidget* parent)
    : QDialog(parent), m_ds(dataset), m_ui(ui), m_mode(mode) {
    setObjectName(QStringLiteral("RecordDialog"));
    setWindowTitle(defaultCaption());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    layout->addLayout(form);
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (const RecordField& rf : fields) {
        Entry e;
        e.field = rf.field;
        if (rf.control) {
            // The window's own control stands in for the plain edit while the dialog is open.
            e.editor = rf.control;
            e.ownerParent = rf.control->parentWidget();
            e.control = dynamic_cast<DataControl*>(rf.control.data());
            rf.control->setParent(this);
            rf.control->show();
        } else {
            e.editor = plainEditor(dataset, rf.field, this, e.control);
        }
        e.editor->setObjectName(e.editor->objectName().isEmpty() ? rf.field.toUpper() + QStringLiteral("EDIT")
                                                                 : e.editor->objectName());
        e.editor->setMinimumWidth(std::max(4, rf.width) * charWidth + 12);
        const QString caption = rf.caption.isEmpty() ? rf.field : rf.caption;
        e.editor->setAccessibleName(caption);
        if (rf.readOnly || mode == Mode::View)
            setReadOnlyEditor(e.editor, true);
        auto* label = new QLabel(caption, this);
        label->setBuddy(e.editor);
        form->addRow(label, e.editor);
        m_entries.append(e);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addOkCancel(*this, *buttons);
    layout->addLayout(buttons);
    FocusMarker::install(this);
}

RecordDialog::~RecordDialog() {
    giveBackControls();
}

QWidget* RecordDialog::editor(const QString& field) const {
    for (const Entry& e : m_entries)
        if (e.field.compare(field, Qt::CaseInsensitive) == 0)
            return e.editor;
    return nullptr;
}

bool RecordDialog::save() {
    if (m_mode == Mode::View)
        return true;
    bool saved = false;
    const bool ran = m_ui.guarded([&] {
        for (const Entry& e : m_entries) {
            if (!e.control || !e.editor || !e.editor->isEnabled())
                continue;
            if (auto* line = qobject_cast<QLineEdit*>(e.editor.data()); line && line->isReadOnly())
                continue;
            const QString problem = e.control->commit();
            if (!problem.isEmpty()) {
                m_ui.error(problem);
                e.editor->setFocus();
                return;
            }
        }
        if (m_ds.isEditing())
            m_ds.post();
        saved = true;
    });
    return ran && saved;
}

void RecordDialog::accept() {
    done(Accepted);
}

void RecordDialog::reject() {
    done(Rejected);
}

void RecordDialog::done(int result) {
    if (!m_finished) {
        // Whatever closes the dialog, the record is left posted or cancelled, never half-edited;
        // a post that fails keeps the dialog open with what was typed.
        if (m_mode == Mode::Edit) {
            if (result == Accepted) {
                if (!save())
                    return;
            } else if (m_ds.isEditing()) {
                try {
                    m_ds.cancel();
                } catch (const std::exception&) {
                }
            }
        }
        m_finished = true;
    }
    QDialog::done(result);
}

void RecordDialog::giveBackControls() {
    for (Entry& e : m_entries) {
        if (e.ownerParent && e.editor) {
            e.editor->hide();
            e.editor->setParent(e.ownerParent);
        }
    }
    m_entries.clear();
}

} // namespace forms
