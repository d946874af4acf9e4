// Round trips per second over loopback of a telnet "rd" and an XML "ruipoll" of a one-value
// publication, each beside a raw echo of the same request bytes by a QTcpSocket in a thread
// of its own, measured alternately in the same run. The ratio is service / raw echo.

#include "plugininterface.h"
#include "pluginregistry.h"
#include "publication.h"
#include "subscriberregistry.h"
#include "tarnsettings.h"
#include "pluginloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace tarl;

namespace {

// Per measurement. Each round makes four of them, so a full run takes 7 * 4 * 5000 = 140000 round
// trips.
constexpr int kRoundTrips = 5000;
// The machine is shared: the best of several alternated rounds stands for each side.
constexpr int kRounds = 7;

class Fixture : public PluginInterface {
public:
    Publication* value = nullptr;
    bool Load() override
    {
        value = new Publication(this, "bench.Value", UserDataProperty("bench", 1, 1, QVariant::Double));
        // The warm-up loops in main look for this 1.5 in the replies to tell that the value has
        // reached the daemons.
        value->Update(QVariant(1.5), 0, QVariant("publisher"));
        return true;
    }
    bool Unload() override
    {
        delete value;
        quit();
        return true;
    }
};

// Echoes every byte of one connection back, blocking, in its own thread.
class EchoThread : public QThread {
public:
    // Written by the echo thread before it releases the semaphore, so another thread may read it
    // only after acquiring listening.
    quint16 port = 0;
    QSemaphore listening;
    void run() override
    {
        // Server and socket are created inside run() so that they belong to this thread, where the
        // blocking wait calls are made.
        QTcpServer server;
        server.listen(QHostAddress::AnyIPv4, 0);
        port = server.serverPort();
        listening.release();
        QTcpSocket* socket = nullptr;
        if (server.waitForNewConnection(10000))
            socket = server.nextPendingConnection();
        while (socket && socket->state() == QAbstractSocket::ConnectedState) {
            // A timeout only leads back to the state check. The loop ends when the client
            // disconnects.
            if (socket->waitForReadyRead(1000)) {
                socket->write(socket->readAll());
                socket->flush();
            }
        }
        // Deleted before the server, its parent, goes out of scope. If no client came within 10 s
        // the pointer is null and this does nothing.
        delete socket;
    }
};

template <typename F> void runIn(QObject* ctx, F f)
{
    QMetaObject::invokeMethod(ctx, f, Qt::BlockingQueuedConnection);
}

// Returns everything up to and including the end marker and keeps the rest in buffer for the next
// call: with "ab$ cd" and marker "$ " it returns "ab$ " and leaves "cd". An empty result means
// that 5 s passed without new data or the connection failed, since a successful result holds at
// least the marker.
QByteArray readUntil(QTcpSocket& s, QByteArray& buffer, const QByteArray& end)
{
    while (!buffer.contains(end)) {
        if (!s.waitForReadyRead(5000))
            return QByteArray();
        buffer += s.readAll();
    }
    const int at = buffer.indexOf(end) + end.size();
    const QByteArray out = buffer.left(at);
    buffer.remove(0, at);
    return out;
}

// Sends the next request only after the whole previous reply, so latency is measured and not
// pipelining. It starts with an empty buffer, so no earlier reply may still be pending on the
// socket, or each request would be paired with an older answer.
double roundTrips(QTcpSocket& s, const QByteArray& request, const QByteArray& end)
{
    QByteArray buffer;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRoundTrips; ++i) {
        s.write(request);
        // No event loop runs here, so the request is pushed out at once.
        s.flush();
        if (readUntil(s, buffer, end).isEmpty()) {
            std::fprintf(stderr, "no reply\n");
            return 0;
        }
    }
    return kRoundTrips / (t.nsecsElapsed() / 1e9);
}

double echoTrips(QTcpSocket& s, const QByteArray& request)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRoundTrips; ++i) {
        s.write(request);
        s.flush();
        qint64 got = 0;
        // An echo has no end marker of its own to wait for. It is complete when as many bytes have
        // come back as were sent, in however many pieces.
        while (got < request.size()) {
            if (!s.waitForReadyRead(5000))
                return 0;
            got += s.readAll().size();
        }
    }
    return kRoundTrips / (t.nsecsElapsed() / 1e9);
}

