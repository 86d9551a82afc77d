// The report designer: the canvas of bands and objects, the properties panel and the list of
// what can be inserted.
#include "reports/Designer.h"

#include "forms/ReportPreview.h"
#include "forms/Ui.h"
#include "report/ReportError.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports {

using report::Band;
using report::BandType;
using report::ObjectKind;
using report::ReportObject;

namespace {

// headerPx is the pixel height of the caption strip drawn above each band's body. grip is the side
// of the resize square at a chosen object's bottom-right corner.
constexpr int headerPx = 18;
constexpr int grip = 6;

// A group header adds its condition, or a note that none is set. A master data band adds its
// dataset, which defaults to frDS. Any other type gets the bare name.
QString bandCaption(const Band& b) {
    static const QHash<int, QString> names = {
        {int(BandType::ReportTitle), QStringLiteral("Заголовок отчета")},
        {int(BandType::PageHeader), QStringLiteral("Заголовок страницы")},
        {int(BandType::GroupHeader), QStringLiteral("Заголовок группы")},
        {int(BandType::MasterData), QStringLiteral("Данные")},
        {int(BandType::GroupFooter), QStringLiteral("Итог группы")},
        {int(BandType::Summary), QStringLiteral("Итог отчета")},
        {int(BandType::PageFooter), QStringLiteral("Подвал страницы")},
    };
    // A type missing from the table yields an empty caption.
    QString s = names.value(int(b.type));
    if (b.type == BandType::GroupHeader)
        s += QStringLiteral(": ") +
             (b.condition.isEmpty() ? QStringLiteral("(условие не задано)") : b.condition);
    if (b.type == BandType::MasterData)
        s += QStringLiteral(": ") + (b.dataset.isEmpty() ? QStringLiteral("frDS") : b.dataset);
    return s;
}

// The fills offered in the properties panel; any other colour may be typed as #rrggbb.
const QStringList fillChoices = {u"Нет"_s,     u"#ffffff"_s, u"#eeeeee"_s, u"#d9d9d9"_s, u"#fff2cc"_s,
                                 u"#dde8f6"_s, u"#e2f0d9"_s, u"#fbe4d5"_s, u"#000000"_s};

// A picture as the form keeps it: base64 of a PNG. Null when the bytes are not an image.
QString pictureText(const QImage& image) {
    // The image is encoded as PNG into memory, then as base64 Latin-1 text.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Both a null image and a failed encode give an empty string, which placePicture treats as
    // "not a picture".
    if (image.isNull() || !image.save(&buffer, "PNG"))
        return {};
    return QString::fromLatin1(png.toBase64());
}

// Rounds to the nearest half millimetre: 12.26 becomes 24.52, rounds to 25, and gives 12.5.
double snap(double mm) {
    return std::round(mm * 2) / 2;
}

} // namespace

