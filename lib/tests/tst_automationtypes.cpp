/*
 * Exercises the string, variant, array, date and string-class functions of
 * conversions/automationtypes.h, mostly at their edges: null pointers, embedded zeros, bounds,
 * refused dates. The test slots share no state, so they can run in any order. Where ownership
 * matters, a slot frees both what it allocated and what the functions handed back. One helper maps
 * memory whose end is unreadable, so that a read too far is caught by the hardware and not left to
 * chance.
 */
#include "conversions/automationtypes.h"

#include <QtTest>

#include <cmath>
#include <sys/mman.h>
#include <unistd.h>

// Two pages, the second unreadable: text placed at the end of the first runs into it.
class GuardedPages {
public:
    // A failed mapping leaves m_base null, which isValid() reports; check it before tail(), which
    // computes from m_base.
    GuardedPages()
    {
        m_page = std::size_t(::sysconf(_SC_PAGESIZE));
        void* p = ::mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return;
        m_base = static_cast<char*>(p);
        ::mprotect(m_base + m_page, m_page, PROT_NONE);
    }
    ~GuardedPages()
    {
        if (m_base)
            ::munmap(m_base, 2 * m_page);
    }
    bool isValid() const { return m_base != nullptr; }
    // Room for `chars` characters right before the unreadable page.
    OLECHAR* tail(int chars) const { return reinterpret_cast<OLECHAR*>(m_base + m_page) - chars; }

private:
    std::size_t m_page = 0;
    // Start of both pages, owned here and unmapped by the destructor; null when mmap failed.
    char* m_base = nullptr;
};

class TestAutomationTypes : public QObject {
    Q_OBJECT
private slots:
    void bstr()
    {
        const QString text = QStringLiteral("Grüße");
        BSTR b = SysAllocString(text.utf16());
        QVERIFY(b);
        QCOMPARE(SysStringLen(b), uint(text.size()));
        QCOMPARE(QString::fromUtf16(b), text);
        SysFreeString(b);
        QVERIFY(!SysAllocString(nullptr));
        QCOMPARE(SysStringLen(nullptr), uint(0));
        SysFreeString(nullptr);

        // The explicit count of 3 carries the text past its inner zero. z[3] lies beyond the
        // counted length and holds the added terminator.
        const OLECHAR withZero[] = {'a', 0, 'b'};
        BSTR z = SysAllocStringLen(withZero, 3);
        QCOMPARE(SysStringLen(z), uint(3));
        QCOMPARE(z[2], OLECHAR('b'));
        QCOMPARE(z[3], OLECHAR(0));
        SysFreeString(z);
    }

    void readableStrings()
    {
        GuardedPages pages;
        QVERIFY(pages.isValid());
        // t[2] fills the last two bytes of the readable page, so a read of t[3] would already
        // touch the unreadable one.
        OLECHAR* t = pages.tail(3);
        t[0] = 'a';
        t[1] = 'b';
        t[2] = 0;
        QCOMPARE(IsBadStringPtrW(t, 10000), 0); // terminated before the guard page
        t[2] = 'c';
        QVERIFY(IsBadStringPtrW(t, 10000) != 0); // runs into the guard page
        QCOMPARE(IsBadStringPtrW(t, 3), 0);      // but only three characters were asked about
        // Null is bad as soon as one character is asked about; with a count of 0 nothing is read,
        // so it passes.
        QVERIFY(IsBadStringPtrW(nullptr, 10) != 0);
        QCOMPARE(IsBadStringPtrW(nullptr, 0), 0);

        // A long readable text across many chunks.
        QString longText(20000, QLatin1Char('x'));
        // The limit of 10000 ends this scan inside the text; with 30000 below, only the terminator
        // after 20000 characters can end it.
        QCOMPARE(IsBadStringPtrW(longText.utf16(), 10000), 0);
        QCOMPARE(IsBadStringPtrW(longText.utf16(), 30000), 0);
    }

    void variantClearReleases()
    {
        VARIANT v;
        VariantInit(&v);
        QCOMPARE(v.vt, VARTYPE(VT_EMPTY));
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(QStringLiteral("x").utf16());
        QCOMPARE(VariantClear(&v), S_OK);
        QCOMPARE(v.vt, VARTYPE(VT_EMPTY));
        // The variant's members share storage, so the string had to be cleared before parray is
        // set. Both elements are still unset, and the clear has to cope with that.
        v.vt = VT_ARRAY | VT_BSTR;
        v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
        QCOMPARE(VariantClear(&v), S_OK);
        QCOMPARE(VariantClear(nullptr), E_INVALIDARG);
    }

