#pragma once

// Collects the log lines of the process (from every thread) so that tests can look for the lines the
// peer link writes; the previous handler still prints them.

#include <QMutex>
#include <QStringList>
#include <QTest>

namespace peertest {

class LogCapture {
public:
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(previous); }

    static QStringList lines()
    {
        QMutexLocker locker(&mutex());
        return store();
    }
    static void clear()
    {
        QMutexLocker locker(&mutex());
        store().clear();
    }
    static int count(const QString& part)
    {
        int n = 0;
        for (const QString& l : lines())
            n += l.contains(part) ? 1 : 0;
        return n;
    }
    static bool waitFor(const QString& part, int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return count(part) > 0; }, timeoutMs);
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        {
            QMutexLocker locker(&mutex());
            store().append(text);
        }
        if (previous)
            previous(type, context, text);
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static QStringList& store()
    {
        static QStringList s;
        return s;
    }
    static inline QtMessageHandler previous = nullptr;
};

} // namespace peertest
