#pragma once

// What the classes of the OPC DA client share: its trace category, its data lock and the way it
// makes its bridge publications and keeps settings in range.

#include "bridge/bridgepublication.h"
#include "conversions/automationtypes.h"

#include <QLoggingCategory>
#include <QMutex>

Q_DECLARE_LOGGING_CATEGORY(lcOpcDaClient)

namespace tarl {

// Held by everything that reads or changes the item maps or the item publications, and by the
// data-change call-back; recursive because a publication update made under it may come back.
QMutex& OpcDataLock();

// The words every description of this plug-in begins with.
QString opcDescription(const QString& text);

// A one-row bridge publication of the defaults' element type and size. A setting of a connection
// other than the first is stored in a row of its own (see storedRow in the source).
BridgePublication* makeOpcPublication(PluginInterface* plugin, const QString& name, const TarnVArray& defaults,
                                      const QString& text, const QString& prefix, bool track,
                                      int propertyAction, int valueAction, bool global = true);

// A one-row publication of what the client found at the server (its list, the choice, its state,
// the heart beat, the items browsed and selected), not tracked and global, that only the client writes: a value requested by
// anyone else would stand for the server's own until the client writes it again (a beat that moves
// while the server's clock stands, another server shown chosen for as long as the connection lasts).
BridgePublication* makeOpcServerFinding(PluginInterface* plugin, const QString& name, const TarnVArray& defaults,
                                        const QString& text, const QString& prefix);

// A setting's value in the setting's type, converted where that loses nothing. A switch is no
// number: Qt reads true as 1 and calls it a conversion (a refresh rate of 1 ms nobody asked for).
bool OpcSettingInType(QVariant& value, int type);

// A one-row setting of the defaults' element type, kept and global, that takes a requested change
// only as a value of its own type: Qt would read a text as 0, round a fraction and read "off" as
// on, and the stored row would hand that over at the next connect. A change of another kind is
// refused with a line, and the value in force stays.
BridgePublication* makeOpcTypedSetting(PluginInterface* plugin, const QString& name, const TarnVArray& defaults,
                                       const QString& text, const QString& prefix);

// Keeps element 0 within [low, high]: an outside value becomes the nearest limit and is written
// back with "publisher"; a value that is no finite number is refused, said, and inForce written
// back (neither is written into a linked source, see keepInForce). Answers the value in force.
int clampSetting(BridgePublication* publication, int low, int high, int inForce);

// Writes the value in force back over a refused one (with "publisher"), so that neither the
// publication nor the stored row shows what is not in force. A setting linked to a source that
// answered is left alone (see linkedToASource): written back, the value would go on to the
// source, over the source's own value.
void keepInForce(BridgePublication* publication, const QVariant& inForce);

// The values of a scalar or a vector and the vector's lower bound. The shared conversion reads a
// vector at the indices 0 to n - 1 whatever its bounds; this reads its own n elements.
int readVariantValues(VARIANT* value, TarnVArray& values, int& lowerBound);

// n copies of one value.
TarnVArray filledArray(int n, const QVariant& value);

void opcTrace(const char* method, const QString& text);

} // namespace tarl