// Port 0 lets the system choose a port. The server closes on return, which frees the number for
// the daemon to bind.
quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::AnyIPv4, 0);
    return s.serverPort();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    StartUp(&app);
    SetConfigurePath(dir.path());

    auto* fixture = new Fixture;
    fixture->SetLocalPluginFileName("tarnbench.so");
    RegisterPlugin(fixture, "bench", dir.filePath("bench.db"));
    // The daemons come from their plug-in files, as the program loads them.
    const quint16 telnetPort = freePort();
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // so the port is on disk before the telnet daemon is registered.
    QSettings(dir.filePath("TarnPlugins"), QSettings::IniFormat)
        .setValue("telnetd/port", QString::number(telnetPort));
    PluginLoader telnetLoader(QStringLiteral(TARN_PLUGIN_DIR "/tarntelnetd.so"));
    PluginLoader xmlLoader(QStringLiteral(TARN_PLUGIN_DIR "/tarnxmldaemon.so"));
    PluginInterface* telnet = telnetLoader.pluginInterface();
    PluginInterface* xml = xmlLoader.pluginInterface();
    if (!telnet || !xml) {
        std::fprintf(stderr, "cannot load the daemons from %s\n", TARN_PLUGIN_DIR);
        return 1;
    }
    telnet->SetLocalPluginFileName(TARN_PLUGIN_DIR "/tarntelnetd.so");
    xml->SetLocalPluginFileName(TARN_PLUGIN_DIR "/tarnxmldaemon.so");
    RegisterPlugin(telnet, "tel", dir.filePath("tel.db"));
    const quint16 xmlPort = freePort();
    // The XML daemon gets its port as the second argument, where the other plug-ins get a plain
    // name. The client below connects to the same number.
    RegisterPlugin(xml, QString::number(xmlPort), dir.filePath("xml.db"));
    QThread::msleep(200);

    QTcpSocket telnetClient, xmlClient;
    telnetClient.connectToHost(QHostAddress::LocalHost, telnetPort);
    xmlClient.connectToHost(QHostAddress::LocalHost, xmlPort);
    if (!telnetClient.waitForConnected(5000) || !xmlClient.waitForConnected(5000)) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    QByteArray buffer;
    // Consumes the output up to the first prompt. Otherwise the first rd would be matched with
    // this prompt and every later reply would be off by one.
    readUntil(telnetClient, buffer, "$ ");
    const QByteArray rd = "rd bench.Value\r\n";
    // The first rd subscribes; the value arrives a moment later.
    for (int i = 0; i < 1000; ++i) {
        telnetClient.write(rd);
        // Each pass reads one full reply up to its prompt, so requests and replies stay in step
        // when the loop ends.
        if (readUntil(telnetClient, buffer, "\r\n$ ").contains("1.5"))
            break;
    }
    const QByteArray head = "<?xml version=\"1.0\"?>\n<xtarn version=\"1.0\"><folder><type>";
    const QByteArray tail = "</type></folder></xtarn>\n.\n";
    xmlClient.write(head + "<icl><subscription>bench.Value</subscription></icl>" + tail);
    // The same bytes serve for the warm-up, the measured polls and the raw echo, so both sides
    // carry an equal request.
    const QByteArray poll =
        head + "<ruipoll><subscription>bench.Value</subscription><index>0</index></ruipoll>" + tail;
    QByteArray xmlBuffer;
    for (int i = 0; i < 1000; ++i) {
        xmlClient.write(poll);
        if (readUntil(xmlClient, xmlBuffer, "</folder>\n").contains("1.5,"))
            break;
    }

    // Each call uses a fresh thread and connection. Acquiring the semaphore first guarantees that
    // the port is set and the server listens; disconnecting ends the echo loop, without which
    // wait() would not return.
    auto echo = [](const QByteArray& request) {
        EchoThread thread;
        thread.start();
        thread.listening.acquire();
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, thread.port);
        client.waitForConnected(5000);
        const double r = echoTrips(client, request);
        client.disconnectFromHost();
        thread.wait();
        return r;
    };

    double telnetBest = 0, telnetEcho = 0, xmlBest = 0, xmlEcho = 0;
    // Service and echo take turns, so a change in machine load affects both. The maxima are kept
    // per side, so the two figures of a ratio may come from different rounds.
    for (int round = 0; round < kRounds; ++round) {
        telnetBest = std::max(telnetBest, roundTrips(telnetClient, rd, "\r\n$ "));
        telnetEcho = std::max(telnetEcho, echo(rd));
        xmlBest = std::max(xmlBest, roundTrips(xmlClient, poll, "</folder>\n"));
        xmlEcho = std::max(xmlEcho, echo(poll));
    }
    std::printf("%-14s %14s %14s %7s\n", "request", "service rt/s", "raw echo rt/s", "ratio");
    std::printf("%-14s %14.0f %14.0f %7.2f\n", "telnet rd", telnetBest, telnetEcho, telnetBest / telnetEcho);
    std::printf("%-14s %14.0f %14.0f %7.2f\n", "xml ruipoll", xmlBest, xmlEcho, xmlBest / xmlEcho);

    // The clients drop their connections before the daemons are unloaded, and the plug-ins go
    // before ShutDown.
    telnetClient.abort();
    xmlClient.abort();
    UnLoadAllPlugins();
    ShutDown();
    return 0;
}