// The bands one under another at the page's printable width; objects drawn as their texts.
class TfmDesigner::Canvas : public QWidget {
public:
    // The canvas keeps a reference to the designer and reads and writes its m_form, m_band and
    // m_object directly. It has no model of its own. StrongFocus lets it receive arrow and Delete
    // keys after a click.
    explicit Canvas(TfmDesigner& d) : m_d(d) {
        setObjectName(QStringLiteral("DesignCanvas"));
        setAccessibleName(QStringLiteral("Лист отчета"));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
    }
    // Pixels per millimetre from the logical dpi: 96 dpi gives 3.78.
    double ppm() const { return logicalDpiX() / 25.4; }
    // The pixel top of band `index`'s body. Each earlier band takes its caption, its height and a
    // 4 px gap. With bands of 10 mm and 6 mm at 96 dpi, band 1's body starts at 18 + 38 + 4 + 18 =
    // 78.
    int bandTop(int index) const {
        int y = 0;
        for (int i = 0; i < index; ++i)
            y += headerPx + int(std::lround(m_d.m_form.bands[i].height * ppm())) + 4;
        return y + headerPx;
    }
    // bandTop(n) counts one more caption than there are bands, which leaves a strip under the last
    // band. The height never drops below 200 px, so an empty form still has a visible sheet.
    void relayout() {
        const int n = int(m_d.m_form.bands.size());
        setFixedSize(int(m_d.m_form.printableWidth() * ppm()) + 1, std::max(bandTop(n), 200));
        update();
    }
    // Object rectangles are stored in millimetres relative to their band's body. This converts one
    // to canvas pixels.
    QRectF objectPx(int band, const ReportObject& o) const {
        const double p = ppm();
        return QRectF(o.rect.x() * p, bandTop(band) + o.rect.y() * p, o.rect.width() * p,
                      o.rect.height() * p);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xd8, 0xd8, 0xd8));
        const double mm = ppm();
        const int width = int(m_d.m_form.printableWidth() * mm);
        for (int i = 0; i < m_d.m_form.bands.size(); ++i) {
            const Band& b = m_d.m_form.bands[i];
            const int top = bandTop(i);
            const QRect head(0, top - headerPx, width, headerPx);
            // A band's caption turns blue only when the band itself is chosen, not one of its
            // objects.
            p.fillRect(head, i == m_d.m_band && m_d.m_object < 0 ? QColor(0x3c, 0x7d, 0xc4)
                                                                 : QColor(0x90, 0x90, 0x90));
            p.setPen(Qt::white);
            p.drawText(head.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(b));
            const QRect body(0, top, width, int(std::lround(b.height * mm)));
            p.fillRect(body, Qt::white);
            p.setPen(QPen(QColor(0xe6, 0xe6, 0xe6)));
            // Light vertical guides every 5 mm.
            for (int x = 0; x < body.width(); x += int(5 * mm))
                p.drawLine(x, body.top(), x, body.bottom());
            for (int o = 0; o < b.objects.size(); ++o) {
                const ReportObject& obj = b.objects[o];
                const QRectF r = objectPx(i, obj);
                if (obj.fill.isValid())
                    p.fillRect(r, obj.fill);
                QFont f = report::objectFont(obj.font);
                p.setFont(f);
                p.setPen(Qt::black);
                QString shown = obj.text;
                // Charts and cross-tabs show their kind with both expressions, since their text
                // alone is only the categories.
                if (obj.kind == ObjectKind::Chart)
                    shown = QStringLiteral("Диаграмма: ") + obj.text + QStringLiteral(" / ") + obj.expr2;
                if (obj.kind == ObjectKind::CrossTab)
                    shown = QStringLiteral("Кросс-таблица: ") + obj.text + QStringLiteral(" × ") + obj.expr2;
                if (obj.kind == ObjectKind::Line) {
                    // A line runs horizontally when its rectangle is wider than tall, otherwise
                    // vertically. Its width comes from frameWidth in millimetres, at least 1 px.
                    p.setPen(QPen(obj.color, std::max(1.0, obj.frameWidth * mm)));
                    p.drawLine(r.topLeft(), r.width() >= r.height() ? r.topRight() : r.bottomLeft());
                } else if (obj.kind == ObjectKind::Picture) {
                    QImage image;
                    // The picture is decoded from its base64 text on every paint. Undecodable text
                    // shows a placeholder word.
                    if (image.loadFromData(QByteArray::fromBase64(obj.text.toLatin1())))
                        p.drawImage(r, image);
                    else
                        p.drawText(r, Qt::AlignCenter, u"Рисунок"_s);
                } else
                    p.drawText(r.adjusted(2, 1, -2, -1), report::textFlags(obj), shown);
                // The chosen object gets a red 2 px outline, the others blue 1 px. The outline is
                // dotted when the object has no frame, so frameless objects can still be found and
                // grabbed.
                const bool chosen = i == m_d.m_band && o == m_d.m_object;
                p.setPen(QPen(chosen ? QColor(0xd0, 0x30, 0x30) : QColor(0x80, 0x80, 0xc0), chosen ? 2 : 1,
                              obj.frame ? Qt::SolidLine : Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
                if (chosen)
                    p.fillRect(QRectF(r.right() - grip, r.bottom() - grip, grip, grip),
                               QColor(0xd0, 0x30, 0x30));
            }
        }
    }

    // A band is hit from the top of its caption to 3 px below its body. Within it, objects are
    // tested with 2 px slack, and the grip zone starts a resize while the rest starts a move. A
    // miss on every object chooses the band. A press within 4 px of the band's bottom edge starts
    // a height drag. A press outside every band leaves the choice as it was.
    void mousePressEvent(QMouseEvent* e) override {
        setFocus();
        const QPointF pos = e->position();
        m_mode = Mode::None;
        for (int i = 0; i < m_d.m_form.bands.size(); ++i) {
            const int top = bandTop(i);
            const int bottom = top + int(std::lround(m_d.m_form.bands[i].height * ppm()));
            if (pos.y() < top - headerPx || pos.y() > bottom + 3)
                continue;
            const auto& objects = m_d.m_form.bands[i].objects;
            // Tested from last to first, because later objects are painted on top.
            for (int o = int(objects.size()) - 1; o >= 0; --o) {
                const QRectF r = objectPx(i, objects[o]);
                if (!r.adjusted(-2, -2, 2, 2).contains(pos))
                    continue;
                m_d.select(i, o);
                m_mode = pos.x() > r.right() - grip - 2 && pos.y() > r.bottom() - grip - 2 ? Mode::Resize
                                                                                           : Mode::Move;
                m_start = pos;
                // The rectangle at press time is kept, so each move is computed from it and
                // snapping does not accumulate error.
                m_original = objects[o].rect;
                return;
            }
            m_d.select(i, -1);
            if (std::fabs(pos.y() - bottom) <= 4) {
                m_mode = Mode::BandHeight;
                m_start = pos;
                m_originalHeight = m_d.m_form.bands[i].height;
            }
            return;
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton) || m_mode == Mode::None)
            return;
        // The mouse offset converted to millimetres.
        const QPointF delta = (e->position() - m_start) / ppm();
        if (m_mode == Mode::BandHeight) {
            // Band height snaps to half millimetres with a 2 mm floor. relayout is needed because
            // every band below moves.
            m_d.band()->height = std::max(2.0, snap(m_originalHeight + delta.y()));
            relayout();
            return;
        }
        ReportObject* o = m_d.selected();
        if (!o)
            return;
        // A move keeps the corner at or above 0 on both axes. A resize keeps each side at least 2
        // mm.
        if (m_mode == Mode::Move)
            o->rect.moveTopLeft(QPointF(std::max(0.0, snap(m_original.x() + delta.x())),
                                        std::max(0.0, snap(m_original.y() + delta.y()))));
        else
            o->rect.setSize(QSizeF(std::max(2.0, snap(m_original.width() + delta.x())),
                                   std::max(2.0, snap(m_original.height() + delta.y()))));
        // Only a repaint during the drag; the panel is refreshed once on release.
        update();
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        // The properties panel catches up with the dragged geometry here.
        if (m_mode != Mode::None)
            m_d.showSelection();
        m_mode = Mode::None;
    }
    // The press selects first. A new text object is placed only when that leaves a band chosen
    // with no object, that is, a double click on empty band space.
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        mousePressEvent(e);
        m_mode = Mode::None;
        if (m_d.m_band < 0 || m_d.m_object >= 0)
            return;
        const double y = (e->position().y() - bandTop(m_d.m_band)) / ppm();
        const int o = m_d.addObject(ObjectKind::Text);
        // A point above the band's body is clamped to its top (y = 0).
        m_d.band()->objects[o].rect.moveTopLeft(
            QPointF(snap(e->position().x() / ppm()), std::max(0.0, snap(y))));
        m_d.showSelection();
    }
    // Delete removes the chosen object, or the whole band when no object is chosen. Arrow steps
    // are whole millimetres and are not snapped.
    void keyPressEvent(QKeyEvent* e) override {
        ReportObject* o = m_d.selected();
        if (e->key() == Qt::Key_Delete) {
            m_d.removeSelected();
            return;
        }
        if (!o) {
            QWidget::keyPressEvent(e);
            return;
        }
        // Arrows move the object by a millimetre; with Shift they resize it.
        const bool resize = e->modifiers() & Qt::ShiftModifier;
        QPointF step;
        switch (e->key()) {
        case Qt::Key_Left:
            step = {-1, 0};
            break;
        case Qt::Key_Right:
            step = {1, 0};
            break;
        case Qt::Key_Up:
            step = {0, -1};
            break;
        case Qt::Key_Down:
            step = {0, 1};
            break;
        default:
            QWidget::keyPressEvent(e);
            return;
        }
        if (resize)
            o->rect.setSize(QSizeF(std::max(2.0, o->rect.width() + step.x()),
                                   std::max(2.0, o->rect.height() + step.y())));
        else
            o->rect.moveTopLeft(
                QPointF(std::max(0.0, o->rect.x() + step.x()), std::max(0.0, o->rect.y() + step.y())));
        m_d.showSelection();
    }

