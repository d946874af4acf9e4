#pragma once

// The widget tests' fixture: the platform started in-process, a publisher plug-in running
// in its own thread that owns the publications the widgets bind to, and helpers that update
// them in that thread and record the writes the widgets request there.

#include "publication.h"
#include "tarnwidgetbase.h"
#include "tarnwidgetsubscription.h"
#include "testsupport.h"

#include <QMap>
#include <QMutex>
#include <QObject>

class QWidget;

// Builds a value array from a list, e.g. values({1, 2.5, "x"}).
tarl::TarnVArray values(const QVariantList& list);
QVariantList toList(const tarl::TarnVArray& array);

struct RequestedWrite {
    QString name;
    QVariantList values;
    int index = 0;
    QVariant source;
    QThread* thread = nullptr;
};

class WidgetFixture : public QObject {
    Q_OBJECT
public:
    // Starts the platform and registers the publisher plug-in under the instance name "wpub".
    WidgetFixture();
    ~WidgetFixture() override;

    tarl::test::PlatformHarness& harness() { return *platform; }
    tarl::test::RecordingPlugin* publisher() const { return publisherPlugin; }
    tarl::PLUGINID publisherId() const { return publisherPluginId; }
    // The plug-in that owns the widget subscriptions (as a form's GUI plug-in would).
    tarl::PluginInterface* formPlugin() const;

    // Creates a publication in the publisher's thread, accepting requested updates unless
    // acceptWrites is false; its first values go out as an ordinary update.
    void publish(const QString& name, const tarl::UserDataProperty& property, const QVariantList& initial,
                 bool acceptWrites = true);
    // Updates the publication in the publisher's thread and delivers the queued update to
    // the widgets, with the drawing they leave for once the queued updates are taken, before
    // it returns.
    void update(const QString& name, const QVariantList& values, int index = 0);
    // Updates the publication with each list in turn, all in one go in the publisher's thread:
    // the updates queue up for the widgets and are not delivered before it returns.
    void pour(const QString& name, const QList<QVariantList>& lists, int index = 0);
    // Deletes the publication in the publisher's thread ("Publication Down") and delivers it.
    void withdraw(const QString& name);
    // A publication not used before, "wpub.<stem><n>" with n counting from 1, of the given
    // shape and type; its first values are delivered and no write is left recorded.
    QString publishFresh(const QString& stem, int columns, int rows, QVariant::Type type,
                         const QVariantList& initial);
    // The stored values of a publication, read in the publisher's thread.
    QVariantList stored(const QString& name);

    // Binds widget slot to the publication: a widget subscription owned by the form plug-in,
    // with the widget as Qt parent, subscribed at once (its initial update arrives directly).
    TarnWidgetSubscription* bind(TarnWidgetBase* base, QWidget* widget, const QString& name, int slot = 0);

    // Lets every request already sent reach the publisher and every answer come back.
    void settle();
    QList<RequestedWrite> writes() const;
    // The writes after settle(); a write decided outside the publisher's thread is warned about.
    QList<RequestedWrite> settledWrites();
    void clearWrites();

private:
    tarl::test::PlatformHarness* platform = nullptr;
    tarl::test::RecordingPlugin* publisherPlugin = nullptr;
    tarl::PLUGINID publisherPluginId = 0;
    // Touched only in the publisher's thread.
    QMap<QString, tarl::Publication*> publications;
    mutable QMutex writeLock;
    QList<RequestedWrite> requested;
    int freshPublications = 0;
};
