// The memo dialog of a report's query text.
#include "reports/SqlText.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace reports {

// The memo fills the client panel in the system fixed-width font, in a 720×480 window.
TfmSqlText::TfmSqlText(const QString& text, QWidget* parent) : TfmSingle(parent) {
    setObjectName(QStringLiteral("TfmSqlText"));
    setWindowTitle(QStringLiteral("Ввод/изменение текста SQL"));
    auto* layout = new QVBoxLayout(clientPanel());
    m_edit = new QPlainTextEdit(clientPanel());
    m_edit->setObjectName(QStringLiteral("SQLMEMO"));
    m_edit->setAccessibleName(QStringLiteral("Текст запроса"));
    m_edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edit->setPlainText(text);
    // Tab inserts a tab character instead of moving focus out of the memo.
    m_edit->setTabChangesFocus(false);
    layout->addWidget(m_edit);
    resize(720, 480);
}

QString TfmSqlText::text() const {
    return m_edit->toPlainText();
}

// Replaces the whole memo text.
void TfmSqlText::setText(const QString& text) {
    m_edit->setPlainText(text);
}

} // namespace reports
