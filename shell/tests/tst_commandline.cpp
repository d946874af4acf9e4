/*
 * Runs ParseCommandLine on one argument list per data row and compares the four flags of the
 * returned StartOptions, and the paths given to the callback, with what the row expects. Each row
 * begins with an empty path list, so the rows do not depend on one another.
 */
#include "commandline.h"

#include <QtTest>

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("daemon");
        QTest::addColumn<bool>("initial");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<bool>("help");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("nothing: gui") << QStringList{} << false << false << false << false << QStringList{};
        // The later of the two wins: -g takes back the daemon flag that -d set.
        QTest::newRow("-d then -g: gui")
            << QStringList{"-d", "-g"} << false << false << false << false << QStringList{};
        QTest::newRow("-g then -d: daemon")
            << QStringList{"-g", "-d"} << true << false << false << false << QStringList{};
        // Only the start of an option counts: -daemonish is taken as -d, -iX sets initialSetup and
        // -nope sets startHidden.
        QTest::newRow("prefix counts")
            << QStringList{"-daemonish", "-iX", "-nope"} << true << true << true << false << QStringList{};
        QTest::newRow("-c joined") << QStringList{"-c/etc/tarn"} << false << false << false << false
                                   << QStringList{"/etc/tarn"};
        QTest::newRow("-c then path") << QStringList{"-c", "/etc/tarn", "-d"} << true << false << false
                                      << false << QStringList{"/etc/tarn"};
        // -c takes the next argument whatever it looks like, so "-d" becomes the path and daemon
        // stays false.
        QTest::newRow("-c takes -d as path")
            << QStringList{"-c", "-d"} << false << false << false << false << QStringList{"-d"};
        QTest::newRow("-c last sets nothing")
            << QStringList{"-d", "-c"} << true << false << false << false << QStringList{};
        QTest::newRow("no dash ignored")
            << QStringList{"d", "plain"} << false << false << false << false << QStringList{};
        // "/x" was handed over before -h was met; -d and -c/y come after it and have no effect.
        QTest::newRow("-h stops reading") << QStringList{"-c/x", "-h", "-d", "-c/y"} << false << false
                                          << false << true << QStringList{"/x"};
        QTest::newRow("--helpme") << QStringList{"--helpme"} << false << false << false << true
                                  << QStringList{};
        QTest::newRow("-hx") << QStringList{"-hx"} << false << false << false << true << QStringList{};
    }
    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, daemon);
        QFETCH(bool, initial);
        QFETCH(bool, hidden);
        QFETCH(bool, help);
        QFETCH(QStringList, paths);
        QStringList seen;
        // The rows leave out the program name, which holds the first place as in argv.
        args.prepend("tarn");
        const StartOptions o = ParseCommandLine(args, [&](const QString& p) { seen << p; });
        QCOMPARE(o.daemon, daemon);
        QCOMPARE(o.initialSetup, initial);
        QCOMPARE(o.startHidden, hidden);
        QCOMPARE(o.help, help);
        QCOMPARE(seen, paths);
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
