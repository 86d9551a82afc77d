// The house numbers dialog "Изменение номеров домов".
#include "reference/Numdomf.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace reference {

TfmNUMDOM::TfmNUMDOM(const QString& houses, QWidget* parent)
    : forms::TfmSingle(parent), m_text(new QPlainTextEdit(clientPanel())) {
    setObjectName(QStringLiteral("TfmNUMDOM"));
    setWindowTitle(QStringLiteral("Изменение номеров домов"));
    // The layout fills the client panel with the editor alone and adds no margin of its own.
    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    m_text->setObjectName(QStringLiteral("HOUSESEDIT"));
    m_text->setAccessibleName(QStringLiteral("Номера домов"));
    m_text->setToolTip(QStringLiteral("Номера домов через запятую, например: 1, 3-9, 12А, 14/1"));
    // Tab moves focus to the next control instead of typing a tab character into the list.
    m_text->setTabChangesFocus(true);
    m_text->setPlainText(houses);
    m_text->setMinimumSize(420, 120);
    layout->addWidget(m_text);
    m_text->setFocus();
}

// simplified() turns line breaks and runs of spaces into single spaces and trims both ends, so "1,
// 3\n  5 " comes back as "1, 3 5".
QString TfmNUMDOM::houses() const {
    // Lines typed are one list.
    return m_text->toPlainText().simplified();
}

} // namespace reference
