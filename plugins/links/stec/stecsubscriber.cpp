#include "stecsubscriber.h"

#include "stectrace_p.h"

#include "algo/finitevalue.h"
#include "conversions/finitenumber.h"
#include "conversions/fittingrequest.h"
#include "plugininterface.h"
#include "publication.h"
#include "safestorage.h"

#include <cmath>

namespace tarl {

namespace {

// Whether a value keeps its number as an element of type: for integers a whole number the
// element holds, since the codec cuts a number to the element's bits (300 in a byte goes as 44,
// -1 as the largest element); for floats a number within a float's range, since one beyond goes
// as 0. What reads as no number at all (an empty value, a word) goes as 0, as the codec sends
// every value that does not convert.
bool elementHolds(int type, const QVariant& value)
{
    if (!value.isValid())
        return true;
    if (value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray) {
        bool number = false;
        const double d = value.toString().trimmed().toDouble(&number);
        // Qt reads a number beyond a double ("1e400") as an infinity and says it is none: it is
        // a number no element holds, not a word, and would go as 0.
        if (!number)
            return !std::isinf(d);
    }
    if (type == QMetaType::UnknownType)
        return true;
    QVariant element = value;
    return ConvertWithoutLoss(element, type);
}

} // namespace

StecSubscriber::StecSubscriber(PluginInterface* owner, gds_codex* codex, bool isGlobal, const QString& name,
                               const QString& aliasName, qint32 first, qint32 second)
    : TQSubscriber(codex, name, first, second), alias(aliasName), plugin(owner), global(isGlobal)
{
    connect(this, &TQSubscriber::usi_SubscriberHasPublisher, this, [this](int yesNo) {
        if (yesNo == 0)
            publisherGone = true;
    });
}

StecSubscriber::~StecSubscriber()
{
    delete publication;
    publication = nullptr;
}

void StecSubscriber::deliver(TarnVArray& values, int index)
{
    // A publisher that took the place of one gone (a process restarted with another profile)
    // gives its own shape: the publication made from the data of the one before is made again
    // from its first data, or all of its data would be refused while the old values stay on show.
    if (publication && publisherGone && !values.isEmpty() && values.at(0).isValid() && index >= 0 &&
        qint64(index) + values.size() <= SafeStorage::MaxElements) {
        QString why;
        const UserDataProperty property = publication->getDataProperty();
        if (!RequestFitsPublication(values, index, property.columns, int(property.type), why)) {
            stecTrace("tarl::StecSubscriber::deliver")
                << QStringLiteral("%1 has a new publisher whose data do not fit %2 (%3): %2 is made again")
                       .arg(name(), alias, why);
            delete publication;
            publication = nullptr;
        }
    }
    if (!publication) {
        if (values.isEmpty())
            return;
        // Two Stec names may come to the same alias ("/pm1/bw" and "//pm1/bw" by default); the
        // first keeps it, and the second says once why it is not published.
        if (plugin->isPublishedAnywhere(alias)) {
            if (!aliasTakenSaid)
                stecWarning("tarl::StecSubscriber::deliver")
                    << QStringLiteral("%1 is not published: its alias %2 is published already").arg(name(), alias);
            aliasTakenSaid = true;
            return;
        }
        aliasTakenSaid = false;
        // The first data may start past element 0 (a router that sends only what changed): the
        // publication is shaped to hold them where they belong, or data from element 0 on would
        // never fit it. Data at no element the store can hold make no publication.
        if (index < 0 || qint64(index) + values.size() > SafeStorage::MaxElements) {
            if (!deliveryRefusedSaid)
                stecWarning("tarl::StecSubscriber::deliver")
                    << QStringLiteral("data of %1 not published as %2: %3 value(s) at index %4 lie beyond what a "
                                      "publication holds")
                           .arg(name(), alias, QString::number(values.size()), QString::number(index));
            deliveryRefusedSaid = true;
            return;
        }
        // Values of a kind the codec does not know carry no type: a publication made from them
        // would be of no element type for good, whatever the router sends later.
        if (!values.at(0).isValid()) {
            if (!deliveryRefusedSaid)
                stecWarning("tarl::StecSubscriber::deliver")
                    << QStringLiteral("data of %1 not published as %2: their kind %3 gives values of no type")
                           .arg(name(), alias, QString::number(int(articleType())));
            deliveryRefusedSaid = true;
            return;
        }
        const UserDataProperty property(name(), index + values.size(), 1, values.at(0).type(), global);
        publication = new Publication(false, plugin, alias, property);
        connect(publication, &Publication::RequestedUpdateRejected, this,
                [this](const TarnVArray& v, int i, const QVariant& u) { SlotRequestedUpdateForward(v, i, u); });
        stecTrace("tarl::StecSubscriber::deliver") << QStringLiteral("publishing %1 as %2").arg(name(), alias);
    }
    // The publication keeps the shape and type of the first data: an index from the router
    // past its elements would grow it with blank elements (up to the store's limit), and values
    // of another kind (or the empty values of an unknown kind) would sit in it as they came.
    QString why;
    const UserDataProperty property = publication->getDataProperty();
    if (!RequestFitsPublication(values, index, property.columns, int(property.type), why)) {
        if (!deliveryRefusedSaid)
            stecWarning("tarl::StecSubscriber::deliver")
                << QStringLiteral("data of %1 not published as %2: %3").arg(name(), alias, why);
        deliveryRefusedSaid = true;
        return;
    }
    deliveryRefusedSaid = false;
    publisherGone = false;
    publication->Update(values, index, QVariant(QStringLiteral("publisher")));
}

void StecSubscriber::SlotRequestedUpdateForward(TarnVArray i1, int index, QVariant)
{
    // Only the elements the router has delivered are changed there: a request before them would
    // reach the router at index 0 (the message has no place for a negative one), and one past
    // them would ask the router for elements this publication never held.
    QString why;
    const qint64 held = publication ? publication->getCount() : 0;
    if (!RequestFitsPublication(i1, index, held, QMetaType::UnknownType, why)) {
        if (!outsideSaid)
            stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                << QStringLiteral("%1 not sent to the router: %2").arg(alias, why);
        outsideSaid = true;
        return;
    }
    outsideSaid = false;
    // The kind is the router's last word on the publication, also in data refused here: one
    // outside the table has no elements a change could go in, and the codec would send nothing.
    const stec::ArticleType sentKind = articleType();
    if (sentKind > 5 && sentKind != stec::KindChosen) {
        if (!kindWithoutElementsSaid)
            stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                << QStringLiteral("%1 not sent to the router: its kind %2 has no elements to send")
                       .arg(alias, QString::number(int(sentKind)));
        kindWithoutElementsSaid = true;
        return;
    }
    kindWithoutElementsSaid = false;
    // A change goes to equipment that acts on it: integer elements would get whatever NaN
    // converts to, real ones a NaN or an infinity to act on. Blocks are bytes, not numbers.
    if (sentKind != 5 && !AllFiniteValues(i1)) {
        if (!nonFiniteSaid)
            stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                << QStringLiteral("%1 not sent to the router: a value is not a finite number").arg(alias);
        nonFiniteSaid = true;
        return;
    }
    nonFiniteSaid = false;
    for (const QVariant& v : qAsConst(i1)) {
        if (!elementHolds(stec::narrowElementType(articleType(), i1), v)) {
            if (!beyondElementSaid)
                stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                    << QStringLiteral("%1 not sent to the router: %2 is no number its elements hold")
                           .arg(alias, v.toString());
            beyondElementSaid = true;
            return;
        }
    }
    beyondElementSaid = false;
    // A switch is no number, though Qt reads it as 1 or 0 and calls that a conversion: "on"
    // would reach the router as the value 1 of a number it publishes.
    const stec::ArticleType kind = articleType();
    if (kind <= 4 || kind == stec::KindChosen) {
        for (const QVariant& v : qAsConst(i1)) {
            if (v.userType() == QMetaType::Bool) {
                if (!switchSaid)
                    stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                        << QStringLiteral("%1 not sent to the router: a switch is no number its elements hold")
                               .arg(alias);
                switchSaid = true;
                return;
            }
        }
    }
    switchSaid = false;
    // Blocks go back to back at the length of the first: a longer one would reach the router cut,
    // as bytes nobody asked for.
    if (kind == 5 && !i1.isEmpty()) {
        const int first = i1.at(0).toByteArray().size();
        // Blocks of no bytes make no message: nothing would be sent, and nothing said.
        if (first == 0) {
            if (!longBlockSaid)
                stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                    << QStringLiteral("%1 not sent to the router: its first block is empty").arg(alias);
            longBlockSaid = true;
            return;
        }
        for (const QVariant& v : qAsConst(i1)) {
            const int length = v.toByteArray().size();
            if (length > first) {
                if (!longBlockSaid)
                    stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                        << QStringLiteral("%1 not sent to the router: a block of %2 bytes is longer than the first, of %3")
                               .arg(alias, QString::number(length), QString::number(first));
                longBlockSaid = true;
                return;
            }
        }
        // Nor is a change longer than a frame the router takes.
        const qint64 bytes = stec::DataHeaderSize + qint64(first) * i1.size();
        if (bytes > stec::MaxFrame) {
            if (!longBlockSaid)
                stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                    << QStringLiteral("%1 not sent to the router: its %2 bytes are more than a message holds (%3)")
                           .arg(alias, QString::number(bytes), QString::number(stec::MaxFrame));
            longBlockSaid = true;
            return;
        }
    }
    longBlockSaid = false;
    // Without the publication id the router gave (none yet, or withdrawn with its publisher) the
    // data message names no publication the router could hand the change to.
    if (pblId().isZero()) {
        if (!noPublisherSaid)
            stecWarning("tarl::StecSubscriber::SlotRequestedUpdateForward")
                << QStringLiteral("%1 not sent to the router: it has no publisher there").arg(alias);
        noPublisherSaid = true;
        return;
    }
    noPublisherSaid = false;
    usl_RequestUpdate(i1, index);
}

} // namespace tarl
