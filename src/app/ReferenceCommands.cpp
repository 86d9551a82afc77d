/*
 * Ties the main window's reference commands to their windows. Each handler asks the module source
 * for the data module when pressed and opens nothing when it gets nullptr. The windows of other
 * rooms are passed in as callbacks built on the same module.
 */
#include "app/ReferenceCommands.h"

#include "app/mainform.h"
#include "data/TdmS.h"
#include "forms/Ui.h"
#include "reference/Admf.h"
#include "reference/Drugf.h"
#include "reference/Grf.h"
#include "reference/Orgf.h"
#include "reference/Spravf.h"
#include "registry/Rab.h"
#include "vaccination/Sinff.h"

namespace app {

namespace {

reference::OtherRooms otherRooms(data::TdmS& dm, forms::Ui& ui) {
    // The callbacks capture dm and ui by reference, so both must outlive the reference window that
    // calls them.
    return {[&dm, &ui](QWidget* parent) { registry::showWorkPlaces(dm, ui, parent); },
            [&dm, &ui](QWidget* parent) {
                vaccination::showCalendarReference(dm, ui, parent);
            }};
}

// "Добавить процедуры" of the vaccine types links what the calendar reference's "Выбор процедур"
// selects.
reference::ProcedureChooser procedureChooser(data::TdmS& dm, forms::Ui& ui) {
    return [&dm, &ui](QWidget* parent) {
        vaccination::chooseProcedures(dm, ui, parent);
    };
}

} // namespace

void wireReferenceCommands(TfmMain& main, forms::Ui& ui, std::function<data::TdmS*()> module) {
    QWidget* parent = &main;
    // The module is looked up on each press, not at wiring time, so the handler sees whatever
    // module exists at that moment.
    const auto on = [&main, module](const char* command, std::function<void(data::TdmS&)> open) {
        main.setHandler(QLatin1String(command), [module, open] {
            if (data::TdmS* dm = module())
                open(*dm);
        });
    };
    // Sprav1Btn and Sprav2Btn open the same catalogue window, with level 1 or 2.
    for (int level : {1, 2})
        on(level == 1 ? "Sprav1Btn" : "Sprav2Btn", [&ui, parent, level](data::TdmS& dm) {
            reference::showCatalogue(dm, ui, level, otherRooms(dm, ui), parent);
        });
    on("OrgBtn", [&ui, parent](data::TdmS& dm) { reference::showOrganizations(dm, ui, parent); });
    on("AdmBtn", [&ui, parent](data::TdmS& dm) { reference::showTerritories(dm, ui, parent); });
    on("DrugBtn", [&ui, parent](data::TdmS& dm) { reference::showDrugs(dm, ui, parent); });
    on("GrBtn", [&ui, parent](data::TdmS& dm) {
        reference::showVaccineTypes(dm, ui, procedureChooser(dm, ui), parent);
    });
}

} // namespace app
