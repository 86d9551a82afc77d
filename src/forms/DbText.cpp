/*
 * Shows one field of the current row as framed, mouse-selectable label text. The FieldLink calls
 * refresh whenever the row must be shown again, and refresh formats the value through fieldText.
 */
#include "forms/DbText.h"

#include "forms/FieldText.h"

namespace forms {

DbText::DbText(QWidget* parent) : QLabel(parent), m_link(new FieldLink(this, [this] { refresh(); })) {
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::StyledPanel);
}

void DbText::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

void DbText::refresh() {
    setText(fieldText(m_link->value()));
}

} // namespace forms
