// WRITE telegrams per second from a publication item of the S7 link, updated by its owner
// as fast as the link takes them, against the PLC simulator; beside a raw socket that writes
// the same telegrams to the same simulator and reads the acknowledges, in the same run.
// The simulator runs in a thread of its own; both sides keep the same window of telegrams
// in flight. The ratio is link rate / raw rate. Trace lines are off.

#include "s7plcsimulator.h"
#include "s7tcpitem.h"
#include "s7testutil.h"

#include "publication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>
#include <functional>

using namespace s7test;

namespace {

// Not a multiple of kWindow: 390 full batches make 99840 telegrams, and the last batch holds the
// remaining 160.
constexpr int kTelegrams = 100000;
constexpr int kWindow = 256;
constexpr int kRounds = 3;
// Bytes counted per acknowledge. rawRate measures its progress as received bytes divided by this
// size.
constexpr int kAck = 16;

// Polls the condition while running the calling thread's event loop, so sockets living in that
// thread make progress during the wait. The condition is tested before the clock, so one that
// already holds succeeds at once. False means ms ran out.
bool pumpUntil(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// Blocks until the simulator's thread has cleared its log, so counting starts from an empty log.
// It must not be called from that thread, where a blocking queued call would deadlock.
void clearLog(s7sim::S7PlcSimulator* plc)
{
    QMetaObject::invokeMethod(
        plc, [plc] { plc->clearLog(); }, Qt::BlockingQueuedConnection);
}

double linkRate(s7sim::S7PlcSimulator* plc, tarl::S7Tcp* plugin, tarl::Publication* item)
{
    clearLog(plc);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kTelegrams; i += kWindow) {
        // A batch goes out once fewer than kWindow of the earlier telegrams are missing at the
        // simulator. At i = 512 that takes 257 counted requests, so at most 255 old and 256 new
        // ones are outstanding.
        if (!pumpUntil([&] { return i - plc->requestCount() < kWindow; }))
            return 0;
        const int end = qMin(i + kWindow, kTelegrams);
        // The owner updates its publication in its own thread; each update is one telegram.
        QMetaObject::invokeMethod(plugin, [item, i, end] {
            // i and end are captured by value because the queued call can run after this loop pass
            // has ended. The mask keeps the value within 0 to 32767, and consecutive updates
            // always differ.
            for (int k = i; k < end; ++k)
                item->Update(QVariant(k & 0x7FFF), 0, QStringLiteral("bench"));
        });
    }
    // The last batches are only queued at this point. The clock runs on until the simulator has
    // counted every telegram.
    if (!pumpUntil([&] { return plc->requestCount() >= kTelegrams; }))
        return 0;
    return kTelegrams * 1000.0 / qMax<qint64>(1, t.elapsed());
}

double rawRate(s7sim::S7PlcSimulator* plc, quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return 0;
    clearLog(plc);
    // The 16 constant bytes of each telegram. The two value bytes appended below make it 18.
    const QByteArray head = QByteArray::fromHex("5335100103030308010A00000001FF02");
    qint64 acked = 0;
    auto drained = [&](qint64 wanted) {
        return pumpUntil([&] {
            // Only the number of bytes matters, so an acknowledge split over two reads still adds
            // up correctly.
            acked += socket.readAll().size();
            return acked >= wanted;
        });
    };
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kTelegrams; i += kWindow) {
        // Leaves about the same backlog as linkRate: at i = 512 it waits for 256 acknowledges,
        // 4096 bytes, before 256 more telegrams are written.
        if (!drained(qint64(qMax(0, i - kWindow)) * kAck))
            return 0;
        const int end = qMin(i + kWindow, kTelegrams);
        for (int k = i; k < end; ++k) {
            const quint16 v = quint16(k & 0x7FFF);
            QByteArray telegram = head;
            // High byte first: 300 is sent as 0x01, 0x2C.
            telegram.append(char(v >> 8));
            telegram.append(char(v & 0xFF));
            socket.write(telegram);
        }
    }
    if (!drained(qint64(kTelegrams) * kAck))
        return 0;
    return kTelegrams * 1000.0 / qMax<qint64>(1, t.elapsed());
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.*.debug=false\ntarn.*.info=false"));

    QThread simThread;
    auto* plc = new s7sim::S7PlcSimulator;
    plc->moveToThread(&simThread);
    simThread.start();
    bool listening = false;
    // listen() runs in the simulator's own thread, so sockets it creates belong there. The
    // blocking call also makes the result valid before it is tested.
    QMetaObject::invokeMethod(
        plc, [&] { listening = plc->listen(); }, Qt::BlockingQueuedConnection);
    if (!listening)
        return 1;

    int status = 0;
    {
        tarl::test::PlatformHarness harness;
        tarl::S7Tcp* plugin =
            startS7(harness, QStringLiteral("s7"), harness.tempPath() + QStringLiteral("/s7.s7tcp.db"));
        const QString link = QStringLiteral("s7.S7TCP.Link1");
        harness.requestUpdate(link + QStringLiteral(".Write.Peer.Port"), one(int(plc->writePort())), 0);
        bool ok = false;
        harness.waitForValue(
            link + QStringLiteral(".Write.Peer.Connected"),
            [](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0).toBool(); }, 10000, &ok);
        harness.requestUpdate(link + QStringLiteral(".Link.ItemsTable"),
                              row({"DB10", "0", "W", "1", ".Bench", "int", "pub", "", "", ""}), 0);
        const QString name = QStringLiteral("s7.S7TCP.Items.Bench");
        tarl::Publication* item = nullptr;
        if (ok && harness.waitForPublication(name))
            withLink(plugin, 0, [&](tarl::S7TcpLink* l) {
                if (tarl::S7TcpItem* it = l->item(name))
                    item = it->publication();
            });
        if (!item) {
            std::fprintf(stderr, "the link did not come up\n");
            status = 1;
        }
        else {
            std::printf("S7 WRITE telegrams per second, %d per round, %d in flight\n", kTelegrams, kWindow);
            std::printf("%-6s %14s %14s %8s\n", "round", "link [1/s]", "raw [1/s]", "ratio");
            for (int r = 0; r < kRounds; ++r) {
                const double measured = linkRate(plc, plugin, item);
                const double raw = rawRate(plc, plc->writePort());
                // A round that timed out reports a rate of 0, and a raw rate of 0 prints ratio 0
                // instead of dividing by it.
                std::printf("%-6d %14.0f %14.0f %8.2f\n", r + 1, measured, raw,
                            raw > 0 ? measured / raw : 0.0);
                std::fflush(stdout);
            }
        }
    }
    // The simulator is deleted in its own thread, which needs that thread's event loop, so this
    // comes before quit().
    QMetaObject::invokeMethod(
        plc, [plc] { delete plc; }, Qt::BlockingQueuedConnection);
    simThread.quit();
    simThread.wait();
    return status;
}
