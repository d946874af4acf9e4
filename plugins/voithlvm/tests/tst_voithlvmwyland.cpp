// The Wyland protocol of the link without a socket: the assembly of reply lines from pieces,
// every reply label's handler, the setpoint and preset lines, the movement simulation, and the
// receiver under 100 KB of random bytes. The link runs in-process as a Wyland system of 32
// zones whose lines are tapped instead of written.

#include "ringtestutil.h"

#include <cmath>

#include <QRandomGenerator>
#include <QTimer>

using namespace lvmtest;
using tarl::BridgePublication;
using tarl::test::PlatformHarness;

namespace {

// Settings both for the plugin loads and for the state that reset restores, so the 14 here and the
// actuatorSystem value in reset have to stay the same. initTestCase checks through IsWylandSystem
// that this value selects the Wyland handling.
QVariantMap wylandSettings(int zones)
{
    return QVariantMap{{QStringLiteral(".Setup.ActuatorSystem"), 14},
                       {QStringLiteral(".Setup.NbrZones"), zones},
                       {QStringLiteral(".Link.Settings"), QString()}};
}

// Back to a known state between rows: every zone OK, enabled, at 0; no alarms, no flags.
void reset(VoithLvmInstance* lvm)
{
    // The arrays are filled up to the loaded zone count, so the same helper would fit an instance
    // of another size. The tables below are written for 32 zones in 4 slaves of 8.
    const int n = lvm->nbrZones;
    tarl::FillZoneArray(lvm->actStatus, n, 2);
    tarl::FillZoneArray(lvm->modeActuatorDisable, n, false);
    // Marks the zones that the link itself disabled, as opposed to those in modeActuatorDisable
    // that somebody else did. The reply O.K. re-enables a zone only where this flag is set.
    tarl::FillZoneArray(lvm->linkDisabled, n, false);
    // Listed and known are both true for each zone, as if a full position list had been read. A
    // zone that a list leaves out gets no setpoint, so rows about plain setpoint moves would send
    // nothing without these two fills.
    tarl::FillZoneArray(lvm->positionListed, n, true);
    tarl::FillZoneArray(lvm->positionKnown, n, true);
    tarl::FillZoneArray(lvm->actPosition, n, 0.0);
    tarl::FillZoneArray(lvm->actRawPosition, n, 0.0);
    tarl::FillZoneArray(lvm->setPosition, n, 0.0);
    tarl::FillZoneArray(lvm->setWritePosition, n, 0.0);
    tarl::FillZoneArray(lvm->actNbrRetries, n, 0);
    tarl::FillZoneArray(lvm->activeCommand, n, 0);
    tarl::FillZoneArray(lvm->actTemperature, n, 0.0);
    tarl::FillZoneArray(lvm->alarmData, tarl::VoithLvmCommon::AlarmDataSize, 0);
    std::memset(lvm->temperatureSamples, 0, sizeof(lvm->temperatureSamples));
    std::memset(lvm->temperatureSampleIndex, 0, sizeof(lvm->temperatureSampleIndex));
    // A row may end inside a line or in the middle of skipping an over-long one. Without clearing
    // the buffer and the skip flag, the first bytes of the next row would be joined to that rest
    // or thrown away.
    lvm->receiveBuffer.clear();
    lvm->skipToLineFeed = false;
    lvm->overlongLines = 0;
    lvm->actuatorAutoEnable = true;
    lvm->simulationMode = false;
    // The scale behind the hexadecimal values in the tables: position = (wire value - 0x8000) /
    // slope - offset. 8000 gives 0 / 100 - 20 = -20, and 8FA0 gives 4000 / 100 - 20 = 20. Changing
    // slope or offset here changes nearly every expected position and sent line below.
    lvm->positionSlope = 100.0;
    lvm->positionOffset = 20.0;
    lvm->positionDeadBand = 0.1;
    // A setpoint further away than this is approached in steps of 10 units. From position 20
    // towards 50 the link sends 30, which is (30 + 20) * 100 = 5000, or 9388 on the wire.
    lvm->positionDeltaMax = 10.0;
    lvm->positionNbrRetries = 5;
    // While this is true, the next confirmed position list also overwrites the setpoints of the
    // zones it lists. Rows that set their own setpoints and then read a list turn it off with
    // "first=0".
    lvm->firstFeedbacks = true;
    // The positions set below stand for positions read and confirmed.
    lvm->positionsConfirmed = true;
    lvm->positionsSimulated = false;
    lvm->positionListPending = false;
    lvm->feedbackChecksum = 0;
    lvm->setpointChecksum = 0;
    lvm->nakCounter = 0;
    // The simulation moves 2 units per second, so 5000 ms makes one simulated poll worth 10 units.
    // The rows with "!simulate" count on that step.
    lvm->simulationPollCycle = 5000;
    lvm->actuatorSystem = 14;
    lvm->waitCommand = 21;
    lvm->waitCommand2 = 21;
    lvm->state = 0;
    // The published values are kept apart from the arrays above and have to be cleared as well.
    // Otherwise a "pub[...]" check could pass on a value published by an earlier row, and rows
    // expecting 0,0 because nothing was published would depend on the row order.
    for (BridgePublication* p : lvm->allPublications()) {
        const QString name = relativeOf(lvm, p->getName());
        if (name.startsWith(QLatin1String(".Act.")) || name.startsWith(QLatin1String(".Mode.")) ||
            name == QLatin1String(".AlarmData") || name.startsWith(QLatin1String(".Set."))) {
            // The present values are read first so that each element keeps its type: booleans
            // become false, reals 0.0, texts stay as they are and the rest becomes the integer 0.
            // The element count stays the same too.
            TarnVArray v;
            p->RequestData(v, 0, 0);
            for (QVariant& x : v)
                x = x.userType() == QMetaType::Bool ? QVariant(false)
                    : x.userType() == QMetaType::Double
                        ? QVariant(0.0)
                        : QVariant(x.userType() == QMetaType::QString ? x : QVariant(0));
            p->Update(v, 0, QStringLiteral("test"));
        }
    }
}

// Renders what a client of the publication would see, which may differ from the internal array
// until the link publishes it. A name that does not exist gives "-" instead of a null access, so a
// mistyped check fails with a readable difference.
QString publishedOf(VoithLvmInstance* lvm, const QString& relative)
{
    BridgePublication* p = lvm->publication(relative);
    if (!p)
        return QStringLiteral("-");
    TarnVArray v;
    p->RequestData(v, 0, 0);
    return render(v);
}

// Both ends are counted from 0 and included: from 0 to 1 of "-20,20,50" gives "-20,20".
QString sectionOf(const QString& list, int from, int to)
{
    return list.section(QLatin1Char(','), from, to);
}

// Applies one preparation "key=value" or "key[zone]=value".
void prepare(VoithLvmInstance* lvm, const QString& item)
{
    // Only the first "=" separates key and value, and the zone is what stands between "[" and the
    // closing bracket. "write[1]=400" gives the name write, zone 1 and the value 400.
    const QString key = item.section(QLatin1Char('='), 0, 0);
    const QString value = item.section(QLatin1Char('='), 1);
    const QString name = key.section(QLatin1Char('['), 0, 0);
    // Items without brackets, such as "slope=-40", get zone -1, which the branches for single
    // settings do not use. The branches for zone arrays index with it directly, so their items
    // must name a zone that exists.
    const int zone =
        key.contains(QLatin1Char('[')) ? key.section(QLatin1Char('['), 1).chopped(1).toInt() : -1;
    // The values go straight into the instance, past its update handlers, so nothing is published
    // or recalculated by a preparation. An unknown name ends in QFAIL, which records the failure
    // and leaves only this function; the rest of the row still runs.
    if (name == QLatin1String("status"))
        lvm->actStatus[zone] = value.toInt();
    else if (name == QLatin1String("disabled"))
        lvm->modeActuatorDisable[zone] = value.toInt() != 0;
    else if (name == QLatin1String("linkdisabled"))
        lvm->linkDisabled[zone] = value.toInt() != 0;
    else if (name == QLatin1String("pos"))
        lvm->actPosition[zone] = value.toDouble();
    else if (name == QLatin1String("set"))
        lvm->setPosition[zone] = value.toDouble();
    else if (name == QLatin1String("write"))
        lvm->setWritePosition[zone] = value.toDouble();
    else if (name == QLatin1String("retries"))
        lvm->actNbrRetries[zone] = value.toInt();
    else if (name == QLatin1String("active"))
        lvm->activeCommand[zone] = value.toInt();
    else if (name == QLatin1String("auto"))
        lvm->actuatorAutoEnable = value.toInt() != 0;
    else if (name == QLatin1String("sim"))
        lvm->simulationMode = value.toInt() != 0;
    else if (name == QLatin1String("slope"))
        lvm->positionSlope = value.toDouble();
    else if (name == QLatin1String("offset"))
        lvm->positionOffset = value.toDouble();
    else if (name == QLatin1String("nbrretries"))
        lvm->positionNbrRetries = value.toInt();
    else if (name == QLatin1String("deadband"))
        lvm->positionDeadBand = value.toDouble();
    else if (name == QLatin1String("confirmed"))
        lvm->positionsConfirmed = value.toInt() != 0;
    else if (name == QLatin1String("first"))
        lvm->firstFeedbacks = value.toInt() != 0;
    else if (name == QLatin1String("system"))
        lvm->actuatorSystem = value.toInt();
    else if (name == QLatin1String("target"))
        lvm->moveTarget[zone] = value.toDouble();
    else
        QFAIL(qPrintable(QStringLiteral("unknown preparation %1").arg(item)));
}

// What a check "key=expected" reads.
QString probe(VoithLvmInstance* lvm, const QString& key, const QStringList& sent, bool result)
{
    // The text in brackets is an index, a range, a publication with its range or a log text,
    // depending on the name. It is taken from the first "[" on and loses its last character, the
    // closing bracket.
    const QString name = key.section(QLatin1Char('['), 0, 0);
    const QString arg =
        key.contains(QLatin1Char('[')) ? key.section(QLatin1Char('['), 1).chopped(1) : QString();
    // A single index stands for a range of one, so "status[3]" reads 3 to 3. For keys whose
    // argument is a text these two numbers mean nothing and are not used.
    const int from = arg.section(QLatin1Char('-'), 0, 0).toInt();
    const int to = arg.contains(QLatin1Char('-')) ? arg.section(QLatin1Char('-'), 1).toInt() : from;
    if (name == QLatin1String("status"))
        return sectionOf(renderArray(lvm->actStatus), from, to);
    // Gives the numbers of the disabled zones instead of a list of flags, so "disabled=10" says
    // that zone 10 and no other is disabled, and "disabled=" that none is.
    if (name == QLatin1String("disabled")) {
        QStringList zones;
        for (int z = 0; z < lvm->modeActuatorDisable.size(); ++z)
            if (lvm->modeActuatorDisable[z])
                zones << QString::number(z);
        return zones.join(QLatin1Char(','));
    }
    // Hexadecimal without a prefix, as the alarm words are bit masks: "alarm[0]=800" means 0x800.
    // Index 0 is the link's own word, a zone has its number plus 1, and a slave has 501 plus its
    // number.
    if (name == QLatin1String("alarm"))
        return QString::number(lvm->alarmData[from], 16);
    if (name == QLatin1String("pos"))
        return sectionOf(renderArray(lvm->actPosition), from, to);
    if (name == QLatin1String("raw"))
        return sectionOf(renderArray(lvm->actRawPosition), from, to);
    // For positions that contain random jitter and therefore have no exact expected value; the
    // check only asks that none became infinite or not a number.
    if (name == QLatin1String("finite")) {
        bool all = true;
        for (int z = from; z <= to && z < lvm->actPosition.size(); ++z)
            all = all && std::isfinite(lvm->actPosition[z]);
        return all ? QStringLiteral("yes") : QStringLiteral("no");
    }
    if (name == QLatin1String("set"))
        return sectionOf(renderArray(lvm->setPosition), from, to);
    if (name == QLatin1String("retries"))
        return sectionOf(renderArray(lvm->actNbrRetries), from, to);
    if (name == QLatin1String("temp"))
        return sectionOf(renderArray(lvm->actTemperature), from, to);
    if (name == QLatin1String("fbsum"))
        return QString::number(lvm->feedbackChecksum, 16);
    if (name == QLatin1String("setsum"))
        return QString::number(lvm->setpointChecksum, 16);
    if (name == QLatin1String("master"))
        return QString::number(lvm->actMasterSwitches);
    if (name == QLatin1String("slaves"))
        return QString::number(lvm->actNbrSlaves);
    if (name == QLatin1String("switches"))
        return sectionOf(renderArray(lvm->actSlaveSwitches), from, to);
    if (name == QLatin1String("bus"))
        return sectionOf(renderArray(lvm->actBusTimeouts), from, to);
    if (name == QLatin1String("nak"))
        return QString::number(lvm->nakCounter);
    // The number of the label recognised in the last line handled. 21 is the number an unknown
    // line gets, which is also what reset writes into the two wait commands.
    if (name == QLatin1String("id"))
        return QString::number(int(lvm->replyChar));
    if (name == QLatin1String("ready"))
        return QString::number(int(lvm->actuatorsReady));
    // The tapped lines in sending order, joined by "|" and with CR and LF spelled out. An empty
    // value means that nothing was sent.
    if (name == QLatin1String("sent"))
        return sent.join(QLatin1Char('|'));
    if (name == QLatin1String("result"))
        return QString::number(int(result));
    // The argument is "name@from-to". Unlike the plain ranges above, the end has no default here,
    // so a single element is written with both ends, as in "@3-3".
    if (name == QLatin1String("pub"))
        return sectionOf(publishedOf(lvm, arg.section(QLatin1Char('@'), 0, 0)),
                         arg.section(QLatin1Char('@'), 1, 1).section(QLatin1Char('-'), 0, 0).toInt(),
                         arg.section(QLatin1Char('@'), 1, 1).section(QLatin1Char('-'), 1, 1).toInt());
    // Asks whether a captured trace contains the text, not how often. The text must not contain
    // "=", because run takes the key of a check only up to the first one.
    if (name == QLatin1String("log"))
        return TraceCapture::with(arg).isEmpty() ? QStringLiteral("no") : QStringLiteral("yes");
    return QStringLiteral("unknown check %1").arg(key);
}

// Replaces "\r" and "\n" written in a table by the characters.
QByteArray bytesOf(const QString& text)
{
    // Works on the two visible characters backslash and r or n, so that rows stay readable in the
    // test output. Latin-1 turns each character up to 0xFF into exactly one byte, which lets a row
    // carry 8-bit bytes and a NUL unchanged.
    QString t = text;
    t.replace(QLatin1String("\\r"), QLatin1String("\r")).replace(QLatin1String("\\n"), QLatin1String("\n"));
    return t.toLatin1();
}

} // namespace

