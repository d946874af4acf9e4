/*
 * Implements counted strings, tagged values, one-dimensional vectors and date conversion on top of
 * malloc, QDate and POSIX calls. Strings come from one allocator that puts a byte count in front
 * of the text; the length and free calls step back to that count, so they accept just pointers
 * made here. A vector owns its descriptor, its data block and the strings in it, and clearing a
 * VARIANT hands over to the matching release call. Element reads and writes share one bounds
 * check.
 */
#include "automationtypes.h"

#include <QDate>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// ---- strings ----

using BstrLength = std::uint32_t; // byte count stored in front of the text

BSTR allocBstr(const OLECHAR* text, std::size_t length)
{
    // Keeps the byte count, terminator included, within 32 bits: the longest text accepted is
    // 2147483646 units, and a longer one gives null.
    if (length > (std::numeric_limits<BstrLength>::max() - sizeof(OLECHAR)) / sizeof(OLECHAR))
        return nullptr;
    auto* block =
        static_cast<unsigned char*>(std::malloc(sizeof(BstrLength) + (length + 1) * sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const BstrLength bytes = BstrLength(length * sizeof(OLECHAR));
    std::memcpy(block, &bytes, sizeof(bytes));
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(BstrLength));
    if (text)
        std::memcpy(chars, text, length * sizeof(OLECHAR));
    else
        std::memset(chars, 0, length * sizeof(OLECHAR));
    // The terminator is not part of the stored byte count, so SysStringLen leaves it out.
    chars[length] = 0;
    return chars;
}

std::size_t wideLength(const OLECHAR* text)
{
    // Counts 16-bit units up to the first zero, so the text must be terminated; a surrogate pair
    // counts as two.
    std::size_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// ---- readability of memory ----

// Copies the bytes through the kernel, which reports unreadable memory instead of faulting.
// process_vm_readv on our own process needs no privileges; where a sandbox forbids it, writing
// the bytes into a pipe gives the same answer.
class MemoryProbe {
public:
    ~MemoryProbe()
    {
        // Testing one end is enough: pipe2 opens both, and a failed call puts both back to -1.
        if (m_pipe[0] >= 0) {
            ::close(m_pipe[0]);
            ::close(m_pipe[1]);
        }
    }

    bool read(const void* address, void* into, std::size_t bytes)
    {
        if (!m_usePipe) {
            iovec local{into, bytes};
            iovec remote{const_cast<void*>(address), bytes};
            const ssize_t n = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
            if (n == ssize_t(bytes))
                return true;
            // A short count means the range runs into unreadable memory, and EFAULT that it starts
            // there. Other errors say nothing about the address, so the pipe decides instead.
            if (n >= 0 || errno == EFAULT)
                return false;
            // Stays set for the life of the probe, so later reads go straight to the pipe.
            m_usePipe = true; // not permitted here
        }
        return readThroughPipe(address, into, bytes);
    }

private:
    bool readThroughPipe(const void* address, void* into, std::size_t bytes)
    {
        if (m_pipe[0] < 0) {
            if (::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
                m_pipe[0] = m_pipe[1] = -1;
                return false;
            }
        }
        // The kernel reads the source bytes here, so an unreadable address shows up as an error or
        // a short count. Bytes that did get in must be drained, or the next read would return them
        // as its own data.
        const ssize_t written = ::write(m_pipe[1], address, bytes);
        if (written != ssize_t(bytes)) {
            drain();
            return false;
        }
        return ::read(m_pipe[0], into, bytes) == ssize_t(bytes);
    }

    void drain()
    {
        char sink[256];
        // The pipe is non-blocking, so reading it empty returns -1 and ends the loop instead of
        // waiting.
        while (::read(m_pipe[0], sink, sizeof(sink)) > 0) {
        }
    }

    bool m_usePipe = false;
    int m_pipe[2] = {-1, -1};
};

// ---- SAFEARRAY ----

std::size_t elementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
        return 4;
    case VT_R8:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    // Size 0 marks a type that vectors cannot hold; SafeArrayCreateVector turns it into a null
    // result.
    default:
        return 0;
    }
}

// Offset of the element at the index, or -1 when the index lies outside the vector.
qint64 elementOffset(const SAFEARRAY* array, std::int32_t index)
{
    // Widened to 64 bits because index minus lower bound can leave the 32-bit range. With lower
    // bound 1 and 8-byte elements, index 3 gives i = 2 and offset 16.
    const qint64 i = qint64(index) - array->rgsabound[0].lLbound;
    if (i < 0 || i >= qint64(array->rgsabound[0].cElements))
        return -1;
    return i * qint64(array->cbElements);
}

// ---- dates ----

constexpr qint64 kMsPerDay = 86400000;
const qint64 kJulianDayOfDateZero = QDate(1899, 12, 30).toJulianDay();
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    // A null text stays null, while an empty one gets a real BSTR of length 0.
    if (!text)
        return nullptr;
    return allocBstr(text, wideLength(text));
}

