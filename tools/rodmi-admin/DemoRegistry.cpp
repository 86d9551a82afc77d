#include "DemoRegistry.h"

#include "DemoBulk.h"
#include "DemoNames.h"
#include "DemoRandom.h"
#include "DemoReference.h"
#include "db/procedures/DateMath.h"
#include "db/refdata/Keys.h"
#include "db/refdata/Rows.h"
#include "db/schema/Journal.h"

#include <QElapsedTimer>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace demo {

namespace {

using db::procedures::DueProcedure;
using db::procedures::PersonFacts;

QVariant none() {
    return QVariant(QMetaType(QMetaType::Int));
}
QVariant noText() {
    return QVariant(QMetaType(QMetaType::QString));
}
QVariant noDate() {
    return QVariant(QMetaType(QMetaType::QDate));
}

// Persons whose rows a server journals at a time.
constexpr int JournalChunk = 1000;

// Ages in five-year bands, shares of a town polyclinic's attached population.
const double ageBands[] = {6.0, 6.5, 6.0, 5.0, 5.0, 6.5, 8.0, 8.0, 7.5, 7.0,
                           6.0, 6.5, 7.0, 6.0, 4.5, 2.5, 2.0, 1.0, 0.4};

// The first vaccinations the registry saw as they were given; earlier ones were copied from the
// person's old card where one was kept, the whole card as it was: a copied card does not skip
// doses at random, which would leave most adults' courses broken off decades ago.
const QDate registryStart(2005, 1, 1);
constexpr double oldCardKept = 0.7;

// Policy numbers: nine digits, spread over the range by a multiplier that shares no factor with
// the range's size, so that different serials below it never give the same number.
int policyNumber(qint64 serial) {
    return int(100000000 + (serial * 387420491LL) % 900000000LL);
}

// The personal account number with its check digits.
QString snils(Random& rnd) {
    int d[9];
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        d[i] = rnd.below(10);
        sum += d[i] * (9 - i);
    }
    int check = sum % 101;
    if (check == 100)
        check = 0;
    return QStringLiteral("%1%2%3-%4%5%6-%7%8%9 %10")
        .arg(d[0])
        .arg(d[1])
        .arg(d[2])
        .arg(d[3])
        .arg(d[4])
        .arg(d[5])
        .arg(d[6])
        .arg(d[7])
        .arg(d[8])
        .arg(check, 2, 10, QLatin1Char('0'));
}

QDate between(Random& rnd, const QDate& from, const QDate& to) {
    if (to <= from)
        return from;
    return from.addDays(rnd.below(int(from.daysTo(to)) + 1));
}

// Where a person lives.
struct Address {
    QString cityCode;
    int street = 0; // 0: none
    QString streetCode;
    int house = 0;
    QString letter;
    int room = 0;
    int site = 0;
};

// One generated person, as far as the register and the other tables need him.
struct Person {
    int id = 0;
    PersonName name;
    int sex = 1;
    QDate birth;
    int years = 0;
    QDate registered;
    QDate left; // invalid while on the register
    int policy = 0;
    QString snils;
    int insurer = 0;
    Address address;
    QString phone;
    int status = 0;
    int docSeries = 0;
    QString docLetters;
    int docNumber = 0;
};

int fullYears(const QDate& birth, const QDate& on) {
    int y = on.year() - birth.year();
    if (on.month() < birth.month() || (on.month() == birth.month() && on.day() < birth.day()))
        --y;
    return y;
}

QVariant orNull(int v) {
    return v == 0 ? none() : QVariant(v);
}
QVariant orNull(const QString& s) {
    return s.isEmpty() ? noText() : QVariant(s);
}
QVariant orNull(const QDate& d) {
    return d.isValid() ? QVariant(d) : noDate();
}

class Generator {
public:
    Generator(db::Connection& c, const Options& o)
        : m_c(c), m_o(o), m_rnd(o.seed), m_ref(Reference::load(c)),
          m_today(o.today.isValid() ? o.today : QDate::currentDate()) {}

