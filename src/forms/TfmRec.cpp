#include "forms/TfmRec.h"

namespace forms {

TfmRec::TfmRec(QWidget* parent) : TfmSingle(parent) {
    setObjectName(QStringLiteral("TfmRec"));
    setWindowTitle(defaultCaption());
}

} // namespace forms
