// The Measurex link plug-in against the Measurex host simulator on loopback: replies to status,
// bits and read requests by header style and address order, what writes store, the engineering-
// unit ring, the heart beat, ENQ, lower-case text and faults on the host side.

#include "measurexhost.h"
#include "spcl.h"
#include "spclink.h"

#include "messagecapture.h"
#include "publication.h"
#include "testsupport.h"

#include <QtTest>

#include <atomic>
#include <limits>
#include <memory>

using namespace tarl;
using tarl::test::PlatformHarness;
using tarl::test::runIn;

namespace {

using R = MeasurexHost;

QList<double> doubles(const TarnVArray& v)
{
    QList<double> out;
    for (const QVariant& x : v)
        out << x.toDouble();
    return out;
}

} // namespace

class TestMxSpcl : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void replies_data();
    void replies();
    void nonFiniteNotReplied_data();
    void nonFiniteNotReplied();
    void nonFiniteFlagNotReplied_data();
    void nonFiniteFlagNotReplied();
    void missingFirstFlagCountsAsFalse_data();
    void missingFirstFlagCountsAsFalse();
    void supervisoryWrite_data();
    void supervisoryWrite();
    void supervisoryWriteWithoutAValue_data();
    void supervisoryWriteWithoutAValue();
    void setpointScaling_data();
    void setpointScaling();
    void setpointsOfBothDestinations_data();
    void setpointsOfBothDestinations();
    void readOverZonesNeverWritten_data();
    void readOverZonesNeverWritten();
    void engineeringRing();
    void engineeringRingFromALaterZone();
    void smoothingNearTheLimits_data();
    void smoothingNearTheLimits();
    void heartBeatAndEnq();
    void heartBeatWrittenByTheLinkAlone();
    void lowerCase();
    void lowerCaseWriteLands_data();
    void lowerCaseWriteLands();
    void ignoredWrites_data();
    void ignoredWrites();
    void hostFaults();
    void burstOfReadRequests();
    void loadTwice();
    void replyJustBeforeUnloadIsSent();
    void echoingLine_data();
    void echoingLine();
    void requestAlikeAnEarlierReply_data();
    void requestAlikeAnEarlierReply();
    void frameCutByADroppedLine();
    void restartOnAnotherHost();
    void serverGoneAndBack();
    void setpointsAmidAnOutsideWriterAndARestart();
    void engineeringRingAmidAnOutsideWriter();

private:
    void load(const QString& options = QString());
    TarnVArray values(Publication* SPCLink::*which);
    void store(Publication* SPCLink::*which, const TarnVArray& v);
    // Sends a frame and waits for its ACK and, when one is expected, the reply frame.
    void exchange(const QByteArray& text, bool reply);

    std::unique_ptr<PlatformHarness> harness;
    std::unique_ptr<MeasurexHost> host;
    SPCL* plugin = nullptr;
};

void TestMxSpcl::init()
{
    harness.reset(new PlatformHarness);
    host.reset(new MeasurexHost);
    QVERIFY(host->listen());
}

void TestMxSpcl::cleanup()
{
    harness.reset();
    plugin = nullptr;
    host.reset();
}

void TestMxSpcl::load(const QString& options)
{
    plugin = new SPCL;
    plugin->SetLocalPluginFileName(QStringLiteral("tarnmx-spcl.so"));
    QString name = QStringLiteral("MX1:127.0.0.1:%1").arg(host->port());
    if (!options.isEmpty())
        name += QLatin1Char(' ') + options;
    harness->registerPlugin(plugin, name);
    QTRY_VERIFY_WITH_TIMEOUT(host->hasLink(), 30000);
    QVERIFY(harness->waitForPublication(QStringLiteral("MX1.QCS.Link.HeartBeat")));
}

TarnVArray TestMxSpcl::values(Publication* SPCLink::*which)
{
    TarnVArray v;
    runIn(plugin, [&] {
        Publication* p = plugin->link()->*which;
        p->RequestData(v, 0, 0);
        if (Publication::IsPlaceholder(v))
            v.clear();
    });
    return v;
}

void TestMxSpcl::store(Publication* SPCLink::*which, const TarnVArray& v)
{
    runIn(plugin, [&] {
        TarnVArray copy = v;
        (plugin->link()->*which)->Update(copy, 0, QVariant(QStringLiteral("test")));
    });
}

void TestMxSpcl::exchange(const QByteArray& text, bool reply)
{
    const int acks = host->log.count(QStringLiteral("ACK"));
    const int frames = host->frames().size();
    host->sendFrame(text);
    QTRY_COMPARE_WITH_TIMEOUT(host->log.count(QStringLiteral("ACK")), acks + 1, 30000);
    if (reply)
        QTRY_COMPARE_WITH_TIMEOUT(host->frames().size(), frames + 1, 30000);
}

