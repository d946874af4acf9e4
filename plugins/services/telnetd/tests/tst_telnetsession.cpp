// Telnet sessions over loopback sockets against an in-process daemon and a fixture plug-in
// that publishes a few values.

#include "messagecapture.h"
#include "publication.h"
#include "standardclient.h"
#include "subscriberregistry.h"
#include "telnetd.h"
#include "testsupport.h"

#include <QSettings>
#include <QTcpSocket>
#include <QtTest>

#include <sys/socket.h>

using namespace tarl;
using namespace tarl::test;

namespace {

const QByteArray Prompt("\r\n$ ");

TarnVArray array(const QVariantList& list)
{
    TarnVArray v;
    for (const QVariant& x : list)
        v.append(x);
    return v;
}

class Terminal {
public:
    explicit Terminal(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        connected = socket.waitForConnected(5000);
    }
    // Everything that arrives until the text ends with the prompt.
    QByteArray untilPrompt(int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!buffer.endsWith(Prompt) && t.elapsed() < timeoutMs) {
            if (!socket.waitForReadyRead(100))
                continue;
            buffer += socket.readAll();
        }
        QByteArray out = buffer;
        buffer.clear();
        return out;
    }
    QByteArray command(const QByteArray& line)
    {
        socket.write(line + "\r\n");
        socket.flush();
        return untilPrompt();
    }
    // Polls with the command until its reply satisfies accept (a kept subscription gets its
    // values a moment after it joins), for as long as a QTRY wait would.
    QByteArray commandUntil(const QByteArray& line, const std::function<bool(const QByteArray&)>& accept)
    {
        QElapsedTimer t;
        t.start();
        QByteArray reply = command(line);
        while (!accept(reply) && t.elapsed() < 30000) {
            QTest::qWait(20);
            reply = command(line);
        }
        return reply;
    }
    // Waits until text has arrived (in the output not consumed yet) and consumes up to its end.
    bool waitFor(const QByteArray& text, int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!buffer.contains(text) && t.elapsed() < timeoutMs) {
            if (socket.waitForReadyRead(100))
                buffer += socket.readAll();
        }
        const int at = buffer.indexOf(text);
        if (at < 0)
            return false;
        buffer.remove(0, at + text.size());
        return true;
    }
    void send(const QByteArray& line)
    {
        socket.write(line + "\r\n");
        socket.flush();
    }
    QTcpSocket socket;
    QByteArray buffer;
    bool connected = false;
};

} // namespace

class TestTelnetSession : public QObject {
    Q_OBJECT
private:
    PlatformHarness* h = nullptr;
    TelnetD* telnet = nullptr;
    RecordingPlugin* fixture = nullptr;
    Publication* four = nullptr;
    Publication* speed = nullptr;
    quint16 port = 0;

