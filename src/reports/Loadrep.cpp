// The window that loads report descriptions into the catalogue.
#include "reports/Loadrep.h"

#include "forms/Ui.h"
#include "report/Descriptions.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace reports {

// Lays out the chosen file's name and a "..." button in one row of the client panel, and turns the
// OK button into "Загрузить", which loads the chosen file through the given insert callback.
TfmLoadrep::TfmLoadrep(forms::Ui& ui, std::function<void(const report::Description&)> insert, QWidget* parent)
    : TfmSingle(parent), m_ui(ui), m_insert(std::move(insert)) {
    setObjectName(QStringLiteral("TfmLoadrep"));
    setWindowTitle(QStringLiteral("Загрузка описания отчета"));
    auto* row = new QHBoxLayout(clientPanel());
    m_fileLabel = new QLabel(QStringLiteral("Выберите имя файла"), clientPanel());
    m_fileLabel->setObjectName(QStringLiteral("FileLabel"));
    m_fileLabel->setMinimumWidth(320);
    m_fileLabel->setFrameShape(QFrame::StyledPanel);
    auto* choose = new QToolButton(clientPanel());
    m_choose = choose;
    choose->setObjectName(QStringLiteral("ChooseBtn"));
    choose->setText(QStringLiteral("..."));
    choose->setAccessibleName(QStringLiteral("Выберите название отчета"));
    connect(choose, &QToolButton::clicked, this, &TfmLoadrep::chooseFile);
    row->addWidget(m_fileLabel, 1);
    row->addWidget(choose);
    okButton()->setText(QStringLiteral("&Загрузить"));
    // With both default flags off, Enter does not press "Загрузить", so a load happens only on a
    // deliberate click.
    okButton()->setDefault(false);
    okButton()->setAutoDefault(false);
    okButton()->setObjectName(QStringLiteral("LoadBtn"));
    cancelButton()->setText(QStringLiteral("Закрыть"));
    // Removes every connection from the OK button to this window, so that a click runs only load()
    // below.
    disconnect(okButton(), nullptr, this, nullptr);
    connect(okButton(), &QPushButton::clicked, this, [this] { load(); });
}

void TfmLoadrep::showEvent(QShowEvent* event) {
    TfmSingle::showEvent(event);
    m_choose->setFocus(); // a file is chosen first
}

void TfmLoadrep::setFileName(const QString& file) {
    m_file = file;
    // An empty name brings back the prompt text instead of a blank label.
    m_fileLabel->setText(file.isEmpty() ? QStringLiteral("Выберите имя файла") : file);
}

void TfmLoadrep::chooseFile() {
    forms::FileRequest r;
    r.caption = QStringLiteral("Выберите название отчета");
    // With no file chosen yet, the directory is left empty for the file dialog to pick.
    r.directory = m_file.isEmpty() ? QString() : QFileInfo(m_file).path();
    r.filter = QStringLiteral("Файлы запросов (*.sql);;Файлы отчетов (*.frf);;Все файлы (*.*)");
    r.confirmOverwrite = false;
    const QString chosen = m_ui.openFile(r);
    if (!chosen.isEmpty())
        setFileName(chosen);
}

// Returns false when no file is chosen or the guarded load fails; true after the description is
// handed to the insert callback.
bool TfmLoadrep::load() {
    if (m_file.isEmpty()) {
        m_ui.error(QStringLiteral("Невозможно загрузить описание отчета!!!"));
        return false;
    }
    // Both the loading and the callback run inside guarded(), so a failure in either skips the
    // success message.
    if (!m_ui.guarded([this] { m_insert(report::loadDescription(m_file)); }))
        return false;
    m_ui.message(QStringLiteral("Отчет успешно загружен"));
    return true;
}

} // namespace reports
