// Random VARIANT shapes (type, bounds, element count) through the checks and the conversion that
// a value written by an OPC client passes before it becomes a requested update.
//
// Input: [vt: u16][lower bound: i32][element count: u16][dims: u8][element vt: u16][element bytes...]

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const VARTYPE vt = take<VARTYPE>(data, size);
    const std::int32_t lower = take<std::int32_t>(data, size);
    const std::uint16_t count = take<std::uint16_t>(data, size);
    const std::uint8_t dims = take<std::uint8_t>(data, size);
    const VARTYPE elementVt = take<VARTYPE>(data, size);

    VARIANT value;
    VariantInit(&value);
    SAFEARRAY* array = nullptr;
    if (vt & VT_ARRAY) {
        // The vector is made consistently; the VARIANT's own type and the dimension count may lie.
        array = SafeArrayCreateVector(VARTYPE(elementVt & VT_TYPEMASK), lower, count);
        if (array) {
            array->cDims = dims;
            if (elementVt != VT_BSTR && array->pvData)
                std::memcpy(array->pvData, data, qMin<size_t>(size, size_t(count) * array->cbElements));
        }
        value.parray = array;
    } else if (vt != VT_BSTR) {
        std::memcpy(&value.llVal, data, qMin<size_t>(size, sizeof value.llVal));
    }
    value.vt = vt;

    int lowerBound = 0;
    int elements = 0;
    if (tarl::OpcWorker::acceptableVariant(&value, &lowerBound, &elements)) {
        tarl::TarnVArray values;
        int bound = 0;
        const int n = tarl::Conversions::Variant2TarnVArray(&value, values, bound);
        if (n != 0 && (n != elements || bound != lowerBound))
            __builtin_trap();
    }
    if (array) {
        array->cDims = 1;
        SafeArrayDestroy(array);
    }
    return 0;
}
