// Random VARIANT shapes (type, bounds, element count, dimensions) through the checks and the
// conversion that a value written by an OPC client passes before it becomes a requested update
// (OpcWorker::valuesToWrite, the part of the write path after the subscription is found).
//
// Input: [vt: u16][lower bound: i32][element count: u16][dims: u8][element vt: u16]
//        [values kept for the publication: u16][element bytes...]
// Text elements take their characters from the element bytes, eight per element.

#include "opcworker.h"

#include "conversions/conversions.h"

#include <cstring>

namespace {

template <typename T> T take(const uint8_t*& data, size_t& size)
{
    T value{};
    const size_t n = size < sizeof(T) ? size : sizeof(T);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

constexpr size_t CharsPerText = 8;

BSTR textFrom(const uint8_t*& data, size_t& size)
{
    OLECHAR chars[CharsPerText / 2];
    const size_t n = qMin(size, CharsPerText) / 2;
    std::memcpy(chars, data, n * 2);
    const size_t used = qMin(size, CharsPerText);
    data += used;
    size -= used;
    return SysAllocStringLen(chars, unsigned(n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const VARTYPE vt = take<VARTYPE>(data, size);
    const std::int32_t lower = take<std::int32_t>(data, size);
    const std::uint16_t count = take<std::uint16_t>(data, size);
    const std::uint8_t dims = take<std::uint8_t>(data, size);
    const VARTYPE elementVt = take<VARTYPE>(data, size);
    const std::uint16_t kept = take<std::uint16_t>(data, size);

    VARIANT value;
    VariantInit(&value);
    SAFEARRAY* array = nullptr;
    BSTR scalarText = nullptr;
    if (vt & VT_ARRAY) {
        // The vector is made consistently; the VARIANT's own type and the dimension count may lie.
        array = SafeArrayCreateVector(VARTYPE(elementVt & VT_TYPEMASK), lower, count);
        if (array && array->pvData) {
            if (array->vt == VT_BSTR) {
                auto* texts = static_cast<BSTR*>(array->pvData);
                for (std::uint32_t i = 0; i < array->rgsabound[0].cElements && size > 0; ++i)
                    texts[i] = textFrom(data, size);
            } else {
                std::memcpy(array->pvData, data, qMin<size_t>(size, size_t(count) * array->cbElements));
            }
            array->cDims = dims;
        }
        value.parray = array;
    } else if ((vt & VT_TYPEMASK) == VT_BSTR) {
        scalarText = size > 0 ? textFrom(data, size) : nullptr;
        value.bstrVal = scalarText;
    } else {
        std::memcpy(&value.llVal, data, qMin<size_t>(size, sizeof value.llVal));
    }
    value.vt = vt;

    int lowerBound = 0;
    int elements = 0;
    const bool acceptable = tarl::OpcWorker::acceptableVariant(&value, &lowerBound, &elements);
    tarl::TarnVArray values;
    int bound = -1;
    if (tarl::OpcWorker::valuesToWrite(&value, kept, values, bound)) {
        // Only values that passed the checks come out, all of them, at their own bound, within
        // what is known of the publication.
        if (!acceptable || values.size() != elements || bound != lowerBound || bound < 0)
            __builtin_trap();
        if (kept > 0 && bound + values.size() > kept)
            __builtin_trap();
        // Each element keeps its place whatever the vector's bounds.
        if ((vt & VT_ARRAY) && array->vt == VT_I4)
            for (int i = 0; i < values.size(); ++i)
                if (values[i].toInt() != static_cast<const std::int32_t*>(array->pvData)[i])
                    __builtin_trap();
    }
    if (array) {
        array->cDims = 1;
        SafeArrayDestroy(array);
    }
    if (scalarText)
        SysFreeString(scalarText);
    return 0;
}