private:
    // BandHeight drags the chosen band's bottom edge. Move and Resize act on the chosen object.
    enum class Mode { None, Move, Resize, BandHeight };
    TfmDesigner& m_d;
    Mode m_mode = Mode::None;
    QPointF m_start;
    QRectF m_original;
    double m_originalHeight = 0;
};

// m_form is the designer's working copy of the form; every edit changes it. m_data supplies the
// insertable names and the preview's data.
TfmDesigner::TfmDesigner(const report::Form& form, const report::ReportInputs& data, const QString& title,
                         forms::Ui& ui, QWidget* parent)
    : QDialog(parent), m_form(form), m_data(data), m_title(title), m_ui(ui) {
    setObjectName(QStringLiteral("TfmDesigner"));
    setWindowTitle(QStringLiteral("Дизайнер отчета - ") + title);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(1180, 780);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(QStringLiteral("Дизайнер"), this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each toolbar action gets an object name and an optional shortcut, and runs its slot on the
    // designer.
    auto add = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto* bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("AddBandBtn"));
    bandButton->setText(QStringLiteral("Добавить бэнд"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    // Menu entries reuse bandCaption on a throwaway band, cut at ':' so that "Данные: frDS" reads
    // "Данные".
    for (BandType t :
         {BandType::ReportTitle, BandType::PageHeader, BandType::GroupHeader, BandType::MasterData,
          BandType::GroupFooter, BandType::Summary, BandType::PageFooter}) {
        Band probe;
        probe.type = t;
        QString caption = bandCaption(probe).section(QLatin1Char(':'), 0, 0);
        connect(bandMenu->addAction(caption), &QAction::triggered, this, [this, t] { addBand(t); });
    }
    bandButton->setMenu(bandMenu);
    bar->addWidget(bandButton);
    add(QStringLiteral("AddTextBtn"), QStringLiteral("Текст"), QKeySequence(Qt::CTRL | Qt::Key_T),
        [this] { addObject(ObjectKind::Text); });
    add(QStringLiteral("AddLineBtn"), QStringLiteral("Линия"), QKeySequence(),
        [this] { addObject(ObjectKind::Line); });
    add(u"AddPictureBtn"_s, u"Рисунок"_s, QKeySequence(), [this] { choosePicture(); });
    add(QStringLiteral("AddChartBtn"), QStringLiteral("Диаграмма"), QKeySequence(),
        [this] { addObject(ObjectKind::Chart); });
    add(QStringLiteral("AddCrossBtn"), QStringLiteral("Кросс-таблица"), QKeySequence(),
        [this] { addObject(ObjectKind::CrossTab); });
    add(QStringLiteral("RemoveBtn"), QStringLiteral("Удалить"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
        [this] { removeSelected(); });
    bar->addSeparator();
    add(QStringLiteral("PageSetupBtn"), QStringLiteral("Параметры страницы"), QKeySequence(),
        [this] { pageSetup(); });
    add(QStringLiteral("PreviewBtn"), QStringLiteral("Просмотр"), QKeySequence(Qt::Key_F5),
        [this] { preview(); });
    bar->addSeparator();
    add(QStringLiteral("CloseBtn"), QStringLiteral("Закрыть"), QKeySequence(), [this] { accept(); });
    layout->addWidget(bar);

    auto* split = new QSplitter(this);
    m_canvas = new Canvas(*this);
    m_scroll = new QScrollArea(split);
    m_scroll->setWidget(m_canvas);
    m_scroll->setAlignment(Qt::AlignHCenter);
    split->addWidget(m_scroll);
    auto* side = new QWidget(split);
    auto* sideLayout = new QVBoxLayout(side);
    m_panel = new QStackedWidget(side);
    sideLayout->addWidget(m_panel, 3);
    auto* listLabel = new QLabel(QStringLiteral("Поля и переменные (Enter — вставить)"), side);
    sideLayout->addWidget(listLabel);
    m_items = new QListWidget(side);
    m_items->setObjectName(QStringLiteral("ItemsList"));
    m_items->setAccessibleName(QStringLiteral("Поля и переменные"));
    m_items->addItems(insertableItems());
    listLabel->setBuddy(m_items);
    connect(m_items, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* i) { insertItem(i->text()); });
    sideLayout->addWidget(m_items, 2);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    side->setMaximumWidth(420);
    split->setSizes({760, 400});
    layout->addWidget(split, 1);
    // buildPanel must come before select, because showSelection writes into the panel's widgets.
    buildPanel();
    m_canvas->relayout();
    // The first band is chosen when there is one. Otherwise band index -1 shows the empty page.
    select(m_form.bands.isEmpty() ? -1 : 0);
}

TfmDesigner::~TfmDesigner() = default;

QWidget* TfmDesigner::canvas() const {
    return m_canvas;
}

double TfmDesigner::pixelsPerMm() const {
    return m_canvas->ppm();
}

// The page order matters: showSelection switches between pages by these indexes.
void TfmDesigner::buildPanel() {
    // Page 0: nothing chosen; 1: a band; 2: an object.
    m_panel->addWidget(
        new QLabel(QStringLiteral("Добавьте бэнд и выберите его или объект на листе"), m_panel));
    auto* bandPage = new QWidget(m_panel);
    auto* bf = new QFormLayout(bandPage);
    m_bandLabel = new QLabel(bandPage);
    bf->addRow(m_bandLabel);
    m_bandHeight = new QDoubleSpinBox(bandPage);
    m_bandHeight->setObjectName(QStringLiteral("BandHeight"));
    m_bandHeight->setRange(1, 1000);
    m_bandHeight->setSuffix(QStringLiteral(" мм"));
    bf->addRow(QStringLiteral("Высота"), m_bandHeight);
    m_condition = new QLineEdit(bandPage);
    m_condition->setObjectName(QStringLiteral("BandCondition"));
    bf->addRow(QStringLiteral("Условие группы / набор данных"), m_condition);
    m_newPage = new QCheckBox(QStringLiteral("С новой страницы"), bandPage);
    bf->addRow(m_newPage);
    m_panel->addWidget(bandPage);
    // Every band editor writes back through bandEdited, which ignores changes made while m_showing
    // is set.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &TfmDesigner::bandEdited);
    connect(m_condition, &QLineEdit::textEdited, this, &TfmDesigner::bandEdited);
    connect(m_newPage, &QCheckBox::toggled, this, &TfmDesigner::bandEdited);

    auto* objPage = new QWidget(m_panel);
    auto* of = new QFormLayout(objPage);
    m_text = new QPlainTextEdit(objPage);
    m_text->setObjectName(QStringLiteral("ObjectText"));
    m_text->setTabChangesFocus(true);
    m_text->setMaximumHeight(90);
    of->addRow(QStringLiteral("Текст, [выражения]"), m_text);
    m_expr2 = new QLineEdit(objPage);
    m_expr2->setObjectName(QStringLiteral("ObjectExpr2"));
    of->addRow(QStringLiteral("Значение / столбцы"), m_expr2);
    m_expr3 = new QLineEdit(objPage);
    m_expr3->setObjectName(QStringLiteral("ObjectExpr3"));
    of->addRow(QStringLiteral("Ячейки кросс-таблицы"), m_expr3);
    // The order X, Y, width, height matches the g[] array in showSelection and the rectangle built
    // in objectEdited.
    const char* geometry[] = {"X, мм", "Y, мм", "Ширина, мм", "Высота, мм"};
    for (int i = 0; i < 4; ++i) {
        m_geometry[i] = new QDoubleSpinBox(objPage);
        m_geometry[i]->setRange(0, 1000);
        // One decimal is enough to show half-millimetre snaps.
        m_geometry[i]->setDecimals(1);
        of->addRow(QString::fromUtf8(geometry[i]), m_geometry[i]);
        connect(m_geometry[i], &QDoubleSpinBox::valueChanged, this, &TfmDesigner::objectEdited);
    }
    m_fontSize = new QDoubleSpinBox(objPage);
    m_fontSize->setRange(4, 72);
    of->addRow(QStringLiteral("Размер шрифта"), m_fontSize);
    m_bold = new QCheckBox(QStringLiteral("Жирный"), objPage);
    m_italic = new QCheckBox(QStringLiteral("Курсив"), objPage);
    of->addRow(m_bold);
    of->addRow(m_italic);
    m_align = new QComboBox(objPage);
    m_align->addItems({QStringLiteral("Влево"), QStringLiteral("По центру"), QStringLiteral("Вправо")});
    of->addRow(QStringLiteral("Выравнивание"), m_align);
    m_frame = new QCheckBox(QStringLiteral("Рамка"), objPage);
    m_stretch = new QCheckBox(QStringLiteral("Растягивать по тексту"), objPage);
    m_wrap = new QCheckBox(QStringLiteral("Переносить слова"), objPage);
    of->addRow(m_frame);
    of->addRow(m_stretch);
    of->addRow(m_wrap);
    m_format = new QComboBox(objPage);
    m_format->setEditable(true);
    m_format->addItems({QString(), QStringLiteral("0.00"), QStringLiteral("# ##0"),
                        QStringLiteral("# ##0.00"), QStringLiteral("0.0%"), QStringLiteral("dd.MM.yyyy"),
                        QStringLiteral("MM.yyyy")});
    of->addRow(QStringLiteral("Формат"), m_format);
    m_chartStyle = new QComboBox(objPage);
    m_chartStyle->addItems({QStringLiteral("bar"), QStringLiteral("line")});
    of->addRow(QStringLiteral("Вид диаграммы"), m_chartStyle);
    m_fill = new QComboBox(objPage);
    m_fill->setObjectName(u"ObjectFill"_s);
    m_fill->setEditable(true);
    // Each choice gets a colour swatch. "Нет", not starting with '#', gets a transparent one.
    for (const QString& c : fillChoices) {
        QPixmap swatch(14, 14);
        swatch.fill(c.startsWith(u'#') ? QColor(c) : QColor(Qt::transparent));
        m_fill->addItem(QIcon(swatch), c);
    }
    of->addRow(u"Заливка"_s, m_fill);
    m_lineWidth = new QDoubleSpinBox(objPage);
    m_lineWidth->setObjectName(u"ObjectLineWidth"_s);
    m_lineWidth->setRange(0.1, 5);
    m_lineWidth->setSingleStep(0.1);
    m_lineWidth->setDecimals(1);
    m_lineWidth->setSuffix(u" мм"_s);
    of->addRow(u"Толщина линии и рамки"_s, m_lineWidth);
    m_pictureButton = new QPushButton(u"Выбрать рисунок..."_s, objPage);
    m_pictureButton->setObjectName(u"PictureBtn"_s);
    connect(m_pictureButton, &QPushButton::clicked, this, [this] { choosePicture(); });
    of->addRow(m_pictureButton);
    m_panel->addWidget(objPage);
    connect(m_fill, &QComboBox::currentTextChanged, this, &TfmDesigner::objectEdited);
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, &TfmDesigner::objectEdited);
    connect(m_text, &QPlainTextEdit::textChanged, this, &TfmDesigner::objectEdited);
    connect(m_expr2, &QLineEdit::textEdited, this, &TfmDesigner::objectEdited);
    connect(m_expr3, &QLineEdit::textEdited, this, &TfmDesigner::objectEdited);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, &TfmDesigner::objectEdited);
    for (QCheckBox* c : {m_bold, m_italic, m_frame, m_stretch, m_wrap})
        connect(c, &QCheckBox::toggled, this, &TfmDesigner::objectEdited);
    connect(m_align, &QComboBox::currentIndexChanged, this, &TfmDesigner::objectEdited);
    connect(m_format, &QComboBox::currentTextChanged, this, &TfmDesigner::objectEdited);
    connect(m_chartStyle, &QComboBox::currentIndexChanged, this, &TfmDesigner::objectEdited);
}