class TestVoithLvmWyland : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void lineAssembly_data();
    void lineAssembly();
    void handlers_data();
    void handlers();
    void zoneCountIsBounded();
    void simulationFollowsTheStoredPollCycle_data();
    void simulationFollowsTheStoredPollCycle();
    void randomBytesThenValidLine();

private:
    // Shared by lineAssembly and handlers: preparations set the state, steps act on it, and checks
    // are "key=expected" texts read afterwards through probe.
    void run(const QStringList& prep, const QStringList& steps, const QStringList& checks);
    // Harness, plugin and traces are made once in initTestCase and serve all rows, which is why
    // run has to call reset before each one.
    PlatformHarness* harness = nullptr;
    VoithLvm* plugin = nullptr;
    TraceCapture* traces = nullptr;
};

void TestVoithLvmWyland::initTestCase()
{
    // Created before the harness and deleted after it, so the capture exists during the whole life
    // of the plugin, loading and unloading included.
    traces = new TraceCapture;
    harness = new PlatformHarness;
    plugin = loadWithStored(*harness, QStringLiteral("W"),
                            harness->tempPath() + QStringLiteral("/w.voithlvm.db"), {wylandSettings(32)});
    // The values are collected inside the callback and compared outside it. QCOMPARE returns from
    // the function it stands in, so within the lambda a failure would leave only the lambda and
    // the test would go on. The other tests do the same.
    QString shape;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        shape = QStringLiteral("%1 zones, %2 slaves, Wyland %3, slave publication %4")
                    .arg(lvm->nbrZones)
                    .arg(lvm->slaveCount)
                    .arg(lvm->IsWylandSystem())
                    .arg(lvm->publication(QStringLiteral(".Act.NbrSlaves")) != nullptr);
    });
    // 32 zones at 8 per slave give the 4 slaves. If this shape is wrong, the zone numbers in the
    // tables no longer fit, so the comparison fails here before any row runs.
    QCOMPARE(shape, QStringLiteral("32 zones, 4 slaves, Wyland 1, slave publication 1"));
}

