// A report form: the page, the bands and the objects on them, as the designer edits them and the
// layout reads them. Sizes and places are in millimetres from the band's top-left corner.
#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>

namespace report {

enum class BandType {
    ReportTitle,
    PageHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    Summary,
    PageFooter,
};

enum class ObjectKind { Text, Line, Picture, Chart, CrossTab };

// Which sides of an object's frame are drawn.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct FontSpec {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect; // mm, from the band's top-left
    // Text: literal text with [expressions]. Chart: the category expression. Cross-tab: the row
    // expression. Picture: the image, base64 of a PNG.
    QString text;
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
    bool stretch = false; // the object grows with its text, and its band with it
    int frame = FrameNone;
    double frameWidth = 0.2; // mm
    QColor fill;             // invalid: transparent
    QColor color = Qt::black;
    // How a value alone in brackets is shown: "" as it is, "0.00" numbers with decimals,
    // "# ##0" numbers grouped by thousands, "dd.MM.yyyy" and other date patterns.
    QString format;
    // Chart: "bar" or "line". Cross-tab: unused.
    QString style;
    // Chart: the value expression. Cross-tab: the column expression.
    QString expr2;
    // Cross-tab: the value expression summed in each cell.
    QString expr3;
    bool operator==(const ReportObject&) const = default;
};

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 10; // mm
    // Master data: the dataset it runs over ("frDS" when empty). Group header: the expression
    // whose change starts a new group.
    QString dataset;
    QString condition;
    bool startNewPage = false;
    QList<ReportObject> objects;
    bool operator==(const Band&) const = default;
};

// A dataset the form reads itself: its statement runs on the report's connection, the same
// placeholders filled, and its rows are addressed by its name.
struct FormDataset {
    QString name;
    QString sql;
    bool operator==(const FormDataset&) const = default;
};

struct Form {
    static constexpr int formatVersion = 1;

    QString title;
    double pageWidth = 210; // mm, as the sheet stands (landscape already swapped)
    double pageHeight = 297;
    bool landscape = false;
    QMarginsF margins = {10, 10, 10, 10}; // mm
    QList<FormDataset> datasets;
    QList<Band> bands;
    bool operator==(const Form&) const = default;

    bool isEmpty() const { return bands.isEmpty(); }
    double printableWidth() const { return pageWidth - margins.left() - margins.right(); }
    double printableHeight() const { return pageHeight - margins.top() - margins.bottom(); }
    const Band* band(BandType type) const;
};

QString bandTypeName(BandType type);
bool bandTypeFromName(const QString& name, BandType& type);
QString objectKindName(ObjectKind kind);
bool objectKindFromName(const QString& name, ObjectKind& kind);

} // namespace report
