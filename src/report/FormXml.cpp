// Writing and reading the form file. Attributes are written in one fixed order and only where
// they differ from the defaults, numbers in their shortest exact text, so that a form read and
// written again gives the same bytes.
#include "report/FormXml.h"

#include "report/ReportError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {

namespace {

const QString rootName = QStringLiteral("torvelinReport");

// Uses up to 12 significant digits and drops trailing zeros: 210 gives "210", 0.2 gives "0.2", and
// 1.0/3 gives "0.333333333333".
QString num(double v) {
    return QString::number(v, 'g', 12);
}

// The horizontal flags are tested in the order centre, right, justify, else left; the vertical
// ones as middle, bottom, else top. The result is always two words: AlignRight|AlignVCenter gives
// "right middle".
QString alignText(Qt::Alignment a) {
    QString h = QStringLiteral("left");
    if (a & Qt::AlignHCenter)
        h = QStringLiteral("center");
    else if (a & Qt::AlignRight)
        h = QStringLiteral("right");
    else if (a & Qt::AlignJustify)
        h = QStringLiteral("justify");
    QString v = QStringLiteral("top");
    if (a & Qt::AlignVCenter)
        v = QStringLiteral("middle");
    else if (a & Qt::AlignBottom)
        v = QStringLiteral("bottom");
    return h + QLatin1Char(' ') + v;
}

// Missing or unknown words fall back to left and top, since parts.value returns an empty string
// past the end. So "center" alone gives AlignHCenter|AlignTop.
Qt::Alignment alignFrom(const QString& s) {
    Qt::Alignment a;
    const QStringList parts = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString h = parts.value(0), v = parts.value(1);
    a |= h == QLatin1String("center")    ? Qt::AlignHCenter
         : h == QLatin1String("right")   ? Qt::AlignRight
         : h == QLatin1String("justify") ? Qt::AlignJustify
                                         : Qt::AlignLeft;
    a |= v == QLatin1String("middle")   ? Qt::AlignVCenter
         : v == QLatin1String("bottom") ? Qt::AlignBottom
                                        : Qt::AlignTop;
    return a;
}

// All four sides collapse to "all". Otherwise the letters come in the fixed order l, t, r, b:
// FrameLeft|FrameBottom (9) gives "lb". FrameNone gives an empty string, which writeObject does
// not write.
QString frameText(int f) {
    if (f == FrameAll)
        return QStringLiteral("all");
    QString s;
    if (f & FrameLeft)
        s += QLatin1Char('l');
    if (f & FrameTop)
        s += QLatin1Char('t');
    if (f & FrameRight)
        s += QLatin1Char('r');
    if (f & FrameBottom)
        s += QLatin1Char('b');
    return s;
}

// "all" is tested first because it contains 'l'. Letters count in any order and others are
// ignored, so "bl" and "lb" both give 9, and a missing attribute gives FrameNone.
int frameFrom(const QString& s) {
    if (s == QLatin1String("all"))
        return FrameAll;
    int f = FrameNone;
    if (s.contains(QLatin1Char('l')))
        f |= FrameLeft;
    if (s.contains(QLatin1Char('t')))
        f |= FrameTop;
    if (s.contains(QLatin1Char('r')))
        f |= FrameRight;
    if (s.contains(QLatin1Char('b')))
        f |= FrameBottom;
    return f;
}

void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
    // The default-constructed object holds the values that cause an attribute to be left out.
    // readObject falls back to the same defaults, so a left-out attribute reads back unchanged.
    const ReportObject d;
    w.writeStartElement(QStringLiteral("object"));
    w.writeAttribute(QStringLiteral("kind"), objectKindName(o.kind));
    if (!o.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), o.name);
    // The geometry is written even when zero, so every object carries all four numbers.
    w.writeAttribute(QStringLiteral("x"), num(o.rect.x()));
    w.writeAttribute(QStringLiteral("y"), num(o.rect.y()));
    w.writeAttribute(QStringLiteral("width"), num(o.rect.width()));
    w.writeAttribute(QStringLiteral("height"), num(o.rect.height()));
    // The font attributes are written as a group when any part differs from the default.
    // readObject reads size and style only when "font" is present, so writing them apart would
    // lose them on reading.
    if (!(o.font == d.font)) {
        w.writeAttribute(QStringLiteral("font"), o.font.family);
        w.writeAttribute(QStringLiteral("size"), num(o.font.size));
        QString style;
        if (o.font.bold)
            style += QLatin1Char('b');
        if (o.font.italic)
            style += QLatin1Char('i');
        if (o.font.underline)
            style += QLatin1Char('u');
        // An empty style is left out; a missing style reads back as all three flags false.
        if (!style.isEmpty())
            w.writeAttribute(QStringLiteral("style"), style);
    }
    if (o.align != d.align)
        w.writeAttribute(QStringLiteral("align"), alignText(o.align));
    if (!o.wordWrap)
        w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("no"));
    if (o.stretch)
        w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("yes"));
    if (o.frame != FrameNone)
        w.writeAttribute(QStringLiteral("frame"), frameText(o.frame));
    if (o.frameWidth != d.frameWidth)
        w.writeAttribute(QStringLiteral("frameWidth"), num(o.frameWidth));
    // An invalid fill means transparent and writes nothing. QColor::name gives the "#rrggbb" form.
    if (o.fill.isValid())
        w.writeAttribute(QStringLiteral("fill"), o.fill.name());
    if (o.color != d.color)
        w.writeAttribute(QStringLiteral("color"), o.color.name());
    if (!o.format.isEmpty())
        w.writeAttribute(QStringLiteral("format"), o.format);
    // The chart style is stored under "chart", because "style" already holds the font flags.
    if (!o.style.isEmpty())
        w.writeAttribute(QStringLiteral("chart"), o.style);
    if (!o.expr2.isEmpty())
        w.writeAttribute(QStringLiteral("expr2"), o.expr2);
    if (!o.expr3.isEmpty())
        w.writeAttribute(QStringLiteral("expr3"), o.expr3);
    if (!o.text.isEmpty())
        w.writeCharacters(o.text);
    w.writeEndElement();
}