// The list holds each table's columns as name."column", with the FRDS key shown as frDS. Then come
// the four period names, any other variable not already listed (compared case-insensitively), the
// page and line names with COUNT(), and a SUM for each frDS column.
QStringList TfmDesigner::insertableItems() const {
    QStringList items;
    for (auto it = m_data.tables.cbegin(); it != m_data.tables.cend(); ++it) {
        const QString name = it.key() == QLatin1String("FRDS") ? QStringLiteral("frDS") : it.key();
        for (const QString& c : it.value()->columnNames())
            items << QStringLiteral("%1.\"%2\"").arg(name, c);
    }
    items << QStringLiteral("Начало") << QStringLiteral("Конец") << QStringLiteral("Дата")
          << QStringLiteral("Дата0");
    for (auto it = m_data.variables.cbegin(); it != m_data.variables.cend(); ++it)
        if (!items.contains(it.key(), Qt::CaseInsensitive))
            items << it.key();
    items << QStringLiteral("PAGE") << QStringLiteral("TOTALPAGES") << QStringLiteral("LINE")
          << QStringLiteral("COUNT()");
    for (auto it = m_data.tables.cbegin(); it != m_data.tables.cend(); ++it)
        if (it.key() == QLatin1String("FRDS"))
            for (const QString& c : it.value()->columnNames())
                items << QStringLiteral("SUM(frDS.\"%1\")").arg(c);
    return items;
}

