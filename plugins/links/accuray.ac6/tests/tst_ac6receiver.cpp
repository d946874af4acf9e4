// The AC6 frame receiver from bytes alone: the check, the escape, the answers by ".Ack.Msg.ETX",
// the message time-out and a run of bytes without an end.

#include "ac6receiver.h"

#include "publication.h"

#include <QtTest>

using namespace tarl;

namespace {

class WireReceiver : public AC6Receiver {
public:
    WireReceiver(Publication* ack, Publication* timeout) : AC6Receiver(nullptr, ack, timeout) {}
    QByteArray wire;
    void sendByte(int byte) override { wire.append(char(byte)); }
};

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The content between STX and ETX on the line: 02 and 03 escaped by an STX, which counts in the
// check as every other byte does, and the check byte that makes the XOR 0.
QByteArray framed(const QByteArray& content)
{
    QByteArray out(1, AC6Receiver::STX);
    for (char c : content) {
        if (c == AC6Receiver::STX || c == AC6Receiver::ETX)
            out.append(AC6Receiver::STX);
        out.append(c);
    }
    char x = 0;
    for (char c : out)
        x = char(x ^ c);
    if (x == AC6Receiver::STX || x == AC6Receiver::ETX) {
        out.append(AC6Receiver::STX);
        x = char(x ^ AC6Receiver::STX);
    }
    return out + x + AC6Receiver::ETX;
}

// What the receiver hands on of a framed message: everything after the opening STX.
QByteArray handedOf(const QByteArray& line)
{
    return line.mid(1, line.size() - 2);
}

} // namespace

class TestAc6Receiver : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void messages_data();
    void messages();
    void timeout();
    void overflow();
    void settingsBeyondInt_data();
    void settingsBeyondInt();
    void emptyAnswerSettingKeepsTheModeInForce_data();
    void emptyAnswerSettingKeepsTheModeInForce();
    void settingsChangedWithinAMessage_data();
    void settingsChangedWithinAMessage();
    void settingChangedTwiceBetweenMessages_data();
    void settingChangedTwiceBetweenMessages();

private:
    void set(Publication* p, const QVariant& value)
    {
        TarnVArray v{value};
        p->Update(v, 0, QVariant());
    }
    std::unique_ptr<Publication> ack;
    std::unique_ptr<Publication> linkTimeout;
};

void TestAc6Receiver::init()
{
    ack.reset(new Publication(nullptr));
    linkTimeout.reset(new Publication(nullptr));
    set(ack.get(), 0);
    set(linkTimeout.get(), 500);
}

void TestAc6Receiver::cleanup()
{
    ack.reset();
    linkTimeout.reset();
}

void TestAc6Receiver::messages_data()
{
    QTest::addColumn<int>("ackAtEtx");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QList<QByteArray>>("handed");

    const QByteArray good = hex("021804213F03");
    const QByteArray bad = hex("021804213E03");
    QTest::newRow("good, no answer") << 0 << good << QByteArray() << QList<QByteArray>{hex("1804213F")};
    QTest::newRow("good, ACK at ETX") << 1 << good << hex("06") << QList<QByteArray>{hex("1804213F")};
    QTest::newRow("bad, NAK") << 0 << bad << hex("15") << QList<QByteArray>();
    QTest::newRow("bad, ACK at ETX") << 1 << bad << hex("06") << QList<QByteArray>();
    // An answer mode that is neither 0 nor 1 is none: the mode in force (0) answers.
    QTest::newRow("other setting, bad") << 2 << bad << hex("15") << QList<QByteArray>();
    // 02 18 04 [02 03] 1D: the escaped 03 is data; the escaping STX stays and counts.
    QTest::newRow("escaped ETX is data") << 0 << hex("0218040203" "1F03") << QByteArray()
                                         << QList<QByteArray>{hex("180402031F")};
    QTest::newRow("escaped STX is data") << 0 << hex("0218040202" "1E03") << QByteArray()
                                         << QList<QByteArray>{hex("180402021E")};
    QTest::newRow("two back to back") << 0 << good + good << QByteArray()
                                      << QList<QByteArray>{hex("1804213F"), hex("1804213F")};
    QTest::newRow("too short") << 0 << hex("02020003") << hex("15") << QList<QByteArray>();
    QTest::newRow("four bytes are enough") << 0 << hex("0211223103") << QByteArray()
                                           << QList<QByteArray>{hex("112231")};
    // Bytes before the STX belong to the next message and count in its check.
    QTest::newRow("leading bytes counted") << 0 << hex("55") + good << hex("15") << QList<QByteArray>();
    QTest::newRow("leading bytes balanced") << 0 << hex("5555") + good << QByteArray()
                                            << QList<QByteArray>{hex("1804213F")};
    QTest::newRow("ETX while idle is a byte") << 0 << hex("03") + good << hex("15") << QList<QByteArray>();
    // A two-byte length field declares up to 65,535 bytes: such a message is a message, not a
    // line out of step.
    const QByteArray longer = framed(hex("1A1770") + QByteArray(6000, '\x41'));
    QTest::newRow("6000 bytes") << 0 << longer << QByteArray() << QList<QByteArray>{handedOf(longer)};
    const QByteArray longest = framed(hex("1AFFFF") + QByteArray(0xFFFF, AC6Receiver::STX));
    QTest::newRow("longest, every byte escaped")
        << 0 << longest << QByteArray() << QList<QByteArray>{handedOf(longest)};
}

