// XML clients over loopback sockets against an in-process daemon and a fixture plug-in.

#include "connectioninstance.h"
#include "xtarnframer.h"
#include "messagecapture.h"
#include "publication.h"
#include "testsupport.h"
#include "xmldaemon.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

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

using tarl::test::freePort;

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
    // Sends and waits until the bytes have left this process, so that a test of the daemon's
    // memory does not count what the client itself still holds for a slow reader.
    void sendWhole(const QByteArray& bytes)
    {
        socket.write(bytes);
        QElapsedTimer t;
        t.start();
        while (socket.bytesToWrite() > 0 && t.elapsed() < 20000)
            socket.waitForBytesWritten(1000);
    }
    // The next reply document, empty when none arrives in time.
    QByteArray next(int timeoutMs = 30000)
    {
        static const QByteArray end("</folder>\n");
        QElapsedTimer t;
        t.start();
        // Only the bytes that came since the last look are searched: replies may be megabytes.
        int from = 0;
        int at = buffer.indexOf(end);
        while (at < 0 && t.elapsed() < timeoutMs) {
            from = qMax(0, buffer.size() - end.size());
            if (socket.waitForReadyRead(50))
                buffer += socket.readAll();
            at = buffer.indexOf(end, from);
            if (at < 0 && socket.state() != QAbstractSocket::ConnectedState)
                break;
        }
        if (at < 0)
            return QByteArray();
        const QByteArray r = buffer.left(at + end.size());
        buffer.remove(0, at + end.size());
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
    template <typename Done> QByteArray askUntil(const QByteArray& request, Done done, int timeoutMs = 30000)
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

constexpr int BigElements = 65536;

class TestXmlDaemon : public QObject {
    Q_OBJECT
private:
    PlatformHarness* h = nullptr;
    XMLDaemon* daemon = nullptr;
    RecordingPlugin* fixture = nullptr;
    Publication* speed = nullptr;
    Publication* text = nullptr;
    Publication* big = nullptr;
    Publication* real = nullptr;
    Publication* whole = nullptr;
    Publication* flag = nullptr;
    QStringList requestSources;
    QList<Publication*> extra;
    quint16 port = 0;

    TarnVArray valuesOf(Publication* p)
    {
        TarnVArray v;
        runIn(fixture, [&] { p->RequestData(v, 0, 0); });
        return v;
    }
    qint64 unsent()
    {
        qint64 n = 0;
        runIn(daemon, [&] { n = daemon->unsentBytes(); });
        return n;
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
            // One poll of it answers about 2.4 MB.
            big = new Publication(p, "fix.Big", UserDataProperty("big", BigElements, 1, QVariant::Double));
            TarnVArray many;
            for (int i = 0; i < BigElements; ++i)
                many.append(1.0 / 3 + i);
            big->Update(many, 0, QVariant("publisher"));
            real = new Publication(p, "fix.Real", UserDataProperty("real", 1, 1, QVariant::Double));
            real->Update(QVariant(1.5), 0, QVariant("publisher"));
            whole = new Publication(p, "fix.Whole", UserDataProperty("whole", 1, 1, QVariant::Int));
            whole->Update(QVariant(7), 0, QVariant("publisher"));
            flag = new Publication(p, "fix.Flag", UserDataProperty("flag", 1, 1, QVariant::Bool));
            flag->Update(QVariant(true), 0, QVariant("publisher"));
        };
        fixture->onUnload = [this](RecordingPlugin*) {
            delete speed;
            delete text;
            delete big;
            delete real;
            delete whole;
            delete flag;
            qDeleteAll(extra);
        };
        h->registerPlugin(fixture, "fix");
        daemon = new XMLDaemon;
        port = freePort();
        h->registerPlugin(daemon, QString::number(port));
        QCOMPARE(daemon->listeningPort(), port);
    }
    void cleanupTestCase() { delete h; }

    // The process runs short of descriptors while a client waits to be accepted; once they are
    // free again, that client and the next are served. First of the tests: no connection of
    // another test may end, and give a descriptor back, while the accept is meant to fail.
    void servingGoesOnAfterDescriptorsRanOut()
    {
        MessageCapture log("tarn.core");
        const QString failed = QStringLiteral("accepting a connection on port %1 failed").arg(port);
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &before), 0);
        std::unique_ptr<Client> first;
        {
            rlimit low = before;
            low.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count() + 32);
            QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
            std::vector<int> fillers;
            for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
                fillers.push_back(fd);
            // The client's socket takes the last descriptor: the daemon's accept is the call that fails.
            ::close(fillers.back());
            fillers.pop_back();
            first = std::make_unique<Client>(port);
            const bool said = QTest::qWaitFor([&] { return !log.containing(failed).isEmpty(); }, 30000);
            for (int fd : fillers)
                ::close(fd);
            QCOMPARE(setrlimit(RLIMIT_NOFILE, &before), 0);
            QVERIFY(first->connected);
            QVERIFY(said);
        }
        // A name of its own: the names a client asks for stay known to the daemon.
        runIn(fixture, [&] {
            extra << new Publication(fixture, "fix.Accept", UserDataProperty("accept", 1, 1, QVariant::Int));
            extra.last()->Update(QVariant(3), 0, QVariant("publisher"));
        });
        first->send(icl("fix.Accept"));
        QCOMPARE(first->askUntil(poll("fix.Accept"), reply(0, {"3"})), reply(0, {"3"}));
        Client second(port);
        QCOMPARE(second.askUntil(poll("fix.Accept"), reply(0, {"3"})), reply(0, {"3"}));
    }

    void portOfInstance_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("refused");
        QTest::newRow("null") << "null" << 4891 << false;
        QTest::newRow("4900") << "4900" << 4900 << false;
        QTest::newRow("65535") << "65535" << 65535 << false;
        QTest::newRow("0") << "0" << 4891 << false;
        QTest::newRow("too big") << "70000" << 4891 << true;
        QTest::newRow("65536") << "65536" << 4891 << true;
        QTest::newRow("past int") << "99999999999" << 4891 << true;
        QTest::newRow("negative") << "-5" << 4891 << true;
        QTest::newRow("not a number") << "12a" << 4891 << false;
    }
    void portOfInstance()
    {
        QFETCH(QString, instance);
        QFETCH(int, port);
        QFETCH(bool, refused);
        QString text;
        QCOMPARE(int(XMLDaemon::PortOf(instance, &text)), port);
        QCOMPARE(text, refused ? instance : QString());
    }

    // The entry tarnxmldaemon<99999> (or another number that is no port) keeps the default
    // port and says so in one line.
    void outOfRangeEntryListensOnTheDefaultPort_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::newRow("99999") << "99999";
        QTest::newRow("-1") << "-1";
    }
    void outOfRangeEntryListensOnTheDefaultPort()
    {
        QFETCH(QString, instance);
        MessageCapture log("tarn.xmldaemon");
        auto* other = new XMLDaemon;
        const PLUGINID id = h->registerPlugin(other, instance);
        const QStringList warned = log.containing(QStringLiteral("port %1 refused").arg(instance));
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned.first().contains(QLatin1String("port 4891 in force")), qPrintable(warned.first()));
        quint16 listening = 0;
        runIn(other, [&] { listening = other->listeningPort(); });
        h->unload(id);
        if (listening == 0)
            QSKIP("port 4891 is held by another program on this machine");
        QCOMPARE(int(listening), 4891);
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

    // Places before the first written one hold no value: the client reads them empty, not as a
    // 0 or false nobody gave.
    void placesNeverWrittenAreAnsweredEmpty_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("double") << int(QVariant::Double) << QVariant(4.5) << QByteArray("4.5");
        QTest::newRow("int") << int(QVariant::Int) << QVariant(9) << QByteArray("9");
        QTest::newRow("bool") << int(QVariant::Bool) << QVariant(true) << QByteArray("true");
    }
    void placesNeverWrittenAreAnsweredEmpty()
    {
        QFETCH(int, type);
        QFETCH(QVariant, written);
        QFETCH(QByteArray, text);
        const QByteArray name = QByteArray("fix.Grown.") + QTest::currentDataTag();
        runIn(fixture, [&] {
            extra << new Publication(fixture, QString::fromLatin1(name),
                                     UserDataProperty("grown", 3, 1, QVariant::Type(type)));
            extra.last()->Update(written, 2, QVariant("publisher"));
        });
        Client c(port);
        QVERIFY(c.connected);
        c.send(icl(name));
        QCOMPARE(c.askUntil(poll(name), reply(0, {"", "", text})), reply(0, {"", "", text}));
    }

    // A publication that holds no value yet: polls answer no value, not the text the platform
    // shows in its place, until its owner writes the first one.
    void publicationWithoutValuesYetAnswersNoValue_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("numbers") << int(QVariant::Double) << 2 << QVariant(2.5) << QByteArray("2.5");
        QTest::newRow("text") << int(QVariant::String) << 1 << QVariant(QString("first")) << QByteArray("first");
    }
    void publicationWithoutValuesYetAnswersNoValue()
    {
        QFETCH(int, type);
        QFETCH(int, columns);
        QFETCH(QVariant, written);
        QFETCH(QByteArray, text);
        const QByteArray name = QByteArray("fix.NoValueYet.") + QTest::currentDataTag();
        Publication* p = nullptr;
        runIn(fixture, [&] {
            p = new Publication(fixture, QString::fromLatin1(name),
                                UserDataProperty("no value yet", columns, 1, QVariant::Type(type)));
            extra << p;
        });
        Client c(port);
        QVERIFY(c.connected);
        c.send(icl(name));
        // Once the cached subscription has been handed what the publication holds, the daemon has
        // its size: 1 for the text shown in place of the values, 0 without it.
        bool joined = false;
        QTRY_VERIFY_WITH_TIMEOUT(
            (runIn(daemon, [&] { joined = daemon->IclJoined(QString::fromLatin1(name)); }), joined), 30000);
        QCOMPARE(c.ask(poll(name)), reply(0, {}));
        runIn(fixture, [&] { p->Update(written, 0, QVariant("publisher")); });
        QCOMPARE(c.askUntil(poll(name), reply(0, {text})), reply(0, {text}));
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

    // A client that shuts down its sending side once its requests are out still reads: the
    // socket is closed as soon as that end is seen, and replies still held by it were lost.
    void clientThatStopsSendingGetsItsReplies()
    {
        Client ready(port);
        ready.send(icl("scanner1.MachineSpeed"));
        QCOMPARE(ready.askUntil(poll("scanner1.MachineSpeed"), reply(0, {"33.5", "23.5"})),
                 reply(0, {"33.5", "23.5"}));

        Client c(port);
        QVERIFY(c.connected);
        c.socket.write(poll("scanner1.MachineSpeed") + poll("scanner1.MachineSpeed", 1));
        QVERIFY(c.socket.waitForBytesWritten(5000));
        QCOMPARE(::shutdown(int(c.socket.socketDescriptor()), SHUT_WR), 0);
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (got.count("</folder>\n") < 2 && t.elapsed() < 10000 &&
               c.socket.state() == QAbstractSocket::ConnectedState) {
            c.socket.waitForReadyRead(100);
            got += c.socket.readAll();
        }
        got += c.socket.readAll();
        QCOMPARE(got, reply(0, {"33.5", "23.5"}) + reply(1, {}));
    }

    // One client's requests arrive in pieces, cut anywhere (inside a line end, between the "." and
    // its line end), while another client is served whole documents in between: each connection
    // reads its own documents, and its first-root rule is its own.
    void requestsInPiecesBesideAnotherClient()
    {
        Client whole(port);
        Client pieces(port);
        QVERIFY(whole.connected && pieces.connected);
        // The first document of this connection has a root of another name: ignored, and the
        // rule is not asked of its later documents.
        QByteArray stream = "<other><folder><type><icl><subscription>fix.Never</subscription></icl></type>"
                            "</folder></other>\n.\n";
        QByteArray crlf = icl("scanner1.MachineSpeed") + poll("scanner1.MachineSpeed") +
                          poll("scanner1.MachineSpeed", 1);
        crlf.replace("\n", "\r\n");
        stream += crlf;
        // A line that begins with "." but holds more is no terminator, even after a CR.
        stream += ".\rX\r\n" + poll("scanner1.MachineSpeed");
        whole.send(icl("scanner1.MachineSpeed"));
        for (int at = 0; at < stream.size(); at += 7) {
            pieces.send(stream.mid(at, 7));
            if (at % 140 == 0)
                QCOMPARE(whole.askUntil(poll("scanner1.MachineSpeed"), reply(0, {"33.5", "23.5"})),
                         reply(0, {"33.5", "23.5"}));
        }
        QCOMPARE(pieces.next(), reply(0, {"33.5", "23.5"}));
        QCOMPARE(pieces.next(), reply(1, {}));
        // The stray line made the last document no XML: nothing is answered for it.
        pieces.send(poll("scanner1.MachineSpeed", 1));
        QCOMPARE(pieces.next(), reply(1, {}));
        QVERIFY(!pieces.buffer.contains("<folder>"));
        QCOMPARE(whole.ask(poll("fix.Never")), reply(0, {"Not Setup in ICL"}));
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
        QTRY_VERIFY_WITH_TIMEOUT(requestSources.contains("xmldaemon"), 30000);
        c.send(doc("<ruiupdate><subscription>fix.Text</subscription><format>string</format>"
                   "<data>it's &lt;ok&gt;</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(text).value(0).toString(), QStringLiteral("it's <ok>"), 30000);
        QCOMPARE(c.askUntil(poll("fix.Text"), reply(0, {"it's &lt;ok&gt;"})), reply(0, {"it's &lt;ok&gt;"}));
        // A line end of two characters, written by the client as references, is polled as both.
        c.send(doc("<ruiupdate><subscription>fix.Text</subscription><format>string</format>"
                   "<data>a&#13;&#10;b</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(text).value(0).toString(), QStringLiteral("a\r\nb"), 30000);
        QCOMPARE(c.askUntil(poll("fix.Text"), reply(0, {"a&#13;\nb"})), reply(0, {"a&#13;\nb"}));
        // Put back.
        c.send(doc("<ruiupdate><subscription>scanner1.MachineSpeed</subscription><data>33.5 "
                   "23.5</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(speed).value(1).toDouble(), 23.5, 30000);
    }

    // A client reads an array, changes one element and writes back the whole array as it read it,
    // while the publication holds numbers at the ends of its type: what it echoes is the daemon's
    // own text of those numbers, and the change is made with them kept.
    void polledValuesWrittenBackAsRead_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("held");
        const int real = QMetaType::Double;
        QTest::newRow("largest double") << real << std::numeric_limits<double>::max();
        QTest::newRow("lowest double") << real << std::numeric_limits<double>::lowest();
        QTest::newRow("smallest normal double") << real << std::numeric_limits<double>::min();
        QTest::newRow("smallest double") << real << std::numeric_limits<double>::denorm_min();
        QTest::newRow("a fraction of 15 digits") << real << 0.123456789012345;
        QTest::newRow("largest float") << int(QMetaType::Float) << double(std::numeric_limits<float>::max());
        QTest::newRow("smallest float") << int(QMetaType::Float) << double(std::numeric_limits<float>::denorm_min());
    }
    void polledValuesWrittenBackAsRead()
    {
        QFETCH(int, type);
        QFETCH(double, held);
        const QByteArray name = "fix.Edge." + QByteArray(QTest::currentDataTag()).replace(' ', '_');
        Publication* edge = nullptr;
        runIn(fixture, [&] {
            edge = new Publication(fixture, name, UserDataProperty("edge", 3, 1, QVariant::Type(type)));
            TarnVArray v{QVariant(held), QVariant(1.5), QVariant(-held)};
            for (QVariant& x : v)
                QVERIFY(x.convert(type));
            edge->Update(v, 0, QVariant("publisher"));
            extra << edge;
        });
        Client c(port);
        c.send(icl(name));
        const QByteArray first = c.askUntil(poll(name), [](const QByteArray& r) { return r.count("<index>") == 5; });
        QRegularExpressionMatchIterator it = QRegularExpression("<index>([^<]*),</index>").globalMatch(first);
        QList<QByteArray> read;
        while (it.hasNext())
            read << it.next().captured(1).toUtf8();
        QCOMPARE(read.size(), 3);
        QCOMPARE(read.at(1), QByteArray("1.5"));
        c.send(doc("<ruiupdate><subscription>" + name + "</subscription><data>" + read.at(0) + ",2.5," +
                   read.at(2) + "</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(edge).value(1).toDouble(), 2.5, 30000);
        const TarnVArray now = valuesOf(edge);
        QCOMPARE(now.size(), 3);
        QCOMPARE(now.at(0).userType(), type);
        // Each end as near to the one held as its text can say: 15 digits.
        QCOMPARE(QString::number(now.at(0).toDouble(), 'g', 15), QString::number(held, 'g', 15));
        QCOMPARE(QString::number(now.at(2).toDouble(), 'g', 15), QString::number(-held, 'g', 15));
        QVERIFY(std::isfinite(now.at(0).toDouble()) && std::isfinite(now.at(2).toDouble()));
        // The daemon's copy follows the publication through the owner's thread.
        const QByteArray written = reply(0, {read.at(0), "2.5", read.at(2)});
        QCOMPARE(c.askUntil(poll(name), written), written);
    }

    // The same for whole numbers at the ends of their types, echoed with format "int" or with the
    // default "real": what a double can hold is taken exactly, in the publication's type; an
    // echo a double cannot hold (the largest 64-bit numbers) is refused whole, the values held
    // left as they were.
    void polledIntegersWrittenBackAsRead_data()
    {
        QTest::addColumn<QVariant>("held");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("taken");
        const qint64 least64 = std::numeric_limits<qint64>::min();
        const quint64 largestU64 = std::numeric_limits<quint64>::max();
        QTest::newRow("largest int, int") << QVariant(std::numeric_limits<int>::max()) << QByteArray("int") << true;
        QTest::newRow("least int, real") << QVariant(std::numeric_limits<int>::min()) << QByteArray("real") << true;
        QTest::newRow("least 64-bit, int") << QVariant(qlonglong(least64)) << QByteArray("int") << true;
        QTest::newRow("least 64-bit, real") << QVariant(qlonglong(least64)) << QByteArray("real") << true;
        QTest::newRow("largest 64-bit, int")
            << QVariant(qlonglong(std::numeric_limits<qint64>::max())) << QByteArray("int") << true;
        QTest::newRow("largest 64-bit, real")
            << QVariant(qlonglong(std::numeric_limits<qint64>::max())) << QByteArray("real") << false;
        QTest::newRow("largest unsigned 64-bit, int") << QVariant(qulonglong(largestU64)) << QByteArray("int") << true;
        QTest::newRow("largest unsigned 64-bit, real")
            << QVariant(qulonglong(largestU64)) << QByteArray("real") << false;
        QTest::newRow("largest unsigned, int") << QVariant(std::numeric_limits<uint>::max()) << QByteArray("int") << true;
    }
    void polledIntegersWrittenBackAsRead()
    {
        QFETCH(QVariant, held);
        QFETCH(QByteArray, format);
        QFETCH(bool, taken);
        const int type = held.userType();
        const QByteArray name = "fix.Whole." + QByteArray(QTest::currentDataTag()).replace(' ', '_').replace(',', '_');
        Publication* edge = nullptr;
        runIn(fixture, [&] {
            edge = new Publication(fixture, name, UserDataProperty("edge", 2, 1, QVariant::Type(type)));
            QVariant one(1);
            QVERIFY(one.convert(type));
            TarnVArray v{held, one};
            edge->Update(v, 0, QVariant("publisher"));
            extra << edge;
        });
        Client c(port);
        c.send(icl(name));
        const QByteArray first = c.askUntil(poll(name), [](const QByteArray& r) { return r.count("<index>") == 4; });
        const QByteArray text = held.toString().toLatin1();
        QCOMPARE(first, reply(0, {text, "1"}));
        if (!taken)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ruiupdate of \"" + QRegularExpression::escape(name) +
                                                                  "\" from .* refused: a value does not convert"));
        c.send(doc("<ruiupdate><subscription>" + name + "</subscription><format>" + format + "</format><data>" +
                   text + ",2</data></ruiupdate>"));
        if (!taken) {
            // Requests of one connection are made in order: a change behind it shows it was decided.
            c.send(doc("<ruiupdate><subscription>" + name + "</subscription><index>1</index><format>int</format>"
                       "<data>3</data></ruiupdate>"));
        }
        const QByteArray after = reply(0, {text, taken ? "2" : "3"});
        QCOMPARE(c.askUntil(poll(name), after), after);
        const TarnVArray now = valuesOf(edge);
        QCOMPARE(now.size(), 2);
        QCOMPARE(now.at(0), held);
        QCOMPARE(now.at(0).userType(), type);
        QCOMPARE(now.at(1).userType(), type);
    }

    // A byte that is no UTF-8 late in a request (a name typed in another code page) leaves the
    // complete requests in front of it served: the poll is answered.
    void requestsInFrontOfAByteThatIsNoUtf8AreServed()
    {
        Client c(port);
        c.send(icl("scanner1.MachineSpeed"));
        c.askUntil(poll("scanner1.MachineSpeed"), reply(0, {"33.5", "23.5"}));
        QCOMPARE(c.ask(doc("<ruipoll><subscription>scanner1.MachineSpeed</subscription></ruipoll>\n"
                           "<icl><subscription>caf\xe9</subscription></icl>")),
                 reply(0, {"33.5", "23.5"}));
    }

    // A text holding half of a surrogate pair (as a peer may hand one on) is still answered
    // with a document the client can read.
    void halfSurrogatePairIsPolledAsXml()
    {
        const QVariant original = valuesOf(text).value(0);
        const QVariant halfPair(QString("a") + QChar(0xD83D) + "b");
        runIn(fixture, [&] { text->Update(halfPair, 0, QVariant("publisher")); });
        Client c(port);
        c.send(icl("fix.Text"));
        // U+FFFD in UTF-8 in place of the half pair.
        const QByteArray expected = reply(0, {QByteArray("a\xEF\xBF\xBD") + "b"});
        QCOMPARE(c.askUntil(poll("fix.Text"), expected), expected);
        runIn(fixture, [&] { text->Update(original, 0, QVariant("publisher")); });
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
            // Declared without a shape: it grows as written, within the bound.
            extra << new Publication(fixture, name, UserDataProperty("grow", 0, 0, QVariant::Int));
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

    // A publication that declares its shape takes no write past it: it would hold more than it
    // says, with empty places in between.
    void writesStayWithinTheDeclaredShape_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("just past the end") << QByteArray("3") << QByteArray("9");
        QTest::newRow("across the end") << QByteArray("2") << QByteArray("9 9");
        QTest::newRow("far past the end") << QByteArray("1000") << QByteArray("9");
    }
    void writesStayWithinTheDeclaredShape()
    {
        QFETCH(QByteArray, index);
        QFETCH(QByteArray, data);
        Client c(port);
        static int made = 0;
        const QByteArray name = "fix.Shape" + QByteArray::number(++made);
        runIn(fixture, [&] {
            extra << new Publication(fixture, name, UserDataProperty("shape", 1, 3, QVariant::Int));
            TarnVArray v;
            v << 1 << 2 << 3;
            extra.last()->Update(v, 0, QVariant("publisher"));
        });
        c.send(icl(name));
        QCOMPARE(c.askUntil(poll(name), reply(0, {"1", "2", "3"})), reply(0, {"1", "2", "3"}));
        c.send(doc("<ruiupdate><subscription>" + name + "</subscription><index>" + index +
                   "</index><format>int</format><data>" + data + "</data></ruiupdate>"));
        // Requests of one connection are made in order: once this one shows, the one before has
        // been decided.
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>2</index><format>int</format><data>8</data></ruiupdate>"));
        QCOMPARE(c.askUntil(poll(name), [](const QByteArray& got) { return got.contains("<index>8,</index>"); }),
                 reply(0, {"1", "2", "8"}));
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
                                     30000);
        }
        {
            // Documents that are no XML at all, a line each: the log takes one line for them.
            MessageCapture log("tarn.xmldaemon");
            Client c(port);
            c.send(QByteArray(".\n").repeated(1000) + icl("scanner1.MachineSpeed") + "<x>\n.\n");
            QCOMPARE(c.ask(poll("scanner1.MachineSpeed")), reply(0, {"33.5", "23.5"}));
            const QStringList logged = log.containing(QStringLiteral("request from"));
            QCOMPARE(logged.size(), 1);
            QVERIFY2(logged.first().contains(QLatin1String("Premature end of document")),
                     qPrintable(logged.first()));
        }
        Client c(port);
        c.send(icl("scanner1.MachineSpeed"));
        QCOMPARE(c.ask(poll("scanner1.MachineSpeed")), reply(0, {"33.5", "23.5"}));
    }

    // Polls sent whole in front of a request that passes the bound are answered before the
    // connection is closed, also when their replies are larger than the socket takes at once.
    void pollsInFrontOfAnOverlongRequestAreAnswered_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("polls");
        QTest::newRow("small replies") << QByteArray("scanner1.MachineSpeed") << 2;
        QTest::newRow("large replies") << QByteArray("fix.Big") << 8;
    }
    void pollsInFrontOfAnOverlongRequestAreAnswered()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, polls);
        Client c(port);
        QVERIFY(c.connected);
        c.send(icl(name));
        const QByteArray one = c.askUntil(poll(name), [](const QByteArray& r) {
            return r.count("<index>") > 3 && !r.contains("<data/>");
        });
        QByteArray request;
        for (int i = 0; i < polls; ++i)
            request += poll(name);
        // The polls and the start of the request without end reach the daemon together.
        const QByteArray line = QByteArray(64 * 1024 - 1, 'x') + '\n';
        while (request.size() < 2 * XtarnFramer::MaxRequestBytes)
            request += line;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("exceeds .* connection closed"));
        // Nothing is read until the whole request has left, and the system takes little for
        // this client: the replies wait in the daemon.
        const int small = 64 * 1024;
        QCOMPARE(::setsockopt(int(c.socket.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
        c.socket.setReadBufferSize(small);
        c.sendWhole(request);
        c.socket.setReadBufferSize(0);
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (c.socket.state() == QAbstractSocket::ConnectedState && t.elapsed() < 30000) {
            c.socket.waitForReadyRead(100);
            got += c.socket.readAll();
        }
        got += c.socket.readAll();
        QCOMPARE(c.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(got.count("</folder>\n"), polls);
        QCOMPARE(got, one.repeated(polls));
    }

    // A document of many polls of a large publication that the client does not read costs the
    // daemon a few replies, not all of them; once the client reads it gets every reply.
    void unreadRepliesAreBounded()
    {
        Client c(port);
        // The client takes no more than this from its socket until it starts reading below.
        c.socket.setReadBufferSize(64 * 1024);
        c.send(icl("fix.Big"));
        const QByteArray one = c.askUntil(
            poll("fix.Big"), [](const QByteArray& r) { return r.count("<index>") == 2 + BigElements; });
        QCOMPARE(one.count("<index>"), 2 + BigElements);

        const int polls = 100;
        QByteArray body;
        for (int i = 0; i < polls; ++i)
            body += "<ruipoll><subscription>fix.Big</subscription><index>0</index></ruipoll>";
        const qint64 before = residentKiB();
        c.send(doc(body));
        // The daemon has answered as far as it will while nobody reads.
        QTRY_VERIFY_WITH_TIMEOUT(unsent() >= ConnectionInstance::MaxUnsentBytes, 30000);
        const qint64 grown = residentKiB() - before;
        qInfo() << "resident memory grew by" << grown << "KiB for" << polls << "unread replies of"
                << one.size() << "bytes";
        QVERIFY2(residentWithin(grown, 48 * 1024), QByteArray::number(grown).constData());

        c.socket.setReadBufferSize(0);
        int got = 0;
        while (got < polls) {
            const QByteArray r = c.next(20000);
            if (r.isEmpty())
                break;
            QCOMPARE(r.size(), one.size());
            ++got;
        }
        QCOMPARE(got, polls);
    }

    // Requests wait behind the replies a client has not read; a change it sent whole and then
    // went is still made.
    void changeBehindUnreadRepliesIsMade_data()
    {
        QTest::addColumn<bool>("unload");
        QTest::newRow("the client goes") << false;
        QTest::newRow("the daemon is unloaded") << true;
    }
    void changeBehindUnreadRepliesIsMade()
    {
        QFETCH(bool, unload);
        // A daemon of its own when it is to be unloaded.
        auto* own = unload ? new XMLDaemon : nullptr;
        const quint16 at = unload ? freePort() : port;
        const PLUGINID ownId = unload ? h->registerPlugin(own, QString::number(at)) : -1;
        Client c(at);
        c.socket.setReadBufferSize(64 * 1024);
        c.send(icl("fix.Big") + icl("fix.Real"));
        c.askUntil(poll("fix.Big"),
                   [](const QByteArray& r) { return r.count("<index>") == 2 + BigElements; });
        QByteArray body;
        for (int i = 0; i < 100; ++i)
            body += "<ruipoll><subscription>fix.Big</subscription><index>0</index></ruipoll>";
        c.send(doc(body));
        XMLDaemon* serving = own ? own : daemon;
        auto measured = [&](qint64 (XMLDaemon::*bytes)() const) {
            qint64 n = 0;
            runIn(serving, [&] { n = (serving->*bytes)(); });
            return n;
        };
        QTRY_VERIFY_WITH_TIMEOUT(measured(&XMLDaemon::unsentBytes) >= ConnectionInstance::MaxUnsentBytes,
                                 30000);
        const qint64 before = measured(&XMLDaemon::waitingBytes);
        c.sendWhole(doc("<ruiupdate><subscription>fix.Real</subscription><data>6.5</data></ruiupdate>"));
        // The change has been read and waits behind the polls.
        QTRY_VERIFY_WITH_TIMEOUT(measured(&XMLDaemon::waitingBytes) > before, 30000);
        if (unload)
            h->unload(ownId);
        else
            c.socket.abort();
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(real).value(0), QVariant(6.5), 30000);
        runIn(fixture, [&] { real->Update(QVariant(1.5), 0, QVariant("publisher")); });
    }

    // A client that keeps sending requests but never reads its replies is closed and logged,
    // also when what it sends are empty documents: each waits as an entry of its own.
    void clientThatStopsReadingIsClosed_data()
    {
        QTest::addColumn<QByteArray>("document");
        QByteArray body;
        for (int i = 0; i < 20; ++i)
            body += "<ruipoll><subscription>fix.Big</subscription><index>0</index></ruipoll>";
        QTest::newRow("polls") << doc(body);
        const QByteArray emptyDocuments = QByteArray(".\n").repeated(64 * 1024);
        QTest::newRow("empty documents behind a poll")
            << doc("<ruipoll><subscription>fix.Big</subscription></ruipoll>") + emptyDocuments;
    }
    void clientThatStopsReadingIsClosed()
    {
        QFETCH(QByteArray, document);
        Client c(port);
        c.socket.setReadBufferSize(64 * 1024);
        c.send(icl("fix.Big"));
        c.askUntil(poll("fix.Big"),
                   [](const QByteArray& r) { return r.count("<index>") == 2 + BigElements; });
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("does not read its replies: .*connection closed"));
        QElapsedTimer t;
        t.start();
        // Far more than a client that is closed sends before it is; the bound keeps a daemon
        // that never closes it from growing without end in this test.
        qint64 sent = 0;
        while (c.socket.state() == QAbstractSocket::ConnectedState && t.elapsed() < 30000 &&
               sent < 16 * ConnectionInstance::MaxWaitingBytes) {
            sent += c.socket.write(document);
            c.socket.waitForBytesWritten(100);
        }
        QTRY_COMPARE_WITH_TIMEOUT(c.socket.state(), QAbstractSocket::UnconnectedState, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(unsent(), qint64(0), 30000);
    }

    // The cache keeps serving new names after a flood: the names asked for least recently go.
    void iclFloodDropsTheOldest()
    {
        Client c(port);
        c.send(icl("fix.Real"));
        QByteArray names;
        for (int i = 0; i < XMLDaemon::MaxIclNames + 500; ++i)
            names += "<subscription>flood." + QByteArray::number(i) + "</subscription>";
        c.send(doc("<icl>" + names + "</icl>"));
        // Names nobody publishes answer no values, names out of the cache "Not Setup in ICL".
        QTRY_COMPARE_WITH_TIMEOUT(c.ask(poll("flood." + QByteArray::number(XMLDaemon::MaxIclNames + 499))),
                                  reply(0, {}), 30000);
        QCOMPARE(cacheSize(), XMLDaemon::MaxIclNames);
        QCOMPARE(c.ask(poll("flood.0")), reply(0, {"Not Setup in ICL"}));
        QCOMPARE(c.ask(poll("fix.Real")), reply(0, {"Not Setup in ICL"}));
        // Another client's new name is served at once.
        Client other(port);
        other.send(icl("scanner1.MachineSpeed"));
        QCOMPARE(other.askUntil(poll("scanner1.MachineSpeed"), reply(0, {"33.5", "23.5"})),
                 reply(0, {"33.5", "23.5"}));
    }

    // Long names are refused and logged, and do not make the daemon hold them.
    void longIclNamesAreRefused()
    {
        Client c(port);
        const int sizeBefore = cacheSize();
        const qint64 before = residentKiB();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("ICL name of 1000\\d\\d characters from .* refused"));
        for (int d = 0; d < 100; ++d) {
            QByteArray names;
            for (int i = 0; i < 10; ++i)
                names += "<subscription>" + QByteArray::number(d * 10 + i) + QByteArray(100000, 'n') +
                         "</subscription>";
            c.sendWhole(doc("<icl>" + names + "</icl>"));
        }
        // A marker after them: once it is cached, every long name has been handled.
        c.send(icl("fix.Whole"));
        QTRY_VERIFY_WITH_TIMEOUT(c.ask(poll("fix.Whole")) != reply(0, {"Not Setup in ICL"}), 30000);
        const qint64 grown = residentKiB() - before;
        qInfo() << "resident memory grew by" << grown << "KiB for 1000 ICL names of 100 KB";
        // Kept names would hold 200 MB (a name is UTF-16). What does grow is the heap that the
        // megabyte documents passed through on both sides of the socket: 15-25 MB on a quiet
        // machine, near 40 MB when the daemon's thread falls behind its reads on a loaded one.
        QVERIFY2(residentWithin(grown, 64 * 1024), QByteArray::number(grown).constData());
        QVERIFY(cacheSize() <= sizeBefore + 1);
        const QByteArray edge = QByteArray(XMLDaemon::MaxIclNameLength, 'e');
        c.send(icl(edge));
        QCOMPARE(c.askUntil(poll(edge), [](const QByteArray& r) { return !r.contains("Not Setup"); }),
                 reply(0, {}));
    }

    // An update is converted to the publication's own type, or refused whole and logged.
    void updateIsTyped_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text to double")
            << QByteArray("fix.Real") << QByteArray("string") << QByteArray("abc") << QVariant();
        QTest::newRow("line break to double") << QByteArray("fix.Real") << QByteArray("string")
                                              << QByteArray("2.5\nfix.Whole;99") << QVariant();
        QTest::newRow("texts one bad") << QByteArray("scanner1.MachineSpeed") << QByteArray("strings")
                                       << QByteArray("2 x") << QVariant();
        QTest::newRow("number text to double")
            << QByteArray("fix.Real") << QByteArray("string") << QByteArray("2.25") << QVariant(2.25);
        QTest::newRow("real to int") << QByteArray("fix.Whole") << QByteArray("real") << QByteArray("42")
                                     << QVariant(42);
        QTest::newRow("fraction text to int")
            << QByteArray("fix.Whole") << QByteArray("string") << QByteArray("4.5") << QVariant();
        // Qt would make 3, 0, 0 and -1294967296 of these and call it a success.
        QTest::newRow("fraction to int")
            << QByteArray("fix.Whole") << QByteArray("real") << QByteArray("2.5") << QVariant();
        QTest::newRow("not a number to int")
            << QByteArray("fix.Whole") << QByteArray("real") << QByteArray("nan") << QVariant();
        QTest::newRow("infinity to int")
            << QByteArray("fix.Whole") << QByteArray("real") << QByteArray("inf") << QVariant();
        QTest::newRow("beyond int") << QByteArray("fix.Whole") << QByteArray("real") << QByteArray("3e9")
                                    << QVariant();
        QTest::newRow("text beyond int")
            << QByteArray("fix.Whole") << QByteArray("strings") << QByteArray("3000000000") << QVariant();
        QTest::newRow("int beyond int to double") << QByteArray("fix.Real") << QByteArray("int")
                                                  << QByteArray("3000000000") << QVariant(3e9);
        QTest::newRow("int beyond int to int")
            << QByteArray("fix.Whole") << QByteArray("int") << QByteArray("-3000000000") << QVariant();
        QTest::newRow("negative real to int")
            << QByteArray("fix.Whole") << QByteArray("real") << QByteArray("-12") << QVariant(-12);
        // Qt reads a switch as the number 1 or 0 and calls it a conversion.
        QTest::newRow("switch to double")
            << QByteArray("fix.Real") << QByteArray("bool") << QByteArray("true") << QVariant();
        QTest::newRow("switch to int") << QByteArray("fix.Whole") << QByteArray("bool") << QByteArray("0")
                                       << QVariant();
        QTest::newRow("not a number to bool")
            << QByteArray("fix.Flag") << QByteArray("real") << QByteArray("nan") << QVariant();
        QTest::newRow("real to bool") << QByteArray("fix.Flag") << QByteArray("real") << QByteArray("0")
                                      << QVariant(false);
        QTest::newRow("text off to bool") << QByteArray("fix.Flag") << QByteArray("string")
                                          << QByteArray("off") << QVariant();
        QTest::newRow("text false to bool") << QByteArray("fix.Flag") << QByteArray("string")
                                            << QByteArray("False") << QVariant(false);
    }
    void updateIsTyped()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, data);
        QFETCH(QVariant, stored);
        Publication* target = name == "fix.Real"               ? real
                              : name == "fix.Flag"              ? flag
                              : name == "scanner1.MachineSpeed" ? speed
                                                                : whole;
        const QVariant original = valuesOf(target).value(0);
        Client c(port);
        c.send(icl(name));
        c.askUntil(poll(name), [](const QByteArray& r) { return !r.contains("Name present only"); });
        if (!stored.isValid())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("ruiupdate of \"" + QString(name) +
                                                    "\" from .* refused: a value "
                                                    "does not convert to the type of the publication"));
        c.send(doc("<ruiupdate><subscription>" + name + "</subscription><format>" + format +
                   "</format><data>" + data + "</data></ruiupdate>"));
        if (stored.isValid()) {
            QTRY_COMPARE_WITH_TIMEOUT(valuesOf(target).value(0), stored, 30000);
            QCOMPARE(valuesOf(target).value(0).userType(), original.userType());
            runIn(fixture, [&] { target->Update(original, 0, QVariant("publisher")); });
        }
        else {
            // The refusal is logged when the update is handled; a poll after it is answered later.
            c.ask(poll(name));
            QCOMPARE(valuesOf(target).value(0), original);
        }
    }

    // A name that comes back as a publication of another type: updates are converted to the
    // type of the one in force, not of the one gone, also before it has published a value.
    // A publication made again with fewer values: polls answer its values alone, not the old
    // ones beyond its end, and a write there is refused as past its shape.
    // Made again under the name, or emptied and filled again (as the peer daemon does with its
    // list of connections): either way the publication tells its subscribers only of the values
    // it holds now.
    void publicationMadeAgainSmaller_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::newRow("made again") << false;
        QTest::newRow("emptied and filled again") << true;
    }
    void publicationMadeAgainSmaller()
    {
        QFETCH(bool, emptied);
        const QByteArray name = "fix.Smaller" + QByteArray(QTest::currentDataTag()).replace(' ', '_');
        Publication* again = nullptr;
        runIn(fixture, [&] {
            again = new Publication(fixture, name, UserDataProperty("again", 1, 5, QVariant::Int));
            TarnVArray v;
            v << 1 << 2 << 3 << 4 << 5;
            again->Update(v, 0, QVariant("publisher"));
            extra << again;
        });
        Client c(port);
        c.send(icl(name));
        QCOMPARE(c.askUntil(poll(name), reply(0, {"1", "2", "3", "4", "5"})), reply(0, {"1", "2", "3", "4", "5"}));
        runIn(fixture, [&] {
            if (emptied) {
                again->Clear();
            } else {
                extra.removeAll(again);
                delete again;
                again = new Publication(fixture, name, UserDataProperty("again", 1, 2, QVariant::Int));
                extra << again;
            }
            TarnVArray v;
            v << 7 << 8;
            again->Update(v, 0, QVariant("publisher"));
        });
        QCOMPARE(c.askUntil(poll(name), [](const QByteArray& r) { return r.contains("<index>7,</index>"); }),
                 reply(0, {"7", "8"}));
        // The publication emptied still declares five elements: a write there is within its shape.
        if (emptied)
            return;
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>4</index><format>int</format><data>6</data></ruiupdate>"));
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>1</index><format>int</format><data>9</data></ruiupdate>"));
        QCOMPARE(c.askUntil(poll(name), [](const QByteArray& r) { return r.contains("<index>9,</index>"); }),
                 reply(0, {"7", "9"}));
        QCOMPARE(valuesOf(again).size(), 2);
    }

    // A publication that goes: polls answer no value until one is made again under the name,
    // not the values of the one gone; a write while it is gone does not reach the new one.
    void publicationGoneAnswersNoValue()
    {
        const QByteArray name = "fix.Gone";
        Publication* gone = nullptr;
        runIn(fixture, [&] {
            gone = new Publication(fixture, name, UserDataProperty("gone", 1, 3, QVariant::Int));
            TarnVArray v;
            v << 1 << 2 << 3;
            gone->Update(v, 0, QVariant("publisher"));
        });
        Client c(port);
        c.send(icl(name));
        QCOMPARE(c.askUntil(poll(name), reply(0, {"1", "2", "3"})), reply(0, {"1", "2", "3"}));
        runIn(fixture, [&] {
            delete gone;
            gone = nullptr;
        });
        QCOMPARE(c.askUntil(poll(name), reply(0, {})), reply(0, {}));
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>2</index><format>int</format><data>9</data></ruiupdate>"));
        c.ask(poll(name));
        runIn(fixture, [&] {
            gone = new Publication(fixture, name, UserDataProperty("gone", 1, 1, QVariant::Int));
            gone->Update(QVariant(4), 0, QVariant("publisher"));
            extra << gone;
        });
        QCOMPARE(c.askUntil(poll(name), reply(0, {"4"})), reply(0, {"4"}));
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>0</index><format>int</format><data>5</data></ruiupdate>"));
        QCOMPARE(c.askUntil(poll(name), reply(0, {"5"})), reply(0, {"5"}));
        QCOMPARE(valuesOf(gone).size(), 1);
    }

    // One name through a long run of two clients: listed by one before it is published and
    // polled by the other, written at the extreme of its type, a write cut short by a client
    // that goes, that client back on a new connection, the publication gone and made again in
    // another type and shape. What the publication holds at each turn is what both are answered.
    void twoClientsThroughAPublicationsLife()
    {
        const QByteArray name = "fix.Story";
        Client a(port);
        Client b(port);
        QVERIFY(a.connected && b.connected);
        a.send(icl(name));
        // The cache is the daemon's: b, which listed nothing, is answered for the name a listed.
        QCOMPARE(b.askUntil(poll(name), reply(0, {})), reply(0, {}));

        Publication* story = nullptr;
        runIn(fixture, [&] {
            story = new Publication(fixture, name, UserDataProperty("story", 1, 3, QVariant::Double));
            TarnVArray v;
            v << 1.0 << 2.0 << 3.0;
            story->Update(v, 0, QVariant("publisher"));
        });
        QCOMPARE(a.askUntil(poll(name), reply(0, {"1", "2", "3"})), reply(0, {"1", "2", "3"}));
        QCOMPARE(b.ask(poll(name)), reply(0, {"1", "2", "3"}));

        // The most negative double as a reply spells it, written back by a.
        a.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>2</index><data>-1.79769313486232e+308</data></ruiupdate>"));
        const QByteArray extreme = reply(0, {"1", "2", "-1.79769313486232e+308"});
        QCOMPARE(b.askUntil(poll(name), extreme), extreme);
        QCOMPARE(valuesOf(story).value(2), QVariant(-std::numeric_limits<double>::max()));

        // a sends a change without its "." line and goes: nothing of it is made.
        a.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>0</index><data>5</data></ruiupdate>")
                   .chopped(2));
        a.socket.abort();
        // b's change behind it is made; had a's been taken, element 0 would read 5.
        b.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>1</index><data>7.25</data></ruiupdate>"));
        const QByteArray afterCut = reply(0, {"1", "7.25", "-1.79769313486232e+308"});
        QCOMPARE(b.askUntil(poll(name), afterCut), afterCut);

        // a again, on a new connection: its first document must be a request of version 1.0 ...
        Client again(port);
        QVERIFY(again.connected);
        again.send("<folder><type><ruipoll><subscription>" + name + "</subscription></ruipoll></type></folder>\n.\n");
        // ... and the next is read whatever its root; the answer that comes is the second one's.
        again.send("<other><folder><type><ruipoll><subscription>" + name +
                   "</subscription></ruipoll></type></folder></other>\n.\n");
        QCOMPARE(again.next(), afterCut);

        // Gone, and made again with two whole numbers.
        runIn(fixture, [&] {
            delete story;
            story = new Publication(fixture, name, UserDataProperty("story", 1, 2, QVariant::Int));
            TarnVArray v;
            v << 4 << 5;
            story->Update(v, 0, QVariant("publisher"));
            extra << story;
        });
        QCOMPARE(again.askUntil(poll(name), reply(0, {"4", "5"})), reply(0, {"4", "5"}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ruiupdate of \"fix.Story\" from .* refused: a value "
                                                              "does not convert to the type of the publication"));
        b.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>1</index><data>6.5</data></ruiupdate>"));
        // Past the shape it has now, though within the one it had.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("ruiupdate of \"fix.Story\" at index 2 .* refused: out of range"));
        b.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>2</index><data>8</data></ruiupdate>"));
        b.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><index>1</index><data>6</data></ruiupdate>"));
        QCOMPARE(again.askUntil(poll(name), reply(0, {"4", "6"})), reply(0, {"4", "6"}));
        QCOMPARE(b.ask(poll(name)), reply(0, {"4", "6"}));
        const TarnVArray held = valuesOf(story);
        QCOMPARE(held, (TarnVArray{QVariant(4), QVariant(6)}));
        QCOMPARE(held.at(1).userType(), int(QMetaType::Int));
    }

    // A change sent in two pieces, the publication gone and made again in another type and a
    // larger shape between them; a second client polls throughout. The change is read when its
    // "." line arrives, so the publication of that moment types and bounds it: a fraction at an
    // index the old one did not have is taken whole, and nothing is written to the old one.
    void changeInPiecesAcrossThePublicationMadeAgain()
    {
        const QByteArray name = "fix.Pieces";
        Publication* pieces = nullptr;
        runIn(fixture, [&] {
            pieces = new Publication(fixture, name, UserDataProperty("pieces", 1, 1, QVariant::Int));
            pieces->Update(QVariant(std::numeric_limits<int>::min()), 0, QVariant("publisher"));
        });
        Client writer(port);
        Client reader(port);
        QVERIFY(writer.connected && reader.connected);
        reader.send(icl(name));
        const QByteArray lowest = reply(0, {QByteArray::number(std::numeric_limits<int>::min())});
        QCOMPARE(reader.askUntil(poll(name), lowest), lowest);

        const QByteArray change = doc("<ruiupdate><subscription>" + name +
                                      "</subscription><index>1</index><format>real</format><data>2.5</data>"
                                      "</ruiupdate>");
        const int cut = change.indexOf("<data>") + 7;
        writer.send(change.left(cut));
        // The reader's poll is served while the writer's document waits for its end.
        QCOMPARE(reader.ask(poll(name)), lowest);

        runIn(fixture, [&] {
            delete pieces;
            pieces = new Publication(fixture, name, UserDataProperty("pieces", 1, 2, QVariant::Double));
            TarnVArray v;
            v << 0.5 << std::numeric_limits<double>::lowest();
            pieces->Update(v, 0, QVariant("publisher"));
            extra << pieces;
        });
        const QByteArray remade = reply(0, {"0.5", "-1.79769313486232e+308"});
        QCOMPARE(reader.askUntil(poll(name), remade), remade);
        bool joined = false;
        runIn(daemon, [&] { joined = daemon->IclJoined(QString::fromLatin1(name)); });
        QVERIFY(joined);

        writer.send(change.mid(cut));
        const QByteArray written = reply(0, {"0.5", "2.5"});
        QCOMPARE(reader.askUntil(poll(name), written), written);
        const TarnVArray held = valuesOf(pieces);
        QCOMPARE(held, (TarnVArray{QVariant(0.5), QVariant(2.5)}));
        QCOMPARE(held.at(1).userType(), int(QMetaType::Double));
    }

    // A name listed and written in the same document: the write is typed by the publication as
    // one behind a poll would be, though no client has polled the name yet.
    void nameListedAndWrittenInOneDocument_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("fraction to int, refused") << QByteArray("real") << QByteArray("2.5") << QVariant(7);
        QTest::newRow("whole real to int") << QByteArray("real") << QByteArray("42") << QVariant(42);
    }
    void nameListedAndWrittenInOneDocument()
    {
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, data);
        QFETCH(QVariant, stored);
        const QByteArray name = "fix.Listed." + QByteArray(QTest::currentDataTag()).replace(' ', '_');
        Publication* listed = nullptr;
        runIn(fixture, [&] {
            listed = new Publication(fixture, name, UserDataProperty("listed", 1, 1, QVariant::Int));
            listed->Update(QVariant(7), 0, QVariant("publisher"));
            extra << listed;
        });
        if (stored == QVariant(7))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ruiupdate of \"" + QRegularExpression::escape(name) +
                                                                  "\" from .* refused: a value does not convert"));
        Client c(port);
        c.send(doc("<icl><subscription>" + name + "</subscription></icl><ruiupdate><subscription>" + name +
                   "</subscription><format>" + format + "</format><data>" + data + "</data></ruiupdate>"));
        const QByteArray expected = reply(0, {stored.toString().toLatin1()});
        QCOMPARE(c.askUntil(poll(name), expected), expected);
        QCOMPARE(valuesOf(listed).value(0), stored);
        QCOMPARE(valuesOf(listed).value(0).userType(), int(QMetaType::Int));
    }

    // A publication renamed: the name it had answers no value and takes no write, as for one that
    // went; its new name is served once listed.
    void publicationRenamedLeavesItsOldName()
    {
        const QByteArray oldName = "fix.Before";
        const QByteArray newName = "fix.After";
        Publication* renamed = nullptr;
        runIn(fixture, [&] {
            renamed = new Publication(fixture, oldName, UserDataProperty("renamed", 1, 1, QVariant::Int));
            renamed->Update(QVariant(1), 0, QVariant("publisher"));
            extra << renamed;
        });
        Client c(port);
        c.send(icl(oldName));
        QCOMPARE(c.askUntil(poll(oldName), reply(0, {"1"})), reply(0, {"1"}));
        runIn(fixture, [&] { renamed->Rename(newName); });
        QCOMPARE(c.askUntil(poll(oldName), reply(0, {})), reply(0, {}));
        runIn(fixture, [&] { renamed->Update(QVariant(2), 0, QVariant("publisher")); });
        c.send(icl(newName));
        QCOMPARE(c.askUntil(poll(newName), reply(0, {"2"})), reply(0, {"2"}));
        QCOMPARE(c.ask(poll(oldName)), reply(0, {}));
        c.send(doc("<ruiupdate><subscription>" + oldName +
                   "</subscription><index>0</index><format>int</format><data>9</data></ruiupdate>"));
        c.send(doc("<ruiupdate><subscription>" + newName +
                   "</subscription><index>0</index><format>int</format><data>5</data></ruiupdate>"));
        QCOMPARE(c.askUntil(poll(newName), reply(0, {"5"})), reply(0, {"5"}));
        QCOMPARE(valuesOf(renamed), TarnVArray{QVariant(5)});
        QCOMPARE(c.ask(poll(oldName)), reply(0, {}));
    }

    // Unloaded and loaded again on its port: its clients are let go, the cache is gone with it
    // (a name must be listed again), and clients of the new daemon are served as from the start.
    void loadedAgainServesAfresh()
    {
        const quint16 again = freePort();
        auto* first = new XMLDaemon;
        const PLUGINID firstId = h->registerPlugin(first, QString::number(again));
        QCOMPARE(first->listeningPort(), again);
        Client c(again);
        QVERIFY(c.connected);
        c.send(icl("fix.Real"));
        QCOMPARE(c.askUntil(poll("fix.Real"), reply(0, {"1.5"})), reply(0, {"1.5"}));
        // A change sent whole just before the unload, and a document cut short behind it.
        c.send(doc("<ruiupdate><subscription>fix.Real</subscription><format>real</format><data>2.5</data>"
                   "</ruiupdate>"));
        c.send(icl("fix.Whole").left(40));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(real).value(0), QVariant(2.5), 30000);
        h->unload(firstId);
        QVERIFY(c.socket.state() == QAbstractSocket::UnconnectedState || c.socket.waitForDisconnected(30000));

        auto* second = new XMLDaemon;
        h->registerPlugin(second, QString::number(again));
        int listening = 0;
        runIn(second, [&] { listening = second->listeningPort(); });
        QCOMPARE(listening, int(again));
        int cached = -1;
        runIn(second, [&] { cached = second->IclSize(); });
        QCOMPARE(cached, 0);
        Client d(again);
        QVERIFY(d.connected);
        QCOMPARE(d.ask(poll("fix.Real")), reply(0, {"Not Setup in ICL"}));
        d.send(icl("fix.Real"));
        QCOMPARE(d.askUntil(poll("fix.Real"), reply(0, {"2.5"})), reply(0, {"2.5"}));
        d.send(doc("<ruiupdate><subscription>fix.Real</subscription><format>real</format><data>1.5</data>"
                   "</ruiupdate>"));
        QCOMPARE(d.askUntil(poll("fix.Real"), reply(0, {"1.5"})), reply(0, {"1.5"}));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(real).value(0), QVariant(1.5), 30000);
    }

    void updateIsTypedByThePublicationMadeAgain_data()
    {
        QTest::addColumn<bool>("withValue");
        QTest::newRow("with a value") << true;
        QTest::newRow("no value yet") << false;
    }
    void updateIsTypedByThePublicationMadeAgain()
    {
        QFETCH(bool, withValue);
        const QByteArray name = "fix.Again" + QByteArray(QTest::currentDataTag()).replace(' ', '_');
        Publication* again = nullptr;
        runIn(fixture, [&] {
            again = new Publication(fixture, name, UserDataProperty("again", 1, 1, QVariant::Double));
            again->Update(QVariant(1.5), 0, QVariant("publisher"));
        });
        Client c(port);
        c.send(icl(name));
        c.askUntil(poll(name), reply(0, {"1.5"}));
        runIn(fixture, [&] {
            delete again;
            again = new Publication(fixture, name, UserDataProperty("again", 1, 1, QVariant::Int));
            if (withValue)
                again->Update(QVariant(4), 0, QVariant("publisher"));
            extra << again;
        });
        if (withValue)
            c.askUntil(poll(name), reply(0, {"4"}));
        else
            c.ask(poll(name)); // the daemon has taken what the publication announced before it
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ruiupdate of \"" + QString(name) +
                                                              "\" from .* refused: a value does not "
                                                              "convert to the type of the publication"));
        const QVariant before = valuesOf(again).value(0);
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><format>real</format><data>2.5</data></ruiupdate>"));
        c.ask(poll(name));
        QCOMPARE(valuesOf(again).value(0), before);
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><format>real</format><data>6</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(again).value(0), QVariant(6), 30000);
        QCOMPARE(valuesOf(again).value(0).userType(), int(QMetaType::Int));
    }

    // An owner may write its first value in another type than it goes on in (a 0 before the
    // first real measurement): updates take the type of the values it holds now, not of the
    // first one the daemon saw.
    void updateIsTypedByTheValuesHeldNow()
    {
        const QByteArray name = "fix.Changed";
        Publication* changed = nullptr;
        runIn(fixture, [&] {
            changed = new Publication(fixture, name, UserDataProperty("changed", 1, 1, QVariant::Double));
            changed->Update(QVariant(0), 0, QVariant("publisher"));
            extra << changed;
        });
        Client c(port);
        c.send(icl(name));
        c.askUntil(poll(name), reply(0, {"0"}));
        runIn(fixture, [&] { changed->Update(QVariant(1.5), 0, QVariant("publisher")); });
        c.askUntil(poll(name), reply(0, {"1.5"}));
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><format>real</format><data>2.5</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(changed).value(0), QVariant(2.5), 30000);
        c.send(doc("<ruiupdate><subscription>" + name +
                   "</subscription><format>int</format><data>3</data></ruiupdate>"));
        QTRY_COMPARE_WITH_TIMEOUT(valuesOf(changed).value(0), QVariant(3.0), 30000);
        QCOMPARE(valuesOf(changed).value(0).userType(), int(QMetaType::Double));
    }

    // A publication that names the type of its values takes updates in that type, whatever its
    // owner holds at the moment (a whole 0 before the first measurement of a real, a text
    // while there is no reading): a fraction is not refused as no int, nor a number kept as text.
    void updateIsTypedByTheDeclaredType_data()
    {
        QTest::addColumn<int>("declared");
        QTest::addColumn<QVariant>("held");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("fraction over a whole 0")
            << int(QVariant::Double) << QVariant(0) << QByteArray("real") << QByteArray("2.5") << QVariant(2.5);
        QTest::newRow("whole number over a whole 0")
            << int(QVariant::Double) << QVariant(0) << QByteArray("int") << QByteArray("3") << QVariant(3.0);
        QTest::newRow("number over a text")
            << int(QVariant::Double) << QVariant(QString("n/a")) << QByteArray("real") << QByteArray("4.5")
            << QVariant(4.5);
        QTest::newRow("fraction over a fraction in a whole publication")
            << int(QVariant::Int) << QVariant(1.5) << QByteArray("real") << QByteArray("2.5") << QVariant();
        QTest::newRow("whole number over a fraction in a whole publication")
            << int(QVariant::Int) << QVariant(1.5) << QByteArray("real") << QByteArray("6") << QVariant(6);
    }
    void updateIsTypedByTheDeclaredType()
    {
        QFETCH(int, declared);
        QFETCH(QVariant, held);
        QFETCH(QByteArray, format);
        QFETCH(QByteArray, data);
        QFETCH(QVariant, stored);
        const QByteArray name = "fix.Declared" + QByteArray(QTest::currentDataTag()).replace(' ', '_');
        Publication* target = nullptr;
        runIn(fixture, [&] {
            target = new Publication(fixture, name, UserDataProperty("declared", 1, 1, QVariant::Type(declared)));
            target->Update(held, 0, QVariant("publisher"));
            extra << target;
        });
        Client c(port);
        c.send(icl(name));
        c.askUntil(poll(name), [](const QByteArray& r) { return !r.contains("<data/>"); });
        if (!stored.isValid())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ruiupdate of \"" + QString(name) +
                                                                  "\" from .* refused: a value does not "
                                                                  "convert to the type of the publication"));
        c.send(doc("<ruiupdate><subscription>" + name + "</subscription><format>" + format + "</format><data>" +
                   data + "</data></ruiupdate>"));
        if (stored.isValid()) {
            QTRY_COMPARE_WITH_TIMEOUT(valuesOf(target).value(0), stored, 30000);
            QCOMPARE(valuesOf(target).value(0).userType(), declared);
        }
        else {
            // The refusal is logged when the update is handled; a poll after it is answered later.
            c.ask(poll(name));
            QCOMPARE(valuesOf(target).value(0), held);
        }
    }
};

QTEST_GUILESS_MAIN(TestXmlDaemon)
#include "tst_xmldaemon.moc"
