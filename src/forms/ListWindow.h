// What every list window shares: a modal window over one list dataset shown in the grouping grid,
// with the menu, tool bars and status bar, the commands (navigation, insert, delete, edit, post,
// cancel, refresh, view, print, search, filter, expand and collapse, exit, and the selection
// command of a chooser), their enabling by the dataset's state, the window's own keys (seen
// before its controls), the delete confirmation and the record dialog. TfmDBsing,
// TfmDBsingleDev and TfmDB choose which commands they show and how their keys go.
#pragma once

#include "data/TdmS.h"
#include "forms/CommandTable.h"
#include "forms/Commands.h"
#include "forms/GridColumn.h"
#include "forms/RecordDialog.h"
#include "forms/RecordField.h"
#include "report/TableReport.h"

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QMap>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QStatusBar;
class QVBoxLayout;
class QHBoxLayout;
class QKeyEvent;

namespace forms {

class Ui;
class GroupGrid;
class ListPrint;

class ListWindow : public QDialog {
    Q_OBJECT
public:
    ListWindow(data::TdmS& dm, Ui& ui, QWidget* parent = nullptr);
    ~ListWindow() override;

    data::TdmS& dm() const { return m_dm; }
    Ui& ui() const { return m_ui; }

    // ---- what a concrete window names -------------------------------------------------------
    // The list dataset (the grid's data, which the navigator and every command use) and the
    // grid's columns (every field when none are given).
    void setListDataset(data::Dataset& dataset, const GridColumns& columns = {});
    data::Dataset* listDataset() const { return m_ds; }
    GroupGrid& grid() const { return *m_grid; }
    void setKeyField(const QString& field) { m_keyField = field; }
    QString keyField() const { return m_keyField; }
    void setRecordFields(const RecordFields& fields) { m_fields = fields; }
    const RecordFields& recordFields() const { return m_fields; }
    // The title of a printed list (the window's caption when none is set).
    void setPrintTitle(const QString& title) { m_printTitle = title; }
    QString printTitle() const;

    // ---- commands ---------------------------------------------------------------------------
    // The window's command table: every command is one row of it (see CommandTable).
    CommandTable& commands() const { return *m_table; }
    QAction* command(QAnyStringView name) const; // by objectName; nullptr when there is none
    // A command of the window's own: its row says caption, icon, key, menu and tool-bar place and
    // handler. The handler counts as the window's own: the command is enabled whatever the
    // dataset's state, unless the window disables it.
    QAction* addCommand(const CommandRow& row);
    // The same, placed at the end of `menuTitle`; `key` is shown in the menu and runs it.
    QAction* addCommand(const QString& name, const QString& caption, const QString& menuTitle,
                        std::function<void()> run, const QKeySequence& key = {});
    // Replaces what a command does; only the handler runs. Errors it throws are shown.
    void setHandler(QAnyStringView name, std::function<void()> run);
    // Runs a command as the menu would: only when it is enabled. Returns whether it ran.
    bool run(QAnyStringView name);
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* menu(const QString& title);       // created when missing; objectName is the title
    QToolBar* toolBar(const QString& title); // created when missing
    QStatusBar* statusBar() const { return m_status; }
    // Places existing commands (by name) at the end of a menu or tool bar.
    void place(const QString& menuTitle, const QStringList& names);
    void placeOnBar(const QString& barTitle, const QStringList& names);
    // The same by the constants of forms::commands and forms::menus; nullptr is a separator.
    void place(const char* menuTitle, std::initializer_list<const char*> names) {
        m_table->place(menuTitle, names);
    }
    void placeOnBar(const char* barTitle, std::initializer_list<const char*> names) {
        m_table->placeOnBar(barTitle, names);
    }

    // The command a double click on a data row runs (none when empty).
    void setDoubleClickCommand(const QString& name) { m_doubleClick = name; }

    // Keys the window handles before its controls: `key` with exactly `modifiers` held. The key
    // is shown in the command's menu entry as well (see CommandTable::setKey).
    void bindKey(int key, Qt::KeyboardModifiers modifiers, const QString& commandName);
    void unbindKey(int key, Qt::KeyboardModifiers modifiers);

