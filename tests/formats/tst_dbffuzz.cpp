// Damaged register files never crash the reader: a seeded mutation loop over a valid file (bytes
// changed, the header's counts and widths bent, the file cut or lengthened). Every file either
// reads or is refused with a DbfError. Run under the asan preset it also finds what does not crash.
#include "DbfWriter.h"
#include "formats/DbfReader.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

class TstDbfFuzz : public QObject {
    Q_OBJECT

    static QByteArray seedFile() {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        DbfWriter w(b, DbfWriter::registerFields(), 4);
        for (int i = 0; i < 4; ++i)
            w.add({QStringLiteral("ЧБ"), 1000 + i, QStringLiteral("ИВАНОВ"), QStringLiteral("ИВАН"),
                   QVariant(), QDate(1980, 1, 1 + i), 1, 2, 3.0, 454000},
                  i == 2);
        w.finish();
        return b.data();
    }

    static QByteArray mutate(QByteArray f, QRandomGenerator& g) {
        const int kinds = int(g.bounded(6));
        const int edits = 1 + int(g.bounded(8));
        for (int e = 0; e < edits && !f.isEmpty(); ++e) {
            switch (kinds) {
            case 0: // any byte
                f[int(g.bounded(f.size()))] = char(g.bounded(256));
                break;
            case 1: // the header and field descriptors, where the counts and widths are
                f[int(g.bounded(qMin<qsizetype>(f.size(), 32 * 34)))] = char(g.bounded(256));
                break;
            case 2: // cut short
                f.truncate(int(g.bounded(f.size())));
                break;
            case 3: // lengthened with noise
                for (int i = int(g.bounded(64)); i > 0; --i)
                    f.append(char(g.bounded(256)));
                break;
            case 4: { // a count or a length made extreme
                static const quint8 extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
                const int at = std::array{4, 5, 6, 7, 8, 9, 10, 11}[g.bounded(8)];
                if (at < f.size())
                    f[at] = char(extremes[g.bounded(6)]);
                break;
            }
            default: { // a field descriptor's type, width or decimals
                const int field = int(g.bounded(32));
                const int at = 32 + 32 * field + std::array{11, 16, 17}[g.bounded(3)];
                if (at < f.size())
                    f[at] = char(g.bounded(256));
                break;
            }
            }
        }
        return f;
    }

private slots:
    void mutatedFilesReadOrRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fuzz.dbf"));
        const QByteArray seed = seedFile();
        QRandomGenerator g(20240115);
        int opened = 0, refused = 0, badValues = 0;
        for (int round = 0; round < 3000; ++round) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(mutate(seed, g));
            f.close();
            try {
                formats::DbfReader r(path);
                ++opened;
                for (int rec = 0; rec < qMin(r.recordCount(), 50); ++rec) {
                    r.read(rec);
                    for (int i = 0; i < r.fields().size(); ++i) {
                        try {
                            r.value(i);
                        } catch (const formats::DbfError&) {
                            ++badValues;
                        }
                    }
                }
            } catch (const formats::DbfError&) {
                ++refused;
            }
        }
        qInfo("opened %d, refused %d, values refused %d", opened, refused, badValues);
        QVERIFY(opened > 0 && refused > 0);
    }
};

QTEST_GUILESS_MAIN(TstDbfFuzz)
#include "tst_dbffuzz.moc"
