// The person's card printed to the preview.
#include "forms/PrintCard.h"

#include "forms/ReportPreview.h"
#include "forms/Ui.h"

#include <memory>

namespace forms {

bool printPersonReport(db::Connection& connection, Ui& ui, QWidget* parent, const QString& folder,
                       int personId, const QString& fio, const QVariant& sex,
                       const report::PersonReportFiles& files) {
    std::unique_ptr<ReportPreview> preview;
    // Building the card and constructing the preview both run inside ui.guarded, so a failure in
    // either leaves preview unset.
    const bool built = ui.guarded([&] {
        const report::CardReport card(connection, folder, personId, fio, sex, files);
        preview = std::make_unique<ReportPreview>(card.build(), card.form().title, ui, parent);
    });
    // Returning here is what keeps exec from being called on a null preview.
    if (!built)
        return false;
    ui.exec(*preview);
    return true;
}

} // namespace forms
