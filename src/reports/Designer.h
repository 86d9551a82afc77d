// "Дизайнер отчета": a report form edited on screen. Bands stand one under another; objects are
// placed and resized with the mouse inside them; the properties panel shows what is selected;
// the report's fields, the named values and the totals are inserted from a list; page setup and
// a preview over the report's data are one key away.
#pragma once

#include "report/Form.h"
#include "report/Layout.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;
class QLabel;
class QPushButton;

namespace forms {
class Ui;
}

namespace reports {

class TfmDesigner : public QDialog {
    Q_OBJECT
public:
    // `data` gives the fields and the preview's rows; it must outlive the designer.
    TfmDesigner(const report::Form& form, const report::ReportInputs& data, const QString& title,
                forms::Ui& ui, QWidget* parent = nullptr);
    ~TfmDesigner() override;

    const report::Form& form() const { return m_form; }

    // What the tool bar and the mouse do, callable alone.
    int addBand(report::BandType type);     // placed in the order bands print; returns its index
    int addObject(report::ObjectKind kind); // in the selected band; returns its index
    // Asks for an image file and places it in the selected band, or puts it into the selected
    // picture; the image is kept inside the form, so that the form stays one file.
    void choosePicture();
    // The same with the file given: false, with a message, when it is not an image.
    bool placePicture(const QString& path);
    void removeSelected(); // the selected object, or the band when none is
    void select(int band, int object = -1);
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    // Inserts a field, named value or total from the list: into the selected text object at its
    // cursor, as a group's condition when a group header is selected alone, or as a new text
    // object in the selected band.
    void insertItem(const QString& expression);
    QStringList insertableItems() const;
    void pageSetup();
    void preview();

    // The selected object's geometry in mm, as the mouse leaves it.
    QRectF selectedRect() const;
    // Millimetres to the canvas's pixels and back, for the mouse.
    double pixelsPerMm() const;
    QWidget* canvas() const;

private:
    class Canvas;
    friend class Canvas;
    void buildPanel();
    void showSelection();
    void objectEdited();
    void bandEdited();
    report::ReportObject* selected();
    report::Band* band();
    void changed();

    report::Form m_form;
    const report::ReportInputs& m_data;
    QString m_title;
    forms::Ui& m_ui;
    int m_band = -1;
    int m_object = -1;
    bool m_showing = false;

    Canvas* m_canvas;
    QScrollArea* m_scroll;
    QStackedWidget* m_panel;
    QLabel* m_bandLabel;
    QDoubleSpinBox* m_bandHeight;
    QLineEdit* m_condition;
    QCheckBox* m_newPage;
    QPlainTextEdit* m_text;
    QLineEdit* m_expr2;
    QLineEdit* m_expr3;
    QDoubleSpinBox* m_geometry[4];
    QDoubleSpinBox* m_fontSize;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QComboBox* m_align;
    QCheckBox* m_frame;
    QCheckBox* m_stretch;
    QCheckBox* m_wrap;
    QComboBox* m_format;
    QComboBox* m_chartStyle;
    QComboBox* m_fill;
    QDoubleSpinBox* m_lineWidth;
    QPushButton* m_pictureButton;
    QListWidget* m_items;
};

} // namespace reports
