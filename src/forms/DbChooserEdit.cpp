/*
 * Shows a lookup key's text in a read-only line edit and lets the user replace the key through a
 * chooser. refresh turns the bound key into text through the lookup. openChooser runs either the
 * window's chooser function or the chooser dialog, and choose writes the result and the copied
 * lookup fields, then emits chosen. Key presses on the text box are caught by eventFilter and sent
 * to clearValue or openChooser, each run inside the Ui's guarded call.
 */
#include "forms/DbChooserEdit.h"

#include "forms/ChooserDialog.h"
#include "forms/Ui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace forms {

DbChooserEdit::DbChooserEdit(Ui& ui, QWidget* parent)
    : QWidget(parent), m_ui(ui), m_link(new FieldLink(this, [this] { refresh(); })) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text"));
    // The text is the key's; typing opens the chooser instead of changing it.
    m_text->setReadOnly(true);
    m_text->installEventFilter(this);
    row->addWidget(m_text, 1);
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("ChooseBtn"));
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setToolTip(QStringLiteral("Выбор из справочника"));
    row->addWidget(m_button);
    // Focus given to the widget goes to the text box, where the event filter sees the keys.
    setFocusProxy(m_text);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_button, &QToolButton::clicked, this, [this] { m_ui.guarded([this] { openChooser(); }); });
}

void DbChooserEdit::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

void DbChooserEdit::setLookup(const Lookup& lookup) {
    m_lookup = lookup;
    // Qt::UniqueConnection keeps repeated setLookup calls with the same dataset from refreshing
    // several times on one re-read.
    if (m_lookup.dataset)
        connect(m_lookup.dataset, &data::Dataset::reread, this, &DbChooserEdit::refresh,
                Qt::UniqueConnection);
    refresh();
}

void DbChooserEdit::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    refresh();
}

QString DbChooserEdit::text() const {
    return m_text->text();
}

bool DbChooserEdit::canChange() const {
    return !m_readOnly && m_link->dataset() && m_link->canWrite();
}

void DbChooserEdit::refresh() {
    const QVariant k = m_link->value();
    // A null or invalid key shows as empty text without asking the lookup.
    const QString t = k.isNull() || !k.isValid() ? QString() : m_lookup.textOf(k);
    if (t != m_text->text())
        m_text->setText(t);
    m_button->setEnabled(canChange());
}

bool DbChooserEdit::openChooser(const QString& typed) {
    // m_open stops a second chooser from opening while one is already showing.
    if (!canChange() || m_open)
        return false;
    m_open = true;
    std::optional<QVariant> key;
    try {
        if (m_chooser)
            key = m_chooser(typed, m_link->value());
        else if (m_lookup.isSet())
            key = ChooserDialog::choose(m_ui, m_lookup, m_link->value(), typed, window());
    } catch (...) {
        // The flag is reset before rethrowing, so a chooser that failed does not block later ones.
        m_open = false;
        throw;
    }
    m_open = false;
    // An empty optional means the chooser closed without a choice, and the field stays as it was.
    if (!key)
        return false;
    choose(*key);
    return true;
}

void DbChooserEdit::choose(const QVariant& key) {
    if (!canChange())
        return;
    m_link->write(key);
    // Each copy pair takes the lookup's value of `from` for the chosen key into the bound field
    // `to`.
    for (const auto& [from, to] : m_copies)
        m_link->dataset()->setValue(to, m_lookup.valueOf(key, from));
    refresh();
    emit chosen(key);
}

void DbChooserEdit::clearValue() {
    if (!m_clearable || !canChange())
        return;
    m_link->write(QVariant());
    for (const auto& copy : m_copies)
        m_link->dataset()->setValue(copy.second, QVariant());
    refresh();
    emit chosen(QVariant());
}

bool DbChooserEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Only Control, Alt and Meta are kept; Shift is masked out, so shifted letters still count
        // as typing.
        const Qt::KeyboardModifiers mods =
            k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if ((k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) && mods == Qt::NoModifier) {
            m_ui.guarded([this] { clearValue(); });
            return true;
        }
        if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
            m_ui.guarded([this] { openChooser(); });
            return true;
        }
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isSpace() && mods == Qt::NoModifier) {
            // Typing opens the chooser searching for what was typed.
            m_ui.guarded([this, t] { openChooser(t); });
            return true;
        }
    }
    // Keys not taken above, and events of other objects, go on to the default handling.
    return QWidget::eventFilter(watched, event);
}

} // namespace forms
