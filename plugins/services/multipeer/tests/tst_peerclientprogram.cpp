// The peer link's client program, run by hand against a daemon: it attaches and changes the names it
// is given, whatever they hold (blanks, as in the daemon's own connections publication, or "%"
// followed by a digit), and prints them as the daemon sent them.

#include "daemonfixture.h"

#include <QProcess>
#include <QtTest>

using namespace peertest;
using namespace tarl;

namespace {

// A running tarnpeerclient whose output is kept.
struct ClientProgram {
    explicit ClientProgram(const QStringList& args)
    {
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(TARN_PEER_CLIENT_PROGRAM), args);
    }
    ~ClientProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
    }
    bool waitFor(const QString& line)
    {
        return QTest::qWaitFor(
            [&] {
                output += QString::fromUtf8(process.readAll());
                return output.split(QLatin1Char('\n')).contains(line);
            },
            30000);
    }
    QProcess process;
    QString output;
};

} // namespace

class TestPeerClientProgram : public QObject {
    Q_OBJECT
private slots:
    void attachesAndChangesNamesAsTheyAre_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "pub.A";
        QTest::newRow("blanks") << "pub with blanks";
        QTest::newRow("place markers") << "pub %3x%1 %2";
    }
    void attachesAndChangesNamesAsTheyAre()
    {
        QFETCH(QString, name);
        DaemonFixture f({{name, true}});
        f.update(name, array({1.5, 2.5}));
        ClientProgram client({QStringLiteral("-s"), name + QStringLiteral("=7"), QStringLiteral("127.0.0.1"),
                              QString::number(f.port)});
        QVERIFY2(client.waitFor(QStringLiteral("NewName %1 0 2x1 double 1").arg(name)), qPrintable(client.output));
        QVERIFY2(client.waitFor(QStringLiteral("Publish 0 %1 [1.5,2.5]").arg(name)), qPrintable(client.output));
        QVERIFY2(client.waitFor(QStringLiteral("requested %1 = 7").arg(name)), qPrintable(client.output));
        QTRY_COMPARE_WITH_TIMEOUT(f.value(name, 0).toDouble(), 7.0, 30000);
    }

    // The daemon's own list of connections: its name holds a blank in every interface entry.
    void attachesTheDaemonsConnectionsPublication()
    {
        DaemonFixture f;
        const QString name = f.peer->connectionsPublication()->getName();
        QVERIFY(name.contains(QLatin1Char(' ')));
        ClientProgram client({QStringLiteral("-a"), name, QStringLiteral("127.0.0.1"), QString::number(f.port)});
        QVERIFY2(client.waitFor(QStringLiteral("connected to 127.0.0.1:%1").arg(f.port)), qPrintable(client.output));
        // The one connection is the program's own.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         client.output += QString::fromUtf8(client.process.readAll());
                         const QRegularExpression line(
                             QStringLiteral("^Publish 2 %1 \\[127\\.0\\.0\\.1:\\d+:1\\]$")
                                 .arg(QRegularExpression::escape(name)),
                             QRegularExpression::MultilineOption);
                         return line.match(client.output).hasMatch();
                     },
                     30000),
                 qPrintable(client.output));
    }
};

QTEST_GUILESS_MAIN(TestPeerClientProgram)
#include "tst_peerclientprogram.moc"
