// An array run the way a driver runs it, against racks described by a simulator file that is
// edited meanwhile: a rack goes off line and returns, a bus error is cleared by a restart, an
// input opens.

#include "moxae4200array.h"
#include "mxiosimulator.h"
#include "simfile.h"
#include "tracecapture.h"

#include <QtTest>

using namespace moxa;
using mxiosim::Simulator;

namespace {

QByteArray rackFile(const QByteArray& extra)
{
    return "[library]\nversion = 0x2500\n"
           "[rack 1]\naddress = 127.0.0.1\nslots = 0x2400,0x3402\nin2 = 4,8,12,16\n" +
           extra;
}

} // namespace

class TestMoxaSimFile : public QObject {
    Q_OBJECT

    SimFile file;
    double now = 0.0;

    void edit(const QByteArray& extra)
    {
        QVERIFY(file.write(rackFile(extra)));
        now += 150.0;
    }

    // One supervision step of a driver's poll cycle: drop a timed-out link, reconnect a lost one.
    void supervise(MoxaE4200Array& array)
    {
        const MoxaStatus::MoxaStatusEnum s = array.status(0);
        if (s == MoxaStatus::StatusTimeOut)
            array.disconnect(0);
        else if (s == MoxaStatus::StatusDisconnect)
            array.connect(0);
    }

private slots:
    void initTestCase()
    {
        TraceCapture::quiet();
        Simulator::reset();
        Simulator::setClock([this] { return now; });
        QVERIFY(file.write(rackFile("")));
        QVERIFY(Simulator::setConfigFile(file.path()));
    }

    void rackThroughEdits()
    {
        MoxaE4200Array array({QStringLiteral("127.0.0.1")}, 5000, 502, false);
        QCOMPARE(array.nbrSlots(0), 3);
        QVERIFY(!array.setInUse(true));
        QVERIFY(array.poll());
        QVERIFY(array.cacheDO(0, 1, 0x5, 0, 4));
        QVERIFY(array.flush());
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("127.0.0.1"), 1), 0x5u);

        // Off line: the poll times out, supervision drops the link and cannot connect again.
        edit("online = false\n");
        QVERIFY(!array.poll());
        QCOMPARE(array.status(0), MoxaStatus::StatusTimeOut);
        supervise(array);
        QCOMPARE(array.status(0), MoxaStatus::StatusDisconnect);
        double values[4] = {};
        int count = 0;
        QVERIFY(!array.dataAIO(0, 2, values, count, 0));
        QVERIFY(array.cacheDO(0, 1, 0x2, 0, 4));
        supervise(array);
        QCOMPARE(array.status(0), MoxaStatus::StatusTimeOut);
        QVERIFY(!array.flush());

        // Back on line: the next reconnect holds, the cached outputs go out, the outputs written
        // before are still there.
        edit("online = true\n");
        supervise(array);
        QCOMPARE(array.status(0), MoxaStatus::StatusDisconnect);
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("127.0.0.1"), 1), 0x5u);
        supervise(array);
        QCOMPARE(array.status(0), MoxaStatus::StatusOK);
        QVERIFY(array.flush());
        QVERIFY(array.poll());
        QCOMPARE(Simulator::digitalOutputs(QStringLiteral("127.0.0.1"), 1), 0x2u);

        // Bus error: seen in the status words, cleared by the restart.
        edit("status1 = 3\n");
        quint16 w1 = 0;
        quint16 w2 = 0;
        QVERIFY(array.readStatus(0, w1, w2));
        QCOMPARE(w1, quint16(3));
        QVERIFY(array.clearSafeStatus(0));
        QVERIFY(array.restart(0));
        QVERIFY(array.readStatus(0, w1, w2));
        QCOMPARE(w1, quint16(1));

        // An open input.
        QVERIFY(!array.isOpen(0, 2, 1));
        edit("status1 = 3\nin2 = 4,32768,12,16\n");
        QVERIFY(array.poll());
        QVERIFY(array.isOpen(0, 2, 1));
        QVERIFY(!array.isOpen(0, 2, 0));
        QVERIFY(array.dataAIO(0, 2, values, count = 0, 0));
        QCOMPARE(values[1], 32768.0);
        // Inputs that read as no number are open as well.
        edit("status1 = 3\nin2 = nan,32768,inf,-inf\n");
        QVERIFY(array.poll());
        QVERIFY(array.isOpen(0, 2, 0));
        QVERIFY(array.isOpen(0, 2, 2));
        QVERIFY(array.isOpen(0, 2, 3));
        QVERIFY(array.dataAIO(0, 2, values, count = 0, 0));
        QVERIFY(std::isnan(values[0]));
        // The restart still holds: status1 itself did not change.
        QVERIFY(array.readStatus(0, w1, w2));
        QCOMPARE(w1, quint16(1));
    }
};

QTEST_GUILESS_MAIN(TestMoxaSimFile)
#include "tst_moxasimfile.moc"