void TestAc6Receiver::messages()
{
    QFETCH(int, ackAtEtx);
    QFETCH(QByteArray, bytes);
    set(ack.get(), ackAtEtx);
    WireReceiver receiver(ack.get(), linkTimeout.get());
    QList<QByteArray> got;
    connect(&receiver, &AC6Receiver::signal_message_ready, [&](const QByteArray& m) { got << m; });
    receiver.receiveBytes(bytes);
    QTEST(receiver.wire, "answers");
    QTEST(got, "handed");
    QVERIFY(!receiver.inMessage());

    // The line may hand the bytes over one read at a time: an escape, a message begun and the
    // bytes before an STX carry over from one read to the next.
    WireReceiver piecewise(ack.get(), linkTimeout.get());
    QList<QByteArray> gotPiecewise;
    connect(&piecewise, &AC6Receiver::signal_message_ready, [&](const QByteArray& m) { gotPiecewise << m; });
    for (int i = 0; i < bytes.size(); ++i)
        piecewise.receiveBytes(bytes.mid(i, 1));
    QTEST(piecewise.wire, "answers");
    QTEST(gotPiecewise, "handed");
    QVERIFY(!piecewise.inMessage());
}

void TestAc6Receiver::timeout()
{
    set(linkTimeout.get(), 50);
    WireReceiver receiver(ack.get(), linkTimeout.get());
    QList<QByteArray> got;
    connect(&receiver, &AC6Receiver::signal_message_ready, [&](const QByteArray& m) { got << m; });
    receiver.receiveBytes(hex("021804"));
    QTRY_COMPARE_WITH_TIMEOUT(receiver.wire, hex("15"), 30000);
    // One NAK only: no message is timed any more, so none can follow.
    QCOMPARE(receiver.messageTimeoutInForce(), -1);
    QCoreApplication::processEvents();
    QCOMPARE(receiver.wire, hex("15"));
    QVERIFY(!receiver.inMessage());
    // The next STX starts a new message.
    receiver.receiveBytes(hex("021804213F03"));
    QCOMPARE(got, QList<QByteArray>{hex("1804213F")});
}

void TestAc6Receiver::overflow()
{
    WireReceiver receiver(ack.get(), linkTimeout.get());
    QList<QByteArray> got;
    connect(&receiver, &AC6Receiver::signal_message_ready, [&](const QByteArray& m) { got << m; });
    QByteArray run(1, AC6Receiver::STX);
    const int runLength = 3 * (AC6Receiver::MaxBuffer + 1) + 100;
    run += QByteArray(runLength, 'A');
    receiver.receiveBytes(run);
    QVERIFY(receiver.wire.size() >= 1);
    QCOMPARE(receiver.wire, QByteArray(receiver.wire.size(), AC6Receiver::NAK));
    QCOMPARE(receiver.wire.size(), (runLength + 1) / (AC6Receiver::MaxBuffer + 1));
    QVERIFY(got.isEmpty());
    // What is left of the run stays in front of the next message and spoils its check; the one
    // after it is handed on.
    receiver.wire.clear();
    receiver.receiveBytes(hex("021804213F03") + hex("021804213F03"));
    QCOMPARE(receiver.wire, hex("15"));
    QCOMPARE(got, QList<QByteArray>{hex("1804213F")});
}