void TestMxSpcl::replies_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("reply");

    QTest::newRow("status, old") << "" << R::request(0, 1, 0, 0) << "FRAME 0000000010010";
    QTest::newRow("status sub 1, old") << "" << R::request(0, 1, 0, 1) << "FRAME 01000101102";
    QTest::newRow("status sub 1, new") << "STYLE=NEW" << R::request(2, 5, 0, 1) << "FRAME 05020101102";
    QTest::newRow("bits, new") << "STYLE=NEW" << R::request(2, 5, 5, 0) << "FRAME 0502050010001";
    QTest::newRow("bits, new, swapped") << "STYLE=NEW SWAPSD=YES" << R::request(2, 5, 5, 0)
                                        << "FRAME 0205050010001";
    QTest::newRow("bits, old") << "" << R::request(2, 5, 5, 0) << "FRAME 0100050010001";
    QTest::newRow("bits sub 1, old") << "" << R::request(2, 5, 5, 1) << "FRAME 00000101102";
    QTest::newRow("function 7, new") << "STYLE=NEW" << R::request(2, 5, 7, 0) << "FRAME 05020107101";
    QTest::newRow("function 7, old, swapped") << "SWAPSD=YES" << R::request(2, 5, 7, 0) << "FRAME 00000107101";
    QTest::newRow("setpoint read") << "STYLE=NEW" << R::request(2, 5, 6, 1, 0, 1) << "FRAME 050206012009600E1";
    QTest::newRow("setpoint read, old") << "" << R::request(2, 5, 6, 1, 0, 1) << "FRAME 010006010009600E1";
    QTest::newRow("read stops at the end") << "STYLE=NEW" << R::request(2, 5, 6, 1, 1, 9) << "FRAME 05020601200E1";
    QTest::newRow("zone modes") << "STYLE=NEW" << R::request(2, 5, 6, 0, 0, 2) << "FRAME 05020600200010000FFFF";
    QTest::newRow("read sub 2") << "STYLE=NEW" << R::request(2, 5, 6, 2, 0, 1) << "FRAME 05020102102";
    QTest::newRow("read end before start") << "STYLE=NEW" << R::request(2, 5, 6, 1, 3, 1)
                                           << "FRAME 05020101102";
    QTest::newRow("read of 512 zones or more") << "STYLE=NEW" << QByteArray("02050601000ZZ") << "FRAME 05020101102";
    QTest::newRow("destination digit") << "STYLE=NEW" << R::request(0x1C, 5, 6, 0, 0, 0) << "FRAME 051C0600C0001";
}

void TestMxSpcl::replies()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, request);
    QFETCH(QString, reply);
    load(options);
    store(&SPCLink::onOffSheet, TarnVArray{true});
    store(&SPCLink::setpoints, TarnVArray{1.5, 2.25});
    store(&SPCLink::zoneAutoManual, TarnVArray{1, -4, 70000});
    exchange(request, true);
    QCOMPARE(host->frames().last(), reply);
}

// A setpoint that is not a number has no field that tells it: no made-up 0 goes to the host,
// which gets no answer to that read; reads of the good zones are answered.
void TestMxSpcl::nonFiniteNotReplied_data()
{
    QTest::addColumn<QVariant>("second");
    QTest::newRow("NaN") << QVariant(qQNaN());
    // Qt would read a text as 0 and send it as a setpoint of 0.
    QTest::newRow("a text") << QVariant(QStringLiteral("Auto"));
}

void TestMxSpcl::nonFiniteNotReplied()
{
    QFETCH(QVariant, second);
    tarl::test::MessageCapture lines("tarn.mx-spcl");
    load(QStringLiteral("STYLE=NEW"));
    store(&SPCLink::setpoints, TarnVArray{1.5, second});
    const int frames = host->frames().size();
    exchange(R::request(2, 5, 6, 1, 0, 1), false);
    exchange(R::request(2, 5, 6, 1, 0, 1), false);
    exchange(R::request(2, 5, 6, 1, 0, 0), true);
    QCOMPARE(host->frames().mid(frames), QStringList{QStringLiteral("FRAME 0502060120096")});
    QCOMPARE(lines.containing(QStringLiteral("not sent to the host: a value is not a finite number")).size(), 1);
}

// A flag that is not a finite number is no answer to status or bit requests; NaN would read
// as true. Once the flag is finite again the host gets its answer.
void TestMxSpcl::nonFiniteFlagNotReplied_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("line");
    const QString nonFinite = QStringLiteral("not sent to the host: its first value is not a finite number");
    const QString noTruth = QStringLiteral("not sent to the host: its first value is no truth value");
    QTest::newRow("status, NaN") << R::request(0, 1, 0, 0) << QVariant(qQNaN()) << "FRAME 0000000010010"
                                 << nonFinite;
    QTest::newRow("bits, infinite") << R::request(2, 5, 5, 0) << QVariant(qInf()) << "FRAME 0100050010001"
                                    << nonFinite;
    QTest::newRow("status, text nan")
        << R::request(0, 1, 0, 0) << QVariant(QStringLiteral("nan")) << "FRAME 0000000010010" << nonFinite;
    // Qt would read these texts as true and tell the host the sheet is on.
    QTest::newRow("status, text off")
        << R::request(0, 1, 0, 0) << QVariant(QStringLiteral("off")) << "FRAME 0000000010010" << noTruth;
    QTest::newRow("bits, text no")
        << R::request(2, 5, 5, 0) << QVariant(QStringLiteral("no")) << "FRAME 0100050010001" << noTruth;
}

void TestMxSpcl::nonFiniteFlagNotReplied()
{
    QFETCH(QByteArray, request);
    QFETCH(QVariant, flag);
    QFETCH(QString, reply);
    QFETCH(QString, line);
    tarl::test::MessageCapture lines("tarn.mx-spcl");
    load();
    store(&SPCLink::onOffSheet, TarnVArray{flag});
    const int frames = host->frames().size();
    exchange(request, false);
    exchange(request, false);
    store(&SPCLink::onOffSheet, TarnVArray{true});
    exchange(request, true);
    QCOMPARE(host->frames().mid(frames), QStringList{reply});
    QCOMPARE(lines.containing(line).size(), 1);
}