    // Reads the list dataset again, standing on the same key, whenever the window becomes the
    // active one again (after another window changed what it lists).
    void setRereadOnActivation(bool on) { m_rereadOnActivation = on; }
    // Reads the list dataset again and stands on the record it stood on (by the key field).
    void reread();

    // A window's own record editor in place of the generic record dialog: it is shown over the
    // list dataset's current record (already in insert or edit state, or browsing to view) and
    // returns the dialog's result.
    using RecordEditor = std::function<int(const QString& caption, RecordDialog::Mode mode)>;
    void setRecordEditor(RecordEditor editor) { m_recordEditor = std::move(editor); }

    // ---- selection mode ---------------------------------------------------------------------
    // Adds the selection command `VybBtn` to "&1 - Файл" and the "Файл" tool bar, disabled; `write`
    // puts the choice into the caller's data, after which the window closes.
    QAction* addChooseCommand(const QString& caption, std::function<void()> write);
    // A caller that wants a choice enables the command before showing the window.
    void enableChoose(bool enabled = true);
    bool chooseEnabled() const { return m_chooseEnabled; }

    // ---- the record dialog ------------------------------------------------------------------
    // Shows the record dialog over the list dataset's current record; returns the dialog's result.
    int showRecordDialog(const QString& caption, RecordDialog::Mode mode = RecordDialog::Mode::Edit);
    QString lastRecordCaption() const { return m_lastRecordCaption; }

    // Runs `work`, showing a refusal's text or the server's error through the Ui; false on error.
    bool guarded(const std::function<void()>& work);
    // Enables every command by the list dataset's state.
    void updateCommands();

protected:
    // The base's actions of the standard commands; a handler set for a command replaces them.
    virtual void doInsert();
    virtual void doEdit();
    virtual void doView();
    virtual void doDelete();
    virtual void doPrint();
    // The printed list: the grid as displayed under the print title, on A4; a window with its
    // own paper or title gives its own.
    virtual report::TableReport printedList() const;
    virtual void doLocate();
    virtual void doIncrementalSearch();
    virtual void doFilter();
    // Asked before a delete; only an explicit yes deletes.
    virtual bool confirmDeletion();
    // A key the window sees before its controls; true when it handled it.
    virtual bool windowKey(QKeyEvent* event);

    // Creates every standard command (not yet placed in menus or tool bars).
    void createStandardCommands();
    // The navigator and editing menus and the navigator tool bar, which every kind of list window
    // lays out alike.
    void placeNavigationAndEditing();
    // The menus and the file tool bar of the grouping list windows (the patient list's frame and
    // the grouped reference lists), which lay them out alike around the navigator and editing.
    void placeGroupingListCommands();
    QVBoxLayout* mainLayout() const { return m_layout; }
    // The layout above the grid, where a window puts its search panel.
    QVBoxLayout* topArea() const { return m_top; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // Replaces the grid by another view of the list dataset (the tree window's tree): the grid is
    // hidden and no longer follows the dataset.
    void replaceGrid(QWidget* view);
    // Names the list dataset without showing it in the grid (for a window whose view is its own).
    void setDatasetOnly(data::Dataset& dataset);
    // The columns the window's view shows (the grid's); the record dialog's fields by default.
    virtual GridColumns viewColumns() const;
    RecordFields recordDialogFields() const;

private:
    bool hasHandler(const char* name) const { return m_table->hasOwnHandler(name); }
    void followDataset(data::Dataset& dataset);

    data::TdmS& m_dm;
    Ui& m_ui;
    QPointer<data::Dataset> m_ds;
    QVBoxLayout* m_layout;
    QVBoxLayout* m_top;
    QMenuBar* m_menuBar;
    QHBoxLayout* m_bars;
    QStatusBar* m_status;
    GroupGrid* m_grid;
    QString m_keyField;
    RecordFields m_fields;
    QString m_printTitle;
    QString m_lastRecordCaption;
    CommandTable* m_table;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QToolBar*> m_toolBars;
    std::function<void()> m_choose;
    RecordEditor m_recordEditor;
    QString m_doubleClick;
    QMap<QString, QString> m_filter; // the filter dialog's last conditions, by field
    bool m_chooseEnabled = false;
    bool m_rereadOnActivation = false;
};

} // namespace forms