// A setting beyond int is no whole number of it: the default stands, not the low bits Qt would
// leave (4294967297 an ACK setting of 1, 3e9 a negative time-out that ends every message at once).
// Nor is a number outside the setting's use: an answer mode other than 0 and 1 would answer no
// message, a time-out of 0 ms or less would end every message split over two reads.
void TestAc6Receiver::settingsBeyondInt_data()
{
    QTest::addColumn<QVariant>("ackAtEtx");
    QTest::addColumn<QVariant>("timeoutMs");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QList<QByteArray>>("handed");
    QTest::newRow("answer setting") << QVariant(qlonglong(4294967297LL)) << QVariant(500) << hex("021804")
                                    << hex("213E03") << hex("15") << QList<QByteArray>();
    QTest::newRow("answer setting as text")
        << QVariant(QStringLiteral("4294967297")) << QVariant(500) << hex("021804") << hex("213E03")
        << hex("15") << QList<QByteArray>();
    QTest::newRow("time-out, real") << QVariant(0) << QVariant(3e9) << hex("021804") << hex("213F03")
                                    << QByteArray() << QList<QByteArray>{hex("1804213F")};
    QTest::newRow("time-out, whole number")
        << QVariant(0) << QVariant(qlonglong(4294967297LL)) << hex("021804") << hex("213F03") << QByteArray()
        << QList<QByteArray>{hex("1804213F")};
    QTest::newRow("answer setting 2") << QVariant(2) << QVariant(500) << hex("021804") << hex("213E03")
                                      << hex("15") << QList<QByteArray>();
    QTest::newRow("answer setting -1") << QVariant(-1) << QVariant(500) << hex("021804") << hex("213E03")
                                       << hex("15") << QList<QByteArray>();
    QTest::newRow("time-out 0") << QVariant(0) << QVariant(0) << hex("021804") << hex("213F03") << QByteArray()
                                << QList<QByteArray>{hex("1804213F")};
    QTest::newRow("time-out negative") << QVariant(0) << QVariant(-20) << hex("021804") << hex("213F03")
                                       << QByteArray() << QList<QByteArray>{hex("1804213F")};
}

void TestAc6Receiver::settingsBeyondInt()
{
    QFETCH(QVariant, ackAtEtx);
    QFETCH(QVariant, timeoutMs);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, rest);
    set(ack.get(), ackAtEtx);
    set(linkTimeout.get(), timeoutMs);
    WireReceiver receiver(ack.get(), linkTimeout.get());
    QList<QByteArray> got;
    connect(&receiver, &AC6Receiver::signal_message_ready, [&](const QByteArray& m) { got << m; });
    // The message arrives in two pieces, timed meanwhile by the default time-out.
    receiver.receiveBytes(first);
    QCOMPARE(receiver.messageTimeoutInForce(), 500);
    receiver.receiveBytes(rest);
    QTEST(receiver.wire, "answers");
    QTEST(got, "handed");
}

void TestAc6Receiver::emptyAnswerSettingKeepsTheModeInForce_data()
{
    QTest::addColumn<QVariant>("empty");
    QTest::newRow("a stored NULL") << QVariant(QVariant::Int);
    QTest::newRow("an empty text") << QVariant(QString());
    QTest::newRow("no value") << QVariant();
}

// A setting emptied while the line runs (a stored NULL, a request of no value) is no answer
// mode 0: the receiver goes on answering every message at its end.
void TestAc6Receiver::emptyAnswerSettingKeepsTheModeInForce()
{
    QFETCH(QVariant, empty);
    set(ack.get(), 1);
    WireReceiver receiver(ack.get(), linkTimeout.get());
    QList<QByteArray> got;
    connect(&receiver, &AC6Receiver::signal_message_ready, [&](const QByteArray& m) { got << m; });
    const QByteArray good = hex("021804213F03");
    receiver.receiveBytes(good);
    QCOMPARE(receiver.wire, hex("06"));
    set(ack.get(), empty);
    receiver.receiveBytes(good);
    QCOMPARE(receiver.wire, hex("0606"));
    QCOMPARE(got, (QList<QByteArray>{hex("1804213F"), hex("1804213F")}));
}

