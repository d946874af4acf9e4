// XML clients over loopback sockets against an in-process daemon and a fixture plug-in.

#include "publication.h"
#include "testsupport.h"
#include "xmldaemon.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace tarl;
using namespace tarl::test;

namespace {

QByteArray doc(const QByteArray& body)
{
    return "<?xml version=\"1.0\"?>\n<xtarn version=\"1.0\">\n<folder><type>\n" + body +
           "\n</type></folder>\n</xtarn>\n.\n";
}

QByteArray icl(const QByteArray& name)
{
    return doc("<icl><subscription>" + name + "</subscription></icl>");
}

QByteArray poll(const QByteArray& name, int index = 0)
{
    return doc("<ruipoll><subscription>" + name + "</subscription><index>" + QByteArray::number(index) +
               "</index></ruipoll>");
}

QByteArray reply(int index, const QList<QByteArray>& values)
{
    QByteArray r =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<folder>\n    <type>\n        <type>rtp</type>\n"
        "        <subscription>\n            <index>\n                <index>" +
        QByteArray::number(index) + "</index>\n            </index>\n";
    if (values.isEmpty()) {
        r += "            <data/>\n";
    }
    else {
        r += "            <data>\n";
        for (const QByteArray& v : values)
            r += "                <index>" + v + ",</index>\n";
        r += "            </data>\n";
    }
    return r + "        </subscription>\n    </type>\n</folder>\n";
}

quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::AnyIPv4, 0);
    return s.serverPort();
}

class Client {
public:
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        connected = socket.waitForConnected(5000);
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // The next reply document, empty when none arrives in time.
    QByteArray next(int timeoutMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (!buffer.contains("</folder>\n") && t.elapsed() < timeoutMs) {
            if (socket.waitForReadyRead(50))
                buffer += socket.readAll();
            if (socket.state() != QAbstractSocket::ConnectedState)
                break;
        }
        const int end = buffer.indexOf("</folder>\n");
        if (end < 0)
            return QByteArray();
        const QByteArray r = buffer.left(end + 10);
        buffer.remove(0, end + 10);
        return r;
    }
    QByteArray ask(const QByteArray& request)
    {
        send(request);
        return next();
    }
    // Asks again until the reply satisfies done or the time is up; returns the last reply. A
    // value travels through two plug-in threads before a poll can show it, so the bound is
    // time, never a count of polls (a hundred polls take a few milliseconds on loopback).
    template <typename Done> QByteArray askUntil(const QByteArray& request, Done done, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        QByteArray r = ask(request);
        while (!done(r) && t.elapsed() < timeoutMs) {
            QTest::qWait(20);
            r = ask(request);
        }
        return r;
    }
    QByteArray askUntil(const QByteArray& request, const QByteArray& expected)
    {
        return askUntil(request, [&](const QByteArray& r) { return r == expected; });
    }
    QTcpSocket socket;
    QByteArray buffer;
    bool connected = false;
};

} // namespace

class TestXmlDaemon : public QObject {
    Q_OBJECT
private:
    PlatformHarness* h = nullptr;
    XMLDaemon* daemon = nullptr;
    RecordingPlugin* fixture = nullptr;
    Publication* speed = nullptr;
    Publication* text = nullptr;
    QStringList requestSources;
    QList<Publication*> extra;
    quint16 port = 0;