// Every structural fault in the file ends in this one generic error. [[noreturn]] lets callers use
// it on paths that must otherwise return a value.
[[noreturn]] void notAForm() {
    throw ReportError(QStringLiteral("Файл не является формой отчета или поврежден"));
}

double number(const QXmlStreamAttributes& a, const char* name, double fallback) {
    const QString s = a.value(QLatin1String(name)).toString();
    if (s.isEmpty())
        return fallback;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok)
        notAForm();
    return v;
}

ReportObject readObject(QXmlStreamReader& r) {
    ReportObject o;
    const QXmlStreamAttributes a = r.attributes();
    // A missing or unknown kind is fatal, since the kind decides how text, style, expr2 and expr3
    // are read.
    if (!objectKindFromName(a.value(QLatin1String("kind")).toString(), o.kind))
        notAForm();
    o.name = a.value(QLatin1String("name")).toString();
    o.rect = QRectF(number(a, "x", 0), number(a, "y", 0), number(a, "width", 0), number(a, "height", 0));
    // Without "font", size and style are ignored, matching how writeObject writes them only
    // together.
    if (a.hasAttribute(QLatin1String("font"))) {
        o.font.family = a.value(QLatin1String("font")).toString();
        o.font.size = number(a, "size", o.font.size);
        const QString style = a.value(QLatin1String("style")).toString();
        o.font.bold = style.contains(QLatin1Char('b'));
        o.font.italic = style.contains(QLatin1Char('i'));
        o.font.underline = style.contains(QLatin1Char('u'));
    }
    if (a.hasAttribute(QLatin1String("align")))
        o.align = alignFrom(a.value(QLatin1String("align")).toString());
    // Each flag is read by its non-default word only: any wrap value other than "no" keeps
    // wrapping, and any stretch value other than "yes" leaves it off.
    o.wordWrap = a.value(QLatin1String("wrap")) != QLatin1String("no");
    o.stretch = a.value(QLatin1String("stretch")) == QLatin1String("yes");
    o.frame = frameFrom(a.value(QLatin1String("frame")).toString());
    o.frameWidth = number(a, "frameWidth", o.frameWidth);
    if (a.hasAttribute(QLatin1String("fill")))
        o.fill = QColor(a.value(QLatin1String("fill")).toString());
    if (a.hasAttribute(QLatin1String("color")))
        o.color = QColor(a.value(QLatin1String("color")).toString());
    o.format = a.value(QLatin1String("format")).toString();
    o.style = a.value(QLatin1String("chart")).toString();
    o.expr2 = a.value(QLatin1String("expr2")).toString();
    o.expr3 = a.value(QLatin1String("expr3")).toString();
    // Consumes the element up to its end tag, leaving readBand's loop positioned for the next
    // sibling. A child element inside an object sets a reader error, which stops the loops and is
    // caught by formFromXml's final hasError check.
    o.text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    return o;
}

Band readBand(QXmlStreamReader& r) {
    Band b;
    const QXmlStreamAttributes a = r.attributes();
    if (!bandTypeFromName(a.value(QLatin1String("type")).toString(), b.type))
        notAForm();
    b.name = a.value(QLatin1String("name")).toString();
    b.height = number(a, "height", b.height);
    b.dataset = a.value(QLatin1String("dataset")).toString();
    b.condition = a.value(QLatin1String("condition")).toString();
    b.startNewPage = a.value(QLatin1String("newPage")) == QLatin1String("yes");
    // Reads children until the band's end tag; any child other than an object is fatal.
    while (r.readNextStartElement()) {
        if (r.name() != QLatin1String("object"))
            notAForm();
        b.objects.append(readObject(r));
    }
    return b;
}

} // namespace

