#include "data/Session.h"

#include "db/Logins.h"
#include "db/Registry.h"
#include "db/SessionInfo.h"
#include "db/Target.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace data {

namespace {
QString osAccountName() {
    if (const passwd* pw = getpwuid(geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}
} // namespace

LoginFocus focusForError(int number) {
    switch (number) {
    case db::errors::EmptyPassword:
        return LoginFocus::Password;
    case db::errors::WrongLogin:
        return LoginFocus::PasswordUnlessUser;
    case db::errors::NoSuchDatabase:
    case db::errors::ServerUnreachable:
        return LoginFocus::Server;
    default:
        return LoginFocus::Unchanged;
    }
}

std::unique_ptr<db::Connection> connectWith(const LoginEntries& entries, const QString& defaultFile) {
    const db::Target target = db::Target::parse(entries.server.trimmed(), defaultFile);
    const db::Credentials credentials{entries.user, entries.password, entries.osAccount};
    if (target.engine != db::Engine::Sqlite) {
        auto c = db::Connection::open(target, credentials);
        db::checkSchemaVersion(*c);
        return c;
    }

    // The embedded file keeps its logins as hashes; it is opened first (a missing file is
    // reported as a missing server is) and the login checked against it.
    if (!entries.osAccount && entries.password.isEmpty())
        throw db::DbError(QStringLiteral("Не указан пароль"), db::errors::EmptyPassword);
    auto c = db::Connection::open(target, credentials, false);
    db::checkSchemaVersion(*c);
    const bool accepted = entries.osAccount ? db::logins::isOsAccount(*c, osAccountName())
                                            : db::logins::check(*c, entries.user, entries.password);
    if (!accepted)
        throw db::DbError(QStringLiteral("Неверное имя пользователя или пароль"), db::errors::WrongLogin);
    return c;
}

QString sessionLanguage(db::Connection& c) {
    return db::sessionLanguage(c);
}
void makeLanguageRussian(db::Connection& c, const QString&) {
    db::setRussianLanguage(c);
}
QString sessionUserName(db::Connection& c) {
    return db::sessionUser(c);
}

void runAfterConnect(TdmS& m, const ShowOwnerSettings& showOwnerSettings) {
    db::Connection& c = m.connection();
    RunValues& run = m.run();

    // 1-3: the user, and dates read day first for this login from its next session on.
    run.SessionUser = db::sessionUser(c);
    if (db::sessionLanguage(c) != db::russianLanguage()) {
        db::setRussianLanguage(c);
        run.SessionUser = db::sessionUser(c);
    }

    // 4-6: the owner record stays open for the run; anything but exactly one row asks the owner.
    Dataset& setup = m.taSetup();
    setup.close();
    setup.open();
    if (setup.recordCount() == 1) {
        run.OwnerCityCode = setup.value(QStringLiteral("CODECITY")).toString();
        run.OwnerOrgId = setup.value(QStringLiteral("ORG_ID")).toInt();
    } else if (showOwnerSettings) {
        showOwnerSettings();
    }

    // 7: the address lookups cut from the owner's settlement.
    const QString city = run.OwnerCityCode;
    m.taObl().close();
    m.taObl().open();
    const struct {
        Dataset& d;
        int length;
    } cascade[] = {{m.quRn(), 2}, {m.quNasp(), 8}, {m.quStreet(), 11}};
    for (const auto& step : cascade) {
        step.d.close();
        // An owner without a settlement code matches no address at all.
        step.d.setParam(QStringLiteral("S"), city.left(step.length));
        step.d.open();
    }

    // 8: the lookups, in this order.
    for (const char* name :
         {"taUch",      "taOrgtype", "taStatus", "taGrz",   "taGrr", "taSt",  "taDt",   "taSnat",
          "taAdm",      "taOrg",     "taGrorg",  "taSpriv", "taGr",  "taOtv", "taIssl", "taSinf",
          "taMestorab", "taInf",     "taTotv",   "taSser",  "taVT",  "taSMO"}) {
        Dataset& d = m.ds(QString::fromLatin1(name));
        d.close();
        d.open();
    }
}

Session::Session(const QDate& today, const QString& defaultFile)
    : m_run(RunValues::atStart(today)), m_defaultFile(defaultFile) {}

Session::~Session() {
    m_module.reset();
    m_conn.reset();
}

AttemptResult Session::attempt(const LoginEntries& entries) {
    return logIn(entries, [&] { return connectWith(entries, m_defaultFile); });
}

AttemptResult Session::attemptNew(const LoginEntries& entries) {
    std::unique_ptr<db::Connection> made;
    try {
        made = createDatabase(entries, m_defaultFile);
    } catch (const std::exception& e) {
        // Nothing was made and no login was refused: it does not use an attempt.
        AttemptResult r;
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        r.text = dbError ? dbError->text() : QString::fromUtf8(e.what());
        return r;
    }
    return logIn(entries, [&] { return std::move(made); });
}

AttemptResult Session::logIn(const LoginEntries& entries,
                             const std::function<std::unique_ptr<db::Connection>()>& open) {
    AttemptResult r;
    // The session is open although its after-connect work failed: the same entries close the
    // dialog at once, without running it again.
    if (m_module && entries == m_connectedWith) {
        r.connected = true;
        r.closeDialog = true;
        return r;
    }
    try {
        m_module.reset();
        m_conn.reset();
        m_afterConnectDone = false;
        m_conn = open();
        m_connectedWith = entries;
        m_module = std::make_unique<TdmS>(*m_conn, m_run);
        runAfterConnect(*m_module, m_showOwnerSettings);
        m_afterConnectDone = true;
        r.connected = true;
        r.closeDialog = true;
    } catch (const db::DbError& e) {
        --m_attemptsLeft;
        r.connected = m_module != nullptr;
        r.databaseError = true;
        r.number = e.number();
        r.text = e.text();
        r.focus = focusForError(e.number());
        r.closeDialog = m_attemptsLeft <= 0;
    } catch (const std::exception& e) {
        // Not the database's refusal: reported, but it does not use an attempt.
        r.connected = m_module != nullptr;
        r.text = QString::fromStdString(e.what());
    }
    return r;
}

std::unique_ptr<db::Connection> createDatabase(const LoginEntries& entries, const QString& defaultFile) {
    const db::Target target = db::Target::parse(entries.server, defaultFile);
    if (target.isServer())
        throw db::DbError(
            QStringLiteral("Новую базу данных можно создать только в файле на этом компьютере."));
    if (QFileInfo::exists(target.file))
        throw db::DbError(QStringLiteral("Файл «%1» уже существует.").arg(target.file));
    if (!QDir().mkpath(QFileInfo(target.file).absolutePath()))
        throw db::DbError(
            QStringLiteral("Не удалось создать папку «%1».").arg(QFileInfo(target.file).absolutePath()));
    try {
        auto c = db::Connection::open(target, {entries.user, entries.password, false}, true);
        db::createRegistry(*c);
        db::logins::add(*c, entries.user, entries.password);
        return c;
    } catch (...) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(target.file + QLatin1String(suffix));
        throw;
    }
}

} // namespace data
