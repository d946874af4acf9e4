/*
 * Runs a publisher plug-in in its own thread and lets the test thread drive it step by step.
 * Publications are created, updated, read and deleted by lambdas handed to that thread, and the
 * test thread then sends its own posted events so that the queued results reach the widgets.
 * Update requests from widgets take the opposite path: the publication's signals append them to a
 * list shared by both threads under a mutex. Tests that look at this list need a settle first,
 * since a request may still be on its way.
 */
#include "widgetfixture.h"

#include <QCoreApplication>
#include <QDebug>
#include <QWidget>

tarl::TarnVArray values(const QVariantList& list)
{
    tarl::TarnVArray array;
    for (const QVariant& v : list)
        array.append(v);
    return array;
}

QVariantList toList(const tarl::TarnVArray& array)
{
    QVariantList list;
    for (const QVariant& v : array)
        list.append(v);
    return list;
}

WidgetFixture::WidgetFixture()
{
    platform = new tarl::test::PlatformHarness;
    publisherPlugin = new tarl::test::RecordingPlugin;
    // Publications still open at unload are deleted here, and clearing the map keeps no dangling
    // pointers in it.
    publisherPlugin->onUnload = [this](tarl::test::RecordingPlugin*) {
        qDeleteAll(publications);
        publications.clear();
    };
    publisherPluginId = platform->registerPlugin(publisherPlugin, QStringLiteral("wpub"));
}

WidgetFixture::~WidgetFixture()
{
    // Deleting in the destructor body keeps the members alive meanwhile, so an unload callback
    // that runs during it can still use the publications map.
    delete platform;
}

tarl::PluginInterface* WidgetFixture::formPlugin() const
{
    return platform->probe();
}

void WidgetFixture::publish(const QString& name, const tarl::UserDataProperty& property,
                            const QVariantList& initial, bool acceptWrites)
{
    tarl::test::runIn(publisherPlugin, [&] {
        auto* p = new tarl::Publication(acceptWrites, publisherPlugin, name, property);
        publications.insert(name, p);
        // The name is captured by value because the recorder outlives this call. Accepted and
        // rejected requests end up in the same list, with nothing to tell them apart.
        auto record = [this, name](const tarl::TarnVArray& v, int index, const QVariant& source) {
            QMutexLocker locker(&writeLock);
            requested.append({name, toList(v), index, source, QThread::currentThread()});
        };
        // A direct connection runs the recorder in the emitting thread, so the stored thread is
        // the one that decided the write. A queued one would always show the thread of the
        // publication.
        connect(p, &tarl::Publication::RequestedUpdateCompleted, p, record, Qt::DirectConnection);
        connect(p, &tarl::Publication::RequestedUpdateRejected, p, record, Qt::DirectConnection);
        // With an empty list no update goes out at all.
        if (!initial.isEmpty()) {
            tarl::TarnVArray v = values(initial);
            p->Update(v, 0, QVariant(QStringLiteral("publisher")));
        }
    });
    QCoreApplication::sendPostedEvents();
}

void WidgetFixture::update(const QString& name, const QVariantList& list, int index)
{
    tarl::test::runIn(publisherPlugin, [&] {
        // An unknown name yields null, and the update is silently skipped.
        if (tarl::Publication* p = publications.value(name)) {
            tarl::TarnVArray v = values(list);
            p->Update(v, index, QVariant(QStringLiteral("publisher")));
        }
    });
    QCoreApplication::sendPostedEvents();
    // What the widgets leave for later while updates come in (a raster drawn once for the
    // updates that came together) is done as well.
    QCoreApplication::sendPostedEvents();
}

void WidgetFixture::pour(const QString& name, const QList<QVariantList>& lists, int index)
{
    tarl::test::runIn(publisherPlugin, [&] {
        if (tarl::Publication* p = publications.value(name)) {
            for (const QVariantList& list : lists) {
                tarl::TarnVArray v = values(list);
                p->Update(v, index, QVariant(QStringLiteral("publisher")));
            }
        }
    });
}

void WidgetFixture::withdraw(const QString& name)
{
    // Taking the entry removes it from the map before the delete; an unknown name gives null,
    // which delete ignores.
    tarl::test::runIn(publisherPlugin, [&] { delete publications.take(name); });
    QCoreApplication::sendPostedEvents();
}

QString WidgetFixture::publishFresh(const QString& stem, int columns, int rows, QVariant::Type type,
                                    const QVariantList& initial)
{
    // The counter is shared by all stems: "Gauge" then "Level" give wpub.Gauge1 and wpub.Level2,
    // with properties named "gauge" and "level".
    const QString name = QStringLiteral("wpub.%1%2").arg(stem).arg(++freshPublications);
    publish(name, tarl::UserDataProperty(stem.toLower(), columns, rows, type), initial);
    clearWrites();
    return name;
}

QVariantList WidgetFixture::stored(const QString& name)
{
    QVariantList list;
    // The lambda fills a local by reference, so this relies on the call waiting for it. An unknown
    // name leaves the list empty.
    tarl::test::runIn(publisherPlugin, [&] {
        if (tarl::Publication* p = publications.value(name)) {
            tarl::TarnVArray v;
            p->RequestData(v, 0, 0);
            list = toList(v);
        }
    });
    return list;
}

TarnWidgetSubscription* WidgetFixture::bind(TarnWidgetBase* base, QWidget* widget, const QString& name,
                                            int slot)
{
    auto* s = new TarnWidgetSubscription(formPlugin(), widget->objectName(), name, 0, 0, widget);
    // The slot is set before subscribing, so the widget is already connected when the initial
    // update arrives.
    base->setTarnSubscription(s, slot);
    s->Subscribe(QStringLiteral("form<test>::") + widget->objectName());
    QCoreApplication::sendPostedEvents();
    return s;
}

void WidgetFixture::settle()
{
    // The requests were posted to the publisher's thread before this; its answers are
    // posted back before the round trip returns.
    QCoreApplication::sendPostedEvents();
    // The empty task serves as a barrier: it returns only once the publisher's thread has reached
    // it.
    tarl::test::runIn(publisherPlugin, [] {});
    QCoreApplication::sendPostedEvents();
}

QList<RequestedWrite> WidgetFixture::writes() const
{
    QMutexLocker locker(&writeLock);
    // The copy is made before the lock is released, so callers can walk it while new writes are
    // recorded.
    return requested;
}

QList<RequestedWrite> WidgetFixture::settledWrites()
{
    settle();
    const QList<RequestedWrite> decided = writes();
    // The plug-in object doubles as its thread, hence the direct comparison. A mismatch only
    // warns, and the write stays in the result.
    for (const RequestedWrite& w : decided)
        if (w.thread != publisherPlugin)
            qWarning() << "write decided outside the publisher's thread";
    return decided;
}

void WidgetFixture::clearWrites()
{
    QMutexLocker locker(&writeLock);
    requested.clear();
}
