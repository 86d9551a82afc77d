// The report catalogue window on a real registry: new rows and their keys, the delete of a group,
// the query text, descriptions saved and loaded with their messages, printing for the period,
// export, and the designer's form stored back.
#include "TestModule.h"

#include "forms/ReportPreview.h"
#include "forms/ScriptedUi.h"
#include "report/Descriptions.h"
#include "report/FormXml.h"
#include "reports/ExportDialog.h"
#include "reports/Loadrep.h"
#include "reports/Rep1.h"
#include "reports/SqlText.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

using forms::ScriptedUi;
using namespace reports;

namespace {

struct Catalogue : TestModule {
    ScriptedUi ui;
    ExportOptions options;
    Catalogue() : TestModule(QDate(2007, 4, 10)) {
        run.PeriodBegin = QDate(2007, 3, 1);
        run.PeriodEnd = QDate(2007, 3, 31);
        run.SessionUser = u"IVANOV"_s;
        // Another program's rows share the table and its keys.
        c().exec(
            u"INSERT INTO Reports (Id, Name, SQL, Nodel, Codepr, PARENT) VALUES "
            "(1, 'Группа', '', 0, 1, -1), (2, 'Люди', 'select FIO from PEOPLE where DATAR < :D1', 0, 1, 1), "
            "(7, 'Чужой', '', 0, 2, 2)"_s);
        c().exec(u"INSERT INTO PEOPLE (FIO, SEX, DATAR) VALUES ('ЁЛКИН ПЁТР', 1, '2000-01-02'), "
                 "('ЯКОВЛЕВА АННА', 0, '2007-03-31')"_s);
    }
    QStringList names() {
        QStringList out;
        QSqlQuery q = c().exec(u"SELECT Name FROM Reports WHERE Codepr = 1 ORDER BY Id"_s);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace

class TstRep1 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { REQUIRE_TEST_ENGINE(); }

    // Keys come from the whole table inside the insert; a group with children (any program's)
    // stays; a drop under its own child is refused.
    void rowsKeysAndDeletes() {
        Catalogue md;
        TfmRep1 w(*md.m, md.ui, md.options);
        w.show();
        data::Dataset& r = w.catalogue();
        QVERIFY(r.locate(u"Id"_s, 1));
        md.ui.acceptDialog([&](QDialog&) { r.setValue(u"Name"_s, u"Новая"_s); });
        QVERIFY(w.run(forms::commands::Insert));
        QCOMPARE(r.value(u"Name"_s).toString(), u"Новая"_s);
        QCOMPARE(r.value(u"Id"_s).toInt(), 8);
        QCOMPARE(r.value(u"PARENT"_s).toInt(), -1);
        QCOMPARE(r.value(u"Codepr"_s).toInt(), 1);
        QVERIFY(r.locate(u"Id"_s, 1));
        md.ui.acceptDialog([&](QDialog&) { r.setValue(u"Name"_s, u"Отчет"_s); });
        QVERIFY(w.run(forms::commands::InsertSub));
        QCOMPARE(r.value(u"PARENT"_s).toInt(), 1);
        QCOMPARE(r.value(u"Id"_s).toInt(), 9);

        QVERIFY(!w.dropOn({1}, 2, false));
        QVERIFY(r.locate(u"Id"_s, 2)); // its child is another program's row
        md.ui.yes();
        w.run(forms::commands::Delete);
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::Error),
                 QStringList{u"Данный отчет или группа не может быть удалена!!!"_s});
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM Reports WHERE Id = 2"_s), 1);
        QVERIFY(r.locate(u"Id"_s, 9));
        md.ui.yes();
        QVERIFY(w.run(forms::commands::Delete));
        QCOMPARE(md.count(u"SELECT COUNT(*) FROM Reports WHERE Id = 9"_s), 0);
        QVERIFY(md.ui.problems().isEmpty());
    }

