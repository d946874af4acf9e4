#pragma once

// Records every message of the Qt debug stream while it lives (from any thread) and passes
// it on to the handler it replaced, so tests can check trace lines.

#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace tarl {
namespace test {

class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList lines() const;
    // The lines that match the pattern.
    QStringList matching(const QRegularExpression& pattern) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    QtMessageHandler previous = nullptr;
    mutable QMutex mutex;
    QStringList recorded;
};

} // namespace test
} // namespace tarl
