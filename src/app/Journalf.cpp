/*
 * A journal browser dialog. refresh turns the filter boxes into a db::journal::Filter, reads the
 * entries into m_entries and fills the upper grid with one row per entry. Moving the current row
 * calls showDetails, which lists each column's old and new value in the lower grid and enables the
 * restore button only for a deleted PRI row. restoreVaccination asks first, restores through
 * db::journal, reports the id it got back and reads the journal again. m_entries and the upper
 * grid's rows share indices, and every lookup by current row relies on that.
 */
#include "app/Journalf.h"

#include "app/DatePicker.h"
#include "data/RunValues.h"
#include "db/schema/Journal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace {

QString changeText(const QString& change) {
    if (change == QLatin1String("insert"))
        return u"добавление"_s;
    if (change == QLatin1String("update"))
        return u"изменение"_s;
    if (change == QLatin1String("delete"))
        return u"удаление"_s;
    // Any other change name is shown as it is stored.
    return change;
}

bool isDeletedVaccination(const db::journal::Entry& e) {
    // The table name is compared without regard to case, the change name exactly.
    return e.table.compare(QLatin1String("PRI"), Qt::CaseInsensitive) == 0 &&
           e.change == QLatin1String("delete");
}

QTableWidget* table(const QStringList& headers, const QString& name, QWidget* parent) {
    auto* t = new QTableWidget(0, int(headers.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headers);
    // Both grids are read-only and select one whole row at a time; the last column takes the spare
    // width.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void setRow(QTableWidget* t, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c)
        t->setItem(row, c, new QTableWidgetItem(cells.at(c)));
}

// One column's value as people read it: a date day first.
QString valueText(const QString& table, const QList<db::journal::Value>& values, const QString& column) {
    for (const db::journal::Value& v : values) {
        if (v.column != column)
            continue;
        // This takes valuesText of the one value and drops as many characters as the column name
        // plus one; what remains is the value alone.
        const QString text = db::journal::valuesText({v}).mid(column.size() + 1);
        const db::schema::Column* c = db::schema::findColumn(table, column);
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (c && (c->type == db::schema::Type::Date || c->type == db::schema::Type::DateTime) && d.isValid())
            return d.toString(QStringLiteral("dd.MM.yyyy")) + text.mid(10);
        return text;
    }
    // A column absent from this side of the change gives an empty cell.
    return {};
}

} // namespace

TfmJournal::TfmJournal(data::TdmS& dm, forms::Ui& ui, int personId, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_ui(ui), m_from(new DatePicker(this)), m_to(new DatePicker(this)),
      m_login(new QLineEdit(this)), m_table(new QComboBox(this)), m_person(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TfmJournal"));
    setWindowTitle(personId ? u"История изменений"_s : u"Журнал изменений"_s);
    m_from->lineEdit()->setObjectName(QStringLiteral("FromDateEdit"));
    m_to->lineEdit()->setObjectName(QStringLiteral("ToDateEdit"));
    m_from->lineEdit()->setAccessibleName(u"С даты"_s);
    m_to->lineEdit()->setAccessibleName(u"По дату"_s);
    m_login->setObjectName(QStringLiteral("LoginEdit"));
    m_table->setObjectName(QStringLiteral("TableCombo"));
    m_person->setObjectName(QStringLiteral("PersonEdit"));
    // Only positive ids can be typed; an empty box reads as 0 in refresh.
    m_person->setValidator(new QIntValidator(1, 2147483647, m_person));
    // The first item carries an empty table name as its data; each of the others carries a
    // journalled table's name.
    m_table->addItem(u"(все)"_s, QString());
    for (const db::schema::JournalledTable& t : db::schema::journalledTables())
        m_table->addItem(QString::fromUtf8(t.table->name), QString::fromUtf8(t.table->name));

    auto* filters = new QFormLayout;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    filters->addRow(label("&1 - С даты:", m_from->lineEdit()), m_from);
    filters->addRow(label("&2 - По дату:", m_to->lineEdit()), m_to);
    filters->addRow(label("&3 - Пользователь:", m_login), m_login);
    filters->addRow(label("&4 - Таблица:", m_table), m_table);
    filters->addRow(label("&5 - Ид.№ пациента:", m_person), m_person);
    auto* refreshBtn = new QPushButton(u"&Обновить (F5)"_s, this);
    refreshBtn->setObjectName(QStringLiteral("RefreshBtn"));
    refreshBtn->setAutoDefault(false);
    filters->addRow(QString(), refreshBtn);

    m_list =
        table({u"Время"_s, u"Пользователь"_s, u"Таблица"_s, u"Ключ"_s, u"Изменение"_s, u"Было"_s, u"Стало"_s},
              QStringLiteral("JournalGrid"), this);
    m_list->setAccessibleName(u"Изменения"_s);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_details = table({u"Поле"_s, u"Было"_s, u"Стало"_s}, QStringLiteral("ValuesGrid"), this);
    m_details->setAccessibleName(u"Было и стало"_s);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_list);
    split->addWidget(m_details);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    m_restore = new QPushButton(u"&Восстановить прививку"_s, this);
    m_restore->setObjectName(QStringLiteral("RestoreBtn"));
    m_restore->setAutoDefault(false);
    auto* close = new QPushButton(u"&Закрыть"_s, this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* all = new QVBoxLayout(this);
    all->addLayout(filters);
    all->addWidget(split, 1);
    all->addLayout(buttons);
    resize(1000, 640);

    const data::RunValues& run = dm.run();
    // A person's history starts with both dates empty, so date() passes invalid dates to the
    // filter. The whole journal starts with the run's period instead.
    m_from->setDate(personId ? QDate() : run.PeriodBegin);
    m_to->setDate(personId ? QDate() : run.CurrentDate);
    if (personId) {
        m_person->setText(QString::number(personId));
        // The person cannot be changed in a history window.
        m_person->setReadOnly(true);
    }

    connect(refreshBtn, &QPushButton::clicked, this, &TfmJournal::refresh);
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &TfmJournal::refresh);
    connect(m_restore, &QPushButton::clicked, this, &TfmJournal::restoreVaccination);
    connect(close, &QPushButton::clicked, this, &TfmJournal::reject);
    connect(m_list, &QTableWidget::currentCellChanged, this, &TfmJournal::showDetails);
    // The list is filled once before the dialog shows.
    refresh();
    m_list->setFocus();
}