// A flag whose first value is missing counts as false: another plug-in that wrote the flag past
// its first element leaves no truth value there, which is no reason to leave the host unanswered.
void TestMxSpcl::missingFirstFlagCountsAsFalse_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("reply");
    // A first element never written, or written as an empty value of a type.
    QTest::addColumn<QVariant>("first");
    QTest::newRow("status") << R::request(0, 1, 0, 0) << "FRAME 0000000010000" << QVariant();
    QTest::newRow("bits") << R::request(2, 5, 5, 0) << "FRAME 0100050010000" << QVariant();
    QTest::newRow("status, empty bool") << R::request(0, 1, 0, 0) << "FRAME 0000000010000"
                                        << QVariant(QVariant::Bool);
    QTest::newRow("bits, empty double") << R::request(2, 5, 5, 0) << "FRAME 0100050010000"
                                        << QVariant(QVariant::Double);
    QTest::newRow("status, empty text") << R::request(0, 1, 0, 0) << "FRAME 0000000010000"
                                        << QVariant(QVariant::String);
}

void TestMxSpcl::missingFirstFlagCountsAsFalse()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, reply);
    load();
    QVERIFY(harness->requestUpdate(QStringLiteral("MX1.ActuatorTotalOnOffSheet"), TarnVArray{true}, 1));
    QVERIFY(harness->requestUpdate(QStringLiteral("MX1.ActuatorTotalSupervisory"), TarnVArray{true}, 1));
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::onOffSheet).size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::supervisory).size(), 2, 30000);
    QFETCH(QVariant, first);
    if (first.userType() != QMetaType::UnknownType) {
        for (const QString& name : {QStringLiteral("MX1.ActuatorTotalOnOffSheet"), QStringLiteral("MX1.ActuatorTotalSupervisory")})
            QVERIFY(harness->requestUpdate(name, TarnVArray{first}, 0));
        QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::onOffSheet).value(0).userType(), first.userType(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::supervisory).value(0).userType(), first.userType(), 30000);
    }
    exchange(request, true);
    QVERIFY2(!host->frames().isEmpty(), "the request was not answered");
    QCOMPARE(host->frames().last(), reply);
}

void TestMxSpcl::supervisoryWrite_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("stored");
    QTest::newRow("0000") << 0 << true;
    QTest::newRow("0001") << 1 << false;
}

void TestMxSpcl::supervisoryWrite()
{
    QFETCH(int, value);
    load();
    exchange(R::supervisory(0, 1, 0, value), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::supervisory).size(), 1, 30000);
    QTEST(values(&SPCLink::supervisory).at(0).toBool(), "stored");
    // The status now carries it.
    exchange(R::request(0, 1, 0, 0), true);
    QCOMPARE(host->frames().last(), value == 0 ? QStringLiteral("FRAME 0000000010001")
                                               : QStringLiteral("FRAME 0000000010000"));
    QVERIFY(host->frames().size() == 1);
}

void TestMxSpcl::supervisoryWriteWithoutAValue_data()
{
    QTest::addColumn<QByteArray>("request");
    // Destination 01, source 01, function 02, sub-function 00, then the value field.
    QTest::newRow("no value") << QByteArray("010102000");
    QTest::newRow("value cut short") << QByteArray("01010200000");
    // Read digit by digit as the code less "0", "001 " is 16 - 16 = 0.
    QTest::newRow("value with a space") << QByteArray("010102000001 ");
    // "/" and "@" read as -1 and 16: "00/@" is -16 + 16 = 0.
    QTest::newRow("value not hex") << QByteArray("0101020000/@");
}

void TestMxSpcl::supervisoryWriteWithoutAValue()
{
    QFETCH(QByteArray, request);
    load();
    exchange(R::supervisory(0, 1, 0, 1), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::supervisory), TarnVArray{false}, 30000);
    exchange(request, false);
    // The status request is handled after the write: its reply shows what the write left.
    exchange(R::request(0, 1, 0, 0), true);
    QCOMPARE(host->frames().last(), QStringLiteral("FRAME 0000000010000"));
    QCOMPARE(values(&SPCLink::supervisory), TarnVArray{false});
}

void TestMxSpcl::setpointScaling_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("destination");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("destination 2: two decimals") << "STYLE=NEW" << 2 << QVariant(300.0);
    QTest::newRow("destination 1: low 8 bits") << "STYLE=NEW" << 1 << QVariant(44);
    QTest::newRow("old style: low 8 bits") << "" << 2 << QVariant(44);
}

void TestMxSpcl::setpointScaling()
{
    QFETCH(QString, options);
    QFETCH(int, destination);
    QFETCH(QVariant, stored);
    load(options);
    exchange(R::request(destination, 1, 3, 1, 2, 2, "7530"), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::setpoints).size(), 2, 30000);
    const QVariant got = values(&SPCLink::setpoints).at(1);
    QCOMPARE(got.type(), stored.type());
    QCOMPARE(got, stored);
    // The host reads it back (multiplied by 100).
    exchange(R::request(destination, 1, 6, 1, 1, 1), true);
    QVERIFY(host->frames().last().endsWith(stored.type() == QVariant::Double ? QLatin1String("7530")
                                                                             : QLatin1String("1130")));
}

// Both kinds of setpoint may come over one link: the kind of the first write must not decide
// what a later write of the other destination stores or what the host reads back.
void TestMxSpcl::setpointsOfBothDestinations_data()
{
    QTest::addColumn<int>("firstDestination");
    QTest::addColumn<int>("laterDestination");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("bytes, then two decimals") << 1 << 2 << QVariant(300.5) << "7562";
    QTest::newRow("two decimals, then bytes") << 2 << 1 << QVariant(45) << "1194";
}

void TestMxSpcl::setpointsOfBothDestinations()
{
    QFETCH(int, firstDestination);
    QFETCH(int, laterDestination);
    QFETCH(QVariant, stored);
    QFETCH(QString, readBack);
    load(QStringLiteral("STYLE=NEW"));
    exchange(R::request(firstDestination, 1, 3, 1, 1, 2, "75307530"), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::setpoints).size(), 2, 30000);
    exchange(R::request(laterDestination, 1, 3, 1, 2, 2, "7562"), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::setpoints).at(1), stored, 30000);
    exchange(R::request(laterDestination, 1, 6, 1, 1, 1), true);
    QVERIFY2(host->frames().last().endsWith(readBack), qPrintable(host->frames().last()));
}