    // F2 posts the text; F5 prints for the period (the boundary day inside), without a form as a
    // plain list; a typo in a parameter stops with its name; an empty export writes nothing.
    void queryPrintAndExport() {
        Catalogue md;
        TfmRep1 w(*md.m, md.ui, md.options);
        w.show();
        data::Dataset& r = w.catalogue();
        QVERIFY(r.locate(u"Id"_s, 2));
        md.ui.acceptDialog([](QDialog& d) {
            static_cast<TfmSqlText&>(d).setText(
                u"select FIO, DATAR from PEOPLE where DATAR <= :D2 order by FIO"_s);
        });
        QVERIFY(w.run(queryTextCommand));
        QCOMPARE(md.c().scalar(u"SELECT SQL FROM Reports WHERE Id = 2"_s).toString(),
                 u"select FIO, DATAR from PEOPLE where DATAR <= :D2 order by FIO"_s);

        QStringList shown;
        md.ui.dialog([&](QDialog& d) { shown = static_cast<forms::ReportPreview&>(d).report().texts(); },
                     QDialog::Rejected);
        QVERIFY(w.run(printReportCommand));
        QVERIFY(shown.contains(u"Люди"_s));
        QVERIFY(shown.contains(u"ЁЛКИН ПЁТР"_s));
        QVERIFY(shown.contains(u"ЯКОВЛЕВА АННА"_s));
        QVERIFY(shown.contains(u"31.03.2007"_s));

        QTemporaryDir dir;
        md.ui.acceptDialog([&](QDialog& d) {
            auto& e = static_cast<TfmExport&>(d);
            e.setFormat(report::ExportFormat::Csv);
            e.setPath(dir.filePath(u"люди"_s));
        });
        QVERIFY(w.run(exportCommand));
        QFile csv(dir.filePath(u"люди.csv"_s));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The server names columns in lower case.
        QCOMPARE(QString::fromUtf8(csv.readAll()).toUpper(),
                 u"FIO;DATAR\r\nЁЛКИН ПЁТР;02.01.2000\r\nЯКОВЛЕВА АННА;31.03.2007\r\n"_s);
        QCOMPARE(md.options.baseName, u"люди"_s); // kept for the next export

        md.c().exec(
            u"UPDATE Reports SET SQL = 'select FIO from PEOPLE where DATAR < :D1 and 1 = 0' WHERE Id = 2"_s);
        w.run(forms::commands::Refresh);
        QVERIFY(r.locate(u"Id"_s, 2));
        md.ui.acceptDialog([&](QDialog& d) { static_cast<TfmExport&>(d).setPath(dir.filePath(u"пусто"_s)); });
        w.run(exportCommand);
        QVERIFY(md.ui.texts(ScriptedUi::Kind::Error).value(0).contains(u"не вернул ни одной строки"_s));
        QVERIFY(!QFile::exists(dir.filePath(u"пусто.csv"_s)));

        md.c().exec(u"UPDATE Reports SET SQL = 'select FIO from PEOPLE where DATAR < :d1' WHERE Id = 2"_s);
        w.run(forms::commands::Refresh);
        QVERIFY(r.locate(u"Id"_s, 2));
        w.run(printReportCommand);
        QVERIFY(md.ui.texts(ScriptedUi::Kind::Error).value(1).contains(u":d1"_s));
        QVERIFY(md.ui.problems().isEmpty());
    }

