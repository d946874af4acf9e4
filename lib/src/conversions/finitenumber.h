#pragma once

// A number handed in from outside (an operator's request, another plug-in, a stored setting)
// as the value a device or control loop acts on. NaN passes every comparison with a limit
// (fabs(NaN) < minimum and NaN > maximum are both false) and Qt turns it into the integer 0
// without saying so; infinities pass a one-sided limit. Both are refused here, so that the
// caller keeps the value in force, instead of having each range check remember them.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <cfloat>
#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace tarl {

// Whether the variant holds a real number (and so may hold NaN or an infinity).
inline bool HoldsReal(const QVariant& v)
{
    return v.userType() == QMetaType::Double || v.userType() == QMetaType::Float;
}

// Whether the variant holds a real number that is NaN or an infinity.
inline bool HoldsNonFinite(const QVariant& v)
{
    return HoldsReal(v) && !std::isfinite(v.toDouble());
}

// A switch is no number, though Qt reads on as 1 and off as 0 and calls that a conversion: a
// check box written into a setting would become a poll cycle of 1 ms, a setpoint of 1 %, a zone
// count of 1 or a command. The number readers below refuse it; code that truly counts a flag as a
// number (a statistic of a switch publication, a yes-or-no setting kept as 0 or 1) says so with
// SwitchAsNumber.
inline bool HoldsSwitch(const QVariant& v)
{
    return v.userType() == QMetaType::Bool;
}

// A switch as the number 0 or 1; every other value as it is.
inline QVariant SwitchAsNumber(const QVariant& v)
{
    return HoldsSwitch(v) && !v.isNull() ? QVariant(int(v.toBool())) : v;
}

// A finite real: false (out untouched) when the value is a switch, does not convert or is not
// finite.
inline bool ToFiniteReal(const QVariant& v, double& out)
{
    // An empty value (a NULL from a store, a source with no value yet) is no number: Qt reads
    // it as 0 and calls that success.
    if (v.isNull() || HoldsSwitch(v))
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

// An int: false (out untouched) when the value is a switch, does not convert, or is a real that
// is not finite, or is a number (a real, a 64-bit or unsigned integer, a text) that lies beyond
// int: Qt would give 0, or the low bits, some other number.
inline bool ToFiniteInt(const QVariant& v, int& out)
{
    if (v.isNull() || HoldsSwitch(v))
        return false;
    bool ok = false;
    if (HoldsReal(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d < double(std::numeric_limits<int>::min()) ||
            d > double(std::numeric_limits<int>::max()))
            return false;
        const int i = v.toInt(&ok);
        if (!ok)
            return false;
        out = i;
        return true;
    }
    const qlonglong wide = v.toLongLong(&ok);
    // An unsigned 64-bit number past the signed range would read back as a negative one.
    if (!ok || (v.userType() == QMetaType::ULongLong &&
                v.toULongLong() > qulonglong(std::numeric_limits<qlonglong>::max())))
        return false;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    out = int(wide);
    return true;
}

// The whole numbers a Qt integer type holds; false for a type that is no integer type.
inline bool IntegerTypeRange(int type, qlonglong& low, qulonglong& high)
{
    switch (type) {
    case QMetaType::Int:
        low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
        return true;
    case QMetaType::UInt:
        low = 0, high = std::numeric_limits<uint>::max();
        return true;
    case QMetaType::LongLong:
        low = std::numeric_limits<qlonglong>::min(), high = std::numeric_limits<qlonglong>::max();
        return true;
    case QMetaType::ULongLong:
        low = 0, high = std::numeric_limits<qulonglong>::max();
        return true;
    case QMetaType::Long:
        low = std::numeric_limits<long>::min(), high = std::numeric_limits<long>::max();
        return true;
    case QMetaType::ULong:
        low = 0, high = std::numeric_limits<ulong>::max();
        return true;
    case QMetaType::Short:
        low = std::numeric_limits<short>::min(), high = std::numeric_limits<short>::max();
        return true;
    case QMetaType::UShort:
        low = 0, high = std::numeric_limits<ushort>::max();
        return true;
    case QMetaType::Char:
        low = std::numeric_limits<char>::min(), high = std::numeric_limits<char>::max();
        return true;
    case QMetaType::SChar:
        low = std::numeric_limits<signed char>::min(), high = std::numeric_limits<signed char>::max();
        return true;
    case QMetaType::UChar:
        low = 0, high = std::numeric_limits<uchar>::max();
        return true;
    default:
        return false;
    }
}

// A type of numbers: a real or an integer type (a switch, a character or a date is none).
inline bool IsNumberType(int type)
{
    qlonglong low = 0;
    qulonglong high = 0;
    return type == QMetaType::Double || type == QMetaType::Float || IntegerTypeRange(type, low, high);
}

// Converts v to type only when the result is the value handed in: false (v untouched) when Qt's
// conversion fails or would make another value of it without saying so. Qt rounds a fraction to
// an integer, turns NaN and infinities into 0 (or false), cuts a number beyond the type to its
// low bits (a character's code too), turns a number beyond a float into an infinity and reads
// any text but "0" and "false" as true, each time reporting success. A text is a bool only as
// true, false, 1 or 0; a finite number is a bool as C reads it (0 is false).
inline bool ConvertWithoutLoss(QVariant& v, int type)
{
    const int from = v.userType();
    qlonglong low = 0;
    qulonglong high = 0;
    // A number becomes the character of that code; Qt cuts it to 16 bits first.
    const bool codeOfACharacter = type == QMetaType::QChar && IsNumberType(from);
    if (codeOfACharacter)
        high = 0xFFFF;
    if (codeOfACharacter || IntegerTypeRange(type, low, high)) {
        qlonglong fromLow = 0;
        qulonglong fromHigh = 0;
        if (HoldsReal(v)) {
            const double d = v.toDouble();
            // high + 1 is a power of two, exact in a double, unlike high itself for 64 bits.
            if (!std::isfinite(d) || d != std::floor(d) || d < double(low) || d >= double(high) + 1.0)
                return false;
        }
        else {
            // Texts too: Qt reads them as 64-bit numbers and cuts those to the type.
            bool ok = false;
            const bool unsignedFrom = IntegerTypeRange(from, fromLow, fromHigh) && fromLow == 0;
            const qlonglong s = unsignedFrom ? 0 : v.toLongLong(&ok);
            if (ok) {
                if (s < low || (s > 0 && qulonglong(s) > high))
                    return false;
            }
            else {
                const qulonglong u = v.toULongLong(&ok);
                if (ok && u > high)
                    return false;
            }
        }
    }
    else if (type == QMetaType::Float) {
        // Qt turns a finite number beyond a float's range into an infinity.
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok && std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max()))
            return false;
    }
    else if (type == QMetaType::Bool) {
        if (HoldsNonFinite(v))
            return false;
        // Qt rounds a real to the nearest whole number first, so 0.4 would read as off.
        if (HoldsReal(v)) {
            v = QVariant(v.toDouble() != 0.0);
            return true;
        }
        // Qt makes every text but "", "0" and "false" true: "off" would switch a thing on. Bytes
        // (a peer may send a text as such) and a single character are texts here as well: Qt reads
        // bytes as it reads a text, and any character but the null one as on.
        if (from == QMetaType::QString || from == QMetaType::QByteArray || from == QMetaType::QChar) {
            const QString t = v.toString().trimmed();
            const bool on = t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            if (!on && t != QLatin1String("0") && t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
                return false;
            v = QVariant(on);
            return true;
        }
    }
    QVariant converted = v;
    if (!converted.convert(type))
        return false;
    v = converted;
    return true;
}

