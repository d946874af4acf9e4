// A serial-device server stand-in for the Voith LVM link, to run by hand:
//   tarnlvmsim --port 4001 [--echo] [--restart-every S]
// Without --echo it accepts the link and stays silent; with it every byte goes back.

#include "serialserverpeer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serial-device server stand-in for the Voith LVM link"));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port (default 4001)"),
                                  QStringLiteral("port"), QStringLiteral("4001"));
    QCommandLineOption echoOption(QStringLiteral("echo"), QStringLiteral("echo every byte back"));
    QCommandLineOption restartOption(QStringLiteral("restart-every"),
                                     QStringLiteral("drop every connection and restart every S seconds"),
                                     QStringLiteral("seconds"));
    parser.addOptions({portOption, echoOption, restartOption});
    parser.process(app);

    lvmsim::SerialServerPeer peer(parser.isSet(echoOption) ? lvmsim::SerialServerPeer::Echo
                                                           : lvmsim::SerialServerPeer::Silent);
    if (!peer.start(quint16(parser.value(portOption).toUInt()))) {
        std::fprintf(stderr, "cannot listen on port %s\n", qPrintable(parser.value(portOption)));
        return 1;
    }
    std::printf("listening on port %u\n", peer.port());
    std::fflush(stdout);
    QObject::connect(&peer, &lvmsim::SerialServerPeer::clientConnected, [] {
        std::printf("client connected\n");
        std::fflush(stdout);
    });
    QObject::connect(&peer, &lvmsim::SerialServerPeer::bytesReceived, [](const QByteArray& b) {
        std::printf("received %s\n", b.toHex(' ').constData());
        std::fflush(stdout);
    });
    QTimer restart;
    if (parser.isSet(restartOption)) {
        QObject::connect(&restart, &QTimer::timeout, [&peer] {
            peer.stop();
            peer.start(peer.port());
            std::printf("restarted\n");
            std::fflush(stdout);
        });
        restart.start(parser.value(restartOption).toInt() * 1000);
    }
    return app.exec();
}
