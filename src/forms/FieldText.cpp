/*
 * Formats dataset values as screen text and reads bit-like values as checked. Null or invalid
 * values give empty text and read as unchecked.
 */
#include "forms/FieldText.h"

#include "forms/DateText.h"

#include <QDateTime>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace forms {

QString fieldText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return dateText(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at exactly midnight shows as its date alone; any other time adds hours and
        // minutes.
        if (dt.time() == QTime(0, 0))
            return dateText(dt.date());
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses up to 15 significant digits in Russian locale form, so 2.5 shows with a comma as
        // its decimal separator.
        return QLocale(QLocale::Russian).toString(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

bool isChecked(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return false;
    // A string counts as checked only for "true" in any case or for "1". Any other value is
    // checked when its numeric value is non-zero.
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
               v.toString() == u"1"_s;
    return v.toDouble() != 0;
}

} // namespace forms