    bool published(const QString& name)
    {
        QList<Sper> all;
        h->probe()->getAllPublicationNameInfo(all);
        for (const Sper& s : all)
            if (s.name == name)
                return true;
        return false;
    }
    TarnVArray valuesOf(Publication* p)
    {
        TarnVArray v;
        runIn(fixture, [&] { p->RequestData(v, 0, 0); });
        return v;
    }

private slots:
    void initTestCase()
    {
        h = new PlatformHarness;
        QSettings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat).setValue("telnetd/port", "0");
        fixture = new RecordingPlugin;
        fixture->onLoad = [this](RecordingPlugin* p) {
            four = new Publication(p, "fix.Four", UserDataProperty("four values", 4, 1, QVariant::Double));
            TarnVArray v = array({1.5, 2.5, 3.25, 4.0});
            four->Update(v, 0, QVariant("publisher"));
            speed = new Publication(p, "fix.MachineSpeed", UserDataProperty("speed", 1, 1, QVariant::Int));
            speed->Update(QVariant(100), 0, QVariant("publisher"));
        };
        fixture->onUnload = [this](RecordingPlugin*) {
            delete four;
            delete speed;
        };
        h->registerPlugin(fixture, "fix");
        telnet = new TelnetD;
        h->registerPlugin(telnet, "tel");
        runIn(telnet, [this] { port = telnet->listeningPort(); });
        QVERIFY(port != 0);
    }
    void cleanupTestCase() { delete h; }

    void portSettingDefault()
    {
        QSettings s(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
        s.remove("telnetd/port");
        s.sync();
        TelnetD other;
        QSettings again(h->tempPath() + "/TarnPlugins", QSettings::IniFormat);
        QCOMPARE(again.value("telnetd/port").toString(), QStringLiteral("4800"));
        again.setValue("telnetd/port", "0");
    }

    // A stored value that is no port keeps the default port and says so in one line.
    void outOfRangePortSettingKeepsTheDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("99999") << "99999";
        QTest::newRow("-1") << "-1";
        QTest::newRow("no number") << "abc";
    }
    void outOfRangePortSettingKeepsTheDefault()
    {
        QFETCH(QString, stored);
        QSettings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat).setValue("telnetd/port", stored);
        MessageCapture log("tarn.telnetd");
        auto* other = new TelnetD;
        const PLUGINID id = h->registerPlugin(other, "tel " + stored);
        QSettings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat).setValue("telnetd/port", "0");
        const QStringList warned = log.containing(QStringLiteral("setting telnetd/port %1 refused").arg(stored));
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.first().contains(QLatin1String("port 4800 in force")), qPrintable(warned.first()));
        quint16 listening = 0;
        runIn(other, [&] { listening = other->listeningPort(); });
        h->unload(id);
        if (listening == 0) {
            QCOMPARE(log.containing(QStringLiteral("telnetd port busy 4800")).size(), 1);
            QSKIP("port 4800 is held by another program on this machine");
        }
        QCOMPARE(int(listening), 4800);
    }

    // A daemon on a stored port is unloaded while a client is in the middle of a line, and one
    // made afresh serves the same port: the old client's publications and subscriptions went
    // with it, and a client that connects again starts clean.
    void restartOnTheStoredPortDuringASession()
    {
        const quint16 stored = freePort();
        QVERIFY(stored != 0);
        QSettings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat).setValue("telnetd/port", stored);
        const auto restore = qScopeGuard(
            [&] { QSettings(h->tempPath() + "/TarnPlugins", QSettings::IniFormat).setValue("telnetd/port", "0"); });
        const int subscriptionsBefore = GetLocalTarnSubscriptionNames().size();
        auto* first = new TelnetD;
        const PLUGINID firstId = h->registerPlugin(first, "tel restart");
        quint16 listening = 0;
        runIn(first, [&] { listening = first->listeningPort(); });
        QCOMPARE(listening, stored);

        Terminal t(stored);
        QVERIFY(t.connected);
        t.untilPrompt();
        QCOMPARE(t.command("pb restart.Mine,int,1"), Prompt);
        QCOMPARE(t.command("up restart.Mine 5"), Prompt);
        t.send("sb fix.MachineSpeed");
        QVERIFY(t.waitFor("fix.MachineSpeed[0] 100\r\n$ "));
        QVERIFY(published("restart.Mine"));
        QCOMPARE(GetLocalTarnSubscriptionNames().size(), subscriptionsBefore + 1);
        t.socket.write("cp restart.Mi");
        t.socket.flush();
        h->unload(firstId);
        QVERIFY(t.socket.state() == QAbstractSocket::UnconnectedState || t.socket.waitForDisconnected(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!published("restart.Mine"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(GetLocalTarnSubscriptionNames().size(), subscriptionsBefore, 30000);

        auto* second = new TelnetD;
        const PLUGINID secondId = h->registerPlugin(second, "tel restart");
        runIn(second, [&] { listening = second->listeningPort(); });
        QCOMPARE(listening, stored);
        Terminal u(stored);
        QVERIFY(u.connected);
        QCOMPARE(u.untilPrompt(), QByteArray("\n\n\n\r\n$ "));
        QCOMPARE(u.command("ls restart.*"), Prompt);
        QCOMPARE(u.command("pb restart.Mine,int,1"), Prompt);
        QCOMPARE(u.command("ls restart.*"), "restart.Mine  [1][1] Publish From Telnet\r\n" + Prompt);
        // No value written yet: what it holds is the text every publication holds until then.
        QCOMPARE(u.command("rd restart.Mine"),
                 "restart.Mine Name present only, for values please subscribe\r\n" + Prompt);
        QCOMPARE(u.command("up restart.Mine 7"), Prompt);
        QCOMPARE(u.commandUntil("rd restart.Mine", [](const QByteArray& r) { return r.contains(" 7"); }),
                 "restart.Mine 7\r\n" + Prompt);
        h->unload(secondId);
        QTRY_VERIFY_WITH_TIMEOUT(!published("restart.Mine"), 30000);
    }

    void startHelpAndUnknown()
    {
        Terminal t(port);
        QVERIFY(t.connected);
        QCOMPARE(t.untilPrompt(), QByteArray("\n\n\n\r\n$ "));
        const QByteArray help = t.command("?");
        QVERIFY(help.startsWith("?\thelp\tHelp or this screen\r\n"));
        QVERIFY(help.endsWith("Exit terminal\r\n\r\n$ "));
        QCOMPARE(t.command("he"), Prompt);
        QCOMPARE(t.command(" ls"), Prompt);
        QCOMPARE(t.command(""), Prompt);
    }

    void list()
    {
        Terminal t(port);
        t.untilPrompt();
        QCOMPARE(t.command("ls fix.*"),
                 QByteArray("fix.Four  [1][4] four values\r\nfix.MachineSpeed  [1][1] speed\r\n") + Prompt);
        QCOMPARE(t.command("lsx *Speed"), QByteArray("fix.MachineSpeed  [1][1] speed\r\n") + Prompt);
        QCOMPARE(t.command("ls nothing*"), Prompt);
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("all") << QByteArray("rd fix.Four") << QByteArray("fix.Four 1.5,2.5,3.25,4\r\n");
        QTest::newRow("index 1 count 2")
            << QByteArray("rd fix.Four 1 2") << QByteArray("fix.Four[1] 2.5,3.25\r\n");
        QTest::newRow("index 2 no count") << QByteArray("rd fix.Four 2") << QByteArray("fix.Four[2] \r\n");
        QTest::newRow("readme") << QByteArray("readme fix.Four 3 5") << QByteArray("fix.Four[3] 4\r\n");
        QTest::newRow("wildcard") << QByteArray("rd fix.Mach*") << QByteArray("fix.MachineSpeed 100\r\n");
        QTest::newRow("beyond the end") << QByteArray("rd fix.Four 9 2") << QByteArray("fix.Four[9] \r\n");
        QTest::newRow("negative index") << QByteArray("rd fix.Four -1 2") << QByteArray("fix.Four \r\n");
        QTest::newRow("no tag") << QByteArray("rd") << QByteArray();
    }
    void read()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        Terminal t(port);
        t.untilPrompt();
        // The kept subscription is filled a moment after it joins.
        t.commandUntil("rd fix.Four", [](const QByteArray& r) { return r.contains("1.5"); });
        t.commandUntil("rd fix.MachineSpeed", [](const QByteArray& r) { return r.contains("100"); });
        QCOMPARE(t.command(command), reply + Prompt);
    }

    void relativeNameGetsInstance()
    {
        Terminal t(port);
        t.untilPrompt();
        QCOMPARE(t.command("pb .Mine"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(published("tel.Mine"), 30000);
    }

    void publishVariants()
    {
        Terminal t(port);
        t.untilPrompt();
        QCOMPARE(t.command("pb x,double,10 y"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(published("x") && published("y"), 30000);
        QList<Sper> all;
        h->probe()->getAllPublicationNameInfo(all);
        for (const Sper& s : all) {
            if (s.name == "x") {
                QCOMPARE(int(s.property.type), int(QVariant::Double));
                QCOMPARE(s.property.columns, 10);
                QCOMPARE(s.property.rows, 1);
            }
            else if (s.name == "y") {
                QCOMPARE(int(s.property.type), int(QVariant::Invalid));
                QCOMPARE(s.property.columns, 0);
                QCOMPARE(s.property.rows, 0);
                QCOMPARE(s.property.description, QStringLiteral("Publish From Telnet"));
            }
        }
        // A second pb of the same name does nothing; a name another plug-in publishes is refused.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("pb of fix.Four from .* refused"));
        QCOMPARE(t.command("pb x fix.Four"),
                 QByteArray("pb fix.Four refused: the name is published already\r\n") + Prompt);
        int fours = 0;
        all.clear();
        h->probe()->getAllPublicationNameInfo(all);
        for (const Sper& s : all)
            fours += s.name == "fix.Four" || s.name == "x";
        QCOMPARE(fours, 2);

        // up of an own publication updates it with texts, source "publisher".
        Terminal watcher(port);
        watcher.untilPrompt();
        watcher.send("sb x");
        QVERIFY(watcher.waitFor("x[0] Name present only, for values please subscribe\r\n$ "));
        QCOMPARE(t.command("up x 2 7 8"), Prompt);
        QVERIFY(watcher.waitFor("* from <\"publisher\">x[2] 7,8\r\n$ "));
        // The places before them were never written: no placeholder text, and no 0 either.
        QCOMPARE(t.command("rd x"), QByteArray("x ,,7,8\r\n") + Prompt);
        QCOMPARE(t.command("cp x"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(!published("x"), 30000);
    }

    // A change of a client's publication requested from elsewhere (a window, another plug-in) is
    // taken as the client's own up is: within the declared shape and in the declared type.
    void requestsIntoAClientPublication_data()
    {
        QTest::addColumn<QByteArray>("publish");
        QTest::addColumn<QVariantList>("asked");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("text into double") << QByteArray("pb rq,double,3") << QVariantList{"abc"} << 0 << QByteArray();
        QTest::newRow("switch into double") << QByteArray("pb rq,double,3") << QVariantList{true} << 1 << QByteArray();
        QTest::newRow("past the declared shape")
            << QByteArray("pb rq,double,3") << QVariantList{7.0} << 3 << QByteArray();
        QTest::newRow("reaching past the declared shape")
            << QByteArray("pb rq,double,3") << QVariantList{7.0, 8.0} << 2 << QByteArray();
        QTest::newRow("fraction into int") << QByteArray("pb rq,int,3") << QVariantList{2.5} << 2 << QByteArray();
        QTest::newRow("whole number into double")
            << QByteArray("pb rq,double,3") << QVariantList{9} << 2 << QByteArray("rq[2] 9\r\n");
        QTest::newRow("within rows") << QByteArray("pb rq,double,2,2") << QVariantList{7.0, 8.0} << 2
                                     << QByteArray("rq[2] 7,8\r\n");
        QTest::newRow("text into a publication of any type")
            << QByteArray("pb rq") << QVariantList{"abc"} << 1 << QByteArray("rq[1] abc\r\n");
    }
    void requestsIntoAClientPublication()
    {
        QFETCH(QByteArray, publish);
        QFETCH(QVariantList, asked);
        QFETCH(int, index);
        QFETCH(QByteArray, shown);
        Terminal t(port);
        t.untilPrompt();
        QCOMPARE(t.command(publish), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(published("rq"), 30000);
        Terminal watcher(port);
        watcher.untilPrompt();
        watcher.send("sb rq");
        QCOMPARE(t.command("up rq 0 1 2 3"), Prompt);
        QVERIFY(watcher.waitFor("rq[0] 1,2,3\r\n$ "));
        TarnVArray values;
        for (const QVariant& v : asked)
            values.append(v);
        MessageCapture log("tarn.telnetd");
        QVERIFY(h->requestUpdate("rq", values, index));
        // Requests are carried out in turn: once the later one is seen, the first one was.
        QVERIFY(h->requestUpdate("rq", array({5}), 0));
        const QByteArray marker("rq[0] 5\r\n$ ");
        QElapsedTimer timer;
        timer.start();
        while (!watcher.buffer.contains(marker) && timer.elapsed() < 30000) {
            if (watcher.socket.waitForReadyRead(100))
                watcher.buffer += watcher.socket.readAll();
        }
        QVERIFY2(watcher.buffer.contains(marker), watcher.buffer.constData());
        const QByteArray seen = watcher.buffer.left(watcher.buffer.indexOf(marker));
        if (shown.isEmpty()) {
            QVERIFY2(!seen.contains("rq["), seen.constData());
            QCOMPARE(log.containing(QStringLiteral("rq refuses the change")).size(), 1);
        }
        else {
            QVERIFY2(seen.contains(shown), seen.constData());
            QVERIFY(log.containing(QStringLiteral("rq refuses the change")).isEmpty());
        }
        QCOMPARE(t.command("cp rq"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(!published("rq"), 30000);
    }

    void writeSizing()
    {
        Terminal t(port);
        t.untilPrompt();
        // The first wr subscribes; until the values are there nothing is sent.
        t.commandUntil("rd fix.Four", [](const QByteArray& r) { return r.contains("1.5"); });
        QCOMPARE(t.command("wr fix.Four 1 5 6 7 8"), Prompt);
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(four).size(), 4, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(valuesOf(four).at(3).toDouble() == 7.0, 30000);
        TarnVArray v = valuesOf(four);
        QCOMPARE(v.at(0).toDouble(), 1.5);
        QCOMPARE(v.at(1).toDouble(), 5.0);
        QCOMPARE(v.at(2).toDouble(), 6.0);
        QCOMPARE(v.at(1).userType(), int(QMetaType::Double));
        // Fewer values than held: the others stay as they are.
        QCOMPARE(t.command("wr fix.Four 0 9"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(valuesOf(four).at(0).toDouble() == 9.0, 30000);
        QCOMPARE(valuesOf(four).at(1).toDouble(), 5.0);
        QCOMPARE(valuesOf(four).size(), 4);
        // Past what is held: nothing is sent.
        QCOMPARE(t.command("wr fix.Four 4 1"), Prompt);
        // Restore for the other tests.
        QCOMPARE(t.command("wr fix.Four 0 1.5 2.5 3.25 4"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(valuesOf(four).at(0).toDouble() == 1.5, 30000);
        QCOMPARE(valuesOf(four).size(), 4);
    }

    // A name published again with fewer values: a session that read the first publication reads
    // the new one as it is, and writes within what the new one holds.
    // Made again under the name, or emptied and filled again (as the peer daemon does with its
    // list of connections): either way the publication tells its subscribers only of the values
    // it holds now.
    void aNameMadeAgainWithFewerValues_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::newRow("made again") << false;
        QTest::newRow("emptied and filled again") << true;
    }

    void aNameMadeAgainWithFewerValues()
    {
        QFETCH(bool, emptied);
        Publication* p = nullptr;
        const auto cleanup = qScopeGuard([&] { runIn(fixture, [&] { delete p; }); });
        runIn(fixture, [&] {
            p = new Publication(fixture, "fix.Shrink", UserDataProperty("shrink", 4, 1, QVariant::Double));
            TarnVArray v = array({1.0, 2.0, 3.0, 4.0});
            p->Update(v, 0, QVariant("publisher"));
        });
        Terminal t(port);
        t.untilPrompt();
        t.commandUntil("rd fix.Shrink", [](const QByteArray& r) { return r.contains("1,2,3,4"); });
        runIn(fixture, [&] {
            if (emptied) {
                p->Clear();
            } else {
                delete p;
                p = new Publication(fixture, "fix.Shrink", UserDataProperty("shrink", 2, 1, QVariant::Double));
            }
            TarnVArray v = array({5.0, 6.0});
            p->Update(v, 0, QVariant("publisher"));
        });
        const QByteArray reply =
            t.commandUntil("rd fix.Shrink", [](const QByteArray& r) { return r.contains("5,6"); });
        QCOMPARE(reply, QByteArray("fix.Shrink 5,6\r\n") + Prompt);

        // Past the two values: not sent. The write after it is carried out, so the first was
        // handled by then.
        QCOMPARE(t.command("wr fix.Shrink 3 9"), Prompt);
        QCOMPARE(t.command("wr fix.Shrink 1 7"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(valuesOf(p).value(1) == QVariant(7.0), 30000);
        QCOMPARE(valuesOf(p).size(), 2);
    }

    void updateOfStreamingSubscription()
    {
        Terminal t(port);
        t.untilPrompt();
        QCOMPARE(t.command("up fix.MachineSpeed 5"), Prompt); // not held: nothing
        t.send("sb fix.MachineSpeed");
        QVERIFY(t.waitFor("* from <\"publisher\">fix.MachineSpeed[0] 100\r\n$ "));
        t.send("up fix.MachineSpeed 7");
        QVERIFY(t.waitFor("* from <\"telnet 127.0.0.1\">fix.MachineSpeed[0] 7\r\n$ "));
        t.send("up fix.MachineSpeed 0 100");
        QVERIFY(t.waitFor("* from <\"telnet 127.0.0.1\">fix.MachineSpeed[0] 100\r\n$ "));
        t.send("cs fix.MachineSpeed");
        t.send("up fix.MachineSpeed 9");
        t.send("rd fix.MachineSpeed");
        QVERIFY(t.waitFor("fix.MachineSpeed "));
        QVERIFY(t.waitFor(Prompt));
        QVERIFY(!t.buffer.contains("* from"));
        QVERIFY(!t.socket.waitForReadyRead(200));
    }

    void hugeIndicesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("up negative") << QByteArray("up big -1 5");
        QTest::newRow("up huge") << QByteArray("up big 2000000000 5");
        QTest::newRow("up past 65536") << QByteArray("up big 65536 5");
        QTest::newRow("wr huge") << QByteArray("wr fix.MachineSpeed 2147483647 1");
    }
    void hugeIndicesAreRefused()
    {
        QFETCH(QByteArray, command);
        Terminal t(port);
        t.untilPrompt();
        const QByteArray name = "big" + QByteArray(QTest::currentDataTag()).replace(' ', '_');
        command.replace("big", name);
        QCOMPARE(t.command("pb " + name), Prompt);
        QCOMPARE(t.command(command), Prompt);
        QCOMPARE(t.command("up " + name + " 65535 5"), Prompt);
        // The accepted write lands at 65535, nothing beyond it.
        QByteArray reply =
            t.commandUntil("rd " + name, [](const QByteArray& r) { return r.contains(",5\r\n"); });
        reply.replace("Name present only, for values please subscribe", "");
        QCOMPARE(reply.count(','), 65535);
    }

    // A publication that declares its shape is not written past it: it would hold more than it
    // says, with empty places in between.
    void writesStayWithinTheDeclaredShape_data()
    {
        QTest::addColumn<QByteArrayList>("prepare");
        QTest::addColumn<QByteArray>("past");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("expect");
        QTest::addColumn<QByteArray>("absent");
        QTest::newRow("own publication") << QByteArrayList{"pb shaped,int,2", "up shaped 0 1 2"}
                                         << QByteArray("up shaped 2 9") << QByteArray("rd shaped")
                                         << QByteArray("shaped 1,2\r\n") << QByteArray("9");
        QTest::newRow("subscribed publication")
            << QByteArrayList{"sb fix.MachineSpeed"} << QByteArray("up fix.MachineSpeed 1 7")
            << QByteArray("up fix.MachineSpeed 0 101") << QByteArray("fix.MachineSpeed[0] 101\r\n")
            << QByteArray("MachineSpeed[1]");
    }
    void writesStayWithinTheDeclaredShape()
    {
        QFETCH(QByteArrayList, prepare);
        QFETCH(QByteArray, past);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, expect);
        QFETCH(QByteArray, absent);
        Terminal t(port);
        t.untilPrompt();
        for (const QByteArray& line : prepare)
            t.send(line);
        t.send(past);
        t.send(after);
        QByteArray seen;
        QElapsedTimer timer;
        timer.start();
        while (!seen.contains(expect) && timer.elapsed() < 5000) {
            if (t.socket.waitForReadyRead(100))
                seen += t.socket.readAll();
        }
        QVERIFY2(seen.contains(expect), seen.constData());
        QVERIFY2(!seen.contains(absent), seen.constData());
        // Back as the other tests expect it.
        if (after.startsWith("up fix.MachineSpeed")) {
            t.send("up fix.MachineSpeed 0 100");
            QVERIFY(t.waitFor("fix.MachineSpeed[0] 100\r\n$ "));
        }
    }

    // A written text arrives in the publication's own type, or is refused with a reply.
    void writesArriveInTheirType_data()
    {
        QTest::addColumn<QByteArray>("prepare");
        QTest::addColumn<QByteArray>("ready");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("fraction into int") << QByteArray("rd fix.MachineSpeed") << QByteArray("100")
                                           << QByteArray("wr fix.MachineSpeed 1.5")
                                           << QByteArray("wr fix.MachineSpeed refused: 1.5 is no int\r\n")
                                           << "fix.MachineSpeed" << QVariant(100);
        QTest::newRow("past int into int")
            << QByteArray("rd fix.MachineSpeed") << QByteArray("100") << QByteArray("wr fix.MachineSpeed 99999999999")
            << QByteArray("wr fix.MachineSpeed refused: 99999999999 is no int\r\n") << "fix.MachineSpeed"
            << QVariant(100);
        QTest::newRow("index past int") << QByteArray("rd fix.Four") << QByteArray("1.5")
                                        << QByteArray("wr fix.Four 99999999999 9")
                                        << QByteArray("wr fix.Four refused: index 99999999999 is no int\r\n")
                                        << "fix.Four" << QVariant(1.5);
        QTest::newRow("index past double") << QByteArray("rd fix.Four") << QByteArray("1.5")
                                           << QByteArray("wr fix.Four 1e400 9")
                                           << QByteArray("wr fix.Four refused: index 1e400 is no int\r\n")
                                           << "fix.Four" << QVariant(1.5);
        QTest::newRow("past double into double")
            << QByteArray("rd fix.Four") << QByteArray("1.5") << QByteArray("wr fix.Four 1e400")
            << QByteArray("wr fix.Four refused: 1e400 is no double\r\n") << "fix.Four" << QVariant(1.5);
        // A blank left at the end of the line makes 2 the index and an empty word the value.
        QTest::newRow("trailing blank into double")
            << QByteArray("rd fix.Four") << QByteArray("1.5") << QByteArray("wr fix.Four 2 ")
            << QByteArray("wr fix.Four refused: an empty value is no double\r\n") << "fix.Four" << QVariant(1.5);
        QTest::newRow("trailing blank into int")
            << QByteArray("rd fix.MachineSpeed") << QByteArray("100") << QByteArray("wr fix.MachineSpeed 0 ")
            << QByteArray("wr fix.MachineSpeed refused: an empty value is no int\r\n") << "fix.MachineSpeed"
            << QVariant(100);
        QTest::newRow("no values yet") << QByteArray("rd fix.Blank") << QByteArray("Name present only")
                                       << QByteArray("wr fix.Blank 0 2.5") << QByteArray() << "fix.Blank"
                                       << QVariant(2.5);
        QTest::newRow("first element never written")
            << QByteArray("rd fix.Gap") << QByteArray("fix.Gap ,,5\r\n") << QByteArray("wr fix.Gap 0 7.5")
            << QByteArray() << "fix.Gap" << QVariant(7.5);
        // A publication of reals whose owner wrote a whole 0 before its first measurement.
        QTest::newRow("fraction into a real holding a whole number")
            << QByteArray("rd fix.WholeZero") << QByteArray("fix.WholeZero 0\r\n")
            << QByteArray("wr fix.WholeZero 0 2.5") << QByteArray() << "fix.WholeZero" << QVariant(2.5);
        QTest::newRow("number into a real holding a text")
            << QByteArray("rd fix.NoReading") << QByteArray("fix.NoReading n/a\r\n")
            << QByteArray("wr fix.NoReading 0 4.5") << QByteArray() << "fix.NoReading" << QVariant(4.5);
        QTest::newRow("own publication") << QByteArray("pb own.typed,double,1") << QByteArray()
                                         << QByteArray("up own.typed 0 2.5") << QByteArray() << "own.typed"
                                         << QVariant(2.5);
        QTest::newRow("own publication of any type")
            << QByteArray("pb own.any,QVariant,1") << QByteArray() << QByteArray("up own.any 0 2.5") << QByteArray()
            << "own.any" << QVariant(QString("2.5"));
    }
    void writesArriveInTheirType()
    {
        QFETCH(QByteArray, prepare);
        QFETCH(QByteArray, ready);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        Publication* blank = nullptr;
        Publication* gap = nullptr;
        Publication* wholeZero = nullptr;
        Publication* noReading = nullptr;
        runIn(fixture, [&] {
            wholeZero = new Publication(fixture, "fix.WholeZero", UserDataProperty("zero", 1, 1, QVariant::Double));
            wholeZero->Update(QVariant(0), 0, QVariant("publisher"));
            noReading = new Publication(fixture, "fix.NoReading", UserDataProperty("text", 1, 1, QVariant::Double));
            noReading->Update(QVariant(QString("n/a")), 0, QVariant("publisher"));
            blank = new Publication(fixture, "fix.Blank", UserDataProperty("blank", 1, 1, QVariant::Double));
            // Its owner has written only its last element so far.
            gap = new Publication(fixture, "fix.Gap", UserDataProperty("gap", 3, 1, QVariant::Double));
            gap->Update(QVariant(5.0), 2, QVariant("publisher"));
        });
        Terminal t(port);
        t.untilPrompt();
        t.commandUntil(prepare, [&](const QByteArray& r) { return r.contains(ready); });
        QCOMPARE(t.command(command), reply + Prompt);
        const TarnVArray arrived = h->waitForValue(
            name, [&](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0).toString() == value.toString(); });
        runIn(fixture, [&] {
            delete blank;
            delete gap;
            delete wholeZero;
            delete noReading;
        });
        QCOMPARE(arrived.value(0).userType(), value.userType());
    }

    // A name made again as a publication of another type: what a session that subscribed to it
    // writes is converted to the new type, also before the new one has sent a value.
    void writesFollowThePublicationMadeAgain_data()
    {
        QTest::addColumn<bool>("withValue");
        QTest::newRow("with a value") << true;
        QTest::newRow("no value yet") << false;
    }
    void writesFollowThePublicationMadeAgain()
    {
        QFETCH(bool, withValue);
        const QString name = "fix.Retyped" + QString(QTest::currentDataTag()).replace(' ', '_');
        Publication* p = nullptr;
        const auto cleanup = qScopeGuard([&] { runIn(fixture, [&] { delete p; }); });
        runIn(fixture, [&] {
            p = new Publication(fixture, name, UserDataProperty("retyped", 1, 1, QVariant::Double));
            p->Update(QVariant(1.5), 0, QVariant("publisher"));
        });
        Terminal t(port);
        t.untilPrompt();
        t.send("sb " + name.toUtf8());
        QVERIFY(t.waitFor(name.toUtf8() + "[0] 1.5"));
        runIn(fixture, [&] { p->Update(QVariant(2.5), 0, QVariant("publisher")); });
        QVERIFY(t.waitFor(name.toUtf8() + "[0] 2.5"));
        runIn(fixture, [&] {
            delete p;
            p = new Publication(fixture, name, UserDataProperty("retyped", 1, 1, QVariant::Int));
            if (withValue)
                p->Update(QVariant(4), 0, QVariant("publisher"));
        });
        QVERIFY(t.waitFor("<\"Publication Down\">" + name.toUtf8()));
        if (withValue)
            QVERIFY(t.waitFor(name.toUtf8() + "[0] 4"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("up of " + name + " from .* refused: 6.5 is no int"));
        t.send("up " + name.toUtf8() + " 0 6.5");
        QVERIFY(t.waitFor("up " + name.toUtf8() + " refused: 6.5 is no int"));
        t.send("up " + name.toUtf8() + " 0 6");
        const TarnVArray arrived =
            h->waitForValue(name, [](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0) == QVariant(6); });
        QCOMPARE(arrived.value(0).userType(), int(QMetaType::Int));
    }

    // A publication without a declared type whose first value was a whole number and whose
    // values are fractions now: a session's writes take the type of the values held now.
    void streamingWritesTakeTheTypeHeldNow()
    {
        const QString name = QStringLiteral("fix.Untyped");
        Publication* p = nullptr;
        const auto cleanup = qScopeGuard([&] { runIn(fixture, [&] { delete p; }); });
        runIn(fixture, [&] { p = new Publication(fixture, name, UserDataProperty("untyped", 1, 1, QVariant::Invalid)); });
        Terminal t(port);
        t.untilPrompt();
        t.send("sb " + name.toUtf8());
        // Joined: the publication without values has sent its placeholder.
        QVERIFY(t.waitFor(name.toUtf8() + "[0] Name present only"));
        runIn(fixture, [&] { p->Update(QVariant(0), 0, QVariant("publisher")); });
        QVERIFY(t.waitFor(name.toUtf8() + "[0] 0"));
        runIn(fixture, [&] { p->Update(QVariant(2.5), 0, QVariant("publisher")); });
        QVERIFY(t.waitFor(name.toUtf8() + "[0] 2.5"));
        QCOMPARE(t.command("up " + name.toUtf8() + " 0 7.5"), Prompt);
        const TarnVArray arrived = h->waitForValue(
            name, [](const TarnVArray& v, int) { return !v.isEmpty() && v.at(0) == QVariant(7.5); });
        QCOMPARE(arrived.value(0).userType(), int(QMetaType::Double));
    }

    void publishRefused_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("negative columns")
            << QByteArray("neg,double,-1") << QByteArray("neg refused: a negative shape");
        QTest::newRow("negative rows")
            << QByteArray("negr,double,2,-3") << QByteArray("negr refused: a negative shape");
        QTest::newRow("both negative")
            << QByteArray("negb,double,-2,-3") << QByteArray("negb refused: a negative shape");
        QTest::newRow("control byte") << QByteArray("ctl\x01x,double,2")
                                      << QByteArray("ctl?x refused: the name holds a control character");
        // The rest of the line after a NUL is no less part of it.
        QTest::newRow("NUL byte") << QByteArray("nul\0x,double,2", 15)
                                  << QByteArray("nul?x refused: the name holds a control character");
        QTest::newRow("escape byte") << QByteArray("\x1b[2Jx")
                                     << QByteArray("?[2Jx refused: the name holds a control character");
        QTest::newRow("too many elements")
            << QByteArray("huge,double,1048576") << QByteArray("huge refused: more than 65536 elements");
        QTest::newRow("too many rows")
            << QByteArray("tall,double,2,40000") << QByteArray("tall refused: more than 65536 elements");
        QTest::newRow("fraction columns")
            << QByteArray("frac,double,2.5") << QByteArray("frac refused: columns 2.5 is no int");
        QTest::newRow("rows past int") << QByteArray("wide,double,2,4294967297")
                                       << QByteArray("wide refused: rows 4294967297 is no int");
    }
    void publishRefused()
    {
        QFETCH(QByteArray, argument);
        QFETCH(QByteArray, reply);
        const QByteArray tag = QByteArray(QTest::currentDataTag()).replace(' ', '_');
        Terminal t(port);
        t.untilPrompt();
        // A refused argument does not stop the others of the line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("pb of .* from .* refused: "));
        QCOMPARE(t.command("pb " + argument + " ok_" + tag), "pb " + reply + "\r\n" + Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(published(QString::fromUtf8("ok_" + tag)), 30000);
        QVERIFY(!published(QString::fromUtf8(argument.left(argument.indexOf(',')))));
        // The largest shape allowed is taken.
        QCOMPARE(t.command("pb edge_" + tag + ",double,256,256"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(published(QString::fromUtf8("edge_" + tag)), 30000);
    }

    // The names a client subscribes to leave the core's registry of subscription names when
    // the client cancels them or goes, so clients that come and go with new names do not
    // grow the daemon.
    void subscriptionNamesAreForgotten()
    {
        const int before = GetLocalTarnSubscriptionNames().size();
        const int lines = 20;
        const int perLine = 100;
        auto names = [&](int line) {
            QByteArray out;
            for (int i = 0; i < perLine; ++i)
                out += " forget_" + QByteArray::number(line * perLine + i);
            return out;
        };
        {
            Terminal t(port);
            t.untilPrompt();
            for (int line = 0; line < lines; ++line)
                QCOMPARE(t.command("sb" + names(line)), Prompt);
            // A name another client subscribes to as well stays when this client cancels it.
            Terminal other(port);
            other.untilPrompt();
            QCOMPARE(other.command("sb forget_shared"), Prompt);
            QCOMPARE(t.command("sb forget_shared"), Prompt);
            QCOMPARE(GetLocalTarnSubscriptionNames().size(), before + lines * perLine + 1);
            for (int line = 0; line < lines / 2; ++line)
                QCOMPARE(t.command("cs" + names(line)), Prompt);
            QCOMPARE(GetLocalTarnSubscriptionNames().size(), before + lines * perLine / 2 + 1);
            QVERIFY(!IsSubscriptionRegistered("forget_0"));
            QVERIFY(IsSubscriptionRegistered(QString("forget_%1").arg(lines * perLine - 1)));
            QCOMPARE(t.command("cs forget_shared"), Prompt);
            QVERIFY(IsSubscriptionRegistered("forget_shared"));
            QCOMPARE(other.command("cs forget_shared"), Prompt);
            QVERIFY(!IsSubscriptionRegistered("forget_shared"));
        }
        // The client has gone: the subscriptions it left open end with it.
        QTRY_COMPARE_WITH_TIMEOUT(GetLocalTarnSubscriptionNames().size(), before, 30000);
        QVERIFY(!IsSubscriptionRegistered(QString("forget_%1").arg(lines * perLine - 1)));
    }

    // However many pb and up a client sends, it holds a bounded number of publications of a
    // bounded size each.
    void clientPublicationsAreBounded()
    {
        Terminal t(port);
        t.untilPrompt();
        const qint64 before = residentKiB();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("pb of .* refused: more than 65536 elements"));
        for (int i = 0; i < 40; ++i) {
            const QByteArray name = "m6_" + QByteArray::number(i);
            t.command("pb " + name + ",double,1048576");
            t.command("up " + name + " 1048575 1");
        }
        int refused = 0;
        for (int i = 0; i < 100; ++i) {
            const QByteArray name = "s6_" + QByteArray::number(i);
            if (i >= StandardClient::MaxClientPublications)
                QTest::ignoreMessage(QtWarningMsg,
                                     QRegularExpression("refused: this client holds 64 publications"));
            refused += t.command("pb " + name).contains("refused: this client holds 64 publications already");
            t.command("up " + name + " 65535 1");
        }
        const qint64 grown = residentKiB() - before;
        qInfo() << "resident memory grew by" << grown << "KiB for 140 pb and up pairs";
        QCOMPARE(refused, 100 - StandardClient::MaxClientPublications);
        QVERIFY2(residentWithin(grown, 160 * 1024), QByteArray::number(grown).constData());
        QVERIFY(!published("m6_0"));
        QVERIFY(published("s6_63"));
        QVERIFY(!published("s6_64"));
    }

    // sb, rd and wr each hold a subscription per name: past the client's bound a new name is
    // refused with a reply and a log line, the names held stay served, and cs makes room.
    void clientSubscriptionsAreBounded_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("arguments");
        QTest::newRow("sb") << QByteArray("sb") << QByteArray();
        QTest::newRow("rd") << QByteArray("rd") << QByteArray();
        QTest::newRow("wr") << QByteArray("wr") << QByteArray(" 0 1.5");
    }
    void clientSubscriptionsAreBounded()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, arguments);
        const int max = StandardClient::MaxClientSubscriptions;
        const int before = GetLocalTarnSubscriptionNames().size();
        const QByteArray tag = "cap_" + command + "_";
        {
            Terminal t(port);
            t.untilPrompt();
            t.commandUntil("rd fix.Four", [](const QByteArray& r) { return r.contains("1.5"); });
            const int perLine = 100;
            for (int first = 1; first < max; first += perLine) {
                QByteArray line = "sb";
                for (int i = first; i < qMin(max, first + perLine); ++i)
                    line += " " + tag + QByteArray::number(i);
                QCOMPARE(t.command(line), Prompt);
            }
            QVERIFY(IsSubscriptionRegistered(QString::fromUtf8(tag) + QString::number(max - 1)));

            const QByteArray extra = tag + "extra";
            const QByteArray refusal = " refused: this client holds 4096 subscriptions already";
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(command + " of " + extra + " from .*" + refusal));
            QCOMPARE(t.command(command + " " + extra + arguments), command + " " + extra + refusal + "\r\n" + Prompt);
            QVERIFY(!IsSubscriptionRegistered(QString::fromUtf8(extra)));
            // What the client holds is still served.
            QCOMPARE(t.command("rd fix.Four"), QByteArray("fix.Four 1.5,2.5,3.25,4\r\n") + Prompt);

            // One sb line of many new names: one reply line each, one log line for them all.
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("sb of " + tag + "more_0 and 2 more from .*" + refusal));
            QCOMPARE(t.command("sb " + tag + "more_0 " + tag + "more_1 " + tag + "more_2"),
                     "sb " + tag + "more_0" + refusal + "\r\nsb " + tag + "more_1" + refusal + "\r\nsb " +
                         tag + "more_2" + refusal + "\r\n" + Prompt);

            QCOMPARE(t.command("cs " + tag + "1"), Prompt);
            QVERIFY(!t.command(command + " " + extra + arguments).contains("refused"));
            QVERIFY(IsSubscriptionRegistered(QString::fromUtf8(extra)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(GetLocalTarnSubscriptionNames().size(), before, 30000);
    }

    // However many names a client sends to sb, what it holds stays bounded.
    void manySubscribedNamesAreBounded()
    {
        Terminal t(port);
        t.untilPrompt();
        const qint64 before = residentKiB();
        const int lines = 1000;
        const int perLine = 100;
        int refusedLines = 0;
        for (int line = 0; line < lines; ++line) {
            QByteArray text = "sb";
            for (int i = 0; i < perLine; ++i)
                text += " many_" + QByteArray::number(line * perLine + i);
            if ((line + 1) * perLine > StandardClient::MaxClientSubscriptions) {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sb of .* refused: this client holds"));
                ++refusedLines;
            }
            t.command(text);
        }
        const qint64 grown = residentKiB() - before;
        qInfo() << "resident memory grew by" << grown << "KiB for" << lines * perLine << "names subscribed";
        QVERIFY(refusedLines > 0);
        QVERIFY(IsSubscriptionRegistered("many_0"));
        QVERIFY(!IsSubscriptionRegistered(QString("many_%1").arg(lines * perLine - 1)));
        QVERIFY2(residentWithin(grown, 32 * 1024), QByteArray::number(grown).constData());
    }

    // pb looks the name up rather than scanning every publication: many clients creating
    // names among many publications do not stall the daemon.
    void publishAmongManyIsQuick()
    {
        QList<Publication*> many;
        runIn(fixture, [&] {
            for (int i = 0; i < 20000; ++i)
                many << new Publication(fixture, QStringLiteral("many.%1").arg(i),
                                        UserDataProperty("many", 1, 1, QVariant::Double));
        });
        QList<Terminal*> terminals;
        for (int c = 0; c < 8; ++c) {
            terminals << new Terminal(port);
            terminals.last()->untilPrompt();
        }
        QElapsedTimer timer;
        timer.start();
        for (int c = 0; c < terminals.size(); ++c) {
            QByteArray lines;
            for (int i = 0; i < StandardClient::MaxClientPublications; ++i)
                lines += "pb q5_" + QByteArray::number(c) + "_" + QByteArray::number(i) + "\r\n";
            terminals[c]->socket.write(lines);
            terminals[c]->socket.flush();
        }
        for (Terminal* t : terminals)
            QVERIFY(t->waitFor(Prompt, 120000));
        const qint64 ms = timer.elapsed();
        qInfo() << "512 pb among 20000 publications took" << ms << "ms";
        QVERIFY(published("q5_7_63"));
        qDeleteAll(terminals);
        runIn(fixture, [&] { qDeleteAll(many); });
        QVERIFY2(ms < 5000, QByteArray::number(ms).constData());
    }

    void exitAndDisconnectEndEverything_data()
    {
        QTest::addColumn<bool>("viaExit");
        QTest::newRow("exit") << true;
        QTest::newRow("peer closes") << false;
    }
    void exitAndDisconnectEndEverything()
    {
        QFETCH(bool, viaExit);
        const QString name = viaExit ? "gone.exit" : "gone.close";
        {
            Terminal t(port);
            t.untilPrompt();
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("pb of fix.Four from .* refused"));
            QCOMPARE(t.command("pb " + name.toUtf8() + " sb fix.Four"),
                     "pb fix.Four refused: the name is published already\r\n" + Prompt);
            QTRY_VERIFY_WITH_TIMEOUT(published(name), 30000);
            if (viaExit) {
                t.socket.write("exit\nls\n");
                QVERIFY(t.socket.waitForDisconnected(5000) ||
                        t.socket.state() == QAbstractSocket::UnconnectedState);
                QVERIFY(!t.socket.readAll().contains("fix.Four  ["));
            }
            else {
                t.socket.disconnectFromHost();
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!published(name), 30000);
    }

    // Replies written just before the connection ends still reach the terminal.
    void outputBeforeTheEndIsSent_data()
    {
        QTest::addColumn<bool>("viaUnload");
        QTest::newRow("exit") << false;
        QTest::newRow("unload") << true;
    }
    void outputBeforeTheEndIsSent()
    {
        QFETCH(bool, viaUnload);
        auto* other = new TelnetD;
        const PLUGINID id = h->registerPlugin(other, QStringLiteral("tel end ") + QTest::currentDataTag());
        quint16 otherPort = 0;
        runIn(other, [&] { otherPort = other->listeningPort(); });
        Terminal t(otherPort);
        QVERIFY(t.connected);
        QCOMPARE(t.untilPrompt(), QByteArray("\n\n\n\r\n$ "));
        // Both in one turn of the daemon's thread: nothing is sent in between.
        runIn(other, [&] {
            StandardClient* client = other->findChild<StandardClient*>();
            QVERIFY(client);
            client->handleInput(viaUnload ? "ls fix.*\n" : "ls fix.*\nexit\n");
            if (viaUnload)
                other->Unload();
        });
        QVERIFY(t.waitFor("fix.MachineSpeed  [1][1] speed\r\n"));
        h->unload(id);
    }

    // A text holding a line end and the prompt (as an XML client may write one) is shown on its
    // line: a client that takes the prompt for the end of a reply reads each reply whole, not
    // the rest of this one as the reply to its next command.
    void aTextHoldingALineEndStaysOnItsLine()
    {
        const QString name = QStringLiteral("fix.Message");
        Publication* p = nullptr;
        const auto cleanup = qScopeGuard([&] { runIn(fixture, [&] { delete p; }); });
        runIn(fixture, [&] {
            p = new Publication(fixture, name, UserDataProperty("message", 1, 1, QVariant::String));
            p->Update(QVariant(QStringLiteral("first\r\n$ second")), 0, QVariant("publisher"));
        });
        Terminal t(port);
        t.untilPrompt();
        const QByteArray read = t.commandUntil("rd " + name.toUtf8(),
                                               [](const QByteArray& r) { return r.contains("first"); });
        QCOMPARE(read, "fix.Message first??$ second\r\n" + Prompt);
        QCOMPARE(t.command("rd fix.MachineSpeed"), "fix.MachineSpeed 100\r\n" + Prompt);
        // A session that streams it (the first one holds the name already, kept by rd).
        Terminal u(port);
        u.untilPrompt();
        u.send("sb " + name.toUtf8());
        QVERIFY(u.waitFor("fix.Message[0] first??$ second\r\n$ "));
    }

    // A reply larger than the bound of unsent output, to a client that reads it at once: the
    // client gets it whole and stays connected.
    void readOfALargePublication()
    {
        constexpr int Elements = 200000;
        Publication* large = nullptr;
        runIn(fixture, [&] {
            large = new Publication(fixture, "fix.Large",
                                    UserDataProperty("large", Elements, 1, QVariant::Double));
            TarnVArray v;
            for (int i = 0; i < Elements; ++i)
                v.append(1.0 / 3 + i);
            large->Update(v, 0, QVariant("publisher"));
        });
        Terminal t(port);
        t.untilPrompt();
        // The kept subscription is filled a moment after it joins.
        t.commandUntil("rd fix.Large 199999 1", [](const QByteArray& r) { return r.contains("199999"); });
        const QByteArray reply = t.command("rd fix.Large");
        QVERIFY(reply.size() > StandardClient::MaxPendingOutput);
        QVERIFY(reply.startsWith("fix.Large 0.333333,1.33333,"));
        QVERIFY(reply.endsWith("199999\r\n" + Prompt));
        // Still served.
        QCOMPARE(t.command("rd fix.Large 5 1"), QByteArray("fix.Large[5] 5.33333\r\n") + Prompt);
        runIn(fixture, [&] { delete large; });
    }

    // Names the client does not hold, or that nobody publishes: only the prompt, a read line
    // without values, and nothing created that outlives the client.
    void namesNobodyPublishes_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("up") << QByteArray("up absent.a 1") << QByteArray();
        QTest::newRow("wr") << QByteArray("wr absent.b 0 5") << QByteArray();
        QTest::newRow("wr index beyond") << QByteArray("wr absent.c 2147483647 5 6") << QByteArray();
        QTest::newRow("rd") << QByteArray("rd absent.d") << QByteArray("absent.d \r\n");
        QTest::newRow("rd largest range")
            << QByteArray("rd absent.e 2147483647 2147483647") << QByteArray("absent.e[2147483647] \r\n");
        QTest::newRow("rd largest count of a held one")
            << QByteArray("rd fix.Four 3 2147483647") << QByteArray("fix.Four[3] 4\r\n");
        QTest::newRow("cs") << QByteArray("cs absent.f") << QByteArray();
        QTest::newRow("cp") << QByteArray("cp absent.g fix.Four") << QByteArray();
        QTest::newRow("wildcard matching nothing") << QByteArray("rd absent.*") << QByteArray("absent.* \r\n");
    }
    void namesNobodyPublishes()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        {
            Terminal t(port);
            t.untilPrompt();
            t.commandUntil("rd fix.Four", [](const QByteArray& r) { return r.contains("1.5"); });
            QCOMPARE(t.command(command), reply + Prompt);
            QCOMPARE(t.command(command), reply + Prompt);
            QCOMPARE(t.command("rd fix.Four"), QByteArray("fix.Four 1.5,2.5,3.25,4\r\n") + Prompt);
        }
        QVERIFY(published("fix.Four"));
        const QString named = QString::fromUtf8(command.split(' ').value(1));
        if (named.startsWith(QLatin1String("absent")))
            QVERIFY(!published(named));
    }

    // Names and values beyond ASCII travel as UTF-8 both ways.
    void nonAsciiNamesAndValues()
    {
        Terminal t(port);
        t.untilPrompt();
        const QByteArray name = "Gr\xc3\xbcn.\xe6\xb8\xa9\xe5\xba\xa6";
        QCOMPARE(t.command("pb " + name + ",QString,2"), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(published(QString::fromUtf8(name)), 30000);
        QCOMPARE(t.command("up " + name + " 0 \xc3\xa9t\xc3\xa9 \xf0\x9f\x99\x82"), Prompt);
        QCOMPARE(t.command("rd " + name), name + " \xc3\xa9t\xc3\xa9,\xf0\x9f\x99\x82\r\n" + Prompt);
        QCOMPARE(t.command("ls Gr\xc3\xbcn.*"), name + "  [1][2] Publish From Telnet\r\n" + Prompt);
        // A multi-byte character split over two writes is one character.
        t.socket.write("rd Gr\xc3");
        t.socket.flush();
        QCOMPARE(t.command("\xbcn.?? 1 1"), name + "[1] \xf0\x9f\x99\x82\r\n" + Prompt);
        // Bytes that are no UTF-8 name no publication held.
        QCOMPARE(t.command("rd Gr\xfcn.*"), QByteArray("Gr\xef\xbf\xbdn.* \r\n") + Prompt);
        QCOMPARE(t.command("cp " + name), Prompt);
        QTRY_VERIFY_WITH_TIMEOUT(!published(QString::fromUtf8(name)), 30000);
    }

    // A line the peer never ended is not carried out when it goes.

    // A script that writes its commands and ends its input (a pipe into a line tool) without
    // waiting for the replies: every whole line is carried out and answered before the daemon
    // closes, a line cut by the end of input is not, and nothing the session made outlives it.
    void inputEndedBeforeTheReplies_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("made");
        QTest::newRow("whole lines") << QByteArray("pb half.Whole,int,2\nup half.Whole 0 4 5\nls half.*\n")
                                     << QByteArray("half.Whole  [1][2] Publish From Telnet\r\n")
                                     << "half.Whole";
        QTest::newRow("last line cut") << QByteArray("pb half.Cut\nls half.*\npb half.Never")
                                       << QByteArray("half.Cut  [0][0] Publish From Telnet\r\n")
                                       << "half.Cut";
    }
    void inputEndedBeforeTheReplies()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, reply);
        QFETCH(QString, made);
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(s.waitForConnected(30000));
        s.write(input);
        QVERIFY(s.waitForBytesWritten(30000));
        QCOMPARE(::shutdown(int(s.socketDescriptor()), SHUT_WR), 0);
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 30000) {
            s.waitForReadyRead(100);
            got += s.readAll();
        }
        got += s.readAll();
        // Lines read in more than one turn get a prompt each.
        QVERIFY2(got.startsWith("\n\n\n\r\n$ ") && got.endsWith(reply + Prompt), got.constData());
        QCOMPARE(got.count(reply), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!published(made), 30000);
        QVERIFY(!published("half.Never"));
    }

    void lineCutByDisconnect()
    {
        {
            Terminal t(port);
            t.untilPrompt();
            QCOMPARE(t.command("pb cut.whole"), Prompt);
            QTRY_VERIFY_WITH_TIMEOUT(published("cut.whole"), 30000);
            t.socket.write("pb cut.half");
            t.socket.flush();
            t.socket.disconnectFromHost();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!published("cut.whole"), 30000);
        QVERIFY(!published("cut.half"));
    }

    // Many clients at once on one publication: each sees every change once, a client leaving
    // does not end the others' subscriptions, and the last one leaving ends everything.
    void manyClientsAtOnce()
    {
        constexpr int Clients = 24;
        Publication* shared = nullptr;
        runIn(fixture, [&] {
            shared = new Publication(fixture, "fix.Shared", UserDataProperty("shared", 1, 1, QVariant::Int));
            shared->Update(QVariant(1), 0, QVariant("publisher"));
        });
        const int subscriptionsBefore = GetLocalTarnSubscriptionNames().size();
        std::vector<std::unique_ptr<Terminal>> terminals;
        for (int i = 0; i < Clients; ++i) {
            terminals.emplace_back(new Terminal(port));
            QVERIFY(terminals.back()->connected);
        }
        for (auto& t : terminals) {
            t->untilPrompt();
            t->send("sb fix.Shared");
        }
        for (auto& t : terminals)
            QVERIFY(t->waitFor("* from <\"publisher\">fix.Shared[0] 1\r\n$ "));
        // Every client writes a value of its own; every client sees all of them.
        for (int i = 0; i < Clients; ++i)
            terminals[i]->send("up fix.Shared " + QByteArray::number(100 + i));
        for (auto& t : terminals)
            for (int i = 0; i < Clients; ++i)
                QVERIFY(t->waitFor("* from <\"telnet 127.0.0.1\">fix.Shared[0] " + QByteArray::number(100 + i) +
                                   "\r\n$ "));
        // Half of them go; the others still get changes.
        terminals.resize(Clients / 2);
        runIn(fixture, [&] { shared->Update(QVariant(7), 0, QVariant("publisher")); });
        for (auto& t : terminals) {
            QVERIFY(t->waitFor("* from <\"publisher\">fix.Shared[0] 7\r\n$ "));
            QVERIFY(!t->buffer.contains("fix.Shared"));
        }
        terminals.clear();
        QTRY_COMPARE_WITH_TIMEOUT(GetLocalTarnSubscriptionNames().size(), subscriptionsBefore, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                int n = 0;
                runIn(telnet, [&] { n = telnet->findChildren<StandardClient*>().size(); });
                return n == 0;
            }(),
            30000);
        runIn(fixture, [&] { delete shared; });
    }

    // A client that waits for the prompt after each line gets it also after a line too long to
    // be carried out; a line of the largest length is carried out.
    void overLongLineIsAnswered()
    {
        Terminal t(port);
        t.untilPrompt();
        const int max = TelnetLineAssembler::MaxLineBytes;
        const QByteArray longest = "ls fix.MachineSpeed" + QByteArray(max - 19, ' ');
        QCOMPARE(longest.size(), max);
        QCOMPARE(t.command(longest), QByteArray("fix.MachineSpeed  [1][1] speed\r\n") + Prompt);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("line longer than 4096 bytes dropped from"));
        QCOMPARE(t.command(longest + " "), QByteArray("line longer than 4096 bytes refused\r\n") + Prompt);
        QCOMPARE(t.command("ls fix.MachineSpeed"), QByteArray("fix.MachineSpeed  [1][1] speed\r\n") + Prompt);
    }

    // A name one client publishes, another reads and writes through a kept subscription; the
    // first client goes and a third publishes the name again, smaller and of another type. The
    // reader's reads and writes follow what the publication of the moment holds.
    void keptSubscriptionFollowsAClientPublicationMadeAgain()
    {
        const QByteArray name("shared.Kept");
        Terminal owner(port), reader(port);
        QVERIFY(owner.connected && reader.connected);
        owner.untilPrompt();
        reader.untilPrompt();
        QCOMPARE(owner.command("pb " + name + ",double,3"), Prompt);
        QCOMPARE(owner.command("up " + name + " 0 1 2 3"), Prompt);
        const QByteArray all = name + " 1,2,3\r\n" + Prompt;
        QCOMPARE(reader.commandUntil("rd " + name, [&](const QByteArray& r) { return r == all; }), all);
        // Sized by the three values held from index 1 on: the 7 is dropped.
        QCOMPARE(reader.command("wr " + name + " 1 5 6 7"), Prompt);
        const auto holds = [&](const QVariantList& expected) {
            return [expected](const TarnVArray& v, int) {
                if (v.size() != expected.size())
                    return false;
                for (int i = 0; i < v.size(); ++i)
                    if (v.at(i) != expected.at(i) || v.at(i).userType() != expected.at(i).userType())
                        return false;
                return true;
            };
        };
        bool ok = false;
        h->waitForValue(QString::fromUtf8(name), holds({1.0, 5.0, 6.0}), 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(reader.command("rd " + name + " 1 5"), name + "[1] 5,6\r\n" + Prompt);

        // The owner goes: nothing is read that no publication holds, nothing is written.
        owner.send("exit");
        QVERIFY(owner.socket.waitForDisconnected(30000) ||
                owner.socket.state() == QAbstractSocket::UnconnectedState);
        QTRY_VERIFY_WITH_TIMEOUT(!published(QString::fromUtf8(name)), 30000);
        const QByteArray none = name + " \r\n" + Prompt;
        QCOMPARE(reader.commandUntil("rd " + name, [&](const QByteArray& r) { return r == none; }), none);
        QCOMPARE(reader.command("wr " + name + " 0 9"), Prompt);

        // Published again by another client: two integers.
        Terminal again(port);
        QVERIFY(again.connected);
        again.untilPrompt();
        QCOMPARE(again.command("pb " + name + ",int,2"), Prompt);
        QCOMPARE(again.command("up " + name + " 0 4 8"), Prompt);
        const QByteArray two = name + " 4,8\r\n" + Prompt;
        QCOMPARE(reader.commandUntil("rd " + name, [&](const QByteArray& r) { return r == two; }), two);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("wr of " + QString::fromUtf8(name) +
                                                              " from .* refused: 2.5 is no int"));
        QCOMPARE(reader.command("wr " + name + " 1 2.5"), "wr " + name + " refused: 2.5 is no int\r\n" + Prompt);
        // Past the two values held nothing is written; within them the value arrives as an int.
        QCOMPARE(reader.command("wr " + name + " 2 9"), Prompt);
        QCOMPARE(reader.command("wr " + name + " 1 9 10"), Prompt);
        h->waitForValue(QString::fromUtf8(name), holds({4, 9}), 30000, &ok);
        QVERIFY(ok);
        QCOMPARE(reader.commandUntil("rd " + name, [&](const QByteArray& r) { return r.contains(",9"); }),
                 name + " 4,9\r\n" + Prompt);
        again.send("exit");
        QVERIFY(again.socket.waitForDisconnected(30000) ||
                again.socket.state() == QAbstractSocket::UnconnectedState);
        QTRY_VERIFY_WITH_TIMEOUT(!published(QString::fromUtf8(name)), 30000);
    }


    // A tag one client publishes and another follows by a pattern: a line cut across a change
    // from the owner, a value that is not a number and one at the edge of the type on the way,
    // the owner gone and the name made again in another type by a third client.
    void followedTagThroughItsOwners()
    {
        const QByteArray name("st.Level");
        Terminal owner(port), watcher(port);
        QVERIFY(owner.connected && watcher.connected);
        owner.untilPrompt();
        watcher.untilPrompt();
        QCOMPARE(owner.command("pb " + name + ",double,2"), Prompt);
        QCOMPARE(owner.command("up " + name + " 0 1.5 2.5"), Prompt);
        watcher.send("sb st.Lev*");
        QVERIFY(watcher.waitFor(name + "[0] 1.5,2.5\r\n$ "));

        // Half a line from the watcher; the owner writes meanwhile; then the rest of the line.
        watcher.socket.write("up " + name + " 1 n");
        watcher.socket.flush();
        QCOMPARE(owner.command("up " + name + " 0 -1.7976931348623157e308"), Prompt);
        QVERIFY(watcher.waitFor(name + "[0] -1.79769313486232e+308\r\n$ "));
        watcher.send("an");
        QVERIFY(watcher.waitFor("* from <\"telnet 127.0.0.1\">" + name + "[1] nan\r\n$ "));
        QCOMPARE(owner.commandUntil("rd " + name, [](const QByteArray& r) { return r.contains("nan"); }),
                 name + " -1.79769e+308,nan\r\n" + Prompt);

        // The owner goes; a third client makes the name again for whole numbers.
        owner.send("exit");
        QVERIFY(owner.socket.waitForDisconnected(30000) ||
                owner.socket.state() == QAbstractSocket::UnconnectedState);
        QVERIFY(watcher.waitFor("<\"Publication Down\">" + name));
        QTRY_VERIFY_WITH_TIMEOUT(!published(QString::fromUtf8(name)), 30000);
        Terminal again(port);
        QVERIFY(again.connected);
        again.untilPrompt();
        QCOMPARE(again.command("pb " + name + ",int,1"), Prompt);
        QCOMPARE(again.command("up " + name + " 0 -2147483648"), Prompt);
        QVERIFY(watcher.waitFor(name + "[0] -2147483648\r\n$ "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("up of st.Level from .* refused: nan is no int"));
        QCOMPARE(watcher.command("up " + name + " 0 nan"), "up " + name + " refused: nan is no int\r\n" + Prompt);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("up of st.Level from .* refused: 2147483648 is no int"));
        QCOMPARE(watcher.command("up " + name + " 0 2147483648"),
                 "up " + name + " refused: 2147483648 is no int\r\n" + Prompt);
        watcher.send("up " + name + " 0 2147483647");
        QVERIFY(watcher.waitFor(name + "[0] 2147483647\r\n$ "));
        bool ok = false;
        const TarnVArray held = h->waitForValue(
            QString::fromUtf8(name), [](const TarnVArray& v, int) { return v.value(0) == QVariant(2147483647); },
            30000, &ok);
        QVERIFY(ok);
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.at(0).userType(), int(QMetaType::Int));

        // Cancelled by the same pattern: the next change reaches the watcher no more.
        QCOMPARE(watcher.command("cs st.Lev*"), Prompt);
        QCOMPARE(again.command("up " + name + " 0 3"), Prompt);
        // An update line ends as the prompt does and may come before the prompt of the up that
        // made it: what is read here may hold a reply left from before, never an update line.
        const QByteArray three = name + " 3\r\n" + Prompt;
        const QByteArray reply =
            watcher.commandUntil("rd " + name, [&](const QByteArray& r) { return r.endsWith(three); });
        QVERIFY2(reply.endsWith(three) && !reply.contains("* from"), reply.constData());
    }

    void longLineAndSlowReader()
    {
        Terminal t(port);
        t.untilPrompt();
        t.socket.write(QByteArray(100 * 1024, 'x') + "\n");
        QCOMPARE(t.command("rd fix.MachineSpeed").right(4), Prompt);

        // A subscriber that never reads: the daemon drops it once its output backs up.
        Publication* burst = nullptr;
        runIn(fixture, [&] {
            burst =
                new Publication(fixture, "fix.Burst", UserDataProperty("burst", 256, 1, QVariant::Double));
        });
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("reads too slowly: \\d+ bytes unsent; disconnected"));
        Terminal slow(port);
        slow.untilPrompt();
        slow.socket.setReadBufferSize(1);
        slow.send("sb fix.Burst");
        const auto flood = [&] {
            runIn(fixture, [&] {
                TarnVArray v;
                for (int i = 0; i < 256; ++i)
                    v.append(1.0 / 3 + i);
                for (int i = 0; i < 3000; ++i)
                    burst->Update(v, 0, QVariant("publisher"));
            });
        };
        const auto clients = [this] {
            int n = 0;
            runIn(telnet, [&] { n = telnet->findChildren<StandardClient*>().size(); });
            return n;
        };
        // Only the first terminal is left. Updates made before the daemon took the subscription
        // reach nobody: the flood goes on until the slow terminal has been dropped.
        QTRY_VERIFY_WITH_TIMEOUT((flood(), clients() == 1), 30000);
        runIn(fixture, [&] { delete burst; });
        // The daemon still serves others.
        Terminal other(port);
        QVERIFY(other.connected);
        QCOMPARE(other.untilPrompt(), QByteArray("\n\n\n\r\n$ "));
    }
};

QTEST_GUILESS_MAIN(TestTelnetSession)
#include "tst_telnetsession.moc"
