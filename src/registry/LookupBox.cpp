/*
 * Keeps the combo's entries in step with a lookup dataset and its choice in m_key. Index 0 is an
 * empty line meaning no key, and the rows follow in dataset order. fill rebuilds on each re-read,
 * showBound copies a bound field's value in, and picked takes a user's choice, moves the lookup to
 * its row and writes the bound field.
 */
#include "registry/LookupBox.h"

#include "forms/FieldLink.h"

namespace registry {

namespace {
// Keys come back as int or as 64-bit numbers by engine, and codes as text: compared as written.
bool sameKey(const QVariant& a, const QVariant& b) {
    // Two nulls are equal and a null never equals a value; values compare by text, so int 5 and
    // 64-bit 5 match but "05" and 5 do not.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString() == b.toString();
}
} // namespace

LookupBox::LookupBox(data::Dataset& source, const QString& keyField, const QString& nameField, bool clearable,
                     QWidget* parent)
    : QComboBox(parent), m_source(&source), m_keyField(keyField), m_nameField(nameField),
      m_clearable(clearable) {
    connect(&source, &data::Dataset::reread, this, &LookupBox::fill);
    connect(this, &QComboBox::activated, this, &LookupBox::picked);
    fill();
}

// m_source stays null here, so fill does nothing and the entries stay fixed.
LookupBox::LookupBox(const QList<QPair<QString, QVariant>>& entries, QWidget* parent) : QComboBox(parent) {
    m_clearable = false;
    addItem(QString(), QVariant());
    for (const auto& e : entries)
        addItem(e.first, e.second);
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, &LookupBox::picked);
}

void LookupBox::fill() {
    if (!m_source)
        return;
    // The rebuild emits none of the combo's signals.
    const QSignalBlocker quiet(this);
    clear();
    addItem(QString(), QVariant());
    if (m_source->isActive()) {
        const int k = m_source->fieldIndex(m_keyField);
        const int n = m_source->fieldIndex(m_nameField);
        // A missing key field adds no rows; a missing name field shows blank names.
        for (int row = 0; k >= 0 && row < m_source->recordCount(); ++row)
            addItem(n >= 0 ? m_source->valueAt(row, n).toString().trimmed() : QString(),
                    m_source->valueAt(row, k));
    }
    // Unbound, the kept key is shown again; when the re-read lacks it the empty line shows but
    // m_key is kept.
    if (m_link)
        showBound();
    else
        setCurrentIndex(std::max(0, indexOfKey(m_key)));
}

void LookupBox::bind(data::Dataset& dataset, const QString& field) {
    m_link = new forms::FieldLink(this, [this] { showBound(); });
    m_link->bind(&dataset, field);
    showBound();
}

void LookupBox::showBound() {
    // Skipped while the link writes this box's own choice, so that write is not read back into it.
    if (!m_link || m_link->writing())
        return;
    m_key = m_link->value();
    const QSignalBlocker quiet(this);
    setCurrentIndex(std::max(0, indexOfKey(m_key)));
}

int LookupBox::indexOfKey(const QVariant& key) const {
    if (key.isNull())
        return 0;
    for (int i = 1; i < count(); ++i)
        if (sameKey(itemData(i), key))
            return i;
    return -1;
}

QVariant LookupBox::key() const {
    return m_key;
}

void LookupBox::setKey(const QVariant& key) {
    m_key = key;
    const QSignalBlocker quiet(this);
    setCurrentIndex(std::max(0, indexOfKey(key)));
}

void LookupBox::choose(const QVariant& key) {
    const int i = indexOfKey(key);
    // A key not in the list acts as picking the empty line, which on a non-clearable box keeps the
    // current choice.
    picked(i < 0 ? 0 : i);
}

void LookupBox::picked(int index) {
    // With no key yet, a non-clearable box still lets the empty line through as a null choice.
    if (index == 0 && !m_clearable && !m_key.isNull()) {
        // A list that cannot be cleared keeps its choice.
        setKey(m_key);
        emit chosen();
        return;
    }
    m_key = index > 0 ? itemData(index) : QVariant();
    {
        const QSignalBlocker quiet(this);
        setCurrentIndex(std::max(0, index));
    }
    // The lookup stands on the chosen row, so that displays of its other fields follow.
    if (m_source && m_source->isActive() && !m_key.isNull())
        m_source->locate(m_keyField, m_key);
    if (m_link)
        m_link->write(m_key);
    emit chosen();
}

} // namespace registry
