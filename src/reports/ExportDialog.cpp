// The export dialog: the format, the file, and the choices remembered for the next export.
#include "reports/ExportDialog.h"

#include "forms/Ui.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

struct Choice {
    report::ExportFormat format;
    const char* caption;
};
constexpr Choice choices[] = {
    {report::ExportFormat::Csv, "Текст CSV, разделитель «;»"},
    {report::ExportFormat::Xls, "Лист Microsoft Excel 4.0 (.xls)"},
    {report::ExportFormat::Xlsx, "Книга Excel (.xlsx)"},
    {report::ExportFormat::Html, "Страница HTML"},
};

// The file name with the format's suffix: another format's suffix is replaced, any other text
// after a dot is kept as part of the name.
QString withSuffix(const QString& path, report::ExportFormat format) {
    const QFileInfo f(path);
    const QString name = f.fileName();
    if (name.isEmpty())
        return path;
    static const QStringList known = {u"csv"_s, u"xls"_s, u"xlsx"_s, u"html"_s, u"htm"_s, u"pdf"_s, u"rtf"_s};
    const QString suffix = f.suffix().toLower();
    const QString base = known.contains(suffix) ? f.completeBaseName() : name;
    const QString folder = path.left(path.size() - name.size());
    return folder + base + u'.' + report::exportSuffix(format);
}

} // namespace

TfmExport::TfmExport(ExportOptions& options, forms::Ui& ui, QWidget* parent)
    : QDialog(parent), m_options(options), m_ui(ui) {
    setObjectName(QStringLiteral("TfmExport"));
    setWindowTitle(QStringLiteral("Экспорт"));
    setMinimumWidth(520); // the whole path shows
    auto* layout = new QVBoxLayout(this);
    m_formats = new QButtonGroup(this);
    for (const Choice& c : choices) {
        auto* b = new QRadioButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QStringLiteral("Format") + report::exportSuffix(c.format));
        m_formats->addButton(b, int(c.format));
        layout->addWidget(b);
    }
    auto* form = new QFormLayout;
    auto* row = new QHBoxLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("FileEdit"));
    m_file->setAccessibleName(QStringLiteral("Файл"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("BrowseBtn"));
    browse->setAccessibleName(QStringLiteral("Выбрать файл"));
    connect(browse, &QPushButton::clicked, this, &TfmExport::browse);
    row->addWidget(m_file, 1);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Файл"), row);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Экспорт"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("OkBtn"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("CancelBtn"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfmExport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfmExport::reject);
    layout->addWidget(buttons);

    const QString folder = options.folder.isEmpty() ? QDir::homePath() : options.folder;
    m_file->setText(QDir(folder).filePath(options.baseName));
    setFormat(options.format);
    // The arrows move from the format remembered, not from the first one in the list.
    if (QAbstractButton* chosen = m_formats->checkedButton())
        chosen->setFocus();
    connect(m_formats, &QButtonGroup::idClicked, this, [this] { setPath(m_file->text()); });
}

report::ExportFormat TfmExport::format() const {
    return report::ExportFormat(m_formats->checkedId());
}

void TfmExport::setFormat(report::ExportFormat format) {
    if (QAbstractButton* b = m_formats->button(int(format)))
        b->setChecked(true);
    setPath(m_file->text());
}

void TfmExport::setPath(const QString& path) {
    // The file name follows the chosen format's suffix.
    m_file->setText(withSuffix(path.trimmed(), format()));
}

QString TfmExport::path() const {
    // A name typed without the suffix is written with it, not as a bare name.
    return withSuffix(m_file->text().trimmed(), format());
}

void TfmExport::browse() {
    forms::FileRequest r;
    r.caption = QStringLiteral("Экспорт");
    r.directory = QFileInfo(path()).path();
    r.fileName = QFileInfo(path()).fileName();
    r.defaultSuffix = report::exportSuffix(format());
    r.filter = QStringLiteral("(*.%1)").arg(r.defaultSuffix);
    const QString chosen = m_ui.saveFile(r);
    if (chosen.isEmpty())
        return;
    setPath(chosen);
    m_confirmed = path(); // the file dialog has asked about replacing it
}

void TfmExport::accept() {
    if (QFileInfo(path()).fileName().isEmpty()) {
        m_ui.error(QStringLiteral("Укажите имя файла"));
        return;
    }
    const QFileInfo file(path());
    if (!file.absoluteDir().exists()) {
        m_ui.error(u"Папка %1 не найдена"_s.arg(QDir::toNativeSeparators(file.absolutePath())));
        return;
    }
    // The export replaces the file: one that is there already is replaced only when asked.
    if (file.exists() && path() != m_confirmed &&
        !m_ui.ask(u"Файл %1 уже существует. Заменить его?"_s.arg(file.fileName())))
        return;
    m_file->setText(path());
    QDialog::accept();
}

void TfmExport::done(int result) {
    if (result == QDialog::Accepted) {
        m_options.format = format();
        m_options.folder = QFileInfo(path()).absolutePath();
        m_options.baseName = QFileInfo(path()).completeBaseName();
    }
    QDialog::done(result);
}

} // namespace reports
