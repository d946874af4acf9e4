// Fuzz entry for the reading of mailbox answers: a board answer as bytes.
//
// The first two bytes are the length the board claims (big-endian), the rest the bytes it put into
// the 512-byte receive buffer (cleared first, as the driver does). The readers must stay inside the
// buffer whatever length is claimed, and what they return must fit what the answer holds.

#include "ibsg4mailbox.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace ibsg4;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const ulong claimed = (ulong(data[0]) << 8) | data[1];
    uchar buffer[IBS_MAILBOX_BYTES];
    std::memset(buffer, 0, sizeof buffer);
    const size_t n = size - 2 < sizeof buffer ? size - 2 : sizeof buffer;
    std::memcpy(buffer, data + 2, n);

    const quint16 codes[] = {
        mailbox::AlarmStopConfirmation,           mailbox::SetValueConfirmation,
        mailbox::CreateConfigurationConfirmation, mailbox::ResetModuleErrorConfirmation,
        mailbox::ConfirmDiagnosticsConfirmation,  mailbox::PhysicalConfigurationConfirmation,
        mailbox::StartDataTransferConfirmation};
    for (quint16 code : codes) {
        const bool positive = mailbox::isPositiveConfirmation(buffer, claimed, code);
        if (positive && mailbox::word(buffer, claimed, 0) != code)
            std::abort();
    }

    const ulong held = claimed < sizeof buffer ? claimed : sizeof buffer;
    const QVector<quint16> devices = mailbox::physicalConfigurationDevices(buffer, claimed);
    if (devices.size() > int(held / 2) - mailbox::PhysicalConfigurationHeaderWords && !devices.isEmpty())
        std::abort();
    if (!devices.isEmpty() && devices.size() > int(mailbox::word(buffer, claimed, 1)) - 6)
        std::abort();
    const QVector<quint16> params = mailbox::parameters(buffer, claimed);
    if (params.size() > int(held / 2) - 2 && !params.isEmpty())
        std::abort();
    return 0;
}
