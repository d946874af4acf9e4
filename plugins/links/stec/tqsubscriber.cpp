/*
 * Carries one subscription between the codec and its Qt listeners: registration yields the id that
 * value requests and unregistering use later, and what the codec reports comes out as signals.
 * Setters that emit release the field's mutex first, so a directly connected slot can call the
 * matching getter without deadlocking on the non-recursive QMutex. With a null codec nothing is
 * registered or sent, and the id stays -1.
 */
#include "tqsubscriber.h"

#include "gds_codex.h"

namespace tarl {

TQSubscriber::TQSubscriber(gds_codex* codex, const QString& name, qint32 first, qint32 second, QObject* parent)
    : QObject(parent), codec(codex), publicationName(name), numbers{first, second}
{
    if (!codec)
        return;
    // Held across registration and the subscribe frame, so no other holder of this lock gets in
    // between.
    QMutexLocker lock(&codec->sendLock());
    const qint32 given = codec->registerSubscriber(this);
    {
        QMutexLocker idLock(&idMutex);
        id = given;
    }
    codec->sendFrame(stec::encodeSubscribe(given, codec->nameBytes(name), first, second));
}

TQSubscriber::~TQSubscriber()
{
    // The QPointer turns null when the codec is destroyed, so a subscriber that outlives it skips
    // unregistering.
    if (!codec)
        return;
    QMutexLocker lock(&codec->sendLock());
    // idMutex is taken inside the send lock, as in the constructor; the reverse order elsewhere
    // could deadlock.
    codec->unregisterSubscriber(subscriptionId());
}

void TQSubscriber::deliver(TarnVArray& values, int index)
{
    emit usi_UpdateValues(values, index);
}

void TQSubscriber::usl_RequestUpdate(TarnVArray& values, int index)
{
    if (codec)
        codec->encodeValue(subscriptionId(), pblId(), articleType(), values, index);
}

qint32 TQSubscriber::subscriptionId() const
{
    QMutexLocker lock(&idMutex);
    return id;
}

QString TQSubscriber::name() const
{
    QMutexLocker lock(&nameMutex);
    return publicationName;
}

stec::PblId TQSubscriber::pblId() const
{
    QMutexLocker lock(&pblMutex);
    return pbl;
}

void TQSubscriber::setPblId(const stec::PblId& given)
{
    QMutexLocker lock(&pblMutex);
    pbl = given;
}

void TQSubscriber::clearPblId()
{
    QMutexLocker lock(&pblMutex);
    pbl = stec::PblId();
}

int TQSubscriber::hasPublisher() const
{
    QMutexLocker lock(&publisherMutex);
    return publisher;
}

void TQSubscriber::setHasPublisher(int yesNo)
{
    {
        QMutexLocker lock(&publisherMutex);
        publisher = yesNo;
    }
    emit usi_SubscriberHasPublisher(yesNo);
}

stec::ArticleType TQSubscriber::articleType() const
{
    QMutexLocker lock(&typeMutex);
    return type;
}

void TQSubscriber::setArticleType(stec::ArticleType given)
{
    {
        QMutexLocker lock(&typeMutex);
        type = given;
    }
    emit usi_ArticleTypeFromPublisher(given);
}

} // namespace tarl
