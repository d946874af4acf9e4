// The hand-run Beckhoff head as a user starts it: a setting that is no number in its range ends
// it at once with exit code 2 and one line naming what was typed, before it writes the unit's
// file; good settings start it.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Bounds for a program that starts, prints a line or ends; generous for a machine under load.
constexpr int ProgramMs = 30000;

} // namespace

class TestBeckhoffSimArgs : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs the arguments with the text that must follow the program name in the error
    // line. For a detector list that is the offending entry alone, not the whole list.
    void badSettingIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("speed NaN") << QStringList{"--speed", "nan"} << "--speed nan";
        QTest::newRow("speed infinite") << QStringList{"--speed", "inf"} << "--speed inf";
        QTest::newRow("speed negative") << QStringList{"--speed", "-5"} << "--speed -5";
        QTest::newRow("speed no number") << QStringList{"--speed", "fast"} << "--speed fast";
        QTest::newRow("detector NaN") << QStringList{"--adc", "5,nan,2.5,0"} << "--adc nan";
        QTest::newRow("detector past 10 V") << QStringList{"--adc", "5,2.5,2.5,11"} << "--adc 11";
        // The empty entry leaves nothing between the option and the word after it, hence the two
        // spaces.
        QTest::newRow("detector empty") << QStringList{"--adc", "5,,2.5,0"} << "--adc  is";
        QTest::newRow("period no number") << QStringList{"--period", "often"} << "--period often";
        QTest::newRow("period 0") << QStringList{"--period", "0"} << "--period 0";
        QTest::newRow("freeze NaN") << QStringList{"--freeze-after", "nan"} << "--freeze-after nan";
        QTest::newRow("restart no number") << QStringList{"--restart-after", "soon"} << "--restart-after soon";
        QTest::newRow("press infinite") << QStringList{"--press-after", "-inf"} << "--press-after -inf";
    }
    void badSettingIsRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The directory is new, so a file found there at the end can only have been written during
        // this run.
        const QString file = dir.filePath("tcatio.ini");
        QProcess p;
        p.start(BECKHOFFSIM_PROGRAM, QStringList{"--file", file} + args);
        QVERIFY(p.waitForStarted(ProgramMs));
        const bool ended = p.waitForFinished(ProgramMs);
        // A failing QVERIFY leaves the function at once, so a program that hangs is killed and
        // waited for before the result is checked.
        if (!ended) {
            p.kill();
            p.waitForFinished(ProgramMs);
        }
        QVERIFY(ended);
        // Checked first because the exit code means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        // Trimming drops the last line end, which would otherwise count as a second, empty line.
        // Silence also gives one (empty) entry here; the check of its start catches that.
        const QList<QByteArray> err = p.readAllStandardError().trimmed().split('\n');
        QCOMPARE(err.size(), 1);
        QVERIFY2(err.first().startsWith("tarnbeckhoffsim: " + named.toUtf8()), err.first().constData());
        QVERIFY(!QFile::exists(file));
    }

    void goodSettingsStart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath("tcatio.ini");
        QProcess p;
        // Takes in both ends of the detector range (-10 and 10), a delay of 0 and a number in
        // exponent form, all of which must be accepted.
        p.start(BECKHOFFSIM_PROGRAM, {"--file", file, "--speed", "100", "--adc", "-10,0,2.5,10", "--period", "5",
                                      "--freeze-after", "0.5", "--restart-after", "1e3", "--press-after", "0"});
        QVERIFY(p.waitForStarted(ProgramMs));
        // A program that quits early also ends the wait, so the next check fails with its error
        // text instead of after the full time limit.
        QTRY_VERIFY_WITH_TIMEOUT(p.canReadLine() || p.state() != QProcess::Running, ProgramMs);
        QVERIFY2(p.readLine().startsWith("tarnbeckhoffsim: writing " + file.toUtf8()),
                 p.readAllStandardError().constData());
        QVERIFY(QFile::exists(file));
        // Only the end is awaited; the exit status is not compared, since the program is being
        // stopped by a signal.
        p.terminate();
        QVERIFY(p.waitForFinished(ProgramMs));
    }
};

QTEST_GUILESS_MAIN(TestBeckhoffSimArgs)
#include "tst_beckhoffsimargs.moc"