QByteArray formToXml(const Form& form) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Nested elements are indented by one space. Together with the fixed attribute order, this
    // makes the same form produce the same bytes.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(rootName);
    // The version is always written so that formFromXml can refuse files of a newer format.
    w.writeAttribute(QStringLiteral("version"), QString::number(Form::formatVersion));
    if (!form.title.isEmpty())
        w.writeAttribute(QStringLiteral("title"), form.title);
    w.writeStartElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), num(form.pageWidth));
    w.writeAttribute(QStringLiteral("height"), num(form.pageHeight));
    if (form.landscape)
        w.writeAttribute(QStringLiteral("orientation"), QStringLiteral("landscape"));
    // The margins are written even at their defaults, unlike object attributes.
    w.writeAttribute(QStringLiteral("left"), num(form.margins.left()));
    w.writeAttribute(QStringLiteral("top"), num(form.margins.top()));
    w.writeAttribute(QStringLiteral("right"), num(form.margins.right()));
    w.writeAttribute(QStringLiteral("bottom"), num(form.margins.bottom()));
    w.writeEndElement();
    for (const FormDataset& d : form.datasets) {
        w.writeStartElement(QStringLiteral("dataset"));
        w.writeAttribute(QStringLiteral("name"), d.name);
        // The statement is the element's text, escaped by the writer. The name is written even
        // when empty, although reading refuses an empty name.
        w.writeCharacters(d.sql);
        w.writeEndElement();
    }
    for (const Band& b : form.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), bandTypeName(b.type));
        if (!b.name.isEmpty())
            w.writeAttribute(QStringLiteral("name"), b.name);
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (!b.dataset.isEmpty())
            w.writeAttribute(QStringLiteral("dataset"), b.dataset);
        if (!b.condition.isEmpty())
            w.writeAttribute(QStringLiteral("condition"), b.condition);
        if (b.startNewPage)
            w.writeAttribute(QStringLiteral("newPage"), QStringLiteral("yes"));
        for (const ReportObject& o : b.objects)
            writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Form formFromXml(const QByteArray& bytes) {
    Form form;
    // Empty or whitespace-only input gives a default Form with no bands, whose isEmpty is true,
    // rather than an error.
    if (bytes.trimmed().isEmpty())
        return form;
    QXmlStreamReader r(bytes);
    if (!r.readNextStartElement() || r.name() != rootName)
        notAForm();
    bool ok = false;
    const int version = r.attributes().value(QLatin1String("version")).toInt(&ok);
    // A missing or non-integer version, or a version below 1, counts as not a form.
    if (!ok || version < 1)
        notAForm();
    // A newer version gets its own message, so the file is reported as readable by a newer
    // program, not as damaged.
    if (version > Form::formatVersion)
        throw ReportError(
            QStringLiteral("Форма отчета записана более новой версией программы (версия формата %1, "
                           "эта программа читает версию %2); форма не изменена")
                .arg(version)
                .arg(Form::formatVersion));
    // The title is read here, while the reader still stands on the root element, before the loop
    // moves to the children.
    form.title = r.attributes().value(QLatin1String("title")).toString();
    while (r.readNextStartElement()) {
        // The attributes are copied first because readElementText and skipCurrentElement move the
        // reader past the element, after which attributes() no longer describe it.
        const QXmlStreamAttributes a = r.attributes();
        if (r.name() == QLatin1String("page")) {
            form.pageWidth = number(a, "width", form.pageWidth);
            form.pageHeight = number(a, "height", form.pageHeight);
            form.landscape = a.value(QLatin1String("orientation")) == QLatin1String("landscape");
            // The fallback of 10 on each side matches the Form default.
            form.margins = QMarginsF(number(a, "left", 10), number(a, "top", 10), number(a, "right", 10),
                                     number(a, "bottom", 10));
            // Moves past the page's end tag so the next readNextStartElement finds the following
            // sibling.
            r.skipCurrentElement();
        } else if (r.name() == QLatin1String("dataset")) {
            FormDataset d;
            d.name = a.value(QLatin1String("name")).toString();
            d.sql = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (d.name.isEmpty())
                notAForm();
            form.datasets.append(d);
        } else if (r.name() == QLatin1String("band")) {
            form.bands.append(readBand(r));
        } else {
            // An unknown top-level element is fatal; no element is skipped silently.
            notAForm();
        }
    }
    // Reader errors such as malformed XML, a premature end, or elements inside text end the loop
    // quietly. This check turns them into the same ReportError.
    if (r.hasError())
        notAForm();
    return form;
}

} // namespace report