    // A file name typed in the export dialog is written with the format's suffix; a file already
    // there is replaced only when the user agrees, and a missing folder is named before anything
    // is run.
    void exportDialogTypedNames() {
        QTemporaryDir dir;
        ExportOptions options;
        options.folder = dir.path();
        const struct {
            const char* typed;
            report::ExportFormat format;
            const char* written;
        } cases[] = {
            {"люди", report::ExportFormat::Xlsx, "люди.xlsx"},
            {"люди.csv", report::ExportFormat::Xlsx, "люди.xlsx"},
            {"отчет.2024", report::ExportFormat::Csv, "отчет.2024.csv"},
            {"люди.HTM", report::ExportFormat::Html, "люди.html"},
        };
        for (const auto& c : cases) {
            ScriptedUi ui;
            TfmExport e(options, ui);
            e.setFormat(c.format);
            e.findChild<QLineEdit*>(u"FileEdit"_s)->setText(dir.filePath(QString::fromUtf8(c.typed)));
            QCOMPARE(e.path(), dir.filePath(QString::fromUtf8(c.written)));
        }

        QFile existing(dir.filePath(u"люди.xlsx"_s));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        ScriptedUi ui;
        TfmExport e(options, ui);
        e.setFormat(report::ExportFormat::Xlsx);
        auto* file = e.findChild<QLineEdit*>(u"FileEdit"_s);
        file->setText(dir.filePath(u"люди"_s));
        ui.no();
        e.accept();
        QCOMPARE(e.result(), int(QDialog::Rejected)); // still open, nothing replaced
        QCOMPARE(ui.texts(ScriptedUi::Kind::Question),
                 QStringList{u"Файл люди.xlsx уже существует. Заменить его?"_s});
        file->setText(dir.filePath(u"нет/люди"_s));
        e.accept();
        QCOMPARE(ui.texts(ScriptedUi::Kind::Error),
                 QStringList{u"Папка %1 не найдена"_s.arg(QDir::toNativeSeparators(dir.filePath(u"нет"_s)))});
        file->setText(dir.filePath(u"люди"_s));
        ui.yes();
        e.accept();
        QCOMPARE(e.result(), int(QDialog::Accepted));
        QCOMPARE(options.baseName, u"люди"_s);
        QCOMPARE(options.format, report::ExportFormat::Xlsx);
        QVERIFY(ui.problems().isEmpty());
    }

