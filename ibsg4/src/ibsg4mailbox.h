#pragma once

// The mailbox messages of the bus commands and the reading of the board's answers.
//
// A message is a sequence of 16-bit words sent high byte first: the message code, the parameter
// count, the parameters. An answer is outside input: every reader here checks the length it was
// given before it looks at a byte, and the device list of a physical configuration answer is
// clamped to what the answer holds and to the mailbox buffer.

#include "ibddiwnt.h"
#include "ibsg4_global.h"

#include <QString>
#include <QVector>

namespace ibsg4 {

struct TARNIBSG4_EXPORT IbsMailboxMessage {
    const char* name;       // the name the send log line shows
    QVector<quint16> words; // code, parameter count, parameters
    quint16 confirmation;   // expected answer code, 0 when none is awaited
};

namespace mailbox {

// The eight requests of the bus commands.
TARNIBSG4_EXPORT const IbsMailboxMessage& alarmStopBus();
TARNIBSG4_EXPORT const IbsMailboxMessage& setValueRequest();
TARNIBSG4_EXPORT const IbsMailboxMessage& createConfiguration();
TARNIBSG4_EXPORT const IbsMailboxMessage& resetModuleErrorAll();
TARNIBSG4_EXPORT const IbsMailboxMessage& confirmDiagnostics();
TARNIBSG4_EXPORT const IbsMailboxMessage& readPhysicalConfiguration();
TARNIBSG4_EXPORT const IbsMailboxMessage& startDataTransfer();
TARNIBSG4_EXPORT const IbsMailboxMessage& resetControllerColdStart();

// Confirmation codes.
constexpr quint16 AlarmStopConfirmation = 0x9303;
constexpr quint16 SetValueConfirmation = 0x8750;
constexpr quint16 CreateConfigurationConfirmation = 0x8710;
constexpr quint16 ResetModuleErrorConfirmation = 0x8714;
constexpr quint16 ConfirmDiagnosticsConfirmation = 0x8760;
constexpr quint16 PhysicalConfigurationConfirmation = 0x830B;
constexpr quint16 StartDataTransferConfirmation = 0x8701;

// A physical configuration answer: code, parameter count, six words the driver does not use,
// then one word per bus device; the device count is the parameter count minus 6.
constexpr int PhysicalConfigurationHeaderWords = 8;

// The words of a message as the bytes of a mailbox buffer.
TARNIBSG4_EXPORT QByteArray encode(const QVector<quint16>& words);

// Word `index` of an answer of `length` bytes (big-endian); 0 when the answer is shorter.
TARNIBSG4_EXPORT quint16 word(const uchar* buffer, ulong length, int index);

// Whether an answer of `length` bytes is the positive confirmation `expected`: the code alone for
// 0x9303 and 0x8760; for 0x8750, 0x8710, 0x8714 and 0x8701 more than 2 bytes and a zero result
// word in bytes 4 and 5 of the buffer; more than 8 bytes for 0x830B. The buffer is the whole
// mailbox receive buffer (IBS_MAILBOX_BYTES), cleared before the receive: bytes 4 and 5 are read
// as it holds them, also when the answer is shorter.
TARNIBSG4_EXPORT bool isPositiveConfirmation(const uchar* buffer, ulong length, quint16 expected);

// The device words of a physical configuration answer in bus order, at most what the answer's
// length and the mailbox buffer hold.
TARNIBSG4_EXPORT QVector<quint16> physicalConfigurationDevices(const uchar* buffer, ulong length);

// Whether a physical configuration answer holds every device word its parameter count announces
// (and the count covers the six words of frame data before them).
TARNIBSG4_EXPORT bool physicalConfigurationComplete(const uchar* buffer, ulong length);

// The parameter words of an answer (from the third word on, at most what the answer holds and
// the parameter count says), for the receive log lines.
TARNIBSG4_EXPORT QVector<quint16> parameters(const uchar* buffer, ulong length);

} // namespace mailbox
} // namespace ibsg4
