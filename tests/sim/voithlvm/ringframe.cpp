/*
 * Turns an address, a character and data into the bytes of a ring frame, and cuts received bytes
 * back into frames. Both directions run the same block check, from STX up to and including the
 * colon. The reader keeps its half-built frame between calls, so one frame may arrive in several
 * pieces.
 */
#include "ringframe.h"

namespace lvmsim {

namespace {
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
// Longer than any frame of the ring (the download frame has 36 data characters, the queries
// 63); beyond this the simulated actuators resynchronise at the next STX.
constexpr int MaxFrame = 160;
} // namespace

unsigned char RingFrameCodec::crc(const QByteArray& bytes, bool lrc)
{
    unsigned char v = 0;
    for (char c : bytes) {
        v ^= static_cast<unsigned char>(c);
        if (lrc)
            continue;
        for (int k = 0; k < 8; ++k)
            v = (v & 1) ? static_cast<unsigned char>((v >> 1) ^ 0xE0) : static_cast<unsigned char>(v >> 1);
    }
    return v;
}

QByteArray RingFrameCodec::build(int address, unsigned char character, const QByteArray& data, int etx,
                                 bool badCheck) const
{
    QByteArray f;
    f += STX;
    f += QByteArray::number(address & (rack ? 0xFFF : 0xFF), 16).toUpper().rightJustified(addressDigits(), '0');
    f += char(character);
    f += data;
    f += ':';
    // The check covers all that was appended so far. With two-digit addresses and LRC, address 1,
    // character C and no data give 02 30 31 43 3A, whose XOR is 7A.
    unsigned char v = crc(f, lrc);
    if (badCheck)
        v ^= 0x5A;
    f += QByteArray::number(v, 16).toUpper().rightJustified(2, '0');
    f += QByteArray(etx, ETX);
    return f;
}

QList<RingFrame> RingFrameCodec::feed(const QByteArray& bytes)
{
    QList<RingFrame> out;
    for (char b : bytes) {
        if (!open) {
            if (b == STX) {
                open = true;
                pending = QByteArray(1, b);
            }
            continue;
        }
        pending += b;
        const int n = pending.size();
        if (n > MaxFrame) {
            open = false;
            pending.clear();
            continue;
        }
        const int head = 1 + addressDigits() + 1;
        // Two characters after the colon complete a frame; its ETX bytes then fall outside and are
        // skipped. The command character itself may be a colon, but the data must not hold one, as
        // it would end the frame early.
        if (n >= head + 3 && pending[n - 3] == ':') {
            RingFrame f;
            f.raw = pending;
            bool ok = false;
            f.address = pending.mid(1, addressDigits()).toInt(&ok, 16);
            f.character = static_cast<unsigned char>(pending[1 + addressDigits()]);
            f.data = pending.mid(head, n - 3 - head);
            bool checkOk = false;
            const int check = pending.mid(n - 2).toInt(&checkOk, 16);
            f.checkOk = ok && checkOk && check == crc(pending.left(n - 2), lrc);
            out << f;
            open = false;
            pending.clear();
        }
    }
    return out;
}

} // namespace lvmsim
