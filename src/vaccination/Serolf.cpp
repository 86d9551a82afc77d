// The serology results "Серология".
#include "vaccination/Serolf.h"

#include "forms/TfmRec.h"
#include "forms/Ui.h"
#include "reference/Sserf.h"
#include "vaccination/PersonRecords.h"

#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace vaccination {

// The list shows date, infection, virus type, investigation, titre and description. The series
// chooser is kept for the "Код" button of the record editor.
TfmSerol::TfmSerol(data::TdmS& dm, forms::Ui& ui, SeriesChooser chooseSeries, QWidget* parent)
    : PersonRecordsWindow(dm, ui, dm.taSerol(),
                          {{u"SEROL_DATE"_s, u"Дата"_s, 85, forms::GridColumn::Show::Date},
                           {u"NAME"_s, u"Инфекция"_s, 180},
                           {u"VT_NAME"_s, u"Тип вируса"_s, 160},
                           {u"ISSL_NAME"_s, u"Исследование"_s, 160},
                           {u"TITR"_s, u"Титр"_s, 70},
                           {u"SER_NAME"_s, u"Описание"_s, 140}},
                          activateSerology, closeSerology, parent),
      m_chooseSeries(std::move(chooseSeries)) {
    setObjectName(QStringLiteral("TfmSerol"));
    setWindowTitle(QStringLiteral("Серология"));
    // SEROL_IDS is the record key the list uses.
    setKeyField(u"SEROL_IDS"_s);
}

void TfmSerol::chooseSeries() {
    data::Dataset& series = dm().taSser();
    // The series reference is opened if needed so it can be positioned before the window shows it.
    if (!series.isActive())
        series.open();
    const QVariant held = dm().taSerol().value(u"SER_CODE"_s);
    // A result with no series yet leaves the series list on its current row.
    if (!held.isNull())
        series.locate(u"SER_CODE"_s, held);
    // The chooser is given this window as the parent of the series window.
    m_chooseSeries(dm(), ui(), this);
}

void TfmSerol::showRecord() {
    using K = forms::FieldSpec::Kind;
    // The editor lives on the stack over taSerol and is released once its modal exec returns.
    forms::TfmRec editor(dm().taSerol(), ui(), this);
    editor.setWindowTitle(QStringLiteral("Ввод/корректировка"));
    editor.addFields({{.field = u"SEROL_DATE"_s, .kind = K::Date, .caption = u"Дата"_s, .width = 12}});
    // The code is typed, or chosen in the series window by the button beside it.
    auto* code = new QHBoxLayout;
    code->addWidget(
        editor.make({.field = u"SER_CODE"_s, .kind = K::Number, .caption = u"Код"_s, .width = 8}));
    auto* pick = new QToolButton(&editor);
    pick->setObjectName(u"SER_CODEBUTTON"_s);
    pick->setText(u"…"_s);
    // The editor is the connection's context, so the connection ends when the editor is destroyed
    // at the end of showRecord.
    connect(pick, &QToolButton::clicked, &editor, [this] { guarded([this] { chooseSeries(); }); });
    code->addWidget(pick);
    code->addStretch(1);
    editor.addRow(u"Код"_s, code);
    // Infection, investigation, description and titre are display-only. Only the date, the series
    // code and the virus type are entered here.
    editor.addFields({
        {.field = u"NAME"_s, .kind = K::Display, .caption = u"Инфекция"_s, .width = 40},
        {.field = u"VT_CODE"_s,
         .kind = K::Lookup,
         .caption = u"Тип вируса"_s,
         .width = 50,
         .lookup = {&dm().taVT(),
                    u"VT_CODE"_s,
                    {{u"VT_NAME"_s, u"VT_NAME"_s, 350}, {u"VT_CODE"_s, u"VT_CODE"_s, 70}}}},
        {.field = u"ISSL_NAME"_s, .kind = K::Display, .caption = u"Исследование"_s, .width = 50},
        {.field = u"SER_NAME"_s, .kind = K::Display, .caption = u"Описание"_s, .width = 20},
        {.field = u"TITR"_s, .kind = K::Display, .caption = u"Титр"_s, .width = 10},
    });
    editor.control(u"SEROL_DATE"_s)->setFocus();
    ui().exec(editor);
}

void showSerology(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    // The series window of the reference module is the chooser passed in here.
    TfmSerol w(dm, ui, reference::chooseSeries, parent);
    ui.exec(w);
}

} // namespace vaccination
