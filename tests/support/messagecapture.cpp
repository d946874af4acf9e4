#include "messagecapture.h"

#include <QAtomicPointer>
#include <QRecursiveMutex>

namespace tarl {
namespace test {

namespace {
QAtomicPointer<MessageCapture> active;
QRecursiveMutex installLock;
} // namespace

MessageCapture::MessageCapture()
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
    if (!self)
        return;
    {
        QMutexLocker lines(&self->mutex);
        self->recorded.append(text);
    }
    if (self->previous)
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

void MessageCapture::clear()
{
    QMutexLocker locker(&mutex);
    recorded.clear();
}

} // namespace test
} // namespace tarl
