// A fresh registry for one test: an embedded file in a temporary folder, or, when the test runs
// on the server (RODMI_TEST_ENGINE=postgres), a new database on the PostgreSQL server that
// RODMI_TEST_PG names, dropped afterwards.
#pragma once

#include "db/Connection.h"

#include <QTemporaryDir>
#include <memory>

class TestDb {
public:
    enum Content { Empty, Registry };
    explicit TestDb(Content content = Registry);
    ~TestDb();

    db::Connection& conn() { return *m_conn; }
    const db::Target& target() const { return m_target; }
    db::Credentials credentials() const { return m_credentials; }
    // A second, independent connection to the same database (another workstation).
    std::unique_ptr<db::Connection> openAnother() const;
    QString dir() const { return m_dir.path(); }

    // True when this run is on the server engine.
    static bool onServer();
    // Empty when the engine under test can be used; otherwise why not (the test skips, except in CI).
    static QString unavailableReason();

private:
    QTemporaryDir m_dir;
    db::Target m_target;
    db::Credentials m_credentials;
    QString m_serverDatabase;
    std::unique_ptr<db::Connection> m_conn;
};

// A person born 03.02.2001 on site 0 of organization 0 (which every registry has); its ID.
int addTestPerson(db::Connection& c, const QString& fio);

// Skips the test when its engine is not there outside CI; in CI a missing server fails.
#define REQUIRE_TEST_ENGINE()                                                                                \
    do {                                                                                                     \
        const QString why_ = TestDb::unavailableReason();                                                    \
        if (!why_.isEmpty()) {                                                                               \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                                         \
                QFAIL(qPrintable(why_));                                                                     \
            QSKIP(qPrintable(why_));                                                                         \
        }                                                                                                    \
    } while (0)
