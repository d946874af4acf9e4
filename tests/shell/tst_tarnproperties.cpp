// The shared database properties: defaults, the dialog's driver states, and what OK and
// Cancel store in "PlugPath".

#include "tarnproperties.h"
#include "tarnsettings.h"

#include <QCheckBox>
#include <QFile>
#include <QHostInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// The order of this list carries no meaning: okStoresAllEightKeys sorts a copy of it and the keys
// found in the file, then compares the two whole. An extra key in the file fails that test just as
// a missing one does.
const QStringList kKeys = {"default_database",
                           "database_user",
                           "default_database_password",
                           "database_ip",
                           "default_database_service_port",
                           "sqlite_database_use_other_directory",
                           "sqlite_data_path",
                           "database_seq"};

// Looks up a dialog widget by its object name and type. The result is never null, so callers use
// it without a check. The names are those of the dialog's own widgets, so renaming one there, or
// changing its class, stops the whole test program here.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    // QVERIFY cannot stand here, because on failure it does a plain return and this function has a
    // value to return. qFatal ends the program and prints the name that was looked for.
    if (!c)
        qFatal("no child %s", name);
    return c;
}
} // namespace

// Each slot works on a "PlugPath" file in a temporary folder of its own. Settings are prepared
// through QSettings, through tarl::TarnSettings or as raw bytes, depending on whether the test
// needs Qt's quoting or must avoid it.
class TestTarnProperties : public QObject {
    Q_OBJECT
private:
    // A pointer, since the folder is replaced for every test function and data row; it is null
    // between cleanup() and the next init().
    QTemporaryDir* dir = nullptr;
    // Names the file directly, so that tests can write and read it without passing through the
    // code under test.
    QString plugPath() const { return dir->filePath("PlugPath"); }

private slots:
    // QtTest calls this before each test function and before each row of a data-driven one, so a
    // row never sees the settings another row left. The path has to be set before anything reads
    // the database settings.
    void init()
    {
        dir = new QTemporaryDir;
        tarl::SetConfigurePath(dir->path());
    }
    // Runs after a failed test too. Deleting the QTemporaryDir removes the folder with the
    // settings file in it.
    void cleanup()
    {
        delete dir;
        dir = nullptr;
    }

    // With no settings file, each field must come from the reader's own defaults. These are not
    // quite those of a default-made Properties: the SQLite folder is the current directory in the
    // first case and /etc/tarnwerk in the second.
    void defaultsWithoutKeys()
    {
        const Properties p = readDatabaseSettings();
        QCOMPARE(p.driver, QString("QSQLITE"));
        QCOMPARE(p.user, QString("root"));
        QCOMPARE(p.password, QString());
        QCOMPARE(p.serverAddress, QHostInfo::localHostName());
        QCOMPARE(p.servicePort, QString("1433"));
        QCOMPARE(p.useOtherSqliteFolder, false);
        QCOMPARE(p.sqliteFolder.path(), QDir::currentPath());
        QCOMPARE(p.databaseName, QString("tarnwerk"));
        QCOMPARE(Properties().sqliteFolder.path(), QString("/etc/tarnwerk"));
    }