    TarnVArray valuesOf(Publication* p)
    {
        TarnVArray v;
        runIn(fixture, [&] { p->RequestData(v, 0, 0); });
        return v;
    }
    int cacheSize()
    {
        int n = 0;
        runIn(daemon, [&] { n = daemon->IclSize(); });
        return n;
    }

private slots:
    void initTestCase()
    {
        h = new PlatformHarness;
        fixture = new RecordingPlugin;
        fixture->onLoad = [this](RecordingPlugin* p) {
            speed = new Publication(p, "scanner1.MachineSpeed",
                                    UserDataProperty("speed", 2, 1, QVariant::Double));
            TarnVArray v;
            v.append(33.5);
            v.append(23.5);
            speed->Update(v, 0, QVariant("publisher"));
            connect(speed, &Publication::RequestedUpdateCompleted, p,
                    [this](const TarnVArray&, int, const QVariant& source) {
                        requestSources << source.toString();
                    });
            text = new Publication(p, "fix.Text", UserDataProperty("text", 1, 1, QVariant::String));
            text->Update(QVariant(QString("start")), 0, QVariant("publisher"));
        };
        fixture->onUnload = [this](RecordingPlugin*) {
            delete speed;
            delete text;
            qDeleteAll(extra);
        };
        h->registerPlugin(fixture, "fix");
        daemon = new XMLDaemon;
        port = freePort();
        h->registerPlugin(daemon, QString::number(port));
        QCOMPARE(daemon->listeningPort(), port);
    }
    void cleanupTestCase() { delete h; }