// Zones without a value read as 0, like those in front of the host's first write: a zone left
// without one, by the host's writes or another plug-in's, would leave every read over it
// unanswered, and the host asking for ever.
void TestMxSpcl::readOverZonesNeverWritten_data()
{
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("subFunction");
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<int>("requestIndex");
    QTest::addColumn<TarnVArray>("requested");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("reply");
    QTest::newRow("first write from zone 3")
        << 2 << 1 << QList<QByteArray>{R::request(2, 1, 3, 1, 3, 3, "7530")} << -1 << TarnVArray() << 3
        << "FRAME 010206012000000007530";
    QTest::newRow("zones 1 and 2, then zone 5")
        << 2 << 1
        << QList<QByteArray>{R::request(2, 1, 3, 1, 1, 2, "00640064"), R::request(2, 1, 3, 1, 5, 5, "00C8")}
        << -1 << TarnVArray() << 5 << "FRAME 010206012006400640000000000C8";
    QTest::newRow("whole numbers, zone 1, then zone 4")
        << 1 << 1
        << QList<QByteArray>{R::request(1, 1, 3, 1, 1, 1, "0064"), R::request(1, 1, 3, 1, 4, 4, "00C8")} << -1
        << TarnVArray() << 4 << "FRAME 01010601100640000000000C8";
    QTest::newRow("zone modes from zone 3, by another plug-in")
        << 2 << 0 << QList<QByteArray>() << 2 << TarnVArray{1, 1} << 4 << "FRAME 0102060020000000000010001";
}

void TestMxSpcl::readOverZonesNeverWritten()
{
    QFETCH(int, destination);
    QFETCH(int, subFunction);
    QFETCH(QList<QByteArray>, writes);
    QFETCH(int, requestIndex);
    QFETCH(TarnVArray, requested);
    QFETCH(int, size);
    QFETCH(QString, reply);
    load(QStringLiteral("STYLE=NEW"));
    for (const QByteArray& w : writes)
        exchange(w, false);
    Publication* SPCLink::*read = subFunction == 1 ? &SPCLink::setpoints : &SPCLink::zoneAutoManual;
    if (requestIndex >= 0)
        QVERIFY(harness->requestUpdate(QStringLiteral("MX1.ActuatorZoneAutoManualArray"), requested,
                                       requestIndex));
    QTRY_COMPARE_WITH_TIMEOUT(values(read).size(), size, 30000);
    // Indices of a read run from start, not start - 1.
    exchange(R::request(destination, 1, 6, subFunction, 0, size - 1), true);
    QVERIFY2(!host->frames().isEmpty(), "the read was not answered");
    QCOMPARE(host->frames().last(), reply);
}

void TestMxSpcl::engineeringRing()
{
    load();
    const QByteArray first = "006401F40BB8"; // 1.00, 5.00, 30.00
    exchange(R::request(0, 1, 3, 4, 1, 3, first), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::engineeringUnits).size(), 33, 30000);
    QList<double> expected;
    for (double v : {1.0, 5.0, 30.0})
        for (int c = 0; c < 11; ++c)
            expected << v;
    QCOMPARE(doubles(values(&SPCLink::engineeringUnits)), expected);
    int column = -1;
    runIn(plugin, [&] { column = plugin->link()->engineeringColumn(); });
    QCOMPARE(column, 1);

    // Sub-function 0C: the next profile goes into column 1 only.
    exchange(R::request(0, 1, 3, 12, 1, 3, "00C800C800C8"), false);
    expected[1] = expected[12] = expected[23] = 2.0;
    QTRY_COMPARE_WITH_TIMEOUT(doubles(values(&SPCLink::engineeringUnits)), expected, 30000);

    // A zero cell between two filled ones is smoothed (sub-function 12 hex).
    exchange(R::request(0, 1, 3, 18, 1, 3, "000000000000"), false);
    runIn(plugin, [&] { column = plugin->link()->engineeringColumn(); });
    QCOMPARE(column, 0);
    QCOMPARE(doubles(values(&SPCLink::engineeringUnits)), expected);

    // Column 0 again, zone 2 written as 0: its cell lies between two filled ones and takes
    // their mean.
    exchange(R::request(0, 1, 3, 4, 1, 3, "00C8000000C8"), false);
    TarnVArray got;
    QTRY_VERIFY_WITH_TIMEOUT((got = values(&SPCLink::engineeringUnits), got.at(0).toDouble() == 2.0), 30000);
    QCOMPARE(got.at(22).toDouble(), 2.0);
    QCOMPARE(got.at(11).toDouble(), 1.5);
}

// A write that starts at a later zone lands in that zone's cells and leaves the zones in front
// of it as they are.
void TestMxSpcl::engineeringRingFromALaterZone()
{
    load();
    exchange(R::request(0, 1, 3, 4, 1, 3, "006401F40BB8"), false); // 1.00, 5.00, 30.00
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::engineeringUnits).size(), 33, 30000);
    QList<double> expected;
    for (double v : {1.0, 5.0, 30.0})
        for (int c = 0; c < 11; ++c)
            expected << v;
    // Zone 2 alone, column 1.
    exchange(R::request(0, 1, 3, 4, 2, 2, "02BC"), false); // 7.00
    expected[12] = 7.0;
    QTRY_COMPARE_WITH_TIMEOUT(doubles(values(&SPCLink::engineeringUnits)), expected, 30000);
    // Zones 4 and 5, past what is held: their rings are filled whole after the three there.
    exchange(R::request(0, 1, 3, 4, 4, 5, "00640064"), false); // 1.00, 1.00
    for (int c = 0; c < 22; ++c)
        expected << 1.0;
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::engineeringUnits).size(), 55, 30000);
    QCOMPARE(doubles(values(&SPCLink::engineeringUnits)), expected);
}

