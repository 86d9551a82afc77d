// The patient list "Работа с медицинскими картами амбулаторного больного".
#include "registry/Peoplef.h"

#include "forms/GroupGrid.h"
#include "forms/PrintCard.h"
#include "forms/UpperCase.h"
#include "registry/ColumnSetup.h"
#include "registry/Dfiltr.h"
#include "registry/GridExport.h"
#include "registry/PatientList.h"
#include "registry/Pedit.h"
#include "registry/RegisterTakeover.h"
#include "registry/Vybreestr.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTreeView>

namespace registry {

namespace {

// Builds the list's columns from a fixed table, in table order, so an index into m_columns is the
// table row. Each entry is field, caption, display kind, the flag passed on as GridColumn's fifth
// member, and width; every column is appended with its last flag set to true.
forms::GridColumns patientColumns() {
    using Show = forms::GridColumn::Show;
    struct C {
        const char* field;
        const char* caption;
        Show show;
        bool count;
        int width;
    };
    // Static, so the table is built once; its UTF-8 strings are turned into QString on every call
    // of patientColumns.
    static const C cols[] = {
        {"FIO", "Ф.И.О.", Show::Text, false, 220},
        {"PEREP", "Перепись", Show::Check, false, 60},
        {"DATAR", "Дата рожд.", Show::Date, false, 80},
        {"NKART", "№ карты", Show::Number, false, 60},
        {"ADDRESS", "Адрес", Show::Text, false, 220},
        {"UCH_NAME", "Участок", Show::Text, true, 80},
        {"RABPARENTNAME", "Место работы/учебы", Show::Text, true, 150},
        {"SPRGRORG_NAME", "Группа внутри учрежд.", Show::Text, true, 120},
        {"SPRRAB_NAME", "Отделение", Show::Text, true, 120},
        {"ST_NAME", "Вид обслуж-я", Show::Text, true, 100},
        {"ORG_NAME", "ЛПУ", Show::Text, true, 120},
        {"RN_NAME", "Район ЛПУ", Show::Text, true, 100},
        {"CITY_NAME", "Нас.пункт", Show::Text, true, 100},
        {"STREET_NAME", "Улица", Show::Text, true, 120},
        {"HOUSE", "Дом", Show::Number, true, 40},
        {"IND_HOUSE", "Корп.", Show::Text, false, 40},
        {"ROOM", "Кв.", Show::Number, false, 40},
        {"IND_ROOM", "Кв/", Show::Text, false, 40},
        {"NUMBER", "№ полиса", Show::Number, false, 90},
        {"SMO_NAME", "СМО", Show::Text, true, 120},
        {"STATUS_NAME", "Статус", Show::Text, true, 100},
        {"RABTYPENAME", "Тип организации", Show::Text, true, 110},
        {"DPU", "Взят", Show::Date, false, 80},
        {"DSU", "Снят", Show::Date, false, 80},
        {"SNAT_NAME", "Причина снятия", Show::Text, true, 110},
        {"GRZ_NAME", "Группа здоровья", Show::Text, true, 100},
        {"GRISK", "Гр.риска", Show::Check, false, 60},
    };
    forms::GridColumns out;
    for (const C& c : cols)
        out.append(
            {QString::fromUtf8(c.field), QString::fromUtf8(c.caption), c.width, c.show, c.count, true});
    return out;
}

} // namespace

// Lays out the search panel, binds the read-only list to quVk with m_columns, then renames,
// replaces or adds the window's commands and places them on the bars. updateCommands runs last,
// after every command exists.
TfmPeople::TfmPeople(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : forms::TfmDB(dm, ui, parent) {
    setObjectName(QStringLiteral("TfmPeople"));
    setWindowTitle(QStringLiteral("Работа с медицинскими картами амбулаторного больного"));
    setPrintTitle(QStringLiteral("Список"));
    setWindowState(windowState() | Qt::WindowMaximized);

    // The search panel across the top.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("SearchPanel"));
    auto* row = new QHBoxLayout(panel);
    row->addWidget(new QLabel(QStringLiteral("Введите строку для поиска"), panel));
    m_search = new QLineEdit(panel);
    m_search->setObjectName(QStringLiteral("SBtn"));
    m_search->setToolTip(QStringLiteral("Выбор медицинских карт"));
    m_search->setMinimumWidth(280);
    // Two routes start the same search: the arrow button inside the box and Return in the box.
    QAction* go =
        m_search->addAction(style()->standardIcon(QStyle::SP_ArrowRight), QLineEdit::TrailingPosition);
    go->setObjectName(QStringLiteral("SBtnButton"));
    connect(go, &QAction::triggered, this, &TfmPeople::search);
    connect(m_search, &QLineEdit::returnPressed, this, &TfmPeople::search);
    // Names are searched in capitals: what is typed is raised as it comes.
    forms::typeInCapitals(*m_search);
    row->addWidget(m_search);
    // The exclusive group makes the three check boxes behave as one choice. Button ids 0 to 2
    // match the m_kinds indices that searchKind and setSearchKind read.
    auto* kinds = new QButtonGroup(panel);
    kinds->setExclusive(true);
    const char* names[] = {"CB1", "CB2", "CB3"};
    const char* captions[] = {"Ф.И.О.", "№ полиса", "№ карты"};
    for (int i = 0; i < 3; ++i) {
        m_kinds[i] = new QCheckBox(QString::fromUtf8(captions[i]), panel);
        m_kinds[i]->setObjectName(QString::fromUtf8(names[i]));
        kinds->addButton(m_kinds[i], i);
        row->addWidget(m_kinds[i]);
    }
    // Name search is the choice on opening.
    m_kinds[0]->setChecked(true);
    row->addStretch(1);
    topArea()->addWidget(panel);

    // m_columns stays a member because column setup and export read and change its visibility
    // flags after the grid is built.
    m_columns = patientColumns();
    setListDataset(dm.quVk(), m_columns);
    // ID is the field every command reads to find the current person in quVk.
    setKeyField(QStringLiteral("ID"));
    grid().setBand(QStringLiteral("Данные пациента"));
    grid().setFooterColumn(0);

    using namespace forms::commands;
    const QString editing = QString::fromUtf8(forms::menus::Editing);
    const QString file = QString::fromUtf8(forms::menus::File);
    const QString view = QString::fromUtf8(forms::menus::View);

    command(QString::fromUtf8(Insert))->setText(QStringLiteral("Ввод новой медицинской карты"));
    setHandler(QString::fromUtf8(Insert), [this] { newCard(); });
    command(QString::fromUtf8(Edit))->setText(QStringLiteral("Корректировка карты"));
    setHandler(QString::fromUtf8(Edit), [this] { correctCard(); });
    // A double click runs Edit, so it corrects the card just as Enter in the grid does.
    setDoubleClickCommand(QString::fromUtf8(Edit));
    // The card is deleted through the current person, so the list's own delete is not offered.
    command(QString::fromUtf8(Delete))->setVisible(false);
    addCommand(
        QString::fromUtf8(deleteCardCommand), QStringLiteral("Удалить карту"), editing,
        [this] { deleteCard(); }, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Saving and cancelling act on the person being edited, not on the read-only list.
    setHandler(QString::fromUtf8(Post), [this] {
        if (this->dm().quPeople().isEditing())
            this->dm().quPeople().post();
    });
    setHandler(QString::fromUtf8(Cancel), [this] {
        if (this->dm().quPeople().isEditing())
            this->dm().quPeople().cancel();
    });
    setHandler(QString::fromUtf8(Save), [this] { exportGrid(); });
    // The list is run again with whatever it holds, also after a filter that left it closed.
    setHandler(QString::fromUtf8(Refresh), [this] {
        data::Dataset& vk = this->dm().quVk();
        const QVariant id =
            vk.isActive() && vk.currentRow() >= 0 ? vk.value(QStringLiteral("ID")) : QVariant();
        vk.close();
        vk.open();
        if (!id.isNull())
            vk.locate(QStringLiteral("ID"), id);
    });
    setHandler(QString::fromUtf8(Filter), [this] { filter(); });

    addCommand(
        QString::fromUtf8(importCommand), QStringLiteral("&1 - Импорт из БД ФОМС"), editing,
        [this] { importFromRegister(); }, QKeySequence(Qt::CTRL | Qt::Key_Insert));
    // The second argument says whether the person must be loaded first. Vaccinations, exemptions,
    // serology and history pass true; the calendar passes false and opens with whatever quPeople
    // holds.
    addCommand(
        QString::fromUtf8(vaccinationsCommand), QStringLiteral("Прививки"), editing,
        [this] { personCommand(QString::fromUtf8(vaccinationsCommand), true); }, QKeySequence(Qt::Key_F1));
    addCommand(
        QString::fromUtf8(exemptionsCommand), QStringLiteral("Медотводы"), editing,
        [this] { personCommand(QString::fromUtf8(exemptionsCommand), true); }, QKeySequence(Qt::Key_F2));
    addCommand(
        QString::fromUtf8(serologyCommand), QStringLiteral("Серология"), editing,
        [this] { personCommand(QString::fromUtf8(serologyCommand), true); }, QKeySequence(Qt::Key_F3));
    addCommand(
        QString::fromUtf8(calendarCommand), QStringLiteral("Нац. календарь"), editing,
        [this] { personCommand(QString::fromUtf8(calendarCommand), false); }, QKeySequence(Qt::Key_F4));
    addCommand(
        QString::fromUtf8(printCardCommand), QStringLiteral("&2 - Печать карты"), file,
        [this] { printPersonReport(report::cardFiles()); }, QKeySequence(Qt::Key_F5));
    addCommand(
        QString::fromUtf8(printCertificateCommand), QStringLiteral("Печать сертификата"), file,
        [this] { printPersonReport(report::certificateFiles()); }, QKeySequence(Qt::CTRL | Qt::Key_F5));
    addCommand(QString::fromUtf8(columnsCommand), QStringLiteral("&3 - Настройка колонок"), view,
               [this] { showColumnSetup(); });
    addCommand(
        QString::fromUtf8(historyCommand), QStringLiteral("История изменений"), view,
        [this] { personCommand(QString::fromUtf8(historyCommand), true); }, QKeySequence(Qt::Key_F6));

    // The navigator bar gets the import and the four per-person commands, then the card deletion.
    // Empty entries stand between the groups.
    placeOnBar(QString::fromUtf8(forms::toolbars::Navigator), {{},
                                                               QString::fromUtf8(importCommand),
                                                               QString::fromUtf8(vaccinationsCommand),
                                                               QString::fromUtf8(exemptionsCommand),
                                                               QString::fromUtf8(serologyCommand),
                                                               QString::fromUtf8(calendarCommand),
                                                               {},
                                                               QString::fromUtf8(deleteCardCommand)});
    placeOnBar(QString::fromUtf8(forms::toolbars::File),
               {QString::fromUtf8(columnsCommand), QString::fromUtf8(printCardCommand),
                QString::fromUtf8(printCertificateCommand)});

    updateCommands();
}

TfmPeople::~TfmPeople() = default;

// QHash::insert replaces any window given earlier for the same command, so the last registration
// wins.
void TfmPeople::setPersonWindow(const QString& command, PersonWindow open) {
    m_personWindows.insert(command, std::move(open));
}

// Policy is checked before card. If no box is checked, the search falls back to name.
SearchKind TfmPeople::searchKind() const {
    if (m_kinds[1]->isChecked())
        return SearchKind::Policy;
    if (m_kinds[2]->isChecked())
        return SearchKind::Card;
    return SearchKind::Name;
}

void TfmPeople::setSearchKind(SearchKind kind) {
    // Policy maps to 1, Card to 2, and any other kind to 0. Because the group is exclusive,
    // checking one box unchecks the others.
    m_kinds[kind == SearchKind::Policy ? 1 : kind == SearchKind::Card ? 2 : 0]->setChecked(true);
}

void TfmPeople::showEvent(QShowEvent* event) {
    forms::TfmDB::showEvent(event);
    // opening runs only on the first show. Later shows of the same window keep the list, the
    // filter dialog and the search text.
    if (!m_opened) {
        m_opened = true;
        opening();
    }
}

void TfmPeople::opening() {
    // The filter dialog is dropped, so the next Filter command builds a fresh one with no earlier
    // settings.
    m_filter.reset();
    // The person is loaded with identifier -1 and quVk is opened empty, so the window starts with
    // no search result.
    guarded([this] {
        dm().loadPerson(-1);
        openEmptyList(dm().quVk());
    });
    m_search->setFocus();
}

bool TfmPeople::windowKey(QKeyEvent* event) {
    QWidget* focus = focusWidget();
    // Enter in the search box only searches: it is taken here, so that the same key does not go
    // on to the grid that the search has just given the focus to and open the card there.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier. Masking it off lets both Enter keys search, while
    // Shift+Enter or Ctrl+Enter fall through to the base handling.
    if (enter && focus == m_search && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        search();
        return true;
    }
    // In the grid, Space goes back to the search box and Enter corrects the card.
    const bool inGrid = focus && (focus == grid().view() || grid().view()->isAncestorOf(focus));
    // The modifiers must be exactly none here. Keypad Enter in the grid carries KeypadModifier, so
    // it is not taken by this branch and goes on to TfmDB::windowKey.
    if (inGrid && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Space) {
            m_search->setFocus();
            return true;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            run(QString::fromLatin1(forms::commands::Edit));
            return true;
        }
    }
    return forms::TfmDB::windowKey(event);
}

void TfmPeople::search() {
    const ListSearch found = listSearch(m_search->text(), searchKind());
    // listSearch decides from the text and the kind. Refuse shows its message; any outcome other
    // than Run ends silently.
    if (found.outcome == ListSearch::Refuse) {
        ui().message(found.message);
        return;
    }
    if (found.outcome != ListSearch::Run)
        return;
    // The focus moves to the grid only when the search ran without failure, so after an error the
    // cursor stays in the search box.
    if (guarded([&] { runSearch(dm().quVk(), found); }))
        grid().view()->setFocus();
}

void TfmPeople::newCard() {
    guarded([this] {
        data::Dataset& p = dm().quPeople();
        // insert needs an open quPeople. If it is closed, it is opened first through
        // loadPerson(-1).
        if (!p.isActive())
            dm().loadPerson(-1);
        p.insert();
        // The editor lives on the stack and is released when the modal exec returns.
        TfmPedit editor(dm(), ui(), this);
        editor.setWindowTitle(QStringLiteral("Новая карта пациента"));
        ui().exec(editor);
    });
}

void TfmPeople::correctCard() {
    data::Dataset& vk = dm().quVk();
    // Returns silently for a closed or empty list or a group row, because a group row has no
    // person ID to read.
    if (!vk.isActive() || vk.isEmpty() || grid().currentIsGroup())
        return;
    // The ID is read before guarded, so the lambda loads exactly the row that was current when the
    // command ran.
    const int id = vk.value(QStringLiteral("ID")).toInt();
    guarded([this, id] {
        dm().loadPerson(id);
        dm().quPeople().edit();
        TfmPedit editor(dm(), ui(), this);
        ui().exec(editor);
    });
}

void TfmPeople::deleteCard() {
    // Asked first, even when there is nothing to delete.
    if (!ui().confirmDelete())
        return;
    data::Dataset& vk = dm().quVk();
    if (!vk.isActive() || vk.isEmpty() || vk.currentRow() < 0)
        return;
    const int id = vk.value(QStringLiteral("ID")).toInt();
    guarded([this, id] {
        dm().loadPerson(id);
        // The person is removed only when loadPerson found a row for the ID.
        if (!dm().quPeople().isEmpty())
            dm().quPeople().remove();
    });
}

void TfmPeople::personCommand(const QString& command, bool needsPerson) {
    data::Dataset& vk = dm().quVk();
    if (needsPerson) {
        // A closed list, no current row or an ID of 0 or less stops the command before any window
        // opens.
        if (!vk.isActive() || vk.currentRow() < 0 || vk.value(QStringLiteral("ID")).toInt() <= 0)
            return;
        const int id = vk.value(QStringLiteral("ID")).toInt();
        // If loading the person fails, the window is not opened.
        if (!guarded([this, id] { dm().loadPerson(id); }))
            return;
    }
    // A command with no registered window stops here. A command that needs a person still leaves
    // that person loaded.
    const auto it = m_personWindows.constFind(command);
    if (it != m_personWindows.cend())
        guarded([this, it] { (*it)(dm(), ui(), this); });
}

void TfmPeople::printPersonReport(const report::PersonReportFiles& files) {
    const data::Dataset& vk = dm().quVk();
    // With no current row, the report receives identifier 0, an empty name and a null sex.
    const bool chosen = vk.isActive() && vk.currentRow() >= 0;
    // The files are looked for beside the program, whatever folder a file dialog last opened.
    forms::printPersonReport(dm().connection(), ui(), this, QCoreApplication::applicationDirPath(),
                             chosen ? vk.value(QStringLiteral("ID")).toInt() : 0,
                             chosen ? vk.value(QStringLiteral("FIO")).toString() : QString(),
                             chosen ? vk.value(QStringLiteral("SEX")) : QVariant(), files);
}

void TfmPeople::filter() {
    // The dialog is made once per showing and kept, so its settings carry over between Filter
    // commands until opening or done drops it.
    if (!m_filter)
        m_filter = std::make_unique<TfmDfiltr>(dm(), ui(), this);
    ui().exec(*m_filter);
    grid().view()->setFocus();
}

void TfmPeople::importFromRegister() {
    // The register is searched with the same text and kind as the list search. Refuse shows its
    // message; any other outcome than Run ends silently.
    const RegisterSearch wanted = registerSearch(m_search->text(), searchKind());
    if (wanted.outcome == RegisterSearch::Refuse) {
        ui().message(wanted.message);
        return;
    }
    if (wanted.outcome != RegisterSearch::Run)
        return;
    guarded([this, &wanted] {
        searchRegister(dm(), wanted);
        TfmVybreestr chooser(dm().quReestr(), this);
        if (ui().exec(chooser) == QDialog::Accepted) {
            const int entry = chooser.chosenId();
            // chosenId 0 means no register entry was picked, and then nothing is taken over.
            if (entry != 0) {
                takeOverEntry(dm(), entry);
                // After the takeover, the grid is moved to the dataset's current row.
                grid().followDataset();
            }
        }
    });
    // quReestr is closed outside guarded, so it closes after a cancel, a failure or a takeover
    // alike.
    dm().quReestr().close();
    grid().view()->setFocus();
}

void TfmPeople::exportGrid() {
    forms::FileRequest request;
    request.caption = QStringLiteral("Сохранить");
    request.directory = QCoreApplication::applicationDirPath();
    request.fileName = QStringLiteral("ExpGrid.xls");
    request.filter = QStringLiteral("Microsoft Excel 4.0 Worksheet (*.xls)");
    request.defaultSuffix = QStringLiteral("xls");
    request.confirmOverwrite = true;
    const QString path = ui().saveFile(request);
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    // The indices of the visible columns, in m_columns order, are passed on, so columns hidden in
    // the grid are left out of the worksheet.
    QList<int> shown;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).visible)
            shown.append(i);
    QString error;
    // On failure, the error text filled in by exportGrid is shown.
    if (!registry::exportGrid(*grid().datasetModel(), shown, path, &error))
        ui().error(error);
}