BSTR SysAllocStringLen(const OLECHAR* text, unsigned int length)
{
    // Takes the length as given: zeros inside the text are copied, and a null text yields that
    // many zero units.
    return allocBstr(text, length);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<unsigned char*>(text) - sizeof(BstrLength));
}

unsigned int SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    // The prefix counts bytes, so a three-unit text stores 6 and yields 3.
    BstrLength bytes;
    std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof(BstrLength), sizeof(bytes));
    return static_cast<unsigned int>(bytes / sizeof(OLECHAR));
}

int IsBadStringPtrW(const OLECHAR* text, quintptr maxChars)
{
    // With maxChars 0 there is nothing to read, so even a null pointer passes.
    if (!text)
        return maxChars != 0;
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    MemoryProbe probe;
    OLECHAR buffer[2048];
    auto address = reinterpret_cast<quintptr>(text);
    quintptr remaining = maxChars;
    while (remaining > 0) {
        // Stay within one page per read, so the answer does not depend on the chunk size.
        std::size_t bytes = std::size_t(page - address % page);
        // The buffer holds 4096 bytes, so larger pages are read in several steps.
        bytes = std::min<std::size_t>(bytes, sizeof(buffer));
        bytes = std::min<std::size_t>(bytes, std::size_t(remaining) * sizeof(OLECHAR));
        if (bytes % sizeof(OLECHAR) != 0)
            bytes += 1; // an odd address: the character straddles the page end
        if (!probe.read(reinterpret_cast<const void*>(address), buffer, bytes))
            return 1;
        const std::size_t chars = bytes / sizeof(OLECHAR);
        for (std::size_t i = 0; i < chars; ++i) {
            if (buffer[i] == 0)
                return 0;
        }
        // From offset 4095 of a 4096-byte page, the read took 2 bytes and one character, so the
        // next one starts at offset 1 of the following page.
        address += chars * sizeof(OLECHAR);
        remaining -= chars;
    }
    // Reaching maxChars without a zero also counts as readable, so this result does not prove that
    // the text is terminated.
    return 0;
}