void TestVoithLvmWyland::cleanupTestCase()
{
    // Only the harness and the capture are deleted; the plugin was loaded through the harness and
    // is not this class's to delete.
    delete harness;
    delete traces;
}

// Feeds the steps: a reply text is handed to the receiver byte by byte; "!write", "!preset N",
// "!simulate" and "!timeout" run the sending operations and the receive time-out.
void TestVoithLvmWyland::run(const QStringList& prep, const QStringList& steps, const QStringList& checks)
{
    // The capture has to be empty before the row acts, because checks such as "log[...]=no" cover
    // everything recorded so far. It is not cleared at the end, as lineAssembly still reads the
    // received lines after run has returned.
    TraceCapture::clear();
    QStringList actual;
    QStringList expected;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        reset(lvm);
        for (const QString& p : prep)
            prepare(lvm, p);
        // Sent lines end up in this local list through lineTap instead of going to a socket, so a
        // row can compare the exact bytes.
        QList<QByteArray> tapped;
        lvm->lineTap = &tapped;
        bool result = false;
        // The steps run in order and on the same state, so a row can play a whole exchange. Result
        // keeps what the last "!write" or "!preset" returned. The numbers given to mid are the
        // lengths of the step names with their blank, 8 for "!preset ", and have to change with
        // them.
        for (const QString& step : steps) {
            if (step == QLatin1String("!write"))
                result = lvm->WylandWriteSetpoints();
            else if (step.startsWith(QLatin1String("!preset ")))
                result = lvm->WylandPresetFeedbacks(step.mid(8).toInt());
            else if (step == QLatin1String("!simulate"))
                lvm->WylandSimulateFeedbacks();
            else if (step == QLatin1String("!timeout"))
                lvm->ReceiveTimeoutTriggered();
            else if (step.startsWith(QLatin1String("!offset ")))
                lvm->UpdateSetupPositionOffset(TarnVArray{step.mid(8).toDouble()}, 0, QVariant());
            else if (step.startsWith(QLatin1String("!slope ")))
                lvm->UpdateSetupPositionSlope(TarnVArray{step.mid(7).toDouble()}, 0, QVariant());
            else if (step.startsWith(QLatin1String("!simulation ")))
                lvm->UpdateSetupSimulationMode(TarnVArray{step.mid(12).toInt() != 0}, 0, QVariant());
            else if (step == QLatin1String("!connected"))
                lvm->ConnectedSlot();
            else if (step == QLatin1String("!interbyte"))
                actual << QStringLiteral("inter-byte time-out %1").arg(lvm->receiveTimer->interval());
            else if (step.startsWith(QLatin1String("!long ")))
                lvm->BytesReceived(QByteArray(step.mid(6).toInt(), 'x'));
            else
                lvm->BytesReceived(bytesOf(step));
        }
        // The measured interval was added to actual while the steps ran, ahead of the checks, so
        // its expected text also has to come first. One entry is added however often the step
        // occurs, so a row may use "!interbyte" only once.
        if (steps.contains(QStringLiteral("!interbyte")))
            expected << QStringLiteral("inter-byte time-out %1").arg(tarl::VoithLvmWyland::LineByteTimeoutMs);
        // The list lives only as long as this callback, while the instance is used again by the
        // next row. Leaving the pointer set would make a later send write into a destroyed list.
        lvm->lineTap = nullptr;
        // The reverse of bytesOf: CR and LF become visible again, so expected lines are written in
        // the same form as the steps.
        QStringList sent;
        for (const QByteArray& b : tapped)
            sent << QString::fromLatin1(b)
                        .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
        // Each check gives one text on either side with the same key, so a failing comparison
        // names the key as well as the value. All checks of a row are read after its last step.
        for (const QString& c : checks) {
            const QString key = c.section(QLatin1Char('='), 0, 0);
            actual << QStringLiteral("%1=%2").arg(key, probe(lvm, key, sent, result));
            expected << c;
        }
    });
    QCOMPARE(actual, expected);
}

void TestVoithLvmWyland::lineAssembly_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("received");
    QTest::addColumn<QStringList>("checks");
    // The received lines as the link logs them (trimmed); unknown lines show their bytes.
    QTest::newRow("pieces make one line")
        << QStringList{"O.", "K", ".\\r", "\\n"} << QStringList{"O.K."} << QStringList{"id=16"};
    // LF ends a line but CR stays in it, so the dump of this unknown line ends in 0D although the
    // logged text is trimmed.
    QTest::newRow("carriage return is part of the line")
        << QStringList{"abc\\r\\n"} << QStringList{"abc"}
        << QStringList{"id=21", "log[hex: 61,62,63,0D,]=yes"};
    // A line consisting of CR alone is dropped without a log entry. If it stayed in the buffer,
    // the next line would begin with CR and Halt would not be found at its start.
    QTest::newRow("bare CR LF does not prefix the next line")
        << QStringList{"\\r\\n", "Halt\\r\\n"} << QStringList{"Halt"} << QStringList{"id=11", "alarm[0]=0"};
    QTest::newRow("short fragment before LF is dropped")
        << QStringList{"x\\n", "Mot-AUS\\r\\n"} << QStringList{"Mot-AUS"} << QStringList{"id=3"};
    // The 1500 bytes exceed the limit of 1024 without any line feed. The link then ignores
    // everything up to the next line feed, so the CR LF in the second step ends the skipping and
    // Halt is read as a fresh line.
    QTest::newRow("over-long line is dropped up to its line feed")
        << QStringList{"!long 1500", "\\r\\n", "Halt\\r\\n"} << QStringList{"Halt"}
        << QStringList{"id=11", "log[line longer than 1024 bytes]=yes"};
    // The LF is missing, so Halt never counts as received. The interval is read while the fragment
    // waits, which shows that the timer then runs with the time allowed between bytes. The
    // time-out drops the fragment and raises 0x30, which the later O.K. does not clear.
    QTest::newRow("line without LF ends in the receive time-out")
        << QStringList{"Halt\\r", "!interbyte", "!timeout", "O.K.\\r\\n"} << QStringList{"O.K."}
        << QStringList{"id=16", "alarm[0]=30"};
    // If "Hal" survived the reconnect, the next line would be "HalO.K." and count as unknown.
    QTest::newRow("a new connection drops what the old one left unfinished")
        << QStringList{"Hal", "!connected", "O.K.\\r\\n"} << QStringList{"O.K."} << QStringList{"id=16"};
    // One call may deliver several lines; both are handled in order, and the id is that of the
    // second.
    QTest::newRow("two lines in one piece") << QStringList{"Mot-EIN\\r\\nMot-AUS\\r\\n"}
                                            << QStringList{"Mot-EIN", "Mot-AUS"} << QStringList{"id=3"};
    // Bytes beyond ASCII and a NUL, as a line with the wrong baud rate gives them: an unknown
    // line, shown byte by byte, and the next line is read as it comes.
    QTest::newRow("8-bit bytes and a NUL")
        << QStringList{QString::fromLatin1("\xff\x00\xe9" "Halt\r\n", 9), "O.K.\\r\\n"}
        << QStringList{QString::fromLatin1("\xff\x00\xe9" "Halt", 7), "O.K."}
        << QStringList{"id=16", "log[hex: FF,00,E9,48,61,6C,74,0D,]=yes"};
}

