// The work places "Учреждения/организации".
#include "registry/Rab.h"

#include "db/DbError.h"
#include "registry/RabRecord.h"
#include "registry/WorkPlaceKeys.h"

#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace registry {

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

int field(const data::Dataset& d, const char* name) {
    return d.fieldIndex(QString::fromLatin1(name));
}

// The tree hands a drop to the window: a node dropped on another becomes its child.
class WorkPlaceTree : public QTreeWidget {
public:
    WorkPlaceTree(TfmRab* owner, QWidget* parent) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void dropEvent(QDropEvent* event) override {
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        QTreeWidgetItem* dragged = currentItem();
        event->ignore();
        if (!target || !dragged || target == dragged)
            return;
        const bool copy = event->modifiers().testFlag(Qt::ControlModifier);
        m_owner->dropOn(dragged->data(2, Qt::UserRole).toInt(), target->data(2, Qt::UserRole).toInt(), copy);
    }

private:
    TfmRab* m_owner;
};

} // namespace

TfmRab::TfmRab(data::TdmS& dm, forms::Ui& ui, QWidget* parent) : QDialog(parent), m_dm(dm), m_ui(ui) {
    setObjectName(QStringLiteral("TfmRab"));
    setWindowTitle(QStringLiteral("Учреждения/организации"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    auto* bar = new QToolBar(QStringLiteral("Инструментальная панель"), this);
    layout->addWidget(bar);

    data::Dataset& d = dm.taMestorab();
    QMenu* editing = menuBar->addMenu(QStringLiteral("&1 - Редактирование"));
    QMenu* view = menuBar->addMenu(QStringLiteral("&2 - Вид"));
    addCommand(QStringLiteral("FirstBtn"), QStringLiteral("Первая запись"), editing, [&d] { d.first(); });
    addCommand(QStringLiteral("PriorBtn"), QStringLiteral("Предыдущая запись"), editing, [&d] { d.prior(); });
    addCommand(QStringLiteral("NextBtn"), QStringLiteral("Следующая запись"), editing, [&d] { d.next(); });
    addCommand(QStringLiteral("LastBtn"), QStringLiteral("Последняя запись"), editing, [&d] { d.last(); });
    addCommand(
        QStringLiteral("InsBtn"), QStringLiteral("Новая группа"), editing, [this] { newGroup(); },
        QKeySequence(Qt::Key_Insert));
    addCommand(
        QStringLiteral("InsSubBtn"), QStringLiteral("Новая подгруппа"), editing, [this] { newSubgroup(); },
        QKeySequence(Qt::Key_F6));
    addCommand(
        QStringLiteral("EditBtn"), QStringLiteral("Править"), editing, [this] { editRecord(); },
        QKeySequence(Qt::Key_Return));
    addCommand(
        QStringLiteral("DelBtn"), QStringLiteral("Удалить запись"), editing, [this] { deleteRecord(); },
        QKeySequence(Qt::CTRL | Qt::Key_Delete));
    addCommand(QStringLiteral("PostBtn"), QStringLiteral("Сохранить"), editing, [&d] {
        if (d.isEditing())
            d.post();
    });
    addCommand(QStringLiteral("CancelBtn"), QStringLiteral("Отменить изменения"), editing, [&d] {
        if (d.isEditing())
            d.cancel();
    });
    addCommand(QStringLiteral("RefreshBtn"), QStringLiteral("Обновить"), editing, [&d] { d.reopen(); });
    addCommand(
        QStringLiteral("ExpandBtn"), QStringLiteral("&1 - Раскрыть список"), view,
        [this] { m_tree->expandAll(); }, QKeySequence(Qt::Key_F7));
    addCommand(
        QStringLiteral("CollapseBtn"), QStringLiteral("&2 - Свернуть список"), view,
        [this] { m_tree->collapseAll(); }, QKeySequence(Qt::Key_F8));
    QAction* choose =
        addCommand(QStringLiteral("VybBtn"), QStringLiteral("Выбор из справочника"), nullptr, [] {});
    choose->setEnabled(false);
    menuBar->addAction(choose);
    QAction* exit = addCommand(
        QStringLiteral("ExitBtn"), QStringLiteral("Выход"), nullptr, [this] { reject(); },
        QKeySequence(Qt::Key_Escape));
    menuBar->addAction(exit);
    for (const char* name :
         {"FirstBtn", "PriorBtn", "NextBtn", "LastBtn", "", "InsBtn", "InsSubBtn", "EditBtn", "DelBtn", "",
          "PostBtn", "CancelBtn", "RefreshBtn", "", "ExpandBtn", "CollapseBtn", "", "VybBtn", "ExitBtn"}) {
        if (*name)
            bar->addAction(command(s(name)));
        else
            bar->addSeparator();
    }

    m_tree = new WorkPlaceTree(this, this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderLabels(
        {QStringLiteral("Наименование/подразделение"), QStringLiteral("Тип"), QStringLiteral("Код")});
    m_tree->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: teal; color: white; }"));
    m_tree->setColumnWidth(0, 320);
    m_tree->setSortingEnabled(true);
    m_tree->sortByColumn(0, Qt::AscendingOrder);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setDefaultDropAction(Qt::MoveAction);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { focusChanged(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { editRecord(); });

    connect(&d, &data::Dataset::reread, this, &TfmRab::rebuild);
    connect(&d, &data::Dataset::rowChanged, this, &TfmRab::rebuild);
    connect(&d, &data::Dataset::rowRemoved, this, &TfmRab::rebuild);
    connect(&d, &data::Dataset::currentRowChanged, this, &TfmRab::followDataset);
    guarded([&d] {
        if (!d.isActive())
            d.open();
    });
    rebuild();
}

QAction* TfmRab::addCommand(const QString& name, const QString& caption, QMenu* menu,
                            std::function<void()> run, const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
    if (menu)
        menu->addAction(a);
    m_commands.insert(name, a);
    return a;
}

QAction* TfmRab::command(const QString& name) const {
    return m_commands.value(name, nullptr);
}

bool TfmRab::guarded(const std::function<void()>& work) {
    return m_ui.guarded(work);
}

void TfmRab::rebuild() {
    data::Dataset& d = m_dm.taMestorab();
    m_building = true;
    m_tree->clear();
    m_items.clear();
    if (d.isActive()) {
        const int id = field(d, "SPRRAB_ID"), name = field(d, "SPRRAB_NAME"), parent = field(d, "PARENT"),
                  type = field(d, "ORGTYPE_NAME");
        QHash<int, int> parentOf;
        for (int row = 0; row < d.recordCount(); ++row) {
            const int key = d.valueAt(row, id).toInt();
            auto* item = new QTreeWidgetItem;
            item->setText(0, d.valueAt(row, name).toString().trimmed());
            item->setText(1, type >= 0 ? d.valueAt(row, type).toString().trimmed() : QString());
            item->setText(2, QString::number(key));
            item->setData(2, Qt::UserRole, key);
            m_items.insert(key, item);
            parentOf.insert(key, d.valueAt(row, parent).isNull() ? -1 : d.valueAt(row, parent).toInt());
        }
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            QTreeWidgetItem* up = m_items.value(parentOf.value(it.key()), nullptr);
            if (up && up != it.value())
                up->addChild(it.value());
            else
                m_tree->addTopLevelItem(it.value());
        }
    }
    m_building = false;
    followDataset();
}

void TfmRab::followDataset() {
    data::Dataset& d = m_dm.taMestorab();
    if (m_building || !d.isActive() || d.currentRow() < 0)
        return;
    QTreeWidgetItem* item = m_items.value(d.value(QStringLiteral("SPRRAB_ID")).toInt(), nullptr);
    if (item && m_tree->currentItem() != item) {
        m_building = true;
        m_tree->setCurrentItem(item);
        m_building = false;
    }
}

void TfmRab::focusChanged() {
    QTreeWidgetItem* item = m_tree->currentItem();
    data::Dataset& d = m_dm.taMestorab();
    if (m_building || !item || d.isEditing())
        return;
    d.locate(QStringLiteral("SPRRAB_ID"), item->data(2, Qt::UserRole).toInt());
}

int TfmRab::recordDialog() {
    TfmRabRecord dialog(m_dm, m_ui, this);
    return m_ui.exec(dialog);
}

void TfmRab::newGroup() {
    data::Dataset& d = m_dm.taMestorab();
    const QVariant parent = d.currentRow() >= 0 ? d.value(QStringLiteral("PARENT")) : QVariant();
    const int key = nextWorkPlaceKey(d);
    d.insert();
    d.setValue(QStringLiteral("SPRRAB_ID"), key);
    d.setValue(QStringLiteral("PARENT"), parent.isNull() ? QVariant(-1) : parent);
    recordDialog();
}

void TfmRab::newSubgroup() {
    data::Dataset& d = m_dm.taMestorab();
    QTreeWidgetItem* focused = m_tree->currentItem();
    if (!focused || d.currentRow() < 0)
        return;
    const int parent = focused->data(2, Qt::UserRole).toInt();
    const QVariant type = d.value(QStringLiteral("ORGTYPE_ID"));
    const int key = nextWorkPlaceKey(d);
    d.insert();
    d.setValue(QStringLiteral("SPRRAB_ID"), key);
    d.setValue(QStringLiteral("PARENT"), parent);
    d.setValue(QStringLiteral("ORGTYPE_ID"), type);
    recordDialog();
}

void TfmRab::editRecord() {
    data::Dataset& d = m_dm.taMestorab();
    if (d.currentRow() < 0)
        return;
    d.edit();
    recordDialog();
}

void TfmRab::deleteRecord() {
    data::Dataset& d = m_dm.taMestorab();
    if (!m_ui.ask(QStringLiteral("Удалить запись?")))
        return;
    if (d.currentRow() >= 0)
        d.remove();
}

void TfmRab::dropOn(int key, int parentKey, bool copy) {
    guarded([&] {
        data::Dataset& d = m_dm.taMestorab();
        if (!d.locate(QStringLiteral("SPRRAB_ID"), key))
            return;
        if (copy) {
            const QVariant name = d.value(QStringLiteral("SPRRAB_NAME"));
            const QVariant type = d.value(QStringLiteral("ORGTYPE_ID"));
            const int newKey = nextWorkPlaceKey(d);
            d.insert();
            d.setValue(QStringLiteral("SPRRAB_ID"), newKey);
            d.setValue(QStringLiteral("SPRRAB_NAME"), name);
            d.setValue(QStringLiteral("ORGTYPE_ID"), type);
        } else {
            d.edit();
        }
        d.setValue(QStringLiteral("PARENT"), parentKey);
        try {
            d.post();
        } catch (...) {
            d.cancel();
            throw;
        }
    });
}

void TfmRab::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        guarded([this] { editRecord(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void showWorkPlaces(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmRab window(dm, ui, parent);
    ui.exec(window);
}

} // namespace registry
