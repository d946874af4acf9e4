#pragma once

// The publications of a CD control instance: bridge publications that remember the value action
// they were created with, because the change-detecting writers let a publication without a value
// table (value action 3) grow, while the others never write past their stored length.

#include "bridge/bridgepublication.h"

namespace cdcontrol {

class CdControlPublication : public tarl::BridgePublication {
    Q_OBJECT
public:
    CdControlPublication(tarl::PluginInterface* plugin, tarl::TarnDBThread* database, const QString& name,
                         const tarl::UserDataProperty& property, tarl::TarnVArray& values, bool autoUpdate,
                         bool autoTrack, const QString& prefix,
                         tarl::TarnQSqlDatabase::PropertyAction propertyAction,
                         tarl::TarnQSqlDatabase::ValueAction valueAction, QObject* parent = nullptr);
    ~CdControlPublication() override;

    tarl::TarnQSqlDatabase::ValueAction createdValueAction() const { return valueAction; }

    // A table of which the engine holds one row at a time takes only finite numbers: a value the
    // engine refuses would stay in a row not selected yet, and once that row is selected the
    // element would keep the value of the row selected before.
    void setRequestsOfFiniteNumbersOnly(bool only) { finiteNumbersOnly = only; }
    bool takesFiniteNumbersOnly() const { return finiteNumbersOnly; }
    // A count, type or mode that the engine reads at its next start and that no binding checks
    // takes whole numbers only: a fraction would be stored and read back rounded (2.5 as the
    // actuator type 3).
    void setRequestsOfWholeNumbersOnly(bool only) { wholeNumbersOnly = only; }
    // A result no binding reads (a statistic, a trend, the transport delay) has no binding to
    // refuse a value of another kind either: a number, switch or time that is not one of its own
    // type, or is empty, would stand in it, and a kept trend would store it.
    void setRequestsInItsOwnTypeOnly(bool only) { ownTypeOnly = only; }
    // A status the control states itself (a link found alive by its heart beat) takes no request
    // from outside: one written by a window or peer would show a dead link alive, and nothing but
    // a heart beat that moved would set it right again.
    void setStatedByTheControlOnly(bool only) { controlOnly = only; }
    // A single setting or value holds one element, whatever shape another tool gave its stored
    // row: a request that reaches past it is refused as for a row of that one element. Taken,
    // it would be shown and stored while the binding, which takes one value, left it aside, and
    // the next start would put its first element in force.
    void setSingleValue(bool single) { singleValue = single; }

    // Whether the publication follows a source in another plug-in that has answered its link:
    // only then does a value written into it go on to that source. A link whose source is not
    // loaded, or that names a publication of this plug-in (which the link does not follow),
    // takes nothing on, and the publication is the setting's own.
    bool followsASource() const;

    // Whether the store held the publication in another shape (a zone or databox count changed
    // since it was stored): its stored values are then dropped and it starts from its default.
    void setStoredInAnotherShape(bool other) { otherShapeStored = other; }
    bool storedInAnotherShape() const { return otherShapeStored; }

    // Whether the values held are the ones the linked source handed over, not those restored
    // from the store: a source already loaded hands them over while the publication is made,
    // before any binding listens.
    bool holdsWhatItsSourceHandedOver();

    // True while the values a linked source holds are taken in as it joins (the source loaded
    // again, its link back): its held state, handed over once more, not a change it made.
    bool handingOverHeldState() const { return handingOver; }

    bool UserRequestAutoUpdate(tarl::TarnVArray& values, int index, QVariant userData) override;
    void postUpdate(tarl::TarnVArray& values, int index, QVariant userData) override;

private:
    bool handingOver = false;
    bool otherShapeStored = false;
    bool finiteNumbersOnly = false;
    bool wholeNumbersOnly = false;
    bool ownTypeOnly = false;
    bool controlOnly = false;
    bool singleValue = false;
};

} // namespace cdcontrol