void TestVoithLvmWyland::lineAssembly()
{
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, received);
    QFETCH(QStringList, checks);
    // No preparation is needed, so the state is exactly the one reset gives.
    run({}, pieces, checks);
    QStringList lines;
    for (const QString& l : TraceCapture::with(QStringLiteral("reply received:")))
        lines << l.section(QStringLiteral("reply received: "), 1);
    QCOMPARE(lines, received);
    // The question mark can only be replaced inside the callback. The comparison with an empty
    // text therefore also fails if the callback never ran, and otherwise shows that no row leaves
    // bytes in the buffer.
    QString left = QStringLiteral("?");
    withInstance(plugin, [&](VoithLvmInstance* lvm) { left = lvm->receiveBuffer; });
    QCOMPARE(left, QString());
}

void TestVoithLvmWyland::handlers_data()
{
    QTest::addColumn<QStringList>("prep");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("checks");

    // Reply lines.
    QTest::newRow("position list, then its check sum publishes it")
        << QStringList{} << QStringList{"Istpos :8000:8FA0\\r\\n"}
        << QStringList{"raw[0-1]=0,4000", "pos[0-1]=-20,20", "fbsum=10fa0", "pub[.Act.Position@0-1]=0,0",
                       "id=12"};
    // The sum runs over the wire values, not the positions: 0x8000 + 0x8FA0 = 0x10FA0. Only the
    // matching sum publishes the list, and as firstFeedbacks is still true it also copies the
    // positions into the setpoints.
    QTest::newRow("matching check sum publishes and initialises setpoints once")
        << QStringList{} << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA0\\r\\n"}
        << QStringList{"pub[.Act.Position@0-1]=-20,20", "pub[.Act.RawPosition@0-1]=0,4000", "set[0-1]=-20,20",
                       "pub[.Set.Position@0-1]=-20,20",
                       "log[initializing setpoints with first feedbacks..]=yes"};
    // With first=0 the same exchange publishes the positions, but the setpoint 7 stays although
    // zone 0 is read as -20.
    QTest::newRow("later check sums leave setpoints alone")
        << QStringList{"first=0", "set[0]=7"}
        << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA0\\r\\n"}
        << QStringList{"pub[.Act.Position@0-1]=-20,20", "set[0]=7"};
    // The received sum is one too high. The positions have already been taken over internally, and
    // the publication keeps its old zeros.
    QTest::newRow("check sum mismatch keeps positions unpublished")
        << QStringList{} << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA1\\r\\n"}
        << QStringList{"pub[.Act.Position@0-1]=0,0", "pos[0-1]=-20,20",
                       "log[checksum failure, feedbacks:00010fa0, received:00010fa1]=yes"};
    // The characters after the colon stand for the slaves from 0 on. The E in third place is slave
    // 2, so zones 2 * 8 = 16 to 23 are disabled. The line also ends the run of zone 3, and the row
    // expects the disabled flags not to be published by it.
    QTest::newRow("status line disables slave 2 when not automatic")
        << QStringList{"auto=0", "status[3]=1"} << QStringList{"Stat. :..E.\\r\\n"}
        << QStringList{"disabled=16,17,18,19,20,21,22,23", "status[3]=2", "pub[.Act.Status@3-3]=2",
                       "pub[.Mode.ActuatorDisable@16-17]=false,false"};
    QTest::newRow("status line with auto enable disables nothing")
        << QStringList{} << QStringList{"Sltest:E\\r\\n"} << QStringList{"disabled=", "id=0"};
    // The digits after the star are slave and place: 12 is slave 1, place 2, so zone 1 * 8 + 2 =
    // 10. That zone is calibrating (status 6), where the motor overload is the expected end of the
    // run, so status 7 follows without an alarm.
    QTest::newRow("F01 ends a calibration run")
        << QStringList{"status[10]=6"} << QStringList{"? F01: Motorueberw.*12\\r\\n"}
        << QStringList{"status[10]=7", "alarm[11]=0", "disabled="};
    // The same line for a zone that is not calibrating gives status 3 and an alarm. Zone 10 has
    // its alarm word at index 11, and with automatic enabling off it is also disabled.
    QTest::newRow("F01 on a positioned zone is an error")
        << QStringList{"auto=0"} << QStringList{"? F01: Motorueberw.*12\\r\\n"}
        << QStringList{"status[10]=3", "alarm[11]=2", "disabled=10", "pub[.Act.Status@10-10]=3"};
    // A slave has places 0 to 7: place 9 of slave 1 names none, not zone 17 of slave 2.
    QTest::newRow("F01 skips a place beyond the slave's zones")
        << QStringList{"auto=0"} << QStringList{"? F01: Motorueberw.*19*12\\r\\n"}
        << QStringList{"status[17]=2", "alarm[18]=0", "status[10]=3", "alarm[11]=2", "disabled=10"};
    // In "*1*2*3" slaves 1 and 2 are followed by two more characters, but slave 3 only by the CR,
    // so it is not read. The log counts slaves from 1, so these are #2 and #3, with alarm words
    // 501 + 1 and 501 + 2 and zones 8 to 23.
    QTest::newRow("F04 reads the slaves followed by two characters")
        << QStringList{"auto=0"} << QStringList{"? F04: Slave defekt*1*2*3\\r\\n"}
        << QStringList{"log[slave #2 defect..]=yes",
                       "log[slave #3 defect..]=yes",
                       "log[slave #4 defect..]=no",
                       "alarm[502]=2",
                       "alarm[503]=2",
                       "alarm[504]=0",
                       "status[7-8]=2,0",
                       "status[23-24]=0,2",
                       "disabled=8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23"};
    // Zones in status 1 or 2 change to 11, while zone 2 in status 4 keeps it. The alarm 0x800 and
    // the counter belong to the link as a whole.
    QTest::newRow("F03 is a negative acknowledge")
        << QStringList{"status[1]=1", "status[2]=4"} << QStringList{"? F03:\\r\\n"}
        << QStringList{"status[0-2]=11,11,4", "alarm[0]=800", "nak=1", "log[NAK counter: 1]=yes"};
    // Status 11 lasts only until the next line that is not a negative acknowledge; Halt takes the
    // zones back to 2 and clears the alarm.
    QTest::newRow("a line after F03 turns NAK zones back")
        << QStringList{"status[1]=11", "status[2]=9"} << QStringList{"? F03:\\r\\n", "Halt\\r\\n"}
        << QStringList{"status[0-2]=2,2,2", "alarm[0]=0"};
    QTest::newRow("F02 positions lost")
        << QStringList{"auto=0"} << QStringList{"? F02: Speicherverlust - Istpositionen\\r\\n"}
        << QStringList{"status[0-1]=4,4", "alarm[0]=2000", "pub[.Mode.ActuatorDisable@31-31]=true"};
    // Zone 1 is disabled and so keeps its status 2, while its neighbours change to 4.
    QTest::newRow("W01 battery low") << QStringList{"disabled[1]=1"}
                                     << QStringList{"? W01: Vorsicht, Batterie geht zur Neige\\r\\n"}
                                     << QStringList{"status[0-2]=4,2,4", "alarm[0]=400",
                                                    "log[low battery warning]=yes"};
    QTest::newRow("unknown line raises the alarm and is dumped")
        << QStringList{} << QStringList{"Hallo\\r\\n"}
        << QStringList{"id=21", "alarm[0]=8000", "log[hex: 48,61,6C,6C,6F,0D,]=yes",
                       "log[###   size: 6]=yes"};
    // F98 has a number of its own, 14 rather than 21, and still raises the same alarm as a line
    // without a known label.
    QTest::newRow("F98 counts as unknown")
        << QStringList{} << QStringList{"F98 x\\r\\n"} << QStringList{"id=14", "alarm[0]=8000"};
    QTest::newRow("known line clears the unknown-line alarm")
        << QStringList{} << QStringList{"Hallo\\r\\n", "Mot-AUS\\r\\n"} << QStringList{"alarm[0]=0"};
    // Zone 0 is 5 away from its setpoint and starts to run. Zone 1 is only 0.05 away, within the
    // dead band of 0.1, and zone 2 is disabled, so both stay at 2.
    QTest::newRow("Mot-EIN runs zones away from their setpoint")
        << QStringList{"set[0]=5", "set[1]=0.05", "set[2]=5", "disabled[2]=1"} << QStringList{"Mot-EIN\\r\\n"}
        << QStringList{"status[0-3]=1,2,2,2", "pub[.Act.Status@0-0]=1"};
    QTest::newRow("Mot-AUS and Halt end the run")
        << QStringList{"status[0]=1", "status[1]=1"} << QStringList{"Mot-AUS\\r\\n"}
        << QStringList{"status[0-1]=2,2"};
    // Zones 1 and 2 are both disabled, but only zone 2 carries the link's own mark. Zone 1 stays
    // disabled, so an acknowledge from the master cannot undo what somebody else switched off.
    QTest::newRow("O.K. re-enables only what the link disabled")
        << QStringList{"disabled[1]=1", "disabled[2]=1", "linkdisabled[2]=1", "status[3]=3"}
        << QStringList{"O.K.\\r\\n"}
        << QStringList{"disabled=1", "status[3]=2", "pub[.Mode.ActuatorDisable@1-2]=true,false"};
    QTest::newRow("O.K. in simulation mode opens every zone")
        << QStringList{"sim=1"} << QStringList{"O.K.\\r\\n"}
        << QStringList{"pos[0-1]=102,102", "pub[.Act.Position@0-0]=102"};
    QTest::newRow("temperature of slave 0")
        << QStringList{} << QStringList{"C0F1 0 3C\\r\\n"}
        << QStringList{"temp[0-8]=54.1,54.1,54.1,54.1,54.1,54.1,54.1,54.1,0",
                       "pub[.Act.Temperature@7-8]=54.1,0"};
    // The middle sample is 0 and does not count. Were it included, the average of the three would
    // be about 36 instead of 54.1.
    QTest::newRow("temperature averages the samples above 0")
        << QStringList{} << QStringList{"C0F1 1 3C\\r\\n", "C0F1 1 00\\r\\n", "C0F1 1 3C\\r\\n"}
        << QStringList{"temp[8]=54.1"};
    // The switches arrive inverted: FD is 1111 1101, so the value kept is 0000 0010, or 2.
    QTest::newRow("DIP switches of the master")
        << QStringList{} << QStringList{"F000 M FD\\r\\n"}
        << QStringList{"master=2", "log[DIP switches on master: 00000010]=yes",
                       "pub[.Act.MasterSwitches@0-0]=2"};
    // BD inverted is 0x42 = 66, stored for each of the 8 zones of slave 2. The range from 15 to 24
    // includes one neighbour on either side to show that they are not touched.
    QTest::newRow("DIP switches of slave 2") << QStringList{} << QStringList{"F000 2 BD\\r\\n"}
                                             << QStringList{"switches[15-24]=0,66,66,66,66,66,66,66,66,0"};
    QTest::newRow("number of slaves") << QStringList{} << QStringList{"FF02 M 03\\r\\n"}
                                      << QStringList{"slaves=3", "pub[.Act.NbrSlaves@0-0]=3"};
    // One byte per slave from slave 0 on, copied to its 8 zones: 01 to zones 0 to 7, 02 to 8 to
    // 15, 0A = 10 to 16 to 23 and 04 to 24 to 31.
    QTest::newRow("bus time-outs per slave")
        << QStringList{} << QStringList{"C080 M 01 02 0A 04 \\r\\n"}
        << QStringList{"bus[7-8]=1,2", "bus[16-31]=10,10,10,10,10,10,10,10,4,4,4,4,4,4,4,4",
                       "log[bus timeouts on slave #3 : 4]=yes"};
    // Replies naming more than the link holds (32 zones, slaves 0 to 3) touch nothing beyond it.
    QTest::newRow("position list longer than the zones held")
        << QStringList{} << QStringList{"Istpos :" + QStringList(QVector<QString>(40, "8FA0").toList()).join(':') + "\\r\\n"}
        << QStringList{"raw[30-31]=4000,4000", "fbsum=" + QString::number(40 * 0x8FA0, 16)};
    // 41 is slave 4, place 1, so zone 33, which 32 zones do not have. It is skipped along with its
    // alarm word 34, and reading goes on with 12, zone 10.
    QTest::newRow("F01 of a zone beyond the zones held")
        << QStringList{"auto=0"} << QStringList{"? F01: Motorueberw.*41*12\\r\\n"}
        << QStringList{"status[10]=3", "alarm[34]=0", "disabled=10"};
    // Slave 7 is reported and gets its alarm word 501 + 7 = 508, but it has no zones here, so no
    // status changes and nothing is disabled. The 1 after it has too few characters behind it to
    // be read.
    QTest::newRow("F04 of a slave beyond the zones held")
        << QStringList{"auto=0"} << QStringList{"? F04: Slave defekt*7*1\\r\\n"}
        << QStringList{"log[slave #8 defect..]=yes", "alarm[508]=2", "status[0-31]=" + QStringList(QVector<QString>(32, "2").toList()).join(','), "disabled="};
    QTest::newRow("temperature of a slave beyond the zones held")
        << QStringList{} << QStringList{"C0F1 9 3C\\r\\n"}
        << QStringList{"temp[0-31]=" + QStringList(QVector<QString>(32, "0").toList()).join(',')};
    // The switches are not among the values reset clears, so zones 16 to 23 may still hold 66 from
    // the row of slave 2. The two ranges leave them out on purpose.
    QTest::newRow("DIP switches of a slave beyond the zones held")
        << QStringList{} << QStringList{"F000 9 BD\\r\\n"}
        << QStringList{"switches[0-15]=" + QStringList(QVector<QString>(16, "0").toList()).join(','),
                       "switches[24-31]=" + QStringList(QVector<QString>(8, "0").toList()).join(',')};
    // A line cut short: what was complete is read, the cut value is none.
    QTest::newRow("position list cut in its last value")
        << QStringList{"pos[1]=7"} << QStringList{"Istpos :8000:8FA\\r\\n"}
        << QStringList{"raw[0]=0", "pos[1]=7", "fbsum=8000"};
    // The six digits are not read as 0x10F, nor completed; the sum counts as failed and the
    // positions stay unpublished.
    QTest::newRow("check sum cut short is a mismatch")
        << QStringList{} << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010F\\r\\n"}
        << QStringList{"pub[.Act.Position@0-1]=0,0", "log[checksum failure, feedbacks:00010fa0]=yes"};
    // Reading stops at 0G: slave 1 gets 0, and the valid 03 after it is not taken for slave 2
    // either, which also reads 0.
    QTest::newRow("dump with a broken byte reads 0 from there")
        << QStringList{} << QStringList{"C080 M 01 0G 03\\r\\n"} << QStringList{"bus[7-8]=1,0", "bus[16]=0"};

    // Setpoints, presets, simulation.
    QTest::newRow("setpoint move is limited and sent as P009388")
        << QStringList{"set[0]=50", "pos[0]=20", "retries[0]=3"} << QStringList{"!write"}
        << QStringList{"sent=P009388\\r", "retries[0]=0", "setsum=9388", "result=1", "status[0]=2"};
    // Setpoints at the ends of the reals move by the step limit, each way, as any far setpoint.
    QTest::newRow("setpoint at the largest real")
        << QStringList{"set[0]=1.7976931348623157e308", "pos[0]=0"} << QStringList{"!write"}
        << QStringList{"sent=P008BB8\\r", "setsum=8bb8", "result=1"};
    // The step limit gives -10, sent as (-10 + 20) * 100 = 1000 = 0x3E8, so 83E8. The row above
    // goes to +10 and sends 3000 = 0xBB8, so 8BB8. Subtracting a position from such a setpoint
    // must not upset the limit.
    QTest::newRow("setpoint at the lowest real")
        << QStringList{"set[0]=-1.7976931348623157e308", "pos[0]=0"} << QStringList{"!write"}
        << QStringList{"sent=P0083E8\\r", "setsum=83e8", "result=1"};
    // The setpoint 90 is ignored during calibration. Position 20 is raw 4000, less 1023 is 2977 =
    // 0xBA1, so 8BA1 is sent; the retry count and the status stay.
    QTest::newRow("calibrating zone is sent 1023 steps below")
        << QStringList{"status[0]=6", "pos[0]=20", "set[0]=90", "retries[0]=2"} << QStringList{"!write"}
        << QStringList{"sent=P008BA1\\r", "retries[0]=2", "status[0]=6"};
    // The setpoint is pulled back to the position 30, so that enabling the zone later does not
    // start a move to 40. The line names slave 1, place 1, which is zone 9.
    QTest::newRow("disabled zone sends its position once and counts a repeat")
        << QStringList{"disabled[9]=1", "pos[9]=30", "set[9]=40"} << QStringList{"!write"}
        << QStringList{"sent=P119388\\r", "set[9]=30", "retries[9]=1", "pub[.Set.Position@9-9]=30"};
    // The fifth try reaches the limit of 5 retries with 0.2 still missing, so the zone gets status
    // 22 and its alarm word 5. As no other zone needs a move, nothing is sent.
    QTest::newRow("small remaining difference gives the zone up")
        << QStringList{"pos[4]=30", "set[4]=30.2", "retries[4]=4"} << QStringList{"!write"}
        << QStringList{"status[4]=22", "alarm[5]=10", "sent=", "result=0",
                       "log[no setpoints to be written..]=yes"};
    // A limit of 0 switches giving up off: the count goes from 40 to 41 and the setpoint is sent
    // again, (30.2 + 20) * 100 = 5020 = 0x139C.
    QTest::newRow("no retry limit, no giving up")
        << QStringList{"nbrretries=0", "pos[4]=30", "set[4]=30.2", "retries[4]=40"} << QStringList{"!write"}
        << QStringList{"status[4]=2", "retries[4]=41", "sent=P04939C\\r"};
    // A move starts from the position read: none read yet, or a list whose check sum failed,
    // gives no start to move from.
    QTest::newRow("no setpoints before the first positions read")
        << QStringList{"confirmed=0", "set[0]=50"} << QStringList{"!write"}
        << QStringList{"sent=", "result=0", "log[no confirmed positions yet, setpoints not written..]=yes"};
    // The row starts with confirmed positions, so it also shows that a failed list takes the
    // earlier confirmation away and does not leave it standing.
    QTest::newRow("no setpoints from a position list whose check sum failed")
        << QStringList{"set[0]=50"}
        << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA1\\r\\n", "!write"}
        << QStringList{"sent=", "result=0", "log[no confirmed positions yet, setpoints not written..]=yes"};
    // The preset of 30 is raw 5000, so its sum is 9388 and the reply matches. The match still
    // confirms only the preset; zone 1, with its setpoint 50, has no position that was read.
    QTest::newRow("a preset's check sum confirms no position list")
        << QStringList{"confirmed=0", "first=0", "active[0]=13", "write[0]=30", "set[1]=50"}
        << QStringList{"!preset 13", "Checksumme Ist :00009388\\r\\n", "!write"}
        << QStringList{"result=0", "log[no confirmed positions yet, setpoints not written..]=yes"};
    // The list waits for its own sum when the preset starts. The sum that arrives then belongs to
    // the preset and must not be credited to the list.
    QTest::newRow("a preset's check sum confirms no position list read before it")
        << QStringList{"first=0", "active[0]=13", "write[0]=30", "set[1]=50"}
        << QStringList{"Istpos :8000:8FA0\\r\\n", "!preset 13", "Checksumme Ist :00009388\\r\\n", "!write"}
        << QStringList{"result=0", "log[no confirmed positions yet, setpoints not written..]=yes"};
    // The setpoints start from the positions of the first position list, not from a preset's.
    QTest::newRow("a preset's check sum leaves the setpoints to the first position list")
        << QStringList{"confirmed=0", "active[0]=13", "write[0]=30", "set[1]=50"}
        << QStringList{"!preset 13", "Checksumme Ist :00009388\\r\\n"}
        << QStringList{"set[0-1]=30,50", "pub[.Set.Position@1-1]=50",
                       "log[initializing setpoints with first feedbacks..]=no"};
    // The list has the preset zone at 9388 = 30 and zone 1 at 8FA0 = 20, with the sum 0x12328.
    // Only now are the setpoints taken over, so zone 1 changes from 50 to 20.
    QTest::newRow("after a preset the first position list gives the setpoints")
        << QStringList{"confirmed=0", "active[0]=13", "write[0]=30", "set[1]=50"}
        << QStringList{"!preset 13", "Checksumme Ist :00009388\\r\\n", "Istpos :9388:8FA0\\r\\n",
                       "Checksumme Ist :00012328\\r\\n"}
        << QStringList{"set[0-1]=30,20", "pub[.Set.Position@0-1]=30,20",
                       "log[initializing setpoints with first feedbacks..]=yes"};
    // Zone 0 is read as -20 and has to go to -15, within the step limit: (-15 + 20) * 100 = 500 =
    // 0x1F4. Zone 1 already stands at its setpoint 20, so a single line is sent.
    QTest::newRow("setpoints from a position list whose check sum matched")
        << QStringList{"confirmed=0", "first=0", "set[0]=-15", "set[1]=20"}
        << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA0\\r\\n", "!write"}
        << QStringList{"sent=P0081F4\\r", "result=1"};
    // A list shorter than the zone count (a master serving fewer slaves) gives no position to
    // the zones it leaves out: their setpoints stay, and no move is worked out from a position
    // never read. The same holds for a field that is no number.
    QTest::newRow("first short position list leaves the setpoints of zones it does not list")
        << QStringList{"confirmed=0", "set[2]=50", "set[31]=40"}
        << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA0\\r\\n"}
        << QStringList{"set[0-2]=-20,20,50", "set[31]=40", "pub[.Set.Position@0-2]=-20,20,50",
                       "pub[.Act.Position@0-1]=-20,20"};
    // Zone 2 wants to go to 50 but has no position, so it is named in the log, which counts
    // actuators from 1, and its setpoint is kept for later.
    QTest::newRow("no setpoint to a zone a short position list left out")
        << QStringList{"confirmed=0", "first=0", "set[0]=-15", "set[1]=20", "set[2]=50"}
        << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA0\\r\\n", "!write"}
        << QStringList{"sent=P0081F4\\r", "result=1", "set[2]=50",
                       "log[no position read of actuators #3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32, no setpoints written to them..]=yes"};
    // 8FXA adds nothing to the sum, so 8000 alone matches and confirms the list. Zone 1 still
    // counts as not read and gets no setpoint.
    QTest::newRow("no setpoint to a zone whose listed position is no number")
        << QStringList{"confirmed=0", "first=0", "set[0]=-15", "set[1]=50"}
        << QStringList{"Istpos :8000:8FXA\\r\\n", "Checksumme Ist :00008000\\r\\n", "!write"}
        << QStringList{"sent=P0081F4\\r", "result=1"};
    // With offset 0 the value 8000 is position 0, which is also the setpoint of all zones but zone
    // 2, so only that one moves. The sum of 32 times 0x8000 is 0x100000.
    QTest::newRow("a full position list after a short one gives every zone its position")
        << QStringList{"confirmed=0", "first=0", "offset=0", "set[2]=5"}
        << QStringList{"Istpos :8000\\r\\n", "Checksumme Ist :00008000\\r\\n",
                       "Istpos :" + QStringList(QVector<QString>(32, "8000").toList()).join(":") + "\\r\\n",
                       "Checksumme Ist :00100000\\r\\n", "!write"}
        << QStringList{"sent=P0281F4\\r", "result=1"};
    // Positions read under one slope and offset are no positions under others.
    QTest::newRow("no setpoints after a scale change before the next positions read")
        << QStringList{"set[0]=-15"} << QStringList{"!offset 30", "!write"}
        << QStringList{"sent=", "result=0", "log[no confirmed positions yet, setpoints not written..]=yes"};
    // The sum is correct, but the positions were worked out with slope 100 and the slope is now
    // 50. Confirming them would start a move from a wrong place.
    QTest::newRow("a position list read before a scale change confirms nothing after it")
        << QStringList{"confirmed=0", "first=0", "set[0]=-15"}
        << QStringList{"Istpos :8000:8FA0\\r\\n", "!slope 50", "Checksumme Ist :00010FA0\\r\\n", "!write"}
        << QStringList{"sent=", "result=0", "log[no confirmed positions yet, setpoints not written..]=yes"};
    // Writing the values already in force must not withdraw the confirmation. The zone starts at 0
    // and moves to -10 as the first step towards -15, which gives 83E8.
    QTest::newRow("the scale set again to its value keeps the positions")
        << QStringList{"set[0]=-15"} << QStringList{"!offset 20", "!slope 100", "!write"}
        << QStringList{"sent=P0083E8\\r", "result=1"};
    // Simulated positions are no actuator's: once the simulation is off, a move starts from a read.
    QTest::newRow("positions confirmed in simulation are none once it is off")
        << QStringList{"sim=1", "confirmed=0", "first=0", "set[0]=50"}
        << QStringList{"Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA0\\r\\n", "!simulation 0", "!write"}
        << QStringList{"sent=Checksumme Ist :00010FA0\\r\\n", "result=0",
                       "log[no confirmed positions yet, setpoints not written..]=yes"};
    // The one simulated poll has moved the zone from 20 to 30, and that value stays in
    // actPosition. Switching the simulation off only withdraws the confirmation, so the 30 is
    // never used as the start of a real move.
    QTest::newRow("a simulated move leaves no position to move from once the simulation is off")
        << QStringList{"sim=1", "status[0]=1", "pos[0]=20", "target[0]=50", "set[0]=50"}
        << QStringList{"!simulate", "!simulation 0", "!write"}
        << QStringList{"pos[0]=30", "sent=", "result=0", "log[no confirmed positions yet, setpoints not written..]=yes"};
    QTest::newRow("simulated positions opened by O.K. are none once the simulation is off")
        << QStringList{"sim=1", "set[0]=50"} << QStringList{"O.K.\\r\\n", "!simulation 0", "!write"}
        << QStringList{"pos[0]=102", "sent=", "result=0",
                       "log[no confirmed positions yet, setpoints not written..]=yes"};
    // The first list, read in simulation, puts zone 0 at 0x9000 and is answered by a check sum
    // line from the link itself. After the switch the second list confirms real positions, and the
    // move starts from its 8000, not from 9000.
    QTest::newRow("a position list read after the simulation confirms them")
        << QStringList{"sim=1", "confirmed=0", "first=0", "set[0]=-15", "set[1]=20"}
        << QStringList{"Istpos :9000:8FA0\\r\\n", "Checksumme Ist :00011FA0\\r\\n", "!simulation 0",
                       "Istpos :8000:8FA0\\r\\n", "Checksumme Ist :00010FA0\\r\\n", "!write"}
        << QStringList{"sent=Checksumme Ist :00011FA0\\r\\n|P0081F4\\r", "result=1"};
    // The step limit gives 410, raw 43000, which with 0x8000 added is 75768 and more than four
    // digits can hold, so FFFF is sent.
    QTest::newRow("raw values are clamped to four digits")
        << QStringList{"pos[0]=400", "set[0]=420"} << QStringList{"!write"} << QStringList{"sent=P00FFFF\\r"};
    // The link plays the master here: the P command appears only in the log, and what goes out is
    // the check sum line a master would answer with.
    QTest::newRow("simulation sends the check sum in place of P")
        << QStringList{"sim=1", "set[0]=50", "pos[0]=20"} << QStringList{"!write"}
        << QStringList{"sent=Checksumme Soll:00009388\\r\\n", "log[sending command: P009388]=yes"};
    // A zone takes part in preset 13 only if its active command is 13 too. A written position
    // alone selects nothing.
    QTest::newRow("preset 13 without a zone sends nothing")
        << QStringList{"write[0]=40"} << QStringList{"!preset 13"}
        << QStringList{"sent=", "result=0", "log[preset feedbacks completed..]=yes"};
    // Zone 1 becomes (40 + 20) * 100 = 6000 = 0x1770, so 9770. Zone 2 is selected as well but
    // disabled, and is left out of both the line and the check sum.
    QTest::newRow("preset 13 of the selected zones")
        << QStringList{"active[1]=13", "write[1]=40", "active[2]=13", "disabled[2]=1"}
        << QStringList{"!preset 13"}
        << QStringList{"sent=I019770\\r", "pos[1]=40", "set[1]=40", "raw[1]=6000", "fbsum=9770", "result=1"};
    // Raw 0xFFFF stands for 307.67 here: presetting 400 would leave the link believing 400.
    QTest::newRow("preset beyond the wire range leaves that zone out")
        << QStringList{"active[0]=13", "write[0]=40", "active[1]=13", "write[1]=400", "status[1]=4"}
        << QStringList{"!preset 13"}
        << QStringList{"sent=I009770\\r",
                       "pos[0-1]=40,0",
                       "set[0-1]=40,0",
                       "raw[1]=0",
                       "status[1]=4",
                       "fbsum=9770",
                       "log[preset position 400 of actuator #2 is beyond the raw range, not sent]=yes"};
    // The open position is 102, the same value O.K. gives in simulation. With a negative slope the
    // raw value is (102 - 100) * -40 = -80, so 0x8000 - 0x50 = 7FB0 is sent. Zones in status 7
    // return to 2.
    QTest::newRow("preset at the open position")
        << QStringList{"slope=-40", "offset=-100", "status[3]=7"} << QStringList{"!preset 7"}
        << QStringList{"sent=I037FB0\\r", "raw[3]=-80", "pos[3]=102", "status[3]=2"};
    // Zone 0 moves a full step and goes on running. Zone 1 has only 5 left and arrives, where
    // jitter is added, so only its status is compared. As one zone still runs, Mot-AUS is not
    // sent.
    QTest::newRow("simulation moves 10 units per 5 s poll")
        << QStringList{"status[0]=1", "pos[0]=20", "target[0]=50", "status[1]=1", "pos[1]=20", "target[1]=25"}
        << QStringList{"!simulate"}
        << QStringList{"pos[0]=30", "status[0-1]=1,2", "sent=", "log[number of actuators running: 1]=yes"};
    // Zone 9 is reported as slave 1, place 1, in the same form the F01 handler reads.
    QTest::newRow("simulation reports the end of a calibration run")
        << QStringList{"status[9]=6", "pos[9]=200", "target[9]=220"} << QStringList{"!simulate"}
        << QStringList{"sent=? F01: Motorueberw.*11\\r\\n"};
    // The arrival jitter is up to three dead bands: near the largest real it stays a position.
    QTest::newRow("simulated arrival with the largest dead band")
        << QStringList{"deadband=1e308", "status[0]=1", "status[1]=1", "status[2]=1", "status[3]=1",
                       "status[4]=1", "status[5]=1", "status[6]=1", "status[7]=1"}
        << QStringList{"!simulate"} << QStringList{"finite[0-7]=yes", "status[0-7]=2,2,2,2,2,2,2,2"};
    // The only running zone arrives, so the simulated master announces that the motors are off.
    QTest::newRow("simulation reports the motors off")
        << QStringList{"status[0]=1", "pos[0]=20", "target[0]=25"} << QStringList{"!simulate"}
        << QStringList{"sent=Mot-AUS\\r\\n", "status[0]=2"};
}

