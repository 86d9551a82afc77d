// Writing and reading the prepared report. Each placed item names its object by the band's and
// the object's place in the form, which travels with the pages; values keep their kind, so that
// a reopened report exports numbers and dates as such.
#include "report/PreparedFile.h"

#include "report/Export.h"
#include "report/FormXml.h"
#include "report/ReportError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// preparedFromXml rejects any document whose first element has another name.
const QString rootName = u"torvelinPreparedReport"_s;

// Twelve significant digits keep millimetre positions exact while keeping the file short: 12.5 is
// written as "12.5".
QString num(double v) {
    return QString::number(v, 'g', 12);
}

// Every structural failure while reading ends here. A damaged file gives this one message and no
// partial report.
[[noreturn]] void notPrepared() {
    throw ReportError(u"Файл не является сохраненным отчетом или поврежден"_s);
}

double number(const QXmlStreamAttributes& a, const QString& name) {
    bool ok = false;
    const double v = a.value(name).toDouble(&ok);
    if (!ok)
        notPrepared();
    return v;
}

// Writes the kind as "vt" and the text as "v". A null or invalid value writes neither, and
// readValue then returns an empty QVariant. Doubles keep 17 significant digits so that they read
// back unchanged. Any kind not listed is stored as its text.
void writeValue(QXmlStreamWriter& w, const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return;
    switch (v.typeId()) {
    case QMetaType::QDate:
        w.writeAttribute(u"vt"_s, u"d"_s);
        w.writeAttribute(u"v"_s, v.toDate().toString(Qt::ISODate));
        return;
    case QMetaType::QDateTime:
        w.writeAttribute(u"vt"_s, u"t"_s);
        w.writeAttribute(u"v"_s, v.toDateTime().toString(Qt::ISODateWithMs));
        return;
    case QMetaType::Bool:
        w.writeAttribute(u"vt"_s, u"b"_s);
        w.writeAttribute(u"v"_s, v.toBool() ? u"1"_s : u"0"_s);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        w.writeAttribute(u"vt"_s, u"i"_s);
        w.writeAttribute(u"v"_s, v.toString());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        w.writeAttribute(u"vt"_s, u"n"_s);
        w.writeAttribute(u"v"_s, QString::number(v.toDouble(), 'g', 17));
        return;
    default:
        w.writeAttribute(u"vt"_s, u"s"_s);
        w.writeAttribute(u"v"_s, v.toString());
    }
}

QVariant readValue(const QXmlStreamAttributes& a) {
    // A missing "vt" means no value was written. The kind letters mirror writeValue, and every
    // integer kind comes back as a qlonglong.
    const QStringView kind = a.value(u"vt"_s);
    const QString text = a.value(u"v"_s).toString();
    if (kind.isEmpty())
        return {};
    if (kind == u"d")
        return QDate::fromString(text, Qt::ISODate);
    if (kind == u"t")
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    if (kind == u"b")
        return text == u"1"_s;
    if (kind == u"i")
        return text.toLongLong();
    if (kind == u"n")
        return text.toDouble();
    // An unknown kind letter is read back as plain text.
    return text;
}

} // namespace

