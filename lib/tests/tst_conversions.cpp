/*
 * Checks the conversions between Qt values and automation types: texts, dates, file times, single
 * values and vectors in a VARIANT, log texts, and the strict readers that refuse a value they
 * cannot take without changing it. Most tests are table driven, with a data function filling rows
 * that the function of the same name fetches and compares. The recurring rule is that refused
 * input leaves the target as it was, or yields 0, an empty text or an invalid date, and is told
 * apart by the return value. Targets are therefore often preset to odd values, so that a missing
 * write or a missing reset shows. Tests that create vectors or map memory release them at their
 * end.
 */
#include "conversions/conversions.h"
#include "conversions/finitenumber.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

using namespace tarl;

namespace {

TarnVArray ints(std::initializer_list<int> xs)
{
    TarnVArray a;
    for (int x : xs)
        a.append(QVariant(x));
    return a;
}

// Splits the 64-bit tick count into the two 32-bit halves a FILETIME holds, so that tests can
// state a time as one number.
FILETIME fileTime(quint64 ticks)
{
    FILETIME ft;
    ft.dwLowDateTime = std::uint32_t(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = std::uint32_t(ticks >> 32);
    return ft;
}

// The start of 1970 in steps of 100 ns counted from the start of 1601: 11644473600 seconds times
// 10000000.
constexpr quint64 kUnixEpochTicks = 116444736000000000ULL;

} // namespace

class TestConversions : public QObject {
    Q_OBJECT
private slots:
    void variantBool_data()
    {
        QTest::addColumn<short>("value");
        QTest::addColumn<bool>("expected");
        // An automation bool is true as -1, with all bits set. The rows pin down that exactly this
        // value is read as true, so 1 and -2 count as false.
        QTest::newRow("-1 is true") << short(-1) << true;
        QTest::newRow("0 is false") << short(0) << false;
        QTest::newRow("1 is false") << short(1) << false;
        QTest::newRow("-2 is false") << short(-2) << false;
    }
    void variantBool()
    {
        QFETCH(short, value);
        QFETCH(bool, expected);
        QCOMPARE(Conversions::VariantBool2QBool(value), expected);
        // The way back does not depend on the row: true must be written as -1, as the reader above
        // takes no other value for true.
        QCOMPARE(Conversions::QBool2VariantBool(true), short(-1));
        QCOMPARE(Conversions::QBool2VariantBool(false), short(0));
    }

    void strings()
    {
        // Holds characters beyond Latin-1, so a conversion that goes through 8-bit text would
        // damage it.
        const QString text = QStringLiteral("Zone 7 – Ω");
        // The pointer equals text.utf16(), so it is the string's own buffer and not a copy: it
        // must not be freed, and it is good just as long as text lives unchanged.
        unsigned short* wide = Conversions::QString2LPWSTR(text);
        QCOMPARE(wide, text.utf16());
        QCOMPARE(wide[text.size()], ushort(0));
        QCOMPARE(Conversions::LPWSTR2QString(wide), text);
        QCOMPARE(Conversions::LPWSTR2StdString(wide), text.toStdString());
        // A null pointer is taken as no text and gives an empty result in both string types.
        QCOMPARE(Conversions::LPWSTR2QString(nullptr), QString());
        QCOMPARE(Conversions::LPWSTR2StdString(nullptr), std::string());

        const ATL::CStringT c = Conversions::QString2CString(text);
        QCOMPARE(c.GetLength(), text.size());
        QCOMPARE(Conversions::CString2QString(c), text);
        // The text ends at the first zero.
        const QString withZero = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
        QCOMPARE(Conversions::CString2QString(Conversions::QString2CString(withZero)), QStringLiteral("ab"));
    }

    void unreadableWideText()
    {
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        void* p = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        QVERIFY(p != MAP_FAILED);
        char* base = static_cast<char*>(p);
        // Makes the second page unreadable, so that reading one character past the first page
        // faults.
        QCOMPARE(::mprotect(base + page, page, PROT_NONE), 0);
        // Two characters before the boundary, so "ok" fills the readable page to its last byte.
        auto* text = reinterpret_cast<unsigned short*>(base + page) - 2;
        text[0] = 'o';
        text[1] = 'k';
        // No terminator before the unreadable page: refused instead of crashing.
        QCOMPARE(Conversions::LPWSTR2QString(text), QString());
        // Overwrites the k with a terminator. The text now ends inside the readable page, and the
        // o before it is returned.
        text[1] = 0;
        QCOMPARE(Conversions::LPWSTR2QString(text), QStringLiteral("o"));
        ::munmap(p, 2 * page);
    }

    // A text longer than the characters checked up front, with no terminator before memory
    // that cannot be read: refused instead of read past its end. One as long that ends in time
    // is read whole.
    void longWideTextCutOffBeforeUnreadableMemory()
    {
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        // One and a half times the number of characters checked up front, so the missing
        // terminator lies beyond that first check.
        const std::size_t chars = 3 * std::size_t(Conversions::MaxCheckedChars) / 2;
        // Rounds the byte count up to whole pages, as protection works by page: with pages of 4096
        // bytes, 5000 bytes become 8192.
        const std::size_t readable = (chars * sizeof(unsigned short) + page - 1) / page * page;
        void* p = ::mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        QVERIFY(p != MAP_FAILED);
        char* base = static_cast<char*>(p);
        QCOMPARE(::mprotect(base + readable, page, PROT_NONE), 0);
        auto* end = reinterpret_cast<unsigned short*>(base + readable);
        // Counted back from the end, so that the text, not the rounding, touches the unreadable
        // page.
        unsigned short* text = end - chars;
        std::fill(text, end, 'a');
        QCOMPARE(Conversions::LPWSTR2QString(text), QString());
        QCOMPARE(Conversions::LPWSTR2StdString(text), std::string());
        // Turns the last character into the terminator, which leaves chars - 1 of them to be read.
        end[-1] = 0;
        QCOMPARE(Conversions::LPWSTR2QString(text), QString(int(chars) - 1, QLatin1Char('a')));
        ::munmap(p, readable + page);
    }

