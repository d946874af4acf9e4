// Connection, status and address classes of the access layer, against the rack simulator.

#include "moxaaddress.h"
#include "moxadllinfo.h"
#include "moxaethernet.h"
#include "mxiosimulator.h"
#include "tracecapture.h"

#include <QtTest>

#include <memory>

using moxa::MoxaAddress;
using moxa::MoxaDllInfo;
using moxa::MoxaEthernet;
using moxa::MoxaStatus;
using mxiosim::Simulator;

// Runs the connection, status, address and library-info classes against a simulated rack library.
// A MoxaEthernet initialises the socket layer and connects in its constructor, so a test first
// arranges racks and scripted failures in the Simulator, then builds the link and checks its
// return values. The effects are read from three sides: the link's own state, the Simulator's
// counts of inits, open handles and calls, and the lines held by a TraceCapture. The Simulator is
// reached through static calls and shared by the tests, so init() resets it each time. The
// metatype declaration lets the status enum travel through the QtTest data tables.
Q_DECLARE_METATYPE(MoxaStatus::MoxaStatusEnum)

namespace {
// The rack that init() adds. Tests that need an address nobody answers use another one, such as
// 10.9.9.9.
const QString kRack = QStringLiteral("10.0.0.1");
}

// QtTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row; the column types must match those named in
// QFETCH exactly, or the fetch aborts the test.
class TestMoxaConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { TraceCapture::quiet(); }

    // QtTest calls this before each test function and before each data row, so a rack taken
    // offline or a failure left unused in one row does not reach the next.
    void init()
    {
        Simulator::reset();
        Simulator::addRack(kRack, {0x2400});
    }

    void returnCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MoxaStatus::MoxaStatusEnum>("status");
        QTest::addColumn<bool>("linked");
        // The status expected for codes that do not move the connection. It is StatusOK because
        // returnCodes() starts from a fresh, working link.
        const auto none = MoxaStatus::StatusOK;
        QTest::newRow("0") << 0 << QString() << none << true;
        // Codes that fail the call and have a name, but leave both the status and the link as they
        // were. 2001 and 2005 are not in this list because they change the connection and get rows
        // of their own below; 1005 is absent because it has no name, which
        // unknownCodeKeepsTheLastMessage() relies on.
        const struct {
            int code;
            const char* name;
        } quiet[] = {
            {1001, "ILLEGAL_FUNCTION"},
            {1002, "ILLEGAL_DATA_ADDRESS"},
            {1003, "ILLEGAL_DATA_VALUE"},
            {1004, "SLAVE_DEVICE_FAILURE"},
            {1006, "SLAVE_DEVICE_BUSY"},
            {2002, "EIO_INIT_SOCKETS_FAIL"},
            {2003, "EIO_CREATING_SOCKET_ERROR"},
            {2004, "EIO_RESPONSE_BAD"},
            {2006, "PROTOCOL_TYPE_ERROR"},
            {3001, "SIO_OPEN_FAIL"},
            {3002, "SIO_TIME_OUT"},
            {3003, "SIO_CLOSE_FAIL"},
            {3004, "SIO_PURGE_COMM_FAIL"},
            {3005, "SIO_FLUSH_FILE_BUFFERS_FAIL"},
            {3006, "SIO_GET_COMM_STATE_FAIL"},
            {3007, "SIO_SET_COMM_STATE_FAIL"},
            {3008, "SIO_SETUP_COMM_FAIL"},
            {3009, "SIO_SET_COMM_TIME_OUT_FAIL"},
            {3010, "SIO_CLEAR_COMM_FAIL"},
            {3011, "SIO_RESPONSE_BAD"},
            {3012, "SIO_TRANSMISSION_MODE_ERROR"},
            {4001, "PRODUCT_NOT_SUPPORT"},
            {4002, "HANDLE_ERROR"},
            {4003, "SLOT_OUT_OF_RANGE"},
            {4004, "CHANNEL_OUT_OF_RANGE"},
            {4005, "COIL_TYPE_ERROR"},
            {4006, "REGISTER_TYPE_ERROR"},
            {4007, "FUNCTION_NOT_SUPPORT"},
            {4008, "OUTPUT_VALUE_OUT_OF_RANGE"},
            {4009, "INPUT_VALUE_OUT_OF_RANGE"},
        };
        for (const auto& q : quiet)
            QTest::newRow(q.name) << q.code << QString::fromLatin1(q.name) << none << true;
        // A time-out changes the status but keeps the link, whereas the disconnect in the next row
        // takes both. Callers therefore cannot derive linkOK() from the status alone.
        QTest::newRow("EIO_TIME_OUT")
            << 2001 << QStringLiteral("EIO_TIME_OUT") << MoxaStatus::StatusTimeOut << true;
        QTest::newRow("EIO_SOCKET_DISCONNECT")
            << 2005 << QStringLiteral("EIO_SOCKET_DISCONNECT") << MoxaStatus::StatusDisconnect << false;
    }

    // Every code is named; only 2001 and 2005 move the connection, and every failure is traced.
    void returnCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(MoxaStatus::MoxaStatusEnum, status);
        QFETCH(bool, linked);
        MoxaEthernet link(kRack, 5000, 502);
        // Fixes the starting point, so that a status or link differing afterwards can only come
        // from checkError().
        QVERIFY(link.linkOK());
        QCOMPARE(link.status(), MoxaStatus::StatusOK);
        // Created after the link on purpose: the constructor traces its own init and connect
        // lines, which would otherwise break the exact comparison below.
        TraceCapture trace;
        // The code is handed in directly, with no library call behind it. With 2005, for example,
        // the result is false, the message is EIO_SOCKET_DISCONNECT, the status is
        // StatusDisconnect and linkOK() turns false.
        QCOMPARE(link.checkError(code, QStringLiteral("E42_DO_Writes")), code == 0);
        QCOMPARE(link.returnCode(), code);
        QCOMPARE(link.returnCodeOK(), code == 0);
        QCOMPARE(link.functionName(), QStringLiteral("E42_DO_Writes"));
        QCOMPARE(link.errorMessage(), message);
        QCOMPARE(link.status(), status);
        QCOMPARE(link.linkOK(), linked);
        // Success is silent; a failure yields exactly one line, built from the function name and
        // the message.
        if (code == 0)
            QVERIFY(trace.lines().isEmpty());
        else
            QCOMPARE(trace.lines(),
                     QStringList{QStringLiteral("moxa::MoxaStatus::checkError Function E42_DO_Writes "
                                                "execution failure: ") +
                                 message});
    }

    void unknownCodeKeepsTheLastMessage()
    {
        MoxaStatus status;
        TraceCapture trace;
        // A named failure has to come first, so that there is a message for the unnamed code to
        // leave in place.
        QVERIFY(!status.checkError(2003, QStringLiteral("MXEIO_Connect")));
        // 1005 has no name. The return code moves on to 1005 while the text of 2003 stays, so
        // errorMessage() can belong to an earlier call than returnCode(), and the trace line
        // repeats that older text.
        QVERIFY(!status.checkError(1005, QStringLiteral("E42_DI_Reads")));
        QCOMPARE(status.errorMessage(), QStringLiteral("EIO_CREATING_SOCKET_ERROR"));
        QCOMPARE(status.returnCode(), 1005);
        QCOMPARE(trace.lines().size(), 2);
        QCOMPARE(trace.lines().at(1),
                 QStringLiteral("moxa::MoxaStatus::checkError Function E42_DI_Reads execution "
                                "failure: EIO_CREATING_SOCKET_ERROR"));
        // A success clears the message, so the kept text lasts only until the next good call.
        QVERIFY(status.checkError(0, QStringLiteral("E42_DI_Reads")));
        QCOMPARE(status.errorMessage(), QString());
    }

    void checkStatusNamesNothing_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<MoxaStatus::MoxaStatusEnum>("expected");
        QTest::newRow("0") << 0 << MoxaStatus::StatusOK;
        QTest::newRow("7") << 7 << MoxaStatus::StatusTimeOut;
        // checkError() turns 2005 into a disconnect, but checkStatus() answers a time-out for it,
        // as it does for 7.
        QTest::newRow("2005") << 2005 << MoxaStatus::StatusTimeOut;
    }

    // checkStatus() hands its verdict back as the return value and stores only the code. The
    // message, the held status, the link and the trace stay untouched, so a caller that ignores
    // the result sees no failure in status().
    void checkStatusNamesNothing()
    {
        QFETCH(int, code);
        QFETCH(MoxaStatus::MoxaStatusEnum, expected);
        MoxaEthernet link(kRack, 5000, 502);
        TraceCapture trace;
        QCOMPARE(link.checkStatus(code), expected);
        QCOMPARE(link.returnCode(), code);
        QCOMPARE(link.errorMessage(), QString());
        QCOMPARE(link.status(), MoxaStatus::StatusOK);
        QVERIFY(link.linkOK());
        QVERIFY(trace.lines().isEmpty());
    }

    void dllInfo_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<uint>("buildDate");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.5") << 0x2500 << 0x20100615u
                             << QStringLiteral("System: Dll version: 2.5.0.0, build date: 2010-06-15");
        // Digits above 9 print as decimal numbers: 1, A, 2, F become 1.10.2.15.
        QTest::newRow("digits") << 0x1A2F << 0x19990102u
                                << QStringLiteral("System: Dll version: 1.10.2.15, build date: 1999-01-02");
        // Only the low 16 bits, 0x2601, reach the text, while dllVersion() still returns the whole
        // value. The year keeps its leading zeros.
        QTest::newRow("high bits ignored")
            << 0x12342601 << 0x00010101u
            << QStringLiteral("System: Dll version: 2.6.0.1, build date: 0001-01-01");
    }

    void dllInfo()
    {
        QFETCH(int, version);
        QFETCH(uint, buildDate);
        QFETCH(QString, text);
        // Both values have to be set before the MoxaDllInfo is built and asked.
        Simulator::setVersion(version);
        Simulator::setBuildDate(buildDate);
        const MoxaDllInfo info;
        QCOMPARE(info.dllVersion(), version);
        QCOMPARE(info.dllInfo(), text);
        MoxaDllInfo copy;
        // No row uses 0x2400, so an assignment that asked the library again, instead of taking
        // over the held version, would show here.
        Simulator::setVersion(0x2400);
        copy = info;
        QCOMPARE(copy.dllVersion(), version);
    }

    void lifeOfAConnection()
    {
        // Declared outside the inner block so that it outlives the link and also catches the lines
        // its destructor writes.
        TraceCapture trace;
        {
            // Timeout and port differ from the values used in most other tests, so the text of
            // connectionInfo() has to come from these arguments.
            MoxaEthernet link(kRack, 3000, 503);
            QVERIFY(link.linkOK());
            QCOMPARE(link.status(), MoxaStatus::StatusOK);
            QCOMPARE(link.connectionInfo(),
                     QStringLiteral("connection to 10.0.0.1 port 503 timeout 3000 [ms]"));
            QCOMPARE(Simulator::initCount(), 1);
            QCOMPARE(Simulator::openHandles(), 1);
        }
        // The destructor has run by now: it closed the handle and paired the init with an exit.
        // The trace below fixes the order, disconnecting before the socket layer is ended.
        QCOMPARE(Simulator::initCount(), 0);
        QCOMPARE(Simulator::openHandles(), 0);
        // The extra parentheses around the list are needed because the preprocessor does not treat
        // braces as grouping and would split the macro's arguments at the commas.
        QCOMPARE(
            trace.lines(),
            (QStringList{
                QStringLiteral("moxa::MoxaEthernet::MoxaEthernet initializing windows OS socket succeeded.."),
                QStringLiteral(
                    "moxa::MoxaEthernet::connect Creating module connection to 10.0.0.1 succeeded.."),
                QStringLiteral("moxa::MoxaEthernet::disconnect Disconnect module connection from 10.0.0.1 "
                               "succeeded.."),
                QStringLiteral("moxa::MoxaEthernet::~MoxaEthernet terminating windows OS socket completed.."),
            }));
    }

    // The address is shown as the installer typed it, whatever characters it holds.
    void connectionInfoShowsTheAddressAsGiven_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("rackThere");
        QTest::addColumn<QString>("info");
        // The address contains place markers of QString::arg(). Filling in the address first and
        // the port in a later arg() call would put the port inside the address.
        QTest::newRow("linked") << QStringLiteral("rack%1-%2") << true
                                << QStringLiteral("connection to rack%1-%2 port 502 timeout 4000 [ms]");
        QTest::newRow("no link") << QStringLiteral("10.0.0.%2") << false
                                 << QStringLiteral("*** invalid connection to 10.0.0.%2 port 502 ***");
    }

    void connectionInfoShowsTheAddressAsGiven()
    {
        QFETCH(QString, address);
        QFETCH(bool, rackThere);
        QFETCH(QString, info);
        // The rack must exist before the link is built, because the constructor already connects.
        if (rackThere)
            Simulator::addRack(address, {0x2400});
        MoxaEthernet link(address, 4000, 502);
        QCOMPARE(link.linkOK(), rackThere);
        QCOMPARE(link.connectionInfo(), info);
    }

    // connect() returns false when a link exists, so false means that no new link was made, not
    // that there is none. Opening a second handle here would lose track of the first.
    void connectWhileLinkedMakesNoCall()
    {
        MoxaEthernet link(kRack, 5000, 502);
        const int handle = link.linkHandle();
        // Drops the calls made by the constructor, so the count below covers connect() alone.
        Simulator::clearCalls();
        QVERIFY(!link.connect());
        QCOMPARE(Simulator::calls(), quint64(0));
        QCOMPARE(link.linkHandle(), handle);
    }

    void disconnectWithoutLink()
    {
        MoxaEthernet link(QStringLiteral("10.9.9.9"), 5000, 502);
        QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
        // With no link there is nothing to close and the result is false, yet the status still
        // moves from time-out to disconnect.
        QVERIFY(!link.disconnect());
        QCOMPARE(link.status(), MoxaStatus::StatusDisconnect);
        QVERIFY(link.connect() == false);
        QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
    }

    void failedConnect_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("failFunction");
        QTest::addColumn<int>("code");
        QTest::addColumn<MoxaStatus::MoxaStatusEnum>("status");
        QTest::newRow("unknown rack times out")
            << QStringLiteral("10.9.9.9") << QString() << 0 << MoxaStatus::StatusTimeOut;
        // 2003 does not move the status, so it reads StatusOK although no link exists. Only
        // linkOK() and the handle tell the truth here.
        QTest::newRow("socket error keeps OK")
            << kRack << QStringLiteral("MXEIO_Connect") << 2003 << MoxaStatus::StatusOK;
        QTest::newRow("dropped socket")
            << kRack << QStringLiteral("MXEIO_Connect") << 2005 << MoxaStatus::StatusDisconnect;
        // checkError() alone leaves the status as it was for 2002, but a connection whose init
        // failed reports a disconnect.
        QTest::newRow("init failed") << kRack << QStringLiteral("MXEIO_Init") << 2002
                                     << MoxaStatus::StatusDisconnect;
        // Handed on as C text, the address would end at the NUL and reach the rack its first part
        // names, past the check that no rack is listed twice.
        QTest::newRow("address holding a NUL") << kRack + QChar(0) + QStringLiteral(".example") << QString() << 0
                                               << MoxaStatus::StatusTimeOut;
        QTest::newRow("address beyond Latin-1") << kRack + QStringLiteral("\u6771") << QString() << 0
                                                << MoxaStatus::StatusTimeOut;
    }

    void failedConnect()
    {
        QFETCH(QString, address);
        QFETCH(QString, failFunction);
        QFETCH(int, code);
        QFETCH(MoxaStatus::MoxaStatusEnum, status);
        // Scripted before the link is built, since the constructor makes both the init and the
        // connect call. Rows without a function name fail through their address instead.
        if (!failFunction.isEmpty())
            Simulator::failNext(QString(), failFunction, code);
        MoxaEthernet link(address, 5000, 502);
        QCOMPARE(link.linkHandle(), -1);
        QVERIFY(!link.linkOK());
        QCOMPARE(link.status(), status);
        QCOMPARE(link.connectionInfo(),
                 QStringLiteral("*** invalid connection to %1 port 502 ***").arg(address));
        quint16 w1 = 0;
        quint16 w2 = 0;
        // Without a link, the services below must return false before they reach the library,
        // which the call count of zero proves.
        Simulator::clearCalls();
        QVERIFY(!link.readStatus(w1, w2));
        QVERIFY(!link.restart());
        quint8 state = 0;
        QVERIFY(!link.checkConnection(100, state));
        QCOMPARE(Simulator::calls(), quint64(0));
        // A connection that failed may be tried again.
        if (failFunction == QLatin1String("MXEIO_Connect")) {
            QVERIFY(link.connect());
            QCOMPARE(link.status(), MoxaStatus::StatusOK);
        }
    }

    // A connection whose MXEIO_Init failed owes no MXEIO_Exit: an unpaired one would end the
    // socket layer of another rack's connection, which then could not connect again.
    void failedInitLeavesOtherConnectionsInitialised()
    {
        const QString other = QStringLiteral("10.0.0.2");
        Simulator::addRack(other, {0x2400});
        MoxaEthernet link(kRack, 5000, 502);
        QVERIFY(link.linkOK());
        {
            // Scripted after the first link is up, so that it hits the init of the second
            // connection.
            Simulator::failNext(QString(), QStringLiteral("MXEIO_Init"), 2002);
            MoxaEthernet failed(other, 5000, 502);
            QCOMPARE(Simulator::initCount(), 1);
        }
        // The failed connection has been destroyed here; the remaining init belongs to the first
        // link.
        QCOMPARE(Simulator::initCount(), 1);
        // Disconnecting and connecting again shows that the socket layer still works for the first
        // link, beyond what the count says.
        QVERIFY(link.disconnect());
        QVERIFY(link.connect());
        QCOMPARE(link.status(), MoxaStatus::StatusOK);
    }

    // An MXEIO_Init that failed when the connection was made (the socket layer short of resources
    // for a moment) does not leave it without link for its whole life: the next connect tries the
    // init again, and the exit owed for it is made when the connection ends.
    void failedInitTriedAgainAtTheNextConnect()
    {
        {
            Simulator::failNext(QString(), QStringLiteral("MXEIO_Init"), 2002);
            MoxaEthernet link(kRack, 5000, 502);
            QVERIFY(!link.linkOK());
            QCOMPARE(Simulator::initCount(), 0);
            // This connect() makes up for the init that failed in the constructor and then opens
            // the link, raising the count from 0 to 1.
            QVERIFY(link.connect());
            QCOMPARE(link.status(), MoxaStatus::StatusOK);
            QCOMPARE(Simulator::initCount(), 1);
            quint16 w1 = 0;
            quint16 w2 = 0;
            QVERIFY(link.readStatus(w1, w2));
            // Linked and initialised: a second connect makes no second init.
            QVERIFY(!link.connect());
            QCOMPARE(Simulator::initCount(), 1);
        }
        QCOMPARE(Simulator::initCount(), 0);
        QCOMPARE(Simulator::openHandles(), 0);
        {
            // The init failing again: no link, and no exit owed.
            Simulator::failNext(QString(), QStringLiteral("MXEIO_Init"), 2002, 2);
            MoxaEthernet link(kRack, 5000, 502);
            QVERIFY(!link.connect());
            QVERIFY(!link.linkOK());
            QCOMPARE(Simulator::initCount(), 0);
        }
        QCOMPARE(Simulator::initCount(), 0);
    }

    // A time-out marks the status but keeps the handle, so the next good call brings the status
    // back to OK without a new connect.
    void timeOutKeepsTheLinkUntilTheNextSuccess()
    {
        MoxaEthernet link(kRack, 5000, 502);
        Simulator::failNext(kRack, QStringLiteral("E42_ReadStatus"), 2001);
        quint16 w1 = 0;
        quint16 w2 = 0;
        QVERIFY(!link.readStatus(w1, w2));
        QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
        QVERIFY(link.linkOK());
        QVERIFY(link.readStatus(w1, w2));
        QCOMPARE(link.status(), MoxaStatus::StatusOK);
        QCOMPARE(w1, quint16(1));
        QCOMPARE(w2, quint16(0));
    }

    // A rack that restarts drops the socket: the next call finds it gone, the link is given up and
    // can be made again; a later time-out is answered by a disconnect and a fresh connect. No handle
    // of the earlier links is left open in the library.
    void rackThatRestartsIsLinkedAgain()
    {
        quint16 w1 = 0;
        quint16 w2 = 0;
        {
            MoxaEthernet link(kRack, 5000, 502);
            QVERIFY(link.linkOK());
            // Adding the rack a second time under the same address stands for its restart: the
            // handle held by the link is no longer good.
            Simulator::addRack(kRack, {0x2400});
            QVERIFY(!link.readStatus(w1, w2));
            QCOMPARE(link.errorMessage(), QStringLiteral("EIO_SOCKET_DISCONNECT"));
            QCOMPARE(link.status(), MoxaStatus::StatusDisconnect);
            QVERIFY(!link.linkOK());
            QCOMPARE(Simulator::openHandles(), 0);
            // Taken after the link was given up. The next readStatus() must fail without adding to
            // this count.
            const quint64 before = Simulator::calls(kRack, QStringLiteral("E42_ReadStatus"));
            QVERIFY(!link.readStatus(w1, w2));
            QCOMPARE(Simulator::calls(kRack, QStringLiteral("E42_ReadStatus")), before);

            QVERIFY(link.connect());
            QCOMPARE(link.status(), MoxaStatus::StatusOK);
            QVERIFY(link.readStatus(w1, w2));
            QCOMPARE(w1, quint16(1));

            // An offline rack answers with a time-out rather than a dropped socket, so here the
            // link is kept.
            Simulator::setOnline(kRack, false);
            QVERIFY(!link.clearStatus());
            QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
            QVERIFY(link.linkOK());
            // The kept link makes connect() refuse, even though the rack does not answer. Recovery
            // from a time-out therefore needs disconnect() first, and connect() after it.
            QVERIFY(!link.connect());
            QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
            // Closing succeeds although the rack is offline, and the handle is released.
            QVERIFY(link.disconnect());
            QCOMPARE(link.status(), MoxaStatus::StatusDisconnect);
            QCOMPARE(Simulator::openHandles(), 0);
            QVERIFY(!link.connect());
            QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
            QVERIFY(!link.linkOK());
            Simulator::setOnline(kRack, true);
            QVERIFY(link.connect());
            QVERIFY(link.readStatus(w1, w2));
            QCOMPARE(link.status(), MoxaStatus::StatusOK);
            // Three links were made in this block, but only the last one still holds a handle.
            QCOMPARE(Simulator::openHandles(), 1);
        }
        QCOMPARE(Simulator::openHandles(), 0);
        QCOMPARE(Simulator::initCount(), 0);
    }

    void rackServices()
    {
        MoxaEthernet link(kRack, 5000, 502);
        Simulator::setStatusWords(kRack, 3, 7);
        quint16 w1 = 0;
        quint16 w2 = 0;
        QVERIFY(link.readStatus(w1, w2));
        QCOMPARE(w1, quint16(3));
        QCOMPARE(w2, quint16(7));
        QVERIFY(link.clearStatus());
        QVERIFY(link.clearSafeStatus());
        QVERIFY(link.restart());
        QVERIFY(link.readStatus(w1, w2));
        QCOMPARE(w1, quint16(1));
        QVERIFY(link.reset());
        // Preset to a value other than the expected 0, so that the check below proves
        // checkConnection() wrote it.
        quint8 state = 0xFF;
        QVERIFY(link.checkConnection(100, state));
        QCOMPARE(state, quint8(0));
        Simulator::setOnline(kRack, false);
        QVERIFY(!link.checkConnection(100, state));
        QCOMPARE(link.status(), MoxaStatus::StatusTimeOut);
        QVERIFY(!link.restart());
        QCOMPARE(link.functionName(), QStringLiteral("MXIO_Restart"));
        QCOMPARE(link.errorMessage(), QStringLiteral("EIO_TIME_OUT"));
        // The time-outs kept the link, so the next read works without a connect.
        Simulator::setOnline(kRack, true);
        QVERIFY(link.readStatus(w1, w2));
        QCOMPARE(link.status(), MoxaStatus::StatusOK);
    }

    void addressFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rack");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("printed");
        // The text counts racks from 1 while the stored rack counts from 0; toString() adds the 1
        // back. Slot and channel are taken as written.
        QTest::newRow("1:1:0") << "1:1:0" << 0 << 1 << 0 << true << "1:1:0";
        // Rack 0 in the text means the same as rack 1, so it prints as 1:1:0.
        QTest::newRow("0:1:0") << "0:1:0" << 0 << 1 << 0 << true << "1:1:0";
        QTest::newRow("1:2:3") << "1:2:3" << 0 << 2 << 3 << true << "1:2:3";
        // Anything but three parts leaves the whole address at -1, with no part kept.
        QTest::newRow("3:4") << "3:4" << -1 << -1 << -1 << false << "-1:-1:-1";
        // A part that is not a number counts as 0, so x gives rack 0 and the address is valid.
        QTest::newRow("x:1:0") << "x:1:0" << 0 << 1 << 0 << true << "1:1:0";
        QTest::newRow("-1:2:3") << "-1:2:3" << -1 << 2 << 3 << false << "-1:2:3";
        QTest::newRow("four parts") << "1:2:3:4" << -1 << -1 << -1 << false << "-1:-1:-1";
        QTest::newRow("empty") << "" << -1 << -1 << -1 << false << "-1:-1:-1";
        // Empty parts also read as 0, which makes two bare colons a valid address.
        QTest::newRow("empty parts") << "::" << 0 << 0 << 0 << true << "1:0:0";
        QTest::newRow("3:5:7") << "3:5:7" << 2 << 5 << 7 << true << "3:5:7";
        // A negative channel is kept as written but makes the address invalid.
        QTest::newRow("negative channel") << "2:1:-4" << 1 << 1 << -4 << false << "2:1:-4";
        // A number no int holds names no channel; it never falls back to 0, another channel.
        QTest::newRow("channel beyond int") << "1:3:4294967296" << 0 << 3 << -1 << false << "1:3:-1";
        QTest::newRow("slot beyond int") << "1:99999999999:0" << 0 << -1 << 0 << false << "1:-1:0";
        // One more than the largest int. Taking off the 1 for the rack would bring it back into
        // range, yet the result is -1: the number as typed has to fit.
        QTest::newRow("rack beyond int") << "+2147483648:1:0" << -1 << 1 << 0 << false << "-1:1:0";
        QTest::newRow("rack far below") << "-99999999999:1:0" << -1 << 1 << 0 << false << "-1:1:0";
        QTest::newRow("fraction") << "1:2:3.5" << 0 << 2 << -1 << false << "1:2:-1";
        QTest::newRow("fraction rack") << "1.5:2:3" << -1 << 2 << 3 << false << "-1:2:3";
        // The value would be the whole number 10, but the notation is refused; the channel is not
        // cut to 1 either.
        QTest::newRow("exponent") << "1:2:1e1" << 0 << 2 << -1 << false << "1:2:-1";
        QTest::newRow("infinite slot") << "1:inf:0" << 0 << -1 << 0 << false << "1:-1:0";
        // A number no double holds is a number all the same, not text: it names no channel either.
        QTest::newRow("channel beyond any double") << "1:2:1e400" << 0 << 2 << -1 << false << "1:2:-1";
        QTest::newRow("slot beyond any double, negative") << "1:-1E+999:0" << 0 << -1 << 0 << false << "1:-1:0";
        // Reading this as a double would underflow to 0 and name a real channel, hence the -1.
        QTest::newRow("channel below the smallest double") << "1:2:1e-400" << 0 << 2 << -1 << false << "1:2:-1";
        // Unlike inf, nan is treated as text and so reads as 0.
        QTest::newRow("nan is no number") << "1:nan:0" << 0 << 0 << 0 << true << "1:0:0";
        // The upper limit: 2147483647 is stored as 2147483646, and adding the 1 back for printing
        // still fits an int.
        QTest::newRow("largest rack") << "2147483647:1:0" << 2147483646 << 1 << 0 << true << "2147483647:1:0";
    }

    void addressFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, rack);
        QFETCH(int, slot);
        QFETCH(int, channel);
        QFETCH(bool, valid);
        QFETCH(QString, printed);
        const MoxaAddress a(text);
        // No row expects 9, so a value that toTriple() failed to write would show up.
        int r = 9, s = 9, c = 9;
        a.toTriple(r, s, c);
        QCOMPARE(r, rack);
        QCOMPARE(s, slot);
        QCOMPARE(c, channel);
        QCOMPARE(a.isValid(), valid);
        QCOMPARE(a.toString(), printed);
    }

    void addressValues()
    {
        const MoxaAddress none;
        QVERIFY(!none.isValid());
        QCOMPARE(none.toString(), QStringLiteral("-1:-1:-1"));
        // The module is given by rack and slot; the channel does not count.
        QVERIFY(MoxaAddress(2, 5, 7).sameModule(MoxaAddress(2, 5, 0)));
        QVERIFY(!MoxaAddress(2, 5, 7).sameModule(MoxaAddress(1, 5, 7)));
        // Addresses sort by rack, then slot, then channel. The smaller address has larger later
        // parts here, so comparing in another order would fail.
        QVERIFY(MoxaAddress(0, 9, 9) < MoxaAddress(1, 0, 0));
        QVERIFY(MoxaAddress(1, 1, 9) < MoxaAddress(1, 2, 0));
        QVERIFY(MoxaAddress(1, 2, 0) < MoxaAddress(1, 2, 1));
        MoxaAddress a;
        // The setters take the stored rack, counted from 0, so setRack(1) matches the text that
        // begins with 2.
        a.setRack(1);
        a.setSlot(2);
        a.setChannel(3);
        QCOMPARE(a, MoxaAddress(QStringLiteral("2:2:3")));
    }
};

// Supplies a main() with a QCoreApplication, so the tests need no display. The moc include that
// follows is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestMoxaConnection)
#include "tst_moxaconnection.moc"
