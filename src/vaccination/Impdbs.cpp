// The import window "Обновление справочников".
#include "vaccination/Impdbs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace vaccination {

namespace {
// Used as the chooser's caption, the field's placeholder and the accessible name of both controls.
const char kChooseFile[] = "Выберите имя файла реестра населения";
} // namespace

TfmImport::TfmImport(data::TdmS& dm, forms::Ui& ui, QWidget* parent)
    : forms::TfmSingle(parent), m_dm(dm), m_ui(ui) {
    setObjectName(QStringLiteral("TfmImport"));
    setWindowTitle(QStringLiteral("Обновление справочников"));
    QWidget* panel = clientPanel();
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* fileRow = new QHBoxLayout;
    m_file = new QLineEdit(panel);
    m_file->setObjectName(QStringLiteral("FileEdit"));
    m_file->setReadOnly(true);
    m_file->setPlaceholderText(QString::fromUtf8(kChooseFile));
    m_file->setAccessibleName(QString::fromUtf8(kChooseFile));
    m_file->setMinimumWidth(420);
    m_fileButton = new QToolButton(panel);
    m_fileButton->setObjectName(QStringLiteral("FileBtn"));
    m_fileButton->setText(QStringLiteral("..."));
    m_fileButton->setAccessibleName(QString::fromUtf8(kChooseFile));
    connect(m_fileButton, &QToolButton::clicked, this, &TfmImport::chooseFile);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_fileButton);
    grid->addLayout(fileRow, 0, 0, 1, 4);

    m_register = new QCheckBox(QStringLiteral("Реестр населения"), panel);
    m_register->setObjectName(QStringLiteral("ReestrBox"));
    m_register->setChecked(true);
    grid->addWidget(m_register, 1, 0, 1, 4);
    // Kept as the window always had it; the fund's other books are not loaded by this program.
    m_system = new QCheckBox(QStringLiteral("Системные справочники"), panel);
    m_system->setObjectName(QStringLiteral("SystemBox"));
    // Always disabled, and never read by the import.
    m_system->setEnabled(false);
    grid->addWidget(m_system, 2, 0, 1, 4);
    // Disabled and not kept in a member, so nothing reads it.
    auto* folder = new QLineEdit(panel);
    folder->setObjectName(QStringLiteral("MiacEdit"));
    folder->setReadOnly(true);
    folder->setEnabled(false);
    folder->setPlaceholderText(QStringLiteral("Выберите каталог с файлом МИАЦ"));
    folder->setToolTip(QStringLiteral("Выбор каталога"));
    grid->addWidget(folder, 3, 0, 1, 4);

    m_status = new QLabel(panel);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    m_status->setWordWrap(true);
    // Three lines high, so longer status messages fit without resizing the window.
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 3);
    grid->addWidget(m_status, 4, 0, 1, 4);
    m_current = new QLabel(panel);
    m_current->setObjectName(QStringLiteral("CurrentLabel"));
    m_total = new QLabel(panel);
    m_total->setObjectName(QStringLiteral("TotalLabel"));
    grid->addWidget(m_current, 5, 0);
    grid->addWidget(new QLabel(QStringLiteral("из"), panel), 5, 1);
    grid->addWidget(m_total, 5, 2);
    grid->setColumnStretch(3, 1);
    m_bar = new QProgressBar(panel);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    // The bar's range is a per cent, 0 to 100.
    m_bar->setRange(0, 100);
    grid->addWidget(m_bar, 6, 0, 1, 4);

    // The dialog's pair, recaptioned: "Импорт" runs the import and never closes the window.
    okButton()->setText(QStringLiteral("Импорт"));
    okButton()->setObjectName(QStringLiteral("ImportBtn"));
    // The default accept connection is removed, so "Импорт" runs the import instead of closing the
    // window.
    disconnect(okButton(), nullptr, this, nullptr);
    connect(okButton(), &QPushButton::clicked, this, &TfmImport::runImport);
    cancelButton()->setText(QStringLiteral("Выход"));
    cancelButton()->setObjectName(QStringLiteral("ExitBtn"));
    clearProgress();
}

QString TfmImport::startFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/RFoms");
}

QString TfmImport::fileName() const {
    return m_file->text();
}

