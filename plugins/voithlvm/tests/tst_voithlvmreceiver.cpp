// The receive path of the LVM link: bytes in, frames assembled and checked, the wait condition
// ended only by the reply it waits for, and the receive time-out after a frame cut off.

#include "ringtestutil.h"

#include <QRandomGenerator>
#include <QTimer>

using namespace lvmtest;
using tarl::test::PlatformHarness;

namespace {

QByteArray good(int address = 1, const QByteArray& data = "001B58  ")
{
    return ringReply(address, 'p', data) + "\x03\x03";
}

QByteArray badCheck()
{
    lvmsim::RingFrameCodec codec(false, false);
    return codec.build(1, 'p', "001B58  ", 2, true);
}

// A good reply whose first check digit is 0, sent with that digit as a blank or a sign: the
// remaining digit alone then equals the check, but two hexadecimal digits did not arrive.
QByteArray checkDigitGarbled(char replacement)
{
    for (char c = '0'; c <= 'z'; ++c) {
        QByteArray frame = ringReply(1, 'p', QByteArray("001B58 ") + c);
        if (frame.at(frame.size() - 2) == '0') {
            frame[frame.size() - 2] = replacement;
            return frame + "\x03\x03";
        }
    }
    return QByteArray();
}

} // namespace

class TestVoithLvmReceiver : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void receive_data();
    void receive();
    void waitCondition();
    void frameCutOff();
    void noiseThenGoodFrame();
    void alarmWordWrittenFromOutside_data();
    void alarmWordWrittenFromOutside();
    void repliesInOneStream();

private:
    PlatformHarness* harness = nullptr;
    VoithLvm* plugin = nullptr;
    TraceCapture* traces = nullptr;
};

void TestVoithLvmReceiver::initTestCase()
{
    traces = new TraceCapture;
    harness = new PlatformHarness;
    plugin = loadWithStored(*harness, QStringLiteral("R"), harness->tempPath() + QStringLiteral("/r.voithlvm.db"),
                            {QVariantMap{{QStringLiteral(".Link.Settings"), QString()}}});
    QVERIFY(plugin);
}

void TestVoithLvmReceiver::cleanupTestCase()
{
    delete harness;
    delete traces;
}

void TestVoithLvmReceiver::receive_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines"); // beginnings of the receiver's lines
    QTest::addColumn<QString>("raw");       // raw positions of zones 1 and 2
    QTest::addColumn<QString>("status");    // status of zones 1 and 2

    QTest::newRow("good frame") << good() << QStringList() << "50,0"
                                << "2,9";
    QTest::newRow("bad check changes nothing")
        << badCheck() << QStringList{"########## invalid block check ("} << "0,0"
        << "9,9";
    QTest::newRow("check digits that are no number")
        << QByteArray("\x02" "01p001B58  :ZZ") << QStringList{"########## invalid block check ("} << "0,0"
        << "9,9";
    QTest::newRow("check digit blank") << checkDigitGarbled(' ') << QStringList{"########## invalid block check ("}
                                       << "0,0"
                                       << "9,9";
    QTest::newRow("check digit a sign") << checkDigitGarbled('+') << QStringList{"########## invalid block check ("}
                                        << "0,0"
                                        << "9,9";
    QTest::newRow("short frame dropped silently") << QByteArray("\x02" "01p:00\x03\x03") << QStringList() << "0,0"
                                                  << "9,9";
    QTest::newRow("STX inside a frame starts it afresh")
        << ringReply(1, 'p', "00\x02" "B58  ") << QStringList{"########## frame cut off by a new start dropped:"}
        << "0,0"
        << "9,9";
    QTest::newRow("frame cut off by a good one: the good one is read")
        << QByteArray("\x02" "01p00") + good() << QStringList{"########## frame cut off by a new start dropped:"}
        << "50,0"
        << "2,9";
    QTest::newRow("bytes out of sequence")
        << QByteArray("zz") << QStringList{"########## new byte received out of sequence: 'z'",
                                           "########## new byte received out of sequence: 'z'"}
        << "0,0"
        << "9,9";
    QTest::newRow("ETX after a frame is silent") << good() + QByteArray(12, '\x03') << QStringList() << "50,0"
                                                 << "2,9";
    QTest::newRow("junk before a good frame") << "q" + good() << QStringList{"########## new byte received out of sequence: 'q'"}
                                              << "50,0"
                                              << "2,9";
    QTest::newRow("over-long frame dropped, the next one read")
        << "\x02" + QByteArray(130, 'A') + good(2)
        << QStringList{"########## frame longer than 128 bytes dropped from",
                       "########## new byte received out of sequence: 'A'"}
        << "0,50"
        << "9,2";
    QTest::newRow("two frames in one read") << good(1) + good(2, "001F40  ") << QStringList() << "50,60"
                                            << "2,2";
}