    void dialogStartsOnTheSqliteTab()
    {
        // The dialog is only built, not shown or run. The checks below therefore ask for enabled
        // states and texts, which do not depend on the window being visible.
        TarnProperties dialog(nullptr, readDatabaseSettings());
        QVERIFY(child<QRadioButton>(&dialog, "radioButtonSqlite3")->isChecked());
        auto* tabs = child<QTabWidget>(&dialog, "tabWidget");
        QCOMPARE(tabs->currentWidget()->objectName(), QString("tab"));
        QVERIFY(!tabs->isTabEnabled(1));
        // The server fields are filled although their tab is disabled, so choosing a server driver
        // finds them ready.
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditIpAddress")->text(), QHostInfo::localHostName());
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditPort")->text(), QString("1433"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditUser")->text(), QString("root"));
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditPassword")->text(), QString());
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditDatabase")->text(), QString("tarnwerk"));
        // isEnabled() is also false when a parent is disabled, so these lines hold whether the
        // dialog disables the field itself or the page around it.
        QVERIFY(!child<QLineEdit>(&dialog, "lineEditUser")->isEnabled());
        QVERIFY(!child<QLineEdit>(&dialog, "lineEditLocation")->isEnabled());
        QVERIFY(!child<QPushButton>(&dialog, "pushButtonBrowse")->isEnabled());
        // click() acts as the operator would: it toggles the box and sends its signals, and does
        // nothing on a disabled one. The dialog's public member must follow at once, without
        // waiting for OK.
        child<QCheckBox>(&dialog, "checkBoxUseSpecSqliteDir")->click();
        QVERIFY(dialog.useOtherSqliteFolder);
        QVERIFY(child<QLineEdit>(&dialog, "lineEditLocation")->isEnabled());
        QVERIFY(child<QPushButton>(&dialog, "pushButtonBrowse")->isEnabled());
    }

    // The first column is the object name of the radio button, the second the text expected in the
    // dialog's driver member and on the server tab. QtTest stores a string literal as a QString,
    // so the literals fit both columns.
    void driverButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("driver");
        QTest::newRow("DB2") << "radioButtonDb2"
                             << "QDB2";
        QTest::newRow("IBASE") << "radioButtonIbase"
                               << "QIBASE";
        QTest::newRow("MySql") << "radioButtonMySql"
                               << "QMYSQL";
        QTest::newRow("OCI") << "radioButtonOci"
                             << "QOCI";
        QTest::newRow("ODBC") << "radioButtonOdbc"
                              << "ODBC";
        QTest::newRow("PSQL") << "radioButtonPsql"
                              << "QPSQL";
        QTest::newRow("TDS") << "radioButtonTds"
                             << "QTDS";
    }
    // For each server driver: choosing it moves the dialog from the SQLite tab (index 0) to the
    // server tab (index 1), and choosing SQLite moves it back. Exactly one tab is enabled at a
    // time.
    void driverButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, driver);
        TarnProperties dialog(nullptr, readDatabaseSettings());
        auto* tabs = child<QTabWidget>(&dialog, "tabWidget");
        // The name comes from the table as a QString, whereas child() takes a plain C string,
        // hence the direct lookup.
        dialog.findChild<QRadioButton*>(button)->click();
        QCOMPARE(dialog.driver, driver);
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(tabs->isTabEnabled(1));
        QVERIFY(!tabs->isTabEnabled(0));
        QCOMPARE(tabs->tabText(1), driver);
        for (const char* f :
             {"lineEditUser", "lineEditPort", "lineEditIpAddress", "lineEditPassword", "lineEditDatabase"})
            QVERIFY2(child<QLineEdit>(&dialog, f)->isEnabled(), f);
        QVERIFY(!child<QCheckBox>(&dialog, "checkBoxUseSpecSqliteDir")->isEnabled());
        const auto radios = dialog.findChildren<QRadioButton*>();
        // Comparing both truth values checks the clicked button and all the others in one go: the
        // clicked one must be on and every other one off, SQLite included.
        for (QRadioButton* r : radios)
            QCOMPARE(r->isChecked(), r->objectName() == button);

        child<QRadioButton>(&dialog, "radioButtonSqlite3")->click();
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(tabs->isTabEnabled(0));
        QVERIFY(!tabs->isTabEnabled(1));
        // Going back to SQLite leaves the title of the server tab alone; it still names the last
        // server driver chosen.
        QCOMPARE(tabs->tabText(1), driver);
    }

    void okStoresAllEightKeys()
    {
        Properties edited;
        // Must be queued before runPropertiesDialog is called, since that call blocks until the
        // dialog closes. The timer fires inside the dialog's own event loop, when it is the active
        // modal widget and can be operated.
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<TarnProperties*>(QApplication::activeModalWidget());
            QVERIFY(d);
            QCOMPARE(d->windowTitle(), QString("Properties"));
            child<QRadioButton>(d, "radioButtonPsql")->click();
            child<QLineEdit>(d, "lineEditIpAddress")->setText("db.example.org");
            child<QLineEdit>(d, "lineEditPort")->setText("5432");
            child<QLineEdit>(d, "lineEditUser")->setText("operator");
            child<QLineEdit>(d, "lineEditPassword")->setText("s3cret");
            child<QPushButton>(d, "pushButtonOk")->click();
        });
        // Returns true for OK and hands the edited values over in the last argument. It does not
        // store them: writeDatabaseSettings below is a separate step that the caller has to take.
        QVERIFY(runPropertiesDialog(nullptr, readDatabaseSettings(), &edited));
        QCOMPARE(edited.driver, QString("QPSQL"));
        QCOMPARE(edited.serverAddress, QString("db.example.org"));
        QCOMPARE(edited.servicePort, QString("5432"));
        QCOMPARE(edited.user, QString("operator"));
        writeDatabaseSettings(edited);
        QSettings s(plugPath(), QSettings::IniFormat);
        QStringList keys = s.allKeys();
        // allKeys() gives its own order, so both lists are sorted before they are compared.
        keys.sort();
        QStringList expected = kKeys;
        expected.sort();
        QCOMPARE(keys, expected);
        QCOMPARE(s.value("default_database").toString(), QString("QPSQL"));
        QCOMPARE(s.value("database_ip").toString(), QString("db.example.org"));
        QCOMPARE(s.value("default_database_service_port").toString(), QString("5432"));
        QCOMPARE(s.value("database_user").toString(), QString("operator"));
        // A password is never kept in clear in the settings file, nor read back from it.
        QCOMPARE(s.value("default_database_password").toString(), QString());
        // Searches the raw bytes as well, since the check by key above would miss the password
        // under some other key.
        QFile file(plugPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("s3cret"));
        const Properties back = readDatabaseSettings();
        QCOMPARE(back.password, QString());
        QCOMPARE(back.driver, edited.driver);
        QCOMPARE(back.sqliteFolder.path(), edited.sqliteFolder.path());
    }

    // A password stored by an older version is not taken into the settings.
    void storedPasswordIsNotRead()
    {
        {
            // The inner block matters: QSettings writes its changes when it is destroyed, so the
            // value is in the file before the settings are read.
            QSettings s(plugPath(), QSettings::IniFormat);
            s.setValue("default_database_password", "old");
        }
        QCOMPARE(readDatabaseSettings().password, QString());
    }

    // Columns: the stored value, the path expected after reading, and a pattern for the warning,
    // empty where none is expected. For example, "data/../db" is resolved against the current
    // directory and cleaned, so "data/.." cancels out and "db" in the current directory is left.
    // In a file URL "%C3%BC" is decoded to "ü". An empty value or a URL naming another host falls
    // back to the current directory with a warning.
    void sqliteFolderHeldAbsolute_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty") << "" << QDir::currentPath() << "sqlite_data_path.*empty";
        QTest::newRow("relative") << "data/../db" << QDir::current().absoluteFilePath("db") << "";
        QTest::newRow("absolute, not ASCII") << "/srv/Zürich/db" << "/srv/Zürich/db" << "";
        QTest::newRow("file URL") << "file:///srv/Z%C3%BCrich/db" << "/srv/Zürich/db" << "";
        QTest::newRow("file URL, one slash") << "file:/srv/db" << "/srv/db" << "";
        QTest::newRow("file URL of localhost") << "file://localhost/srv/db" << "/srv/db" << "";
        QTest::newRow("file URL of another host")
            << "file://dbhost/srv/db" << QDir::currentPath() << "sqlite_data_path.*names no local folder";
    }

    // The folder goes into every entry the load dialog builds; a relative one would name
    // another database file whenever the program starts from another folder.
    void sqliteFolderHeldAbsolute()
    {
        QFETCH(QString, stored);
        QFETCH(QString, held);
        QFETCH(QString, warning);
        // The settings object is a temporary that ends with this statement, before
        // readDatabaseSettings opens the settings itself.
        tarl::TarnSettings(QStringLiteral("PlugPath")).scfg()->setValue("sqlite_data_path", stored);
        // Has to be announced before the call that warns. It also makes the warning compulsory:
        // QtTest fails the row if no message matching the pattern arrives.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        const Properties p = readDatabaseSettings();
        QCOMPARE(p.sqliteFolder.path(), held);
    }

    // Each row holds a key, the raw line put into the file and the text expected back. Qt reads
    // the unquoted "ops,night" as a list of "ops" and "night"; the reader must give "ops,night"
    // again. The quoted form and the text without a comma guard the ordinary path.
    void storedTextsAreReadAsTyped_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("held");
        QTest::newRow("user with a comma") << "database_user" << QByteArray("database_user=ops,night") << "ops,night";
        QTest::newRow("database with two commas")
            << "database_seq" << QByteArray("database_seq=mill,pm2,qcs") << "mill,pm2,qcs";
        QTest::newRow("host with a comma") << "database_ip" << QByteArray("database_ip=db1,db2") << "db1,db2";
        QTest::newRow("folder with a comma")
            << "sqlite_data_path" << QByteArray("sqlite_data_path=/srv/pm1,pm2") << "/srv/pm1,pm2";
        QTest::newRow("quoted comma") << "database_user" << QByteArray("database_user=\"ops,night\"") << "ops,night";
        QTest::newRow("plain text") << "database_seq" << QByteArray("database_seq=mill") << "mill";
    }

    // What an installer typed into the settings file: an unquoted comma makes Qt read a list,
    // which as a text is empty; each key holds the text as the file shows it.
    void storedTextsAreReadAsTyped()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, line);
        QFETCH(QString, held);
        {
            // Written as raw bytes, because QSettings::setValue would put quotes around a text
            // with a comma and the list case would never arise. The block closes the file, and so
            // flushes it, before it is read.
            QFile file(plugPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Qt's INI format keeps keys that belong to no group under [General], so the keys are
            // found by their bare names.
            file.write("[General]\n" + line + "\n");
        }
        const Properties p = readDatabaseSettings();
        // Maps each key to the field it fills, so one test body serves all rows. A row whose key
        // is not listed here would compare against an empty string; add the key here together with
        // the row.
        const QMap<QString, QString> read = {{"database_user", p.user},
                                             {"database_seq", p.databaseName},
                                             {"database_ip", p.serverAddress},
                                             {"sqlite_data_path", p.sqliteFolder.path()}};
        QCOMPARE(read.value(key), held);
    }

    // The last column says whether a warning must come. Rows with a rectangle, size or point
    // expect the key's default, the same value as with no file at all; for the two rows below them
    // the stored text is kept and no warning is due.
    void storedValuesOfOtherTypes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("warned");
        // The default folder, taken from the current directory just as the reader does when no
        // folder is stored.
        const QString here = QDir::currentPath();
        // Qt keeps a rectangle, a size or a point as such; as a text each is empty.
        QTest::newRow("driver as a rectangle")
            << "default_database" << QByteArray("default_database=@Rect(1 2 3 4)") << "QSQLITE" << true;
        QTest::newRow("user as a size") << "database_user" << QByteArray("database_user=@Size(3 4)") << "root" << true;
        QTest::newRow("host as a point")
            << "database_ip" << QByteArray("database_ip=@Point(1 2)") << QHostInfo::localHostName() << true;
        QTest::newRow("port as a rectangle")
            << "default_database_service_port" << QByteArray("default_database_service_port=@Rect(0 0 1 1)")
            << "1433" << true;
        QTest::newRow("database as a size")
            << "database_seq" << QByteArray("database_seq=@Size(1 1)") << "tarnwerk" << true;
        QTest::newRow("folder as a point")
            << "sqlite_data_path" << QByteArray("sqlite_data_path=@Point(5 6)") << here << true;
        // Texts of other kinds are read as the texts they are.
        QTest::newRow("database as bytes")
            << "database_seq" << QByteArray("database_seq=@ByteArray(mill)") << "mill" << false;
        QTest::newRow("port as a number")
            << "default_database_service_port" << QByteArray("default_database_service_port=5432") << "5432"
            << false;
    }

    // What another tool wrote in a form Qt keeps as no text: taken as a text it would be empty,
    // and an empty driver sends new plug-ins to a server that has no name. The key's default is
    // used, and the line says so.
    void storedValuesOfOtherTypes()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, line);
        QFETCH(QString, held);
        QFETCH(bool, warned);
        {
            QFile file(plugPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[General]\n" + line + "\n");
        }
        // The pattern includes the key in quotes, so a warning about a different key does not
        // satisfy the row.
        if (warned)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"%1\" is no text").arg(key)));
        const Properties p = readDatabaseSettings();
        const QMap<QString, QString> read = {{"default_database", p.driver},
                                             {"database_user", p.user},
                                             {"database_ip", p.serverAddress},
                                             {"default_database_service_port", p.servicePort},
                                             {"database_seq", p.databaseName},
                                             {"sqlite_data_path", p.sqliteFolder.path()}};
        QCOMPARE(read.value(key), held);
    }

    // "true", "false", "1" and "0" are the accepted forms here. The other words leave the switch
    // off and must be warned about.
    void otherFolderSwitchRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("warned");
        QTest::newRow("true") << "true" << true << false;
        QTest::newRow("false") << "false" << false << false;
        QTest::newRow("1") << "1" << true << false;
        QTest::newRow("0") << "0" << false << false;
        // QVariant::toBool takes any text but an empty one, "0" and "false" as true, so a plain
        // conversion would turn the folder on for "off" and "no".
        QTest::newRow("off") << "off" << false << true;
        QTest::newRow("no") << "no" << false << true;
        QTest::newRow("yes") << "yes" << false << true;
    }

    // Only a switch turns the other folder on: a hand-written word Qt would read as true
    // must not send new databases elsewhere.
    void otherFolderSwitchRead()
    {
        QFETCH(QString, stored);
        QFETCH(bool, on);
        QFETCH(bool, warned);
        {
            QSettings s(plugPath(), QSettings::IniFormat);
            s.setValue("sqlite_database_use_other_directory", stored);
        }
        if (warned)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("sqlite_database_use_other_directory.*no switch"));
        QCOMPARE(readDatabaseSettings().useOtherSqliteFolder, on);
    }

    // Texts that the INI format or QSettings treats specially when it reads them: each is a case
    // where writing without quoting or escaping would bring back something else.
    void storedByOneRunReadByTheNext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "mill";
        QTest::newRow("comma") << "ops,night";
        // QSettings marks its own value types with a leading "@", so this text must be escaped on
        // writing to come back as a text and not as a rectangle.
        QTest::newRow("reads as a rectangle") << "@Rect(1 2 3 4)";
        QTest::newRow("reads as a switch") << "true";
        // The blanks belong to the text; an INI reader drops them around a value that is not
        // quoted.
        QTest::newRow("blanks around") << "  pm3  ";
        QTest::newRow("comment and equals signs") << "a;b#c=d";
        QTest::newRow("quotes and backslashes") << "\"x\\y\"";
        QTest::newRow("not ASCII") << "Zürich-Säge";
        // A stored empty text is not the same as a missing key: an empty user comes back empty and
        // is not replaced by "root".
        QTest::newRow("empty") << "";
    }
    // Every text is written by one run and read by the next as typed, and so is the folder
    // holding it in its name.
    void storedByOneRunReadByTheNext()
    {
        QFETCH(QString, text);
        Properties p;
        // The driver stays a fixed name, as it is chosen by button and not typed.
        p.driver = QStringLiteral("QMYSQL");
        p.user = text;
        p.serverAddress = text;
        p.servicePort = text;
        p.databaseName = text;
        p.useOtherSqliteFolder = true;
        // The text becomes part of a folder name, for example "db ops,night". The folder is never
        // created, so writing and reading must not depend on its existence.
        p.sqliteFolder.setPath(dir->filePath(QStringLiteral("db ") + text));
        QVERIFY(writeDatabaseSettings(p));
        const Properties back = readDatabaseSettings();
        QCOMPARE(back.driver, p.driver);
        QCOMPARE(back.user, text);
        QCOMPARE(back.serverAddress, text);
        QCOMPARE(back.servicePort, text);
        QCOMPARE(back.databaseName, text);
        QCOMPARE(back.useOtherSqliteFolder, true);
        // The reader holds an absolute, cleaned path, so the expected path is brought into the
        // same form before comparing.
        QCOMPARE(back.sqliteFolder.path(), QDir(p.sqliteFolder.path()).absolutePath());

        // A second save of what was read changes nothing in the file.
        QFile file(plugPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray first = file.readAll();
        file.close();
        // Writes back what was just read. Equal bytes show that reading and writing undo each
        // other exactly; escaping that was applied once more on each save would show here as a
        // difference.
        QVERIFY(writeDatabaseSettings(back));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), first);
    }

    // A run that starts on stored server settings with an own SQLite folder; in the dialog the
    // operator goes back and forth between drivers and the folder switch, types a folder (not
    // taken) and edits a field of another driver; meanwhile the plug-in list is saved by another
    // writer. OK keeps the last driver and switch, the fields as typed, the chosen folder and the
    // other writer's list; the next run reads it all back and opens the dialog on it.
    void editedBackAndForthThenReadByTheNextRun()
    {
        const QString own = QDir(dir->filePath("own folder")).absolutePath();
        QVERIFY(QDir().mkpath(own));
        {
            // The password, port and database name are left out, so this run mixes stored values
            // with defaults.
            QSettings s(plugPath(), QSettings::IniFormat);
            s.setValue("default_database", "QMYSQL");
            s.setValue("database_user", "ops");
            s.setValue("database_ip", "db1");
            s.setValue("sqlite_database_use_other_directory", true);
            s.setValue("sqlite_data_path", own);
        }
        Properties edited;
        // Capturing by reference works because runPropertiesDialog below returns only after the
        // dialog has closed, so the local variables outlive the lambda.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TarnProperties*>(QApplication::activeModalWidget());
            QVERIFY(d);
            // A check that fails still closes the dialog; the test does not hang on it.
            [&] {
                auto* tabs = child<QTabWidget>(d, "tabWidget");
                auto* box = child<QCheckBox>(d, "checkBoxUseSpecSqliteDir");
                auto* location = child<QLineEdit>(d, "lineEditLocation");
                QVERIFY(child<QRadioButton>(d, "radioButtonMySql")->isChecked());
                QCOMPARE(tabs->tabText(1), QString("QMYSQL"));
                // With a server driver the folder switch keeps its state but cannot be used, and
                // the location is disabled although the switch is on.
                QVERIFY(box->isChecked() && !box->isEnabled() && !location->isEnabled());
                QCOMPARE(location->text(), own);

                // The location is usable only when SQLite is chosen and the switch is on; both
                // hold after this click. The click must also come before the next one on the box,
                // which would do nothing while the box is disabled.
                child<QRadioButton>(d, "radioButtonSqlite3")->click();
                QVERIFY(location->isEnabled());
                QVERIFY(child<QPushButton>(d, "pushButtonBrowse")->isEnabled());
                box->click();
                QVERIFY(!location->isEnabled());
                // Text put straight into the field does not change the folder: after OK
                // sqliteFolder is still the stored one, as checked below.
                location->setText("/elsewhere");
                box->click();
                QVERIFY(location->isEnabled());
                child<QRadioButton>(d, "radioButtonPsql")->click();
                QCOMPARE(tabs->tabText(1), QString("QPSQL"));
                child<QLineEdit>(d, "lineEditUser")->setText("night,shift");
                {
                    // Another writer of the same settings, while the dialog is open.
                    tarl::TarnSettings other(QStringLiteral("PlugPath"));
                    // No size is given, so endArray() writes it from the highest index used: index
                    // 0 gives a size of 1, which the read further down expects. The block ends
                    // before OK is clicked, so the list is stored before the dialog's values are.
                    other.scfg()->beginWriteArray("StandardPlugins");
                    other.scfg()->setArrayIndex(0);
                    other.scfg()->setValue("plugin", "tarntestpublisher.so<pub>");
                    other.scfg()->endArray();
                }
                child<QRadioButton>(d, "radioButtonSqlite3")->click();
                QCOMPARE(tabs->currentWidget(), child<QWidget>(d, "tab"));
            }();
            // Stands outside the inner lambda because a failing QVERIFY or QCOMPARE returns only
            // from the function it is in.
            child<QPushButton>(d, "pushButtonOk")->click();
        });
        QVERIFY(runPropertiesDialog(nullptr, readDatabaseSettings(), &edited));
        QCOMPARE(edited.driver, QString("QSQLITE"));
        // The user was typed while PSQL was chosen and is kept although SQLite is the final
        // driver: the server fields belong to all server drivers together and are handed over
        // whichever driver is picked.
        QCOMPARE(edited.user, QString("night,shift"));
        QCOMPARE(edited.serverAddress, QString("db1"));
        QVERIFY(edited.useOtherSqliteFolder);
        QCOMPARE(edited.sqliteFolder.path(), own);
        // Saving must change only the database keys. Clearing or replacing the whole file here
        // would lose the plug-in list stored while the dialog was open.
        QVERIFY(writeDatabaseSettings(edited));

        // The next run.
        const Properties back = readDatabaseSettings();
        QCOMPARE(back.driver, QString("QSQLITE"));
        QCOMPARE(back.user, QString("night,shift"));
        QCOMPARE(back.serverAddress, QString("db1"));
        QVERIFY(back.useOtherSqliteFolder);
        QCOMPARE(back.sqliteFolder.path(), own);
        {
            QSettings s(plugPath(), QSettings::IniFormat);
            QCOMPARE(s.beginReadArray("StandardPlugins"), 1);
            s.setArrayIndex(0);
            QCOMPARE(s.value("plugin").toString(), QString("tarntestpublisher.so<pub>"));
            s.endArray();
        }
        // A dialog built from the stored values must open in the state in which the last one was
        // closed, with the location enabled from the start and without any click.
        TarnProperties dialog(nullptr, back);
        QVERIFY(child<QRadioButton>(&dialog, "radioButtonSqlite3")->isChecked());
        QVERIFY(child<QCheckBox>(&dialog, "checkBoxUseSpecSqliteDir")->isChecked());
        QVERIFY(child<QLineEdit>(&dialog, "lineEditLocation")->isEnabled());
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditLocation")->text(), own);
        QCOMPARE(child<QLineEdit>(&dialog, "lineEditUser")->text(), QString("night,shift"));
    }

    // A driver is clicked before Cancel so that there is a change to discard.
    void cancelTakesNothing()
    {
        Properties edited;
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<TarnProperties*>(QApplication::activeModalWidget());
            QVERIFY(d);
            child<QRadioButton>(d, "radioButtonMySql")->click();
            child<QPushButton>(d, "pushButtonCancel")->click();
        });
        QVERIFY(!runPropertiesDialog(nullptr, readDatabaseSettings(), &edited));
        // There was no file at the start, so its absence shows that neither reading the settings
        // nor running the dialog writes anything.
        QVERIFY(!QFile::exists(plugPath()));
    }
};

// Makes the main function with a QApplication, which the widgets and the modal dialogs need. The
// .moc include after it is required because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(TestTarnProperties)
#include "tst_tarnproperties.moc"
