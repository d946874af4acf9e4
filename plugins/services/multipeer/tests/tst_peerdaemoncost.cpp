// What a hostile or slow peer may cost a real "tarn -d" running the peer daemon, measured as the
// resident memory of the daemon process: a peer that asks again and again for a large publication and
// never reads, and many peers that each announce a large frame and send it slowly. The daemon stays
// within a bound while they are there, says so in its log when it refuses, and gives the memory back
// when they are gone.

#include "daemonprocess.h"
#include "messagecodex.h"
#include "mutesocket.h"
#include "programrun.h"
#include "peersimclient.h"
#include "peersimwire.h"

#include <QFile>
#include <QNetworkInterface>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>


#include <memory>
#include <vector>

using namespace tarl;
using peertest::MuteSocket;
using peertest::freePort;
using peertest::plugin;
using tarl::test::DaemonProcess;

namespace {

constexpr qint64 MiB = 1024 * 1024;
// One value of the large publication travels as a double variant of 13 bytes: 2.6 MB a message.
constexpr int kLargeValues = 200000;

// Resident memory of a process, in bytes; -1 when it cannot be read.
qint64 residentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

class CostFixture {
public:
    CostFixture()
    {
        port = freePort();
        peertest::writeList(dir.path(),
                            {plugin("multipeer") + QStringLiteral("<NULL:%1>").arg(port), plugin("peerprobe") + "<big>"},
                            {{"peerprobe/big/publish", "probe"}, {"peerprobe/big/size", kLargeValues}});
    }

    bool start()
    {
        daemon.reset(new DaemonProcess(dir.path()));
        return daemon->start() && daemon->waitFor("tarl::MultiPeer::Load multipeer<NULL:") >= 0 &&
               daemon->waitFor("peerprobe published probe.values") >= 0;
    }
    qint64 resident() const { return residentBytes(daemon->processId()); }

    QTemporaryDir dir;
    quint16 port = 0;
    std::unique_ptr<DaemonProcess> daemon;
};

// The daemon's list of its connections, named as the daemon names it on this host.
QString connectionsPublicationName(quint16 port)
{
    QString text = QStringLiteral("MultiPeerDaemon.connections.%1.").arg(port);
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry& e : i.addressEntries())
            text += QLatin1Char('<') + i.name() + QLatin1Char(' ') + e.ip().toString() + QLatin1Char('>');
    }
    return text;
}

// Whether the latest values of the connections publication the watcher received list one name: an
// update, or the whole list when it became shorter.
bool onlyOneConnectionListed(const peersim::PeerSimClient& watcher, int handle)
{
    const QString update = QStringLiteral("Update4 %1 0 ").arg(handle);
    const QString whole = QStringLiteral("Publish %1 ").arg(handle);
    const QStringList lines = watcher.lines();
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        if (it->startsWith(update) || it->startsWith(whole))
            return !it->mid(it->lastIndexOf(QLatin1Char('['))).contains(QLatin1Char(','));
    }
    return false;
}

} // namespace

class TestPeerDaemonCost : public QObject {
    Q_OBJECT
private slots:
    void aReaderThatNeverReadsIsBounded()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer pads and holds back the daemon's allocations and slows its copying many
        // times: neither its memory nor its pace says anything about the code here.
        QSKIP("the daemon's cost is measured in the release build");
#endif
        CostFixture f;
        QVERIFY(f.start());

        // A well-behaved peer learns the handles and sees the large publication whole.
        peersim::PeerSimClient watcher;
        QVERIFY(watcher.connectTo(QStringLiteral("127.0.0.1"), f.port));
        QVERIFY(watcher.waitForLine("NewName probe.marker "));
        const int large = watcher.handleOf("probe.values");
        const int marker = watcher.handleOf("probe.marker");
        const int connections = watcher.handleOf(connectionsPublicationName(f.port));
        QVERIFY(connections >= 0);
        watcher.attach(connections);
        watcher.attach(large);
        QVERIFY(watcher.waitForLine(QStringLiteral("Publish %1 probe.values [0.5,1.5,").arg(large), 15000));
        const qint64 before = f.resident();
        QVERIFY(before > 0);

