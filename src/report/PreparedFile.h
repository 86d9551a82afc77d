// The prepared report as a file of its own (".frp"): the laid-out pages with their final texts
// and the form that gives them their look, so that a printed report is kept as it was printed
// and opened again without its query or its data.
#pragma once

#include "report/Prepared.h"

#include <QByteArray>
#include <QString>

namespace report {

inline constexpr int preparedFormatVersion = 1;

QByteArray preparedToXml(const PreparedReport& report);
// Throws ReportError when the bytes are not a prepared report or come from a newer program.
PreparedReport preparedFromXml(const QByteArray& bytes);

// Written through a safe save: a failed write leaves the old file as it was. Throws ReportError.
void savePrepared(const PreparedReport& report, const QString& path);
PreparedReport loadPrepared(const QString& path);

} // namespace report