void TestMxSpcl::smoothingNearTheLimits_data()
{
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<double>("smoothed");

    const double huge = std::numeric_limits<double>::max();
    QTest::newRow("largest doubles") << huge << huge << huge;
    QTest::newRow("largest of both signs") << huge << -huge << 0.0;
    QTest::newRow("one neighbour infinite") << qInf() << 1.0 << 0.0;
    QTest::newRow("infinities of both signs") << qInf() << -qInf() << 0.0;
}

// The cells around a zero come from other plug-ins too: their mean must neither overflow to an
// infinity nor turn an infinity into NaN; a zero without two finite neighbours stays as written.
void TestMxSpcl::smoothingNearTheLimits()
{
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(double, smoothed);
    load();
    TarnVArray held;
    for (int c = 0; c < 33; ++c)
        held << 1.0;
    held[10] = before; // zone 1, last column
    held[12] = after;  // zone 2, column 1
    store(&SPCLink::engineeringUnits, held);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::engineeringUnits).size(), 33, 30000);
    // Column 0 of zone 2 written as 0, between the two cells above.
    exchange(R::request(0, 1, 3, 4, 1, 3, "00C8000000C8"), false);
    TarnVArray got;
    QTRY_VERIFY_WITH_TIMEOUT((got = values(&SPCLink::engineeringUnits), got.at(0).toDouble() == 2.0), 30000);
    QCOMPARE(got.at(11).toDouble(), smoothed);
}

void TestMxSpcl::heartBeatAndEnq()
{
    load();
    TarnVArray beat = harness->waitForValue(QStringLiteral("MX1.QCS.Link.HeartBeat"),
                                            [](const TarnVArray& v, int) { return v.size() == 1; });
    QCOMPARE(beat.value(0).toInt(), 0);
    host->sendEnq();
    QTRY_COMPARE_WITH_TIMEOUT(host->log, QStringList{QStringLiteral("ACK")}, 30000);
    for (int i = 0; i < 5; ++i)
        host->sendFrame(R::supervisory(0, 1, 0, 1));
    QTRY_COMPARE_WITH_TIMEOUT(host->log.count(QStringLiteral("ACK")), 6, 30000);
    beat = harness->waitForValue(QStringLiteral("MX1.QCS.Link.HeartBeat"),
                                 [](const TarnVArray& v, int) { return v.value(0).toInt() == 5; });
    QCOMPARE(beat.value(0).toInt(), 5);
}

// The heart beat counts the frames the link accepted; a value written into it from outside would
// tell every reader of a link alive (or dead) that says otherwise.
void TestMxSpcl::heartBeatWrittenByTheLinkAlone()
{
    load();
    Publication* beat = nullptr;
    runIn(plugin, [&] { beat = plugin->link()->heartBeat; });
    QVERIFY(beat);
    auto taken = std::make_shared<std::atomic<int>>(0);
    auto refused = std::make_shared<std::atomic<int>>(0);
    connect(beat, &Publication::RequestedUpdateCompleted, beat, [taken] { ++*taken; }, Qt::DirectConnection);
    connect(beat, &Publication::RequestedUpdateRejected, beat, [refused] { ++*refused; }, Qt::DirectConnection);
    QVERIFY(harness->requestUpdate(QStringLiteral("MX1.QCS.Link.HeartBeat"), TarnVArray{999}, 0));
    QTRY_VERIFY_WITH_TIMEOUT(*taken + *refused > 0, 30000);
    QCOMPARE(int(*taken), 0);
    QCOMPARE(values(&SPCLink::heartBeat).value(0).toInt(), 0);
    // The link itself goes on counting.
    exchange(R::supervisory(0, 1, 0, 1), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::heartBeat).value(0).toInt(), 1, 30000);
}

void TestMxSpcl::lowerCase()
{
    load(QStringLiteral("STYLE=NEW"));
    store(&SPCLink::zoneAutoManual, TarnVArray{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB, 0xCD});
    host->sendCheckedUpperCase(QByteArray("0c0a060000a0b"));
    QTRY_COMPARE_WITH_TIMEOUT(host->frames().size(), 1, 30000);
    QCOMPARE(host->frames().last(), QStringLiteral("FRAME 0A0C0600C00AB00CD"));
}

// A setpoint write in lower case lands when the host checked its upper-case form; a check over
// the bytes as sent is wrong (one letter: the two check bytes differ) and gets NAK.
void TestMxSpcl::lowerCaseWriteLands_data()
{
    QTest::addColumn<bool>("checkedUpperCase");
    QTest::newRow("checked as sent") << false;
    QTest::newRow("checked over the upper-case form") << true;
}

void TestMxSpcl::lowerCaseWriteLands()
{
    QFETCH(bool, checkedUpperCase);
    load(QStringLiteral("STYLE=NEW"));
    const QByteArray text = R::request(2, 1, 3, 1, 1, 1, "0a28");
    QVERIFY(R::frame(text).back() != R::frame(text.toUpper()).back());
    if (checkedUpperCase)
        host->sendCheckedUpperCase(text);
    else
        host->sendFrame(text);
    if (!checkedUpperCase) {
        QTRY_COMPARE_WITH_TIMEOUT(host->log.count(QStringLiteral("NAK")), 1, 30000);
        QVERIFY(!host->log.contains(QStringLiteral("ACK")));
        QVERIFY(values(&SPCLink::setpoints).isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(host->log.count(QStringLiteral("ACK")), 1, 30000);
    QVERIFY(!host->log.contains(QStringLiteral("NAK")));
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::setpoints).size(), 1, 30000);
    QCOMPARE(values(&SPCLink::setpoints).at(0).toDouble(), 26.0);
}

