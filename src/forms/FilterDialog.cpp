/*
 * Builds one text box per visible grid column, filled from the previous conditions and keyed by
 * upper-case field name. On an accepted close, or on the clear button, apply turns the non-empty
 * box texts into start-anchored, case-insensitive regular expressions. It then installs a row
 * filter on the grid that keeps a row only when every such column's shown text matches its
 * pattern. With no conditions, the grid gets an empty filter.
 */
#include "forms/FilterDialog.h"

#include "forms/DialogButtons.h"
#include "forms/GroupGrid.h"
#include "forms/Ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace forms {

namespace {

QRegularExpression patternExpression(const QString& pattern) {
    QStringList parts = pattern.split(QLatin1Char('%'));
    for (QString& p : parts)
        p = QRegularExpression::escape(p);
    // Each piece between "%" signs is escaped so that it matches literally, and the pieces are
    // joined by ".*". Only the start is anchored, so "ab%c" becomes \Aab.*c and matches "abxcdef".
    // The dot-matches-everything option lets "%" span line breaks too.
    return QRegularExpression(QStringLiteral("\\A") + parts.join(QStringLiteral(".*")),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

FilterDialog::FilterDialog(GroupGrid& grid, const QMap<QString, QString>& conditions, Ui&, QWidget* parent)
    : QDialog(parent), m_grid(grid) {
    setObjectName(QStringLiteral("FilterDialog"));
    setWindowTitle(QStringLiteral("Установка/Снятие фильтра"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    if (const DatasetModel* model = grid.datasetModel()) {
        for (int c = 0; c < model->columnCount(); ++c) {
            // Hidden columns get no box, so they cannot be filtered.
            if (grid.view()->isColumnHidden(c))
                continue;
            const QString field = model->columns().at(c).field;
            auto* box = new QLineEdit(this);
            box->setObjectName(field.toUpper() + QStringLiteral("FILTER"));
            // Previous conditions are looked up by upper-case field name, the same key that
            // conditions() returns.
            box->setText(conditions.value(field.toUpper()));
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            box->setAccessibleName(caption);
            form->addRow(caption, box);
            m_boxes.insert(field.toUpper(), box);
        }
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* clear = new QPushButton(QStringLiteral("Снять фильтр"), this);
    clear->setObjectName(QStringLiteral("ClearBtn"));
    buttons->addWidget(clear);
    buttons->addStretch(1);
    addOkCancel(*this, *buttons);
    layout->addLayout(buttons);
    // Clearing empties the boxes and applies, which takes the filter off. QDialog::accept then
    // closes the dialog through done, which applies once more with the boxes now empty.
    connect(clear, &QPushButton::clicked, this, [this] {
        clearAll();
        QDialog::accept();
    });
}

QLineEdit* FilterDialog::valueBox(const QString& field) const {
    return m_boxes.value(field.toUpper(), nullptr);
}

QMap<QString, QString> FilterDialog::conditions() const {
    QMap<QString, QString> out;
    // Surrounding spaces are dropped, and blank boxes give no condition.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (!it.value()->text().trimmed().isEmpty())
            out.insert(it.key(), it.value()->text().trimmed());
    return out;
}

bool FilterDialog::matches(const QString& text, const QString& pattern) {
    return patternExpression(pattern).match(text).hasMatch();
}

void FilterDialog::apply() {
    const QMap<QString, QString> given = conditions();
    const DatasetModel* model = m_grid.datasetModel();
    // Without conditions or a model, the grid gets an empty function as its filter.
    if (given.isEmpty() || !model) {
        m_grid.setRowFilter({});
        return;
    }
    struct Condition {
        int column;
        QRegularExpression expression;
    };
    QList<Condition> list;
    // The expressions are built once here rather than once per row.
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        list.append({model->columnOf(it.key()), patternExpression(it.value())});
    // The filter captures the model pointer and the condition list by value. A row passes only if
    // every condition matches the model's shown text in that column.
    m_grid.setRowFilter([model, list](int row) {
        for (const Condition& c : list)
            if (!c.expression.match(model->text(row, c.column)).hasMatch())
                return false;
        return true;
    });
}

void FilterDialog::clearAll() {
    for (QLineEdit* box : std::as_const(m_boxes))
        box->clear();
    apply();
}

void FilterDialog::done(int result) {
    // Any accepted close applies the values, whether it comes from OK, the clear button or an
    // accept call elsewhere. A rejected close leaves the grid's filter as it was.
    if (result == Accepted)
        apply();
    QDialog::done(result);
}

} // namespace forms
