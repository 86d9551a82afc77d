/*
 * Replaces the register from a DBF file. The parameters of the load procedure name the file fields
 * to read, and they are matched against the file, types included, before any write. Inside one
 * transaction the old register is dropped, each record goes through a prepared call of the load,
 * and the index procedure runs before the commit. Optional callbacks report status and progress
 * and can stop the import; every path returns one RegisterImportReport.
 */
#include "data/RegisterImport.h"

#include "db/procedures/Procedures.h"
#include "db/schema/Schema.h"
#include "formats/DbfReader.h"

#include <memory>

namespace data {

namespace {

constexpr const char* LoadProcedure = "REESTRIMPORT";
// At most this many refusal reasons are kept word for word; any further refusals are only counted.
constexpr int ReasonsKept = 5;

QString typeName(char type) {
    switch (type) {
    case 'C':
        return QStringLiteral("текст (C)");
    case 'N':
        return QStringLiteral("число (N)");
    case 'D':
        return QStringLiteral("дата (D)");
    default:
        return QStringLiteral("тип %1").arg(QLatin1Char(type));
    }
}

char wantedType(QMetaType::Type t) {
    switch (t) {
    case QMetaType::QString:
        return 'C';
    case QMetaType::QDate:
        return 'D';
    // Every parameter type other than text and date expects a numeric field.
    default:
        return 'N';
    }
}

bool fits(char wanted, char has) {
    // A float field (F) is accepted where a number is wanted.
    return wanted == has || (wanted == 'N' && has == 'F');
}

// Each parameter of the load by the file field of its name; a missing field or one of another
// type refuses the file before anything is written.
QList<int> fieldsOf(const formats::DbfReader& file, const QList<db::ProcParam>& params) {
    QStringList missing, wrong;
    QList<int> at;
    for (const db::ProcParam& p : params) {
        const int i = file.fieldIndex(p.name);
        // The index is stored even when it is -1, so the list stays aligned with params; a missing
        // field then refuses the whole file below.
        at << i;
        if (i < 0) {
            missing << p.name;
            continue;
        }
        const char wanted = wantedType(p.type), has = file.fields()[i].type;
        if (!fits(wanted, has))
            wrong << QStringLiteral("«%1» имеет тип %2, а нужен %3")
                         .arg(p.name, typeName(has), typeName(wanted));
    }
    QStringList problems;
    if (!missing.isEmpty())
        problems << QStringLiteral("в файле нет полей: %1").arg(missing.join(QStringLiteral(", ")));
    if (!wrong.isEmpty())
        problems << QStringLiteral("поле %1").arg(wrong.join(QStringLiteral("; поле ")));
    if (!problems.isEmpty())
        throw formats::DbfError(QStringLiteral("Файл не является реестром населения: %1.")
                                    .arg(problems.join(QStringLiteral("; "))));
    return at;
}

// The register's text columns take so many characters and no more, on every engine alike.
QList<int> textSizes(const QList<db::ProcParam>& params) {
    QList<int> sizes;
    for (const db::ProcParam& p : params) {
        const db::schema::Column* c = db::schema::findColumn(QStringLiteral("REESTR"), p.name);
        // 0 means no length check: either a non-text parameter or one without a REESTR column of
        // that name.
        sizes << (p.type == QMetaType::QString && c ? c->size : 0);
    }
    return sizes;
}

} // namespace

int progressPercent(qint64 done, qint64 total) {
    if (total <= 0)
        return 0;
    // Rounds half to even by comparing twice the remainder with the total. For 3 of 8, 300/8 is 37
    // remainder 4; twice 4 equals 8 and 37 is odd, so the result is 38. For 5 of 8, the result is
    // 62 remainder 4, which stays 62.
    const qint64 scaled = done * 100;
    qint64 q = scaled / total;
    const qint64 twice = 2 * (scaled % total);
    if (twice > total || (twice == total && q % 2 != 0))
        ++q;
    return int(q);
}

RegisterImport::RegisterImport(db::Connection& connection, db::Procedures& procedures)
    : m_c(connection), m_p(procedures) {}

RegisterImportReport RegisterImport::run(const QString& path) {
    RegisterImportReport report;
    auto status = [this](const QString& s) {
        if (onStatus)
            onStatus(s);
    };
    auto progress = [this](int current, int total) {
        if (onProgress)
            onProgress(current, total);
    };
    // Returns a copy of the report with the failure set, so each caller can return it straight
    // away.
    auto fail = [&report](const QString& why) {
        report.outcome = RegisterImportReport::Failed;
        report.status = QStringLiteral("Реестр населения не обновлен: %1").arg(why);
        return report;
    };
    status(startText());
    std::unique_ptr<formats::DbfReader> file;
    QList<int> fieldAt, sizes;
    // The load's parameters are read before the file is opened; they drive both the field check
    // and the length check.
    const QList<db::ProcParam> params = m_p.params(QString::fromLatin1(LoadProcedure));
    try {
        file = std::make_unique<formats::DbfReader>(path);
        fieldAt = fieldsOf(*file, params);
    } catch (const formats::DbfError& e) {
        return fail(e.message());
    }
    sizes = textSizes(params);
    report.total = file->recordCount();
    progress(0, report.total);
    // An empty file ends here, before the transaction, so the old register is never dropped.
    if (report.total == 0) {
        report.outcome = RegisterImportReport::Empty;
        report.status = successText();
        return report;
    }

    // Each refusal is counted, but its reason is kept, with the record numbered from 1, only while
    // fewer than ReasonsKept are held.
    auto refuse = [&report](int record, const QString& why) {
        ++report.refused;
        if (report.reasons.size() < ReasonsKept)
            report.reasons << QStringLiteral("запись %1: %2").arg(record + 1).arg(why);
    };
    try {
        // One transaction for the whole file: the old register stays until the new one is complete.
        db::Transaction t(m_c);
        m_p.call(QStringLiteral("DROPREESTR"), QVariantList{});
        db::PreparedCall load = m_p.prepare(QString::fromLatin1(LoadProcedure));
        QVariantList args;
        for (int rec = 0; rec < report.total; ++rec) {
            if (!file->read(rec)) { // DbfError here: the file cannot be read whole
                ++report.deleted;
                progress(rec + 1, report.total);
                continue;
            }
            args.clear();
            try {
                for (int i = 0; i < params.size(); ++i) {
                    QVariant v = file->value(fieldAt[i]);
                    // Text is measured after trimming, against the column size from textSizes; a
                    // longer text refuses the record through the DbfError caught below.
                    if (sizes[i] > 0 && v.toString().trimmed().size() > sizes[i])
                        throw formats::DbfError(QStringLiteral("поле «%1»: «%2» длиннее %3 знаков")
                                                    .arg(params[i].name, v.toString().trimmed())
                                                    .arg(sizes[i]));
                    args << v;
                }
                if (report.refused == 0) {
                    load.call(args);
                    ++report.loaded;
                } else {
                    // Nothing more is written once an entry was refused; the rest is only checked,
                    // so that the summary counts every refusal.
                    for (int i = 0; i < params.size(); ++i)
                        db::Procedures::convert(params[i], args[i]);
                }
            } catch (const formats::DbfError& e) {
                refuse(rec, e.message());
            } catch (const db::DbError& e) {
                refuse(rec, e.text());
            }
            progress(rec + 1, report.total);
            if (stopRequested && stopRequested()) {
                // The count is cleared because nothing written survives an abandoned import.
                report.loaded = 0;
                return fail(QStringLiteral("загрузка прервана пользователем.")); // rolls back
            }
        }
        if (report.refused > 0) {
            report.outcome = RegisterImportReport::Refused;
            report.loaded = 0;
            QString why = report.reasons.join(QStringLiteral("; "));
            // When more records were refused than reasons kept, the rest is summed up as a count
            // after the reasons.
            if (report.refused > report.reasons.size())
                why += QStringLiteral("; и еще %1").arg(report.refused - report.reasons.size());
            report.status = QStringLiteral("Реестр населения не обновлен: отклонено записей %1 из %2 (%3).")
                                .arg(report.refused)
                                .arg(report.total)
                                .arg(why);
            return report; // the transaction rolls back
        }
        status(indexingText());
        // The index procedure runs inside the same transaction, so a failure here skips the
        // commit.
        m_p.call(QStringLiteral("CRINREESTR"), QVariantList{});
        t.commit();
    } catch (const formats::DbfError& e) {
        report.loaded = 0;
        return fail(e.message());
    } catch (const db::DbError& e) {
        report.loaded = 0;
        return fail(e.text());
    }
    report.outcome = RegisterImportReport::Replaced;
    report.status = successText();
    return report;
}

} // namespace data