void TfmImport::setFileName(const QString& path) {
    m_file->setText(path);
}

void TfmImport::chooseFile() {
    // The file cannot be changed while an import runs.
    if (m_running)
        return;
    forms::FileRequest request;
    request.caption = QString::fromUtf8(kChooseFile);
    request.directory = startFolder();
    request.filter = QStringLiteral("Файлы DBF (*.dbf *.DBF);;Все файлы (*)");
    request.defaultSuffix = QStringLiteral("dbf");
    request.confirmOverwrite = false;
    const QString path = m_ui.openFile(request);
    if (!path.isEmpty())
        setFileName(path);
    clearProgress(); // as whenever the window becomes active again
}

void TfmImport::clearProgress() {
    m_bar->setValue(0);
    m_current->clear();
    m_total->clear();
    // -1 matches no real per cent, so the next progress call counts as a change and redraws.
    m_shownPercent = -1;
    m_sinceRepaint.start();
}

void TfmImport::showEvent(QShowEvent* event) {
    forms::TfmSingle::showEvent(event);
    // A window shown again clears old progress unless an import is still running.
    if (!m_running)
        clearProgress();
}

void TfmImport::showProgress(int current, int total) {
    // The window shows every per cent and takes input every few hundred records: redrawn for
    // each of a million records, it would take longer than the load.
    const int percent = data::progressPercent(current, total);
    // A new per cent, the first record and the last record always redraw.
    const bool moved = percent != m_shownPercent || current == total || current == 0;
    // Otherwise only every 256th record goes on; record 300 returns here, record 512 goes on.
    if (!moved && current % 256 != 0)
        return;
    // Between per cent steps the labels are redrawn at most every 100 ms; otherwise only events
    // are processed.
    if (moved || m_sinceRepaint.elapsed() >= 100) {
        m_shownPercent = percent;
        m_total->setText(QString::number(total));
        m_current->setText(current > 0 ? QString::number(current) : QString());
        m_bar->setValue(percent);
        m_sinceRepaint.start();
    }
    // Processing events here lets "Выход" or the frame's close reach done() while the import runs.
    QCoreApplication::processEvents();
}

void TfmImport::runImport() {
    // An unchecked "Реестр населения" leaves nothing to import.
    if (m_running || !m_register->isChecked())
        return;
    // m_stop is reset so an abandoned earlier run does not stop this one.
    m_running = true;
    m_stop = false;
    okButton()->setEnabled(false);
    m_fileButton->setEnabled(false);
    m_register->setEnabled(false);
    // The import runs on the connection and procedures of the data module.
    data::RegisterImport import(m_dm.connection(), m_dm.procedures());
    import.onStatus = [this](const QString& s) { m_status->setText(s);
    QCoreApplication::processEvents();
};
import.onProgress = [this](int current, int total) { showProgress(current, total);
}; // namespace vaccination
import.stopRequested = [this] { return m_stop;
}
;
// run() returns only when the file is done or stopped; the callbacks keep the window responsive in
// the meantime.
m_report = import.run(fileName());
m_status->setText(m_report.status);
m_current->clear();
m_total->clear();
m_running = false;
okButton()->setEnabled(true);
m_fileButton->setEnabled(true);
m_register->setEnabled(true);
// A close asked for during the run is carried out now, with Rejected, once the controls are
// restored.
if (m_closeAfter) {
    forms::TfmSingle::done(QDialog::Rejected);
    return;
}
// One message for the whole file, whatever went wrong with it.
if (!m_report.ok())
    m_ui.error(m_report.status);
}

void TfmImport::done(int result) {
    // While importing, a close only asks once; m_closeAfter keeps a second close from asking
    // again.
    if (m_running) {
        // Closed between records: the load is abandoned only when the user says so, and then
        // the window closes once the register has been left as it was.
        if (!m_closeAfter && m_ui.ask(QStringLiteral(
                                 "Идет загрузка реестра населения. Прервать ее? Реестр останется прежним.")))
            m_stop = m_closeAfter = true;
        // The window never closes mid-run; if the user agrees, stopRequested sees m_stop and
        // runImport closes the window after run() returns.
        return;
    }
    forms::TfmSingle::done(result);
}

} // namespace vaccination
