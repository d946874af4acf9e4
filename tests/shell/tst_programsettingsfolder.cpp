// The real "tarn" program started on a settings folder that is no usable folder: it says what
// stands there, runs with empty lists, leaves the path as it found it and stops cleanly.

#include "programrun.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

// Each data row pairs a start mode with a kind of obstacle and the message it should cause. The
// test body builds the obstacle at one path, records what stands there, starts the program on it
// and waits until it is running. It then stops the program, searches the collected output and
// looks at the path again. The output is searched only after the stop, because the unloading
// message belongs to the shutdown.
class TestProgramSettingsFolder : public QObject {
    Q_OBJECT
private slots:
    void folderThatIsNoFolder_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        const QString missing = "does not exist; its lists are empty";
        const QString noFolder = "is not a folder; its lists are empty and cannot be saved there";
        const QString deadLink = "is a link that leads to no folder; its lists are empty";
        // Two modes times five kinds give ten rows, with names such as "-d link loop".
        for (const QStringList& options : {QStringList{"-d"}, QStringList{"-n"}}) {
            const QString mode = options.first();
            QTest::newRow(qPrintable(mode + " missing")) << options << "missing" << missing;
            QTest::newRow(qPrintable(mode + " file")) << options << "file" << noFolder;
            QTest::newRow(qPrintable(mode + " link to a file")) << options << "link to a file" << noFolder;
            QTest::newRow(qPrintable(mode + " link to nothing")) << options << "link to nothing" << deadLink;
            QTest::newRow(qPrintable(mode + " link loop")) << options << "link loop" << deadLink;
        }
    }
    void folderThatIsNoFolder()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Only a name so far: for the kind "missing" nothing is ever created here.
        const QString path = dir.filePath("settings");
        if (kind == "file" || kind == "link to a file") {
            // The file object closes at the end of this block, so the content is written before
            // the rename below.
            QFile file(dir.filePath("plain"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a folder\n");
        }
        if (kind == "file")
            QVERIFY(QFile::rename(dir.filePath("plain"), path));
        else if (kind == "link to a file")
            QCOMPARE(::symlink("plain", path.toLocal8Bit().constData()), 0);
        else if (kind == "link to nothing")
            QCOMPARE(::symlink("nowhere", path.toLocal8Bit().constData()), 0);
        else if (kind == "link loop") {
            // Link targets are relative to the link's own folder: "other" leads to "settings" and
            // "settings" back to "other", so resolving never ends.
            QCOMPARE(::symlink("settings", dir.filePath("other").toLocal8Bit().constData()), 0);
            QCOMPARE(::symlink("other", path.toLocal8Bit().constData()), 0);
        }
        const QFileInfo before(path);
        // isSymLink looks at the link itself, isFile at its target: a link to a file gives true
        // for both, a dead link only for the first.
        const bool wasLink = before.isSymLink();
        const bool wasFile = before.isFile();

        QProcess p;
        // Both output streams go into one buffer, so the checks need not know which one carries a
        // message.
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TARN_BUILD_DIR") + "/tarn", options + QStringList{"-c", path});
        QVERIFY(p.waitForStarted(5000));
        QByteArray out;
        // Running: the current folder is changed once the application object exists, after the line.
        QVERIFY2(programrun::waitForOutput(
                     p, out, [](const QByteArray& o) { return o.contains("setting new current path:"); }),
                 out.constData());
        QVERIFY2(programrun::stopCleanly(p, out), out.constData());
        const QByteArray expected = "tarn: settings folder " + path.toLocal8Bit() + " " + line.toLocal8Bit();
        QVERIFY2(out.contains(expected), out.constData());
        QVERIFY2(out.contains("every plug-in unloaded"), out.constData());

        // A new object is needed, since QFileInfo caches what it has read.
        const QFileInfo after(path);
        QCOMPARE(after.isSymLink(), wasLink);
        QCOMPARE(after.isFile(), wasFile);
        // Only a missing path may have become a folder during the run; an obstacle must not have
        // been replaced by one.
        QVERIFY(!after.isDir() || kind == "missing");
        // Writing through the dead link would have created its target, so that must still be
        // absent.
        if (kind == "link to nothing")
            QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
    }
};

// Widgets exist only in the started program, so this process does without a GUI application
// object.
QTEST_GUILESS_MAIN(TestProgramSettingsFolder)
#include "tst_programsettingsfolder.moc"
