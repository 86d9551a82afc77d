// The export dialog of the report catalogue: the query result written as CSV (";"), Excel 4.0,
// XLSX or HTML to a file proposed as "export"; the last choices are kept while the program runs.
#pragma once

#include "report/Export.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;

namespace forms {
class Ui;
}

namespace reports {

// The choices the dialog keeps between runs; the program owns one for its whole run.
struct ExportOptions {
    report::ExportFormat format = report::ExportFormat::Csv;
    QString folder; // empty: the user's home folder
    QString baseName = QStringLiteral("export");
};

class TfmExport : public QDialog {
    Q_OBJECT
public:
    TfmExport(ExportOptions& options, forms::Ui& ui, QWidget* parent = nullptr);
    // The chosen file with the format's suffix; the options are updated on "Экспорт".
    QString path() const;
    report::ExportFormat format() const;
    void setFormat(report::ExportFormat format);
    void setPath(const QString& path);
    void accept() override;
    // The choices are kept for the next export when the dialog closes with "Экспорт".
    void done(int result) override;

private:
    void browse();
    ExportOptions& m_options;
    forms::Ui& m_ui;
    QButtonGroup* m_formats;
    QLineEdit* m_file;
    QString m_confirmed; // a file chosen in the file dialog, its replacing already agreed to
};

} // namespace reports