void TestMxSpcl::ignoredWrites_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("start 0") << R::request(2, 1, 3, 1, 0, 1, "00640064");
    QTest::newRow("end before start") << R::request(2, 1, 3, 1, 3, 1, "00640064");
    QTest::newRow("data short") << R::request(2, 1, 3, 1, 1, 3, "00640064");
    QTest::newRow("512 zones") << QByteArray("02010301000ZZ") + QByteArray(4 * 800, '1');
    QTest::newRow("other sub-function") << R::request(2, 1, 3, 7, 1, 1, "0064");
    // Read digit by digit as the code less "0", these would be setpoints of 1004.87 and -1.76.
    QTest::newRow("setpoint data not hex") << R::request(2, 1, 3, 1, 2, 2, "GGGG");
    QTest::newRow("setpoint data with a space") << R::request(2, 1, 3, 1, 2, 3, "0064 100");
    QTest::newRow("profile data not hex") << R::request(2, 1, 3, 4, 1, 2, "0064:064");
}

void TestMxSpcl::ignoredWrites()
{
    QFETCH(QByteArray, request);
    load(QStringLiteral("STYLE=NEW"));
    exchange(request, false);
    // A write that is acted upon after it would show in the same order.
    exchange(R::request(2, 1, 3, 1, 1, 1, "0A28"), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::setpoints).size(), 1, 30000);
    QCOMPARE(values(&SPCLink::setpoints).at(0).toDouble(), 26.0);
    QCOMPARE(values(&SPCLink::engineeringUnits), TarnVArray());
    QCOMPARE(host->frames(), QStringList());
}

void TestMxSpcl::hostFaults()
{
    load();
    // A wrong check byte: NAK, nothing stored.
    host->sendWrongCheck(R::request(0, 1, 3, 1, 1, 1, "0064"));
    QTRY_COMPARE_WITH_TIMEOUT(host->log, QStringList{QStringLiteral("NAK")}, 30000);
    // 4000 bytes without ETX go unanswered; the frame after them is taken.
    host->sendRaw(QByteArray(1, '\x02') + QByteArray(4000, '7'));
    host->sendFrame(R::request(0, 1, 3, 1, 1, 1, "0064"));
    QTRY_COMPARE_WITH_TIMEOUT(host->log, (QStringList{QStringLiteral("NAK"), QStringLiteral("ACK")}), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::setpoints).value(0).toInt(), 1, 30000);
    // A dropped line: the link connects again and goes on.
    host->dropLink();
    QTRY_VERIFY_WITH_TIMEOUT(host->hasLink(), 30000);
    QCOMPARE(host->connections(), 2);
    exchange(R::request(0, 1, 0, 0), true);
    QCOMPARE(host->frames().last(), QStringLiteral("FRAME 0000000010000"));
}

// A host that reads every answer sends a long run of read requests back to back: each is
// acknowledged and answered, though the answers of one read run to far more than the requests.
void TestMxSpcl::burstOfReadRequests()
{
    load();
    TarnVArray held;
    for (int i = 0; i < 256; ++i)
        held.append(1.5);
    store(&SPCLink::setpoints, held);
    constexpr int requests = 1100; // some 1100 kB of answers
    QByteArray burst;
    for (int i = 0; i < requests; ++i)
        burst += R::frame(R::request(0, 1, 6, 1, 0, 255));
    host->sendRaw(burst);
    QTRY_COMPARE_WITH_TIMEOUT(host->frames().size(), requests, 60000);
    QCOMPARE(host->log.count(QStringLiteral("ACK")), requests);
    QCOMPARE(host->connections(), 1);
    QCOMPARE(host->frames().last(), QStringLiteral("FRAME 010006010") + QString(QStringLiteral("0096")).repeated(256));
}

void TestMxSpcl::loadTwice()
{
    load();
    bool again = true;
    runIn(plugin, [&] { again = plugin->Load(); });
    QVERIFY(!again);
    QCOMPARE(host->connections(), 1);
}

// The ACK and the reply to a request taken just before unload reach the host.
void TestMxSpcl::replyJustBeforeUnloadIsSent()
{
    load();
    // Answered once, the link is up on both ends.
    exchange(R::request(0, 1, 0, 0), true);
    runIn(plugin, [this] {
        plugin->link()->receiveBytes(R::frame(R::request(0, 1, 0, 0)));
        plugin->Unload();
    });
    QTRY_COMPARE_WITH_TIMEOUT(host->log.count(QStringLiteral("ACK")), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(
        host->frames(),
        (QStringList{QStringLiteral("FRAME 0000000010000"), QStringLiteral("FRAME 0000000010000")}), 30000);
}

void TestMxSpcl::echoingLine_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("reply");
    QTest::newRow("status") << "" << R::request(0, 1, 0, 0) << "FRAME 0000000010010";
    QTest::newRow("status bits") << "" << R::request(0, 1, 5, 0) << "FRAME 0100050010001";
    QTest::newRow("status bits, new") << "STYLE=NEW" << R::request(2, 5, 5, 0) << "FRAME 0502050010001";
    QTest::newRow("setpoint read") << "" << R::request(0, 1, 6, 1, 0, 1) << "FRAME 010006010009600E1";
    QTest::newRow("unsupported function") << "" << R::request(0, 1, 7, 0) << "FRAME 00000107101";
}