    // A description saved from one row and loaded from another folder is a new row with the same
    // query and form; the exact messages; a bad name or a missing file inserts nothing.
    void descriptions() {
        Catalogue md;
        report::Form f;
        f.title = u"Люди"_s;
        f.bands = {report::Band{}};
        md.c().exec(u"UPDATE Reports SET Report = :R WHERE Id = 2"_s, {{u"R"_s, report::formToXml(f)}});
        TfmRep1 w(*md.m, md.ui, md.options);
        w.show();
        data::Dataset& r = w.catalogue();
        QTemporaryDir home, other;
        w.setDescriptionFolder(home.path());
        QVERIFY(r.locate(u"Id"_s, 2));
        QVERIFY(w.run(saveDescCommand));
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::Message), QStringList{u"Отчет Люди успешно сохранен!"_s});
        for (const char* suffix : {".sql", ".frf"})
            QVERIFY(QFile::copy(home.filePath(u"Люди"_s + QString::fromUtf8(suffix)),
                                other.filePath(u"Копия"_s + QString::fromUtf8(suffix))));

        md.ui.clearShown();
        md.ui.dialog(
            [&](QDialog& d) {
                auto& l = static_cast<TfmLoadrep&>(d);
                l.chooseFile();
                QVERIFY(l.load());
            },
            QDialog::Rejected);
        md.ui.file(other.filePath(u"Копия.sql"_s));
        QVERIFY(w.run(loadCommand));
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::Message), QStringList{u"Отчет успешно загружен"_s});
        QCOMPARE(md.names(), (QStringList{u"Группа"_s, u"Люди"_s, u"Копия"_s}));
        QCOMPARE(md.c().scalar(u"SELECT SQL FROM Reports WHERE Name = 'Копия'"_s).toString(),
                 u"select FIO from PEOPLE where DATAR < :D1"_s);
        QCOMPARE(md.c().scalar(u"SELECT Report FROM Reports WHERE Name = 'Копия'"_s).toByteArray(),
                 report::formToXml(f));
        QCOMPARE(md.c().scalar(u"SELECT PARENT FROM Reports WHERE Name = 'Копия'"_s).toInt(), 1);
        QCOMPARE(w.descriptionFolder(), QFileInfo(other.path()).absoluteFilePath());

        // A row without a parent (left by another program) gives the loaded row the top, -1.
        md.c().exec(
            u"INSERT INTO Reports (Id, Name, SQL, Nodel, Codepr) VALUES (20, 'Без группы', '', 0, 1)"_s);
        w.run(forms::commands::Refresh);
        QVERIFY(r.locate(u"Id"_s, 20));
        const report::Description again = report::loadDescription(other.filePath(u"Копия.sql"_s));
        w.insertDescription(again);
        QCOMPARE(md.c().scalar(u"SELECT PARENT FROM Reports WHERE Id = 21"_s).toInt(), -1);
        md.c().exec(u"DELETE FROM Reports WHERE Id IN (20, 21)"_s);
        w.run(forms::commands::Refresh);

        QFile::remove(other.filePath(u"Копия.frf"_s));
        md.ui.clearShown();
        md.ui.dialog(
            [&](QDialog& d) {
                auto& l = static_cast<TfmLoadrep&>(d);
                l.chooseFile();
                QVERIFY(!l.load());
            },
            QDialog::Rejected);
        md.ui.file(other.filePath(u"Копия.sql"_s));
        QVERIFY(w.run(loadCommand));
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::Error),
                 QStringList{u"Невозможно загрузить описание отчета!!!"_s});
        QCOMPARE(md.names().size(), 3);

        md.c().exec(u"UPDATE Reports SET Name = '../Люди' WHERE Id = 2"_s);
        w.run(forms::commands::Refresh);
        QVERIFY(r.locate(u"Id"_s, 2));
        md.ui.clearShown();
        w.run(saveDescCommand);
        QVERIFY(md.ui.texts(ScriptedUi::Kind::Message).isEmpty());
        QCOMPARE(md.ui.texts(ScriptedUi::Kind::Error).size(), 1);
        QVERIFY(md.ui.problems().isEmpty());
    }

    // The designer starts from the row's own form (an empty one when there is none) and its form
    // is stored when it closes; a stored form that cannot be read is left as it is.
    void designStoresTheForm() {
        Catalogue md;
        TfmRep1 w(*md.m, md.ui, md.options);
        w.show();
        data::Dataset& r = w.catalogue();
        int bandsSeen = -1;
        QStringList fields;
        w.setDesigner([&](report::Form& form, const report::ReportInputs& data, const QString&) {
            bandsSeen = int(form.bands.size());
            fields = data.tables.value(u"FRDS"_s)->columnNames();
            report::Band b;
            b.type = report::BandType::MasterData;
            form.bands.append(b);
        });
        QVERIFY(r.locate(u"Id"_s, 2));
        QVERIFY(w.run(designCommand));
        QCOMPARE(bandsSeen, 0);
        QCOMPARE(fields.join(QLatin1Char(',')).toUpper(), u"FIO"_s);
        const report::Form stored =
            report::formFromXml(md.c().scalar(u"SELECT Report FROM Reports WHERE Id = 2"_s).toByteArray());
        QCOMPARE(stored.bands.size(), 1);
        QCOMPARE(stored.title, u"Люди"_s);

        QVERIFY(r.locate(u"Id"_s, 1));
        QVERIFY(w.run(designCommand));
        QCOMPARE(bandsSeen, 0); // the group's empty form, not the report's before it

        md.c().exec(u"UPDATE Reports SET Report = :R WHERE Id = 2"_s,
                    {{u"R"_s, QByteArray("<torvelinReport version=\"9\"/>")}});
        w.run(forms::commands::Refresh);
        QVERIFY(r.locate(u"Id"_s, 2));
        bandsSeen = -1;
        w.run(designCommand);
        QCOMPARE(bandsSeen, -1);
        QVERIFY(md.ui.texts(ScriptedUi::Kind::Error).value(0).contains(u"более новой версией"_s));
        QCOMPARE(md.c().scalar(u"SELECT Report FROM Reports WHERE Id = 2"_s).toByteArray(),
                 QByteArray("<torvelinReport version=\"9\"/>"));
        QVERIFY(md.ui.problems().isEmpty());
    }
};

QTEST_MAIN(TstRep1)
#include "tst_rep1.moc"
