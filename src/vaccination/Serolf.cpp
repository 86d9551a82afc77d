// The serology results "Серология".
#include "vaccination/Serolf.h"

#include "forms/TfmRec.h"
#include "forms/Ui.h"
#include "reference/Sserf.h"
#include "vaccination/PersonRecords.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace vaccination {

namespace {
QString s(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

TfmSerol::TfmSerol(data::TdmS& dm, forms::Ui& ui, SeriesChooser chooseSeries, QWidget* parent)
    : PersonRecordsWindow(dm, ui, dm.taSerol(),
                          {{s("SEROL_DATE"), s("Дата"), 85, forms::GridColumn::Show::Date},
                           {s("NAME"), s("Инфекция"), 180},
                           {s("VT_NAME"), s("Тип вируса"), 160},
                           {s("ISSL_NAME"), s("Исследование"), 160},
                           {s("TITR"), s("Титр"), 70},
                           {s("SER_NAME"), s("Описание"), 140}},
                          activateSerology, closeSerology, parent),
      m_chooseSeries(std::move(chooseSeries)) {
    setObjectName(QStringLiteral("TfmSerol"));
    setWindowTitle(QStringLiteral("Серология"));
    setKeyField(s("SEROL_IDS"));
}

void TfmSerol::chooseSeries() {
    data::Dataset& series = dm().taSser();
    if (!series.isActive())
        series.open();
    const QVariant held = dm().taSerol().value(s("SER_CODE"));
    if (!held.isNull())
        series.locate(s("SER_CODE"), held);
    m_chooseSeries(dm(), ui(), this);
}

void TfmSerol::showRecord() {
    using K = forms::FieldSpec::Kind;
    forms::TfmRec editor(dm().taSerol(), ui(), this);
    editor.setWindowTitle(QStringLiteral("Ввод/корректировка"));
    editor.addFields({{.field = s("SEROL_DATE"), .kind = K::Date, .caption = s("Дата"), .width = 12}});
    // The code is typed, or chosen in the series window by the button beside it.
    auto* code = new QHBoxLayout;
    code->addWidget(
        editor.make({.field = s("SER_CODE"), .kind = K::Number, .caption = s("Код"), .width = 8}));
    auto* pick = new QToolButton(&editor);
    pick->setObjectName(s("SER_CODEBUTTON"));
    pick->setText(s("…"));
    connect(pick, &QToolButton::clicked, &editor, [this] { guarded([this] { chooseSeries(); }); });
    code->addWidget(pick);
    code->addStretch(1);
    editor.addRow(s("Код"), code);
    editor.addFields({
        {.field = s("NAME"), .kind = K::Display, .caption = s("Инфекция"), .width = 40},
        {.field = s("VT_CODE"),
         .kind = K::Lookup,
         .caption = s("Тип вируса"),
         .width = 50,
         .lookup = {&dm().taVT(),
                    s("VT_CODE"),
                    {{s("VT_NAME"), s("VT_NAME"), 350}, {s("VT_CODE"), s("VT_CODE"), 70}}}},
        {.field = s("ISSL_NAME"), .kind = K::Display, .caption = s("Исследование"), .width = 50},
        {.field = s("SER_NAME"), .kind = K::Display, .caption = s("Описание"), .width = 20},
        {.field = s("TITR"), .kind = K::Display, .caption = s("Титр"), .width = 10},
    });
    editor.control(s("SEROL_DATE"))->setFocus();
    ui().exec(editor);
}

void showSerology(data::TdmS& dm, forms::Ui& ui, QWidget* parent) {
    TfmSerol w(dm, ui, reference::chooseSeries, parent);
    ui.exec(w);
}

} // namespace vaccination
