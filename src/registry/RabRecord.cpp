// The record dialog of the work places.
#include "registry/RabRecord.h"

namespace registry {

// The dialog edits the current row of taMestorab, the same dataset the tree window shows.
TfmRabRecord::TfmRabRecord(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmRec(dm.taMestorab(), ui, parent) {
    setObjectName(QStringLiteral("TfmRabRecord"));
    setWindowTitle(QStringLiteral("Ввод/изменение записи"));
    using K = forms::FieldSpec::Kind;
    // The key is shown but not edited. The name takes at most 50 characters in a 40-wide edit. The
    // type is chosen from taOrgtype by name or code and stored as ORGTYPE_ID; since it cannot be
    // cleared, a row keeps its type.
    addFields({{.field = QStringLiteral("SPRRAB_ID"), .kind = K::Display, .caption = QStringLiteral("Код")},
               {.field = QStringLiteral("SPRRAB_NAME"),
                .kind = K::Text,
                .caption = QStringLiteral("Наименование"),
                .width = 40,
                .maxLength = 50},
               {.field = QStringLiteral("ORGTYPE_ID"),
                .kind = K::Lookup,
                .caption = QStringLiteral("Тип организации"),
                .lookup = {&dm.taOrgtype(),
                           QStringLiteral("ORGTYPE_ID"),
                           {{QStringLiteral("ORGTYPE_NAME"), QStringLiteral("Тип учреждения"), 180},
                            {QStringLiteral("ORGTYPE_ID"), QStringLiteral("Код"), 60}}},
                .clearable = false}});
}

} // namespace registry
