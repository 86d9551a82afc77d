// The date combo of the main window's status bar: shows a day as "Вс 20.01.2002" and lets the
// user pick another from a drop-down calendar. It changes nothing but its own text.
#pragma once

#include <QComboBox>
#include <QDate>

class QCalendarWidget;

namespace app {

class DateCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DateCombo(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate& date);

    // The short weekday name with a capital, a blank and the short date: "Вс 20.01.2002".
    static QString text(const QDate& date);

    void showPopup() override;
    void hidePopup() override;

signals:
    void dateChanged(const QDate& date);

private:
    QDate m_date;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace app
