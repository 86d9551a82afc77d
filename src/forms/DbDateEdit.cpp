/*
 * Edits a bound date field as dd.MM.yyyy text, with a calendar popup. Typing writes the field once
 * the text parses to a full date, leaving the edit writes it and reformats the text, and commit
 * returns a message for text that is no date. refresh shows the field's date, or the leading date
 * of a string value, as text.
 */
#include "forms/DbDateEdit.h"

#include "forms/DateText.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateTime>
#include <QStyle>
#include <QVBoxLayout>

namespace forms {

DbDateEdit::DbDateEdit(QWidget* parent)
    : QLineEdit(parent), m_link(new FieldLink(this, [this] { refresh(); })) {
    setPlaceholderText(QStringLiteral("дд.мм.гггг"));
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Календарь"));
    connect(calendar, &QAction::triggered, this, &DbDateEdit::showCalendar);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        try {
            m_link->beginEdit();
            // A full date is written as soon as it is typed; a partial one waits.
            const auto d = parseDateText(t);
            // Empty text writes a null date at once; otherwise at least 8 characters are needed,
            // so "15.09.06" and "15092006" are written as typed, while "150906" or "1.9.6" wait
            // for editingFinished.
            if (d && (d->isNull() || t.trimmed().size() >= 8))
                write(*d);
        } catch (const std::exception&) {
            refresh();
        }
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const auto d = parseDateText(text());
        if (d) {
            try {
                // A rejected write is ignored here, but the text is still reformatted, e.g.
                // "1.9.6" becomes "01.09.2006"; text that is no date stays as typed.
                write(*d);
            } catch (const std::exception&) {
            }
            setText(dateText(*d));
        }
    });
}

void DbDateEdit::bind(data::Dataset& dataset, const QString& field) {
    m_link->bind(&dataset, field);
}

void DbDateEdit::refresh() {
    const QVariant v = m_link->value();
    QDate d = v.toDate();
    // A string value is read from its first 10 characters as an ISO date, e.g. "2006-09-15 00:00"
    // shows as 15.09.2006.
    if (v.metaType().id() == QMetaType::QString)
        d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    const QString t = dateText(d);
    if (t != text())
        setText(t);
    setReadOnly(!m_link->canWrite() && m_link->dataset());
}

void DbDateEdit::write(const QDate& date) {
    if (m_link->fieldType() == QMetaType::QDateTime)
        m_link->write(date.isNull() ? QVariant() : QVariant(date.startOfDay()));
    else
        m_link->write(date.isNull() ? QVariant() : QVariant(date));
}

void DbDateEdit::pick(const QDate& date) {
    setText(dateText(date));
    m_link->beginEdit();
    write(date);
}

QString DbDateEdit::commit() {
    const auto d = parseDateText(text());
    if (!d)
        return QStringLiteral("«%1»: неверная дата (дд.мм.гггг)").arg(text());
    write(*d);
    return {};
}

void DbDateEdit::showCalendar() {
    if (isReadOnly())
        return;
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* cal = new QCalendarWidget(popup);
    cal->setLocale(QLocale(QLocale::Russian));
    cal->setFirstDayOfWeek(Qt::Monday);
    const auto d = parseDateText(text());
    // The calendar opens at the typed date, or at today when the text does not parse to a valid
    // one.
    cal->setSelectedDate(d && d->isValid() ? *d : QDate::currentDate());
    layout->addWidget(cal);
    connect(cal, &QCalendarWidget::activated, this, [this, popup](const QDate& date) {
        try {
            pick(date);
        } catch (const std::exception&) {
            refresh();
        }
        popup->close();
    });
    popup->move(mapToGlobal(rect().bottomLeft()));
    popup->show();
}

} // namespace forms
