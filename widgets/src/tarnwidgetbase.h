#pragma once

// The run-time half of a data-bound widget: the Qt widget it belongs to, the colours that show
// whether its publications are there, the help link, and one subscription slot per binding
// position. A widget class derives from its Qt widget class first and from this class second;
// the Qt side carries the signals, slots and properties.
//
// Every widget class declares the public slot
//     void userUpdate(QString name, TarnVArray array, int index, int publisherStatus,
//                     QVariant updateSource);
// which setTarnSubscription connects to the subscription's UserUpdateWithNameSignal, and the
// signals setHelpHyperLinkSignal(QString) and savePropertiesSignal(QString).

#include "tarnwidgetproperties.h"
#include "tarnwidgetsubscription.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QVector>

class QKeyEvent;
class QWidget;

namespace tarl {
class PluginInterface;
class SubscriberAbstract;
} // namespace tarl

// The spelling the core's signal signatures use, so that widget slots match them by name.
using tarl::TarnVArray;

class TARNSBI_EXPORT TarnWidgetBase : public TarnWidgetProperties {
public:
    TarnWidgetBase(QWidget* owner, QPalette::ColorRole role);
    TarnWidgetBase(const TarnWidgetBase&) = default;
    TarnWidgetBase& operator=(const TarnWidgetBase&) = default;
    virtual ~TarnWidgetBase();

    virtual QColor statusColor();
    virtual void setStatusColor(QColor color);
    virtual void loadWidgetProperties(QString properties);
    virtual void disconnectingFromSubscription(TarnWidgetSubscription* subscription);
    virtual void connectingToSubscription(TarnWidgetSubscription* subscription);

    QString hyperLink() const { return helpLink; }
    void setHyperLink(const QString& link) { helpLink = link; }

    TarnWidgetSubscription* getTarnSubscription(int slot) const;
    void setTarnSubscription(TarnWidgetSubscription* subscription, int slot);

    void showSubscriptionValid(int slot);
    void showSubscriptionInvalid(int slot);
    void showSubscriptionInvalid(const QString& text);
    // The plug-in of the publication is being unloaded: its publications go before the
    // subscription tells that they are down, and an entry made in between would go nowhere
    // while the widget showed it as taken. Until the publication is back, nothing is held.
    void publisherUnloading();

    // Cuts an update down to the widget's window; returns the number of values left.
    int checkTarnUpdate(TarnVArray& values, int& index) const;

