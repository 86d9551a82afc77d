// The house numbers dialog "Изменение номеров домов": the house list of one site street as one
// text, edited as a whole.
#pragma once

#include "forms/TfmSingle.h"

class QPlainTextEdit;

namespace reference {

class TfmNUMDOM : public forms::TfmSingle {
    Q_OBJECT
public:
    explicit TfmNUMDOM(const QString& houses, QWidget* parent = nullptr);
    QPlainTextEdit* editor() const { return m_text; }
    QString houses() const;

private:
    QPlainTextEdit* m_text;
};

} // namespace reference
