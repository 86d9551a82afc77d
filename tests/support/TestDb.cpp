#include "TestDb.h"

#include "db/Logins.h"
#include "db/Registry.h"

#include <QCoreApplication>
#include <QDate>
#include <QUrl>
#include <QUuid>

namespace {

// RODMI_TEST_PG: postgresql://user:password@host:port/maintenance-db
QUrl serverUrl() {
    return QUrl(qEnvironmentVariable("RODMI_TEST_PG"));
}

db::Credentials serverCredentials() {
    const QUrl url = serverUrl();
    return {url.userName(), url.password(), false};
}

QString uniqueName(const char* prefix) {
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// Laying a whole registry on the server takes about a second; a test process lays it once in a
// template database and clones that (a file copy on the server) for every further TestDb.
QString& templateName() {
    static QString name;
    return name;
}

void dropTemplate() {
    if (templateName().isEmpty())
        return;
    try {
        auto c = db::Connection::open(db::Target::parse(serverUrl().toString(QUrl::RemovePassword)),
                                      serverCredentials());
        c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(templateName()));
    } catch (...) {
    }
    templateName().clear();
}

const QString& registryTemplate(db::Connection& admin, const db::Target& server) {
    if (templateName().isEmpty()) {
        const QString name = uniqueName("rodmi_tpl_");
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        try {
            db::Target t = server;
            t.database = name;
            auto c = db::Connection::open(t, serverCredentials());
            db::createRegistry(*c);
        } catch (...) {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            throw;
        }
        templateName() = name;
        qAddPostRoutine(dropTemplate);
    }
    return templateName();
}

} // namespace

bool TestDb::onServer() {
    return qEnvironmentVariable("RODMI_TEST_ENGINE") == QLatin1String("postgres");
}

QString TestDb::unavailableReason() {
    if (onServer() && qEnvironmentVariableIsEmpty("RODMI_TEST_PG"))
        return QStringLiteral("RODMI_TEST_PG names no PostgreSQL server for this run");
    return {};
}

TestDb::TestDb(Content content) {
    if (onServer()) {
        const QUrl url = serverUrl();
        m_credentials = serverCredentials();
        db::Target admin = db::Target::parse(url.toString(QUrl::RemovePassword));
        m_serverDatabase = uniqueName("rodmi_t_");
        {
            auto c = db::Connection::open(admin, m_credentials);
            if (content == Registry)
                c->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                            .arg(m_serverDatabase, registryTemplate(*c, admin)));
            else
                c->exec(QStringLiteral("CREATE DATABASE %1").arg(m_serverDatabase));
        }
        m_target = admin;
        m_target.database = m_serverDatabase;
    } else {
        m_target.engine = db::Engine::Sqlite;
        m_target.file = m_dir.filePath(QStringLiteral("registry.sqlite"));
        m_credentials = {QStringLiteral("sa"), QStringLiteral("test-password"), false};
    }
    m_conn = db::Connection::open(m_target, m_credentials, true);
    if (content == Registry && !onServer()) {
        db::createRegistry(*m_conn);
        db::logins::add(*m_conn, m_credentials.user, m_credentials.password);
    }
}

TestDb::~TestDb() {
    m_conn.reset();
    if (!m_serverDatabase.isEmpty()) {
        try {
            db::Target admin = db::Target::parse(serverUrl().toString(QUrl::RemovePassword));
            auto c = db::Connection::open(admin, serverCredentials());
            c->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
        } catch (...) {
        }
    }
}

std::unique_ptr<db::Connection> TestDb::openAnother() const {
    return db::Connection::open(m_target, m_credentials);
}

int addTestPerson(db::Connection& c, const QString& fio) {
    return c
        .scalar(QStringLiteral(
                    "INSERT INTO PEOPLE (FIO, SEX, DATAR, PEREP, UCH_ID, ORG_ID) VALUES (:F, 1, :D, 0, 0, "
                    "0) RETURNING ID"),
                {{QStringLiteral("F"), fio}, {QStringLiteral("D"), QDate(2001, 2, 3)}})
        .toInt();
}