// Null for any index out of range, including -1.
Band* TfmDesigner::band() {
    return m_band >= 0 && m_band < m_form.bands.size() ? &m_form.bands[m_band] : nullptr;
}

ReportObject* TfmDesigner::selected() {
    Band* b = band();
    return b && m_object >= 0 && m_object < b->objects.size() ? &b->objects[m_object] : nullptr;
}

// The const counterpart of selected(): an empty rectangle when nothing valid is chosen.
QRectF TfmDesigner::selectedRect() const {
    if (m_band < 0 || m_band >= m_form.bands.size() || m_object < 0 ||
        m_object >= m_form.bands[m_band].objects.size())
        return {};
    return m_form.bands[m_band].objects[m_object].rect;
}

// Bands stay sorted by BandType's numeric order, and a new band goes after every band of its own
// or a lower type. A new GroupFooter instead stops at the first existing GroupFooter. With
// [PageHeader, MasterData, GroupFooter A], it lands at index 2, ahead of A. A data band starts 6
// mm high, the others 8 mm.
int TfmDesigner::addBand(BandType type) {
    Band b;
    b.type = type;
    b.height = type == BandType::MasterData ? 6 : 8;
    // Bands stand in the order they print; a new group's footer goes first among the footers,
    // closing the innermost group.
    int at = 0;
    while (at < m_form.bands.size()) {
        const BandType t = m_form.bands[at].type;
        if (int(t) > int(type) || (type == BandType::GroupFooter && t == BandType::GroupFooter))
            break;
        ++at;
    }
    m_form.bands.insert(at, b);
    changed();
    select(at, -1);
    return at;
}