void TestVoithLvmWyland::handlers()
{
    QFETCH(QStringList, prep);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, checks);
    run(prep, steps, checks);
}

// A stored zone count above what a Wyland master serves becomes 128 and is written back.
void TestVoithLvmWyland::zoneCountIsBounded()
{
    // Loads a second plugin next to the shared one, with its own settings file, so the 32 zones of
    // the handler rows are not affected.
    PlatformHarness& h = *harness;
    const QString db = h.tempPath() + QStringLiteral("/b.voithlvm.db");
    tarl::PLUGINID id = -1;
    VoithLvm* big = loadWithStored(h, QStringLiteral("B"), db, {wylandSettings(200)}, &id);
    int zones = 0, slaves = 0;
    withInstance(big, [&](VoithLvmInstance* lvm) {
        zones = lvm->nbrZones;
        slaves = lvm->slaveCount;
    });
    // 128 zones at 8 per slave give 16 slaves. The limit is checked in the instance, in the
    // published setting and, after unloading, in the stored file.
    QCOMPARE(zones, 128);
    QCOMPARE(slaves, 16);
    QCOMPARE(valuesOf(big, QStringLiteral(".Setup.NbrZones")), QStringLiteral("128"));
    // Unloaded before the file is opened, so the stored value is read once the plugin is done with
    // it.
    h.unload(id);
    StoredSettings stored(db);
    QCOMPARE(stored.last(QStringLiteral(".Setup.NbrZones")).value(0).toInt(), 128);
}

