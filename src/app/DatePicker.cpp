/*
 * A line edit with a drop-down calendar button. The text is the only store of the date: date()
 * parses it on every call, and setDate writes it back as dd.MM.yyyy. The calendar is made on first
 * use, and both a click and Enter on it write the picked day and return focus to the edit.
 */
#include "app/DatePicker.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

namespace app {

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_edit);
    l->addWidget(m_button);
    // Ten characters is the length of dd.MM.yyyy.
    m_edit->setMaxLength(10);
    m_button->setArrowType(Qt::DownArrow);
    // The button takes no focus, so clicking it leaves the edit focused.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setAccessibleName(QStringLiteral("Календарь"));
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    connect(m_button, &QToolButton::clicked, this, &DatePicker::showCalendar);
    // Leaving the box writes a two-digit year out in full, so the user sees which century it took.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        const QDate d = parse(m_edit->text());
        // Text that is not a date is left as typed.
        if (d.isValid())
            m_edit->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
    });
}

QDate DatePicker::parse(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    int year = m.captured(3).toInt();
    // With two digits, 50 to 99 fall in the 1900s and 00 to 49 in the 2000s, so "3.4.75" is 1975
    // and "15.09.06" is 2006. A three-digit year fails the pattern.
    if (m.captured(3).size() == 2)
        year += year >= 50 ? 1900 : 2000;
    // An impossible day such as 31.02.2006 matches the pattern but yields an invalid QDate.
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}

QDate DatePicker::date() const {
    return parse(m_edit->text());
}

void DatePicker::setDate(const QDate& date) {
    // An invalid date clears the box.
    m_edit->setText(date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

void DatePicker::showCalendar() {
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setAccessibleName(accessibleName());
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            setDate(d);
            m_calendar->hide();
            m_edit->setFocus();
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
            setDate(d);
            m_calendar->hide();
            m_edit->setFocus();
        });
    }
    const QDate d = date();
    m_calendar->setSelectedDate(d.isValid() ? d : QDate::currentDate());
    m_calendar->adjustSize();
    // The calendar opens just below the widget, aligned with its left edge.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
    // Alt+Down and F4 open the calendar, as they open any drop-down.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
            showCalendar();
            // Consuming the key keeps the edit from handling it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace app