void TestVoithLvmReceiver::receive()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, raw);
    QFETCH(QString, status);
    QVERIFY(!bytes.isEmpty());
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        lvm->simulationMode = false;
        lvm->actRawPosition[0] = lvm->actRawPosition[1] = 0.0;
        lvm->actStatus[0] = lvm->actStatus[1] = 9;
        lvm->frameOpen.Set(false);
        lvm->receiveBuffer.clear();
    });
    TraceCapture::clear();
    QString gotRaw, gotStatus;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->BytesReceived(bytes);
        gotRaw = QStringLiteral("%1,%2").arg(lvm->actRawPosition[0]).arg(lvm->actRawPosition[1]);
        gotStatus = QStringLiteral("%1,%2").arg(lvm->actStatus[0]).arg(lvm->actStatus[1]);
    });
    QStringList got = TraceCapture::with(QStringLiteral("ByteReceivedFromDevice"));
    // Lines are compared by their beginning; repeated lines of one kind count once.
    got.removeDuplicates();
    QCOMPARE(got.size(), QSet<QString>(lines.begin(), lines.end()).size());
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(got[i].startsWith(lines[i]), qPrintable(got[i]));
    QCOMPARE(gotRaw, raw);
    QCOMPARE(gotStatus, status);
}

void TestVoithLvmReceiver::waitCondition()
{
    QStringList states;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        auto state = [&] {
            states << QStringLiteral("%1 %2 %3")
                          .arg(lvm->sequencerEnabled.Get())
                          .arg(lvm->responsesPending.Get())
                          .arg(lvm->responseWaitTimer->isActive());
        };
        lvm->SetWaitCondition(5000, 'p', 5);
        state();
        lvm->BytesReceived(good(3));
        state(); // another zone does not end it
        lvm->BytesReceived(ringReply(5, 's', "0000000C"));
        state(); // another character does not end it
        lvm->BytesReceived(good(5));
        state();
        lvm->SetWaitCondition(5000, 0, -1);
        lvm->BytesReceived(ringReply(7, 's', "0000000C"));
        state(); // any reply ends a wait for any character
        lvm->SetWaitCondition(5000, 'p', -1);
        lvm->SetWaitCondition(0, 'p', -1);
        state(); // a wait without time-out does not suspend and stops the timer
        lvm->SetWaitCondition(5000, 'p', 5);
        lvm->BytesReceived(badCheck());
        state();
        lvm->ResponseWaitTriggered();
        state();
    });
    QCOMPARE(states, (QStringList{"0 1 1", "0 1 1", "0 1 1", "1 1 0", "1 1 0", "1 1 0", "0 1 1", "1 0 1"}));
}

