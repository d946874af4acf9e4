#include "drwlock.h"
#include "tarnsettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace tarl;

namespace {
// The warnings written while work runs.
QStringList warningsWhile(const std::function<void()>& work)
{
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                lines << text;
        });
    work();
    qInstallMessageHandler(previous);
    return lines;
}
} // namespace

class TestTarnSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { SetConfigurePath(QString()); }

    void directoryRules_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "/etc/tarn"
                               << "/etc/tarn";
        QTest::newRow("one trailing slash") << "/etc/tarn/"
                                            << "/etc/tarn";
        QTest::newRow("two trailing slashes keep one") << "/etc/tarn//"
                                                       << "/etc/tarn/";
        QTest::newRow("trailing backslash stays") << "C:\\tarn\\"
                                                  << "C:\\tarn\\";
        QTest::newRow("root alone is the root folder") << "/"
                                                       << "/";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("relative") << "run-settings/"
                                  << "run-settings";
    }
    void directoryRules()
    {
        QFETCH(QString, given);
        QFETCH(QString, stored);
        SetConfigurePath(given);
        QCOMPARE(ConfigureSettingPath.get(), stored);
        TarnSettings settings("PlugPath");
        if (stored.isEmpty()) {
            QCOMPARE(settings.scfg()->format(), QSettings::NativeFormat);
            QCOMPARE(settings.scfg()->organizationName(), QString("Tarnwerk"));
            QCOMPARE(settings.scfg()->applicationName(), QString("PlugPath"));
        }
        else {
            QCOMPARE(settings.scfg()->format(), QSettings::IniFormat);
            QCOMPARE(QDir::cleanPath(settings.scfg()->fileName()),
                     QDir::cleanPath(QFileInfo(stored + "/PlugPath").absoluteFilePath()));
        }
    }

    void iniFileIsTheSettingsName()
    {
        QTemporaryDir dir;
        SetConfigurePath(dir.path());
        {
            TarnSettings settings("PlugPath");
            settings.scfg()->beginWriteArray("DaemonPlugins");
            settings.scfg()->setArrayIndex(0);
            settings.scfg()->setValue("plugin", "/x/tarnfoo.so<a>");
            settings.scfg()->endArray();
        }
        QVERIFY(QFile::exists(dir.path() + "/PlugPath"));
        QSettings check(dir.path() + "/PlugPath", QSettings::IniFormat);
        QCOMPARE(check.value("DaemonPlugins/1/plugin").toString(), QString("/x/tarnfoo.so<a>"));
    }

    // A folder given as a file URL is that folder, not a folder named "file:" in the working
    // directory; the directory is stored as given.
    void fileUrlNamesTheFolder_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("file URL") << "file://" << "";
        QTest::newRow("file URL, trailing slash") << "file://" << "/";
        QTest::newRow("file URL with a percent-encoded blank") << "file://" << "/with%20blank";
        // The usual spelling of a local path with its host: not the folder //localhost/...
        QTest::newRow("file URL of localhost") << "file://localhost" << "";
        QTest::newRow("file URL of LOCALHOST") << "FILE://LOCALHOST" << "/";
    }
    void fileUrlNamesTheFolder()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, suffix);
        QTemporaryDir dir;
        const QString folder = suffix.contains("%20") ? dir.path() + "/with blank" : dir.path();
        QVERIFY(QDir().mkpath(folder));
        SetConfigurePath(prefix + dir.path() + suffix);
        {
            TarnSettings settings("PlugPath");
            QCOMPARE(QDir::cleanPath(settings.scfg()->fileName()), QDir::cleanPath(folder + "/PlugPath"));
            settings.scfg()->setValue("DefaultPath/PlugPath", "/x");
        }
        QCOMPARE(QSettings(folder + "/PlugPath", QSettings::IniFormat).value("DefaultPath/PlugPath").toString(),
                 QString("/x"));
    }

    // A file URL that names no folder of this host (none at all, or one on another host, which
    // Qt would make the local folder //host/...) is refused with one line: nothing is read or
    // written, and no folder is made in its place, neither in the working directory nor at the
    // root. Another host is only read here: should the refusal fail, nothing lands at the root.
    void fileUrlOfNoLocalFolderIsRefused_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("write");
        QTest::newRow("no folder") << "file:" << true;
        QTest::newRow("localhost, no folder") << "file://localhost" << false;
        QTest::newRow("another host") << "file://otherhost/tarn-settings-of-another-host" << false;
        QTest::newRow("another host, no folder") << "FILE://Other.Host" << false;
    }
    void fileUrlOfNoLocalFolderIsRefused()
    {
        QFETCH(QString, given);
        QFETCH(bool, write);
        QTemporaryDir work;
        const QString former = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        SetConfigurePath(given);
        QVariant read;
        const QStringList lines = warningsWhile([write, &read] {
            TarnSettings settings("TarnPlugins");
            read = settings.scfg()->value("telnet/port", 4800);
            if (write)
                settings.scfg()->setValue("telnet/port", 4801);
        });
        QDir::setCurrent(former);
        QCOMPARE(read.toInt(), 4800);
        QCOMPARE(lines, QStringList{"tarl::TarnSettings: the settings folder " + ConfigureSettingPath.get() +
                                    " names no folder of this host; nothing is read from it or written to it"});
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
        // Said once per folder, not at every opening.
        QCOMPARE(warningsWhile([] { TarnSettings again("TarnPlugins"); }), QStringList());
    }

    // The root folder as a file URL keeps the slash that is its whole path.
    void rootFolderAsFileUrl()
    {
        SetConfigurePath("file:///");
        QCOMPARE(ConfigureSettingPath.get(), QString("file:///"));
        QStringList lines = warningsWhile([] {
            TarnSettings settings("PlugPath");
            QCOMPARE(QDir::cleanPath(settings.scfg()->fileName()), QString("/PlugPath"));
        });
        QCOMPARE(lines, QStringList());
    }

    // A list typed by hand in an editor is UTF-8, and what the shell writes reads back the
    // same in an editor: a plug-in path with other letters than ASCII loads its database.
    void filesAreUtf8()
    {
        QTemporaryDir dir;
        SetConfigurePath(dir.path());
        const QString entry = QString::fromUtf8("/opt/Größe/tarnfoo.so<Wärme><Maßstab.db>");
        {
            QFile typed(dir.path() + "/PlugPath");
            QVERIFY(typed.open(QIODevice::WriteOnly));
            typed.write("[DaemonPlugins]\n1\\plugin=" + entry.toUtf8() + "\nsize=1\n");
        }
        {
            TarnSettings settings("PlugPath");
            QCOMPARE(settings.scfg()->value("DaemonPlugins/1/plugin").toString(), entry);
            settings.scfg()->setValue("StandardPlugins/1/plugin", entry);
            settings.scfg()->setValue("StandardPlugins/size", 1);
        }
        QFile written(dir.path() + "/PlugPath");
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("StandardPlugins]\n1\\plugin=" + entry.toUtf8()));

        // Files stored before, by Qt without a codec, hold such letters escaped: still read.
        QSettings(dir.path() + "/Older", QSettings::IniFormat).setValue("DaemonPlugins/1/plugin", entry);
        QCOMPARE(TarnSettings("Older").scfg()->value("DaemonPlugins/1/plugin").toString(), entry);
    }

    // A file broken by hand says so once; what Qt could read is still used.
    void brokenFileSaysSoOnce()
    {
        QTemporaryDir dir;
        SetConfigurePath(dir.path());
        {
            QFile f(dir.path() + "/PlugPath");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[DaemonPlugins]\n1\\plugin=/x/tarnfoo.so<a>\nsize=1\n[bad\n");
        }
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("tarl::TarnSettings: " + dir.path() +
                                        "/PlugPath holds lines that are no settings; only what Qt could read is used"));
        TarnSettings first("PlugPath");
        QCOMPARE(first.scfg()->value("DaemonPlugins/1/plugin").toString(), QString("/x/tarnfoo.so<a>"));
        TarnSettings second("PlugPath");
        QCOMPARE(second.scfg()->value("DaemonPlugins/size").toInt(), 1);
    }

    // What a plug-in sets is written when its TarnSettings goes; a write that cannot be made
    // says so, naming the file, instead of being lost without a word. A file that could not
    // even be read was said when it was opened; one whose write succeeds says nothing.
    void lostWriteSaysSo_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("said");
        QTest::newRow("settings folder is a file")
            << "" << true << "could not be written; the settings changed are lost";
        QTest::newRow("settings name is a folder") << "TarnPlugins/" << true << "cannot be read";
        QTest::newRow("written") << "other/" << true << "";
        // A link into a folder that is gone: nothing to read, and a write cannot land there.
        QTest::newRow("dangling link, written")
            << "link" << true << "could not be written; the settings changed are lost";
        QTest::newRow("dangling link, only read") << "link" << false << "";
        // A pipe would block the open until another process writes to it; a device never ends.
        const QString special = "is not a regular file (a pipe or a device); nothing is read from it or written to it";
        QTest::newRow("pipe, only read") << "pipe" << false << special;
        QTest::newRow("pipe, written") << "pipe" << true << special;
        QTest::newRow("link to a device, written") << "device" << true << special;
    }
    void lostWriteSaysSo()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, write);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QString folder = dir.path();
        QTemporaryDir nodes;
        if (blocker.isEmpty()) {
            // A plain file where the settings folder should be: no folder can be made there.
            folder = dir.path() + "/plain";
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (blocker == "link") {
            QVERIFY(QFile::link(dir.path() + "/gone/TarnPlugins", dir.path() + "/TarnPlugins"));
        } else if (blocker == "pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(dir.path() + "/TarnPlugins").constData(), 0600), 0);
        } else if (blocker == "device") {
            // A device node of our own where the process may make one (as root, where a write
            // through the link could replace the node): should the refusal ever fail, no device
            // of the machine is lost. Elsewhere /dev/zero, which such a process cannot replace.
            const QString node = nodes.path() + "/zero";
            const bool ownNode =
                ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
            QVERIFY(QFile::link(ownNode ? node : QStringLiteral("/dev/zero"), dir.path() + "/TarnPlugins"));
        } else {
            QVERIFY(QDir(dir.path()).mkpath(blocker));
        }
        SetConfigurePath(folder);
        QVariant read;
        const QStringList lines = warningsWhile([write, &read] {
            TarnSettings settings("TarnPlugins");
            read = settings.scfg()->value("telnet/port", 4800);
            if (write)
                settings.scfg()->setValue("telnet/port", 4801);
        });
        QCOMPARE(read.toInt(), 4800);
        if (said.isEmpty()) {
            QCOMPARE(lines, QStringList());
            if (write)
                QCOMPARE(QSettings(folder + "/TarnPlugins", QSettings::IniFormat).value("telnet/port").toInt(),
                         4801);
        } else {
            QCOMPARE(lines, QStringList{"tarl::TarnSettings: " + folder + "/TarnPlugins " + said});
        }
        if (blocker == "pipe" || blocker == "device") {
            // Left as it was: neither replaced by a file nor given a lock file beside it.
            QVERIFY(!QFileInfo(folder + "/TarnPlugins").isFile());
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                     QStringList{"TarnPlugins"});
        }
    }

    // An installer keeps one shared file and links it into the settings folder, and may give the
    // folder itself as a link: the settings are read from the file the links lead to, a change is
    // written into that file, and the links stay links for the next run and the other hosts.
    void settingsReachedThroughLinks_data()
    {
        QTest::addColumn<QString>("fileLink");
        QTest::newRow("absolute link") << "absolute";
        QTest::newRow("relative link") << "../shared/TarnPlugins";
    }
    void settingsReachedThroughLinks()
    {
        QFETCH(QString, fileLink);
        QTemporaryDir top;
        const QString shared = top.path() + "/shared/TarnPlugins";
        QVERIFY(QDir().mkpath(top.path() + "/shared"));
        QVERIFY(QDir().mkpath(top.path() + "/real"));
        {
            QFile f(shared);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[telnet]\nport=2323\n");
        }
        QVERIFY(QFile::link(fileLink == "absolute" ? shared : fileLink, top.path() + "/real/TarnPlugins"));
        QVERIFY(QFile::link(top.path() + "/real", top.path() + "/settings"));
        SetConfigurePath(top.path() + "/settings/");
        QVariant read;
        const QStringList lines = warningsWhile([&read] {
            TarnSettings settings("TarnPlugins");
            read = settings.scfg()->value("telnet/port");
            settings.scfg()->setValue("telnet/port", 2424);
            settings.scfg()->setValue(QString::fromUtf8("static/datei"), QString::fromUtf8("m\xc3\xbchle.db"));
        });
        QCOMPARE(lines, QStringList());
        QCOMPARE(read.toInt(), 2323);
        QVERIFY(QFileInfo(top.path() + "/settings").isSymLink());
        QVERIFY(QFileInfo(top.path() + "/real/TarnPlugins").isSymLink());
        QSettings direct(shared, QSettings::IniFormat);
        direct.setIniCodec("UTF-8");
        QCOMPARE(direct.value("telnet/port").toInt(), 2424);
        QCOMPARE(direct.value("static/datei").toString(), QString::fromUtf8("m\xc3\xbchle.db"));
        TarnSettings next("TarnPlugins");
        QCOMPARE(next.scfg()->value("telnet/port").toInt(), 2424);
    }

    // Qt writes only while it holds the lock file beside the settings, and waits for a lock it
    // can neither take nor clear as stale without end: the program would stop at the first
    // setting it keeps. What the file holds is still read.
    void lockThatCanNeverBeTaken_data()
    {
        QTest::addColumn<QString>("lock");
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to nothing") << "link";
    }
    void lockThatCanNeverBeTaken()
    {
        QFETCH(QString, lock);
        QTemporaryDir dir;
        const QString file = dir.path() + "/TarnPlugins";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[telnet]\nport=4800\n");
        }
        const QString lockName = file + ".lock";
        if (lock == "folder")
            QVERIFY(QDir(dir.path()).mkdir("TarnPlugins.lock"));
        else if (lock == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(lockName).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(dir.path() + "/gone", lockName));
        SetConfigurePath(dir.path());

        static QStringList lines;
        static QMutex linesLock;
        lines.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                QMutexLocker locker(&linesLock);
                if (type == QtWarningMsg)
                    lines << text;
            });
        // In a thread of its own, so that a write that never ends fails this test and not the run.
        auto done = std::make_shared<QAtomicInt>(0);
        auto read = std::make_shared<QAtomicInt>(0);
        auto readBack = std::make_shared<QAtomicInt>(0);
        std::thread([done, read, readBack] {
            {
                TarnSettings settings("TarnPlugins");
                read->storeRelaxed(settings.scfg()->value("telnet/port", 1).toInt());
                settings.scfg()->setValue("telnet/port", 4801);
                readBack->storeRelaxed(settings.scfg()->value("telnet/port").toInt());
            }
            done->storeRelease(1);
        }).detach();
        QTRY_VERIFY_WITH_TIMEOUT(done->loadAcquire() == 1, 30000);
        qInstallMessageHandler(previous);
        QCOMPARE(read->loadRelaxed(), 4800);
        QCOMPARE(readBack->loadRelaxed(), 4801);
        QCOMPARE(lines, QStringList{"tarl::TarnSettings: " + lockName +
                                    " is not a lock file that can be taken or cleared; what the settings hold is "
                                    "read, nothing changed is written"});
        // Neither the file nor what stands in the lock's place was touched.
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("telnet/port").toInt(), 4800);
        QVERIFY(QFileInfo(lockName).isSymLink() || QFileInfo(lockName).exists());
    }

    // Without a settings folder the per-user store is read the same way, the name's own file
    // and the organisation's file beside it: a pipe in either would block the start as well.
    // Nothing is made in place of the name's own file when the other is refused.
    void pipeInThePerUserStoreIsRefused_data()
    {
        QTest::addColumn<QString>("pipe");
        QTest::newRow("the name's own file") << "Tarnwerk/Pipe.conf";
        QTest::newRow("the organisation's file") << "Tarnwerk.conf";
    }
    void pipeInThePerUserStoreIsRefused()
    {
        QFETCH(QString, pipe);
        // A home of its own: the store of test mode lies below it, and runs side by side do
        // not share it.
        QTemporaryDir home;
        const QByteArray formerHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        const bool ownHome = config.startsWith(home.path());
        const QString file = config + "/" + pipe;
        QVariant read;
        QStringList lines;
        if (ownHome && QDir().mkpath(config + "/Tarnwerk") &&
            ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0) {
            lines = warningsWhile([&read] {
                TarnSettings settings("Pipe");
                read = settings.scfg()->value("telnet/port", 4800);
                settings.scfg()->setValue("telnet/port", 4801);
            });
        }
        qputenv("HOME", formerHome);
        QVERIFY(ownHome);
        QCOMPARE(read.toInt(), 4800);
        QCOMPARE(lines, QStringList{"tarl::TarnSettings: " + file +
                                    " is not a regular file (a pipe or a device); nothing is read from it or "
                                    "written to it"});
        QVERIFY(!QFileInfo(file).isFile() && QFileInfo::exists(file));
        QCOMPARE(QDir(config + "/Tarnwerk").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 pipe.startsWith("Tarnwerk/") ? QStringList{"Pipe.conf"} : QStringList());
    }

    // An empty settings name would be the organisation's own file in the per-user store, read
    // beneath every other settings name, or the settings folder itself.
    void emptyNameNamesNoSettings()
    {
        QTemporaryDir home;
        const QByteArray formerHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QTemporaryDir folder;
        QVariant seenByOther;
        QVariant readBack;
        const QStringList lines = warningsWhile([&] {
            for (const QString& dir : {QString(), folder.path()}) {
                SetConfigurePath(dir);
                {
                    TarnSettings settings("");
                    settings.scfg()->setValue("telnet/port", 4801);
                    readBack = settings.scfg()->value("telnet/port");
                }
                TarnSettings other("TarnPlugins");
                seenByOther = other.scfg()->value("telnet/port", 4800);
                if (seenByOther.toInt() != 4800)
                    break;
            }
        });
        qputenv("HOME", formerHome);
        QVERIFY(config.startsWith(home.path()));
        QCOMPARE(readBack.toInt(), 4801);
        QCOMPARE(seenByOther.toInt(), 4800);
        QCOMPARE(lines, QStringList{"tarl::TarnSettings: an empty settings name names no settings; nothing is read or "
                                    "written"});
        QVERIFY(!QFileInfo::exists(config + "/Tarnwerk.conf"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
    }

    // The system reads a path only up to a NUL: Qt would write the settings to the shorter
    // name, another file.
    void nulNamesNoFile_data()
    {
        QTest::addColumn<QString>("folderTail");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the name") << "" << QString("Plug") + QChar(0) + "Path" << "/Plug\\0Path";
        QTest::newRow("in the folder") << QString(QChar(0)) + "tail" << "PlugPath" << "\\0tail/PlugPath";
    }
    void nulNamesNoFile()
    {
        QFETCH(QString, folderTail);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QTemporaryDir folder;
        SetConfigurePath(folder.path() + folderTail);
        QVariant readBack;
        const QStringList lines = warningsWhile([&] {
            TarnSettings settings(name);
            settings.scfg()->setValue("telnet/port", 4801);
            readBack = settings.scfg()->value("telnet/port");
        });
        QCOMPARE(readBack.toInt(), 4801);
        QCOMPARE(lines, QStringList{"tarl::TarnSettings: the settings " + folder.path() + shown +
                                    " name no file (a NUL character in the name); nothing is read or written"});
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
    }

    // A file saved by an editor that puts a byte-order mark first (and Windows line ends) is
    // read and written back without a line saying the write was lost.
    void fileWithAByteOrderMarkIsWritten()
    {
        QTemporaryDir dir;
        QFile f(dir.path() + "/PlugPath");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF[DefaultPath]\r\nPlugPath=plugins\r\n");
        f.close();
        SetConfigurePath(dir.path());
        QString read;
        const QStringList lines = warningsWhile([&read] {
            TarnSettings settings("PlugPath");
            read = settings.scfg()->value("DefaultPath/PlugPath").toString();
            settings.scfg()->setValue("DefaultPath/PlugPath", "other");
        });
        QCOMPARE(read, QString("plugins"));
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('|')));
        QCOMPARE(QSettings(dir.path() + "/PlugPath", QSettings::IniFormat).value("DefaultPath/PlugPath").toString(),
                 QString("other"));
    }

    // The settings object is the TarnSettings' alone: a parent that goes first leaves it
    // alive, and it is deleted exactly once, with the TarnSettings.
    void parentDoesNotOwnTheStore()
    {
        QTemporaryDir dir;
        SetConfigurePath(dir.path());
        auto* parent = new QObject;
        auto* settings = new TarnSettings("PlugPath", parent);
        QSignalSpy destroyed(settings->scfg(), &QObject::destroyed);
        delete parent;
        QCOMPARE(destroyed.count(), 0);
        settings->scfg()->setValue("DefaultPath/PlugPath", "/x");
        delete settings;
        QCOMPARE(destroyed.count(), 1);
        QCOMPARE(QSettings(dir.path() + "/PlugPath", QSettings::IniFormat).value("DefaultPath/PlugPath").toString(),
                 QString("/x"));
    }

    void existingObjectKeepsItsStore()
    {
        TarnSettings before("PlugPath");
        QTemporaryDir dir;
        SetConfigurePath(dir.path());
        QCOMPARE(before.scfg()->format(), QSettings::NativeFormat);
        TarnSettings after("PlugPath");
        QCOMPARE(after.scfg()->format(), QSettings::IniFormat);
    }

    // Objects of one settings name held at once, in one thread or several, each write what they
    // changed: none of them puts back what it read over what another wrote meanwhile.
    void objectsOfOneNameAtOnceKeepEachOthersWrites()
    {
        QTemporaryDir dir;
        SetConfigurePath(dir.path());
        {
            auto first = std::make_unique<TarnSettings>("TarnPlugins");
            auto second = std::make_unique<TarnSettings>("TarnPlugins");
            first->scfg()->setValue("Telnet/port", 2323);
            second->scfg()->setValue("Peer/port", 5000);
            // The first goes while the second still holds what it read before that write.
            first.reset();
        }
        constexpr int Threads = 4;
        constexpr int Writes = 25;
        std::vector<std::thread> writers;
        for (int t = 0; t < Threads; ++t) {
            writers.emplace_back([t] {
                for (int i = 0; i < Writes; ++i) {
                    TarnSettings settings("TarnPlugins");
                    settings.scfg()->setValue(QString("Writer%1/value%2").arg(t).arg(i), i);
                }
            });
        }
        // The folder set again meanwhile, as a loader may: the same folder, read under its lock.
        for (int i = 0; i < 20; ++i)
            SetConfigurePath(dir.path() + "/");
        for (std::thread& w : writers)
            w.join();
        QSettings check(dir.path() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(check.value("Telnet/port").toInt(), 2323);
        QCOMPARE(check.value("Peer/port").toInt(), 5000);
        for (int t = 0; t < Threads; ++t)
            for (int i = 0; i < Writes; ++i)
                QCOMPARE(check.value(QString("Writer%1/value%2").arg(t).arg(i), -1).toInt(), i);
    }

    // A run that ends and a next one that starts on what it stored: a folder and a settings name
    // with letters beyond ASCII, values at the ends of their types, and an editor that changes
    // the file while the run still holds it open. The next run finds every one of them.
    void nextRunFindsWhatThisOneStored()
    {
        QTemporaryDir top;
        const QString folder = top.path() + QString::fromUtf8("/Einstellungen \xc3\x84rger \xe6\x97\xa5");
        QVERIFY(QDir().mkpath(folder));
        const QString name = QString::fromUtf8("Pl\xc3\xbcgPath");
        const QStringList plugins{QString::fromUtf8("/opt/tarn/pl\xc3\xbcgins/libtarnsc\xc3\xa4nner.so"),
                                  QString(), QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac")};
        SetConfigurePath(folder + "/");
        {
            TarnSettings run(name);
            QSettings* s = run.scfg();
            s->beginWriteArray("StandardPlugins");
            for (int i = 0; i < plugins.size(); ++i) {
                s->setArrayIndex(i);
                s->setValue("plugin", plugins.at(i));
            }
            s->endArray();
            s->setValue("limits/min", std::numeric_limits<qint64>::min());
            s->setValue("limits/max", std::numeric_limits<quint64>::max());
            s->setValue("limits/nan", std::numeric_limits<double>::quiet_NaN());
            s->setValue("limits/inf", -std::numeric_limits<double>::infinity());
            s->setValue("limits/tiny", std::numeric_limits<double>::denorm_min());
            s->sync();
            // Another program adds a key while the run still holds the settings.
            {
                QSettings editor(folder + "/" + name, QSettings::IniFormat);
                editor.setIniCodec("UTF-8");
                editor.setValue(QString::fromUtf8("DefaultPath/PlugPath"), QString::fromUtf8("/m\xc3\xbcnchen"));
            }
            s->setValue("limits/last", 1);
        }
        SetConfigurePath(QString());
        SetConfigurePath(folder);
        TarnSettings next(name);
        QSettings* s = next.scfg();
        QCOMPARE(s->fileName(), folder + "/" + name);
        QStringList read;
        const int n = s->beginReadArray("StandardPlugins");
        for (int i = 0; i < n; ++i) {
            s->setArrayIndex(i);
            read << s->value("plugin").toString();
        }
        s->endArray();
        QCOMPARE(read, plugins);
        QCOMPARE(s->value("limits/min").toLongLong(), std::numeric_limits<qint64>::min());
        QCOMPARE(s->value("limits/max").toULongLong(), std::numeric_limits<quint64>::max());
        QVERIFY(qIsNaN(s->value("limits/nan").toDouble()));
        QCOMPARE(s->value("limits/inf").toDouble(), -std::numeric_limits<double>::infinity());
        QCOMPARE(s->value("limits/tiny").toDouble(), std::numeric_limits<double>::denorm_min());
        QCOMPARE(s->value("DefaultPath/PlugPath").toString(), QString::fromUtf8("/m\xc3\xbcnchen"));
        QCOMPARE(s->value("limits/last").toInt(), 1);
    }

    void drwLockCopiesInAndOut()
    {
        DRWLock<QString> value;
        QVERIFY(value.get().isNull());
        QCOMPARE(value.set("a"), QString("a"));
        QCOMPARE(value.get(), QString("a"));
    }
};

QTEST_GUILESS_MAIN(TestTarnSettings)
#include "tst_tarnsettings.moc"