    Summary run();

private:
    int ageInDays();
    Address address();
    Person basics(qint64 serial);
    QStringList setIndexesAside(const QStringList& keepPersonLed);
    Person person(int id, int card, qint64 serial);
    QList<db::procedures::Dose> vaccinations(const Person& p, const QList<DueProcedure>& due);
    void registerEntry(const Person& p, int entryId);
    QVariant code(int book, int wanted) const { return m_ref.code(book, wanted); }
    void say(const QString& line) {
        if (m_o.progress)
            m_o.progress(line);
    }

    db::Connection& m_c;
    const Options& m_o;
    Random m_rnd;
    Reference m_ref;
    QDate m_today;
    QList<double> m_ageWeights{std::begin(ageBands), std::end(ageBands)};
    std::unique_ptr<BulkInsert> m_people, m_cld, m_pri, m_nepriv, m_serol, m_grisk, m_reestr, m_prognoz;
    Summary m_sum;
};

int Generator::ageInDays() {
    const int band = m_rnd.weighted(m_ageWeights);
    return band * 5 * 365 + m_rnd.below(5 * 365 + 1);
}

Address Generator::address() {
    Address a;
    const double where = m_rnd.unit();
    if (where < 0.78 && !m_ref.siteHouses.isEmpty()) {
        const SiteHouse& h = m_ref.siteHouses.at(m_rnd.below(int(m_ref.siteHouses.size())));
        a.street = h.street;
        a.streetCode = h.streetCode;
        a.house = h.number;
        a.letter = h.letter;
        a.site = h.site;
    } else if (where < 0.84 && !m_ref.siteSettlements.isEmpty()) {
        const SiteSettlement& s = m_rnd.pick(m_ref.siteSettlements);
        a.cityCode = s.cityCode;
        a.house = m_rnd.between(1, 40);
        a.site = s.site;
        return a; // private houses: no flats
    } else {
        const QList<StreetRef>& streets =
            where < 0.94 && !m_ref.cityStreets.isEmpty() ? m_ref.cityStreets : m_ref.otherStreets;
        if (streets.isEmpty())
            return a;
        const StreetRef& s = m_rnd.pick(streets);
        a.street = s.id;
        a.streetCode = s.code;
        a.house = m_rnd.between(1, 180);
        if (m_rnd.chance(0.08))
            a.letter = QStringList{u"А"_s, u"Б"_s, u"В"_s}.at(m_rnd.below(3));
    }
    a.cityCode = a.streetCode.left(11);
    if (m_rnd.chance(0.88))
        a.room = m_rnd.between(1, 320);
    return a;
}

// Name, birth, policy, address and papers: what the registry and the register both know.
Person Generator::basics(qint64 serial) {
    Person p;
    p.sex = m_rnd.chance(0.46) ? 1 : 0;
    const int ageDays = ageInDays();
    p.birth = m_today.addDays(-ageDays);
    p.years = fullYears(p.birth, m_today);
    p.name = randomName(m_rnd, p.sex);
    p.policy = policyNumber(serial);
    if (!m_ref.insurers.isEmpty())
        p.insurer = m_ref.insurers.at(m_rnd.skewed(int(m_ref.insurers.size())));
    if (m_rnd.chance(p.years >= 14 ? 0.93 : 0.75))
        p.snils = snils(m_rnd);
    p.address = address();
    const double phone = m_rnd.unit();
    if (phone < 0.6)
        p.phone = QStringLiteral("9%1").arg(m_rnd.between(100000000, 999999999));
    else if (phone < 0.8)
        p.phone = QString::number(m_rnd.between(2000000, 7999999));
    if (p.years >= 14) {
        // A passport: region and year of issue as the series, six digits as the number.
        p.docSeries = 7500 + (p.birth.year() + 14 + m_rnd.below(7)) % 100;
        p.docNumber = m_rnd.between(100000, 999999);
    } else {
        // A birth certificate: "III-ИВ".
        p.docSeries = m_rnd.between(1, 4);
        p.docLetters = QStringList{u"ИВ"_s, u"АИ"_s, u"ВС"_s, u"ХМ"_s, u"КУ"_s}.at(m_rnd.below(5));
        p.docNumber = m_rnd.between(100000, 999999);
    }
    const bool retired = p.years >= (p.sex == 1 ? 65 : 60);
    p.status = p.years < 18 ? (p.years >= 7 ? 4 : 7) : retired ? 3 : (m_rnd.chance(0.8) ? 1 : 2);
    return p;
}

