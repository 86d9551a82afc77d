// The attach dialog driven as a user does: browse for the file, OK; no path keeps the dialog open,
// a file that is no registry is refused, a good one is attached once and then is there already.
#include "app/Podklf.h"
#include "db/AttachFile.h"
#include "db/Logins.h"
#include "db/Registry.h"
#include "forms/ScriptedUi.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using Kind = forms::ScriptedUi::Kind;

class TstAttachDialog : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Builds the registry file once in the temporary directory and reuses it on later calls; it
    // carries the login sa/pw, which attachedOnce expects to find at the place afterwards.
    QString registryFile() {
        const QString path = m_dir.filePath(QStringLiteral("supplied.dat"));
        if (QFile::exists(path))
            return path;
        db::Target t;
        t.file = path;
        auto c = db::Connection::open(t, {}, true);
        db::createRegistry(*c);
        db::logins::add(*c, QStringLiteral("sa"), QStringLiteral("pw"));
        return path;
    }

private slots:
    void noPathKeepsTheDialogOpen() {
        forms::ScriptedUi ui;
        // The place the dialog attaches to; it must not be created when the dialog refuses.
        const QString place = m_dir.filePath(QStringLiteral("nopath.sqlite"));
        app::TfmPodkl dialog(ui, place);
        // The box starts with the hint text, so pressing OK without choosing a file counts as no
        // path.
        QCOMPARE(dialog.fileBox()->text(), db::attachHint());
        dialog.show();
        dialog.okButton()->click();
        // Exactly one error, the no-path message, and the dialog stays open until cancelled.
        QCOMPARE(ui.texts(Kind::Error), QStringList{db::attachNoPathMessage()});
        QVERIFY(dialog.isVisible());
        QVERIFY(!QFile::exists(place));
        dialog.cancelButton()->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(ui.problems().isEmpty());
    }

    void notARegistryRefused() {
        forms::ScriptedUi ui;
        const QString junk = m_dir.filePath(QStringLiteral("junk.dat"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
        f.close();
        const QString place = m_dir.filePath(QStringLiteral("junk-place.sqlite"));
        app::TfmPodkl dialog(ui, place);
        dialog.fileBox()->setText(junk);
        dialog.show();
        dialog.okButton()->click();
        // For a plain-text file exactly one message is shown, an error saying it is not a
        // registry; nothing is created at the place, and the dialog's result reads Accepted.
        QCOMPARE(ui.shown().size(), 1);
        QCOMPARE(ui.last().kind, Kind::Error);
        QVERIFY(ui.last().text.contains(QStringLiteral("не является базой данных регистра")));
        QVERIFY(!QFile::exists(place));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The file chosen through "Проводник" is attached; offered again, it is there already.
    void attachedOnce() {
        const QString supplied = registryFile();
        const QString place = m_dir.filePath(QStringLiteral("place.sqlite"));
        // The same file is offered to the same place twice: the first run must report it attached,
        // the second that it is there already.
        for (const QString& expected : {db::attachedMessage(), db::alreadyAttachedMessage()}) {
            forms::ScriptedUi ui;
            // The scripted file is what the browse click gives, as the box text then checks.
            ui.file(supplied);
            app::TfmPodkl dialog(ui, place);
            QCOMPARE(dialog.browseButton()->toolTip(), QStringLiteral("Проводник"));
            dialog.browseButton()->click();
            QCOMPARE(dialog.fileBox()->text(), supplied);
            dialog.show();
            dialog.okButton()->click();
            QCOMPARE(ui.texts(Kind::Message), QStringList{expected});
            QVERIFY(!dialog.isVisible());
            QVERIFY(ui.problems().isEmpty());
        }
        // After both runs the place opens and accepts sa/pw, so the supplied file's logins came
        // with it.
        db::Target t;
        t.file = place;
        auto c = db::Connection::open(t, {});
        QVERIFY(db::logins::check(*c, QStringLiteral("sa"), QStringLiteral("pw")));
    }
};

QTEST_MAIN(TstAttachDialog)
#include "tst_attachdialog.moc"