void VariantInit(VARIANT* v)
{
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    // A by-reference value belongs to someone else: its tag is reset but nothing is freed.
    if (!(v->vt & VT_BYREF)) {
        if (v->vt & VT_ARRAY)
            SafeArrayDestroy(v->parray);
        else if (v->vt == VT_BSTR)
            SysFreeString(v->bstrVal);
    }
    // Resetting the tag and the pointer makes a second clear free nothing.
    VariantInit(v);
    return S_OK;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, std::int32_t lowerBound, std::uint32_t elements)
{
    const std::size_t size = elementSize(vt);
    if (size == 0)
        return nullptr;
    auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
    if (!array)
        return nullptr;
    // An empty vector still asks for one element, since calloc may return null for zero bytes and
    // that would look like a failure. The zeroed block also makes unset string slots null, which
    // SafeArrayDestroy relies on.
    array->pvData = std::calloc(std::max<std::size_t>(elements, 1), size);
    if (!array->pvData) {
        std::free(array);
        return nullptr;
    }
    array->cDims = 1;
    array->cbElements = std::uint32_t(size);
    array->rgsabound[0].cElements = elements;
    array->rgsabound[0].lLbound = lowerBound;
    array->vt = vt;
    return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // The strings must go before the block that holds their pointers; slots that were not filled
    // are null and are skipped by SysFreeString.
    if (array->vt == VT_BSTR) {
        auto* strings = static_cast<BSTR*>(array->pvData);
        for (std::uint32_t i = 0; i < array->rgsabound[0].cElements; ++i)
            SysFreeString(strings[i]);
    }
    std::free(array->pvData);
    std::free(array);
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, std::int32_t* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    const qint64 offset = elementOffset(array, indices[0]);
    if (offset < 0)
        return DISP_E_BADINDEX;
    auto* slot = static_cast<unsigned char*>(array->pvData) + offset;
    if (array->vt == VT_BSTR) {
        // For strings the value is the BSTR itself, not a pointer to it.
        auto source = static_cast<BSTR>(value);
        // Copied before the old string is freed, so a failed allocation leaves the slot as it was,
        // and putting an element's own string back into it works.
        BSTR copy = SysAllocStringLen(source, SysStringLen(source));
        if (!copy)
            return E_OUTOFMEMORY;
        BSTR old;
        std::memcpy(&old, slot, sizeof(old));
        SysFreeString(old);
        std::memcpy(slot, &copy, sizeof(copy));
        return S_OK;
    }
    // The caller's value must be at least cbElements long; its type is not checked against the
    // vector's.
    std::memcpy(slot, value, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, std::int32_t* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    const qint64 offset = elementOffset(array, indices[0]);
    if (offset < 0)
        return DISP_E_BADINDEX;
    const auto* slot = static_cast<const unsigned char*>(array->pvData) + offset;
    if (array->vt == VT_BSTR) {
        BSTR stored;
        std::memcpy(&stored, slot, sizeof(stored));
        // An unset slot comes back as a null string with S_OK, not as an error.
        BSTR copy = stored ? SysAllocStringLen(stored, SysStringLen(stored)) : nullptr;
        if (stored && !copy)
            return E_OUTOFMEMORY;
        std::memcpy(value, &copy, sizeof(copy));
        return S_OK;
    }
    std::memcpy(value, slot, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, unsigned int dimension, std::int32_t* lowerBound)
{
    if (!array || !lowerBound)
        return E_INVALIDARG;
    // Dimensions count from 1, and vectors made here have just that one.
    if (dimension < 1 || dimension > array->cDims)
        return DISP_E_BADINDEX;
    *lowerBound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, unsigned int dimension, std::int32_t* upperBound)
{
    // The bound is inclusive: lower bound 0 with 3 elements gives 2, and an empty vector gives one
    // less than its lower bound.
    if (!array || !upperBound)
        return E_INVALIDARG;
    if (dimension < 1 || dimension > array->cDims)
        return DISP_E_BADINDEX;
    *upperBound = std::int32_t(qint64(array->rgsabound[0].lLbound) + array->rgsabound[0].cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = array->vt;
    return S_OK;
}

int SystemTimeToVariantTime(SYSTEMTIME* systemTime, DATE* variantTime)
{
    if (!systemTime || !variantTime)
        return 0;
    const SYSTEMTIME& st = *systemTime;
    // The fields are unsigned, so the time parts need upper limits only. On failure the output is
    // left untouched.
    if (st.wYear < kFirstYear || st.wYear > kLastYear || st.wHour > 23 || st.wMinute > 59 ||
        st.wSecond > 59 || st.wMilliseconds > 999)
        return 0;
    const QDate date(st.wYear, st.wMonth, st.wDay);
    if (!date.isValid())
        return 0;
    // For 29 December 1899, 06:00, day is -1 and ms 21600000, a fraction of 0.25, so the result is
    // -1.25.
    const qint64 day = date.toJulianDay() - kJulianDayOfDateZero;
    const qint64 ms = ((qint64(st.wHour) * 60 + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
    const double fraction = double(ms) / kMsPerDay;
    // Before day 0 the integer part counts backwards but the fraction still runs forward.
    *variantTime = day >= 0 ? double(day) + fraction : double(day) - fraction;
    return 1;
}

int VariantTimeToSystemTime(DATE variantTime, SYSTEMTIME* systemTime)
{
    if (!systemTime || !std::isfinite(variantTime))
        return 0;
    // Truncation goes towards zero, so -1.25 splits into day -1 and a quarter day, the reverse of
    // SystemTimeToVariantTime. Both -0.25 and 0.25 therefore read as 06:00 on day 0.
    const double whole = std::trunc(variantTime);
    // Checked before the cast, because a huge double does not fit a qint64.
    if (std::fabs(whole) > 4000000.0) // far outside the years the calendar time can hold
        return 0;
    qint64 day = qint64(whole);
    qint64 ms = std::llround(std::fabs(variantTime - whole) * kMsPerDay);
    // A fraction within half a millisecond of 1 rounds to 86400000, which would become hour 24.
    // The carry also holds before day 0: just above -2 it moves from day -1 to day 0.
    if (ms >= kMsPerDay) { // rounding reached the next midnight
        ms -= kMsPerDay;
        day += 1;
    }
    const QDate date = QDate::fromJulianDay(day + kJulianDayOfDateZero);
    // The year is tested after the carry, which can push the last instant of 9999 into year 10000.
    if (!date.isValid() || date.year() < kFirstYear || date.year() > kLastYear)
        return 0;
    SYSTEMTIME& st = *systemTime;
    st.wYear = std::uint16_t(date.year());
    st.wMonth = std::uint16_t(date.month());
    st.wDay = std::uint16_t(date.day());
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and keeps the others.
    st.wDayOfWeek = std::uint16_t(date.dayOfWeek() % 7);
    st.wHour = std::uint16_t(ms / 3600000);
    st.wMinute = std::uint16_t(ms / 60000 % 60);
    st.wSecond = std::uint16_t(ms / 1000 % 60);
    st.wMilliseconds = std::uint16_t(ms % 1000);
    return 1;
}

namespace ATL {

// Starts with the lone terminator, so GetLength gives 0 and GetString points at an empty text.
CStringT::CStringT() : m_text(1, 0) {}

CStringT::CStringT(const OLECHAR* text) : CStringT(text, text ? int(wideLength(text)) : 0) {}

CStringT::CStringT(const OLECHAR* text, int length)
{
    // A negative length counts as 0. A null text with a positive length gives that many zeros,
    // which GetLength counts.
    length = std::max(length, 0);
    if (text)
        m_text.assign(text, text + length);
    else
        m_text.assign(std::size_t(length), 0);
    m_text.push_back(0);
}

} // namespace ATL
