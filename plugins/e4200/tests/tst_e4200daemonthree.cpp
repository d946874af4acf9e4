// The thermal, steam-box and generic drivers in the real daemon against one simulator file: the
// thermal zones of one phase switch one after another and only once a setpoint is written, a zone
// on no phase reports 16, the steam box never writes an I/P output under an open valve, the
// generic publisher shows the rack's inputs and takes an output request to the rack, and stopping
// the daemon leaves every thermal output off and every valve closed.

#include "e4200daemon_p.h"

#include <QFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

namespace {

// Sets or clears one bit (written out: the conditional form was miscompiled here at -O2).
inline void setBit(quint32& word, int bit, bool on)
{
    if (on)
        word |= 1u << bit;
    else
        word &= ~(1u << bit);
}

using e4200test::Daemon;
using e4200test::plugin;
using e4200test::WaitMs;

// The final state of every DO module from a write log: "address slot" -> word.
QMap<QString, quint32> finalWords(const QByteArray& log)
{
    QMap<QString, quint32> words;
    for (const QByteArray& raw : log.split('\n')) {
        const QList<QByteArray> f = raw.split(' ');
        if (f.size() < 7 || f[3] != "DO")
            continue;
        const QString key = QString::fromLatin1(f[1] + ' ' + f[2]);
        const int first = f[4].toInt();
        const int count = f[5].toInt();
        const quint32 bits = f[6].toUInt();
        quint32& w = words[key];
        for (int c = first; c < first + count; ++c)
            setBit(w, c, ((bits >> (c - first)) & 1u));
    }
    return words;
}

struct Line {
    double time;
    QByteArray kind;
    int first;
    int count;
    QByteArray values;
};

QList<Line> linesOf(const QByteArray& log, const QByteArray& address, int slot = -1)
{
    QList<Line> out;
    for (const QByteArray& raw : log.split('\n')) {
        const QList<QByteArray> f = raw.split(' ');
        if (f.size() < 7 || f[1] != address || (slot >= 0 && f[2].toInt() != slot))
            continue;
        out.append({f[0].toDouble(), f[3], f[4].toInt(), f[5].toInt(), f[6]});
    }
    return out;
}

// When each of the first three thermal zones (rack 254, slot 1) went from off to on, in ms.
std::array<QList<double>, 3> thermalSwitchOns(const QByteArray& log)
{
    std::array<QList<double>, 3> on;
    quint32 word = 0;
    for (const Line& l : linesOf(log, "192.168.127.254", 1)) {
        const quint32 bits = l.values.toUInt();
        for (int c = l.first; c < l.first + l.count; ++c) {
            const bool bit = (bits >> (c - l.first)) & 1u;
            if (c < 3 && bit && !((word >> c) & 1u))
                on[size_t(c)].append(l.time);
            setBit(word, c, bit);
        }
    }
    return on;
}

} // namespace

// The thermal, steam-box and generic drivers in the real daemon against one simulator file of
// three racks, timed by the real clock; a test plug-in plays the operator.
class TestE4200DaemonThree : public QObject, public e4200test::SimulatorFolder {
    Q_OBJECT

    void writeSimulator()
    {
        QFile f(path("racks.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[library]\nwritelog = " + path("writes.log").toUtf8() + "\n");
        f.write("[therm]\naddress = 192.168.127.254\nslots = 0x2800\n");
        f.write("[steam]\naddress = 192.168.127.253\nslots = 0x2800, 0x4402\nout2 = 4, 4, 4, 4\n");
        f.write("[generic]\naddress = 192.168.127.252\nslots = 0x2800, 0x1800, 0x3402\nin2 = 5\n"
                "in3 = 4, 8, 12, 20\n");
    }

    void configure()
    {
        QSettings s(path("PlugPath"), QSettings::IniFormat);
        s.beginWriteArray(QStringLiteral("DaemonPlugins"));
        const QStringList entries{
            plugin("e4200requester") + QStringLiteral("<req>"),
            plugin("e4200therm") + QStringLiteral("<therm1><") + path("therm1.db") + ">",
            plugin("e4200steam") + QStringLiteral("<steam1><") + path("steam1.db") + ">",
            plugin("e4200generic") + QStringLiteral("<gen1><") + path("gen1.db") + ">"};
        for (int i = 0; i < entries.size(); ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("plugin"), entries[i]);
        }
        s.endArray();
        QSettings t(path("TarnPlugins"), QSettings::IniFormat);
        t.setValue(QStringLiteral("e4200requester/req/file"), path("requests.txt"));
    }

private slots:
    void threeDriversAgainstSimulatedRacks();
};