        // 600 attaches of the large publication in 9.6 KB, never read; then a change of the marker,
        // which the daemon handles only after every attach before it.
        MuteSocket mute(f.port);
        QVERIFY(mute.connected);
        QByteArray attaches;
        for (int i = 0; i < 600; ++i)
            attaches += peersim::frame(MessageCodex::ConstructAttachToGlobalPub(large));
        QCOMPARE(attaches.size(), 9600);
        QVERIFY(mute.write(attaches));
        QVERIFY(mute.write(peersim::frame(
            MessageCodex::ConstructUpdate(marker, 0, TarnVArray{QVariant(1.0)}, QVariant(0), PeerUpdateRequest))));
        QVERIFY2(f.daemon->waitFor("peerprobe marker = 1", 0, 60000) >= 0, f.daemon->output().right(2000).constData());
        const qint64 during = f.resident();
        qInfo() << "resident before" << before / MiB << "MiB, with the mute reader" << during / MiB << "MiB";
        // A few messages of 2.6 MB may wait for the reader, not 600 of them.
        QVERIFY2(during - before < 64 * MiB, qPrintable(QString::number((during - before) / MiB)));

        // The mute reader goes; the watcher sees the connections list shrink to itself, and the memory
        // comes back.
        mute.close();
        QTRY_VERIFY_WITH_TIMEOUT(onlyOneConnectionListed(watcher, connections), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.resident() - before < 16 * MiB, 30000);
        qInfo() << "resident after the mute reader left" << f.resident() / MiB << "MiB";
        QVERIFY(f.daemon->stop());
    }

    void unfinishedFramesAreBoundedAcrossConnections()
    {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer pads and holds back the daemon's allocations and slows its copying many
        // times: neither its memory nor its pace says anything about the code here.
        QSKIP("the daemon's cost is measured in the release build");
#endif
        CostFixture f;
        QVERIFY(f.start());
        const qint64 before = f.resident();
        QVERIFY(before > 0);

        // 40 peers each announce a frame of 16 MiB and send all of it but its last byte.
        constexpr qint32 kAnnounced = 16 * 1024 * 1024;
        const QByteArray body = le32(kAnnounced - 4) + QByteArray(kAnnounced - 5, 'x');
        std::vector<std::unique_ptr<MuteSocket>> peers;
        int refusedWhileSending = 0;
        for (int i = 0; i < 40; ++i) {
            peers.emplace_back(new MuteSocket(f.port));
            QVERIFY(peers.back()->connected);
            if (!peers.back()->write(le32(kAnnounced) + body))
                ++refusedWhileSending;
        }
        qInfo() << "resident once every peer has sent" << f.resident() / MiB << "MiB";
        // Every peer's bytes were taken in; those beyond the budget were refused and logged.
        int at = 0;
        for (int refused = 0; refused < 36; ++refused) {
            at = f.daemon->waitFor(QStringLiteral("refusing its frame"), at, 30000);
            QVERIFY2(at >= 0, f.daemon->output().right(2000).constData());
        }
        const qint64 during = f.resident();
        qInfo() << "resident before" << before / MiB << "MiB, with 40 unfinished frames" << during / MiB << "MiB;"
                << refusedWhileSending << "peers saw their connection end while sending";
        QVERIFY2(during - before < 100 * MiB, qPrintable(QString::number((during - before) / MiB)));

        peers.clear();
        QTRY_VERIFY_WITH_TIMEOUT(f.resident() - before < 16 * MiB, 30000);
        qInfo() << "resident after they left" << f.resident() / MiB << "MiB";

        // The daemon still serves a peer.
        peersim::PeerSimClient fresh;
        QVERIFY(fresh.connectTo(QStringLiteral("127.0.0.1"), f.port));
        QVERIFY(fresh.waitForLine("NewName probe.marker "));
        QVERIFY(f.daemon->stop());
    }
};

QTEST_GUILESS_MAIN(TestPeerDaemonCost)
#include "tst_peerdaemoncost.moc"