    void vectorBoundsAndElements()
    {
        // Arguments are type, lower bound and count: 3 elements from 5 have the indices 5 to 7.
        // Dimensions count from 1, so 0 and 2 are refused below.
        SAFEARRAY* a = SafeArrayCreateVector(VT_R8, 5, 3);
        QVERIFY(a);
        std::int32_t lower = 0, upper = 0;
        QCOMPARE(SafeArrayGetLBound(a, 1, &lower), S_OK);
        QCOMPARE(SafeArrayGetUBound(a, 1, &upper), S_OK);
        QCOMPARE(lower, std::int32_t(5));
        QCOMPARE(upper, std::int32_t(7));
        QCOMPARE(SafeArrayGetLBound(a, 2, &lower), DISP_E_BADINDEX);
        QCOMPARE(SafeArrayGetUBound(a, 0, &upper), DISP_E_BADINDEX);
        QCOMPARE(SafeArrayGetLBound(nullptr, 1, &lower), E_INVALIDARG);

        double x = 2.5;
        std::int32_t i = 6;
        QCOMPARE(SafeArrayPutElement(a, &i, &x), S_OK);
        double y = 0;
        QCOMPARE(SafeArrayGetElement(a, &i, &y), S_OK);
        QCOMPARE(y, 2.5);
        i = 5;
        QCOMPARE(SafeArrayGetElement(a, &i, &y), S_OK);
        QCOMPARE(y, 0.0); // elements start zeroed
        // 4 and 8 are the nearest indices outside 5 to 7; -1 covers a negative one.
        for (std::int32_t bad : {4, 8, -1}) {
            QCOMPARE(SafeArrayPutElement(a, &bad, &x), DISP_E_BADINDEX);
            QCOMPARE(SafeArrayGetElement(a, &bad, &y), DISP_E_BADINDEX);
        }
        VARTYPE vt = VT_EMPTY;
        QCOMPARE(SafeArrayGetVartype(a, &vt), S_OK);
        QCOMPARE(vt, VARTYPE(VT_R8));
        QCOMPARE(SafeArrayDestroy(a), S_OK);

        // With no elements the upper bound is 0 + 0 - 1 = -1, so a loop from lower to upper bound
        // runs zero times.
        SAFEARRAY* empty = SafeArrayCreateVector(VT_I4, 0, 0);
        QVERIFY(empty);
        QCOMPARE(SafeArrayGetUBound(empty, 1, &upper), S_OK);
        QCOMPARE(upper, std::int32_t(-1));
        SafeArrayDestroy(empty);

        QVERIFY(!SafeArrayCreateVector(VT_EMPTY, 0, 2));
        QVERIFY(!SafeArrayCreateVector(VT_CY, 0, 2));
        QVERIFY(!SafeArrayCreateVector(VT_VARIANT, 0, 2));
    }