    void connectWidgetToPluginInterface(tarl::PluginInterface* plugin, QWidget* autoConnectWidget);

protected:
    // The binding position of an update's publication: the first bound to it, else the first
    // whose name is that name, else the first non-empty one that ends it; -1 when none.
    int namePosition(const QString& publicationName) const;
    // The first update after joining carries the whole publication from element 0. A widget
    // that keeps its values by position from its own index drops the elements before that
    // index, or it would hold, show and write elements the publication does not have.
    void dropBeforeIndex(TarnVArray& values, int& index) const;
    // The widget's own element out of an update whose first value is element index.
    bool pickValue(const TarnVArray& values, int index, QVariant& value) const;
    // Follows whether the publication has the widget's own element: seen in an update, gone
    // with the publisher or when the publication came back without it. A widget that writes
    // one element writes only one held: a request past the end would make the publication
    // longer, filled up with elements nobody wrote.
    void noteOwnElement(const TarnVArray& values, int index, int publisherStatus);
    bool holdsOwnElement() const;
    // Follows whether the publication bound at a slot is there: joined (status 1) or gone
    // (status -1). A widget bound to several publications notes each update's slot, so that one
    // joining again does not show the others as served while they are away.
    void noteSlotStatus(int slot, int publisherStatus);
    // The first slot whose publication went away and has not joined again; -1 when none.
    int firstAwaySlot() const;
    // Whether the publication bound at the slot joined and has not gone away since.
    bool slotServed(int slot) const;
    // The binding state shown through slot 0, then a repaint: the end of every update. While a
    // noted slot is away, the widget shows that publication down instead.
    void showPublisherStatus(int publisherStatus);
    // As showPublisherStatus, for a widget that shows and writes one element it follows with
    // noteOwnElement: a publication that joins without that element is shown as not serving
    // the widget (its last value would pass for the element's, and an entry would go nowhere),
    // until an update brings the element.
    void showOwnElementStatus(int publisherStatus);
    // F1 without modifiers asks for help and goes no further.
    static bool isHelpKey(const QKeyEvent* event);
    // The element type the first subscription received from its publisher.
    QVariant::Type publisherType() const;
    // The text of a value as tables, lists and labels show it: doubles in the platform's form.
    // Empty for an empty value (an element never written, a NULL stored).
    QString valueText(const QVariant& value) const;

private:
    QWidget* owner;
    QPalette savedPalette;
    QPalette::ColorRole colorRole;
    QColor savedColor;
    QString helpLink;
    // The what's-this text this base last gave the owner. Only a text the form put there names
    // a help page; the widget's own texts carry publication names and descriptions from other
    // plug-ins and peers, which may hold ".htm" without being one.
    QString shownWhatsThis;
    // A subscription deleted by its owner empties its slot instead of leaving a dangling pointer.
    QList<QPointer<TarnWidgetSubscription>> subscriptions;
    // Set while the role shows red, so that a second alarm keeps the colours to restore.
    bool alarmShown = false;
    // The widget index whose element the publication was last seen to hold; -1 for none.
    int heldIndex = -1;
    // Set while the status shows that the publication lacks the widget's element.
    bool elementMissingShown = false;
    // Per slot, what its publication last told: away or there. An entry speaks only for the
    // subscription it was noted for, while that one still holds the slot; rebound, the slot
    // has told nothing yet.
    struct SlotStatus {
        QPointer<TarnWidgetSubscription> subscription;
        bool away = false;
    };
    QVector<SlotStatus> slotStatuses;
    bool slotNoted(int slot) const;
};

// Write one value into a publication through a widget subscription, at element index.
TARNSBI_EXPORT void requestBoolUpdate(tarl::SubscriberAbstract* subscription, bool value, int index);
TARNSBI_EXPORT void requestIntUpdate(tarl::SubscriberAbstract* subscription, int value, int index);
TARNSBI_EXPORT void requestDoubleUpdate(tarl::SubscriberAbstract* subscription, double value, int index);
TARNSBI_EXPORT void requestStringUpdate(tarl::SubscriberAbstract* subscription, const QString& value,
                                        int index);

// Text an operator typed, as a value of a publication's element type: false, and nothing in
// value, when the text is not such a value (a word for a number, a fraction for an integer,
// NaN or an infinity). Text publications take the text as it stands.
// False for a double that is NaN or an infinity, which has no int or position to show.
TARNSBI_EXPORT bool isNumber(const QVariant& value);

// True for a value that reads as a finite number: a number, a bool, or text that spells one.
// An empty value (an element never written, a NULL stored) is none, though Qt reads it as 0.
TARNSBI_EXPORT bool isFiniteNumber(const QVariant& value);

// False for a value that names no whole number from low to high: a real that is NaN, an
// infinity or outside, or an integer outside. Qt would read it as 0 or as its low bits, which
// name a state or an item the value never named. Text that is no number passes: the control
// widgets read it as 0. A text that spells a number other than a plain whole one does not,
// nor does an empty value (an element never written, a NULL stored).
TARNSBI_EXPORT bool isWholeWithin(const QVariant& value, qint64 low, qint64 high);

// As isWholeWithin, for a value that picks an item, a bit or a listed state: a real with a
// fraction names none either. Qt rounds it to a neighbouring whole number, which would show an
// item the value never named, and the operator's pick of that item would then write nothing.
// Nor does a text that is no whole number, which Qt reads as item 0.
TARNSBI_EXPORT bool namesWholeWithin(const QVariant& value, qint64 low, qint64 high);

// Whether a switch held by a publication of this declared type stands in for none of its values:
// in a publication of numbers Qt reads on as 1 and off as 0, a row, an item or a state nobody
// selected. A publication of switches, or one made without a type, holds it as it is.
TARNSBI_EXPORT bool switchIsNoValueOf(QVariant::Type declared);

TARNSBI_EXPORT bool typedEntry(const QString& text, QVariant::Type type, QVariant& value);
