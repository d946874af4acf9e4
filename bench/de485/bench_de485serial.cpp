// One STATUS poll of 12 zones by the serial DE link's transceiver over a pseudo-terminal, the
// line simulator pacing its answers as a 9600 baud RS485 line would (11 bits a character),
// against two baselines in the same run, alternated with it: the minimum the protocol allows
// (wire time of the bytes exchanged plus the 100 ms pause before every frame, computed), and a
// raw client on a second pseudo-terminal that makes the same 12 exchanges with the same
// pauses, reading each answer as soon as it is there (measured).

#include "deserialsimulator.h"
#include "transceiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using de485::TransCeiver;
using tarl::TarnVArray;

namespace {

constexpr int Baud = 9600;
constexpr int BitsPerCharacter = 11;
constexpr int Zones = 12;
constexpr int Rounds = 5;

template <typename Pred> bool waitUntil(Pred pred, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred()) {
        if (clock.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

double minimumMs(qint64 bytes, int frames)
{
    return double(bytes) * BitsPerCharacter * 1000.0 / Baud + frames * de485::FramePauseMs;
}

// The raw client runs in a thread of its own, so the simulator in this thread answers at once.
class RawClient : public QThread {
public:
    RawClient(const QString& path, const QStringList& requests) : path(path), requests(requests) {}
    qint64 elapsedMs = -1;

protected:
    void run() override
    {
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd < 0)
            return;
        struct termios t;
        ::tcgetattr(fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
        QElapsedTimer clock;
        clock.start();
        for (const QString& request : requests) {
            QThread::msleep(de485::FramePauseMs);
            const QByteArray bytes = request.toLatin1();
            if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
                break;
            // Up to "]", or 500 ms without a byte.
            for (;;) {
                struct pollfd p = {fd, POLLIN, 0};
                if (::poll(&p, 1, 500) <= 0)
                    break;
                char c = 0;
                if (::read(fd, &c, 1) == 1 && c == ']')
                    break;
            }
        }
        elapsedMs = clock.elapsed();
        ::close(fd);
    }

private:
    QString path;
    QStringList requests;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    desim::DeSerialSimulator line, raw;
    for (desim::DeSerialSimulator* sim : {&line, &raw}) {
        if (!sim->open())
            return 1;
        sim->addActuators(1, Zones, 1000);
        sim->setBaudRate(Baud);
    }
    PortSettings settings = TransCeiver::ParsePortSettings(QStringLiteral("9600,e,8,1"));
    settings.Timeout_Millisec = 500;
    TransCeiver transceiver(line.slavePath(), settings);
    transceiver.start();
    if (!waitUntil([&] { return transceiver.isPortOpen(); }, 3000)) {
        std::fprintf(stderr, "bench_de485serial: the port did not open\n");
        return 1;
    }
    QSignalSpy answers(&transceiver, &TransCeiver::SignalSendInputs);
    TarnVArray frames;
    QStringList requests;
    for (int z = 1; z <= Zones; ++z) {
        const QString frame = QStringLiteral("[D%1:STATUS]").arg(z, 2, 10, QLatin1Char('0'));
        frames.append(frame);
        requests << frame;
    }

    std::printf("STATUS poll of %d zones at %d baud (%d bits a character), %d ms before every frame\n", Zones, Baud,
                BitsPerCharacter, de485::FramePauseMs);
    std::printf("%-6s %10s %10s %8s %10s %10s %8s\n", "round", "poll ms", "min ms", "ratio", "raw ms", "min ms",
                "ratio");
    double worst = 0.0;
    for (int round = 1; round <= Rounds; ++round) {
        const qint64 in = line.bytesIn(), out = line.bytesOut();
        const int before = answers.size();
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(&transceiver, "SlotSendOutputs", Qt::QueuedConnection, Q_ARG(int, 1),
                                  Q_ARG(int, 600), Q_ARG(tarl::TarnVArray, frames));
        if (!waitUntil([&] { return answers.size() > before; }, 20000)) {
            std::fprintf(stderr, "bench_de485serial: poll %d did not complete\n", round);
            return 1;
        }
        const double poll = double(clock.elapsed());
        const double minimum = minimumMs(line.bytesIn() - in + line.bytesOut() - out, Zones);
        const TarnVArray got = answers.last().at(1).value<TarnVArray>();
        int answered = 0;
        for (const QVariant& v : got)
            answered += v.isValid() ? 1 : 0;
        if (answered != Zones) {
            std::fprintf(stderr, "bench_de485serial: %d of %d answers\n", answered, Zones);
            return 1;
        }

        const qint64 rawIn = raw.bytesIn(), rawOut = raw.bytesOut();
        RawClient client(raw.slavePath(), requests);
        client.start();
        waitUntil([&] { return client.isFinished(); }, 20000);
        const double rawMinimum = minimumMs(raw.bytesIn() - rawIn + raw.bytesOut() - rawOut, Zones);
        worst = qMax(worst, poll / minimum);
        std::printf("%-6d %10.1f %10.1f %7.1f%% %10lld %10.1f %7.1f%%\n", round, poll, minimum, 100.0 * poll / minimum,
                    static_cast<long long>(client.elapsedMs), rawMinimum, 100.0 * client.elapsedMs / rawMinimum);
    }
    transceiver.requestInterruption();
    transceiver.quit();
    transceiver.wait(3000);
    std::printf("worst poll / minimum: %.1f%% (limit 110%%)\n", 100.0 * worst);
    return worst <= 1.10 ? 0 : 2;
}
