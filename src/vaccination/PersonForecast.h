// A person's forecast as the windows show it: for each infection the status of its next dose on
// a date, the word and the colour that repeats it.
#pragma once

#include <QColor>
#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

namespace data {
class Dataset;
class TdmS;
} // namespace data

namespace vaccination {

// The colour of a status word (none for the words that need no attention).
QColor statusColour(const QString& status);

class PersonForecast {
public:
    explicit PersonForecast(data::TdmS& dm);
    ~PersonForecast();

    // Reads the person's forecast on `date`; nobody (0) forgets the last one.
    void read(int person, const QDate& date);
    // The status of an infection (by its name).
    QString statusOf(const QString& infection) const;
    // The status of one procedure of an infection's calendar: given, the infection's next one,
    // or one later in the chain, which is not yet due.
    QString statusOf(const QString& infection, const QString& procedure, bool given) const;
    // The infections whose next dose is past its latest date.
    QStringList overdue() const;

private:
    struct Line {
        QString next;
        QString status;
    };
    std::unique_ptr<data::Dataset> m_set;
    QHash<QString, Line> m_lines; // by the infection's name
    QStringList m_order;
};

} // namespace vaccination
