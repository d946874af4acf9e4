/*
 * Writes plug-in lists into an INI file named PlugPath, has DaemonLoader or ReadPluginList read
 * them, and checks which plug-ins end up registered, which warnings come out and what the file
 * holds afterwards. An entry reads file<instance><database>, where the database may be left out.
 * The DaemonLoader constructor does its loading before it returns, so the registry can be looked
 * at right after it. The registry is shared by the whole process: a test that loaded plug-ins
 * unloads them and calls ShutDown, so that the next one counts from zero.
 */
#include "daemonloader.h"
#include "pluginentry.h"
#include "plugininterface.h"
#include "pluginregistry.h"
#include "subscriberregistry.h"
#include "tarnsettings.h"
#include "messagecapture.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace tarl;

// The temporary folder serves all tests of the class, and they share the one PlugPath file in it.
// A test therefore writes the list it needs first and does not build on what an earlier one left.
class TestDaemonLoader : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Replaces the whole file: clear() also drops a stored DefaultPath/PlugPath, so a folder found
    // there later was written by the loader. QSettings counts array elements from 1 in the file,
    // so entries.at(0) becomes DaemonPlugins/1/plugin, and endArray() adds the size. The text
    // reaches the disk when the local QSettings is destroyed, before a loader opens it.
    void writeList(const QStringList& entries)
    {
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        s.clear();
        s.beginWriteArray("DaemonPlugins");
        for (int i = 0; i < entries.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue("plugin", entries.at(i));
        }
        s.endArray();
    }
    QString storedFolder()
    {
        QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
        return s.value("DefaultPath/PlugPath").toString();
    }