    void variantTime_data()
    {
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<double>("variantTime");
        // Automation dates count days from 1899-12-30; the whole part is the day and the fraction
        // is the time of day.
        QTest::newRow("day zero") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
        QTest::newRow("noon") << QDateTime(QDate(2000, 1, 1), QTime(12, 0)) << 36526.5;
        // Before day zero the whole part counts back while the fraction still counts forward from
        // midnight: -1.25 is one day back at 0.25 of a day, 6:00, and not 18:00 two days back.
        QTest::newRow("before day zero") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
        // The fields as held: a UTC time is not moved into local time first.
        QTest::newRow("utc fields") << QDateTime(QDate(2000, 1, 1), QTime(18, 0), Qt::UTC) << 36526.75;
        // 864 ms of the 86400000 in a day are 0.00001, so the row shows whether milliseconds
        // survive.
        QTest::newRow("milliseconds") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 864)) << 36526.00001;
        // The first day an automation date holds, and the last millisecond before day zero,
        // where the day counts backwards and its time forwards.
        QTest::newRow("first day") << QDateTime(QDate(100, 1, 1), QTime(0, 0)) << -657434.0;
        QTest::newRow("last millisecond before day zero")
            << QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59, 999)) << -1.0 - 86399999.0 / 86400000.0;
    }
    void variantTime()
    {
        QFETCH(QDateTime, dateTime);
        QFETCH(double, variantTime);
        const double d = Conversions::QDateTime2VariantTime(dateTime);
        // The tolerance of 1e-9 days is about 0.09 ms, finer than the millisecond a QDateTime
        // holds.
        QVERIFY2(std::fabs(d - variantTime) < 1e-9, qPrintable(QString::number(d, 'f', 12)));
        const QDateTime back = Conversions::VariantTime2QDateTime(variantTime);
        // The number carries no time zone, so what comes back is a local time, also for the row
        // that went in as UTC.
        QCOMPARE(back.timeSpec(), Qt::LocalTime);
        QCOMPARE(back.date(), dateTime.date());
        // Compared to the millisecond, so the way back must round the fraction and not cut it,
        // since 0.00001 of a day has no exact form as a double.
        QCOMPARE(back.time(), dateTime.time());
    }

    void noDate()
    {
        // An invalid date is written as 949998, and reading that number gives an invalid date
        // again.
        QCOMPARE(Conversions::QDateTime2VariantTime(QDateTime()), 949998.0);
        QVERIFY(!Conversions::VariantTime2QDateTime(949998.0).isValid());
        QVERIFY(!Conversions::VariantTime2QDateTime(1e9).isValid());
        QVERIFY(!Conversions::VariantTime2QDateTime(std::nan("")).isValid());
        // The limit is sharp: a moment on the day before is still a date.
        QVERIFY(Conversions::VariantTime2QDateTime(949997.9).isValid());
        // Years the automation date cannot hold.
        QCOMPARE(Conversions::QDateTime2VariantTime(QDateTime(QDate(50, 1, 1), QTime(0, 0))), 949998.0);
        QCOMPARE(Conversions::QDateTime2VariantTime(QDateTime(QDate(-5, 1, 1), QTime(0, 0))), 949998.0);
        // Lies below -657434, the number of the first day in year 100.
        QVERIFY(!Conversions::VariantTime2QDateTime(-700000.0).isValid());
        // Dates from the no-date value on (the year 4501) are written but read back as no date.
        const double last = Conversions::QDateTime2VariantTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
        QVERIFY(std::fabs(last - (2958465.0 + 86399999.0 / 86400000.0)) < 1e-9);
        QVERIFY(!Conversions::VariantTime2QDateTime(last).isValid());
        // A day before the first one names a year no date holds.
        QVERIFY(!Conversions::VariantTime2QDateTime(-657435.0).isValid());
        // An infinity, like the NaN above, must be refused before it is turned into a day number,
        // as it has no integer form.
        QVERIFY(!Conversions::VariantTime2QDateTime(-std::numeric_limits<double>::infinity()).isValid());
        QCOMPARE(Conversions::QDateTime2VariantTime(QDateTime(QDate(10000, 1, 1), QTime(0, 0))), 949998.0);
    }

    void fileTimeToDateTime_data()
    {
        QTest::addColumn<quint64>("ticks");
        QTest::addColumn<qint64>("msecs");
        QTest::newRow("unix epoch") << kUnixEpochTicks << qint64(0);
        // One millisecond is 10000 ticks. 4999 is under half and drops away, while 5000 is half
        // and counts up.
        QTest::newRow("4999 more rounds down") << kUnixEpochTicks + 4999 << qint64(0);
        QTest::newRow("5000 more rounds up") << kUnixEpochTicks + 5000 << qint64(1);
        // Half a millisecond before 1970 rounds up towards 0 as well, not away from it. A plain
        // integer division would not treat both sides of 1970 alike, as it cuts towards 0.
        QTest::newRow("half a ms before rounds up") << kUnixEpochTicks - 5000 << qint64(0);
        QTest::newRow("just over half a ms before") << kUnixEpochTicks - 5001 << qint64(-1);
        QTest::newRow("one ms before") << kUnixEpochTicks - 10000 << qint64(-1);
        QTest::newRow("year 1601") << quint64(0) << qint64(-11644473600000LL);
        // The difference to the 1970 count is 16094592000000000 ticks, and divided by 10000 that
        // gives the milliseconds expected here.
        QTest::newRow("2021-01-01") << quint64(132539328000000000ULL) << qint64(1609459200000LL);
    }
    void fileTimeToDateTime()
    {
        QFETCH(quint64, ticks);
        QFETCH(qint64, msecs);
        const QDateTime dt = Conversions::FileTime2QDateTime(fileTime(ticks));
        QVERIFY(dt.isValid());
        QCOMPARE(dt.timeSpec(), Qt::LocalTime);
        QCOMPARE(dt.toMSecsSinceEpoch(), msecs);
    }

    void fileTimeBeyondSignedRange()
    {
        // The first count with the top bit set, which would turn negative in a signed 64-bit
        // integer. It is refused, as is the largest count.
        QVERIFY(!Conversions::FileTime2QDateTime(fileTime(0x8000000000000000ULL)).isValid());
        QVERIFY(!Conversions::FileTime2QDateTime(fileTime(~0ULL)).isValid());
    }

    void dateTimeToFileTime()
    {
        const FILETIME ft = Conversions::QDateTime2FileTime(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        // The two halves put together, 0x019DB1DED53E8000, are the tick count of the start of
        // 1970.
        QCOMPARE(ft.dwHighDateTime, std::uint32_t(0x019DB1DE));
        QCOMPARE(ft.dwLowDateTime, std::uint32_t(0xD53E8000));
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(1609459200123LL);
        // 123 ms is a whole number of ticks, so the way there and back loses nothing.
        QCOMPARE(Conversions::FileTime2QDateTime(Conversions::QDateTime2FileTime(t)), t);
    }

    void qvariantTypeToVarType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("vt");
        QTest::newRow("bool") << int(QVariant::Bool) << int(VT_BOOL);
        QTest::newRow("int") << int(QVariant::Int) << int(VT_I4);
        QTest::newRow("uint") << int(QVariant::UInt) << int(VT_UI4);
        QTest::newRow("longlong") << int(QVariant::LongLong) << int(VT_I8);
        QTest::newRow("ulonglong") << int(QVariant::ULongLong) << int(VT_UI8);
        QTest::newRow("double") << int(QVariant::Double) << int(VT_R8);
        QTest::newRow("string") << int(QVariant::String) << int(VT_BSTR);
        QTest::newRow("datetime") << int(QVariant::DateTime) << int(VT_DATE);
        // A type without a counterpart is reported as VT_EMPTY. That holds for a plain date too:
        // just a date with a time maps to VT_DATE.
        QTest::newRow("char") << int(QVariant::Char) << int(VT_EMPTY);
        QTest::newRow("invalid") << int(QVariant::Invalid) << int(VT_EMPTY);
        QTest::newRow("date") << int(QVariant::Date) << int(VT_EMPTY);
    }
    void qvariantTypeToVarType()
    {
        QFETCH(int, type);
        QFETCH(int, vt);
        QCOMPARE(int(Conversions::QVariantType2VarType(QVariant::Type(type))), vt);
    }

    void varTypeToQVariantType_data()
    {
        QTest::addColumn<int>("vt");
        QTest::addColumn<int>("type");
        QTest::newRow("i2") << int(VT_I2) << int(QVariant::Int);
        QTest::newRow("i4") << int(VT_I4) << int(QVariant::Int);
        QTest::newRow("i1") << int(VT_I1) << int(QVariant::Int);
        QTest::newRow("r4") << int(VT_R4) << int(QVariant::Double);
        // The array flag is set aside and the element type decides; the by-reference flag is
        // treated the same way further down.
        QTest::newRow("array of r4") << int(VT_ARRAY | VT_R4) << int(QVariant::Double);
        QTest::newRow("r8") << int(VT_R8) << int(QVariant::Double);
        QTest::newRow("date") << int(VT_DATE) << int(QVariant::DateTime);
        QTest::newRow("bstr") << int(VT_BSTR) << int(QVariant::String);
        QTest::newRow("byref bstr") << int(VT_BYREF | VT_BSTR) << int(QVariant::String);
        QTest::newRow("bool") << int(VT_BOOL) << int(QVariant::Bool);
        // The map names an unsigned type here, although reading such an element back gives an int,
        // as the ui1 and ui2 rows of roundTrip show. Likewise r4 maps to Double but is read as a
        // float.
        QTest::newRow("ui1") << int(VT_UI1) << int(QVariant::UInt);
        QTest::newRow("ui2") << int(VT_UI2) << int(QVariant::UInt);
        QTest::newRow("ui4") << int(VT_UI4) << int(QVariant::UInt);
        QTest::newRow("i8") << int(VT_I8) << int(QVariant::LongLong);
        QTest::newRow("ui8") << int(VT_UI8) << int(QVariant::ULongLong);
        // An invalid type is the answer both for an empty variant and for a tag that is not
        // supported.
        QTest::newRow("empty") << int(VT_EMPTY) << int(QVariant::Invalid);
        QTest::newRow("currency") << int(VT_CY) << int(QVariant::Invalid);
        QTest::newRow("22") << 22 << int(QVariant::Invalid);
    }
    void varTypeToQVariantType()
    {
        QFETCH(int, vt);
        QFETCH(int, type);
        QCOMPARE(int(Conversions::VarType2QVariantType(ushort(vt))), type);
    }

    void variantSize()
    {
        // Preset to 7 so that the first check shows the bound being reset to 0 even when there is
        // nothing to measure.
        int lower = 7;
        VARIANT v;
        VariantInit(&v);
        QCOMPARE(Conversions::VariantSize(&v, &lower), 0);
        QCOMPARE(lower, 0);
        v.vt = VT_NULL;
        // VT_NULL counts as one single value, unlike VT_EMPTY. The bound argument may be left out.
        QCOMPARE(Conversions::VariantSize(&v), 1);
        v.vt = VT_ARRAY | VT_I4;
        // Four elements starting at index 3, so size and lower bound must be reported apart: 4 and
        // 3.
        v.parray = SafeArrayCreateVector(VT_I4, 3, 4);
        lower = 0;
        QCOMPARE(Conversions::VariantSize(&v, &lower), 4);
        QCOMPARE(lower, 3);
        VariantClear(&v);
        v.vt = VT_ARRAY | VT_I4;
        v.parray = nullptr; // bound queries fail
        QCOMPARE(Conversions::VariantSize(&v, &lower), 0);
        QCOMPARE(lower, 0);
        QCOMPARE(Conversions::VariantSize(nullptr, &lower), 0);
    }

    void arrayToVariantVector()
    {
        TarnVArray values;
        // Numbers and a text that reads as a number are mixed on purpose: the element type asked
        // for decides what is stored, so the text arrives as the double 3.25.
        values << QVariant(1.5) << QVariant(-2.0) << QVariant(QStringLiteral("3.25"));
        VARIANT v;
        VariantInit(&v);
        QCOMPARE(Conversions::TarnVArray2Variant(values, &v, VT_R8), 3);
        QCOMPARE(v.vt, VARTYPE(VT_ARRAY | VT_R8));
        std::int32_t lower = -1, upper = -1;
        QCOMPARE(SafeArrayGetLBound(v.parray, 1, &lower), S_OK);
        QCOMPARE(SafeArrayGetUBound(v.parray, 1, &upper), S_OK);
        QCOMPARE(lower, std::int32_t(0));
        QCOMPARE(upper, std::int32_t(2));
        double x = 0;
        // Asks for the last of the indices 0 to 2, where the converted text was put.
        std::int32_t i = 2;
        QCOMPARE(SafeArrayGetElement(v.parray, &i, &x), S_OK);
        QCOMPARE(x, 3.25);
        VariantClear(&v);
    }

    void arrayToVariantRefused()
    {
        VARIANT v;
        VariantInit(&v);
        // An element type that cannot be written refuses the whole array. The target keeps its
        // empty tag, so a caller may clear it without harm.
        QCOMPARE(Conversions::TarnVArray2Variant(ints({1, 2, 3}), &v, VT_CY), 0);
        QCOMPARE(v.vt, VARTYPE(VT_EMPTY)); // nothing written
        QCOMPARE(Conversions::TarnVArray2Variant(ints({1}), &v, VT_VARIANT), 0);
        QCOMPARE(v.vt, VARTYPE(VT_EMPTY));
        // An empty array has no value to write: the result is 0 and no vector of length 0 is made.
        QCOMPARE(Conversions::TarnVArray2Variant(TarnVArray(), &v, VT_I4), 0);
        QCOMPARE(v.vt, VARTYPE(VT_EMPTY));
        QCOMPARE(Conversions::TarnVArray2Variant(ints({1}), nullptr, VT_I4), 0);
    }

    // A NaN or an infinity has no whole-number form: refused, not written as a made-up 0.
    void valuesTheTypeCannotHoldRefused_data()
    {
        QTest::addColumn<int>("vt");
        QTest::addColumn<QVariant>("bad");
        // How many elements are written: 2 when both the tested value and its neighbour go in, or
        // 0, as one bad element refuses the whole array.
        QTest::addColumn<int>("written");
        QTest::newRow("NaN into i4") << int(VT_I4) << QVariant(qQNaN()) << 0;
        QTest::newRow("infinity into ui2") << int(VT_UI2) << QVariant(qInf()) << 0;
        QTest::newRow("NaN into bool") << int(VT_BOOL) << QVariant(qQNaN()) << 0;
        QTest::newRow("float NaN into i8") << int(VT_I8) << QVariant(float(qQNaN())) << 0;
        QTest::newRow("NaN into r8 stays a double") << int(VT_R8) << QVariant(qQNaN()) << 2;
        // A finite number beyond a float's range would only go in as a made-up infinity.
        QTest::newRow("beyond a float into r4") << int(VT_R4) << QVariant(1e300) << 0;
        QTest::newRow("below a float into r4") << int(VT_R4) << QVariant(-1e39) << 0;
        QTest::newRow("text beyond a float into r4") << int(VT_R4) << QVariant(QStringLiteral("4e38")) << 0;
        // Exactly the largest finite float, so the range check has to include its limit.
        QTest::newRow("largest float into r4") << int(VT_R4) << QVariant(3.4028234663852886e38) << 2;
        QTest::newRow("beyond a float into r8") << int(VT_R8) << QVariant(1e300) << 2;
        // A whole number beyond the element type without a stated cut would go in as its low
        // bits, another number; a text that reads as no number would go in as a made-up 0.
        QTest::newRow("beyond int into i4") << int(VT_I4) << QVariant(3e9) << 0;
        // The low 32 bits of this number would be 705032704, a plausible but wrong value, which is
        // why it is refused and not cut.
        QTest::newRow("64-bit integer beyond int into i4") << int(VT_I4) << QVariant(qlonglong(5000000000LL)) << 0;
        QTest::newRow("negative into ui4") << int(VT_UI4) << QVariant(-1) << 0;
        QTest::newRow("beyond a 64-bit integer into i8") << int(VT_I8) << QVariant(1e20) << 0;
        QTest::newRow("negative into ui8") << int(VT_UI8) << QVariant(qlonglong(-1)) << 0;
        QTest::newRow("text that is no number into i4") << int(VT_I4) << QVariant(QStringLiteral("abc")) << 0;
        QTest::newRow("text that is no number into ui1") << int(VT_UI1) << QVariant(QStringLiteral("x1")) << 0;
        QTest::newRow("text beyond int into i4") << int(VT_I4) << QVariant(QStringLiteral("3000000000")) << 0;
        QTest::newRow("text number into i4") << int(VT_I4) << QVariant(QStringLiteral("-42")) << 2;
        QTest::newRow("largest int into i4") << int(VT_I4) << QVariant(2147483647.0) << 2;
        // A fraction is not refused here, in contrast to ConvertWithoutLoss, which takes an int
        // just from a whole number.
        QTest::newRow("fraction into i4 stays rounded") << int(VT_I4) << QVariant(2.5) << 2;
        // The 8- and 16-bit types take the value as an int cut to their width.
        QTest::newRow("negative into ui2 is cut") << int(VT_UI2) << QVariant(-1) << 2;
        // Qt reads every text but "", "0" and "false" as true: "off" would switch a thing on.
        QTest::newRow("text off into bool") << int(VT_BOOL) << QVariant(QStringLiteral("off")) << 0;
        QTest::newRow("text false into bool") << int(VT_BOOL) << QVariant(QStringLiteral("false")) << 2;
        QTest::newRow("fraction into bool") << int(VT_BOOL) << QVariant(0.4) << 2;
        // A value that has no form in the element type would go in as a made-up 0, false, no
        // date or empty text.
        const QVariant date(QDateTime(QDate(2021, 6, 1), QTime(8, 30)));
        QTest::newRow("text that is no number into r8") << int(VT_R8) << QVariant(QStringLiteral("abc")) << 0;
        QTest::newRow("text that is no number into r4") << int(VT_R4) << QVariant(QStringLiteral("1,5x")) << 0;
        QTest::newRow("placeholder text into r8")
            << int(VT_R8) << QVariant(QStringLiteral("Name present only, for values please subscribe")) << 0;
        QTest::newRow("date into r8") << int(VT_R8) << date << 0;
        QTest::newRow("date into i4") << int(VT_I4) << date << 0;
        QTest::newRow("date into ui2") << int(VT_UI2) << date << 0;
        QTest::newRow("date into bool") << int(VT_BOOL) << date << 0;
        QTest::newRow("list into bstr") << int(VT_BSTR) << QVariant(QVariantList{1, 2}) << 0;
        // An automation string made from a zero-terminated text ends at the first NUL: the
        // rest of the text would be lost without a word.
        QTest::newRow("text holding a NUL into bstr")
            << int(VT_BSTR) << QVariant(QStringLiteral("open") + QChar(0) + QStringLiteral("close")) << 0;
        QTest::newRow("list into i4") << int(VT_I4) << QVariant(QVariantList{1, 2}) << 0;
        QTest::newRow("text that is no date into date") << int(VT_DATE) << QVariant(QStringLiteral("abc")) << 0;
        QTest::newRow("number into date") << int(VT_DATE) << QVariant(45000.5) << 0;
        // Beyond every 64-bit integer there are no low bits to cut to 8 or 16.
        QTest::newRow("beyond a 64-bit integer into i2") << int(VT_I2) << QVariant(1e20) << 0;
        QTest::newRow("below a 64-bit integer into i1") << int(VT_I1) << QVariant(-1e20) << 0;
        QTest::newRow("beyond a 64-bit integer into ui1") << int(VT_UI1) << QVariant(1e19) << 0;
        QTest::newRow("largest double into ui2") << int(VT_UI2) << QVariant(std::numeric_limits<double>::max()) << 0;
        // Taken as they are: a date in text, the no-date value, numbers that are switches,
        // values that are texts, an element without a value, a number cut to 16 bits.
        QTest::newRow("date in text into date") << int(VT_DATE) << QVariant(QStringLiteral("2021-06-01T08:30:00")) << 2;
        // An invalid date has a form in this type, the number 949998, so it is accepted although
        // it names no day.
        QTest::newRow("no date into date") << int(VT_DATE) << QVariant(QDateTime()) << 2;
        QTest::newRow("true into r8") << int(VT_R8) << QVariant(true) << 2;
        QTest::newRow("number into bstr") << int(VT_BSTR) << QVariant(2.5) << 2;
        QTest::newRow("date into bstr") << int(VT_BSTR) << date << 2;
        // An element without any value does not block the array, whereas a text without a number
        // does.
        QTest::newRow("no value into r8") << int(VT_R8) << QVariant() << 2;
        QTest::newRow("no value into bstr") << int(VT_BSTR) << QVariant() << 2;
        QTest::newRow("64-bit real into i2 is cut") << int(VT_I2) << QVariant(3e9) << 2;
    }
    void valuesTheTypeCannotHoldRefused()
    {
        QFETCH(int, vt);
        QFETCH(QVariant, bad);
        QFETCH(int, written);
        // Tries the value in first and second place. In second place a good element has been
        // converted before the bad one is met, and still nothing may be left in the target.
        for (int at : {0, 1}) {
            TarnVArray values;
            // Beside it a value every type takes (a date for the date type).
            values.append(vt == VT_DATE ? QVariant(QDateTime(QDate(2000, 1, 1), QTime(12, 0))) : QVariant(1.0));
            // Inserting at 0 pushes the good value back and inserting at 1 appends, so the array
            // has two elements either way.
            values.insert(at, bad);
            VARIANT v;
            VariantInit(&v);
            QCOMPARE(Conversions::TarnVArray2Variant(values, &v, ushort(vt)), written);
            // The empty tag shows that the refusal came before the variant was changed, so no
            // half-filled vector is left for the caller.
            if (written == 0)
                QCOMPARE(v.vt, VARTYPE(VT_EMPTY));
            // Releases the vector of an accepted row; for a refused one the variant is still empty
            // and there is nothing to release.
            VariantClear(&v);
        }
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("vt");
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        const QDateTime when(QDate(2021, 6, 1), QTime(8, 30, 15, 500));
        // 70000 does not fit into 16 signed bits and comes back as 4464.
        QTest::newRow("i2 cut to 16 bits") << int(VT_I2) << QVariant(70000) << QVariant(70000 - 65536);
        QTest::newRow("i4") << int(VT_I4) << QVariant(-123456) << QVariant(-123456);
        // 200 has the top bit of its byte set, so as a signed byte it is 200 - 256 = -56.
        QTest::newRow("i1 sign-extended") << int(VT_I1) << QVariant(200) << QVariant(-56);
        // 300 loses its ninth bit, 300 - 256 = 44, and the unsigned byte is widened without a
        // sign.
        QTest::newRow("ui1 zero-extended") << int(VT_UI1) << QVariant(300) << QVariant(44);
        QTest::newRow("ui2") << int(VT_UI2) << QVariant(65535) << QVariant(65535);
        QTest::newRow("ui4") << int(VT_UI4) << QVariant(4000000000u) << QVariant(4000000000u);
        QTest::newRow("i8") << int(VT_I8) << QVariant(qlonglong(-5000000000LL))
                            << QVariant(qlonglong(-5000000000LL));
        // The first value beyond the signed 64-bit range, so going through a signed integer on the
        // way would show.
        QTest::newRow("ui8") << int(VT_UI8) << QVariant(qulonglong(1ULL << 63))
                             << QVariant(qulonglong(1ULL << 63));
        // A double goes in and a float comes out, as the type of the element read back follows the
        // stored type.
        QTest::newRow("r4") << int(VT_R4) << QVariant(1.5) << QVariant(1.5f);
        QTest::newRow("r8") << int(VT_R8) << QVariant(QStringLiteral("2.75")) << QVariant(2.75);
        QTest::newRow("date") << int(VT_DATE) << QVariant(when) << QVariant(when);
        QTest::newRow("bstr") << int(VT_BSTR) << QVariant(QStringLiteral("Dampf"))
                              << QVariant(QStringLiteral("Dampf"));
        QTest::newRow("bool true") << int(VT_BOOL) << QVariant(true) << QVariant(true);
        QTest::newRow("bool false") << int(VT_BOOL) << QVariant(0) << QVariant(false);
        // A number is a switch as C reads it: anything but 0 is on, a fraction too.
        QTest::newRow("bool from a fraction") << int(VT_BOOL) << QVariant(0.4) << QVariant(true);
        QTest::newRow("bool from a negative fraction") << int(VT_BOOL) << QVariant(-0.3) << QVariant(true);
        QTest::newRow("bool from text true") << int(VT_BOOL) << QVariant(QStringLiteral("true")) << QVariant(true);
        // Each wide type at its edges comes back as it went.
        QTest::newRow("i4 smallest") << int(VT_I4) << QVariant(std::numeric_limits<int>::min())
                                     << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("i4 largest from a real") << int(VT_I4) << QVariant(2147483647.0)
                                                << QVariant(std::numeric_limits<int>::max());
        QTest::newRow("ui4 largest") << int(VT_UI4) << QVariant(std::numeric_limits<uint>::max())
                                     << QVariant(std::numeric_limits<uint>::max());
        QTest::newRow("i8 smallest") << int(VT_I8) << QVariant(std::numeric_limits<qlonglong>::min())
                                     << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("i8 largest") << int(VT_I8) << QVariant(std::numeric_limits<qlonglong>::max())
                                    << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("ui8 largest") << int(VT_UI8) << QVariant(std::numeric_limits<qulonglong>::max())
                                     << QVariant(std::numeric_limits<qulonglong>::max());
        QTest::newRow("r8 largest") << int(VT_R8) << QVariant(std::numeric_limits<double>::max())
                                    << QVariant(std::numeric_limits<double>::max());
        // The smallest positive double; anything that rounds or flushes tiny numbers would turn it
        // into 0.
        QTest::newRow("r8 smallest above 0") << int(VT_R8) << QVariant(std::numeric_limits<double>::denorm_min())
                                             << QVariant(std::numeric_limits<double>::denorm_min());
        QTest::newRow("r8 minus infinity") << int(VT_R8) << QVariant(-qInf()) << QVariant(-qInf());
        QTest::newRow("r4 largest") << int(VT_R4) << QVariant(std::numeric_limits<float>::max())
                                    << QVariant(std::numeric_limits<float>::max());
        // An empty text must come back as a text and not as a missing value.
        QTest::newRow("bstr empty") << int(VT_BSTR) << QVariant(QString("")) << QVariant(QString(""));
        // The last character needs two UTF-16 units, so lengths have to be counted in units and
        // not in characters.
        QTest::newRow("bstr beyond latin-1") << int(VT_BSTR) << QVariant(QString::fromUtf8("Dampf \u00e9 \u84b8\u6c7d \U0001F525"))
                                             << QVariant(QString::fromUtf8("Dampf \u00e9 \u84b8\u6c7d \U0001F525"));
        QTest::newRow("date first") << int(VT_DATE) << QVariant(QDateTime(QDate(100, 1, 1), QTime(0, 0)))
                                    << QVariant(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
        // The last millisecond that still reads back as a date, directly below 949998.
        QTest::newRow("date last before the no-date day")
            << int(VT_DATE) << QVariant(QDateTime(QDate(4500, 12, 31), QTime(23, 59, 59, 999)))
            << QVariant(QDateTime(QDate(4500, 12, 31), QTime(23, 59, 59, 999)));
        // 949998 is 4501-01-01: from there on an automation date reads back as none.
        QTest::newRow("date from the no-date day on")
            << int(VT_DATE) << QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))) << QVariant(QDateTime());
    }
    void roundTrip()
    {
        QFETCH(int, vt);
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        // One value is written as a plain variant and three as a vector, two separate paths in
        // both directions.
        for (int n : {1, 3}) { // scalar and vector
            TarnVArray values;
            for (int i = 0; i < n; ++i)
                values.append(in);
            VARIANT v;
            VariantInit(&v);
            QCOMPARE(Conversions::TarnVArray2Variant(values, &v, ushort(vt)), n);
            QCOMPARE(int(v.vt), n == 1 ? vt : (vt | VT_ARRAY));
            TarnVArray back;
            int lower = -1;
            QCOMPARE(Conversions::Variant2TarnVArray(&v, back, lower), n);
            QCOMPARE(lower, 0);
            QCOMPARE(back.size(), n);
            for (const QVariant& b : back) {
                // The type is compared by itself because Qt 5 converts before comparing variants:
                // an int 44 and a uint 44 would pass the check that follows.
                QCOMPARE(b.userType(), out.userType());
                QCOMPARE(b, out);
            }
            VariantClear(&v);
        }
    }

    void variantToArray()
    {
        // Old content and an odd bound, so the checks show that even an empty variant resets both.
        TarnVArray values = ints({9, 9});
        int lower = 5;
        VARIANT v;
        VariantInit(&v);
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 0);
        QVERIFY(values.isEmpty());
        QCOMPARE(lower, 0);

        v.vt = VT_UI1;
        // The byte is unsigned, so 200 stays 200; read as signed it would be -56.
        v.bVal = 200;
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 1);
        QCOMPARE(values[0], QVariant(200));

        v.vt = VT_I1;
        // The counterpart with a sign: all bits set must read as -1 and not as 255.
        v.cVal = -1;
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 1);
        QCOMPARE(values[0], QVariant(-1));

        v.vt = VT_CY; // unsupported scalar: one integer zero stays
        v.llVal = 12345;
        // The return value counts the elements read, not the size of the array. Here they differ,
        // 0 against 1, so a caller has to go by the return value.
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 0);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values[0], QVariant(0));

        v.vt = VT_BYREF | VT_I4; // by-reference values are not read
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 0);
        QCOMPARE(values.size(), 1);
    }

    void vectorWithOtherLowerBound()
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_I4;
        v.parray = SafeArrayCreateVector(VT_I4, 1, 3);
        for (std::int32_t i = 1; i <= 3; ++i) {
            // Stores 10, 20 and 30 at the indices 1, 2 and 3, so a value read back tells which
            // index it came from.
            std::int32_t x = 10 * i;
            SafeArrayPutElement(v.parray, &i, &x);
        }
        TarnVArray values;
        int lower = 0;
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 3);
        QCOMPARE(lower, 1);
        // Indices 0..2 are read: 0 is not in the vector and stays 0.
        QCOMPARE(values[0], QVariant(0));
        QCOMPARE(values[1], QVariant(10));
        QCOMPARE(values[2], QVariant(20));
        VariantClear(&v);
    }

    // A vector by reference (the tag with VT_BYREF) holds the address of the descriptor's
    // pointer, here one of a caller's several vectors: it is not taken for a descriptor, whose
    // count would then come from the pointers that follow.
    void vectorByReferenceIsNotRead()
    {
        SAFEARRAY* vectors[4] = {};
        // A reference to the pointer, so the new vector lands in the array itself and not in a
        // loop copy.
        for (SAFEARRAY*& vector : vectors) {
            vector = SafeArrayCreateVector(VT_R8, 0, 3);
            for (std::int32_t i = 0; i < 3; ++i) {
                double x = 1.5 * i;
                SafeArrayPutElement(vector, &i, &x);
            }
        }
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BYREF | VT_ARRAY | VT_R8;
        // Puts the address of the caller's pointer where a descriptor is expected otherwise. Both
        // functions must go by the flag in the tag and leave this pointer alone.
        v.parray = reinterpret_cast<SAFEARRAY*>(&vectors[0]);
        int lower = 7;
        QCOMPARE(Conversions::VariantSize(&v, &lower), 0);
        QCOMPARE(lower, 0);
        TarnVArray values = ints({9});
        lower = 7;
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 0);
        QCOMPARE(lower, 0);
        // Not even a zero is left behind, unlike the by-reference single value in variantToArray,
        // where one element stays.
        QCOMPARE(values.size(), 0);
        // The caller's vectors are its own still.
        QCOMPARE(VariantClear(&v), S_OK);
        for (SAFEARRAY* vector : vectors) {
            // The upper bound of three elements from 0 is 2. Asking for it shows that the vector
            // is still whole before it is destroyed here by its owner.
            std::int32_t upper = 0;
            QCOMPARE(SafeArrayGetUBound(vector, 1, &upper), S_OK);
            QCOMPARE(upper, 2);
            SafeArrayDestroy(vector);
        }
    }

    void unsupportedVectorLeavesZeros()
    {
        VARIANT v;
        VariantInit(&v);
        // The array is still sized to the vector's two elements and filled with int zeros; the
        // return value of 0 says that none of them was read.
        v.vt = VT_ARRAY | VT_INT;
        v.parray = SafeArrayCreateVector(VT_INT, 0, 2);
        TarnVArray values;
        int lower = 0;
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 0);
        QCOMPARE(values.size(), 2);
        QCOMPARE(values[1], QVariant(0));
        VariantClear(&v);
    }

    // A vector whose tag names another element type than it holds (a faulty server): its
    // elements are not read as the tag says, which for strings would free memory that holds no
    // string. Nothing is read: the count is 0 and the zeros stay.
    void vectorOfAnotherElementTypeIsNotRead_data()
    {
        QTest::addColumn<int>("tagged");
        QTest::addColumn<int>("held");
        QTest::newRow("integers tagged as strings") << int(VT_BSTR) << int(VT_I4);
        QTest::newRow("strings tagged as integers") << int(VT_I4) << int(VT_BSTR);
        QTest::newRow("shorts tagged as doubles") << int(VT_R8) << int(VT_I2);
        QTest::newRow("doubles tagged as 64-bit integers") << int(VT_I8) << int(VT_R8);
    }
    void vectorOfAnotherElementTypeIsNotRead()
    {
        QFETCH(int, tagged);
        QFETCH(int, held);
        TarnVArray given;
        // Values that are not 0, so that reading them under the wrong type would differ from the
        // zeros expected.
        given << QVariant(12345) << QVariant(678);
        VARIANT made;
        VariantInit(&made);
        QCOMPARE(Conversions::TarnVArray2Variant(given, &made, ushort(held)), 2);
        // A plain copy that shares the vector with made. One of the two may release it, and that
        // has to be made, whose tag matches the elements.
        VARIANT v = made;
        v.vt = VARTYPE(VT_ARRAY | tagged);
        TarnVArray values = ints({9});
        int lower = 7;
        QCOMPARE(Conversions::Variant2TarnVArray(&v, values, lower), 0);
        QCOMPARE(lower, 0);
        QCOMPARE(values.size(), 2);
        QCOMPARE(values[0], QVariant(0));
        QCOMPARE(values[1], QVariant(0));
        // Releases the vector under its true type. Clearing v as well would release the same
        // memory twice.
        VariantClear(&made);
    }

    void double2QString_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        // A number very close to a whole one is printed as that whole number, so the remains of
        // arithmetic do not show.
        QTest::newRow("near whole") << 3.0000004 << "3";
        QTest::newRow("negative whole") << -7.0 << "-7";
        QTest::newRow("half") << 2.5 << "2.5";
        // Everything else gets four significant digits in general form, which turns to an exponent
        // once the number needs more than four places before the point.
        QTest::newRow("general form") << 12345.6 << "1.235E+04";
        QTest::newRow("whole above 1e16") << 2e16 << "2E+16";
        // 1e16 is the last size printed digit by digit; beyond it a whole number takes the general
        // form like any other.
        QTest::newRow("whole at 1e16") << 1e16 << "10000000000000000";
        QTest::newRow("small") << 0.000123456 << "0.0001235";
        // Rounds to zero from below and must not be printed as "-0".
        QTest::newRow("tiny negative is zero") << -1e-7 << "0";
        QTest::newRow("just below whole") << 4.9999995 << "5";
        // 2^52 + 1. Doubles are spaced 1 apart here, so rounding by adding 0.5 and cutting would
        // land on the next even number, 4503599627370498.
        QTest::newRow("odd whole number past 2^52") << 4503599627370497.0 << "4503599627370497";
        QTest::newRow("negative odd whole number past 2^52") << -4503599627370497.0 << "-4503599627370497";
        QTest::newRow("negative whole at -1e16") << -1e16 << "-10000000000000000";
        QTest::newRow("smallest denormal is zero") << std::numeric_limits<double>::denorm_min() << "0";
        QTest::newRow("largest") << std::numeric_limits<double>::max() << "1.798E+308";
        QTest::newRow("lowest") << std::numeric_limits<double>::lowest() << "-1.798E+308";
        // Never a blank or a made-up number.
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "INF";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-INF";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "NAN";
    }
    void double2QString()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(Conversions::Double2QString(x), text);
    }

    void indexSize2Range_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("spaced");
        QTest::addColumn<QString>("text");
        // The last index is index + size - 1, here 5 + 3 - 1 = 7.
        QTest::newRow("range spaced") << 5 << 3 << true << "[ 5 - 7 ]";
        QTest::newRow("range") << 5 << 3 << false << "[5-7]";
        QTest::newRow("one spaced") << 5 << 1 << true << "[ 5 ]";
        QTest::newRow("one") << 5 << 1 << false << "[5]";
        QTest::newRow("negative index") << -1 << 3 << false << "[???]";
        QTest::newRow("negative index spaced") << -1 << 3 << true << "[ ??? ]";
        // A size of 0 has no last index; 0 + 0 - 1 would print -1, so it is shown as unknown, like
        // a negative index.
        QTest::newRow("empty") << 0 << 0 << false << "[???]";
        // 2147483647 + 2 - 1 does not fit into an int, so the last index must be computed in a
        // wider type.
        QTest::newRow("no overflow") << 2147483647 << 2 << false << "[2147483647-2147483648]";
    }
    void indexSize2Range()
    {
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(bool, spaced);
        QFETCH(QString, text);
        QCOMPARE(Conversions::IndexSize2Range(index, size, spaced), text);
    }

    void logLine_data()
    {
        QTest::addColumn<TarnVArray>("values");
        QTest::addColumn<int>("index");
        // Together with the threshold this decides how much is printed: nothing below it, up to
        // four values at it, up to ten at one above, and all once the limit is reached.
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QByteArray>("text");
        const TarnVArray six = ints({1, 2, 3, 4, 5, 6});
        const TarnVArray twelve = ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        QTest::newRow("at threshold: four")
            << six << 0 << 2 << 2 << 9 << QByteArray("[0-5]: (1, 2, 3, 4, ...)");
        QTest::newRow("well above: all") << ints({1, 2}) << 0 << 7 << 2 << 9 << QByteArray("[0-1]: (1, 2)");
        // One value is written without parentheses, and its index is not written as a range.
        QTest::newRow("single value") << ints({7}) << 3 << 2 << 2 << 9 << QByteArray("[3]: 7");
        QTest::newRow("single value above") << ints({7}) << 3 << 5 << 2 << 9 << QByteArray("[3]: 7");
        QTest::newRow("below threshold") << ints({7}) << 3 << 1 << 2 << 9 << QByteArray();
        QTest::newRow("negative index") << six << -1 << 5 << 2 << 9 << QByteArray();
        // The range names all twelve elements, 4 to 15, although ten values are printed; the dots
        // stand for the other two.
        QTest::newRow("one above: ten")
            << twelve << 4 << 3 << 2 << 9 << QByteArray("[4-15]: (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...)");
        // The same level as the row above, but the limit is 3 as well, and reaching it lifts the
        // cut to ten.
        QTest::newRow("one above, at limit: all")
            << twelve << 0 << 3 << 2 << 3 << QByteArray("[0-11]: (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)");
        QTest::newRow("one above, few: all")
            << six << 0 << 3 << 2 << 9 << QByteArray("[0-5]: (1, 2, 3, 4, 5, 6)");
        // The dots mean that something was left out, so exactly four values must come without
        // them.
        QTest::newRow("four exactly")
            << ints({1, 2, 3, 4}) << 0 << 2 << 2 << 9 << QByteArray("[0-3]: (1, 2, 3, 4)");
        // No values and an unknown range still give a line, while a level below the threshold or a
        // negative index gives an empty text.
        QTest::newRow("empty") << TarnVArray() << 0 << 2 << 2 << 9 << QByteArray("[???]: ()");
        TarnVArray doubles;
        // 0.1 + 0.2 is 0.30000000000000004 as a double. With 15 digits it prints as 0.3, which
        // keeps such noise out of the log.
        doubles << QVariant(0.1 + 0.2) << QVariant(1.0 / 3) << QVariant(2.5f)
                << QVariant(QStringLiteral("t"));
        QTest::newRow("doubles with 15 digits")
            << doubles << 1 << 9 << 2 << 9 << QByteArray("[1-4]: (0.3, 0.333333333333333, 2.5, t)");
        // A text from a client or a peer stays on its line: a line break in it would start a
        // line of the log's own.
        TarnVArray texts;
        // Covers a line feed, a carriage return, a tab, a control character without a short escape
        // and the Unicode line separator, each of which must come out in escaped form.
        texts << QVariant(QStringLiteral("a\nb")) << QVariant(QStringLiteral("c\r\n2026-12-17 fake line"))
              << QVariant(QStringLiteral("t\tu\x01")) << QVariant(QString(QChar(0x2028)) + QStringLiteral("v"));
        QTest::newRow("line breaks and controls in texts")
            << texts << 0 << 9 << 2 << 9
            << QByteArray("[0-3]: (a\\nb, c\\r\\n2026-12-17 fake line, t\\tu\\x01, \\u2028v)");
        QTest::newRow("single text with a line break")
            << TarnVArray{QVariant(QStringLiteral("x\ny"))} << 5 << 2 << 2 << 9 << QByteArray("[5]: x\\ny");
    }
    void logLine()
    {
        QFETCH(TarnVArray, values);
        QFETCH(int, index);
        QFETCH(int, level);
        QFETCH(int, threshold);
        QFETCH(int, limit);
        QFETCH(QByteArray, text);
        QCOMPARE(Conversions::TarnVArray2Local8(values, index, level, threshold, limit), text);
    }

    // A value handed in from outside is taken in the publication's type only when it is that
    // value: no rounding, no low bits, no text, NaN or infinity read as a switch.
    void convertWithoutLoss_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("out"); // invalid: refused
        const int b = QMetaType::Bool;
        const int i = QMetaType::Int;
        QTest::newRow("bool from true") << QVariant(true) << b << QVariant(true);
        QTest::newRow("bool from 1") << QVariant(1) << b << QVariant(true);
        QTest::newRow("bool from 0.0") << QVariant(0.0) << b << QVariant(false);
        QTest::newRow("bool from 1u") << QVariant(1u) << b << QVariant(true);
        // The case of the letters does not matter for the words true and false.
        QTest::newRow("bool from text false") << QVariant(QStringLiteral("False")) << b << QVariant(false);
        // A finite number is a switch as C reads it: the switches of the device links are stated
        // as read that way.
        QTest::newRow("bool from 2") << QVariant(2) << b << QVariant(true);
        QTest::newRow("bool from 0.5") << QVariant(0.5) << b << QVariant(true);
        QTest::newRow("bool from 0.4") << QVariant(0.4) << b << QVariant(true);
        QTest::newRow("bool from -1e-300") << QVariant(-1e-300) << b << QVariant(true);
        QTest::newRow("bool from float 0.25") << QVariant(0.25f) << b << QVariant(true);
        QTest::newRow("bool from infinity") << QVariant(qInf()) << b << QVariant();
        QTest::newRow("bool from NaN") << QVariant(qQNaN()) << b << QVariant();
        QTest::newRow("bool from text off") << QVariant(QStringLiteral("off")) << b << QVariant();
        // Bytes and characters are read as texts by Qt too, and all but a few as on.
        QTest::newRow("bool from bytes off") << QVariant(QByteArray("off")) << b << QVariant();
        QTest::newRow("bool from bytes no") << QVariant(QByteArray("no")) << b << QVariant();
        QTest::newRow("bool from bytes true") << QVariant(QByteArray("true")) << b << QVariant(true);
        // Bytes and characters follow the same narrow list as texts, so "0" is off and not merely
        // some text that is not empty.
        QTest::newRow("bool from bytes 0") << QVariant(QByteArray("0")) << b << QVariant(false);
        QTest::newRow("bool from character n") << QVariant(QChar(QLatin1Char('n'))) << b << QVariant();
        QTest::newRow("bool from character 0") << QVariant(QChar(QLatin1Char('0'))) << b << QVariant(false);
        QTest::newRow("bool from character 1") << QVariant(QChar(QLatin1Char('1'))) << b << QVariant(true);
        QTest::newRow("int from 7.0") << QVariant(7.0) << i << QVariant(7);
        QTest::newRow("int from true") << QVariant(true) << i << QVariant(1);
        QTest::newRow("int from 2.7") << QVariant(2.7) << i << QVariant();
        // Its low 32 bits are 1, so a plain narrowing would turn it into a harmless looking 1.
        QTest::newRow("int from 2^32 + 1") << QVariant((qlonglong(1) << 32) + 1) << i << QVariant();
        QTest::newRow("int from text 12") << QVariant(QStringLiteral("12")) << i << QVariant(12);
        QTest::newRow("int from text abc") << QVariant(QStringLiteral("abc")) << i << QVariant();
        const int f = QMetaType::Float;
        QTest::newRow("float from 2.5") << QVariant(2.5) << f << QVariant(2.5f);
        // A finite number a float cannot hold would become an infinity.
        QTest::newRow("float from 1e300") << QVariant(1e300) << f << QVariant();
        const int c = QMetaType::QChar;
        QTest::newRow("character from 65") << QVariant(65) << c << QVariant(QChar(0x41));
        // The largest code a QChar holds. 70000 and -1 below lie outside 0 to 65535 and are
        // refused, not cut to 16 bits.
        QTest::newRow("character from 65535u") << QVariant(65535u) << c << QVariant(QChar(0xFFFF));
        QTest::newRow("character from 70000") << QVariant(70000) << c << QVariant();
        QTest::newRow("character from -1") << QVariant(-1) << c << QVariant();
        // The limit of a float applies to the number a text stands for as well, not just to values
        // that arrive as doubles.
        QTest::newRow("float from text -1e300") << QVariant(QStringLiteral("-1e300")) << f << QVariant();
    }
    void convertWithoutLoss()
    {
        QFETCH(QVariant, in);
        QFETCH(int, type);
        QFETCH(QVariant, out);
        // A copy, because the conversion works in place and the original is needed for the
        // comparison after a refusal.
        QVariant v = in;
        const bool taken = tarl::ConvertWithoutLoss(v, type);
        QCOMPARE(taken, out.isValid());
        if (taken) {
            QCOMPARE(v.userType(), type);
            QCOMPARE(v, out);
        }
        else {
            // Left as handed in (NaN compares unequal to itself, its text does not).
            QCOMPARE(v.userType(), in.userType());
            QCOMPARE(v.toString(), in.toString());
        }
        // ToSwitch must take and refuse the same values as the conversion to bool, so the bool
        // rows are run through both.
        if (type == QMetaType::Bool) {
            // Starts as the opposite of the expected value, so a call that reports success without
            // writing would fail.
            bool flag = !out.toBool();
            QCOMPARE(tarl::ToSwitch(in, flag), taken);
            if (taken)
                QCOMPARE(flag, out.toBool());
        }
    }

    // A number or switch read to act on is taken only as what it is: no NaN, infinity, fraction
    // or int beyond its range, and no empty value (a NULL read from a store, an element never
    // written) read as 0 or off, whatever type it is empty of.
    void readersOfNumbersAndSwitches_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("real"); // invalid: refused
        QTest::addColumn<QVariant>("finiteInt");
        QTest::addColumn<QVariant>("whole");
        QTest::addColumn<QVariant>("flag");
        const QVariant no;
        // Separates the readers: the real one takes 2.5, the finite int one rounds it to 3, the
        // whole int one refuses it, and as a switch it is on because it is not 0.
        QTest::newRow("2.5") << QVariant(2.5) << QVariant(2.5) << QVariant(3) << no << QVariant(true);
        // A text may stand for a number, but as a switch just a few texts count, and "-4" is not
        // among them.
        QTest::newRow("text -4") << QVariant(QStringLiteral("-4")) << QVariant(-4.0) << QVariant(-4) << QVariant(-4)
                                 << no;
        QTest::newRow("0") << QVariant(0) << QVariant(0.0) << QVariant(0) << QVariant(0) << QVariant(false);
        QTest::newRow("NaN") << QVariant(qQNaN()) << no << no << no << no;
        // Beyond the largest double, about 1.8e308, so there is no finite number to read.
        QTest::newRow("text 1e400") << QVariant(QStringLiteral("1e400")) << no << no << no << no;
        // A fine real, but above 2147483647, so both int readers refuse it; as a switch it is
        // simply on.
        QTest::newRow("3e9") << QVariant(3e9) << QVariant(3e9) << no << no << QVariant(true);
        QTest::newRow("empty double") << QVariant(QVariant::Double) << no << no << no << no;
        QTest::newRow("empty int") << QVariant(QVariant::Int) << no << no << no << no;
        QTest::newRow("empty long long") << QVariant(QVariant::LongLong) << no << no << no << no;
        QTest::newRow("empty bool") << QVariant(QVariant::Bool) << no << no << no << no;
        // A switch is no number, though Qt reads on as 1 and off as 0.
        QTest::newRow("switch on") << QVariant(true) << no << no << no << QVariant(true);
        QTest::newRow("switch off") << QVariant(false) << no << no << no << QVariant(false);
        QTest::newRow("empty text") << QVariant(QString()) << no << no << no << no;
        QTest::newRow("nothing") << QVariant() << no << no << no << no;
    }
    void readersOfNumbersAndSwitches()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, real);
        QFETCH(QVariant, finiteInt);
        QFETCH(QVariant, whole);
        QFETCH(QVariant, flag);
        // 17 occurs in no row, so finding it afterwards shows that a refusing reader left its
        // target untouched.
        double d = 17.0;
        QCOMPARE(tarl::ToFiniteReal(in, d), real.isValid());
        QCOMPARE(d, real.isValid() ? real.toDouble() : 17.0);
        int i = 17;
        QCOMPARE(tarl::ToFiniteInt(in, i), finiteInt.isValid());
        QCOMPARE(i, finiteInt.isValid() ? finiteInt.toInt() : 17);
        // Set back because the reader before may have written its result here.
        i = 17;
        QCOMPARE(tarl::ToWholeInt(in, i), whole.isValid());
        QCOMPARE(i, whole.isValid() ? whole.toInt() : 17);
        // Run from both starting values, as a single one could not tell an untouched flag from one
        // written with the same value.
        for (const bool before : {false, true}) {
            bool on = before;
            QCOMPARE(tarl::ToSwitch(in, on), flag.isValid());
            QCOMPARE(on, flag.isValid() ? flag.toBool() : before);
        }
    }

    // Where a flag is counted as a number on purpose, on and off are 1 and 0; every other value,
    // an empty switch too, is left for the readers to judge.
    void switchAsNumber_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        QTest::newRow("on") << QVariant(true) << QVariant(1);
        QTest::newRow("off") << QVariant(false) << QVariant(0);
        // An empty switch stays empty and is not turned into 0, so the readers can still refuse
        // it.
        QTest::newRow("empty switch") << QVariant(QVariant::Bool) << QVariant(QVariant::Bool);
        QTest::newRow("2.5") << QVariant(2.5) << QVariant(2.5);
        QTest::newRow("text") << QVariant(QStringLiteral("on")) << QVariant(QStringLiteral("on"));
    }
    void switchAsNumber()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        const QVariant got = tarl::SwitchAsNumber(in);
        QCOMPARE(got.userType(), out.userType());
        // Needed beside the comparison below, as Qt 5 may call an empty switch and a switch that
        // is off equal.
        QCOMPARE(got.isNull(), out.isNull());
        QCOMPARE(got, out);
    }

    void compilerVersion()
    {
        const QString text = Conversions::CompilerVersion2String();
        QVERIFY(!text.isEmpty());
        // The version depends on the compiler in use, so the test asks for the form, digits around
        // a point, and not for a given number.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\d+\\.\\d+"))));
    }
};

// Runs with a QCoreApplication, as nothing tested here needs a display.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
