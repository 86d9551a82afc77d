// The form file: a readable XML document of our own with a format version. The same bytes are
// stored in the report catalogue and written to ".frf" files; a form written by this program
// reads back into the same form and writes back into the same bytes.
#pragma once

#include "report/Form.h"

#include <QByteArray>

namespace report {

QByteArray formToXml(const Form& form);
// Throws ReportError when the bytes are not a form, or a form of a newer format than this
// program reads; empty bytes give an empty form.
Form formFromXml(const QByteArray& bytes);

} // namespace report
