/*
 * A combo box whose rows come either from a lookup dataset, shown through a DatasetModel in a tree
 * view, or from fixed entries added as items. rows, keyAt and rowOfKey look up keys in whichever
 * source is set, and showKey selects the row of the held key: the bound field's value, or m_held
 * when unbound. User picks pass through picked and take, which write or hold the key and emit
 * chosen. m_showing marks index changes made by the code, so they are not taken as picks and
 * refresh is not re-entered.
 */
#include "forms/DbLookupCombo.h"

#include "data/FieldValues.h"
#include "forms/DatasetModel.h"
#include "forms/FieldText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTreeView>

namespace forms {

DbLookupCombo::DbLookupCombo(QWidget* parent)
    : QComboBox(parent), m_link(new FieldLink(this, [this] { refresh(); })) {
    setEditable(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::picked);
}

DbLookupCombo::~DbLookupCombo() = default;

void DbLookupCombo::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

void DbLookupCombo::setLookup(data::Dataset& lookup, const QString& keyField, const GridColumns& columns,
                              const QString& displayField) {
    disconnect(m_rereads);
    m_lookup = &lookup;
    m_keyField = keyField;
    // With no display field given, the first column's field is shown; e.g. columns NAME and CODE
    // with an empty displayField show NAME.
    m_displayField = displayField.isEmpty() && !columns.isEmpty() ? columns.first().field : displayField;
    // The list shows the display field first, then the other columns, each with its title.
    GridColumns cols;
    // A column whose field matches the display field, ignoring case, moves to the front, so model
    // column 0 is what the box shows.
    for (const GridColumn& c : columns)
        if (c.field.compare(m_displayField, Qt::CaseInsensitive) == 0)
            cols.prepend(c);
        else
            cols.append(c);
    if (cols.isEmpty())
        cols.append(GridColumn{m_displayField, m_displayField});
    delete m_model;
    m_model = new DatasetModel(lookup, cols, this);
    auto* view = new QTreeView(this);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->header()->setStretchLastSection(false);
    view->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: #008080; color: yellow; }"));
    setModel(m_model);
    setView(view);
    setModelColumn(0);
    int total = 0;
    for (int c = 0; c < cols.size(); ++c) {
        // The popup's minimum width is the sum of the column widths plus 24; e.g. widths 200 and
        // 80 give 304.
        view->setColumnWidth(c, cols.at(c).width);
        total += cols.at(c).width;
    }
    view->setMinimumWidth(total + 24);
    // The model is rebuilt on a re-read before this runs: the key held is shown in the new list.
    m_rereads = connect(&lookup, &data::Dataset::reread, this, [this] {
        // Skipped while showKey is already selecting a row.
        if (!m_showing)
            showKey();
    });
    refresh();
}

void DbLookupCombo::setLookup(const Lookup& lookup) {
    if (!lookup.dataset)
        return;
    lookup.open();
    setLookup(*lookup.dataset, lookup.keyField, lookup.columns, lookup.displayField);
}

void DbLookupCombo::setEntries(const Entries& entries) {
    disconnect(m_rereads);
    m_lookup = nullptr;
    if (m_model) {
        setModel(new QStandardItemModel(this));
        delete m_model;
        m_model = nullptr;
    }
    {
        // Signals are blocked while refilling, so clearing and adding items does not emit the
        // combo's change signals part-way through.
        const QSignalBlocker quiet(this);
        clear();
        for (const auto& e : entries)
            addItem(e.first, e.second);
    }
    refresh();
}

int DbLookupCombo::rows() const {
    if (!m_lookup)
        return count();
    // A closed lookup dataset counts as having no rows.
    return m_lookup->isActive() ? m_lookup->recordCount() : 0;
}

QVariant DbLookupCombo::keyAt(int row) const {
    if (!m_lookup)
        return itemData(row);
    const int kf = m_lookup->fieldIndex(m_keyField);
    return kf < 0 ? QVariant() : m_lookup->valueAt(row, kf);
}

int DbLookupCombo::rowOfKey(const QVariant& key) const {
    // A null or invalid key never matches, so showKey selects row -1 and the box shows nothing.
    if (key.isNull() || !key.isValid())
        return -1;
    for (int r = 0; r < rows(); ++r)
        if (data::fields::same(keyAt(r), key))
            return r;
    return -1;
}

QVariant DbLookupCombo::key() const {
    // Once bound, the field is the only source; m_held applies only while unbound.
    return m_link->dataset() ? m_link->value() : m_held;
}

bool DbLookupCombo::isChosen() const {
    const QVariant k = key();
    return k.isValid() && !k.isNull();
}

void DbLookupCombo::setKey(const QVariant& key) {
    if (!m_link->dataset())
        m_held = key;
    refresh();
}

QString DbLookupCombo::displayOf(const QVariant& key) const {
    const int r = rowOfKey(key);
    if (r < 0)
        return {};
    if (!m_lookup)
        return itemText(r);
    const int d = m_lookup->fieldIndex(m_displayField);
    return d < 0 ? QString() : fieldText(m_lookup->valueAt(r, d));
}

int DbLookupCombo::showKey() {
    m_showing = true;
    const int at = rowOfKey(key());
    setCurrentIndex(at);
    m_showing = false;
    return at;
}

void DbLookupCombo::refresh() {
    // A refresh that arrives while showKey is changing the index is dropped.
    if (m_showing)
        return;
    const int at = showKey();
    // A bound lookup that cannot be changed and shows nothing is greyed; an unbound one is
    // enabled by its window.
    if (m_link->dataset())
        setEnabled(m_link->canWrite() || at >= 0);
}

void DbLookupCombo::picked(int index) {
    // Picks made while the code itself sets the index, and indexes outside the rows, are ignored.
    if (m_showing || index < 0 || index >= rows())
        return;
    const QVariant k = keyAt(index);
    if (k.isValid())
        take(k);
}

void DbLookupCombo::take(const QVariant& key) {
    // With moves-lookup set, the lookup's current row moves to the chosen key before the field is
    // written; clearing does not move it.
    if (m_movesLookup && m_lookup && m_lookup->isActive() && !key.isNull())
        m_lookup->locate(m_keyField, key);
    if (m_link->dataset()) {
        try {
            m_link->write(key);
        } catch (const std::exception&) {
            refresh(); // the row refused the value; show what it holds
            return;
        }
    } else {
        m_held = key;
    }
    refresh();
    emit chosen();
}

void DbLookupCombo::choose(const QVariant& key) {
    const int r = rowOfKey(key);
    // A key with no row in the list chooses nothing and emits nothing.
    if (r >= 0)
        picked(r);
}

void DbLookupCombo::clearValue() {
    if (!m_clearable)
        return;
    take(QVariant());
}

void DbLookupCombo::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        event->modifiers() == Qt::NoModifier) {
        clearValue();
        event->accept();
        return;
    }
    const QString t = event->text();
    // Chords with Ctrl or Alt are left to the combo box; Shift still counts as typing.
    if (!t.isEmpty() && t.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Typing opens the list and moves to the first row starting with the typed letters.
        if (!view()->isVisible())
            showPopup();
        // The search uses this key press's text alone and starts from the first row; with a model
        // it matches column 0's text, which is the display field.
        for (int r = 0; r < count(); ++r)
            if ((m_model ? m_model->text(r, 0) : itemText(r)).startsWith(t, Qt::CaseInsensitive)) {
                view()->setCurrentIndex(model()->index(r, 0));
                break;
            }
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace forms
