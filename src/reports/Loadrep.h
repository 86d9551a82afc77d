// "Загрузка описания отчета": a report description (Name.sql + Name.frf) chosen through the file
// dialog and loaded as a new row of the report catalogue. The window stays open for the next one.
#pragma once

#include "forms/TfmSingle.h"

#include <functional>

class QLabel;

namespace forms {
class Ui;
}
namespace report {
struct Description;
}

namespace reports {

class TfmLoadrep : public forms::TfmSingle {
    Q_OBJECT
public:
    // `insert` puts a checked description into the catalogue (throws on failure).
    TfmLoadrep(forms::Ui& ui, std::function<void(const report::Description&)> insert,
               QWidget* parent = nullptr);
    QString fileName() const { return m_file; }
    void setFileName(const QString& file);
    void chooseFile();
    // Reads and checks both files, inserts the row and says so; the file's folder becomes the
    // catalogue's description folder. False when nothing was inserted (the reason shown).
    bool load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_choose;
    forms::Ui& m_ui;
    std::function<void(const report::Description&)> m_insert;
    QString m_file;
    QLabel* m_fileLabel;
};

} // namespace reports