// An object needs a band. With no bands a MasterData band is created; otherwise the first band is
// chosen.
int TfmDesigner::addObject(ObjectKind kind) {
    if (!band()) {
        if (m_form.bands.isEmpty())
            addBand(BandType::MasterData);
        else
            select(0, -1);
    }
    Band& b = *band();
    ReportObject o;
    o.kind = kind;
    double right = 0;
    for (const ReportObject& other : b.objects)
        right = std::max(right, other.rect.right());
    // A new text goes right of the rightmost object, wrapping back to 0 when 30 mm would not fit.
    // With printable width 190 and rightmost edge 170, 200 > 190, so x = 0.
    if (right + 30 > m_form.printableWidth())
        right = 0;
    switch (kind) {
    case ObjectKind::Text:
        // The text is never taller than its band, and at most 6 mm.
        o.rect = QRectF(right, 0, 30, std::min(6.0, b.height));
        o.text = QStringLiteral("Текст");
        break;
    case ObjectKind::Line:
        o.rect = QRectF(0, 0, m_form.printableWidth(), 0.5);
        break;
    case ObjectKind::Chart:
        o.rect = QRectF(0, 0, m_form.printableWidth(), 60);
        o.style = QStringLiteral("bar");
        // The band grows to 62 mm so the 60 mm chart fits inside it.
        b.height = std::max(b.height, 62.0);
        break;
    case ObjectKind::CrossTab:
        o.rect = QRectF(0, 0, m_form.printableWidth(), 6);
        o.frame = report::FrameAll;
        break;
    case ObjectKind::Picture:
        o.rect = QRectF(0, 0, 30, 30);
        break;
    }
    b.objects.append(o);
    changed();
    // The new object becomes the choice, and its index is returned.
    select(m_band, int(b.objects.size()) - 1);
    return m_object;
}

// With an object chosen, only that object goes and its band stays chosen. Otherwise the band goes
// with all its objects.
void TfmDesigner::removeSelected() {
    Band* b = band();
    if (!b)
        return;
    if (m_object >= 0) {
        b->objects.removeAt(m_object);
        select(m_band, -1);
    } else {
        m_form.bands.removeAt(m_band);
        // The band now at the same index is chosen, or the last one: removing index 2 of 3 chooses
        // 1. With no bands left it is -1, so band() returns null.
        select(std::min(m_band, int(m_form.bands.size()) - 1), -1);
    }
    changed();
}

void TfmDesigner::choosePicture() {
    forms::FileRequest request;
    request.caption = u"Рисунок"_s;
    request.directory = QDir::homePath();
    request.filter = u"Рисунки (*.png *.jpg *.jpeg *.bmp *.gif);;Все файлы (*)"_s;
    const QString path = m_ui.openFile(request);
    if (!path.isEmpty())
        placePicture(path);
}

