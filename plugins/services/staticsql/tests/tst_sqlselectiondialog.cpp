// The selection dialog in GUI mode: its form, and a mount chosen in it reaching the plug-in.

#include "loaderregister.h"
#include "sqlselectiondialog.h"
#include "staticsql.h"
#include "staticsqlfixture.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

using namespace tarl;
using namespace tarl::test;

// form and helpResources look at the dialog and its resources alone, mountChosenInTheDialog runs
// it with the plug-in, and the last test feeds it paths it has to refuse.
class TestSqlSelectionDialog : public QObject {
    Q_OBJECT
private slots:
    void form()
    {
        SQLSelectionDialog d;
        QCOMPARE(d.objectName(), QStringLiteral("SqlDialog"));
        QCOMPARE(d.windowTitle(), QStringLiteral("SQL Selection"));
        QCOMPARE(d.size(), QSize(360, 75));
        QCOMPARE(d.findChild<QPushButton*>("pushButtonMount")->text(), QStringLiteral("&Mount"));
        QCOMPARE(d.findChild<QPushButton*>("pushButtonSave")->text(), QStringLiteral("&Save"));
        QCOMPARE(d.findChild<QPushButton*>("okButton")->text(), QStringLiteral("&Exit"));
        QCOMPARE(d.findChild<QLabel*>("ActiveDataBases")->text(), QStringLiteral("Active Data Bases"));
        QCOMPARE(d.findChild<QWidget*>("widget")->geometry(), QRect(10, 40, 199, 63));
        d.show();
        QVERIFY(d.isVisible());
        // The Exit button must hide the dialog, and click() acts at once, so no event loop is
        // needed before the check.
        d.findChild<QPushButton*>("okButton")->click();
        QVERIFY(!d.isVisible());
    }

    void helpResources()
    {
        QVERIFY(QFile::exists(":/staticsql/staticsql.html"));
        QImage picture(":/staticsql/staticsql.gif");
        // The image is null if the resource is absent, but also if Qt has no GIF reader to decode
        // it.
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(64, 48));
    }

    void mountChosenInTheDialog()
    {
        PlatformHarness h;
        // The GUI type is set before the plug-in is created and asked for its dialog.
        LoaderRegister::setGuiType(LoaderRegister::GuiType);
        const QString db = h.tempPath() + "/chosen.db";
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        auto* s = new StaticSql;
        s->SetLocalPluginFileName("tarnstaticsql.so");
        SQLSelectionDialog* dialog = s->Dialog();
        QVERIFY(dialog);
        // The plug-in is registered with a file that does not exist, so it has nothing to publish
        // and brings up the dialog instead.
        h.registerPlugin(s, "mill", h.tempPath() + "/missing.staticsql.db");
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 30000);
        // Checking that the value is absent first proves that its later arrival comes from the
        // chosen file.
        QVERIFY(!h.waitForPublication("mill.Value", 200));
        QSignalSpy chosen(dialog, &SQLSelectionDialog::NewDatabase);
        dialog->choose(db);
        // The count is read without running the event loop, so choose must emit the signal before
        // it returns.
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(dialog->findChild<QLabel*>("ActiveDataBases")->text(), db);
        // The published name is the registered name "mill" followed by the row name ".Value".
        QVERIFY(h.waitForPublication("mill.Value"));
        // The choice must also be written to the settings file in the harness's temporary folder,
        // under the plug-in's name.
        QSettings settings(h.tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(settings.value("mill.sqldatabase/database").toString(), db);
    }

    // What the open-file dialog may hand back without being a file of a database: nothing is
    // mounted or remembered, and the warning box names the path.
    void onlyAReadableFileIsMounted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a pipe") << "pipe";
        QTest::newRow("no file") << "missing";
    }
    void onlyAReadableFileIsMounted()
    {
        QFETCH(QString, kind);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QString path = temp.path() + "/chosen.db";
        // A folder and a pipe both exist and may be readable by their permissions, so a check of
        // those alone would let them through. Opening a pipe for reading would normally block
        // until a writer appeared. For "missing" nothing is created.
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(temp.path()).mkdir("chosen.db"));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        SQLSelectionDialog d;
        QSignalSpy chosen(&d, &SQLSelectionDialog::NewDatabase);
        QString warned;
        // The warning box is modal and holds up choose until it is closed, so the timer has to be
        // running beforehand. It fires inside the box's own event loop, notes the text and closes
        // the box. If no box appears, warned stays empty and the comparison below fails.
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warned = box->windowTitle() + ": " + box->text();
                box->close();
            }
        });
        closer.start(0);
        d.choose(path);
        closer.stop();
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(warned, QStringLiteral("File Access to Plugin: Cannot read Plugin file ") + path);
        // The label shows the path even though it was refused, so the label alone does not prove
        // that a database is mounted.
        QCOMPARE(d.findChild<QLabel*>("ActiveDataBases")->text(), path);
    }
};

// The tests create widgets, which need the full QApplication that this macro sets up.
QTEST_MAIN(TestSqlSelectionDialog)
#include "tst_sqlselectiondialog.moc"
