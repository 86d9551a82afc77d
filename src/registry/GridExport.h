// The patient list saved as an Excel 4.0 worksheet: the captions of the shown columns on the
// first row, then every row of the list, including those inside collapsed groups.
#pragma once

#include "forms/DatasetModel.h"

#include <QList>
#include <QString>

namespace registry {

// `columns` are the model's columns to write, in order. Numbers are written as numbers, every
// other value as the grid shows it. False with the reason in Russian when the file is not written.
bool exportGrid(const forms::DatasetModel& model, const QList<int>& columns, const QString& path,
                QString* error = nullptr);

} // namespace registry