Person Generator::person(int id, int card, qint64 serial) {
    Person p = basics(serial);
    p.id = id;
    const int y = p.years;

    // Registration: babies soon after birth, the others at some time since the nineties.
    if (y == 0)
        p.registered = std::min(m_today, p.birth.addDays(m_rnd.below(21)));
    else
        p.registered = between(m_rnd, std::max(p.birth, QDate(1995, 1, 1)), m_today);
    QVariant leaving = none();
    if (m_rnd.chance(0.04)) {
        p.left = between(m_rnd, p.registered, m_today);
        leaving = m_ref.anyCode(book::Leaving, m_rnd.below(64));
    }

    // Work place or children's institution, its inner group, and the social status they give.
    QVariant work = 0, group = none();
    bool medical = false, plant = false;
    auto placeOf = [&](int orgType) -> QVariant {
        const QList<int> places = m_ref.workPlaces.value(orgType);
        return places.isEmpty() ? QVariant(0) : QVariant(m_rnd.pick(places));
    };
    if (y >= 1 && y <= 6) {
        if (m_rnd.chance(0.75)) {
            work = placeOf(db::refdata::orgtype::Kindergarten);
            group = code(book::InstitutionGroup, y <= 2 ? 1 : y - 1);
            p.status = 6;
        }
    } else if (y >= 7 && y <= 17) {
        if (m_rnd.chance(0.95)) {
            work = placeOf(db::refdata::orgtype::School);
            group = code(book::InstitutionGroup, 5 + std::clamp(y - 6, 1, 11));
        }
    } else if (p.status == 1) {
        if (y <= 23 && m_rnd.chance(0.4)) {
            work = placeOf(db::refdata::orgtype::University);
            p.status = 5;
        } else if (m_rnd.chance(0.3)) {
            medical = m_rnd.chance(0.15);
            plant = !medical;
            work = placeOf(medical ? db::refdata::orgtype::Polyclinic : db::refdata::orgtype::Enterprise);
        }
    }
    if (y >= 18 && p.status != 3 && m_rnd.chance(0.03))
        p.status = 8;
    int service = 1;
    if (plant && m_ref.workshopSite > 0 && m_rnd.chance(0.3)) {
        p.address.site = m_ref.workshopSite;
        service = 2;
    } else {
        service = QList<int>{1, 3, 4, 5}.at(m_rnd.weighted({85, 9, 5, 1}));
    }
    const int health = 1 + (y < 18 ? m_rnd.weighted({35, 45, 15, 4, 1}) : m_rnd.weighted({20, 40, 34, 5, 1}));

    // Risk groups that the calendar's planning conditions look at.
    PersonFacts facts;
    facts.birth = p.birth;
    facts.sex = p.sex;
    facts.socialStatus = p.status;
    facts.healthGroup = health;
    auto risk = [&](int groupCode, double share) {
        if (m_rnd.chance(share) && m_ref.codes.value(book::RiskGroup).contains(groupCode))
            facts.riskGroups.insert(groupCode);
    };
    if (y < 18) {
        risk(1, 0.02); // mothers carrying HBsAg
        risk(2, 0.03); // haemophilus risk
        if (y < 3)
            risk(9, 0.05); // premature
    } else {
        if (medical)
            risk(3, 1.0);
        risk(5, 0.06); // chronic illness
        if (y >= 60)
            risk(6, 0.35);
    }
    QList<int> groups(facts.riskGroups.cbegin(), facts.riskGroups.cend());
    std::sort(groups.begin(), groups.end());
    for (int g : groups)
        m_grisk->add({p.id, g});

    const Address& a = p.address;
    const bool certificate = y < 18 && m_rnd.chance(0.8);
    m_people->add({p.id,
                   p.name.full(),
                   p.sex,
                   QStringLiteral("ЧБ"),
                   p.policy,
                   orNull(p.insurer),
                   orNull(p.snils),
                   p.birth,
                   orNull(a.cityCode),
                   orNull(a.street),
                   orNull(a.house),
                   orNull(a.letter),
                   orNull(a.room),
                   noText(),
                   orNull(p.phone),
                   m_ref.ownerOrg,
                   code(book::Status, p.status),
                   p.docSeries,
                   orNull(p.docLetters),
                   p.docNumber,
                   card,
                   p.registered,
                   orNull(p.left),
                   leaving,
                   code(book::Service, service),
                   code(book::HealthGroup, health),
                   work,
                   a.site,
                   group,
                   certificate ? QVariant(QStringLiteral("ЧЛБ")) : noText(),
                   certificate ? QVariant(m_rnd.between(100000, 999999)) : none(),
                   m_rnd.chance(0.92) ? 1 : 0});

    const QList<DueProcedure> due = m_ref.calendar.calendarFor(facts);
    for (const DueProcedure& d : due)
        m_cld->add({p.id, d.infId, d.date});
    const QList<db::procedures::Dose> doses = vaccinations(p, due);
    for (const QVariantList& row :
         db::procedures::forecastRows(p.id, db::procedures::pendingDoses(m_ref.forecast, facts, doses)))
        m_prognoz->add(row);

    if (y >= 1 && m_rnd.chance(0.03) && !m_ref.serologySeries.isEmpty()) {
        const QDate from = std::max(p.registered, p.birth.addYears(1));
        const QDate to = p.left.isValid() ? std::min(p.left, m_today) : m_today;
        m_serol->add({p.id, m_rnd.pick(m_ref.serologySeries), between(m_rnd, from, to), none()});
    }
    return p;
}

