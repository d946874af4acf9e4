#pragma once

#include "moxa_global.h"

#include <QString>

namespace moxa {

// Version and build date of the MXIO library, read once when the object is made. Drivers derive
// from it to show the library in their system information and to refuse old libraries.
class TARNMOXAE4200_EXPORT MoxaDllInfo {
public:
    MoxaDllInfo();
    MoxaDllInfo(const MoxaDllInfo&) = default;
    MoxaDllInfo& operator=(const MoxaDllInfo&) = default;

    // Four version digits, one per nibble of the low 16 bits (0x2500 is 2.5.0.0).
    int dllVersion() const { return m_version; }
    // "System: Dll version: a.b.c.d, build date: yyyy-mm-dd"
    QString dllInfo() const;

private:
    qint32 m_version;
    // Hexadecimal digits: bits 31-16 year, 15-8 month, 7-0 day.
    quint32 m_buildDate;
};

} // namespace moxa
