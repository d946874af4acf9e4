#include "conversions.h"

#include "conversions/finitenumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarl {

namespace {

// 100-ns intervals from 1601-01-01 to 1970-01-01, in milliseconds.
constexpr qint64 kFileTimeEpochMs = 11644473600000LL;
constexpr qint64 kFileTicksPerMs = 10000;
// The Unix epoch in file-time ticks, less half a millisecond: dividing from here rounds halves up.
constexpr qint64 kFileTimeRoundingBase = 116444735999995000LL;

bool isElementType(unsigned short vt)
{
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BSTR:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
        return true;
    default:
        return false;
    }
}

// Whether vt holds whole numbers (or a flag), into which a NaN or an infinity would only go as a
// made-up 0.
bool isIntegerType(unsigned short vt)
{
    return isElementType(vt) && vt != VT_R4 && vt != VT_R8 && vt != VT_DATE && vt != VT_BSTR;
}

bool isNonFiniteNumber(const QVariant& value)
{
    const int type = value.userType();
    return (type == QMetaType::Double || type == QMetaType::Float) && !std::isfinite(value.toDouble());
}

// The whole numbers of the element types that take a value whole; the 8- and 16-bit types take
// it as an int cut to their width instead.
bool wholeRange(unsigned short vt, qlonglong& low, qulonglong& high)
{
    switch (vt) {
    case VT_I4:
        return IntegerTypeRange(QMetaType::Int, low, high);
    case VT_UI4:
        return IntegerTypeRange(QMetaType::UInt, low, high);
    case VT_I8:
        return IntegerTypeRange(QMetaType::LongLong, low, high);
    case VT_UI8:
        return IntegerTypeRange(QMetaType::ULongLong, low, high);
    default:
        return false;
    }
}

// Whether the value would only go into vt as another value, with Qt reporting success: a number
// beyond a 32- or 64-bit type (its low bits), a real beyond every 64-bit integer (no low bits to
// cut, Qt makes 0 of it), a text or a date that reads as no number (a made-up 0), for a flag a
// text other than true, false, 1 or 0 ("off" reads as true), for a date a value that is no date
// (the no-date value), for a text a value that has none (a list) or one holding a NUL (cut
// there). A fraction is rounded, as the value as an integer is; an element without a value stays
// 0 (or the empty text, no date).
bool isLostIn(const QVariant& value, unsigned short vt)
{
    if (!value.isValid())
        return false;
    const int type = value.userType();
    switch (vt) {
    case VT_BOOL: {
        QVariant flag = value;
        return !ConvertWithoutLoss(flag, QMetaType::Bool);
    }
    case VT_R4:
    case VT_R8: {
        bool ok = false;
        value.toDouble(&ok);
        return !ok;
    }
    case VT_DATE:
        // An invalid QDateTime is the no-date value on purpose.
        return type != QMetaType::QDateTime && !value.toDateTime().isValid();
    case VT_BSTR: {
        if (value.isNull())
            return false;
        QVariant text = value;
        // The automation string is made from a zero-terminated text: a NUL would end it there.
        return !text.convert(QMetaType::QString) || text.toString().contains(QChar(0));
    }
    default:
        break;
    }
    if (!isIntegerType(vt))
        return false;
    qlonglong low = 0;
    qulonglong high = 0;
    const bool ranged = wholeRange(vt, low, high);
    if (HoldsReal(value)) {
        // NaN and infinities are refused on their own; high + 1 and 2^63 are exact in a double.
        const double whole = std::round(value.toDouble());
        if (!std::isfinite(whole))
            return false;
        if (ranged)
            return whole < double(low) || whole >= double(high) + 1.0;
        // The 8- and 16-bit types cut the number Qt makes of it, a 64-bit one.
        constexpr double kBeyond64 = 9223372036854775808.0; // 2^63
        return whole < -kBeyond64 || whole >= kBeyond64;
    }
    qlonglong fromLow = 0;
    qulonglong fromHigh = 0;
    const bool integer = IntegerTypeRange(type, fromLow, fromHigh);
    bool ok = false;
    if (!(integer && fromLow == 0)) {
        const qlonglong s = value.toLongLong(&ok);
        if (ok)
            return ranged && (s < low || (s > 0 && qulonglong(s) > high));
    }
    const qulonglong u = value.toULongLong(&ok);
    if (!ok)
        return true;
    return ranged && u > high;
}