// The doses given, in date order.
QList<db::procedures::Dose> Generator::vaccinations(const Person& p, const QList<DueProcedure>& due) {
    QList<db::procedures::Dose> doses;
    const QDate cutoff = p.left.isValid() ? std::min(p.left, m_today) : m_today;
    QHash<int, QDate> planned; // the next doses that earlier doses set
    QSet<int> dropped;         // nosologies the person stopped following
    DueProcedure firstMissed;
    const bool oldCard = m_rnd.chance(oldCardKept);
    auto missed = [&](const DueProcedure& d, int nosology) {
        if (firstMissed.infId == 0)
            firstMissed = d;
        if (m_rnd.chance(0.5))
            dropped.insert(nosology);
    };
    for (const DueProcedure& d : due) {
        QDate date = d.date;
        const auto late = planned.constFind(d.infId);
        if (late != planned.cend() && late.value() > date)
            date = late.value();
        if (date > cutoff)
            continue;
        const int nosology = m_ref.nosologyOf.value(d.infId);
        QDate given;
        if ((date < p.registered || date < registryStart) && !oldCard) {
            continue; // given before the registry knew him, and no card of it kept
        } else if (dropped.contains(nosology) && m_rnd.chance(0.7)) {
            continue;
        } else {
            const double r = m_rnd.unit();
            if (r < 0.74) {
                given = date.addDays(m_rnd.below(11));
            } else if (r < 0.90) {
                given = date.addDays(m_rnd.between(31, 300));
            } else {
                missed({d.infId, date}, nosology);
                continue;
            }
        }
        if (given > cutoff) {
            missed({d.infId, date}, nosology);
            continue;
        }
        const db::procedures::NextDose next =
            db::procedures::nextAfter(m_ref.calendar, d.infId, given, p.birth);
        doses << db::procedures::Dose{d.infId, given, next.infId, next.date};
        if (next.infId != 0)
            planned.insert(next.infId, next.date);
        const QList<VaccineRef> vaccines = m_ref.vaccines.value(d.infId);
        const VaccineRef v = vaccines.isEmpty() ? VaccineRef{0, none()} : m_rnd.pick(vaccines);
        QVariant result = none();
        if (nosology == db::refdata::inf::Tuberculosis)
            result = code(book::BcgResult, 1 + m_rnd.weighted({5, 15, 50, 25, 5}));
        else if (nosology == db::refdata::inf::Mantoux)
            result = code(book::MantouxResult, 1 + m_rnd.weighted({60, 20, 12, 6, 2}));
        m_pri->add({d.infId, p.id, given, orNull(v.type), v.dose,
                    QStringLiteral("%1%2-%3")
                        .arg(QStringList{u"А"_s, u"Б"_s, u"К"_s, u"М"_s, u"Н"_s, u"Р"_s}.at(m_rnd.below(6)))
                        .arg(m_rnd.between(100, 999))
                        .arg(given.year() % 100, 2, 10, QLatin1Char('0')),
                    QString::number(m_rnd.between(1000, 99999)), 0, m_rnd.chance(0.01) ? 1 : 0,
                    code(book::ReactionGeneral, 1 + m_rnd.weighted({90, 8, 2})),
                    code(book::ReactionLocal, 1 + m_rnd.weighted({88, 9, 3})), next.infId, orNull(next.date),
                    result, 0});
    }

    // Some of the doses not given are explained: an illness, a contraindication, a refusal.
    if (firstMissed.infId != 0 && m_rnd.chance(0.3) && !m_ref.exemptionReasons.isEmpty()) {
        const int kind = 1 + m_rnd.weighted({60, 10, 25, 5});
        const QDate from = firstMissed.date;
        m_nepriv->add({p.id, m_ref.nosologyOf.value(firstMissed.infId, firstMissed.infId),
                       code(book::ExemptionKind, kind), m_rnd.pick(m_ref.exemptionReasons), from,
                       kind == 1 ? QVariant(from.addMonths(m_rnd.between(1, 6))) : noDate()});
    }
    std::stable_sort(
        doses.begin(), doses.end(),
        [](const db::procedures::Dose& a, const db::procedures::Dose& b) { return a.date < b.date; });
    return doses;
}

