// The import window "Обновление справочников": the insurance fund's register loaded from its DBF
// file, with the status, "N из M" and the per cent bar while it runs. While it runs "Импорт" and
// the file chooser are disabled, and closing asks whether to abandon the load.
#pragma once

#include "data/RegisterImport.h"
#include "data/TdmS.h"
#include "forms/TfmSingle.h"
#include "forms/Ui.h"

#include <QElapsedTimer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace vaccination {

class TfmImport : public forms::TfmSingle {
    Q_OBJECT
public:
    TfmImport(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

    // The register file ("Выберите имя файла реестра населения" until one is chosen).
    QString fileName() const;
    void setFileName(const QString& path);
    // The folder the file chooser starts in: "RFoms" under the program's folder.
    static QString startFolder();

    // "Импорт"; does nothing while an import runs or when "Реестр населения" is unchecked.
    void runImport();
    bool isImporting() const { return m_running; }
    const data::RegisterImportReport& lastReport() const { return m_report; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseFile();
    void clearProgress();
    void showProgress(int current, int total);

    data::TdmS& m_dm;
    forms::Ui& m_ui;
    QLineEdit* m_file;
    QToolButton* m_fileButton;
    QCheckBox* m_register;
    QCheckBox* m_system;
    QLabel* m_status;
    QLabel* m_current;
    QLabel* m_total;
    QProgressBar* m_bar;
    bool m_running = false;
    bool m_stop = false;
    bool m_closeAfter = false;
    int m_shownPercent = -1;
    QElapsedTimer m_sinceRepaint;
    data::RegisterImportReport m_report;
};

} // namespace vaccination
