#pragma once

// The module types of the Voith SBX default module table, which the simulated board's default bus
// is made of, as a driver module list: ident, class, input words, output words per row, ten rows.
// For the tool, the tests and the bench that run the driver on that bus.

#include <QVarLengthArray>

#include <algorithm>

namespace ibddisim {

inline QVarLengthArray<int, 256> sbxModuleTypes()
{
    static const int rows[][4] = {{0x0008, 0, 0, 0}, {0x01BF, 5, 1, 1}, {0x02BD, 4, 0, 2}, {0x0103, 5, 1, 1},
                                  {0x047D, 2, 0, 4}, {0x0101, 4, 0, 1}, {0x0301, 4, 0, 3}};
    QVarLengthArray<int, 256> list(10 * 4);
    std::fill(list.begin(), list.end(), 0);
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; ++r)
        std::copy(rows[r], rows[r] + 4, list.begin() + int(r) * 4);
    return list;
}

} // namespace ibddisim