    void vectorOfStringsCopies()
    {
        SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, 2);
        BSTR mine = SysAllocString(QStringLiteral("first").utf16());
        std::int32_t i = 0;
        // A string element is passed as the BSTR itself, unlike the double above, which is passed
        // by address.
        QCOMPARE(SafeArrayPutElement(a, &i, mine), S_OK);
        mine[0] = 'F'; // the array kept its own copy
        SysFreeString(mine);
        BSTR again = SysAllocString(QStringLiteral("again").utf16());
        QCOMPARE(SafeArrayPutElement(a, &i, again), S_OK); // replaces and frees the stored copy
        SysFreeString(again);
        BSTR out = nullptr;
        QCOMPARE(SafeArrayGetElement(a, &i, &out), S_OK);
        QCOMPARE(QString::fromUtf16(out), QStringLiteral("again"));
        SysFreeString(out);
        // out still holds the pointer just freed, so the null check below also proves that the
        // call overwrote it.
        i = 1;
        QCOMPARE(SafeArrayGetElement(a, &i, &out), S_OK);
        QVERIFY(!out); // never set
        SafeArrayDestroy(a);
    }

    void dates_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("ms");
        QTest::addColumn<double>("date");
        QTest::newRow("day zero") << 1899 << 12 << 30 << 0 << 0 << 0 << 0 << 0.0;
        QTest::newRow("noon two days on") << 1900 << 1 << 1 << 12 << 0 << 0 << 0 << 2.5;
        // The whole part, -1, picks 29 December; the fraction counts forward from its midnight
        // whatever the sign, so .25 is 06:00.
        QTest::newRow("before day zero the fraction runs forward")
            << 1899 << 12 << 29 << 6 << 0 << 0 << 0 << -1.25;
        QTest::newRow("millennium") << 2000 << 1 << 1 << 18 << 0 << 0 << 0 << 36526.75;
        // 0.00001 of a day is 0.00001 * 86400 s = 0.864 s.
        QTest::newRow("milliseconds kept") << 2000 << 1 << 1 << 0 << 0 << 0 << 864 << 36526.00001;
        QTest::newRow("first year") << 100 << 1 << 1 << 0 << 0 << 0 << 0 << -657434.0;
        QTest::newRow("last day") << 9999 << 12 << 31 << 0 << 0 << 0 << 0 << 2958465.0;
    }
    void dates()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(int, ms);
        QFETCH(double, date);
        // The constant 3 is the weekday, wrong for 2000-01-01, a Saturday: the conversion must go
        // by the date alone.
        SYSTEMTIME st{std::uint16_t(year),   std::uint16_t(month), 3,
                      std::uint16_t(day),    std::uint16_t(hour),  std::uint16_t(minute),
                      std::uint16_t(second), std::uint16_t(ms)};
        DATE d = -99;
        QVERIFY(SystemTimeToVariantTime(&st, &d));
        // 1e-9 days is about 0.09 ms, so an error of a single millisecond still fails.
        QVERIFY2(std::fabs(d - date) < 1e-9, qPrintable(QString::number(d, 'f', 12)));

        SYSTEMTIME back{};
        QVERIFY(VariantTimeToSystemTime(date, &back));
        QCOMPARE(int(back.wYear), year);
        QCOMPARE(int(back.wMonth), month);
        QCOMPARE(int(back.wDay), day);
        QCOMPARE(int(back.wHour), hour);
        QCOMPARE(int(back.wMinute), minute);
        QCOMPARE(int(back.wSecond), second);
        QCOMPARE(int(back.wMilliseconds), ms);
        // Qt numbers Monday 1 to Sunday 7, SYSTEMTIME Sunday 0 to Saturday 6; the remainder turns
        // 7 into 0.
        QCOMPARE(int(back.wDayOfWeek), QDate(year, month, day).dayOfWeek() % 7);
    }

    void datesRefused()
    {
        DATE d = 0;
        SYSTEMTIME tooEarly{99, 12, 0, 31, 0, 0, 0, 0};
        QVERIFY(!SystemTimeToVariantTime(&tooEarly, &d));
        // The third field is the weekday and the fourth the day: this is 29 February in a year
        // that is not a leap year.
        SYSTEMTIME badDay{2023, 2, 0, 29, 0, 0, 0, 0};
        QVERIFY(!SystemTimeToVariantTime(&badDay, &d));
        SYSTEMTIME badHour{2023, 2, 0, 1, 24, 0, 0, 0};
        QVERIFY(!SystemTimeToVariantTime(&badHour, &d));
        SYSTEMTIME st{};
        QVERIFY(!VariantTimeToSystemTime(2958466.0, &st)); // year 10000
        QVERIFY(!VariantTimeToSystemTime(-657435.0, &st)); // year 99
        // NaN compares false with everything, so a check for "too small or too large" alone would
        // let it through.
        QVERIFY(!VariantTimeToSystemTime(std::nan(""), &st));
        QVERIFY(!VariantTimeToSystemTime(1e300, &st));
    }

    void dateRoundingReachesMidnight()
    {
        SYSTEMTIME st{};
        // This is about 0.009 ms short of midnight. Rounding to milliseconds must carry into the
        // day, month and year; otherwise the result would stay on 31 December 1899.
        QVERIFY(VariantTimeToSystemTime(1.9999999999, &st));
        QCOMPARE(int(st.wDay), 1); // 1900-01-01 00:00:00.000
        QCOMPARE(int(st.wMonth), 1);
        QCOMPARE(int(st.wHour), 0);
        QCOMPARE(int(st.wMilliseconds), 0);
    }

    void cstring()
    {
        ATL::CStringT empty;
        QCOMPARE(empty.GetLength(), 0);
        // Even an empty string hands out a pointer to a terminator, so its text can be read
        // without a null check.
        QCOMPARE(empty.GetString()[0], OLECHAR(0));
        const OLECHAR text[] = {'a', 'b', 0};
        ATL::CStringT s(text);
        QCOMPARE(s.GetLength(), 2);
        ATL::CStringT n(static_cast<const OLECHAR*>(nullptr));
        QVERIFY(n.IsEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAutomationTypes)
#include "tst_automationtypes.moc"
