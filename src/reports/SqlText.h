// "Ввод/изменение текста SQL": the query text of a report in a memo; OK keeps it, "Отмена" and
// the frame's close drop it.
#pragma once

#include "forms/TfmSingle.h"

class QPlainTextEdit;

namespace reports {

class TfmSqlText : public forms::TfmSingle {
    Q_OBJECT
public:
    explicit TfmSqlText(const QString& text, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);

private:
    QPlainTextEdit* m_edit;
};

} // namespace reports
