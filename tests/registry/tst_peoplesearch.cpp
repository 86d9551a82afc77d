// The search box's text as the patient list and the register takeover read it.
#include "registry/PeopleSearch.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using registry::SearchKind;

// Checks the search text helpers as pure functions, with no database involved: namePattern,
// prefixRange, listSearch and registerSearch.
class TstPeopleSearch : public QObject {
    Q_OBJECT

private slots:
    void namePattern_data() {
        // Spaces around the text are dropped and runs between words are reduced to one. Each word
        // gets a trailing %, so "  ИВАНОВ   П " becomes "ИВАНОВ% П%".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("one word") << "ИВАНОВ"
                                  << "ИВАНОВ%";
        QTest::newRow("spaces around and between") << "  ИВАНОВ   П "
                                                   << "ИВАНОВ% П%";
        QTest::newRow("two words") << "ИВАНОВ  ИВАН "
                                   << "ИВАНОВ% ИВАН%";
        QTest::newRow("typed percent stays") << "%ОВ"
                                             << "%ОВ%";
    }
    void namePattern() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(registry::namePattern(text), pattern);
    }

    void prefixRange_data() {
        // low is the upper-cased literal start of the pattern up to the first % or _. high is low
        // with its last character raised by one: in "ИВАНОВ" the final В becomes Г, giving
        // "ИВАНОГ".
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::newRow("surname") << "ИВАНОВ%"
                                 << "ИВАНОВ"
                                 << "ИВАНОГ";
        // The range stops at the first wildcard, so the second word "и%" plays no part. The last
        // letter Н becomes О.
        QTest::newRow("lower case is raised") << "ёлкин% и%"
                                              << "ЁЛКИН"
                                              << "ЁЛКИО";
        QTest::newRow("stops at underscore") << "ИВ_Н%"
                                             << "ИВ"
                                             << "ИГ";
        // A pattern that begins with a wildcard has no literal start, so both bounds are empty.
        QTest::newRow("leading wildcard: no range") << "%ОВ%"
                                                    << ""
                                                    << "";
    }
    void prefixRange() {
        QFETCH(QString, pattern);
        QFETCH(QString, low);
        QFETCH(QString, high);
        const registry::PrefixRange r = registry::prefixRange(pattern);
        QCOMPARE(r.low, low);
        QCOMPARE(r.high, high);
    }

    void listSearchByKind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("nkart");
        // Parameters of the kinds not searched hold the sentinels "111" and -111. Spaces are
        // dropped before a number is read, so "12 34" becomes card 1234.
        QTest::newRow("name") << " ИВАНОВ  П" << int(SearchKind::Name) << "ИВАНОВ% П%" << -111 << -111;
        QTest::newRow("policy with spaces")
            << "12 345 678" << int(SearchKind::Policy) << "111" << 12345678 << -111;
        QTest::newRow("card 12 34") << "12 34" << int(SearchKind::Card) << "111" << -111 << 1234;
    }
    void listSearchByKind() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        const registry::ListSearch s = registry::listSearch(text, SearchKind(kind));
        QCOMPARE(s.outcome, registry::ListSearch::Run);
        QTEST(s.params.value(u"FIO"_s).toString(), "fio");
        QTEST(s.params.value(u"NUMBER"_s).toInt(), "number");
        QTEST(s.params.value(u"NKART"_s).toInt(), "nkart");
        // Each kind sends only its own term, so that the index of that column serves it.
        const char* own[] = {registry::nameLine, registry::policyLine, registry::cardLine};
        QCOMPARE(s.lines.first(), QString::fromUtf8(own[kind]));
        QCOMPARE(s.lines.last(), QStringLiteral("ORDER BY FIO"));
        // Only a name search with a literal start is bounded by the upper-case name's range.
        QCOMPARE(s.params.contains(u"FIO_LOW"_s), SearchKind(kind) == SearchKind::Name);
        // A name search has three lines: its term, the prefix range bound and the ordering. The
        // others have two.
        QCOMPARE(s.lines.size(), SearchKind(kind) == SearchKind::Name ? 3 : 2);
    }

    void listSearchStops_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("outcome");
        // Refuse comes with a message and Ignore comes silently. Neither produces any lines.
        QTest::newRow("only percent and spaces")
            << " % %" << int(SearchKind::Name) << int(registry::ListSearch::Refuse);
        QTest::newRow("empty card") << "" << int(SearchKind::Card) << int(registry::ListSearch::Refuse);
        QTest::newRow("letters as policy")
            << "12А" << int(SearchKind::Policy) << int(registry::ListSearch::Ignore);
        // 99999999999 is larger than the int maximum of 2147483647, so the card cannot be read and
        // is ignored.
        QTest::newRow("card out of range")
            << "99999999999" << int(SearchKind::Card) << int(registry::ListSearch::Ignore);
    }
    void listSearchStops() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, outcome);
        const registry::ListSearch s = registry::listSearch(text, SearchKind(kind));
        QCOMPARE(int(s.outcome), outcome);
        QVERIFY(s.lines.isEmpty());
        QCOMPARE(s.message.isEmpty(), outcome == registry::ListSearch::Ignore);
    }

    void registerSearch_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("fio");
        QTest::addColumn<qint64>("number");
        using R = registry::RegisterSearch;
        // A register name search needs three significant characters, and % and spaces do not
        // count: "И % В" has two.
        QTest::newRow("two letters") << "ИВ" << int(SearchKind::Name) << int(R::Refuse) << ""
                                     << qint64(-11111);
        QTest::newRow("three letters")
            << "ИВА" << int(SearchKind::Name) << int(R::Run) << "ИВА%" << qint64(-11111);
        QTest::newRow("two significant")
            << "И % В" << int(SearchKind::Name) << int(R::Refuse) << "" << qint64(-11111);
        QTest::newRow("policy with spaces")
            << "12 345 678" << int(SearchKind::Policy) << int(R::Run) << "111" << qint64(12345678);
        // The number is a qint64, so a 13-digit policy such as 7700000012345 is kept whole. The
        // unused FIO keeps the sentinel "111".
        QTest::newRow("wide policy") << "7700000012345" << int(SearchKind::Policy) << int(R::Run) << "111"
                                     << qint64(7700000012345);
        QTest::newRow("policy not a number")
            << "12А45" << int(SearchKind::Policy) << int(R::Ignore) << "" << qint64(-11111);
        // The register is never searched by card; that kind is always refused with a message.
        QTest::newRow("card number refused")
            << "1234" << int(SearchKind::Card) << int(R::Refuse) << "" << qint64(-11111);
    }
    void registerSearch() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        const registry::RegisterSearch s = registry::registerSearch(text, SearchKind(kind));
        QTEST(int(s.outcome), "outcome");
        QTEST(s.fio, "fio");
        QTEST(s.number, "number");
        // A message is given exactly when the search is refused.
        QCOMPARE(s.message.isEmpty(), s.outcome != registry::RegisterSearch::Refuse);
    }
};

QTEST_GUILESS_MAIN(TstPeopleSearch)
#include "tst_peoplesearch.moc"