// Whether a finite number lies beyond a float's range, where it would only go in as a made-up
// infinity (a NaN or an infinity given as such stays what it is).
bool isBeyondFloat(const QVariant& value)
{
    const double x = value.toDouble();
    return std::isfinite(x) && std::fabs(x) > double(std::numeric_limits<float>::max());
}

// The value as element type vt, in a VARIANT's value field (for a BSTR a new string the caller owns).
void storeValue(const QVariant& value, unsigned short vt, VARIANT& into)
{
    into.llVal = 0;
    switch (vt) {
    case VT_I2:
        into.iVal = std::int16_t(value.toInt());
        break;
    case VT_I4:
        into.lVal = std::int32_t(value.toInt());
        break;
    case VT_R4:
        into.fltVal = value.toFloat();
        break;
    case VT_R8:
        into.dblVal = value.toDouble();
        break;
    case VT_DATE:
        into.date = Conversions::QDateTime2VariantTime(value.toDateTime());
        break;
    case VT_BSTR:
        into.bstrVal = SysAllocString(value.toString().utf16());
        break;
    case VT_BOOL: {
        // As a switch: Qt would round a fraction first and make 0.4 false.
        bool on = false;
        ToSwitch(value, on);
        into.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_I1:
        into.cVal = char(value.toInt());
        break;
    case VT_UI1:
        into.bVal = std::uint8_t(value.toUInt());
        break;
    case VT_UI2:
        into.uiVal = std::uint16_t(value.toUInt());
        break;
    case VT_UI4:
        into.ulVal = std::uint32_t(value.toUInt());
        break;
    case VT_I8:
        into.llVal = value.toLongLong();
        break;
    case VT_UI8:
        into.ullVal = value.toULongLong();
        break;
    default:
        break;
    }
}

// The address SafeArrayPutElement wants for the value: the BSTR itself, else the field.
void* elementAddress(VARIANT& field, unsigned short vt)
{
    if (vt == VT_BSTR)
        return field.bstrVal;
    return &field.llVal;
}

QVariant readValue(const VARIANT& field, unsigned short vt)
{
    switch (vt) {
    case VT_I2:
        return QVariant(int(field.iVal));
    case VT_I4:
        return QVariant(int(field.lVal));
    case VT_I1:
        return QVariant(int(qint8(field.cVal)));
    case VT_UI1:
        return QVariant(int(field.bVal));
    case VT_UI2:
        return QVariant(int(field.uiVal));
    case VT_UI4:
        return QVariant(uint(field.ulVal));
    case VT_I8:
        return QVariant(qlonglong(field.llVal));
    case VT_UI8:
        return QVariant(qulonglong(field.ullVal));
    case VT_R4:
        return QVariant(field.fltVal);
    case VT_R8:
        return QVariant(field.dblVal);
    case VT_DATE:
        return QVariant(Conversions::VariantTime2QDateTime(field.date));
    case VT_BSTR:
        return QVariant(Conversions::LPWSTR2QString(field.bstrVal));
    case VT_BOOL:
        return QVariant(Conversions::VariantBool2QBool(field.boolVal));
    default:
        return QVariant();
    }
}

// A text as it stands in a log line: clients and peers write any text into a publication, and a
// line break or another control character in it would end the line and let the rest pass for
// a line of the log's own. Such characters are written as escapes instead.
QString oneLine(const QString& text)
{
    const auto breaks = [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
               c.category() == QChar::Separator_Paragraph;
    };
    if (std::none_of(text.cbegin(), text.cend(), breaks))
        return text;
    QString line;
    line.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!breaks(c))
            line += c;
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            line += QLatin1String("\\t");
        else if (c.unicode() < 0x100)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            line += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return line;
}

