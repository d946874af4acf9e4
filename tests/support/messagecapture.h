#pragma once

// Records every message of the Qt debug stream while it lives (from any thread) and passes
// it on to the handler it replaced, so tests can check trace lines. Made with a logging category,
// it records only that category's messages and passes on only the others (its own as well when
// echo is set), so a chatty plug-in does not fill the test's output. Make it in initTestCase or
// later: the test library installs its own handler when the run starts.

#include <QByteArray>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

namespace tarl {
namespace test {

class MessageCapture {
public:
    MessageCapture();
    // A null category records every message (passed on only with echo).
    explicit MessageCapture(const char* category, bool echo = false);
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList lines() const;
    // The lines that match the pattern.
    QStringList matching(const QRegularExpression& pattern) const;
    // The lines that hold the text.
    QStringList containing(const QString& text) const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void install();

    QtMessageHandler previous = nullptr;
    const QByteArray category;
    const bool echo = true;
    mutable QMutex mutex;
    QStringList recorded;
};

} // namespace test
} // namespace tarl
