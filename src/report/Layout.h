// Lays a form out over its data into pages, in two passes: the bands are placed, stretched with
// their texts and moved whole to the next page where they do not fit; then the texts that show
// the number of pages are filled in.
#pragma once

#include "report/DataTable.h"
#include "report/Form.h"
#include "report/Prepared.h"

#include <QFont>
#include <QMap>
#include <QVariantMap>

namespace report {

struct ReportInputs {
    // Tables by name (frDS and the form's own datasets); the tables outlive the build.
    QMap<QString, const DataTable*> tables;
    // Named values ("Начало", "Фамилия", ...), looked up in any letter case.
    QVariantMap variables;

    void addTable(const QString& name, const DataTable& table) { tables.insert(name.toUpper(), &table); }
    void setVariable(const QString& name, const QVariant& value) { variables.insert(name.toUpper(), value); }
};

// Throws ReportError when an expression of the form is wrong or names what is not there.
PreparedReport buildReport(const Form& form, const ReportInputs& inputs);

// The first `pages` pages alone, laid out as buildReport lays them, to be shown while the whole
// report is laid out. Unless they are all the report has (`complete`), the number of pages is not
// known yet: a text showing it has "…" in its place.
PreparedReport buildFirstPages(const Form& form, const ReportInputs& inputs, int pages);

// The font an object is drawn with.
QFont objectFont(const FontSpec& item);
// The height, in mm, that a text takes in a box `widthMm` wide.
double textHeightMm(const FontSpec& font, double widthMm, const QString& text, bool wrap);
// Qt's text flags for an object's alignment and wrapping.
int textFlags(const ReportObject& object);

} // namespace report
