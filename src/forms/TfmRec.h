// The dialog shape for entering or correcting one document: TfmSingle with its own caption.
#pragma once

#include "forms/TfmSingle.h"

namespace forms {

class TfmRec : public TfmSingle {
    Q_OBJECT
public:
    explicit TfmRec(QWidget* parent = nullptr);
    static QString defaultCaption() { return QStringLiteral("Ввод/корректировка документа"); }
};

} // namespace forms
