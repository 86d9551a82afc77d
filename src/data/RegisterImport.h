// Loading the insurance fund's register from its DBF file into the database: the file is checked
// whole before anything is written, every entry goes to the register load by the names of its
// fields, and the register is replaced in one transaction only when every entry was taken. The
// import window and `rodmi-admin import-register` both run this.
#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Procedures;
}

namespace data {

// Per cent of `done` out of `total` as the progress bar shows it: rounded, halves to even (3
// records give 33, 67, 100; 8 records give 12 at the first).
int progressPercent(qint64 done, qint64 total);

struct RegisterImportReport {
    enum Outcome {
        Replaced, // the register now holds the file's entries
        Empty,    // the file has no records: the register is as it was
        Refused,  // some entries were refused: the register is as it was
        Failed    // the file or the database failed: the register is as it was
    };
    Outcome outcome = Failed;
    int total = 0;   // records in the file, deleted ones included
    int loaded = 0;  // entries put into the register
    int deleted = 0; // records the file marks deleted, skipped
    int refused = 0;
    QStringList reasons; // the first refusals, "Запись N: why"
    QString status;      // the final status line, one summary whatever happened
    bool ok() const { return outcome == Replaced || outcome == Empty; }
};

class RegisterImport {
public:
    RegisterImport(db::Connection& connection, db::Procedures& procedures);

    // Each status line as the import reaches it.
    std::function<void(const QString& status)> onStatus;
    // When the file's total is known (current 0), and after every record.
    std::function<void(int current, int total)> onProgress;
    // Asked after every record; true abandons the import, the register staying as it was.
    std::function<bool()> stopRequested;

    RegisterImportReport run(const QString& path);

    static QString startText() { return QStringLiteral("Импорт справочника населения:"); }
    static QString indexingText() { return QStringLiteral("Ждите, идет индексирование реестра ..."); }
    static QString successText() { return QStringLiteral("Импорт реестра населения успешно завершен."); }

private:
    db::Connection& m_c;
    db::Procedures& m_p;
};

} // namespace data
