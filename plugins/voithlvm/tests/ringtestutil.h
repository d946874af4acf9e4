#pragma once

// Shared by the ring protocol tests: frames built and read by the ring simulator's own codec
// (written apart from the link), and the trace lines of the link.

#include "voithlvmtestutil.h"

#include "ringframe.h"

#include <QMutex>

namespace lvmtest {

// The frames as "AA c data" lines (data with trailing blanks removed), read by the simulator.
inline QStringList decodeFrames(const QList<QByteArray>& frames, bool rack = false, bool lrc = false)
{
    QStringList out;
    lvmsim::RingFrameCodec codec(rack, lrc);
    for (const QByteArray& f : frames)
        for (const lvmsim::RingFrame& r : codec.feed(f))
            out << QStringLiteral("%1 %2 %3%4")
                       .arg(QString::number(r.address, 16).toUpper().rightJustified(codec.addressDigits(),
                                                                                       QLatin1Char('0')))
                       .arg(QChar::fromLatin1(char(r.character)))
                       .arg(QString::fromLatin1(r.data))
                       .arg(r.checkOk ? QString() : QStringLiteral(" bad check"))
                       .trimmed();
    return out;
}

// A reply frame as the ring sends it, without its ETX bytes.
inline QByteArray ringReply(int address, unsigned char c, const QByteArray& data, bool rack = false,
                            bool lrc = false)
{
    lvmsim::RingFrameCodec codec(rack, lrc);
    return codec.build(address, c, data, 0);
}

// Trace lines of the link, captured from every thread.
class TraceCapture {
public:
    TraceCapture() { previous = qInstallMessageHandler(&TraceCapture::handler); }
    ~TraceCapture() { qInstallMessageHandler(previous); }
    static QStringList with(const QString& part)
    {
        QMutexLocker locker(&mutex());
        QStringList out;
        for (const QString& line : lines())
            if (line.contains(part))
                out << line.section(QLatin1Char(' '), 2);
        return out;
    }
    static void clear()
    {
        QMutexLocker locker(&mutex());
        lines().clear();
    }

private:
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker locker(&mutex());
        lines() << text;
    }
    QtMessageHandler previous = nullptr;
};

} // namespace lvmtest
