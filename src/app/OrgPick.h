// Choosing the owner organization from the organizations list, for as long as the organizations
// window cannot be opened from the owner settings: a titled list of codes and names with OK and
// "Отмена".
#pragma once

#include <QDialog>
#include <QVariant>

class QTableView;

namespace data {
class Dataset;
}

namespace app {

class OrgPick : public QDialog {
    Q_OBJECT
public:
    // Stands on `current` when the list holds it.
    OrgPick(data::Dataset& organizations, const QVariant& current, QWidget* parent = nullptr);

    QTableView* list() const { return m_list; }
    // The ORG_ID of the row chosen; invalid when the list is empty.
    QVariant chosen() const;

private:
    data::Dataset& m_ds;
    QTableView* m_list;
};

} // namespace app
