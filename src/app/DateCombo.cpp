#include "app/DateCombo.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QScreen>

namespace app {

DateCombo::DateCombo(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("DateCombo"));
    setEditable(false);
    addItem(QString());
}

QString DateCombo::text(const QDate& date) {
    const QLocale locale;
    QString day = locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
    if (!day.isEmpty())
        day[0] = day[0].toUpper();
    return day + QLatin1Char(' ') + locale.toString(date, QLocale::ShortFormat);
}

void DateCombo::setDate(const QDate& date) {
    if (!date.isValid() || date == m_date)
        return;
    m_date = date;
    setItemText(0, text(date));
    emit dateChanged(date);
}

void DateCombo::showPopup() {
    if (!m_calendar) {
        // The calendar is a popup of its own, so a click outside it closes it as a combo's list.
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(QStringLiteral("DateComboCalendar"));
        m_calendar->setAccessibleName(toolTip());
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            setDate(d);
            hidePopup();
        });
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
            setDate(d);
            hidePopup();
        });
    }
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    m_calendar->adjustSize();
    // The status bar sits at the bottom of the screen: open upwards when there is no room below.
    QPoint at = mapToGlobal(QPoint(width() - m_calendar->width(), height()));
    if (const QScreen* s = screen(); s && at.y() + m_calendar->height() > s->availableGeometry().bottom())
        at.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
    m_calendar->move(at);
    m_calendar->show();
    m_calendar->setFocus();
}

void DateCombo::hidePopup() {
    if (m_calendar)
        m_calendar->hide();
    QComboBox::hidePopup();
}

} // namespace app
