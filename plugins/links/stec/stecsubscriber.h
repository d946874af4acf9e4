#pragma once

// A subscription of the Stec client: the router publication's values appear in a local
// publication named by the operator's alias, made with the first data; changes that other
// plug-ins ask of it go to the router instead of being applied here.
//
// Threads: the plug-in's thread, as its codec.

#include "tqsubscriber.h"

namespace tarl {

class PluginInterface;
class Publication;

class StecSubscriber : public TQSubscriber {
    Q_OBJECT
public:
    StecSubscriber(PluginInterface* plugin, gds_codex* codex, bool global, const QString& name,
                   const QString& alias, qint32 first = 0, qint32 second = 0);
    ~StecSubscriber() override;

    void deliver(TarnVArray& values, int index) override;
    Publication* localPublication() const { return publication; }

public slots:
    void SlotRequestedUpdateForward(tarl::TarnVArray i1, int index, QVariant userData);

private:
    QString alias;
    PluginInterface* plugin;
    bool global;
    Publication* publication = nullptr;
    // Set when the router's publisher went away: the next one may publish another shape.
    bool publisherGone = false;
    bool aliasTakenSaid = false;
    bool nonFiniteSaid = false;
    bool outsideSaid = false;
    bool beyondElementSaid = false;
    bool switchSaid = false;
    bool longBlockSaid = false;
    bool noPublisherSaid = false;
    bool kindWithoutElementsSaid = false;
    bool deliveryRefusedSaid = false;
};

} // namespace tarl