// Auto-transform applies the file's orientation metadata before encoding, so a rotated photo is
// stored upright.
bool TfmDesigner::placePicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    const QString text = pictureText(image);
    // The message names only the file, not its folder.
    if (text.isEmpty()) {
        m_ui.error(u"Файл %1 не является рисунком"_s.arg(QFileInfo(path).fileName()));
        return false;
    }
    ReportObject* o = selected();
    // A chosen picture keeps its rectangle and only swaps its image. Otherwise a new picture
    // object is added and sized.
    if (!o || o->kind != ObjectKind::Picture) {
        addObject(ObjectKind::Picture);
        o = selected();
        // A new picture keeps the image's proportions, 40 mm wide or 60 mm high at most; its
        // band grows to hold it.
        const double height = std::min(40.0 * image.height() / image.width(), 60.0);
        o->rect.setSize(QSizeF(std::max(2.0, snap(height * image.width() / image.height())),
                               std::max(2.0, snap(height))));
        // The band's height grows to the picture's bottom edge but never shrinks.
        band()->height = std::max(band()->height, o->rect.bottom());
    }
    o->text = text;
    showSelection();
    return true;
}

// The indexes are stored unchecked. band() and selected() validate them on each use.
void TfmDesigner::select(int bandIndex, int object) {
    m_band = bandIndex;
    m_object = object;
    showSelection();
}

void TfmDesigner::showSelection() {
    // Setting each widget emits its change signal. m_showing makes objectEdited and bandEdited
    // ignore those signals, so half-loaded values are not written back to the form.
    m_showing = true;
    const Band* b = band();
    const ReportObject* o = selected();
    if (o) {
        m_panel->setCurrentIndex(2);
        // A picture's text is its image; the panel offers the file instead.
        const bool picture = o->kind == ObjectKind::Picture;
        m_text->setPlainText(picture ? QString() : o->text);
        m_text->setEnabled(!picture);
        m_pictureButton->setVisible(picture);
        // A fill shows as its #rrggbb name. No valid fill shows the first choice, "Нет".
        m_fill->setCurrentText(o->fill.isValid() ? o->fill.name() : fillChoices.first());
        m_lineWidth->setValue(o->frameWidth);
        m_expr2->setText(o->expr2);
        m_expr3->setText(o->expr3);
        const double g[4] = {o->rect.x(), o->rect.y(), o->rect.width(), o->rect.height()};
        for (int i = 0; i < 4; ++i)
            m_geometry[i]->setValue(g[i]);
        m_fontSize->setValue(o->font.size);
        m_bold->setChecked(o->font.bold);
        m_italic->setChecked(o->font.italic);
        // AlignHCenter is tested before AlignRight. Left is the fallback when neither bit is set.
        m_align->setCurrentIndex(o->align & Qt::AlignHCenter ? 1 : o->align & Qt::AlignRight ? 2 : 0);
        m_frame->setChecked(o->frame != report::FrameNone);
        m_stretch->setChecked(o->stretch);
        m_wrap->setChecked(o->wordWrap);
        m_format->setCurrentText(o->format);
        m_chartStyle->setCurrentText(o->style.isEmpty() ? QStringLiteral("bar") : o->style);
    } else if (b) {
        m_panel->setCurrentIndex(1);
        m_bandLabel->setText(bandCaption(*b));
        m_bandHeight->setValue(b->height);
        // One field holds the dataset for master data and the condition for a group header. It is
        // disabled for every other type.
        m_condition->setText(b->type == BandType::MasterData ? b->dataset : b->condition);
        m_condition->setEnabled(b->type == BandType::GroupHeader || b->type == BandType::MasterData);
        m_newPage->setChecked(b->startNewPage);
    } else {
        m_panel->setCurrentIndex(0);
    }
    m_showing = false;
    // The relayout also repaints, moving the highlight to the new choice.
    m_canvas->relayout();
}

void TfmDesigner::objectEdited() {
    ReportObject* o = selected();
    if (m_showing || !o)
        return;
    // A picture's text is its image data, and the editor shows empty for it, so the editor must
    // not overwrite it.
    if (o->kind != ObjectKind::Picture)
        o->text = m_text->toPlainText();
    o->expr2 = m_expr2->text();
    o->expr3 = m_expr3->text();
    // Every field is read back on any single edit, so all of them must hold the chosen object's
    // values, as showSelection makes sure.
    o->rect = QRectF(m_geometry[0]->value(), m_geometry[1]->value(), m_geometry[2]->value(),
                     m_geometry[3]->value());
    o->font.size = m_fontSize->value();
    o->font.bold = m_bold->isChecked();
    o->font.italic = m_italic->isChecked();
    const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // Only the horizontal bits are replaced; vertical alignment is kept. The max guards against
    // index -1.
    o->align = h[std::max(0, m_align->currentIndex())] | (o->align & Qt::AlignVertical_Mask);
    // The checkbox maps only to FrameAll or FrameNone, so editing any field writes one of these
    // two.
    o->frame = m_frame->isChecked() ? report::FrameAll : report::FrameNone;
    o->stretch = m_stretch->isChecked();
    o->wordWrap = m_wrap->isChecked();
    o->format = m_format->currentText();
    if (o->kind == ObjectKind::Chart)
        o->style = m_chartStyle->currentText();
    // A colour being typed takes effect once it is one; the first choice clears the fill.
    const QString fill = m_fill->currentText().trimmed();
    if (fill.isEmpty() || fill == fillChoices.first())
        o->fill = QColor();
    else if (QColor::isValidColorName(fill))
        o->fill = QColor::fromString(fill);
    o->frameWidth = m_lineWidth->value();
    m_canvas->update();
}

