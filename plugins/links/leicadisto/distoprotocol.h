#pragma once

// The Leica Disto serial command set.
//
// Commands are ASCII letters ended by a line feed ("c\n", "t\n", "N00N\n"). Every answer is one
// line ended by CR LF: "?" (done), "@Ennn" (an error) or a data word "WW..00+dddddddd": the word
// index in positions 0-1, the sign in 6 and eight digits in 7-14. A receive array holds one
// (answer text with its CR LF, time of receipt) pair per answer, so its length is even.
//
// The parser trusts nothing and never reads beyond the text. A data word whose field is cut short
// or holds other characters than its sign and digits, or a date that does not exist, gives no
// value (an invalid variant): a reading of 0 the meter never made would be published otherwise.

#include "serial/qextserialport.h"
#include "tarntypes.h"

#include <QStringList>
#include <QVector>

namespace tarl {

// Answer codes of ParseDistoAnswer.
constexpr int DistoAnswerAck = 10;
constexpr int DistoAnswerError = -1;
constexpr int DistoAnswerTime = 99;
constexpr int DistoWordSerial = 12;
constexpr int DistoWordSoftware = 13;
constexpr int DistoWordHardware = 14;
constexpr int DistoWordDate = 15;
constexpr int DistoWordDistance = 31;
constexpr int DistoWordTemperature = 40;
constexpr int DistoWordRawSignal = 53;
constexpr int DistoWordDistanceAlt = 58;

// The command text of a command number; empty for numbers outside the table.
QString DistoCommandString(int command);
// One value per element of rx (answers and their times) and one answer code per element in codes.
TarnVArray ParseDistoAnswer(const TarnVArray& rx, QVector<int>& codes, const QStringList& errors);
// "baud,parity,data,stop" into port settings; the caller fills in the time-out.
PortSettings ParsePortSettings(const QString& text);
// The meter's and the transceiver's error codes with their texts, "@E000" first.
QStringList DefaultDistoErrors();

} // namespace tarl