// Serialises the page attributes, then the form, then the pages. Each item names its object by
// band index and object index within the form the report holds. If the report has no form, an
// empty form is used: any item then throws, while a report without items still writes.
QByteArray preparedToXml(const PreparedReport& report) {
    static const Form noForm;
    const Form& form = report.form ? *report.form : noForm;
    // Built from addresses in the report's own form copy. For example, object 2 of band 0 is
    // written as b="0" o="2".
    QHash<const ReportObject*, std::pair<int, int>> places;
    for (int b = 0; b < form.bands.size(); ++b)
        for (int o = 0; o < form.bands[b].objects.size(); ++o)
            places.insert(&form.bands[b].objects[o], {b, o});

    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeCharacters(u"\n"_s);
    w.writeStartElement(rootName);
    w.writeAttribute(u"version"_s, QString::number(preparedFormatVersion));
    w.writeAttribute(u"width"_s, num(report.pageWidth));
    w.writeAttribute(u"height"_s, num(report.pageHeight));
    if (report.landscape)
        w.writeAttribute(u"orientation"_s, u"landscape"_s);
    w.writeCharacters(u"\n"_s);
    // The form travels as base64 of its own XML, so it fits in one text element.
    w.writeTextElement(u"form"_s, QString::fromLatin1(formToXml(form).toBase64()));
    for (const PreparedPage& page : report.pages) {
        w.writeCharacters(u"\n"_s);
        w.writeStartElement(u"page"_s);
        for (const PlacedItem& item : page.items) {
            const auto place = places.constFind(item.object);
            // An item whose object pointer lies outside this form cannot be named, so the write
            // stops before any bytes are returned.
            if (place == places.cend())
                throw ReportError(u"Отчет не связан со своей формой; файл не записан"_s);
            w.writeCharacters(u"\n"_s);
            w.writeStartElement(u"item"_s);
            w.writeAttribute(u"b"_s, QString::number(place->first));
            w.writeAttribute(u"o"_s, QString::number(place->second));
            w.writeAttribute(u"x"_s, num(item.rect.x()));
            w.writeAttribute(u"y"_s, num(item.rect.y()));
            w.writeAttribute(u"w"_s, num(item.rect.width()));
            w.writeAttribute(u"h"_s, num(item.rect.height()));
            w.writeAttribute(u"n"_s, QString::number(item.band));
            w.writeAttribute(u"t"_s, bandTypeName(item.bandType));
            // The attribute appears only on cross-tab cells; its value tells header cells from
            // value cells.
            if (item.cell)
                w.writeAttribute(u"cell"_s, item.headerCell ? u"header"_s : u"value"_s);
            // Empty text is left out. The reader gets an empty string from the missing attribute
            // anyway.
            if (!item.text.isEmpty())
                w.writeAttribute(u"s"_s, item.text);
            writeValue(w, item.value);
            if (item.chart) {
                w.writeStartElement(u"chart"_s);
                w.writeAttribute(u"style"_s, item.chart->style);
                for (int i = 0; i < item.chart->labels.size(); ++i) {
                    w.writeStartElement(u"point"_s);
                    w.writeAttribute(u"label"_s, item.chart->labels[i]);
                    // values.value(i) gives 0 where a chart has fewer values than labels.
                    w.writeAttribute(u"value"_s, QString::number(item.chart->values.value(i), 'g', 17));
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        w.writeCharacters(u"\n"_s);
        w.writeEndElement();
    }
    w.writeCharacters(u"\n"_s);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The root name and version are checked first. The form element must then come before any page,
// because items are resolved against it. Anything other than the first form element or a page is
// rejected.
PreparedReport preparedFromXml(const QByteArray& bytes) {
    QXmlStreamReader r(bytes);
    if (!r.readNextStartElement() || r.name() != rootName)
        notPrepared();
    bool ok = false;
    const int version = r.attributes().value(u"version"_s).toInt(&ok);
    // A version that is zero, negative or not a number is a damaged file. A version above
    // preparedFormatVersion is reported separately below.
    if (!ok || version < 1)
        notPrepared();
    if (version > preparedFormatVersion)
        throw ReportError(u"Отчет сохранен более новой версией программы (версия формата %1, эта "
                          u"программа читает версию %2)"_s.arg(version)
                              .arg(preparedFormatVersion));
    PreparedReport report;
    report.pageWidth = number(r.attributes(), u"width"_s);
    report.pageHeight = number(r.attributes(), u"height"_s);
    report.landscape = r.attributes().value(u"orientation"_s) == u"landscape"_s;
    std::shared_ptr<Form> form;
    while (r.readNextStartElement()) {
        // Only the first form element is taken. A second one fails the page check below.
        if (r.name() == u"form"_s && !form) {
            form =
                std::make_shared<Form>(formFromXml(QByteArray::fromBase64(r.readElementText().toLatin1())));
            continue;
        }
        if (r.name() != u"page"_s || !form)
            notPrepared();
        PreparedPage page;
        while (r.readNextStartElement()) {
            if (r.name() != u"item"_s)
                notPrepared();
            const QXmlStreamAttributes a = r.attributes();
            const int b = int(number(a, u"b"_s)), o = int(number(a, u"o"_s));
            // Both indices are checked against the embedded form before any address is taken, so
            // item.object always points inside report.form.
            if (b < 0 || b >= form->bands.size() || o < 0 || o >= form->bands[b].objects.size())
                notPrepared();
            PlacedItem item;
            // The Form lives on the heap behind the shared_ptr and is not changed after this.
            // Moving the pointer into report.form therefore keeps these addresses valid.
            item.object = &form->bands[b].objects[o];
            item.rect = QRectF(number(a, u"x"_s), number(a, u"y"_s), number(a, u"w"_s), number(a, u"h"_s));
            item.band = int(number(a, u"n"_s));
            if (!bandTypeFromName(a.value(u"t"_s).toString(), item.bandType))
                notPrepared();
            // The mere presence of "cell" marks a cross-tab cell; the value "header" marks a
            // header cell.
            item.cell = a.hasAttribute(u"cell"_s);
            item.headerCell = a.value(u"cell"_s) == u"header"_s;
            item.text = a.value(u"s"_s).toString();
            item.value = readValue(a);
            // An item may hold only chart elements, and a chart only point elements. Anything else
            // fails the read.
            while (r.readNextStartElement()) {
                if (r.name() != u"chart"_s)
                    notPrepared();
                auto chart = std::make_shared<ChartSeries>();
                chart->style = r.attributes().value(u"style"_s).toString();
                while (r.readNextStartElement()) {
                    if (r.name() != u"point"_s)
                        notPrepared();
                    chart->labels.append(r.attributes().value(u"label"_s).toString());
                    chart->values.append(number(r.attributes(), u"value"_s));
                    // Moves past the point's end tag, so the next readNextStartElement sees the
                    // following sibling.
                    r.skipCurrentElement();
                }
                item.chart = std::move(chart);
            }
            page.items.push_back(std::move(item));
        }
        report.pages.push_back(std::move(page));
    }
    // hasError catches malformed XML that ended the loops early. A file with no form element is
    // rejected too.
    if (r.hasError() || !form)
        notPrepared();
    report.form = std::move(form);
    return report;
}

void savePrepared(const PreparedReport& report, const QString& path) {
    saveBytes(preparedToXml(report), path);
}

PreparedReport loadPrepared(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(u"Не удалось прочитать файл %1"_s.arg(QFileInfo(path).fileName()));
    return preparedFromXml(f.readAll());
}

} // namespace report