private slots:
    void initTestCase()
    {
        SetConfigurePath(dir.path());
        // Databases named by default are relative: keep them in the temporary folder.
        QDir::setCurrent(dir.path());
    }

    // Every bad entry is refused with a warning that names it and says why; the good entries
    // around it still run.
    void refusesBadEntriesAndLoadsTheGoodOnes_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("warning");
        const QString pub = test::PlatformHarness::pluginFile("testpublisher");
        const QString empty = dir.filePath("tarnempty.so");
        {
            QFile f(empty);
            // Opening for writing is enough to create the file with no bytes in it; it is closed
            // at the end of the block.
            f.open(QIODevice::WriteOnly);
        }
        // A library that loads well and is a true Qt plug-in, so the refusal has to come from the
        // check for a Tarn plug-in and not from the loading.
        const QString qtPlugin = QLibraryInfo::location(QLibraryInfo::PluginsPath) + "/sqldrivers/libqsqlite.so";
        QTest::newRow("missing file") << dir.filePath("missing.so<x>")
                                      << "refused: cannot read the plug-in file \"" + dir.filePath("missing.so");
        QTest::newRow("not a library") << "/bin/ls<ls>"
                                       << "refused: cannot load the plug-in file: ";
        QTest::newRow("empty library") << empty + "<e>"
                                       << "refused: cannot load the plug-in file: ";
        QTest::newRow("another Qt plug-in") << qtPlugin + "<q>"
                                            << "refused: " + qtPlugin + " is not a Tarn plug-in";
        QTest::newRow("settings file") << dir.filePath("PlugPath") + "<notaplugin>"
                                       << "refused: cannot load the plug-in file: ";
        // A folder reads as readable: it is refused where it is loaded, not taken for a library.
        QVERIFY(QDir(dir.path()).mkpath("tarnfolder.so"));
        QTest::newRow("folder") << dir.filePath("tarnfolder.so") + "<f>"
                                << "refused: cannot load the plug-in file: ";
        // The instance name becomes part of the default database name, so this one would put a
        // file two folders above the current one; the last check of the test looks for that file.
        QTest::newRow("escaping instance") << pub + "<../../escape>" << "refused: the instance name holds \"/\"";
        QTest::newRow("empty instance") << pub + "<>" << "refused: the instance name is empty";
        QTest::newRow("unclosed group") << pub + "<pub2" << "refused: a \"<\" has no closing \">\"";
        // The good entry before this one already holds the name "pub" for the same plug-in; giving
        // another database does not make it a different instance.
        QTest::newRow("second of one name") << pub + "<pub><" + dir.filePath("other.db") + ">"
                                            << "refused: the instance name \"pub\" is already in use";
        // A symbolic link gives the same library a second path. QFile::link fails when the name is
        // taken, hence the removal first.
        const QString linked = dir.filePath("tarnlinked.so");
        QFile::remove(linked);
        QVERIFY(QFile::link(pub, linked));
        QTest::newRow("one file under another name")
            << linked + "<pub><" + dir.filePath("linked.db") + ">"
            << "refused: the instance name \"pub\" is already in use by plug-in \"testpublisher\", loaded from the "
               "same file \"" + pub + "\"";
        // A C string ends at the NUL, so code that takes one would open ".../nul" instead of the
        // name in the entry. The expected warning carries the NUL too, since the entry is shown as
        // it was written.
        QTest::newRow("NUL in the database name")
            << pub + "<nul><" + dir.filePath("nul") + QChar(0) + "cut.db>"
            << "<nul><" + dir.filePath("nul") + QChar(0) + "cut.db> refused: the database name holds a NUL character";
        // The warning shows the entry with *** in the place of "s3cret", so the password does not
        // get into the log.
        QTest::newRow("database server") << pub + "<srv><QPSQL:h:5432:u:s3cret:d>"
                                         << "<srv><QPSQL:h:5432:u:***:d> refused: it names a database server";
    }
    void refusesBadEntriesAndLoadsTheGoodOnes()
    {
        QFETCH(QString, entry);
        QFETCH(QString, warning);
        const QString pub = test::PlatformHarness::pluginFile("testpublisher");
        const QString sub = test::PlatformHarness::pluginFile("testsubscriber");
        // The entry under test stands between two good ones: "pub" shows that what came before it
        // stays loaded, "sub" that the loading goes on after it.
        writeList({pub + "<pub>", entry, sub + "<sub><" + dir.filePath("s.db") + ">"});
        // Has to be set before the loader is made, since the warning comes out of its constructor.
        // The test also fails if no such message arrives. The text is escaped because paths and
        // brackets hold characters with a meaning in a regular expression.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^plug-in entry .*" + QRegularExpression::escape(warning)));
        {
            DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), false);
            // The ids come in the order of the list, so the first is "pub" and the second "sub";
            // the refused entry took no place.
            const QList<PLUGINID> ids = RegisteredPluginIds();
            QCOMPARE(ids.size(), 2);
            PluginInterface* a = RegisteredPlugin(ids.at(0));
            PluginInterface* b = RegisteredPlugin(ids.at(1));
            QCOMPARE(a->GetPluginInstanceName(), QString("pub"));
            // The entry names no database, so the name is put together from the instance and the
            // plug-in: "pub" and "testpublisher" give "pub.testpublisher.db".
            QCOMPARE(a->GetPluginDatabaseName(), QString("pub.testpublisher.db"));
            QCOMPARE(a->GetLocalPluginFileName(), pub);
            QCOMPARE(b->GetPluginInstanceName(), QString("sub"));
            QCOMPARE(b->GetPluginDatabaseName(), dir.filePath("s.db"));
            // The file held no folder before, so this value is the one the loader stored: the
            // folder of the plug-ins it loaded.
            QCOMPARE(storedFolder(), QFileInfo(pub).absolutePath());
            QCOMPARE(loader.pluginFolder(), QFileInfo(pub).absolutePath());
            UnLoadAllPlugins();
            ShutDown();
        }
        QVERIFY(RegisteredPluginIds().isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("../../escape.testpublisher.db")));
    }

    // The stored folder is taken as it was typed; one that reads as a list of texts leaves the
    // folder in force, with a line, rather than no folder at all.
    void storedFolderAsTyped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("said");
        QTest::newRow("plain") << QByteArray("PlugPath=/stored/folder") << "/stored/folder" << false;
        QTest::newRow("comma within quotes") << QByteArray("PlugPath=\"/stored/a, b\"") << "/stored/a, b" << false;
        // QSettings splits the value at the comma into "/stored/a" and "b". No single folder can
        // be taken from that, so the current folder stays in force and a warning is expected.
        QTest::newRow("comma outside quotes") << QByteArray("PlugPath=/stored/a, b") << QDir::currentPath() << true;
        QTest::newRow("none stored") << QByteArray() << QDir::currentPath() << false;
    }
    void storedFolderAsTyped()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, folder);
        QFETCH(bool, said);
        // A settings folder of the row's own: QSettings keeps a file read before, and rows of
        // one size written within one tick would be taken for it.
        QTemporaryDir own;
        SetConfigurePath(own.path());
        {
            QFile f(own.filePath("PlugPath"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Written as raw bytes, because QSettings would put the quotes in itself and the
            // unquoted row could not be made. The size of 0 gives a readable list with nothing to
            // load, which leaves the folder as the only thing tested.
            f.write("[DaemonPlugins]\nsize=0\n[DefaultPath]\n" + line + "\n");
        }
        if (said)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("\"DefaultPath/PlugPath\" in .* does not read as one folder"));
        DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), false);
        ShutDown();
        // The shared folder is set again before the comparison, which returns from the test when
        // it fails; the later tests would otherwise look in a folder that is deleted with this
        // row.
        SetConfigurePath(dir.path());
        QCOMPARE(loader.pluginFolder(), folder);
    }

    // A window or companion plug-in runs under the instance name of the driver it serves: the
    // name is taken only for the same plug-in.
    void otherPluginsShareAnInstanceName()
    {
        const QString pub = test::PlatformHarness::pluginFile("testpublisher");
        const QString sub = test::PlatformHarness::pluginFile("testsubscriber");
        // The first two entries share "drv" but are different plug-ins, so both load. The third
        // repeats the plug-in of the second under the same name and is refused, although its
        // database differs.
        writeList({pub + "<drv>", sub + "<drv><" + dir.filePath("drv.sub.db") + ">",
                   sub + "<drv><" + dir.filePath("drv.again.db") + ">"});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("<drv><.*drv.again.db> refused: the instance name "
                                                              "\"drv\" is already in use by plug-in \"testsubscriber\""));
        {
            DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), false);
            const QList<PLUGINID> ids = RegisteredPluginIds();
            QCOMPARE(ids.size(), 2);
            QCOMPARE(RegisteredPlugin(ids.at(0))->GetLocalPluginName(), QString("testpublisher"));
            QCOMPARE(RegisteredPlugin(ids.at(1))->GetLocalPluginName(), QString("testsubscriber"));
            QCOMPARE(RegisteredPlugin(ids.at(1))->GetPluginInstanceName(), QString("drv"));
            UnLoadAllPlugins();
            ShutDown();
        }
        QVERIFY(RegisteredPluginIds().isEmpty());
    }

    // The array's "size" bounds the list; only elements that are there are read, in order.
    void sizeCountsOnlyPresentEntries()
    {
        const QString pub = test::PlatformHarness::pluginFile("testpublisher");
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.clear();
            // Index 7 is written before 2, yet the result has to come in the order of the numbers.
            // The key "x" is not an index and is passed over.
            s.setValue("DaemonPlugins/7/plugin", pub + "<seven>");
            s.setValue("DaemonPlugins/2/plugin", pub + "<two>");
            s.setValue("DaemonPlugins/x/plugin", pub + "<not an index>");
            // Trying every index up to two thousand million would take far too long, so the time
            // limit below fails a reader that counts up to the size instead of looking at the keys
            // present.
            s.setValue("DaemonPlugins/size", "2000000000");
        }
        TarnSettings settings("PlugPath");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(ReadPluginList(settings.scfg(), "DaemonPlugins"), (QStringList{pub + "<two>", pub + "<seven>"}));
        QVERIFY(timer.elapsed() < 5000);
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            // Elements 2 and 7 are both still in the file; a size of 3 lets 2 through and cuts off
            // 7.
            s.setValue("DaemonPlugins/size", 3);
        }
        TarnSettings again("PlugPath");
        QCOMPARE(ReadPluginList(again.scfg(), "DaemonPlugins"), QStringList{pub + "<two>"});
        // A list that is not in the file at all reads as an empty one.
        QCOMPARE(ReadPluginList(again.scfg(), "NoSuchList"), QStringList());
    }

    // A list whose length cannot be read loads nothing, and says so with the list's name;
    // a list with no elements says nothing.
    void unreadableSizeIsSaid_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("withElements");
        QTest::addColumn<bool>("said");
        QTest::newRow("text") << "abc" << true << true;
        QTest::newRow("fraction") << "1.5" << true << true;
        QTest::newRow("negative") << "-1" << true << true;
        // The largest unsigned 64-bit number is about 1.8e19 and this one is about 1e20, so it
        // must be refused and not wrapped round to some smaller size.
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << true << true;
        // A null QString stands for a file with no size key, which the test body tells apart from
        // a size that is there but unreadable.
        QTest::newRow("missing") << QString() << true << true;
        QTest::newRow("text, no elements") << "abc" << false << false;
        // Zero is a proper size: the element present lies beyond it and is left out without a
        // word.
        QTest::newRow("zero") << "0" << true << false;
    }
    void unreadableSizeIsSaid()
    {
        QFETCH(QString, size);
        QFETCH(bool, withElements);
        QFETCH(bool, said);
        const QString pub = test::PlatformHarness::pluginFile("testpublisher");
        {
            QSettings s(dir.filePath("PlugPath"), QSettings::IniFormat);
            s.clear();
            if (withElements)
                s.setValue("DaemonPlugins/1/plugin", pub + "<one>");
            // Without a size, an unrelated key is written in its place, so the group is in the
            // file even in a row that has no elements.
            if (!size.isNull())
                s.setValue("DaemonPlugins/size", size);
            else
                s.setValue("DaemonPlugins/unrelated", 1);
        }
        // Set up before the settings are opened, so that it also holds what is said while the file
        // is read.
        test::MessageCapture capture;
        TarnSettings settings("PlugPath");
        QCOMPARE(ReadPluginList(settings.scfg(), "DaemonPlugins"), QStringList());
        const QStringList lines = capture.containing("plug-in list");
        // Exactly one line for the whole list: a second warning about the same size would fail as
        // well.
        QCOMPARE(lines.size(), said ? 1 : 0);
        if (said) {
            const QString shown = size.isNull() ? "(missing)" : size;
            QVERIFY2(lines.at(0).contains("plug-in list \"DaemonPlugins\" in " + dir.filePath("PlugPath") +
                                          ": its size \"" + shown + "\" is not a whole number"),
                     qPrintable(lines.at(0)));
        }
    }

    // An INI file written by hand reads an unquoted "," as a list of texts: that entry is said and
    // left out, not read as an empty entry; a quoted one is read whole.
    void entryWithAnUnquotedComma()
    {
        {
            QFile f(dir.filePath("PlugPath"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The doubled backslash puts a single one in the file, which is how the INI format
            // separates the parts of a key: 1\plugin reads as DaemonPlugins/1/plugin.
            f.write("[DaemonPlugins]\n1\\plugin=/x/tarnp.so<a, b>\n2\\plugin=\"/x/tarnq.so<c, d>\"\nsize=2\n");
        }
        test::MessageCapture capture;
        TarnSettings settings("PlugPath");
        QCOMPARE(ReadPluginList(settings.scfg(), "DaemonPlugins"), QStringList{"/x/tarnq.so<c, d>"});
        const QStringList lines = capture.containing("plug-in list");
        QCOMPARE(lines.size(), 1);
        // The file has "<a, b>" but the warning shows "<a,b>": QSettings dropped the space when it
        // split the value, and the parts are joined again with a bare comma.
        QVERIFY2(lines.at(0).contains("\"DaemonPlugins\" in " + dir.filePath("PlugPath") +
                                      ": entry 1 \"/x/tarnp.so<a,b>\" holds a \",\" outside quotes"),
                 qPrintable(lines.at(0)));
    }

    // Loading the good entries leaves a hand-edited list as it stands when the stored folder is
    // already theirs: a write would put a refused entry back with other spacing.
    void handEditedListIsNotRewritten()
    {
        const QString pub = test::PlatformHarness::pluginFile("testpublisher");
        // The stored folder is already the one of the plug-in that loads, so the loader has no new
        // folder to write. If the file were saved all the same, QSettings would write the list
        // value of entry 1 as "/x, y/tarnp.so<a>" and the comparison of the bytes would show it.
        const QByteArray text = "[DaemonPlugins]\n1\\plugin=/x,y/tarnp.so<a>\n2\\plugin=\"" + pub.toUtf8() + "<pub><" +
                                dir.filePath("hand.db").toUtf8() + ">\"\nsize=2\n\n[DefaultPath]\nPlugPath=" +
                                QFileInfo(pub).absolutePath().toUtf8() + "\n";
        {
            QFile f(dir.filePath("PlugPath"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("entry 1 \"/x,y/tarnp.so<a>\" holds a \",\""));
        {
            DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), false);
            QCOMPARE(RegisteredPluginIds().size(), 1);
            UnLoadAllPlugins();
            ShutDown();
        }
        // Read only after the loader is gone, so a write put off until its destruction would be
        // seen too.
        QFile f(dir.filePath("PlugPath"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
    }

    // A list saved by an editor of another system: line ends of CR LF, a UTF-8 byte-order mark.
    // Its entries load as they read, and nothing of the line ends joins a name.
    void listWrittenOnAnotherSystem_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray() << QByteArray("\r\n");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf") << QByteArray("\n");
        QTest::newRow("both") << QByteArray("\xef\xbb\xbf") << QByteArray("\r\n");
    }
    void listWrittenOnAnotherSystem()
    {
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, lineEnd);
        const QString pub = test::PlatformHarness::pluginFile("testpublisher");
        // The letter outside ASCII takes two bytes in UTF-8. Read as Latin-1 it would turn into
        // two characters, and the database name compared below would not match.
        const QString db = dir.filePath(QString::fromUtf8("w\u00e4rme.db"));
        {
            QFile f(dir.filePath("PlugPath"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Each line, the last one too, ends in the row's line end. A carriage return left on
            // the value would follow the closing ">" of the entry, and one left on the size would
            // spoil the number.
            f.write(start + "[DaemonPlugins]" + lineEnd + "1\\plugin=" + (pub + "<pub><" + db + ">").toUtf8() +
                    lineEnd + "size=1" + lineEnd);
        }
        {
            DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), false);
            const QList<PLUGINID> ids = RegisteredPluginIds();
            QCOMPARE(ids.size(), 1);
            QCOMPARE(RegisteredPlugin(ids.first())->GetPluginInstanceName(), QStringLiteral("pub"));
            QCOMPARE(RegisteredPlugin(ids.first())->GetPluginDatabaseName(), db);
            UnLoadAllPlugins();
            ShutDown();
        }
        // The folder written back leaves the list whole.
        QCOMPARE(storedFolder(), QFileInfo(pub).absolutePath());
        TarnSettings settings("PlugPath");
        QCOMPARE(ReadPluginList(settings.scfg(), "DaemonPlugins"), QStringList{pub + "<pub><" + db + ">"});
    }

    // A quit request (SIGTERM) during loading ends the loading at the next entry.
    void stopRequestEndsTheLoading()
    {
        writeList({test::PlatformHarness::pluginFile("testpublisher") + "<pub>"});
        // Requested before the loader exists, so the loading stops ahead of the first entry and
        // the good plug-in in the list is not registered.
        RequestLoadingStop();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("stop requested"));
        {
            DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), false);
            QVERIFY(RegisteredPluginIds().isEmpty());
            ShutDown();
        }
        // The request outlasts the loader, and the tests that follow would load nothing if it were
        // not taken back.
        ClearLoadingStop();
    }

    // A list file that is a pipe (no process writing to it) is refused with a line: the
    // daemon starts with nothing loaded instead of waiting in its open for good.
    void listThatIsAPipeLoadsNothing()
    {
        const QString file = dir.filePath("PlugPath");
        // mkfifo fails with an error when the name exists, and the list file of an earlier test
        // may still be there.
        QFile::remove(file);
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        // Given as plain text and not as a pattern, so the message has to match in full.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("tarl::TarnSettings: " + file +
                                                      " is not a regular file (a pipe or a device); nothing is "
                                                      "read from it or written to it"));
        {
            DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), false);
            QVERIFY(RegisteredPluginIds().isEmpty());
            ShutDown();
        }
        // Looked at before the removal, to show that the loader did not put a regular file in the
        // place of the pipe. The pipe is removed before the check, since a failed check returns at
        // once and would leave it for the next test to open.
        const bool stillAPipe = QFileInfo::exists(file) && !QFileInfo(file).isFile();
        QFile::remove(file);
        QVERIFY(stillAPipe);
    }

    // The second argument of the loader is true here. The list holds an entry that would load
    // otherwise, so an empty registry shows that the list was passed over, while the subscriber
    // registry is still set up.
    void initialSetupLoadsNothing()
    {
        writeList(
            {test::PlatformHarness::pluginFile("testpublisher") + "<pub><" + dir.filePath("p.db") + ">"});
        DaemonLoader loader(QDir(QCoreApplication::applicationDirPath()), true);
        QVERIFY(RegisteredPluginIds().isEmpty());
        QVERIFY(!subcriber_registry.isNull());
        ShutDown();
    }
};

// Creates a QCoreApplication, so the tests need no display; applicationDirPath() depends on that
// object.
QTEST_GUILESS_MAIN(TestDaemonLoader)
#include "tst_daemonloader.moc"