// A line that gives back what the link sends (a two-wire line whose server hears its own
// transmissions) hands the link each of its replies as a well-formed frame: taken as a request,
// it would be answered with the same reply, which comes back again, without end.
void TestMxSpcl::echoingLine()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, request);
    QFETCH(QString, reply);
    load(options);
    store(&SPCLink::onOffSheet, TarnVArray{true});
    store(&SPCLink::setpoints, TarnVArray{1.5, 2.25});
    host->setEcho(true);
    exchange(request, true);
    // The echo of that reply went out on the connection before this request: anything the link
    // made of it has come to the host before the answer to this one.
    exchange(request, true);
    const QString ack = QStringLiteral("ACK");
    QCOMPARE(host->log, (QStringList{ack, reply, ack, reply}));
    QCOMPARE(values(&SPCLink::heartBeat).value(0).toInt(), 2);
}

void TestMxSpcl::requestAlikeAnEarlierReply_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("reply");
    // With the address fields kept in their order, a reply can read as the request it answers:
    // the host's digit 1 and the bits 0000 where the request has start and end.
    QTest::newRow("status bits, swapped") << "STYLE=NEW SWAPSD=YES" << QByteArray("0205050010000")
                                          << "FRAME 0205050010000";
    // Zone 0 of the modes holds 0; the host's digit is its destination.
    QTest::newRow("zone mode read, swapped") << "STYLE=NEW SWAPSD=YES" << QByteArray("0205060020000")
                                             << "FRAME 0205060020000";
}

// A host asking the same again, on a line that gives nothing back, is answered every time: its
// request is no echo of the link's own reply, though it reads the same.
void TestMxSpcl::requestAlikeAnEarlierReply()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, request);
    QFETCH(QString, reply);
    load(options);
    store(&SPCLink::zoneAutoManual, TarnVArray{0});
    const QString ack = QStringLiteral("ACK");
    QStringList expected;
    for (int i = 0; i < 3; ++i) {
        exchange(request, true);
        expected << ack << reply;
        QCOMPARE(host->log, expected);
    }
    QCOMPARE(values(&SPCLink::heartBeat).value(0).toInt(), 3);
}

// A line dropped in the middle of a frame: what came before the drop is no part of what comes
// after it. The rest of the cut frame, arriving on the new connection, is dropped as bytes
// outside a frame; the next whole frame is taken.
void TestMxSpcl::frameCutByADroppedLine()
{
    load();
    const QByteArray cut = R::frame(R::request(0, 1, 3, 1, 1, 1, "00C8"));
    // The first half of a frame is there; the line drops before the rest.
    tarl::test::MessageCapture lines("tarn.mx-spcl");
    host->sendRaw(cut.left(8));
    QTRY_VERIFY_WITH_TIMEOUT(!lines.containing(QStringLiteral("TCP link 8 byte(s) available")).isEmpty(), 30000);
    host->dropLink();
    QTRY_VERIFY_WITH_TIMEOUT(host->hasLink(), 30000);
    host->sendRaw(cut.mid(8));
    exchange(R::request(0, 1, 3, 1, 1, 1, "012C"), false);
    QCOMPARE(host->log, QStringList{QStringLiteral("ACK")});
    QCOMPARE(values(&SPCLink::setpoints).value(0).toInt(), 3);
    QCOMPARE(values(&SPCLink::heartBeat).value(0).toInt(), 1);
}

// The host and another plug-in write the same setpoints in turn, the other plug-in with a longer
// array holding a NaN and later a huge value, the host from both destinations, and the link is
// restarted as SCL in between: every read answers from what stands at that moment, the NaN is
// never sent, and no zone of the longer array is lost.
void TestMxSpcl::setpointsAmidAnOutsideWriterAndARestart()
{
    tarl::test::MessageCapture lines("tarn.mx-spcl");
    load(QStringLiteral("STYLE=NEW"));
    const QString name = QStringLiteral("MX1.ActuatorSetpointArray");
    exchange(R::request(2, 1, 3, 1, 1, 2, "009600E1"), false); // 1.50, 2.25
    QTRY_COMPARE_WITH_TIMEOUT(doubles(values(&SPCLink::setpoints)), (QList<double>{1.5, 2.25}), 30000);

    QVERIFY(harness->requestUpdate(name, TarnVArray{1.5, qQNaN(), 3.0, 4.0}, 0));
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::setpoints).size(), 4, 30000);
    const int frames = host->frames().size();
    exchange(R::request(2, 1, 6, 1, 0, 3), false);
    // Zone 2 written by the host over the NaN: the read is answered again, all four zones kept.
    exchange(R::request(2, 1, 3, 1, 2, 2, "00C8"), false); // 2.00
    exchange(R::request(2, 1, 6, 1, 0, 3), true);
    QCOMPARE(host->frames().mid(frames), QStringList{QStringLiteral("FRAME 010206012009600C8012C0190")});
    QCOMPARE(lines.containing(QStringLiteral("not sent to the host: a value is not a finite number")).size(), 1);

    // Restarted as SCL: the host comes back to the same values.
    QSignalSpy relinked(host.get(), &MeasurexHost::linkChanged);
    runIn(plugin, [&] { plugin->link()->SlotSetToScl(); });
    QTRY_VERIFY_WITH_TIMEOUT(relinked.size() >= 2 && host->hasLink(), 30000);

    // Zone 1 as a whole number from destination 1, zone 4 huge from the other plug-in.
    exchange(R::request(1, 1, 3, 1, 1, 1, "012C"), false); // 3
    QVERIFY(harness->requestUpdate(name, TarnVArray{1e300}, 3));
    QTRY_COMPARE_WITH_TIMEOUT(doubles(values(&SPCLink::setpoints)), (QList<double>{3, 2, 3, 1e300}), 30000);
    exchange(R::request(1, 1, 6, 1, 0, 3), true);
    QCOMPARE(host->frames().last(), QStringLiteral("FRAME 010106011012C00C8012CFFFF"));
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::heartBeat), TarnVArray{6}, 30000);
}

