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
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace tarl;
using namespace tarl::test;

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
        d.findChild<QPushButton*>("okButton")->click();
        QVERIFY(!d.isVisible());
    }

    void helpResources()
    {
        QVERIFY(QFile::exists(":/staticsql/staticsql.html"));
        QImage picture(":/staticsql/staticsql.gif");
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), QSize(64, 48));
    }

    void mountChosenInTheDialog()
    {
        PlatformHarness h;
        LoaderRegister::setGuiType(LoaderRegister::GuiType);
        const QString db = h.tempPath() + "/chosen.db";
        fixture::makeDb(db, {{".Value", "", "v", "int", "3", "1", "1", 0, 1}});
        auto* s = new StaticSql;
        s->SetLocalPluginFileName("tarnstaticsql.so");
        SQLSelectionDialog* dialog = s->Dialog();
        QVERIFY(dialog);
        h.registerPlugin(s, "mill", h.tempPath() + "/missing.staticsql.db");
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 30000);
        QVERIFY(!h.waitForPublication("mill.Value", 200));
        QSignalSpy chosen(dialog, &SQLSelectionDialog::NewDatabase);
        dialog->choose(db);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(dialog->findChild<QLabel*>("ActiveDataBases")->text(), db);
        QVERIFY(h.waitForPublication("mill.Value"));
        QSettings settings(h.tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(settings.value("mill.sqldatabase/database").toString(), db);
    }
};

QTEST_MAIN(TestSqlSelectionDialog)
#include "tst_sqlselectiondialog.moc"
