// A date box with a drop-down calendar that reads dates the way the registry's staff type them:
// "dd.MM.yyyy", and two-digit years in the hundred years from 1950 ("15.09.06" is 2006).
#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

namespace app {

class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The typed date; invalid when the text is not a date.
    QDate date() const;
    void setDate(const QDate& date);
    QLineEdit* lineEdit() const { return m_edit; }

    // "d.M.yyyy" or "d.M.yy" (years 1950-2049); an invalid date for anything else.
    static QDate parse(const QString& text);

    void showCalendar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    QCalendarWidget* m_calendar = nullptr;
};

} // namespace app
