#pragma once

// The FETCH/WRITE telegrams of a Siemens S7 communication processor, as bytes.
//
// Every request begins with a 16-byte header:
//   0-1  "S5"          system identifier
//   2    0x10          header length
//   3    0x01, 4 0x03  op-code block and its length
//   5    0x03 WRITE, 0x05 FETCH
//   6    0x03, 7 0x08  address block and its length
//   8    0x01          memory area: data block (the only area addressed here)
//   9    DB number (low 8 bits)
//   10-11 start word in the data block, most significant byte first
//   12-13 length in 16-bit words, most significant byte first
//   14    0xFF, 15 0x02 empty block
// A WRITE carries the data behind the header; a FETCH is the header alone. Every reply
// begins with a 16-byte header whose byte 8 is the partner's error number (0: none); a
// FETCH reply carries the data behind it. Nothing else of a reply is used.
//
// Decoders trust nothing: a reply is judged by its length and byte 8 only, and the stream
// of replies is cut by the lengths the requests announced (S7ReplyStream).

#include "tarntypes.h"

#include <QByteArray>
#include <QString>

namespace s7telegram {

constexpr int HeaderSize = 16;
constexpr int ErrorByte = 8;
constexpr quint8 OpWrite = 0x03;
constexpr quint8 OpFetch = 0x05;
// The length field counts 16-bit words in two bytes.
constexpr int MaxWords = 0xFFFF;
// The longest reply a request can announce: a FETCH of MaxWords words, or a WRITE echoed in
// loop-back mode (its data are at most MaxWords words too).
constexpr int MaxReplySize = HeaderSize + 2 * MaxWords;

// The DB number of an item name: the text from its third character on (DB10 gives 10); 0
// when that is no number.
int dbNumber(const QString& s7Name);

// Whether the header can name the address: a DB number of 8 bits and a start word of 16 bits.
// Cut to their low bits, larger ones would name another block or word of the PLC.
inline bool addressFits(int dbNumber, qint64 startWord)
{
    return dbNumber >= 0 && dbNumber <= 0xFF && startWord >= 0 && startWord <= 0xFFFF;
}

// The 16-byte request header; the start address and the length are cut to 16 bits.
QByteArray header(quint8 opCode, int dbNumber, int startWord, int words);

// The data of a WRITE for these values, by the first character of the type text (see the
// table in the source); unknown types give no bytes. An odd count is padded with one zero
// byte, as the partner reads whole words.
QByteArray writeData(const tarl::TarnVArray& values, const QString& s7Types);
// Whether the type text makes each value an integer field (bytes, words, double words).
bool takesIntegers(const QString& s7Types);
// Whether a value already converted to the field's type (a 64-bit integer or a double) fits the
// field. Bytes and words take the low bits of any number; a double word holds 32 bits, read
// signed or unsigned, and nothing wider; a real field holds finite numbers of single precision
// (a larger one would arrive as an infinity). A text field takes only 8-bit characters.
bool fitsField(const QVariant& field, const QString& s7Types);
// Whether the type text makes each value a real field.
bool takesReals(const QString& s7Types);
// Whether the type text makes each value a text field.
bool takesTexts(const QString& s7Types);

// The bytes a FETCH asks for, for this many values of the type.
int fetchBytes(int count, const QString& s7Types);

inline int wordsFor(int bytes)
{
    return (bytes + 1) / 2;
}

// What a reply means to its request.
enum class Verdict {
    Accepted,
    SizeError,    // shorter than a header
    ErrorNumber,  // byte 8 not 0
    NotRequested, // a FETCH reply that no queued request explains
};

Verdict judgeWriteReply(const QByteArray& reply, bool loopBack);
Verdict judgeFetchReply(const QByteArray& reply, bool loopBack, bool requestPending);

// Byte 8 of a reply, 0 for a reply too short to have one.
int errorNumber(const QByteArray& reply);

// The bytes as hexadecimal pairs separated by blanks, for trace lines.
QString hex(const QByteArray& bytes);

} // namespace s7telegram