void TestVoithLvmReceiver::frameCutOff()
{
    TraceCapture::clear();
    bool fast = false;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        // As if the link were up (for its lines), with the sequencer held.
        lvm->sequencerEnabled.Set(false);
        lvm->linkConnected = true;
        lvm->sequencerStep = 14;
        lvm->configurationStep = 0;
        lvm->alarmData[0] = 0;
        lvm->actStatus[0] = lvm->actStatus[1] = 2;
        lvm->BytesReceived(good().left(7));
        fast = lvm->receiveTimer->isActive() && lvm->receiveTimer->interval() == 500;
    });
    QVERIFY(fast);
    // The 500 ms between bytes of one frame run out.
    QTRY_COMPARE_WITH_TIMEOUT(valuesOf(plugin, ".AlarmData").section(',', 0, 0), QStringLiteral("48"), 30000);
    QString status;
    int step = -1, configuration = -1, interval = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        status = renderArray(lvm->actStatus);
        step = lvm->sequencerStep;
        configuration = lvm->configurationStep;
        interval = lvm->receiveTimer->interval();
        lvm->linkConnected = false;
        lvm->sequencerEnabled.Set(true);
    });
    QCOMPARE(status, QStringLiteral("9,9,9,9,9,9,9,9,9,9"));
    QCOMPARE(valuesOf(plugin, ".Act.Status"), QStringLiteral("9,9,9,9,9,9,9,9,9,9"));
    QCOMPARE(step, 1);
    QCOMPARE(configuration, 1);
    QCOMPARE(interval, 10000);
    QCOMPARE(TraceCapture::with(QStringLiteral("ReceiveTimeoutTriggered")),
             QStringList{"*** receive timeout occurred ***"});
}

// 100 KB of random bytes in random pieces, then a good reply: the buffer never outgrows the
// longest reply the ring sends (with room to spare), and the reply after the noise is read even
// when the noise left a frame open.
void TestVoithLvmReceiver::noiseThenGoodFrame()
{
    constexpr int ReceiveLimit = 128;
    constexpr int NoiseBytes = 100 * 1024;
    QRandomGenerator random(33);
    QByteArray noise(NoiseBytes, '\0');
    for (char& c : noise)
        c = char(random.bounded(256));
    int largest = 0;
    bool accepted = false, closed = false;
    QString raw, status;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        lvm->simulationMode = false;
        lvm->frameOpen.Set(false);
        lvm->receiveBuffer.clear();
        for (int pos = 0; pos < noise.size();) {
            const int piece = qMin(int(random.bounded(1, 600)), noise.size() - pos);
            lvm->BytesReceived(noise.mid(pos, piece));
            largest = qMax(largest, int(lvm->receiveBuffer.size()));
            pos += piece;
        }
        // However the noise ended, it now ends inside a frame it began.
        lvm->BytesReceived(QByteArray("\x02" "01"));
        lvm->actRawPosition[0] = 0.0;
        lvm->actStatus[0] = 9;
        lvm->replyReceived = false;
        lvm->SetWaitCondition(5000, 'p', 1);
        lvm->BytesReceived(good());
        raw = QString::number(lvm->actRawPosition[0]);
        status = QString::number(lvm->actStatus[0]);
        accepted = lvm->replyReceived;
        closed = lvm->receiveBuffer.isEmpty() && !lvm->frameOpen.Get();
        lvm->SetWaitCondition(0, 0, -1);
    });
    TraceCapture::clear();
    QVERIFY2(largest <= ReceiveLimit, qPrintable(QString::number(largest)));
    QVERIFY(accepted);
    QVERIFY(closed);
    QCOMPARE(raw, QStringLiteral("50"));
    QCOMPARE(status, QStringLiteral("2"));
}

void TestVoithLvmReceiver::alarmWordWrittenFromOutside_data()
{
    QTest::addColumn<QVariant>("written");

    // The alarm word the link holds, in another type: QVariant takes each for the int.
    QTest::newRow("as a text") << QVariant(QStringLiteral("16"));
    QTest::newRow("as a real") << QVariant(16.0);
}

