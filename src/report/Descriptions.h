// A report's description on disk: the pair "Name.frf" (the form, the same bytes as in the
// catalogue) and "Name.sql" (the query text, UTF-8), so that a report moves between registries.
#pragma once

#include <QByteArray>
#include <QString>

namespace report {

struct Description {
    QString name;
    QString sql;
    QByteArray form;
};

// The report's name as the base of its files: a plain file name, no folders, no "..", at most
// 50 characters. Throws ReportError saying why not.
void checkDescriptionName(const QString& name);

// Writes both files in `folder` through safe saves: a file already there is replaced only when
// its new content was written whole. Throws ReportError when a file cannot be written.
void saveDescription(const QString& folder, const Description& d);

// The base name of a chosen file: its folder and its last suffix taken off ("Отчет1.sql" gives
// "Отчет1", "отчет.2007.sql" gives "отчет.2007").
QString descriptionBaseName(const QString& chosenFile);

// Reads and checks both files beside the chosen one before anything is done with them: the
// ".sql" as UTF-8 (cp1251 when it is not), the ".frf" as a form this program reads. Throws
// ReportError; a missing file gives "Невозможно загрузить описание отчета!!!".
Description loadDescription(const QString& chosenFile);

// Text of a query file: UTF-8 when it is valid UTF-8, otherwise cp1251.
QString decodeQueryText(const QByteArray& bytes);

} // namespace report
