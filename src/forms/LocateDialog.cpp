/*
 * Builds the locate dialog around a GroupGrid it holds by reference, so the grid must outlive the
 * dialog. The dialog has a line edit for the text, a hint, a result label and two buttons. The
 * default button calls findNext, which passes the edit's text to the grid's own findNext and
 * reports a miss in the result label. The close button accepts the dialog. The search itself, and
 * which row it starts from, belong to the grid.
 */
#include "forms/LocateDialog.h"

#include "forms/GroupGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

LocateDialog::LocateDialog(GroupGrid& grid, QWidget* parent) : QDialog(parent), m_grid(grid) {
    setObjectName(QStringLiteral("LocateDialog"));
    setWindowTitle(QStringLiteral("Поиск"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("LocateText"));
    form->addRow(QStringLiteral("Искать:"), m_text);
    layout->addLayout(form);
    auto* hint =
        new QLabel(QStringLiteral("Совпадение с началом значения в любом поле, без учета регистра"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("LocateResult"));
    layout->addWidget(m_result);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* next = new QPushButton(QStringLiteral("Найти далее"), this);
    next->setObjectName(QStringLiteral("FindNextBtn"));
    // As the default button it is pressed by Enter in the line edit, so typing a text and pressing
    // Enter searches.
    next->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    buttons->addWidget(next);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The lambda drops findNext's result; the button only needs the label update that findNext
    // does.
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

bool LocateDialog::findNext() {
    const bool found = m_grid.findNext(m_text->text());
    // A hit sets an empty text, so a "not found" left by an earlier search disappears as soon as a
    // later one succeeds.
    m_result->setText(found ? QString() : QStringLiteral("Запись не найдена"));
    return found;
}

} // namespace forms