    void portOfInstance_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<int>("port");
        QTest::newRow("null") << "null" << 4891;
        QTest::newRow("4900") << "4900" << 4900;
        QTest::newRow("0") << "0" << 4891;
        QTest::newRow("too big") << "70000" << 4891;
        QTest::newRow("negative") << "-5" << 4891;
        QTest::newRow("not a number") << "12a" << 4891;
    }
    void portOfInstance()
    {
        QFETCH(QString, instance);
        QFETCH(int, port);
        QCOMPARE(int(XMLDaemon::PortOf(instance)), port);
    }

    void pollBeforeAndAfterIcl()
    {
        Client c(port);
        QVERIFY(c.connected);
        QCOMPARE(c.ask(poll("scanner1.MachineSpeed")), reply(0, {"Not Setup in ICL"}));
        c.send(icl("scanner1.MachineSpeed"));
        QCOMPARE(c.askUntil(poll("scanner1.MachineSpeed"), reply(0, {"33.5", "23.5"})),
                 reply(0, {"33.5", "23.5"}));
        QCOMPARE(c.ask(poll("scanner1.MachineSpeed", 2)), reply(2, {}));
        // The ICL sent again, or by another client, changes nothing; it serves every client.
        c.send(icl("scanner1.MachineSpeed"));
        Client other(port);
        other.send(icl("scanner1.MachineSpeed"));
        QCOMPARE(other.ask(poll("scanner1.MachineSpeed")), reply(0, {"33.5", "23.5"}));
    }

    void twoDocumentsAndMissingTerminator()
    {
        Client c(port);
        c.send(icl("scanner1.MachineSpeed"));
        c.send(poll("scanner1.MachineSpeed") + poll("scanner1.MachineSpeed", 1));
        QCOMPARE(c.next(), reply(0, {"33.5", "23.5"}));
        QCOMPARE(c.next(), reply(1, {}));
        QByteArray half = poll("scanner1.MachineSpeed");
        half.chop(2);
        c.send(half);
        QCOMPARE(c.next(300), QByteArray());
        c.send(".\n");
        QCOMPARE(c.next(), reply(0, {"33.5", "23.5"}));
    }

    void firstRootRule()
    {
        Client c(port);
        c.send("<xtarn "
               "version=\"2\"><folder><type><icl><subscription>scanner1.MachineSpeed</subscription></icl></"
               "type></folder></xtarn>\n.\n");
        c.send("<other><folder><type><ruipoll><subscription>scanner1.MachineSpeed</subscription></ruipoll></"
               "type></folder></other>\n.\n");
        QCOMPARE(c.next(), reply(0, {"33.5", "23.5"}));
    }

    void updateReachesThePublication()
    {
        Client c(port);
        c.send(icl("scanner1.MachineSpeed") + icl("fix.Text"));
        c.askUntil(poll("scanner1.MachineSpeed"), reply(0, {"33.5", "23.5"}));
        c.send(doc("<ruiupdate><prefix>scanner1</prefix><subscription>.MachineSpeed</subscription>"
                   "<index>1</index><data>0.30000000000000004</data></ruiupdate>"));
        QCOMPARE(c.askUntil(poll("scanner1.MachineSpeed"), reply(0, {"33.5", "0.3"})),
                 reply(0, {"33.5", "0.3"}));
        QTRY_VERIFY_WITH_TIMEOUT(requestSources.contains("xmldaemon"), 5000);
        c.send(doc("<ruiupdate><subscription>fix.Text</subscription><format>string</format>"
                   "<data>it's &lt;ok&gt;</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(text).value(0).toString(), QStringLiteral("it's <ok>"), 5000);
        QCOMPARE(c.askUntil(poll("fix.Text"), reply(0, {"it's &lt;ok&gt;"})), reply(0, {"it's &lt;ok&gt;"}));
        // Put back.
        c.send(doc("<ruiupdate><subscription>scanner1.MachineSpeed</subscription><data>33.5 "
                   "23.5</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(speed).value(1).toDouble(), 23.5, 5000);
    }

    void hugeIndicesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::newRow("negative") << QByteArray("-1");
        QTest::newRow("65536") << QByteArray("65536");
        QTest::newRow("huge") << QByteArray("2147483647");
    }
    void hugeIndicesAreRefused()
    {
        QFETCH(QByteArray, index);
        Client c(port);
        const QByteArray name = "fix.Grow" + QByteArray(QTest::currentDataTag());
        runIn(fixture, [&] {
            extra << new Publication(fixture, name, UserDataProperty("grow", 1, 1, QVariant::Int));
        });
        c.send(icl(name));
        c.askUntil(poll(name), reply(0, {"Name present only, for values please subscribe"}));
        c.send(doc("<ruiupdate><subscription>" + name + "</subscription><index>" + index +
                   "</index><data>1</data></ruiupdate>"));
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>65535</index><data>5</data></ruiupdate>"));
        // The accepted write lands at 65535, nothing beyond it.
        const QByteArray r = c.askUntil(poll(name), [](const QByteArray& got) {
            return got.contains("<index>5,</index>") && got.count("<index>") == 2 + 65536;
        });
        QCOMPARE(r.count("<index>"), 2 + 65536);
        QVERIFY(r.contains("<index>5,</index>\n            </data>"));
    }

    void faultsLeaveTheDaemonServing()
    {
        {
            // Half a document, then gone.
            Client c(port);
            c.send("<xtarn version=\"1.0\"><folder><type><icl><subscription>half");
        }
        {
            // Malformed XML in a poll: the reply begun is closed.
            Client c(port);
            c.send(doc(
                "<ruipoll><subscription>scanner1.MachineSpeed</subscription><index>0</index><x></ruipoll>"));
            const QByteArray r = c.next();
            QVERIFY(r.startsWith("<?xml"));
            QVERIFY(r.endsWith("</folder>\n"));
        }
        {
            // A request without end closes the connection.
            Client c(port);
            const QByteArray line(64 * 1024, 'x');
            for (int i = 0; i < 20 && c.socket.state() == QAbstractSocket::ConnectedState; ++i) {
                c.send(line);
                c.socket.waitForBytesWritten(1000);
            }
            QTRY_VERIFY_WITH_TIMEOUT(c.socket.state() == QAbstractSocket::UnconnectedState ||
                                         (c.socket.waitForDisconnected(50), false),
                                     10000);
        }
        {
            // A flood of ICL names: the cache stops at its limit.
            Client c(port);
            QByteArray names;
            for (int i = 0; i < 20000; ++i)
                names += "<subscription>flood." + QByteArray::number(i) + "</subscription>";
            c.send(doc("<icl>" + names + "</icl>"));
            QTRY_COMPARE_WITH_TIMEOUT(cacheSize(), XMLDaemon::MaxIclNames, 10000);
            QCOMPARE(c.ask(poll("flood.19999")), reply(0, {"Not Setup in ICL"}));
        }
        Client c(port);
        c.send(icl("scanner1.MachineSpeed"));
        QCOMPARE(c.ask(poll("scanner1.MachineSpeed")), reply(0, {"33.5", "23.5"}));
    }
};

QTEST_GUILESS_MAIN(TestXmlDaemon)
#include "tst_xmldaemon.moc"