// Another plug-in puts a NaN and a text into the ring between two profiles of the host: the next
// profile writes over them in its column, the cells beside are left as they stand, and an
// all-zero profile afterwards changes nothing but the column.
void TestMxSpcl::engineeringRingAmidAnOutsideWriter()
{
    load();
    const QString name = QStringLiteral("MX1.EngineeringUnitArray");
    exchange(R::request(0, 1, 3, 4, 1, 2, "00640064"), false); // 1.00, 1.00
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::engineeringUnits).size(), 22, 30000);
    QVERIFY(harness->requestUpdate(name, TarnVArray{qQNaN()}, 1));
    QVERIFY(harness->requestUpdate(name, TarnVArray{QStringLiteral("n/a")}, 12));
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::engineeringUnits).value(12).toString(), QStringLiteral("n/a"),
                              30000);
    exchange(R::request(0, 1, 3, 4, 1, 2, "00C8012C"), false); // 2.00, 3.00 into column 1
    QList<double> expected;
    for (int c = 0; c < 22; ++c)
        expected << 1.0;
    expected[1] = 2.0;
    expected[12] = 3.0;
    QTRY_COMPARE_WITH_TIMEOUT(doubles(values(&SPCLink::engineeringUnits)), expected, 30000);

    exchange(R::request(0, 1, 3, 4, 1, 2, "00000000"), false);
    int column = -1;
    runIn(plugin, [&] { column = plugin->link()->engineeringColumn(); });
    QCOMPARE(column, 0);
    QCOMPARE(doubles(values(&SPCLink::engineeringUnits)), expected);
    exchange(R::request(0, 1, 3, 4, 1, 2, "01F401F4"), false); // 5.00 into column 0
    expected[0] = expected[11] = 5.0;
    QTRY_COMPARE_WITH_TIMEOUT(doubles(values(&SPCLink::engineeringUnits)), expected, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::heartBeat), TarnVArray{4}, 30000);
}

QTEST_GUILESS_MAIN(TestMxSpcl)
#include "tst_mxspcl.moc"

// A new destination restarts the link: the host there is served by the same publications, the
// ring goes on in its column and the heart beat counts on from where it stood.
void TestMxSpcl::restartOnAnotherHost()
{
    load();
    exchange(R::request(0, 1, 3, 4, 1, 2, "00640064"), false);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::heartBeat), TarnVArray{1}, 30000);
    Publication* before = nullptr;
    runIn(plugin, [&] { before = plugin->link()->engineeringUnits; });

    MeasurexHost other;
    QVERIFY(other.listen());
    QSignalSpy dropped(host.get(), &MeasurexHost::linkChanged);
    runIn(plugin, [&] {
        plugin->link()->SlotChangeDestination(QStringLiteral("127.0.0.1:%1").arg(other.port()));
    });
    QTRY_VERIFY_WITH_TIMEOUT(other.hasLink(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!host->hasLink(), 30000);

    const int acks = other.log.count(QStringLiteral("ACK"));
    other.sendFrame(R::request(0, 1, 3, 4, 1, 2, "00C800C8"));
    QTRY_COMPARE_WITH_TIMEOUT(other.log.count(QStringLiteral("ACK")), acks + 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(values(&SPCLink::heartBeat), TarnVArray{2}, 30000);
    Publication* after = nullptr;
    int column = -1;
    runIn(plugin, [&] {
        after = plugin->link()->engineeringUnits;
        column = plugin->link()->engineeringColumn();
    });
    QCOMPARE(after, before);
    QCOMPARE(column, 2);
    const TarnVArray ring = values(&SPCLink::engineeringUnits);
    QCOMPARE(ring.size(), 22);
    QCOMPARE(ring.at(0).toDouble(), 1.0);
    QCOMPARE(ring.at(1).toDouble(), 2.0);
    QCOMPARE(ring.at(12).toDouble(), 2.0);

    // The host there reads what this one wrote.
    other.sendFrame(R::request(0, 1, 0, 0));
    QTRY_COMPARE_WITH_TIMEOUT(other.frames().size(), 1, 30000);
}

// The serial-device server goes away for several reconnect periods (every attempt refused) and
// comes back on its port: the link finds it again, and the first frame there is answered, a
// frame cut by the loss notwithstanding.
void TestMxSpcl::serverGoneAndBack()
{
    load();
    exchange(R::request(0, 1, 3, 1, 1, 1, "0064"), false);
    const quint16 port = host->port();
    tarl::test::MessageCapture lines("tarn.mx-spcl");
    host->sendRaw(R::frame(R::request(0, 1, 3, 1, 1, 1, "00C8")).left(6));
    QTRY_VERIFY_WITH_TIMEOUT(!lines.containing(QStringLiteral("TCP link 6 byte(s) available")).isEmpty(), 30000);
    host.reset();
    // Attempts go on at their period while nobody listens.
    QTRY_VERIFY_WITH_TIMEOUT(lines.containing(QStringLiteral("trying to connect to 127.0.0.1:%1").arg(port)).size() >= 2,
                             30000);
    host.reset(new MeasurexHost);
    QVERIFY(host->listen(port));
    QTRY_VERIFY_WITH_TIMEOUT(host->hasLink(), 30000);
    exchange(R::request(0, 1, 0, 0), true);
    QCOMPARE(host->log.first(), QStringLiteral("ACK"));
    QCOMPARE(host->frames().last(), QStringLiteral("FRAME 0000000010000"));
    QCOMPARE(values(&SPCLink::setpoints).value(0).toInt(), 1);
}