void TestE4200DaemonThree::threeDriversAgainstSimulatedRacks()
{
    QVERIFY(dir.isValid());
    configure();
    writeSimulator();

    // First run: racks, phases (zone 8 on no phase) and cycle times for the second.
    {
        Daemon daemon(dir.path());
        QVERIFY(daemon.start(path("racks.ini")));
        for (const char* d : {"E4200Therm", "E4200Steam", "E4200Generic"})
            QVERIFY2(
                daemon.waitFor(QStringLiteral("tarl::%1::Load Checking all MOXA").arg(QLatin1String(d))) > 0,
                daemon.output());
        request({"set therm1.Actuator.Phases 0 i:1,i:1,i:1,i:2,i:2,i:3,i:3,i:0",
                 "set steam1.Link.IpAddresses 0 s:192.168.127.253", "set steam1.System.PollCycleTime 0 i:600",
                 "set gen1.Link.IpAddresses 0 s:192.168.127.252", "set gen1.System.PollCycleTime 0 i:200",
                 "watch gen1.Link.IpAddresses", "watch therm1.Actuator.Phases"});
        QVERIFY2(daemon.waitFor(QStringLiteral("watch gen1.Link.IpAddresses [192.168.127.252]")) > 0,
                 daemon.output());
        QVERIFY(daemon.waitFor(QStringLiteral("watch therm1.Actuator.Phases [1,1,1,2,2,3,3,0]")) > 0);
        QVERIFY(daemon.waitFor(
                    QStringLiteral("E4200Steam::PollCycleTimeUpdated System: poll cycle time: 600")) > 0);
        QVERIFY2(daemon.stop(), daemon.output().right(2000));
    }
    QFile::remove(path("writes.log"));

    Daemon daemon(dir.path());
    QVERIFY(daemon.start(path("racks.ini")));
    QVERIFY2(daemon.waitFor(
                 QStringLiteral("E4200Therm::Load Ready to run now, setting thread priority to 5..")) > 0,
             daemon.output());
    QVERIFY(daemon.waitFor(
                QStringLiteral("E4200Steam::Load Zone #2 analog output valid address triple: <1:2:1>")) > 0);
    QVERIFY(!daemon.output().contains("no further operations"));
    request({"watch therm1.Actuator.SetpointsStatus", "watch gen1.rack1.slot2.DI8.word",
             "watch gen1.rack1.slot3.AI4.double", "watch steam1.Actuator.Feedbacks"});
    QVERIFY2(daemon.waitFor(QStringLiteral("watch therm1.Actuator.SetpointsStatus [0,0,0,0,0,0,0,16]")) > 0,
             daemon.output());
    QVERIFY(daemon.waitFor(QStringLiteral("watch gen1.rack1.slot2.DI8.word [5]")) > 0);
    QVERIFY(daemon.waitFor(QStringLiteral("watch gen1.rack1.slot3.AI4.double [4,8,12,20]")) > 0);
    // No thermal output has gone on before a setpoint was written.
    QCOMPARE(finalWords(writeLog()).value(QStringLiteral("192.168.127.254 1")), 0u);
    for (const Line& l : linesOf(writeLog(), "192.168.127.254"))
        QCOMPARE(l.values, QByteArray("0"));

    request({"set therm1.Actuator.Setpoints 0 d:50,d:30,d:40", "set steam1.Actuator.Setpoints 0 d:50,d:25",
             "set gen1.rack1.slot1.DO8.word 0 u:9"});
    QTRY_VERIFY_WITH_TIMEOUT(writeLog().contains("192.168.127.252 1 DO 0 8 9"), WaitMs);
    // The steam box reads back zone 1 (50 %) one tick after serving it.
    QVERIFY2(daemon.waitFor(QStringLiteral("watch steam1.Actuator.Feedbacks [50,")) > 0, daemon.output());
    // Until the first three zones have each switched on twice, and the steam box has written its
    // I/P outputs twice.
    const auto enoughWritten = [&] {
        const QByteArray now = writeLog();
        const auto ons = thermalSwitchOns(now);
        int aoWrites = 0;
        for (const Line& l : linesOf(now, "192.168.127.253"))
            aoWrites += l.kind == "AO";
        return ons[0].size() >= 2 && ons[1].size() >= 2 && ons[2].size() >= 2 && aoWrites >= 2;
    };
    QTRY_VERIFY_WITH_TIMEOUT(enoughWritten(), WaitMs);
    QVERIFY2(daemon.stop(), daemon.output().right(2000));
    QVERIFY(!daemon.output().contains("Destroyed while thread"));

    const QByteArray log = writeLog();
    // Stopped: every thermal output off and every steam valve closed.
    const QMap<QString, quint32> words = finalWords(log);
    QCOMPARE(words.value(QStringLiteral("192.168.127.254 1")), 0u);
    QCOMPARE(words.value(QStringLiteral("192.168.127.253 1")), 0u);

    // Thermal zones of one phase switch on one after another: zone 2 about 500 ms after zone 1,
    // zone 3 about 300 ms after zone 2.
    const std::array<QList<double>, 3> on = thermalSwitchOns(log);
    QVERIFY2(on[0].size() >= 2 && on[1].size() >= 2 && on[2].size() >= 2, log.constData());
    QVERIFY(qAbs(on[1][0] - on[0][0] - 496) <= 100);
    QVERIFY(qAbs(on[2][0] - on[1][0] - 296) <= 100);

    // The steam box: no I/P write while a valve of its bank is open; closings, I/P outputs and
    // openings follow one another with the break and make delays.
    quint32 word = 0;
    double lastClose = -1;
    double lastAo = -1;
    int aoWrites = 0;
    for (const Line& l : linesOf(log, "192.168.127.253")) {
        if (l.kind == "AO") {
            // Bank 1 (AO channel 0) has valves on DO 0..3, bank 2 (channel 1) on DO 4 and 5.
            for (int c = l.first; c < l.first + l.count; ++c)
                QCOMPARE(word & (c == 0 ? 0x0Fu : 0x30u), 0u);
            if (lastClose >= 0)
                QVERIFY(l.time - lastClose >= 99);
            lastAo = l.time;
            ++aoWrites;
            continue;
        }
        const quint32 bits = l.values.toUInt();
        const quint32 before = word;
        for (int c = l.first; c < l.first + l.count; ++c)
            setBit(word, c, ((bits >> (c - l.first)) & 1u));
        if (word & ~before) { // an opening
            QVERIFY(lastAo >= 0 && l.time - lastAo >= 199);
        }
        else {
            lastClose = l.time;
        }
    }
    QVERIFY(aoWrites >= 2);
}

QTEST_GUILESS_MAIN(TestE4200DaemonThree)
#include "tst_e4200daemonthree.moc"