void TfmJournal::refresh() {
    db::journal::Filter f;
    f.from = m_from->date();
    f.to = m_to->date();
    f.login = m_login->text().trimmed();
    f.table = m_table->currentData().toString();
    // toInt of an empty box gives 0, the value the constructor uses for the whole journal.
    f.personId = m_person->text().toInt();
    m_ui.guarded([&] { m_entries = db::journal::read(m_dm.connection(), f); });
    m_list->setRowCount(int(m_entries.size()));
    for (int i = 0; i < m_entries.size(); ++i) {
        const db::journal::Entry& e = m_entries.at(i);
        setRow(m_list, i,
               {e.at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), e.login, e.table, e.key,
                changeText(e.change), db::journal::valuesText(e.oldValues),
                db::journal::valuesText(e.newValues)});
    }
    // The values stand whole below, side by side; the list shows their beginnings.
    for (int c = 0; c < 5; ++c)
        m_list->resizeColumnToContents(c);
    // Column 5 holds the old values and is fixed at 320 pixels; column 6 takes the rest as the
    // last section.
    m_list->setColumnWidth(5, 320);
    if (!m_entries.isEmpty())
        m_list->setCurrentCell(int(m_entries.size()) - 1, 0);
    // This is called directly because setCurrentCell emits nothing when the list is empty or the
    // cell is already current. The details and the restore button must still follow the new
    // entries.
    showDetails();
}

void TfmJournal::showDetails() {
    const int row = m_list->currentRow();
    const db::journal::Entry* e = row >= 0 && row < m_entries.size() ? &m_entries.at(row) : nullptr;
    m_restore->setEnabled(e && isDeletedVaccination(*e));
    m_details->setRowCount(0);
    if (!e)
        return;
    QStringList columns;
    // Column names are kept in the order they first appear, old values before new: old {A, B} and
    // new {B, C} give A, B, C.
    for (const auto* values : {&e->oldValues, &e->newValues})
        for (const db::journal::Value& v : *values)
            if (!columns.contains(v.column))
                columns << v.column;
    m_details->setRowCount(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i)
        setRow(m_details, i,
               {columns.at(i), valueText(e->table, e->oldValues, columns.at(i)),
                valueText(e->table, e->newValues, columns.at(i))});
    m_details->resizeColumnToContents(0);
    m_details->setColumnWidth(1, 380);
}

void TfmJournal::restoreVaccination() {
    const int row = m_list->currentRow();
    // The row is checked again because the method is public and can be called with any row
    // current.
    if (row < 0 || row >= m_entries.size() || !isDeletedVaccination(m_entries.at(row)))
        return;
    const qint64 id = m_entries.at(row).id;
    if (!m_ui.ask(u"Восстановить удалённую прививку?"_s))
        return;
    int restored = 0;
    // When guarded reports failure, no message is shown and the list is not read again.
    if (!m_ui.guarded([&] { restored = db::journal::restoreDeletedVaccination(m_dm.connection(), id); }))
        return;
    m_ui.message(u"Прививка восстановлена (Ид.№ %1)"_s.arg(restored));
    // The journal is read again with the same filters.
    refresh();
}

void showPersonHistory(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    const int id = dm.quPeople().value(QStringLiteral("ID")).toInt();
    // With no person loaded (an ID of 0 or none at all), nothing opens.
    if (id <= 0)
        return;
    TfmJournal w(dm, ui, id, parent);
    ui.exec(w);
}

} // namespace app
