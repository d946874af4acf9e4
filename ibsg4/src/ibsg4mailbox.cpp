/*
 * Supplies fixed request messages and decodes answers from raw mailbox bytes. encode() turns words
 * into bytes, and word() is the bounds-checked way back that the other readers build on. Both
 * physical configuration readers first pass isPositiveConfirmation(), whereas parameters() accepts
 * an answer with any code. The requests are function-local statics, built on first call and then
 * shared by reference.
 */
#include "ibsg4mailbox.h"

#include <QByteArray>

#include <algorithm>

namespace ibsg4 {
namespace mailbox {

const IbsMailboxMessage& alarmStopBus()
{
    // Each confirmation awaited in these requests is the request code with its top bit set: 0x1303
    // is answered by 0x9303.
    static const IbsMailboxMessage m{"alarm stop bus", {0x1303, 0x0000}, AlarmStopConfirmation};
    return m;
}

const IbsMailboxMessage& setValueRequest()
{
    // The second word must match the number of words after it, here four.
    static const IbsMailboxMessage m{
        "set value request", {0x0750, 0x0004, 0x0001, 0x2200, 0x0600, 0x0000}, SetValueConfirmation};
    return m;
}

const IbsMailboxMessage& createConfiguration()
{
    static const IbsMailboxMessage m{
        "create configuration", {0x0710, 0x0001, 0x0001}, CreateConfigurationConfirmation};
    return m;
}

const IbsMailboxMessage& resetModuleErrorAll()
{
    static const IbsMailboxMessage m{
        "reset module error all", {0x0714, 0x0002, 0x0004, 0x0000}, ResetModuleErrorConfirmation};
    return m;
}

const IbsMailboxMessage& confirmDiagnostics()
{
    static const IbsMailboxMessage m{"confirm diagnostics", {0x0760, 0x0000}, ConfirmDiagnosticsConfirmation};
    return m;
}

const IbsMailboxMessage& readPhysicalConfiguration()
{
    static const IbsMailboxMessage m{
        "read physical configuration", {0x030B, 0x0001, 0x0002}, PhysicalConfigurationConfirmation};
    return m;
}

const IbsMailboxMessage& startDataTransfer()
{
    static const IbsMailboxMessage m{"start data transfer", {0x0701, 0x0000}, StartDataTransferConfirmation};
    return m;
}

const IbsMailboxMessage& resetControllerColdStart()
{
    static const IbsMailboxMessage m{"reset controller (cold start)", {0x0956, 0x0001, 0x0000}, 0};
    return m;
}

QByteArray encode(const QVector<quint16>& words)
{
    QByteArray bytes;
    bytes.reserve(words.size() * 2);
    for (quint16 w : words) {
        bytes.append(char(w >> 8));
        bytes.append(char(w & 0xFF));
    }
    return bytes;
}

quint16 word(const uchar* buffer, ulong length, int index)
{
    // Word 1 needs 4 bytes, so a length of 3 gives 0. A caller can't tell that from a real zero
    // word.
    if (!buffer || index < 0 || ulong(index) * 2 + 2 > length)
        return 0;
    return quint16((buffer[index * 2] << 8) | buffer[index * 2 + 1]);
}

bool isPositiveConfirmation(const uchar* buffer, ulong length, quint16 expected)
{
    // Without the length test, a too short answer would match an expected code of 0.
    if (length < 2 || word(buffer, length, 0) != expected)
        return false;
    switch (expected) {
    case SetValueConfirmation:
    case CreateConfigurationConfirmation:
    case ResetModuleErrorConfirmation:
    case StartDataTransferConfirmation:
        // The receive buffer is cleared before every receive, so a confirmation of 3 to 5 bytes
        // leaves zeros in what it does not fill of bytes 4 and 5.
        return length > 2 && ((buffer[4] << 8) | buffer[5]) == 0;
    case PhysicalConfigurationConfirmation:
        // Nine bytes pass although the header takes 16, so callers must still work out how many
        // device words are held.
        return length > 8;
    default:
        return true;
    }
}

QVector<quint16> physicalConfigurationDevices(const uchar* buffer, ulong length)
{
    QVector<quint16> devices;
    if (!isPositiveConfirmation(buffer, length, PhysicalConfigurationConfirmation))
        return devices;
    // The parameter count includes six header words: 10 means 4 devices. A count below 6 goes
    // negative here and is clamped below.
    const int count = int(word(buffer, length, 1)) - (PhysicalConfigurationHeaderWords - 2);
    const ulong bytes = std::min<ulong>(length, IBS_MAILBOX_BYTES);
    // Whole words past the header: 20 bytes are 10 words, which leaves 2 devices. An odd last byte
    // is dropped.
    const int held = bytes / 2 > ulong(PhysicalConfigurationHeaderWords)
                         ? int(bytes / 2) - PhysicalConfigurationHeaderWords
                         : 0;
    const int n = std::max(0, std::min(count, held));
    devices.reserve(n);
    for (int i = 0; i < n; ++i)
        devices.append(word(buffer, bytes, PhysicalConfigurationHeaderWords + i));
    return devices;
}

// physicalConfigurationDevices() shortens its list silently; this tells whether anything was cut.
// With a count of 10 and 20 bytes, 4 devices are announced but 2 held, so the result is false.
bool physicalConfigurationComplete(const uchar* buffer, ulong length)
{
    if (!isPositiveConfirmation(buffer, length, PhysicalConfigurationConfirmation))
        return false;
    const int count = int(word(buffer, length, 1)) - (PhysicalConfigurationHeaderWords - 2);
    const ulong bytes = std::min<ulong>(length, IBS_MAILBOX_BYTES);
    const int held = bytes / 2 > ulong(PhysicalConfigurationHeaderWords)
                         ? int(bytes / 2) - PhysicalConfigurationHeaderWords
                         : 0;
    return count >= 0 && count <= held;
}

QVector<quint16> parameters(const uchar* buffer, ulong length)
{
    QVector<quint16> words;
    if (length <= 2)
        return words;
    const ulong bytes = std::min<ulong>(length, IBS_MAILBOX_BYTES);
    const int held = bytes / 2 > 2 ? int(bytes / 2) - 2 : 0;
    // The smaller of announced and held wins, so an overstated count can't lead past the answer.
    const int n = std::min(int(word(buffer, bytes, 1)), held);
    words.reserve(n);
    for (int i = 0; i < n; ++i)
        words.append(word(buffer, bytes, 2 + i));
    return words;
}

} // namespace mailbox
} // namespace ibsg4
