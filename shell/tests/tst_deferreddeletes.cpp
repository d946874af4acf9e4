// Deletions asked for with deleteLater after the event loop has ended run before the
// application object goes, whichever thread asked for them.

#include "deferreddeletes.h"

#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtTest>

class TestDeferredDeletes : public QObject {
    Q_OBJECT
private slots:
    void deletionsLeftByTheEndedLoopRun()
    {
        // Asked for after the loop ended, from another thread after it ended, and by a
        // destructor run among them (as an unloaded window plug-in gives up its window).
        auto* afterLoop = new QObject;
        auto* fromThread = new QObject;
        auto* handedOver = new QObject;
        auto* handingOver = new QObject;
        connect(handingOver, &QObject::destroyed, handedOver, &QObject::deleteLater);
        QPointer<QObject> a(afterLoop), b(fromThread), c(handedOver), d(handingOver);

        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        afterLoop->deleteLater();
        handingOver->deleteLater();
        QThread* other = QThread::create([fromThread] { fromThread->deleteLater(); });
        other->start();
        QVERIFY(other->wait(30000));
        delete other;
        // No loop is left to send them.
        QCoreApplication::sendPostedEvents();
        QVERIFY(a);
        QVERIFY(b);
        QVERIFY(c);
        QVERIFY(d);

        RunDeferredDeletes();
        QVERIFY(!a);
        QVERIFY(!b);
        QVERIFY(!c);
        QVERIFY(!d);
    }
};

QTEST_GUILESS_MAIN(TestDeferredDeletes)
#include "tst_deferreddeletes.moc"