// Log lines write floating-point values as the logs always read: 15 significant digits for a
// double, 6 for a float, not Qt 5's shortest round-trip text ("0.30000000000000004").
QString logText(const QVariant& value)
{
    switch (int(value.userType())) {
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Float:
        return QString::number(double(value.toFloat()), 'g', 6);
    default:
        return oneLine(value.toString());
    }
}

} // namespace

unsigned short* Conversions::QString2LPWSTR(const QString& text)
{
    return const_cast<unsigned short*>(text.utf16());
}

QString Conversions::LPWSTR2QString(unsigned short* text)
{
    if (!text || IsBadStringPtrW(text, MaxCheckedChars))
        return QString();
    // The check covers the first MaxCheckedChars characters only. A longer text is read on as
    // far as each further stretch is readable: one cut off without its terminator (a damaged
    // string from a server) would otherwise be read past its end into memory that is not there.
    const unsigned short* stretch = text;
    for (;;) {
        for (int i = 0; i < MaxCheckedChars; ++i) {
            if (stretch[i] == 0)
                return QString::fromUtf16(text, int(stretch - text) + i);
        }
        stretch += MaxCheckedChars;
        // A QString holds no more characters than an int counts.
        if (stretch - text > std::numeric_limits<int>::max() - MaxCheckedChars ||
            IsBadStringPtrW(stretch, MaxCheckedChars))
            return QString();
    }
}

std::string Conversions::LPWSTR2StdString(unsigned short* text)
{
    return LPWSTR2QString(text).toStdString();
}

QString Conversions::CString2QString(const ATL::CStringT& text)
{
    return QString::fromUtf16(text.GetString());
}

ATL::CStringT Conversions::QString2CString(const QString& text)
{
    return ATL::CStringT(text.utf16(), text.size());
}

short Conversions::QBool2VariantBool(bool value)
{
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

bool Conversions::VariantBool2QBool(short value)
{
    return value == VARIANT_TRUE;
}

double Conversions::QDateTime2VariantTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return NoDate;
    SYSTEMTIME st{};
    const QDate date = dateTime.date();
    if (date.isValid()) {
        st.wYear = std::uint16_t(date.year());
        st.wMonth = std::uint16_t(date.month());
        st.wDay = std::uint16_t(date.day());
    }
    const QTime time = dateTime.time();
    if (time.isValid()) {
        st.wHour = std::uint16_t(time.hour());
        st.wMinute = std::uint16_t(time.minute());
        st.wSecond = std::uint16_t(time.second());
        st.wMilliseconds = std::uint16_t(time.msec());
    }
    // Years outside 100..9999 (negative ones would wrap in the 16-bit field) have no automation date.
    if (date.year() < 100 || date.year() > 9999)
        return NoDate;
    DATE result = NoDate;
    if (!SystemTimeToVariantTime(&st, &result))
        return NoDate;
    return result;
}

QDateTime Conversions::VariantTime2QDateTime(double variantTime)
{
    if (!(variantTime < NoDate)) // NaN included
        return QDateTime();
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(variantTime, &st))
        return QDateTime();
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay),
                     QTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds), Qt::LocalTime);
}

