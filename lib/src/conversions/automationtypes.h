#pragma once

// The OLE automation types and calls that the conversions and the OPC plug-ins exchange with COM
// servers, as a small layer of our own for Linux: the same names, value codes and meanings, one-
// dimensional SAFEARRAY vectors only. Memory layout is not binary compatible with Windows and
// does not need to be: nothing of it crosses a process boundary. The general Windows integer
// names (DWORD, LONG, BOOL, ...) are deliberately not defined here, so this header can meet other
// platform stand-ins in one translation unit; the fixed-width types below have their widths.

#include "tarnlib_global.h"

#include <QtGlobal>

#include <cstdint>
#include <vector>

using HRESULT = std::int32_t;

// Wide characters are 16-bit UTF-16 code units, as QString::utf16 hands them out.
using OLECHAR = unsigned short;
using LPWSTR = OLECHAR*;
using LPCWSTR = const OLECHAR*;
using BSTR = OLECHAR*;

using VARTYPE = unsigned short;
using VARIANT_BOOL = short;
using DATE = double;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF
};

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT DISP_E_BADVARTYPE = HRESULT(0x80020008u);
constexpr HRESULT DISP_E_BADINDEX = HRESULT(0x8002000Bu);

inline bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
inline bool FAILED(HRESULT hr)
{
    return hr < 0;
}

struct SAFEARRAYBOUND {
    std::uint32_t cElements;
    std::int32_t lLbound;
};

struct SAFEARRAY {
    std::uint16_t cDims;
    std::uint16_t fFeatures;
    std::uint32_t cbElements;
    std::uint32_t cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
    VARTYPE vt; // element type; Windows keeps it in front of the descriptor
};

struct tagVARIANT {
    VARTYPE vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        std::int64_t llVal;   // VT_I8
        std::int32_t lVal;    // VT_I4
        std::uint8_t bVal;    // VT_UI1
        std::int16_t iVal;    // VT_I2
        float fltVal;         // VT_R4
        double dblVal;        // VT_R8
        VARIANT_BOOL boolVal; // VT_BOOL
        DATE date;            // VT_DATE
        BSTR bstrVal;         // VT_BSTR
        SAFEARRAY* parray;    // VT_ARRAY | ...
        char cVal;            // VT_I1
        std::uint16_t uiVal;  // VT_UI2
        std::uint32_t ulVal;  // VT_UI4
        std::uint64_t ullVal; // VT_UI8
        int intVal;           // VT_INT
        unsigned int uintVal; // VT_UINT
    };
};
using VARIANT = tagVARIANT;
using VARIANTARG = tagVARIANT;

struct _SYSTEMTIME {
    std::uint16_t wYear;
    std::uint16_t wMonth;
    std::uint16_t wDayOfWeek; // 0 Sunday .. 6 Saturday; ignored on input
    std::uint16_t wDay;
    std::uint16_t wHour;
    std::uint16_t wMinute;
    std::uint16_t wSecond;
    std::uint16_t wMilliseconds;
};
using SYSTEMTIME = _SYSTEMTIME;

// 100-nanosecond intervals since 1 January 1601 (UTC).
struct _FILETIME {
    std::uint32_t dwLowDateTime;
    std::uint32_t dwHighDateTime;
};
using FILETIME = _FILETIME;

// Strings: a BSTR points at its text; the byte length sits in the 32 bits before it.
TARNLIB_EXPORT BSTR SysAllocString(const OLECHAR* text);
TARNLIB_EXPORT BSTR SysAllocStringLen(const OLECHAR* text, unsigned int length);
TARNLIB_EXPORT void SysFreeString(BSTR text);
TARNLIB_EXPORT unsigned int SysStringLen(BSTR text);

// Whether up to maxChars characters of a zero-terminated wide text cannot all be read (nonzero:
// some of that memory is not readable, a null pointer included).
TARNLIB_EXPORT int IsBadStringPtrW(const OLECHAR* text, quintptr maxChars);

TARNLIB_EXPORT void VariantInit(VARIANT* v);
// Releases what the VARIANT owns (its BSTR or SAFEARRAY) and leaves it VT_EMPTY.
TARNLIB_EXPORT HRESULT VariantClear(VARIANT* v);

// Vectors (one dimension) of the fixed-size element types and of VT_BSTR; null for any other
// element type. Elements start zeroed.
TARNLIB_EXPORT SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, std::int32_t lowerBound, std::uint32_t elements);
TARNLIB_EXPORT HRESULT SafeArrayDestroy(SAFEARRAY* array);
// Copy one element in or out at the index (counted from the lower bound); strings are copied,
// so the caller frees a BSTR it gets and keeps ownership of one it puts.
TARNLIB_EXPORT HRESULT SafeArrayPutElement(SAFEARRAY* array, std::int32_t* indices, void* value);
TARNLIB_EXPORT HRESULT SafeArrayGetElement(SAFEARRAY* array, std::int32_t* indices, void* value);
TARNLIB_EXPORT HRESULT SafeArrayGetLBound(SAFEARRAY* array, unsigned int dimension, std::int32_t* lowerBound);
TARNLIB_EXPORT HRESULT SafeArrayGetUBound(SAFEARRAY* array, unsigned int dimension, std::int32_t* upperBound);
TARNLIB_EXPORT HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);

// Between calendar time and automation dates (days since 30 December 1899, the fraction the time
// of day; before that day the fraction still counts forward from midnight). Years 100 to 9999;
// milliseconds are kept. Nonzero on success.
TARNLIB_EXPORT int SystemTimeToVariantTime(SYSTEMTIME* systemTime, DATE* variantTime);
TARNLIB_EXPORT int VariantTimeToSystemTime(DATE variantTime, SYSTEMTIME* systemTime);

// The wide string class of ATL, with the few members the conversions need.
namespace ATL {
class TARNLIB_EXPORT CStringT {
public:
    CStringT();
    CStringT(const OLECHAR* text); // NOLINT: converts like the ATL class
    CStringT(const OLECHAR* text, int length);

    int GetLength() const { return int(m_text.size()) - 1; } // without the terminating zero
    bool IsEmpty() const { return GetLength() == 0; }
    const OLECHAR* GetString() const { return m_text.data(); }
    operator const OLECHAR*() const { return GetString(); } // NOLINT

private:
    // Always ends in a zero; may hold zeros inside when made with a length.
    std::vector<OLECHAR> m_text;
};
using CStringW = CStringT;
} // namespace ATL