// The fund's entry for a person: the name in three parts, the fund's sex codes (2 for women)
// and the address as the fund writes it.
void Generator::registerEntry(const Person& p, int entryId) {
    const Address& a = p.address;
    QStringList where{m_ref.cityName.value(a.cityCode)};
    if (a.street != 0)
        where << m_ref.streetName.value(a.street);
    if (a.house != 0)
        where << QStringLiteral("Д.%1%2").arg(a.house).arg(a.letter);
    if (a.room != 0)
        where << QStringLiteral("КВ.%1").arg(a.room);
    QString digits = p.snils;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    const QString index = m_ref.cityIndex.value(a.cityCode);
    m_reestr->add({QStringLiteral("ЧБ"),
                   p.policy,
                   p.name.family,
                   p.name.given,
                   p.name.patronymic,
                   p.birth,
                   p.sex == 1 ? 1 : 2,
                   orNull(p.status),
                   QVariant(QMetaType(QMetaType::Double)),
                   index.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(index.toDouble()),
                   where.join(QStringLiteral(", ")).left(70),
                   orNull(a.streetCode.isEmpty() ? a.cityCode : a.streetCode),
                   orNull(a.house),
                   orNull(a.letter),
                   orNull(a.room),
                   noText(),
                   p.phone.isEmpty() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(p.phone.toDouble()),
                   p.docSeries,
                   orNull(p.docLetters),
                   double(p.docNumber),
                   orNull(p.insurer),
                   orNull(digits),
                   entryId,
                   p.status == 3 ? QVariant(QStringLiteral("П")) : noText(),
                   0,
                   QStringLiteral("001"),
                   p.name.full(),
                   orNull(a.street)});
}