void TfmDesigner::bandEdited() {
    Band* b = band();
    if (m_showing || !b)
        return;
    b->height = m_bandHeight->value();
    if (b->type == BandType::GroupHeader)
        b->condition = m_condition->text();
    // The shared field is stored only for the two band types that use it.
    if (b->type == BandType::MasterData)
        b->dataset = m_condition->text();
    b->startNewPage = m_newPage->isChecked();
    // relayout, not just update, because a height change moves every band below.
    m_canvas->relayout();
}

// A chosen text object gets "[expression]" at the editor's cursor, and the editor's change signal
// stores it. Charts and cross-tabs fill text, then expr2, then expr3. An empty group-header
// condition takes the bare expression. Anything else gets a new text object holding
// "[expression]".
void TfmDesigner::insertItem(const QString& expression) {
    Band* b = band();
    if (!b) {
        if (m_form.bands.isEmpty())
            addBand(BandType::MasterData);
        // Choosing band 0 covers both the band just added and an existing form where nothing was
        // chosen.
        select(0, -1);
        b = band();
    }
    ReportObject* o = selected();
    if (o && o->kind == ObjectKind::Text) {
        m_text->insertPlainText(QLatin1Char('[') + expression + QLatin1Char(']'));
        return;
    }
    if (o && (o->kind == ObjectKind::Chart || o->kind == ObjectKind::CrossTab)) {
        // The first expression goes to the categories (rows), the next to the values (columns).
        if (o->text.isEmpty())
            o->text = expression;
        else if (o->expr2.isEmpty())
            o->expr2 = expression;
        else
            o->expr3 = expression;
        showSelection();
        return;
    }
    if (b->type == BandType::GroupHeader && b->condition.isEmpty()) {
        b->condition = expression;
        showSelection();
        return;
    }
    const int index = addObject(ObjectKind::Text);
    // The object's text is set directly, then showSelection loads it into the panel.
    band()->objects[index].text = QLatin1Char('[') + expression + QLatin1Char(']');
    showSelection();
}

// Page size and margins are edited in a modal dialog. The form changes only when it is confirmed.
void TfmDesigner::pageSetup() {
    QDialog d(this);
    d.setObjectName(QStringLiteral("PageSetup"));
    d.setWindowTitle(QStringLiteral("Параметры страницы"));
    auto* f = new QFormLayout(&d);
    auto spin = [&](const QString& caption, double value, double max) {
        auto* s = new QDoubleSpinBox(&d);
        s->setRange(0, max);
        s->setSuffix(QStringLiteral(" мм"));
        s->setValue(value);
        f->addRow(caption, s);
        return s;
    };
    auto* landscape = new QCheckBox(QStringLiteral("Альбомная"), &d);
    landscape->setChecked(m_form.landscape);
    f->addRow(landscape);
    QDoubleSpinBox* width = spin(QStringLiteral("Ширина листа"), m_form.pageWidth, 2000);
    QDoubleSpinBox* height = spin(QStringLiteral("Высота листа"), m_form.pageHeight, 2000);
    QDoubleSpinBox* left = spin(QStringLiteral("Поле слева"), m_form.margins.left(), 100);
    QDoubleSpinBox* top = spin(QStringLiteral("Поле сверху"), m_form.margins.top(), 100);
    QDoubleSpinBox* right = spin(QStringLiteral("Поле справа"), m_form.margins.right(), 100);
    QDoubleSpinBox* bottom = spin(QStringLiteral("Поле снизу"), m_form.margins.bottom(), 100);
    // Toggling orientation swaps width and height only when the current shape disagrees: 210×297
    // becomes 297×210 when landscape is switched on.
    connect(landscape, &QCheckBox::toggled, &d, [=](bool on) {
        const double a = width->value(), b = height->value();
        if ((a > b) != on) {
            width->setValue(b);
            height->setValue(a);
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    f->addRow(buttons);
    if (m_ui.exec(d) != QDialog::Accepted)
        return;
    m_form.landscape = landscape->isChecked();
    m_form.pageWidth = width->value();
    m_form.pageHeight = height->value();
    // Margins are stored in the order left, top, right, bottom, matching the spin boxes.
    m_form.margins = QMarginsF(left->value(), top->value(), right->value(), bottom->value());
    changed();
}

void TfmDesigner::preview() {
    // The preview is built from the form as edited so far and the same data, run inside
    // m_ui.guarded.
    m_ui.guarded([this] {
        forms::ReportPreview p(report::buildReport(m_form, m_data), m_title, m_ui, this);
        m_ui.exec(p);
    });
}

// Every structural change ends in a relayout of the canvas, which also resizes it.
void TfmDesigner::changed() {
    m_canvas->relayout();
}

} // namespace reports