void TestAc6Receiver::settingsChangedWithinAMessage_data()
{
    QTest::addColumn<int>("ackBefore");
    QTest::addColumn<int>("ackAfter");
    QTest::addColumn<int>("timeoutAfter");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<QList<QByteArray>>("handed");
    QTest::newRow("answer mode 0 to 1, bad message") << 0 << 1 << 500 << hex("213E03") << hex("06")
                                                     << QList<QByteArray>();
    QTest::newRow("answer mode 1 to 0, bad message") << 1 << 0 << 500 << hex("213E03") << hex("15")
                                                     << QList<QByteArray>();
    QTest::newRow("answer mode 1 to 0, good message") << 1 << 0 << 500 << hex("213F03") << QByteArray()
                                                      << QList<QByteArray>{hex("1804213F")};
    QTest::newRow("time-out shortened") << 0 << 0 << 50 << hex("213F03") << QByteArray()
                                        << QList<QByteArray>{hex("1804213F")};
    QTest::newRow("time-out lengthened") << 0 << 0 << 5000 << hex("213F03") << QByteArray()
                                         << QList<QByteArray>{hex("1804213F")};
}

// A setting changed while a message is on its way: the message is answered by the mode in force
// at its end, and keeps the time-out it began with; the next message is timed by the new one.
void TestAc6Receiver::settingsChangedWithinAMessage()
{
    QFETCH(int, ackBefore);
    QFETCH(int, ackAfter);
    QFETCH(int, timeoutAfter);
    QFETCH(QByteArray, rest);
    set(ack.get(), ackBefore);
    WireReceiver receiver(ack.get(), linkTimeout.get());
    QList<QByteArray> got;
    connect(&receiver, &AC6Receiver::signal_message_ready, [&](const QByteArray& m) { got << m; });
    receiver.receiveBytes(hex("021804"));
    QCOMPARE(receiver.messageTimeoutInForce(), 500);
    set(ack.get(), ackAfter);
    set(linkTimeout.get(), timeoutAfter);
    QCOMPARE(receiver.messageTimeoutInForce(), 500);
    receiver.receiveBytes(rest);
    QTEST(receiver.wire, "answers");
    QTEST(got, "handed");
    QVERIFY(!receiver.inMessage());
    receiver.receiveBytes(hex("0218"));
    QCOMPARE(receiver.messageTimeoutInForce(), timeoutAfter);
}

void TestAc6Receiver::settingChangedTwiceBetweenMessages_data()
{
    QTest::addColumn<bool>("answerMode");
    QTest::addColumn<int>("good");
    QTest::addColumn<QByteArray>("answers");
    QTest::addColumn<int>("timeoutInForce");
    // Answer mode 1 in force at the start, then 0, then a text: a bad message is answered by 0.
    QTest::newRow("answer mode") << true << 0 << hex("15") << 500;
    QTest::newRow("time-out") << false << 80 << hex("15") << 80;
}

// Between two messages a setting is changed to a good value and then to one that is refused: the
// good one is in force for the next message, though no message came while it stood.
void TestAc6Receiver::settingChangedTwiceBetweenMessages()
{
    QFETCH(bool, answerMode);
    QFETCH(int, good);
    Publication* setting = answerMode ? ack.get() : linkTimeout.get();
    if (answerMode)
        set(ack.get(), 1);
    WireReceiver receiver(ack.get(), linkTimeout.get());
    set(setting, good);
    set(setting, QStringLiteral("abc"));
    receiver.receiveBytes(hex("021804"));
    QTEST(receiver.messageTimeoutInForce(), "timeoutInForce");
    receiver.receiveBytes(hex("213E03"));
    QTEST(receiver.wire, "answers");
}

QTEST_GUILESS_MAIN(TestAc6Receiver)
#include "tst_ac6receiver.moc"
