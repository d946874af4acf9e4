/*
 * Puts a static handler in front of the Qt message handler in force and restores the old one on
 * destruction. Being static, the handler finds the living capture through the shared pointer
 * active. Recorded lines have the capture's own mutex, while installLock keeps installing and
 * removing from overlapping a message in progress.
 */
#include "messagecapture.h"

#include <QAtomicPointer>
#include <QRecursiveMutex>

namespace tarl {
namespace test {

namespace {
QAtomicPointer<MessageCapture> active;
// Recursive because the qFatal in install() runs with the lock held and goes through the handler
// of the capture already living, which takes it again in the same thread.
QRecursiveMutex installLock;
} // namespace

MessageCapture::MessageCapture()
{
    install();
}

MessageCapture::MessageCapture(const char* category, bool echo) : category(category), echo(echo)
{
    install();
}

void MessageCapture::install()
{
    QMutexLocker locker(&installLock);
    if (!active.testAndSetOrdered(nullptr, this))
        qFatal("MessageCapture: only one at a time");
    previous = qInstallMessageHandler(&MessageCapture::handler);
}

MessageCapture::~MessageCapture()
{
    QMutexLocker locker(&installLock);
    qInstallMessageHandler(previous);
    active.storeRelease(nullptr);
}

void MessageCapture::handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QMutexLocker locker(&installLock);
    MessageCapture* self = active.loadAcquire();
    // A thread may have fetched this handler just before the destructor restored the old one; its
    // message is then dropped.
    if (!self)
        return;
    const bool mine =
        self->category.isEmpty() || (context.category && self->category == QByteArray(context.category));
    if (mine) {
        QMutexLocker lines(&self->mutex);
        self->recorded.append(text);
    }
    if ((!mine || self->echo) && self->previous)
        self->previous(type, context, text);
}

QStringList MessageCapture::lines() const
{
    QMutexLocker locker(&mutex);
    return recorded;
}

QStringList MessageCapture::matching(const QRegularExpression& pattern) const
{
    return lines().filter(pattern);
}

QStringList MessageCapture::containing(const QString& text) const
{
    return lines().filter(text);
}

void MessageCapture::clear()
{
    QMutexLocker locker(&mutex);
    recorded.clear();
}

} // namespace test
} // namespace tarl
