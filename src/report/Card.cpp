// The card of preventive vaccinations: its names, its built-in form and its print run.
#include "report/Card.h"

#include "data/Dataset.h"
#include "data/Dialect.h"
#include "report/DataTable.h"
#include "report/Descriptions.h"
#include "report/FormXml.h"
#include "report/ReportError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace report {

namespace {

// A text object at the given rectangle, left-aligned and vertically centered, size 9 and regular
// weight unless given.
ReportObject textObject(double x, double y, double w, double h, const QString& text, double size = 9,
                        bool bold = false) {
    ReportObject o;
    o.rect = QRectF(x, y, w, h);
    o.text = text;
    o.font.size = size;
    o.font.bold = bold;
    o.align = Qt::AlignLeft | Qt::AlignVCenter;
    return o;
}

// A table cell at the top of its band, framed on all sides. Header cells are bold, centered, grey
// and of fixed height; data cells are left-aligned and stretch with their text.
ReportObject cell(double x, double w, double h, const QString& text, bool header) {
    ReportObject o = textObject(x, 0, w, h, text, 8, header);
    o.frame = FrameAll;
    o.align = (header ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    if (header)
        o.fill = QColor(0xee, 0xee, 0xee);
    o.stretch = !header;
    return o;
}

// One table column: its width, its header text, its value expression over frDS fields, and its
// display format, empty for none.
struct Column {
    double width;
    const char* title;
    const char* value;
    const char* format;
};

// The columns of the vaccination table, as the official card has them.
constexpr Column columns[] = {
    {20, "Дата", "[frDS.PRI_DATE]", "dd.MM.yyyy"},
    {14, "Возраст", "[YEARSOLD(frDS.DATAR, frDS.PRI_DATE)]", ""},
    {33, "Вид прививки", "[frDS.NAME]", ""},
    {38, "Препарат", "[frDS.GRNAME]", ""},
    {11, "Доза", "[frDS.DOZA]", ""},
    {20, "Серия", "[frDS.SERIA]", ""},
    {25, "Реакция общая", "[frDS.RO_NAME]", ""},
    {25, "Реакция местная", "[frDS.RM_NAME]", ""},
};

// condition stays empty except for the group header, whose band starts again whenever that
// expression changes.
Band makeBand(BandType type, double height, QList<ReportObject> objects, const QString& condition = {}) {
    Band b;
    b.type = type;
    b.height = height;
    b.condition = condition;
    b.objects = std::move(objects);
    return b;
}

} // namespace

// The name is trimmed and split on runs of spaces; missing words become empty and words after the
// third are dropped, e.g. " Иванов  Петр " gives surname Иванов, name Петр and an empty
// patronymic. Only a sex that converts to the integer 1 gives М; anything else, including null or
// text, gives Ж.
CardNames cardNames(const QString& fio, const QVariant& sex) {
    static const QRegularExpression spaces(QStringLiteral(" +"));
    const QStringList words = fio.trimmed().split(spaces, Qt::SkipEmptyParts);
    CardNames n;
    n.surname = words.value(0);
    n.name = words.value(1);
    n.patronymic = words.value(2);
    bool ok = false;
    const int s = sex.toInt(&ok);
    n.sex = ok && s == 1 ? QStringLiteral("М") : QStringLiteral("Ж");
    return n;
}

// The variable names match the bracketed placeholders the forms use, such as [Фамилия].
void addCardVariables(ReportInputs& inputs, const CardNames& n) {
    inputs.setVariable(QStringLiteral("Фамилия"), n.surname);
    inputs.setVariable(QStringLiteral("Имя"), n.name);
    inputs.setVariable(QStringLiteral("Отчество"), n.patronymic);
    inputs.setVariable(QStringLiteral("Пол"), n.sex);
}

// The form used when the folder has no card form file. It has a title with the person's details,
// column titles repeated on each page, a group header for each change of NAMEINF, one row per
// vaccination, a summary and a page footer.
Form builtInCardForm() {
    Form f;
    f.title = QStringLiteral("Карта профилактических прививок");
    f.margins = QMarginsF(12, 10, 12, 10);
    ReportObject stamp = textObject(116, 0, 70, 16,
                                    QStringLiteral("Медицинская документация\nФорма № 063/у\n"
                                                   "Утверждена Минздравом СССР\n04.10.80 г. № 1030"),
                                    7);
    stamp.align = Qt::AlignRight | Qt::AlignTop;
    ReportObject institution = textObject(0, 0, 80, 12, QStringLiteral("Наименование учреждения\n"), 7);
    institution.frame = FrameBottom;
    ReportObject heading =
        textObject(0, 18, 186, 8, QStringLiteral("КАРТА ПРОФИЛАКТИЧЕСКИХ ПРИВИВОК"), 13, true);
    heading.align = Qt::AlignCenter;
    ReportObject address = textObject(0, 46, 186, 6, QStringLiteral("5. Домашний адрес: [frDS.ADDRESS]"), 10);
    address.stretch = true;
    const Band title = makeBand(
        BandType::ReportTitle, 58,
        {institution, stamp, heading, textObject(0, 28, 186, 6, QStringLiteral("1. Фамилия: [Фамилия]"), 10),
         textObject(0, 34, 93, 6, QStringLiteral("2. Имя: [Имя]"), 10),
         textObject(93, 34, 93, 6, QStringLiteral("3. Отчество: [Отчество]"), 10),
         textObject(0, 40, 93, 6, QStringLiteral("4. Дата рождения: [FORMAT(frDS.DATAR, 'dd.MM.yyyy')]"), 10),
         textObject(93, 40, 93, 6, QStringLiteral("Пол: [Пол]"), 10), address});
    QList<ReportObject> head, row;
    double x = 0;
    // Cells are laid left to right. The eight widths sum to 186, the width of the title's objects,
    // and x ends at that total.
    for (const Column& c : columns) {
        head.append(cell(x, c.width, 10, QString::fromUtf8(c.title), true));
        ReportObject v = cell(x, c.width, 6, QString::fromUtf8(c.value), false);
        v.format = QString::fromUtf8(c.format);
        row.append(v);
        x += c.width;
    }
    // The group line spans the whole table, x wide, so it sits above the columns.
    ReportObject group = cell(0, x, 6, QStringLiteral("Прививки против: [frDS.NAMEINF]"), false);
    group.font.bold = true;
    group.fill = QColor(0xf4, 0xf4, 0xf4);
    // COUNT() is 0 only when there are no rows, and the text is then printed once in the summary.
    ReportObject none = textObject(0, 2, 186, 6, QStringLiteral("[IF(COUNT() = 0, 'Прививок нет', '')]"), 10);
    ReportObject page = textObject(0, 0, 186, 5, QStringLiteral("Страница [PAGE] из [TOTALPAGES]"), 7);
    page.align = Qt::AlignRight | Qt::AlignVCenter;
    f.bands = {title,
               makeBand(BandType::PageHeader, 10, head),
               makeBand(BandType::GroupHeader, 6, {group}, QStringLiteral("frDS.NAMEINF")),
               makeBand(BandType::MasterData, 6, row),
               makeBand(BandType::Summary, 10, {none}),
               makeBand(BandType::PageFooter, 5, {page})};
    return f;
}

Form builtInCertificateForm() {
    Form f;
    f.title = QStringLiteral("Сертификат о профилактических прививках");
    f.margins = QMarginsF(12, 10, 12, 10);
    ReportObject heading =
        textObject(0, 0, 186, 10, QStringLiteral("СЕРТИФИКАТ О ПРОФИЛАКТИЧЕСКИХ ПРИВИВКАХ"), 14, true);
    heading.align = Qt::AlignCenter;
    const Band title = makeBand(
        BandType::ReportTitle, 36,
        {heading,
         textObject(0, 14, 186, 6, QStringLiteral("Фамилия, имя, отчество: [Фамилия] [Имя] [Отчество]"), 11),
         textObject(0, 20, 120, 6, QStringLiteral("Дата рождения: [FORMAT(frDS.DATAR, 'dd.MM.yyyy')]"), 11),
         textObject(120, 20, 66, 6, QStringLiteral("Пол: [Пол]"), 11),
         textObject(0, 28, 186, 6, QStringLiteral("Сведения о профилактических прививках"), 11, true)});
    // The certificate puts the infection into a column instead of grouping by it; its six widths
    // also sum to 186.
    static constexpr Column certColumns[] = {
        {22, "Дата", "[frDS.PRI_DATE]", "dd.MM.yyyy"},
        {38, "Инфекция", "[frDS.NAMEINF]", ""},
        {22, "Вид прививки", "[frDS.NAME]", ""},
        {50, "Вакцина", "[frDS.GRNAME]", ""},
        {16, "Доза", "[frDS.DOZA]", ""},
        {38, "Серия", "[frDS.SERIA]", ""},
    };
    QList<ReportObject> head, row;
    double x = 0;
    for (const Column& c : certColumns) {
        head.append(cell(x, c.width, 8, QString::fromUtf8(c.title), true));
        ReportObject v = cell(x, c.width, 6, QString::fromUtf8(c.value), false);
        v.format = QString::fromUtf8(c.format);
        row.append(v);
        x += c.width;
    }
    ReportObject none = textObject(0, 2, 186, 6, QStringLiteral("[IF(COUNT() = 0, 'Прививок нет', '')]"), 10);
    ReportObject sign =
        textObject(0, 12, 186, 6, QStringLiteral("Подпись врача ____________________   М.П."), 10);
    ReportObject page = textObject(0, 0, 186, 5, QStringLiteral("Страница [PAGE] из [TOTALPAGES]"), 7);
    page.align = Qt::AlignRight | Qt::AlignVCenter;
    f.bands = {title, makeBand(BandType::PageHeader, 8, head), makeBand(BandType::MasterData, 6, row),
               makeBand(BandType::Summary, 20, {none, sign}), makeBand(BandType::PageFooter, 5, {page})};
    return f;
}

// The query file, the form file, the built-in form used when that file is missing, and the suffix
// for error texts.
PersonReportFiles cardFiles() {
    return {QStringLiteral("63.sql"), QStringLiteral("Карта.frf"), &builtInCardForm,
            QStringLiteral("карта не напечатана")};
}

PersonReportFiles certificateFiles() {
    return {QStringLiteral("Сертификат.sql"), QStringLiteral("Сертификат.frf"), &builtInCertificateForm,
            QStringLiteral("сертификат не напечатан")};
}

CardReport::CardReport(db::Connection& connection, const QString& folder, int personId, const QString& fio,
                       const QVariant& sex, const PersonReportFiles& files)
    : m_names(cardNames(fio, sex)) {
    const QDir dir(folder);
    // Every error below ends with this suffix, e.g. "...; карта не напечатана".
    const QString notPrinted = QStringLiteral("; ") + files.notPrinted;
    QFile sqlFile(dir.filePath(files.query));
    if (!sqlFile.exists())
        throw ReportError(QStringLiteral("Не найден файл запроса %1").arg(sqlFile.fileName()) + notPrinted);
    if (!sqlFile.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Не удалось прочитать файл %1").arg(sqlFile.fileName()) +
                          notPrinted);
    const QString text = decodeQueryText(sqlFile.readAll()).trimmed();
    const QStringList params = data::dialect::parameterNames(text);
    // The query must declare at least one parameter; only the first is bound, to the person's ID.
    if (text.isEmpty() || params.isEmpty())
        throw ReportError(
            QStringLiteral(
                "В файле %1 нет параметра, которому передается код пациента (например, where ID=:ID)")
                .arg(files.query) +
            notPrinted);
    QFile formFile(dir.filePath(files.form));
    // A form file present in the folder takes the place of the built-in form; a missing file falls
    // back to it, but a file that cannot be read fails.
    if (formFile.exists()) {
        if (!formFile.open(QIODevice::ReadOnly))
            throw ReportError(QStringLiteral("Не удалось прочитать файл %1").arg(formFile.fileName()) +
                              notPrinted);
        m_form = formFromXml(formFile.readAll());
    } else {
        m_form = files.builtIn();
    }
    // The rows are read once, at construction, so build can run repeatedly over the same rows.
    m_rows = std::make_unique<data::Dataset>(connection, QStringLiteral("qu63"), data::Kind::Lookup);
    m_rows->setSql(text.split(QLatin1Char('\n')));
    m_rows->declareParam(params.first(), QMetaType::Int, personId);
    m_rows->open();
}

CardReport::~CardReport() = default;

// The rows are bound as frDS and the names as variables, the names both forms refer to.
PreparedReport CardReport::build() const {
    const DatasetTable rows(*m_rows);
    ReportInputs in;
    in.addTable(QStringLiteral("frDS"), rows);
    addCardVariables(in, m_names);
    return buildReport(m_form, in);
}

} // namespace report
