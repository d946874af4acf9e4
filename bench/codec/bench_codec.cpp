// Encode + decode of peer update messages beside plain QDataStream of the same values, in one run.
//
//   bench_codec [milliseconds per row, default 1000]
//
// Each row times one round (build the message, decode it back) for update messages of 16 and 256
// doubles, and the same values written with QDataStream (count, then the variants) and read straight
// back without checks. The figure is the best of ten measurements, in nanoseconds per round.

#include "messagecodex.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <utility>

using namespace tarl;

namespace {

double sink = 0; // keeps the work observable

TarnVArray profile(int n)
{
    TarnVArray values;
    for (int i = 0; i < n; ++i)
        values.append(100.0 + i * 0.125);
    return values;
}

void codecRound(const TarnVArray& values)
{
    const QByteArray sent = MessageCodex::ConstructUpdate(7, 0, values, QVariant(4), PeerUpdateForward);
    // The transport delivers the message without its leading count.
    const QByteArray received = QByteArray::fromRawData(sent.constData() + 4, sent.size() - 4);
    bool ok = false;
    const UpdateEvent event = MessageCodex::DecodeUpdate(received, &ok);
    sink += ok ? event.values.last().toDouble() : -1;
}

void plainRound(const TarnVArray& values)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_6);
        out.setByteOrder(QDataStream::LittleEndian);
        out << qint32(values.size());
        for (const QVariant& v : values)
            out << v;
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_6);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 n = 0;
    in >> n;
    TarnVArray back;
    back.resize(n);
    for (QVariant& v : back)
        in >> v;
    sink += back.last().toDouble();
}

double timeRounds(const std::function<void()>& round, int ms)
{
    QElapsedTimer timer;
    timer.start();
    qint64 rounds = 0;
    while (timer.elapsed() < ms || rounds < 10) {
        for (int i = 0; i < 10; ++i)
            round();
        rounds += 10;
    }
    return double(timer.nsecsElapsed()) / double(rounds);
}

// The two are measured in turn, ten times each, so that both see the same load of a shared machine;
// the best of each counts.
std::pair<double, double> bestOfInterleaved(const std::function<void()>& a, const std::function<void()>& b,
                                            int budgetMs)
{
    double bestA = 1e300;
    double bestB = 1e300;
    for (int rep = 0; rep < 10; ++rep) {
        bestA = std::min(bestA, timeRounds(a, budgetMs / 20));
        bestB = std::min(bestB, timeRounds(b, budgetMs / 20));
    }
    return {bestA, bestB};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int budgetMs = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    QTextStream out(stdout);
    out << "values  codec ns/round  QDataStream ns/round  ratio\n";
    for (int n : {16, 256}) {
        const TarnVArray values = profile(n);
        const auto [codec, plain] =
            bestOfInterleaved([&] { codecRound(values); }, [&] { plainRound(values); }, budgetMs);
        out << qSetFieldWidth(6) << n << qSetFieldWidth(16) << qRound64(codec) << qSetFieldWidth(22)
            << qRound64(plain) << qSetFieldWidth(7) << QString::number(codec / plain, 'f', 2)
            << qSetFieldWidth(0) << '\n';
    }
    return sink == 0 ? 1 : 0;
}
