// Output modules through long runs of a driver's life against the rack simulator: outputs cached
// and flushed, direct writes between them, polls, reads and writes that time out, links that
// drop and come back, and a start-up whose first read failed. Whatever happened before, a flush
// that reports success leaves every output a driver asked for on the rack, and never changes an
// output nobody asked for.

#include "moxaethernet.h"
#include "moxam1xxxdi.h"
#include "moxam3xxxai.h"
#include "moxam6xxxas.h"
#include "moxam2xxxdo.h"
#include "moxam4xxxao.h"
#include "mxiosimulator.h"
#include "tracecapture.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <optional>

using namespace moxa;
using mxiosim::Simulator;

namespace {

const QString kRack = QStringLiteral("10.0.0.7");
constexpr int kDigitalChannels = 8;
constexpr int kAnalogChannels = 4;
constexpr int kSteps = 400;

// What the driver asked for, channel by channel; an output never asked for stays as the rack had it.
struct Wanted {
    std::optional<quint32> bit[kDigitalChannels];
    std::optional<double> value[kAnalogChannels];
};

} // namespace

class TestMoxaModuleStory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TraceCapture::quiet(); }
    void init() { Simulator::reset(); }

    void flushedOutputsAreTheWantedOnes_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("readBack");
        QTest::addColumn<bool>("firstReadFails");
        QTest::addColumn<bool>("noNumberOnRack");
        for (quint32 seed : {1u, 7u, 42u}) {
            for (bool readBack : {false, true}) {
                for (bool firstReadFails : {false, true})
                    QTest::addRow("seed %u%s%s", seed, readBack ? ", read-back" : "",
                                  firstReadFails ? ", first read failed" : "")
                        << seed << readBack << firstReadFails << false;
            }
            // An analog output reads back as no number (a rack's fault value) until asked for.
            QTest::addRow("seed %u, read-back, no number on the rack", seed) << seed << true << false << true;
            QTest::addRow("seed %u, no number on the rack", seed) << seed << false << false << true;
        }
    }

    void flushedOutputsAreTheWantedOnes()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, readBack);
        QFETCH(bool, firstReadFails);
        QFETCH(bool, noNumberOnRack);
        QRandomGenerator random(seed);
        Simulator::addRack(kRack, {0x2800, 0x4402});
        const quint32 initialBits = 0xA5;
        const QVector<double> initialValues{4.5, 8.25, noNumberOnRack ? qQNaN() : 12.0, 19.75};
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        Simulator::setDigitalOutputs(kRack, 1, initialBits);
        Simulator::setAnalogOutputs(kRack, 2, initialValues);
        MoxaEthernet link(kRack, 5000, 502);
        if (firstReadFails) {
            Simulator::failNext(kRack, QStringLiteral("E42_DO_Reads"), 2001);
            Simulator::failNext(kRack, QStringLiteral("E42_AO_Reads"), 2001);
        }
        MoxaM2xxxDO digital(1, &link, 0x2800, 0, readBack);
        MoxaM4xxxAO analog(2, &link, 0x4402, 0, readBack);
        QVERIFY(digital.setInUse(0, 0, true));
        QVERIFY(analog.setInUse(0, 0, true));
        Wanted wanted;
        QStringList story;

        const auto checkRack = [&](bool digitalFlushed, bool analogFlushed) {
            const quint32 bits = Simulator::digitalOutputs(kRack, 1);
            for (int c = 0; c < kDigitalChannels; ++c) {
                const quint32 expected = wanted.bit[c] ? *wanted.bit[c] : (initialBits >> c) & 1u;
                const quint32 actual = (bits >> c) & 1u;
                // An output never asked for is never changed; one asked for is there once a
                // flush said so.
                if ((digitalFlushed || !wanted.bit[c]) && actual != expected)
                    return QStringLiteral("DO channel %1 is %2, not %3").arg(c).arg(actual).arg(expected);
            }
            const QVector<double> values = Simulator::analogOutputs(kRack, 2);
            for (int c = 0; c < kAnalogChannels; ++c) {
                const double expected = wanted.value[c] ? *wanted.value[c] : initialValues[c];
                if ((analogFlushed || !wanted.value[c]) && !same(values[c], expected))
                    return QStringLiteral("AO channel %1 is %2, not %3").arg(c).arg(values[c]).arg(expected);
            }
            return QString();
        };

        for (int step = 0; step < kSteps; ++step) {
            const int action = int(random.bounded(100));
            if (action < 30) {
                const int first = int(random.bounded(kDigitalChannels));
                const int count = 1 + int(random.bounded(kDigitalChannels - first));
                quint32 bits = random.generate() & ((1u << count) - 1u);
                int f = first;
                QVERIFY(digital.cacheDO(bits, f, count));
                for (int i = 0; i < count; ++i)
                    wanted.bit[first + i] = (bits >> i) & 1u;
                story << QStringLiteral("cacheDO %1+%2=%3").arg(first).arg(count).arg(bits, 0, 2);
            }
            else if (action < 50) {
                const int first = int(random.bounded(kAnalogChannels));
                const int count = 1 + int(random.bounded(kAnalogChannels - first));
                double values[kAnalogChannels];
                for (int i = 0; i < count; ++i)
                    values[i] = double(random.bounded(2000)) / 100.0;
                QVERIFY(analog.cacheAO(values, first, count));
                for (int i = 0; i < count; ++i)
                    wanted.value[first + i] = values[i];
                story << QStringLiteral("cacheAO %1+%2").arg(first).arg(count);
            }
            else if (action < 58) {
                // A direct write of a range, as a driver's immediate output.
                const int first = int(random.bounded(kDigitalChannels));
                const int count = 1 + int(random.bounded(kDigitalChannels - first));
                quint32 bits = random.generate() & ((1u << count) - 1u);
                int f = first;
                const bool written = digital.writeDO(bits, f, count);
                if (written) {
                    for (int i = 0; i < count; ++i)
                        wanted.bit[first + i] = (bits >> i) & 1u;
                }
                story << QStringLiteral("writeDO %1+%2=%3 %4").arg(first).arg(count).arg(bits, 0, 2).arg(written);
            }
            else if (action < 66) {
                const bool d = digital.poll();
                const bool a = analog.poll();
                story << QStringLiteral("poll %1 %2").arg(d).arg(a);
                // What a poll shows is the rack's output; with read-back, an output still to be
                // written shows as it will be.
                quint32 shownBits = 0;
                int count = 0;
                // Cached data is given only while the rack is linked (the analog poll may have lost it).
                if (d && link.linkOK()) {
                    QVERIFY(digital.dataDIO(shownBits, count, 0));
                    const quint32 rackBits = Simulator::digitalOutputs(kRack, 1);
                    for (int c = 0; c < kDigitalChannels; ++c) {
                        const quint32 shown = (shownBits >> c) & 1u;
                        const quint32 onRack = (rackBits >> c) & 1u;
                        const quint32 asked = wanted.bit[c] ? *wanted.bit[c] : (initialBits >> c) & 1u;
                        QVERIFY2(shown == onRack || (readBack && shown == asked),
                                 qPrintable(QStringLiteral("DO channel %1 shows %2 after: ").arg(c).arg(shown) +
                                            story.join(QStringLiteral("; "))));
                    }
                }
                double shownValues[kAnalogChannels] = {};
                count = 0;
                if (a && link.linkOK()) {
                    QVERIFY(analog.dataAIO(shownValues, count, 0));
                    const QVector<double> rackValues = Simulator::analogOutputs(kRack, 2);
                    for (int c = 0; c < kAnalogChannels; ++c) {
                        const double asked = wanted.value[c] ? *wanted.value[c] : initialValues[c];
                        QVERIFY2(same(shownValues[c], rackValues[c]) || (readBack && same(shownValues[c], asked)),
                                 qPrintable(QStringLiteral("AO channel %1 shows %2 after: ")
                                                .arg(c)
                                                .arg(shownValues[c]) +
                                            story.join(QStringLiteral("; "))));
                    }
                }
            }
            else if (action < 74) {
                // One of the next calls fails: a time-out, or a socket that drops the link.
                const QString function = QStringList{QStringLiteral("E42_DO_Writes"), QStringLiteral("E42_AO_Writes"),
                                                     QStringLiteral("E42_DO_Reads"),
                                                     QStringLiteral("E42_AO_Reads")}[int(random.bounded(4))];
                const int32_t code = random.bounded(2) ? 2001 : 2005;
                Simulator::failNext(kRack, function, code);
                story << QStringLiteral("fail next %1 with %2").arg(function).arg(code);
            }
            else if (action < 80) {
                if (!link.linkOK()) {
                    QVERIFY(link.connect());
                    story << QStringLiteral("reconnect");
                }
            }
            else {
                const bool d = digital.flush();
                const bool a = analog.flush();
                story << QStringLiteral("flush %1 %2").arg(d).arg(a);
                const QString wrong = checkRack(d, a);
                QVERIFY2(wrong.isEmpty(), qPrintable(wrong + QStringLiteral(" after: ") + story.join(QStringLiteral("; "))));
            }
            const QString wrong = checkRack(false, false);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong + QStringLiteral(" after: ") + story.join(QStringLiteral("; "))));
        }

        // Back on line: the faults still waiting are used up by a few calls, and then a flush
        // brings everything asked for to the rack.
        bool d = false;
        bool a = false;
        for (int attempt = 0; attempt < 8 && !(d && a); ++attempt) {
            if (!link.linkOK())
                QVERIFY(link.connect());
            d = digital.flush();
            a = analog.flush();
        }
        QVERIFY(d && a);
        const QString wrong = checkRack(true, true);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong + QStringLiteral(" after: ") + story.join(QStringLiteral("; "))));
    }

    // Input modules through a rack's life: the inputs change between polls (numbers, the open
    // marker, values that are no number), the channels in use change while the driver runs,
    // reads time out or drop the link, the link comes back, and the rack starts afresh. After
    // every step the cached inputs are those of the last read that covered the channel, given
    // only while the rack is linked, and a channel counts as open exactly when its cached value
    // is the open marker or no number.
    void inputsFollowTheRack_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {3u, 11u, 97u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void inputsFollowTheRack()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        constexpr int kAnalog = 4;
        constexpr int kSpecial = 2;
        constexpr int kDigital = 8;
        const QVector<uint16_t> types{0x3402, 0x6200, 0x1800};
        struct Reading {
            double value;
            bool open;
        };
        const Reading readings[] = {{4.0, false},          {19.875, false},       {0.0, false},
                                    {32768.0, true},       {98304.0, true},       {-32768.0, true},
                                    {32767.0, false},      {qQNaN(), true},       {qInf(), true},
                                    {-qInf(), true},       {1e300, false},        {-1e300, false},
                                    {2147483648.0, false}, {32768.5, true}};
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };

        QVector<double> rackAnalog(kAnalog), rackSpecial(kSpecial);
        quint32 rackBits = 0;
        const auto feed = [&] {
            QVERIFY(Simulator::setAnalogInputs(kRack, 1, rackAnalog));
            QVERIFY(Simulator::setAnalogInputs(kRack, 2, rackSpecial));
            QVERIFY(Simulator::setDigitalInputs(kRack, 3, rackBits));
        };
        Simulator::addRack(kRack, types);
        feed();
        MoxaEthernet link(kRack, 5000, 502);
        QVERIFY(link.linkOK());
        MoxaM3xxxAI analog(1, &link, 0x3402, 0);
        MoxaM6xxxAS special(2, &link, 0x6200, 0);
        MoxaM1xxxDI digital(3, &link, 0x1800, 0);
        // What the last read covering each channel found (the construction read them all).
        QVector<double> seenAnalog = rackAnalog, seenSpecial = rackSpecial;
        quint32 seenBits = rackBits;
        quint32 useAnalog = 0, useSpecial = 0, useDigital = 0;
        QStringList story;
        const auto fail = [&](const QString& what) {
            return qPrintable(what + QStringLiteral(" after: ") + story.join(QStringLiteral("; ")));
        };
        // The channels a poll reads: from the lowest to the highest in use.
        const auto polled = [](quint32 mask, int c) {
            return mask != 0 && (mask >> c) != 0 && (mask & ((2u << c) - 1u)) != 0;
        };

        for (int step = 0; step < kSteps; ++step) {
            const int action = int(random.bounded(100));
            if (action < 25) {
                const Reading& r = readings[random.bounded(int(sizeof readings / sizeof readings[0]))];
                if (random.bounded(2)) {
                    const int c = int(random.bounded(kAnalog));
                    rackAnalog[c] = r.value;
                    story << QStringLiteral("AI %1=%2").arg(c).arg(r.value);
                }
                else {
                    const int c = int(random.bounded(kSpecial));
                    rackSpecial[c] = r.value;
                    story << QStringLiteral("RTD %1=%2").arg(c).arg(r.value);
                }
                rackBits = random.generate() & 0xFFu;
                feed();
            }
            else if (action < 40) {
                // A zone added or removed: channels in use change while the driver runs.
                const bool on = random.bounded(3) != 0;
                const int which = int(random.bounded(3));
                const int channels = which == 0 ? kAnalog : which == 1 ? kSpecial : kDigital;
                const int first = int(random.bounded(channels));
                const int count = 1 + int(random.bounded(channels - first));
                const quint32 mask = ((1u << count) - 1u) << first;
                MoxaAbstract& m = which == 0 ? static_cast<MoxaAbstract&>(analog)
                                             : which == 1 ? static_cast<MoxaAbstract&>(special)
                                                          : static_cast<MoxaAbstract&>(digital);
                QVERIFY(m.setInUse(mask, on));
                quint32& use = which == 0 ? useAnalog : which == 1 ? useSpecial : useDigital;
                use = on ? use | mask : use & ~mask;
                story << QStringLiteral("in use %1 %2 %3").arg(which).arg(mask, 0, 2).arg(on);
            }
            else if (action < 65) {
                const bool a = analog.poll();
                const bool s = special.poll();
                const bool d = digital.poll();
                story << QStringLiteral("poll %1 %2 %3").arg(a).arg(s).arg(d);
                // A poll with nothing in use reads nothing.
                if (a && useAnalog)
                    for (int c = 0; c < kAnalog; ++c)
                        if (polled(useAnalog, c))
                            seenAnalog[c] = rackAnalog[c];
                if (s && useSpecial)
                    for (int c = 0; c < kSpecial; ++c)
                        if (polled(useSpecial, c))
                            seenSpecial[c] = rackSpecial[c];
                if (d && useDigital)
                    for (int c = 0; c < kDigital; ++c)
                        if (polled(useDigital, c))
                            seenBits = (seenBits & ~(1u << c)) | (rackBits & (1u << c));
                QVERIFY2(!useAnalog || a || !link.linkOK() || analog.status(0) == MoxaStatus::StatusTimeOut ||
                             analog.status(0) == MoxaStatus::StatusOpenLoop,
                         fail(QStringLiteral("a failed AI poll left its status")));
            }
            else if (action < 75) {
                const QString function =
                    QStringList{QStringLiteral("E42_AI_Reads"), QStringLiteral("E42_RTD_Reads"),
                                QStringLiteral("E42_DI_Reads")}[int(random.bounded(3))];
                const int32_t code = random.bounded(2) ? 2001 : 2005;
                Simulator::failNext(kRack, function, code);
                story << QStringLiteral("fail next %1 with %2").arg(function).arg(code);
            }
            else if (action < 88) {
                if (!link.linkOK()) {
                    QVERIFY(link.connect());
                    story << QStringLiteral("reconnect");
                }
            }
            else if (action < 92) {
                // The rack starts afresh with other inputs: the handle held dies with it.
                Simulator::addRack(kRack, types);
                for (double& v : rackAnalog)
                    v = readings[random.bounded(int(sizeof readings / sizeof readings[0]))].value;
                rackBits = random.generate() & 0xFFu;
                feed();
                story << QStringLiteral("rack restarted");
            }

            // What the caches give now.
            double values[kAnalog] = {};
            int count = 0;
            const bool a = analog.dataAIO(values, count, 0);
            QVERIFY2(a == link.linkOK(), fail(QStringLiteral("AI data given %1 with link %2").arg(a).arg(link.linkOK())));
            if (a) {
                QCOMPARE(count, kAnalog);
                for (int c = 0; c < kAnalog; ++c)
                    QVERIFY2(same(values[c], seenAnalog[c]),
                             fail(QStringLiteral("AI %1 shows %2, not %3").arg(c).arg(values[c]).arg(seenAnalog[c])));
            }
            double rtd[kSpecial] = {};
            count = 0;
            if (special.dataAIO(rtd, count, 0)) {
                for (int c = 0; c < kSpecial; ++c)
                    QVERIFY2(same(rtd[c], seenSpecial[c]),
                             fail(QStringLiteral("RTD %1 shows %2, not %3").arg(c).arg(rtd[c]).arg(seenSpecial[c])));
            }
            quint32 bits = 0;
            count = 0;
            if (digital.dataDIO(bits, count, 0))
                QVERIFY2(bits == seenBits, fail(QStringLiteral("DI shows %1, not %2").arg(bits, 0, 2).arg(seenBits, 0, 2)));
            const auto openOf = [&](double v) {
                for (const Reading& r : readings)
                    if (same(r.value, v))
                        return r.open;
                return false;
            };
            for (int c = 0; c < kAnalog; ++c)
                QVERIFY2(analog.isOpen(c) == openOf(seenAnalog[c]),
                         fail(QStringLiteral("AI %1 open %2 at %3").arg(c).arg(analog.isOpen(c)).arg(seenAnalog[c])));
            for (int c = 0; c < kSpecial; ++c) {
                QVERIFY2(special.isOpen(c) == openOf(seenSpecial[c]),
                         fail(QStringLiteral("RTD %1 open %2 at %3").arg(c).arg(special.isOpen(c)).arg(seenSpecial[c])));
                if (special.isOpen(c))
                    QCOMPARE(special.status(c), MoxaStatus::StatusOpenLoop);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestMoxaModuleStory)
#include "tst_moxamodulestory.moc"