// A whole number within int, as it was handed in; false (out untouched) for a switch, a
// fraction, NaN, an infinity, a number beyond int or a text that is none of these
// (ConvertWithoutLoss).
inline bool ToWholeInt(const QVariant& v, int& out)
{
    // An empty value of an integer type converts to itself, and reads as 0.
    if (v.isNull() || HoldsSwitch(v))
        return false;
    QVariant whole = v;
    if (!ConvertWithoutLoss(whole, QMetaType::Int))
        return false;
    out = whole.toInt();
    return true;
}

// A number, or a text that may spell one (telnet and stored rows hand numbers in as text). A
// switch, a date or any other kind of value is none, though Qt converts each of them to some
// number.
inline bool IsNumberKind(const QVariant& v)
{
    qlonglong low = 0;
    qulonglong high = 0;
    const int type = v.userType();
    return HoldsReal(v) || IntegerTypeRange(type, low, high) || type == QMetaType::QString ||
           type == QMetaType::QByteArray;
}

// A switch: a bool, a finite number (0 is off, any other on) or the text true, false, 1 or 0;
// false (out untouched) for NaN, an infinity or another text, which Qt would read as true or
// false without a word (ConvertWithoutLoss).
inline bool ToSwitch(const QVariant& v, bool& out)
{
    // An empty value of the bool type converts to itself, and reads as off.
    if (v.isNull())
        return false;
    QVariant flag = v;
    if (!ConvertWithoutLoss(flag, QMetaType::Bool))
        return false;
    out = flag.toBool();
    return true;
}

// Whether a text that Qt does not take as a double is a number written past its range ("1e400",
// "-1e400"): a number no type holds, not a word that a stated rule may read as 0. Read in the C
// locale, as Qt reads it, whatever locale the process runs in.
inline bool TextBeyondDouble(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    if (bytes.empty())
        return false;
    std::istringstream in(bytes);
    in.imbue(std::locale::classic());
    double d = 0.0;
    in >> d;
    // A number past the range leaves the largest double of its sign and the fail bit.
    return in.fail() && std::fabs(d) == DBL_MAX && in.rdbuf()->in_avail() <= 0;
}

} // namespace tarl
