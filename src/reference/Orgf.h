// The organizations and institutions "Организации/Учреждения", grouped by type and district, with
// their record dialog; in selection mode "Выбор организации" chooses the owner's organization.
#pragma once

#include "forms/TfmDBsingleDev.h"

#include <functional>

namespace reference {

class TfmOrg : public forms::TfmDBsingleDev {
    Q_OBJECT
public:
    TfmOrg(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

    static QString recordCaption() { return QStringLiteral("Ввод/кооректировка организации"); }

    // Selection mode: the list stands on `current`, "Выбор организации" is enabled and hands the
    // chosen organization's key to `write`.
    void chooseFor(const QVariant& current, std::function<void(const QVariant& orgId)> write);
};

// The window from a menu: created, shown modally, released.
void showOrganizations(data::TdmS& dm, forms::Ui& ui, QWidget* parent = nullptr);

// The owner's organization chosen in the window: `write` gets the key when the user chooses one;
// closing the window otherwise writes nothing.
void chooseOrganization(data::TdmS& dm, forms::Ui& ui, const QVariant& current,
                        std::function<void(const QVariant& orgId)> write, QWidget* parent = nullptr);

} // namespace reference
