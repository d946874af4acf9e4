#pragma once

// Building the first values and the description of a publication in one call, as every
// plug-in does before it publishes: rows x columns copies of a default, and a description
// whose element type is taken from the default when none is given.

#include "tarnlib_global.h"

#include "tarntypes.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace tarl {

// Fills property (columns, rows, type, description, global flag) and, when rows x columns > 0,
// values with that many copies of the default; a type of 0 then takes the default's type.
TARNLIB_EXPORT void InitPublicationArrayVariant(TarnVArray& values, const QVariant& def,
                                                UserDataProperty& property, const QString& description,
                                                int rows, int columns, bool flag, int type);
TARNLIB_EXPORT void InitPublicationArray(TarnVArray& values, const QString& def, UserDataProperty& property,
                                         const QString& description, int rows, int columns, bool flag,
                                         int type);
// A C string is text (without this form a literal would pick the bool form).
TARNLIB_EXPORT void InitPublicationArray(TarnVArray& values, const char* def, UserDataProperty& property,
                                         const QString& description, int rows, int columns, bool flag,
                                         int type);
TARNLIB_EXPORT void InitPublicationArray(TarnVArray& values, double def, UserDataProperty& property,
                                         const QString& description, int rows, int columns, bool flag,
                                         int type);
TARNLIB_EXPORT void InitPublicationArray(TarnVArray& values, int def, UserDataProperty& property,
                                         const QString& description, int rows, int columns, bool flag,
                                         int type);
TARNLIB_EXPORT void InitPublicationArray(TarnVArray& values, bool def, UserDataProperty& property,
                                         const QString& description, int rows, int columns, bool flag,
                                         int type);
TARNLIB_EXPORT void InitPublicationArray(TarnVArray& values, quint64 def, UserDataProperty& property,
                                         const QString& description, int rows, int columns, bool flag,
                                         int type);
TARNLIB_EXPORT void InitPublicationArray(TarnVArray& values, const QDateTime& def, UserDataProperty& property,
                                         const QString& description, int rows, int columns, bool flag,
                                         int type);

// The fill step alone: n copies of the value (none for n < 1).
TARNLIB_EXPORT void FillVArray(TarnVArray& values, int n, const QString& value);
TARNLIB_EXPORT void FillVArray(TarnVArray& values, int n, const char* value);
TARNLIB_EXPORT void FillVArray(TarnVArray& values, int n, double value);
TARNLIB_EXPORT void FillVArray(TarnVArray& values, int n, int value);
TARNLIB_EXPORT void FillVArray(TarnVArray& values, int n, bool value);
TARNLIB_EXPORT void FillVArray(TarnVArray& values, int n, quint64 value);
TARNLIB_EXPORT void FillVArray(TarnVArray& values, int n, const QDateTime& value);

} // namespace tarl
