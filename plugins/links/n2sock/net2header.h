#pragma once

// The Net2 wire format.
//
// Framing, both directions: a 4-byte length L, then L bytes of body; L does not count itself.
// Every integer and floating-point number is little-endian, integers two's complement.
//
// A data item is described by a 25-byte header without padding:
//   0 ID, 4 Path, 8 nbr (elements held), 12 size (as the server states it), 16 DCB (changes
//   with the data), 20 valid (1 readable, 0 unusable), 24 type (signed byte).
// Element types: 0 one byte (0..255), 1 two bytes (0..65535), 2 four-byte signed int,
// 3 IEEE single, 4 IEEE double; any other type carries no elements.
//
// Decoders trust nothing: every read stays inside the bytes handed in, and what is missing
// is reported rather than invented.

#include "tarntypes.h"

#include <QByteArray>

namespace tarl {

// Bytes of one header on the wire.
constexpr int Net2HeaderSize = 25;
// Bytes of the three integers that open every message body but the poll code.
constexpr int Net2LeadSize = 12;
// Largest body accepted from a server: far above any real item list, small enough that a
// corrupt length cannot make the link hoard memory.
constexpr qint32 Net2MaxFrameLength = 1024 * 1024;

// Message codes sent by the plug-in.
constexpr qint32 Net2Hello = 100;
constexpr qint32 Net2DataWrite = 102;
constexpr qint32 Net2DataRequest = 103;

struct Net2Header {
    qint32 id = 0;
    qint32 path = 0;
    qint32 nbr = 0;
    qint32 size = 0;
    qint32 dcb = 0;
    qint32 valid = 0;
    qint8 type = 0;

    void encode(QByteArray& out) const;
    // Reads the header at offset; false (header untouched) when fewer than 25 bytes are there.
    bool decode(const QByteArray& in, int offset);
};

namespace net2 {

// Wire size of one element of a type; 0 for a type that carries none.
int elementSize(int type);
// The platform's value of one element (int for types 0 to 2, double for 3 and 4).
QVariant decodeElement(const char* p, int type);
// Appends a value as one element of the type; false (nothing appended) for an unknown type.
bool encodeElement(QByteArray& out, const QVariant& value, int type);
// Whether elements of the type are integers (types 0 to 2).
inline bool takesIntegers(int type)
{
    return type >= 0 && type <= 2;
}

void appendInt(QByteArray& out, qint32 value);
qint32 readInt(const char* p);

// Wraps a body into a frame: its length, then the body.
QByteArray frame(const QByteArray& body);

} // namespace net2
} // namespace tarl