// Another plug-in may write the alarm word: the next receive time-out publishes the link's own
// value in its own type, also where the two compare equal.
void TestVoithLvmReceiver::alarmWordWrittenFromOutside()
{
    QFETCH(QVariant, written);

    auto held = [&] {
        QVariant v;
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            lvm->publication(QStringLiteral(".AlarmData"))->RequestData(v, 0);
        });
        return v;
    };
    withInstance(plugin, [](VoithLvmInstance* lvm) {
        lvm->linkConnected = false;
        lvm->alarmData[0] = 0;
        lvm->frameOpen.Set(false);
        lvm->receiveBuffer.clear();
        lvm->ReceiveTimeoutTriggered();
        // Only the time-out below publishes the word again, not one of the timer's own.
        lvm->receiveTimer->stop();
    });
    QCOMPARE(held(), QVariant(16));

    QString full;
    int marker = 0;
    withInstance(plugin, [&](VoithLvmInstance* lvm) { full = lvm->GetPrefix() + QStringLiteral(".AlarmData"); });
    QVERIFY(harness->requestUpdate(full, TarnVArray{written}, 0));
    // A zone status asked for after it: requests are handled in turn, so once the link holds that
    // status it has handled the write as well. The link shows its own word again at once.
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->actStatus[0] = tarl::ActuatorStatusOK; });
    QVERIFY(harness->requestUpdate(full.left(full.size() - int(qstrlen(".AlarmData"))) + QStringLiteral(".Act.Status"),
                                   TarnVArray{5}, 0));
    QTRY_VERIFY_WITH_TIMEOUT((withInstance(plugin, [&](VoithLvmInstance* lvm) { marker = lvm->actStatus[0]; }),
                              marker == 5),
                             30000);
    QCOMPARE(held().userType(), int(QMetaType::Int));

    withInstance(plugin, [](VoithLvmInstance* lvm) {
        lvm->frameOpen.Set(false);
        lvm->receiveBuffer.clear();
        lvm->ReceiveTimeoutTriggered();
    });
    const QVariant now = held();
    QCOMPARE(now.userType(), int(QMetaType::Int));
    QCOMPARE(now.toInt(), 16);
    withInstance(plugin, [](VoithLvmInstance* lvm) { lvm->sequencerEnabled.Set(true); });
}

// One stream of replies, split at every byte boundary the line may give: a position, the same
// reply doubled, a reply from an address beyond the zone count, the most negative position the
// field holds, a reply cut off by the next one, a reply with a wrong block check, and a status
// reply. Each zone ends with what its last good reply said, nothing lands outside the zones,
// and the cycle then publishes each changed element once.
void TestVoithLvmReceiver::repliesInOneStream()
{
    const QByteArray stream = good(2, "001B58  ") + good(2, "001B58  ") + good(11, "002710  ") +
                              good(3, "800000  ") + ringReply(4, 'p', "000000  ").left(6) + good(5, "000064  ") +
                              badCheck() + ringReply(6, 's', "0000000C") + "\x03\x03";
    for (int piece : {1, 3, 7, int(stream.size())}) {
        QString raw, status, shown;
        withInstance(plugin, [&](VoithLvmInstance* lvm) {
            lvm->simulationMode = false;
            lvm->frameOpen.Set(false);
            lvm->receiveBuffer.clear();
            lvm->SetWaitCondition(0, 0, -1);
            tarl::FillZoneArray(lvm->actRawPosition, lvm->nbrZones, 1.0);
            tarl::FillZoneArray(lvm->actStatus, lvm->nbrZones, 9);
            lvm->PublishActualData();
            for (int pos = 0; pos < stream.size(); pos += piece)
                lvm->BytesReceived(stream.mid(pos, piece));
            raw = renderArray(lvm->actRawPosition);
            status = renderArray(lvm->actStatus);
            lvm->PublishActualData();
            lvm->receiveTimer->stop();
        });
        // Zone 3: 0x800000 steps, the most negative position, / 100 - 20. Zone 4's reply was cut
        // off: lost, while zone 5's reply after it is read whole.
        QCOMPARE(raw, QStringLiteral("1,50,-83906.08,1,-19,1,1,1,1,1"));
        QCOMPARE(status, QStringLiteral("9,2,2,9,2,2,9,9,9,9"));
        QCOMPARE(valuesOf(plugin, ".Act.RawPosition"), raw);
        QCOMPARE(valuesOf(plugin, ".Act.Status"), status);
    }
}

QTEST_GUILESS_MAIN(TestVoithLvmReceiver)
#include "tst_voithlvmreceiver.moc"