// An index kept up row by row is reached at random by rows arriving in no particular order;
// dropping the secondary indexes of the tables being filled and making them again afterwards
// (one sort each) is several times faster, on the file and on a server. Both happen inside the load's
// transaction, so a failed load leaves them as they were. Returns the statements that make them.
// On a server, the indexes that lead with the person of the tables in `keepPersonLed` stay:
// persons arrive in order, so they grow at their end, and the journal of each chunk of persons
// reads through them.
QStringList Generator::setIndexesAside(const QStringList& keepPersonLed) {
    const QString tables = QStringLiteral(
        "('PEOPLE', 'CLD', 'PRI', 'NEPRIV', 'SEROL', 'GRISK', 'REESTR', 'PROGNOZ', 'JOURNAL')");
    // A server keeps its keys' own indexes, which the load's inserts need to stay unique.
    QSqlQuery q = m_c.exec(
        m_c.engine() == db::Engine::Sqlite
            ? QStringLiteral(
                  "SELECT name, sql, NULL, NULL FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                  "AND upper(tbl_name) IN %1 ORDER BY name")
                  .arg(tables)
            : QStringLiteral(
                  "SELECT i.indexname, i.indexdef, upper(i.tablename), upper(a.attname) FROM pg_indexes i "
                  "JOIN pg_index x ON x.indexrelid = to_regclass(quote_ident(i.schemaname) || '.' || "
                  "quote_ident(i.indexname)) LEFT JOIN pg_attribute a ON a.attrelid = x.indrelid AND "
                  "a.attnum = x.indkey[0] WHERE i.schemaname = current_schema() AND upper(i.tablename) IN %1 "
                  "AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conname = i.indexname) "
                  "ORDER BY i.indexname")
                  .arg(tables));
    QStringList names, make;
    while (q.next()) {
        if (keepPersonLed.contains(q.value(2).toString()) && q.value(3).toString() == u"ID"_s)
            continue;
        names << q.value(0).toString();
        make << q.value(1).toString();
    }
    q.finish();
    for (const QString& n : names)
        m_c.exec(QStringLiteral("DROP INDEX %1").arg(n));
    return make;
}

Summary Generator::run() {
    QElapsedTimer clock;
    clock.start();
    db::Transaction tx(m_c);
    // The journal triggers cost more per row than the load itself: the loaded rows are journalled
    // by one statement per table, as the triggers would have journalled them. A server journals
    // each chunk of persons while the next chunk is made: its processor does that work beside the
    // generator's instead of after it.
    const QStringList journalled =
        db::schema::journalledByTrigger(m_c, {u"PEOPLE"_s, u"PRI"_s, u"NEPRIV"_s, u"SEROL"_s, u"GRISK"_s});
    const bool journalAlong = m_c.engine() == db::Engine::Postgres && !journalled.isEmpty();
    const QStringList indexes = setIndexesAside(journalAlong ? journalled : QStringList());
    db::schema::setJournalTriggers(m_c, journalled, false);

    const int firstId = m_c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM PEOPLE")).toInt() + 1;
    const int firstCard =
        m_c.scalar(QStringLiteral("SELECT COALESCE(MAX(NKART), 0) FROM PEOPLE")).toInt() + 1;
    const int firstEntry = m_c.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM REESTR")).toInt() + 1;

    m_people = std::make_unique<BulkInsert>(
        m_c, QStringLiteral("PEOPLE"),
        QStringList{u"ID"_s,      u"FIO"_s,      u"SEX"_s,       u"SER"_s,       u"NUMBER"_s, u"COD_SMO"_s,
                    u"SNILS"_s,   u"DATAR"_s,    u"CITY_CODE"_s, u"STREET_ID"_s, u"HOUSE"_s,  u"IND_HOUSE"_s,
                    u"ROOM"_s,    u"IND_ROOM"_s, u"PHONE"_s,     u"ORG_ID"_s,    u"STATUS"_s, u"NSDOC"_s,
                    u"SDOC"_s,    u"NDOC"_s,     u"NKART"_s,     u"DPU"_s,       u"DSU"_s,    u"PRICHINA"_s,
                    u"V_OBS"_s,   u"GRZ"_s,      u"RAB_ID"_s,    u"UCH_ID"_s,    u"PGR"_s,    u"SERTSER"_s,
                    u"SERTNUM"_s, u"PEREP"_s});
    m_cld = std::make_unique<BulkInsert>(m_c, QStringLiteral("CLD"),
                                         QStringList{u"ID"_s, u"INF_ID"_s, u"CAL_DATE"_s});
    m_pri =
        std::make_unique<BulkInsert>(m_c, QStringLiteral("PRI"),
                                     QStringList{u"INF_ID"_s, u"ID"_s, u"PRI_DATE"_s, u"GRCODE"_s, u"DOZA"_s,
                                                 u"SERIA"_s, u"CONTRNUM"_s, u"EPID"_s, u"EKSTR"_s, u"RO"_s,
                                                 u"RM"_s, u"INF_IDNEXT"_s, u"DATENEXT"_s, u"RES"_s, u"NP"_s});
    m_nepriv = std::make_unique<BulkInsert>(
        m_c, QStringLiteral("NEPRIV"),
        QStringList{u"ID"_s, u"INF_ID"_s, u"TOTV_CODE"_s, u"OTV_CODE"_s, u"OTVD1"_s, u"OTVD2"_s});
    m_serol = std::make_unique<BulkInsert>(
        m_c, QStringLiteral("SEROL"), QStringList{u"ID"_s, u"SER_CODE"_s, u"SEROL_DATE"_s, u"VT_CODE"_s});
    m_grisk = std::make_unique<BulkInsert>(m_c, QStringLiteral("GRISK"), QStringList{u"ID"_s, u"GRR_CODE"_s});
    m_prognoz =
        std::make_unique<BulkInsert>(m_c, QStringLiteral("PROGNOZ"), db::procedures::forecastColumns());
    m_reestr = std::make_unique<BulkInsert>(
        m_c, QStringLiteral("REESTR"),
        QStringList{u"SERIES"_s,   u"NUMBER"_s,     u"FAMILY"_s,   u"NAME"_s,      u"FATHER"_s,
                    u"DATE"_s,     u"SEX"_s,        u"STATUS"_s,   u"OFFICE"_s,    u"INDEXPOST"_s,
                    u"ADDRESS"_s,  u"CITYSTREET"_s, u"HOUSE"_s,    u"IND_HOUSE"_s, u"ROOM"_s,
                    u"IND_ROOM"_s, u"TELEPHONE"_s,  u"NSDOC"_s,    u"SDOC"_s,      u"NDOC"_s,
                    u"COD_SMO"_s,  u"PERS_NUM"_s,   u"ID"_s,       u"PENS"_s,      u"DELETED"_s,
                    u"NREESTR"_s,  u"FIO"_s,        u"ID_STREET"_s});

    // Policy serials: the registry's persons first, then the register's own people, so that no
    // two persons share a policy number.
    const qint64 serialBase = firstId + firstEntry;
    const int step = std::max(1, m_o.persons / 20);
    int journalledTo = firstId;
    auto journalAlongside = [&](int to) {
        for (BulkInsert* b : {m_people.get(), m_pri.get(), m_nepriv.get(), m_serol.get(), m_grisk.get()})
            b->push();
        sendAfterRows(m_c, db::schema::journalLoadedRows(m_c.engine(), journalled, journalledTo, to));
        journalledTo = to;
    };
    int entry = firstEntry;
    for (int i = 0; i < m_o.persons; ++i) {
        // The register lists about half of the registry's persons, and as many people the
        // registry does not hold; entries are written as their persons are made.
        const Person p = person(firstId + i, firstCard + i, serialBase + i);
        if (m_rnd.chance(0.5))
            registerEntry(p, entry++);
        if (m_rnd.chance(0.5))
            registerEntry(basics(serialBase + m_o.persons + i), entry++);
        if (journalAlong && (i + 1) % JournalChunk == 0)
            journalAlongside(firstId + i + 1);
        if ((i + 1) % step == 0 || i + 1 == m_o.persons)
            say(QStringLiteral("Пациентов: %1 из %2, %3 с")
                    .arg(i + 1)
                    .arg(m_o.persons)
                    .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    }
    for (BulkInsert* b : {m_people.get(), m_cld.get(), m_pri.get(), m_nepriv.get(), m_serol.get(),
                          m_grisk.get(), m_reestr.get(), m_prognoz.get()})
        b->flush();
    if (!journalled.isEmpty())
        say(u"Журнал изменений..."_s);
    m_c.execScript(
        db::schema::journalLoadedRows(m_c.engine(), journalled, journalledTo, firstId + m_o.persons));
    db::schema::setJournalTriggers(m_c, journalled, true);
    if (!indexes.isEmpty())
        say(QStringLiteral("Индексы..."));
    m_c.execScript(indexes);
    db::refdata::syncIdentities(m_c, {{"PEOPLE", "ID"}});
    tx.commit();

    m_sum.persons = m_people->rows();
    m_sum.calendarRows = m_cld->rows();
    m_sum.vaccinations = m_pri->rows();
    m_sum.exemptions = m_nepriv->rows();
    m_sum.serology = m_serol->rows();
    m_sum.riskGroups = m_grisk->rows();
    m_sum.registerEntries = m_reestr->rows();
    return m_sum;
}

} // namespace

Summary fillRegistry(db::Connection& c, const Options& options) {
    if (options.persons < 0)
        throw db::DbError(QStringLiteral("Число пациентов не может быть отрицательным"));
    Generator g(c, options);
    return g.run();
}

} // namespace demo