void TestVoithLvmWyland::simulationFollowsTheStoredPollCycle_data()
{
    QTest::addColumn<int>("pollCycle");
    QTest::addColumn<QString>("position");
    // 2 units per second: one poll moves a running zone by 2 x the poll cycle in seconds.
    QTest::newRow("500 ms") << 500 << "21";
    // 2 units per second for 2 seconds take the zone from 20 to 24; after 500 ms it is only at 21.
    QTest::newRow("2 s") << 2000 << "24";
}

// The poll cycle read at the load moves the simulated actuators as one changed while running does.
void TestVoithLvmWyland::simulationFollowsTheStoredPollCycle()
{
    // Each row has its own settings file, named after the poll cycle, so the second row does not
    // load what the first one stored.
    QFETCH(int, pollCycle);
    QFETCH(QString, position);
    PlatformHarness& h = *harness;
    const QString db = h.tempPath() + QStringLiteral("/p%1.voithlvm.db").arg(pollCycle);
    QVariantMap stored = wylandSettings(8);
    stored.insert(QStringLiteral(".Link.PollCycle"), pollCycle);
    tarl::PLUGINID id = -1;
    VoithLvm* link = loadWithStored(h, QStringLiteral("P"), db, {stored}, &id);
    QString moved;
    withInstance(link, [&](VoithLvmInstance* lvm) {
        // The state is set by hand, because reset would overwrite the simulation's poll cycle with
        // 5000 and so hide the stored value under test. The target 50 is far enough that neither
        // row arrives, so no jitter enters the compared position.
        QList<QByteArray> tapped;
        lvm->lineTap = &tapped;
        lvm->simulationMode = true;
        lvm->actStatus[0] = 1;
        lvm->modeActuatorDisable[0] = false;
        lvm->actPosition[0] = 20.0;
        lvm->moveTarget[0] = 50.0;
        lvm->WylandSimulateFeedbacks();
        lvm->lineTap = nullptr;
        moved = render(lvm->actPosition[0]);
    });
    QCOMPARE(moved, position);
    h.unload(id);
}

