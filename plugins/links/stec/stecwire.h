#pragma once

// The wire format of a Stec router, client side.
//
// Framing: a 32-bit little-endian byte count n, then a message of n bytes whose first byte is
// its command. Integers are 32-bit little-endian; texts are 8-bit, ended by a zero byte where
// a layout says so.
//   'D' data: 'D', id, 163, PblId (163 bytes), index, count, element size, kind (1 byte), then
//       count elements from byte 185
//   'C' subscribe: 'C', id, name length, two numbers, the name without terminator
//   'K' unsubscribe: 'K', id
// Records are carried as raw bytes: PblId 163 bytes (name field 160, 16-bit number, byte),
// PblHdr 275 bytes (byte, number, text 5-261, three numbers, byte).
//
// Decoders trust nothing: a frame over MaxFrame bytes ends the connection, every field is read
// only after its bytes are known to be there, element counts are checked against the bytes of
// the message, and anything short or inconsistent is dropped.

#include "safestorage.h"
#include "tarntypes.h"

#include <QByteArray>
#include <QMetaType>

namespace tarl {
namespace stec {

using ArticleType = quint8;

constexpr int PblIdSize = 163;
constexpr int PblHdrSize = 275;
constexpr int DataHeaderSize = 185;
// The text field of a PblHdr runs from byte 5 to byte 261: at most 256 characters and a zero.
constexpr int PblHdrTextMax = 256;
// The longest data message of a publication the platform can hold: as many doubles as its
// value store takes, behind the data header. A longer frame means the stream is out of step.
constexpr int MaxFrame = DataHeaderSize + SafeStorage::MaxElements * 8;
// Kind 12 is only sent: the first value picks kind 2, 0 or 4.
constexpr ArticleType KindChosen = 12;
// What a subscription holds until the router sent its first data.
constexpr ArticleType KindUnknown = 8;

struct PblId {
    QByteArray bytes = QByteArray(PblIdSize, '\0');
    bool isZero() const { return bytes.count('\0') == bytes.size(); }
};

struct PblHdr {
    QByteArray bytes = QByteArray(PblHdrSize, '\0');
};

quint32 readU32(const QByteArray& m, int at);
void appendU32(QByteArray& out, quint32 value);

// The size of one element of a kind that has a fixed one; 0 otherwise.
int fixedElementSize(ArticleType kind);
// Decodes count elements of the kind from data (count × size bytes, checked by the caller);
// a kind outside 0 … 5 gives count empty values.
TarnVArray decodeValues(ArticleType kind, int count, int size, const char* data);
// The type of the numbers values are sent as when it is narrower than a double (QMetaType::UChar,
// UShort, UInt or Float); QMetaType::UnknownType for a kind that sends doubles or blocks.
int narrowElementType(ArticleType kind, const TarnVArray& values);
// A 'D' message for the router; empty for no values or a kind outside the table.
QByteArray encodeData(qint32 id, const PblId& pbl, ArticleType kind, const TarnVArray& values, int index);
// A 'C' and a 'K' message.
QByteArray encodeSubscribe(qint32 id, const QString& name, qint32 first, qint32 second);
// The same with the name's bytes as they go on the wire.
QByteArray encodeSubscribe(qint32 id, const QByteArray& text, qint32 first, qint32 second);
QByteArray encodeUnsubscribe(qint32 id);

// Cuts a byte stream into messages.
class FrameReader {
public:
    enum Result { Ok, TooLong };
    // Appends the complete messages (zero-length ones skipped); TooLong when a length over
    // MaxFrame arrives, after which the reader must be reset.
    Result feed(const QByteArray& bytes, QList<QByteArray>& messages);
    void reset();
    quint32 lastLength() const { return pending; }

private:
    QByteArray buffer;
    quint32 pending = 0;
    bool havePending = false;
};

} // namespace stec
} // namespace tarl

Q_DECLARE_METATYPE(tarl::stec::PblId)
Q_DECLARE_METATYPE(tarl::stec::PblHdr)
