/*
 * Reads the MXIO library's version and build date once and formats them as text.
 */
#include "moxadllinfo.h"

#include "mxio.h"

namespace moxa {

MoxaDllInfo::MoxaDllInfo() : m_version(MXIO_GetDllVersion()), m_buildDate(MXIO_GetDllBuildDate()) {}

QString MoxaDllInfo::dllInfo() const
{
    const QLatin1Char zero('0');
    // The date digits are printed in base 16, unconverted: 0x20240315 becomes 2024-03-15, with
    // zeros kept.
    return QStringLiteral("System: Dll version: %1.%2.%3.%4, build date: %5-%6-%7")
        .arg((m_version >> 12) & 0xF)
        .arg((m_version >> 8) & 0xF)
        .arg((m_version >> 4) & 0xF)
        .arg(m_version & 0xF)
        .arg((m_buildDate >> 16) & 0xFFFF, 4, 16, zero)
        .arg((m_buildDate >> 8) & 0xFF, 2, 16, zero)
        .arg(m_buildDate & 0xFF, 2, 16, zero);
}

} // namespace moxa