void TfmPeople::setColumnShown(const QString& field, bool shown) {
    // Every m_columns entry with that field is updated, keeping the flags that export reads in
    // step with the grid.
    for (forms::GridColumn& c : m_columns)
        if (c.field == field)
            c.visible = shown;
    grid().setColumnVisible(field, shown);
}

void TfmPeople::showColumnSetup() {
    // The dialog gets the columns and reports each change through the callback, which applies it
    // to both m_columns and the grid.
    TfmColumnSetup setup(
        m_columns, [this](const QString& field, bool shown) { setColumnShown(field, shown); }, this);
    ui().exec(setup);
}

void TfmPeople::done(int result) {
    // Both person datasets are closed and the filter dialog is released before the base class
    // finishes the dialog.
    dm().quPeople().close();
    dm().quVk().close();
    m_filter.reset();
    forms::TfmDB::done(result);
}

void showPeople(data::TdmS& dm, forms::Ui& ui, QWidget* parent, const PersonWindows& windows) {
    TfmPeople people(dm, ui, parent);
    // Each given window is registered before exec, so every per-person command finds its window
    // from the first show.
    for (auto it = windows.cbegin(); it != windows.cend(); ++it)
        people.setPersonWindow(it.key(), it.value());
    ui.exec(people);
}

} // namespace registry