FILETIME Conversions::QDateTime2FileTime(const QDateTime& dateTime)
{
    // Unsigned, so that dates far outside the file-time range wrap instead of overflowing.
    const quint64 ticks =
        (quint64(dateTime.toMSecsSinceEpoch()) + quint64(kFileTimeEpochMs)) * kFileTicksPerMs;
    FILETIME ft;
    ft.dwLowDateTime = std::uint32_t(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = std::uint32_t(ticks >> 32);
    return ft;
}

QDateTime Conversions::FileTime2QDateTime(const FILETIME& fileTime)
{
    const quint64 ticks = (quint64(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
    if (ticks > quint64(std::numeric_limits<qint64>::max()))
        return QDateTime();
    // Signed, and divided towards minus infinity, so times before 1970 round like later ones.
    const qint64 shifted = qint64(ticks) - kFileTimeRoundingBase;
    qint64 ms = shifted / kFileTicksPerMs;
    if (shifted % kFileTicksPerMs < 0)
        --ms;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
}

unsigned short Conversions::QVariantType2VarType(QVariant::Type type)
{
    switch (type) {
    case QVariant::Bool:
        return VT_BOOL;
    case QVariant::Int:
        return VT_I4;
    case QVariant::UInt:
        return VT_UI4;
    case QVariant::LongLong:
        return VT_I8;
    case QVariant::ULongLong:
        return VT_UI8;
    case QVariant::Double:
        return VT_R8;
    case QVariant::String:
        return VT_BSTR;
    case QVariant::DateTime:
        return VT_DATE;
    default:
        return VT_EMPTY;
    }
}

QVariant::Type Conversions::VarType2QVariantType(unsigned short vt)
{
    switch (vt & VT_TYPEMASK) {
    case VT_I2:
    case VT_I4:
    case VT_I1:
        return QVariant::Int;
    case VT_R4:
    case VT_R8:
        return QVariant::Double;
    case VT_DATE:
        return QVariant::DateTime;
    case VT_BSTR:
        return QVariant::String;
    case VT_BOOL:
        return QVariant::Bool;
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
        return QVariant::UInt;
    case VT_I8:
        return QVariant::LongLong;
    case VT_UI8:
        return QVariant::ULongLong;
    default:
        return QVariant::Invalid;
    }
}

int Conversions::VariantSize(VARIANT* variant, int* lowerBound)
{
    if (lowerBound)
        *lowerBound = 0;
    if (!variant || variant->vt == VT_EMPTY)
        return 0;
    if (!(variant->vt & VT_ARRAY))
        return 1;
    // A vector passed by reference holds the address of a descriptor pointer, not a descriptor:
    // read as one, its bounds are whatever lies there. Such values are not supported.
    if (variant->vt & VT_BYREF)
        return 0;
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    if (FAILED(SafeArrayGetLBound(variant->parray, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(variant->parray, 1, &upper)))
        return 0;
    if (lowerBound)
        *lowerBound = lower;
    const qint64 count = qint64(upper) - lower + 1;
    if (count < 0 || count > std::numeric_limits<int>::max())
        return 0;
    return int(count);
}

int Conversions::TarnVArray2Variant(const TarnVArray& values, VARIANT* target, unsigned short vt)
{
    if (!target || !isElementType(vt))
        return 0;
    const int n = values.size();
    if (n == 0)
        return 0;
    if (isIntegerType(vt) && std::any_of(values.cbegin(), values.cend(), isNonFiniteNumber))
        return 0;
    if (vt == VT_R4 && std::any_of(values.cbegin(), values.cend(), isBeyondFloat))
        return 0;
    if (std::any_of(values.cbegin(), values.cend(), [vt](const QVariant& v) { return isLostIn(v, vt); }))
        return 0;
    if (n == 1) {
        target->vt = vt;
        storeValue(values[0], vt, *target);
        return 1;
    }
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, std::uint32_t(n));
    if (!array)
        return 0;
    for (std::int32_t i = 0; i < n; ++i) {
        VARIANT field;
        storeValue(values[i], vt, field);
        SafeArrayPutElement(array, &i, elementAddress(field, vt));
        if (vt == VT_BSTR)
            SysFreeString(field.bstrVal); // the array keeps its own copy
    }
    target->vt = VARTYPE(vt | VT_ARRAY);
    target->parray = array;
    return n;
}

int Conversions::Variant2TarnVArray(VARIANT* source, TarnVArray& values, int& lowerBound)
{
    const int n = VariantSize(source, &lowerBound);
    values.resize(n);
    for (int i = 0; i < n; ++i)
        values[i] = QVariant(0);
    if (n == 0)
        return 0;

    const bool isArray = source->vt & VT_ARRAY;
    const unsigned short type = isArray ? (source->vt & VT_TYPEMASK) : source->vt;
    if (!isElementType(type))
        return 0;
    if (isArray) {
        // The tag comes from the server; the vector knows what it holds. Read as another type,
        // its elements would be other values or, taken for strings, pointers that were never
        // strings, read and freed.
        VARTYPE held = VT_EMPTY;
        if (FAILED(SafeArrayGetVartype(source->parray, &held)) || held != type)
            return 0;
    }

    if (!isArray) {
        values[0] = readValue(*source, type);
        return n;
    }
    // Indices 0..n-1 whatever the lower bound; an index the vector does not hold stays 0.
    for (std::int32_t i = 0; i < n; ++i) {
        VARIANT field;
        field.llVal = 0;
        void* into = type == VT_BSTR ? static_cast<void*>(&field.bstrVal) : static_cast<void*>(&field.llVal);
        if (FAILED(SafeArrayGetElement(source->parray, &i, into)))
            continue;
        values[i] = readValue(field, type);
        if (type == VT_BSTR)
            SysFreeString(field.bstrVal); // the copy SafeArrayGetElement made
    }
    return n;
}

QString Conversions::Double2QString(double x)
{
    // From 2^52 on every double is whole, and adding the half could move x to the next one.
    constexpr double kNoFraction = 4503599627370496.0; // 2^52
    const double whole = std::fabs(x) < kNoFraction ? std::floor(x + 0.5) : x;
    if (std::fabs(x) <= 1e16 && std::fabs(x - whole) < 1e-6)
        return QString::number(whole, 'f', 0); // the rounded value: no "-0" for tiny negatives
    return QString::number(x, 'G', 4);
}

QString Conversions::CompilerVersion2String()
{
#if defined(__clang__)
    return QStringLiteral("Clang " __clang_version__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC " __VERSION__);
#else
    return QStringLiteral("unknown C++ compiler");
#endif
}

QString Conversions::IndexSize2Range(int index, int size, bool spaced)
{
    if (index < 0 || size < 1)
        return spaced ? QStringLiteral("[ ??? ]") : QStringLiteral("[???]");
    if (size == 1)
        return (spaced ? QStringLiteral("[ %1 ]") : QStringLiteral("[%1]")).arg(index);
    const qint64 last = qint64(index) + size - 1;
    return (spaced ? QStringLiteral("[ %1 - %2 ]") : QStringLiteral("[%1-%2]")).arg(index).arg(last);
}

QByteArray Conversions::TarnVArray2Local8(const TarnVArray& values, int index, int level, int threshold,
                                          int limit)
{
    if (index < 0 || level < threshold)
        return QByteArray();
    const int n = values.size();
    int shown = n;
    if (level == threshold)
        shown = std::min(n, 4);
    else if (level == threshold + 1 && threshold + 1 < limit && n > 9)
        shown = 10;

    QString text = IndexSize2Range(index, n, false);
    if (shown == 1) {
        text += QStringLiteral(": ") + logText(values[0]);
    }
    else if (shown == 0) {
        text += QStringLiteral(": ()"); // cutting ", " from nothing would eat the parenthesis
    }
    else {
        text += QStringLiteral(": (");
        for (int i = 0; i < shown; ++i)
            text += logText(values[i]) + QStringLiteral(", ");
        if (shown >= n) {
            text.chop(2);
            text += QLatin1Char(')');
        }
        else {
            text += QStringLiteral("...)");
        }
    }
    return text.toLocal8Bit();
}

} // namespace tarl
