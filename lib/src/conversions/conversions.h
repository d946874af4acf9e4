#pragma once

// Conversions between the platform's values (QString, QDateTime, QVariant, TarnVArray) and the
// automation forms of COM servers (wide strings, VARIANT with SAFEARRAY vectors, VARIANT_BOOL,
// automation dates, FILETIME, VARTYPE), plus the display and log texts built on them. Stateless;
// every function may be called from any thread.

#include "conversions/automationtypes.h"
#include "tarnlib_global.h"
#include "tarntypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <string>

namespace tarl {

class TARNLIB_EXPORT Conversions {
public:
    // The automation date that stands for "no date" in both directions.
    static constexpr double NoDate = 949998.0;
    // How far LPWSTR2QString checks that a wide text is readable.
    static constexpr int MaxCheckedChars = 10000;

    // The string's own zero-terminated UTF-16 buffer; valid while that string lives unchanged.
    static unsigned short* QString2LPWSTR(const QString& text);
    // Empty for a null pointer or unreadable memory.
    static QString LPWSTR2QString(unsigned short* text);
    static std::string LPWSTR2StdString(unsigned short* text);
    static QString CString2QString(const ATL::CStringT& text);
    static ATL::CStringT QString2CString(const QString& text);

    // -1 for true, 0 for false; only -1 reads back as true.
    static short QBool2VariantBool(bool value);
    static bool VariantBool2QBool(short value);

    // The fields are taken as the QDateTime holds them, without converting between local time
    // and UTC. An invalid QDateTime, or one outside the years 100..9999, gives NoDate.
    static double QDateTime2VariantTime(const QDateTime& dateTime);
    // NoDate or later, and dates the calendar cannot hold, give a null QDateTime; else local time.
    static QDateTime VariantTime2QDateTime(double variantTime);

    static FILETIME QDateTime2FileTime(const QDateTime& dateTime);
    // Rounded to the nearest millisecond, halves up; a local-time QDateTime. Counts beyond the
    // signed 64-bit range are no valid time and give a null QDateTime.
    static QDateTime FileTime2QDateTime(const FILETIME& fileTime);

    static unsigned short QVariantType2VarType(QVariant::Type type);
    // Flag bits (VT_ARRAY, VT_BYREF, ...) are ignored.
    static QVariant::Type VarType2QVariantType(unsigned short vt);

    // Values the VARIANT holds (0 empty, 1 scalar, the vector's length); the vector's lower
    // bound goes to lowerBound when given (0 for scalars).
    static int VariantSize(VARIANT* variant, int* lowerBound = nullptr);
    // Writes the values as type vt (a vector for more than one) and returns their count; 0, and
    // the target untouched, when vt is no supported element type, or an integer or boolean type
    // and a value is a NaN or an infinity. The target should be empty.
    static int TarnVArray2Variant(const TarnVArray& values, VARIANT* target, unsigned short vt);
    // Reads the VARIANT's values into the array and returns their count; 0 for an unsupported
    // type, which leaves as many integer zeros in the array as the VARIANT holds values.
    static int Variant2TarnVArray(VARIANT* source, TarnVArray& values, int& lowerBound);

    // A whole number (within 1e-6) up to 1e16 without decimals, else four significant digits.
    static QString Double2QString(double x);
    static QString CompilerVersion2String();
    // "[5-7]", "[ 5 - 7 ]", "[5]", or "[???]" for a negative index or an empty range.
    static QString IndexSize2Range(int index, int size, bool spaced);
    // One log line of an update's values, more of them the higher the level is above threshold;
    // empty below the threshold.
    static QByteArray TarnVArray2Local8(const TarnVArray& values, int index, int level, int threshold,
                                        int limit);
};

} // namespace tarl
