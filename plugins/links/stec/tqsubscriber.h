#pragma once

// One subscription to a router publication. Made, it registers with the codec and sends the
// subscribe message; deleted, it unregisters, which sends the unsubscribe message. The codec
// hands it what the router says about it and the values of its data messages.
//
// Threads: lives in the plug-in's thread with its codec; each field has a mutex of its own.

#include "stecwire.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

namespace tarl {

class gds_codex;

class TQSubscriber : public QObject {
    Q_OBJECT
public:
    TQSubscriber(gds_codex* codex, const QString& name, qint32 first, qint32 second, QObject* parent = nullptr);
    ~TQSubscriber() override;

    // Called by the codec for each data message; emits usi_UpdateValues.
    virtual void deliver(TarnVArray& values, int index);

    qint32 subscriptionId() const;
    QString name() const;
    stec::PblId pblId() const;
    void setPblId(const stec::PblId& id);
    void clearPblId();
    int hasPublisher() const;
    void setHasPublisher(int yesNo);
    stec::ArticleType articleType() const;
    void setArticleType(stec::ArticleType type);
    void reportProceedureError(const QString& error) { emit usi_ProceedureError(error); }
    void reportSubscriptionError() { emit usi_SubscriptionError(); }

signals:
    void usi_UpdateValues(tarl::TarnVArray& values, int index);
    void usi_SubscriberHasPublisher(int YesNo);
    void usi_ProceedureError(QString error);
    void usi_SubscriptionError();
    void usi_ArticleTypeFromPublisher(tarl::stec::ArticleType type);

public slots:
    void usl_RequestUpdate(tarl::TarnVArray& values, int index);

protected:
    QPointer<gds_codex> codec;

private:
    mutable QMutex pblMutex;
    stec::PblId pbl;
    mutable QMutex nameMutex;
    QString publicationName;
    qint32 numbers[2];
    mutable QMutex idMutex;
    qint32 id = -1;
    mutable QMutex publisherMutex;
    int publisher = 0;
    mutable QMutex typeMutex;
    stec::ArticleType type = stec::KindUnknown;
};

} // namespace tarl