// 100 KB of seeded random bytes, then a valid line: the buffer stays within its limit and the
// line is read.
void TestVoithLvmWyland::randomBytesThenValidLine()
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(33);
    QByteArray noise(100 * 1024, '\0');
    for (char& c : noise)
        c = char(random.generate() & 0xFF);
    int longest = 0;
    bool statusKnown = true;
    int id = -1;
    QString raw, published;
    withInstance(plugin, [&](VoithLvmInstance* lvm) {
        reset(lvm);
        QList<QByteArray> tapped;
        lvm->lineTap = &tapped;
        // The noise comes in pieces of 97 bytes, the last one shorter, and the buffer is measured
        // after each, so growth in between is seen and not only the final size.
        for (int i = 0; i < noise.size(); i += 97) {
            lvm->BytesReceived(noise.mid(i, 97));
            longest = qMax(longest, int(lvm->receiveBuffer.size()));
        }
        // Noise may happen to form a line the link understands and so change a status, but the
        // value has to stay within 0 to 23.
        for (int i = 0; i < lvm->actStatus.size(); ++i)
            statusKnown = statusKnown && lvm->actStatus[i] >= 0 && lvm->actStatus[i] <= 23;
        // A line feed ends whatever the noise left; the valid line follows.
        lvm->BytesReceived("\nIstpos :8000:8FA0\r\nChecksumme Ist :00010FA0\r\n");
        lvm->lineTap = nullptr;
        id = lvm->replyChar;
        raw = renderArray(lvm->actRawPosition).section(QLatin1Char(','), 0, 1);
        published = publishedOf(lvm, QStringLiteral(".Act.Position")).section(QLatin1Char(','), 0, 1);
    });
    // The limit holds between calls as well: a rest without a line feed may wait in the buffer,
    // but never more than one line's maximum.
    QVERIFY(longest <= tarl::VoithLvmWyland::MaxLineLength);
    QVERIFY(statusKnown);
    // 10 is the check sum line, the last one sent; the position list before it would give 12.
    // Together with the published -20,20 this shows that both lines were read after the noise.
    QCOMPARE(id, 10);
    QCOMPARE(raw, QStringLiteral("0,4000"));
    QCOMPARE(published, QStringLiteral("-20,20"));
}

// The include after it brings in the generated meta-object code, which is needed here because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestVoithLvmWyland)
#include "tst_voithlvmwyland.moc"
