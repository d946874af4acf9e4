#include "cdcontrolpublication.h"

#include "cdcontroltrace_p.h"
#include "bridge/linkedsource.h"
#include "conversions/finitenumber.h"
#include "plugininterface.h"
#include "subscription.h"

namespace cdcontrol {

CdControlPublication::CdControlPublication(tarl::PluginInterface* plugin, tarl::TarnDBThread* database,
                                           const QString& name, const tarl::UserDataProperty& property,
                                           tarl::TarnVArray& values, bool autoUpdate, bool autoTrack,
                                           const QString& prefix,
                                           tarl::TarnQSqlDatabase::PropertyAction propertyAction,
                                           tarl::TarnQSqlDatabase::ValueAction valueAction, QObject* parent)
    : tarl::BridgePublication(plugin, database, name, property, values, autoUpdate, autoTrack, prefix,
                              propertyAction, valueAction, parent)
{
}

CdControlPublication::~CdControlPublication() = default;

bool CdControlPublication::followsASource() const
{
    return tarl::linkedToASource(this);
}

bool CdControlPublication::holdsWhatItsSourceHandedOver()
{
    return followsASource() && !updateMarker.isEmpty() && RequestLastUpdater().toString() == updateMarker;
}

void CdControlPublication::postUpdate(tarl::TarnVArray& values, int index, QVariant userData)
{
    const bool outer = handingOver;
    handingOver = subscription && subscription->firstUpdateAfterJoining();
    tarl::BridgePublication::postUpdate(values, index, userData);
    handingOver = outer;
}

bool CdControlPublication::UserRequestAutoUpdate(tarl::TarnVArray& values, int index, QVariant userData)
{
    if (controlOnly) {
        cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
            << getName() << "refuses the change: only the CD control states it";
        return false;
    }
    if (singleValue && qint64(index) + values.size() > 1) {
        cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
            << getName() << "refuses the change: elements" << qint64(index) + 1 << "to"
            << qint64(index) + values.size() << "are outside its single value";
        return false;
    }
    const int type = int(getDataProperty().type);
    const bool numeric = tarl::IsNumberType(type);
    // A switch is no number, though Qt reads on as 1: a check box or a peer's flag written into
    // a number would select grade 1, model row 1 or one model row, or become a bending limit of
    // 1, a correlation mode or depth, a reel speed, or a move of one unit of every zone it
    // reaches. Refused whole, like a value that is no finite number, so the value in force stays.
    if (numeric) {
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i).userType() == QMetaType::Bool) {
                cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
                    << getName() << "refuses the change: element" << qint64(index) + i + 1 << "holds the switch"
                    << values.at(i).toString() << "which is no number";
                return false;
            }
        }
    }
    if (finiteNumbersOnly) {
        double number = 0.0;
        for (int i = 0; i < values.size(); ++i) {
            // An empty value of the table's type would read as 0 and be stored as NULL.
            if (values.at(i).isNull() || !tarl::ToFiniteReal(values.at(i), number)) {
                cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
                    << getName() << "refuses the change: element" << qint64(index) + i + 1 << "holds"
                    << values.at(i).toString() << "which is no finite number";
                return false;
            }
        }
    }
    if (wholeNumbersOnly) {
        int whole = 0;
        for (int i = 0; i < values.size(); ++i) {
            if (!tarl::ToWholeInt(values.at(i), whole)) {
                cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
                    << getName() << "refuses the change: element" << qint64(index) + i + 1 << "holds"
                    << values.at(i).toString() << "which is no whole number";
                return false;
            }
        }
    }
    // A change requested in another type than the publication's own (a driver's whole-number
    // feedback, a peer's text "45") is held in the publication's own type when it converts to it
    // without loss, as windows, links, peers and the stored row read the publication. One that
    // does not is left to the binding, which takes, rounds or refuses it as the setting states.
    if (numeric || type == QMetaType::Bool) {
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i).userType() == type)
                continue;
            QVariant typed = values.at(i);
            if (tarl::ConvertWithoutLoss(typed, type))
                values[i] = typed;
        }
    }
    // A text (a grade code, a name) is held as text. A number converts to one ("5" as a grade
    // code a mill hands in as a number); a switch is no text, though Qt writes it as "true": taken,
    // it would become a grade code and the code of the grade in force, and stand as a switch in
    // a text that windows, peers and the stored row read. NaN and the infinities are no text
    // either.
    if (type == QMetaType::QString) {
        for (int i = 0; i < values.size(); ++i) {
            if (values.at(i).userType() == type)
                continue;
            // An empty value of no type is the empty text.
            QVariant text = values.at(i).isValid() ? values.at(i) : QVariant(QString());
            if (tarl::HoldsSwitch(text) || tarl::HoldsNonFinite(text) || !text.convert(QMetaType::QString)) {
                cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
                    << getName() << "refuses the change: element" << qint64(index) + i + 1 << "holds"
                    << values.at(i).toString() << "which is no text";
                return false;
            }
            values[i] = text;
        }
    }
    if (ownTypeOnly && (numeric || type == QMetaType::Bool || type == QMetaType::QDateTime)) {
        for (int i = 0; i < values.size(); ++i) {
            QVariant typed = values.at(i);
            // Also an empty value, or one that converts to an empty one (an invalid time).
            const bool ofItsType = !typed.isNull() &&
                                   (typed.userType() == type || tarl::ConvertWithoutLoss(typed, type)) &&
                                   !typed.isNull();
            if (!ofItsType) {
                cdTrace("cdcontrol::CdControlPublication::UserRequestAutoUpdate")
                    << getName() << "refuses the change: element" << qint64(index) + i + 1 << "holds"
                    << values.at(i).toString() << "which is no value of type" << QMetaType::typeName(type);
                return false;
            }
            values[i] = typed;
        }
    }
    return tarl::BridgePublication::UserRequestAutoUpdate(values, index, userData);
}

} // namespace cdcontrol
