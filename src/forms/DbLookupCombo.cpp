#include "forms/DbLookupCombo.h"

#include "data/FieldValues.h"
#include "forms/DatasetModel.h"
#include "forms/FieldText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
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
    m_lookup = &lookup;
    m_keyField = keyField;
    m_displayField = displayField.isEmpty() && !columns.isEmpty() ? columns.first().field : displayField;
    // The list shows the display field first, then the other columns, each with its title.
    GridColumns cols;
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
        view->setColumnWidth(c, cols.at(c).width);
        total += cols.at(c).width;
    }
    view->setMinimumWidth(total + 24);
    refresh();
}

void DbLookupCombo::setLookup(const Lookup& lookup) {
    if (!lookup.dataset)
        return;
    lookup.open();
    setLookup(*lookup.dataset, lookup.keyField, lookup.columns, lookup.displayField);
}

QString DbLookupCombo::displayOf(const QVariant& key) const {
    if (!m_lookup || !m_lookup->isActive() || key.isNull() || !key.isValid())
        return {};
    const int k = m_lookup->fieldIndex(m_keyField);
    const int d = m_lookup->fieldIndex(m_displayField);
    if (k < 0 || d < 0)
        return {};
    for (int r = 0; r < m_lookup->recordCount(); ++r)
        if (data::fields::same(m_lookup->valueAt(r, k), key))
            return fieldText(m_lookup->valueAt(r, d));
    return {};
}

void DbLookupCombo::refresh() {
    if (m_showing)
        return;
    m_showing = true;
    const QVariant k = m_link->value();
    int at = -1;
    if (m_lookup && m_lookup->isActive() && !k.isNull() && k.isValid()) {
        const int kf = m_lookup->fieldIndex(m_keyField);
        for (int r = 0; kf >= 0 && r < m_lookup->recordCount(); ++r)
            if (data::fields::same(m_lookup->valueAt(r, kf), k)) {
                at = r;
                break;
            }
    }
    setCurrentIndex(at);
    setEnabled(!m_link->dataset() || m_link->canWrite() || at >= 0);
    m_showing = false;
}

void DbLookupCombo::picked(int index) {
    if (m_showing || !m_lookup || index < 0 || index >= m_lookup->recordCount())
        return;
    const int kf = m_lookup->fieldIndex(m_keyField);
    if (kf < 0)
        return;
    try {
        m_link->write(m_lookup->valueAt(index, kf));
    } catch (const std::exception&) {
        refresh(); // the row refused the value; show what it holds
    }
}

void DbLookupCombo::choose(const QVariant& key) {
    if (!m_lookup)
        return;
    const int kf = m_lookup->fieldIndex(m_keyField);
    for (int r = 0; kf >= 0 && r < m_lookup->recordCount(); ++r)
        if (data::fields::same(m_lookup->valueAt(r, kf), key)) {
            setCurrentIndex(r);
            picked(r);
            return;
        }
}

void DbLookupCombo::clearValue() {
    if (!m_clearable)
        return;
    m_link->write(QVariant());
    refresh();
}

void DbLookupCombo::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        event->modifiers() == Qt::NoModifier) {
        clearValue();
        event->accept();
        return;
    }
    const QString t = event->text();
    if (!t.isEmpty() && t.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Typing opens the list and moves to the first row starting with the typed letters.
        if (!view()->isVisible())
            showPopup();
        if (m_model) {
            for (int r = 0; r < m_model->rowCount(); ++r)
                if (m_model->text(r, 0).startsWith(t, Qt::CaseInsensitive)) {
                    view()->setCurrentIndex(m_model->index(r, 0));
                    break;
                }
        }
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace forms
