#pragma once

// Defining and writing the CD control's publications. Every computed value goes out through the
// change-detecting writers: they compare with what the publication holds and publish at most one
// update, spanning the first to the last changed element, so an unchanged result notifies no
// subscriber and adds no tracked row. A null source stands for the plug-in's own name.

#include "publishing/publicationarray.h"
#include "tarntypes.h"

#include <QDateTime>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>

namespace cdcontrol {

class CdControlPublication;

using tarl::TarnVArray;
using tarl::UserDataProperty;

// The only publishing mode in use: one update over the changed span.
constexpr int PublishChangedSpan = 2;

// Defining a publication's first values and description: shared by every plug-in.
using tarl::FillVArray;
using tarl::InitPublicationArray;
using tarl::InitPublicationArrayVariant;

// Element 0 published when it differs from the stored one (exact comparison); 0 or 1.
int UpdateIfChanged(CdControlPublication* target, bool value, const QVariant& source);
int UpdateIfChanged(CdControlPublication* target, int value, const QVariant& source);
int UpdateIfChanged(CdControlPublication* target, double value, const QVariant& source);
int UpdateIfChanged(CdControlPublication* target, quint64 value, const QVariant& source);
int UpdateIfChanged(CdControlPublication* target, const QString& value, const QVariant& source);
int UpdateIfChanged(CdControlPublication*, const char*, const QVariant&) = delete;

// count < 1 means the whole input. Returns the number of elements published, 0 when none changed.
int UpdateArray(CdControlPublication* target, const TarnVArray& values, int index, int count,
                const QVariant& source, int mode);
int PublishDoubleArray(CdControlPublication* target, const QVarLengthArray<double, 256>& values, int index,
                       int count, const QVariant& source, int mode);
int PublishIntArray(CdControlPublication* target, const QVarLengthArray<int, 256>& values, int index,
                    int count, const QVariant& source, int mode);
int PublishBoolArray(CdControlPublication* target, const QVarLengthArray<bool, 256>& values, int index,
                     int count, const QVariant& source, int mode);
int PublishDateTimeArray(CdControlPublication* target, const QVarLengthArray<QDateTime, 256>& values,
                         int index, int count, const QVariant& source, int mode);

void VArrayToDoubleArray(const TarnVArray& input, QVarLengthArray<double, 256>& output);
void VArrayToDateTimeArray(const TarnVArray& input, QVarLengthArray<QDateTime, 256>& output);

// Equality as the writers see it: doubles exactly, everything else as variants; an empty number
// or switch equals only an empty one.
bool SameElement(const QVariant& stored, const QVariant& value);

// Change traces of the result hooks: head (time and hook name), then at verboseLevel >= level1
// the kind and size, at >= level2 every value. Returns the composed text; it is written to the
// debug output only at the extensive level, since a line per result would flood the normal one.
QString LogScalarChange(const QString& head, double value, int verboseLevel, int level1, int level2);
QString LogScalarChange(const QString& head, int value, int verboseLevel, int level1, int level2);
QString LogArrayChange(const QString& head, const QVarLengthArray<double, 256>& values, int verboseLevel,
                       int level1, int level2);
QString LogArrayChange(const QString& head, const QVarLengthArray<int, 256>& values, int verboseLevel,
                       int level1, int level2);
QString LogArrayChange(const QString& head, const QVarLengthArray<bool, 256>& values, int verboseLevel,
                       int level1, int level2);
QString LogArrayChange(const QString& head, const QVarLengthArray<QDateTime, 256>& values, int verboseLevel,
                       int level1, int level2);

} // namespace cdcontrol
