#pragma once

// Frames of the Voith LVM RS422 ring, as the actuators see them:
//   STX, address (2 hex digits, 3 on rack rings), character, data, ':', two hex digits of the
//   block check over STX..':', then ETX bytes.
// The block check is either the XOR of the bytes (LRC) or a CRC-8 with the reflected
// polynomial 0xE0 (x^8 + x^2 + x + 1), initial 0, no final XOR, run over each byte after it
// was XORed into the running value. "123456789" gives 0x20 (CRC) and 0x31 (LRC).

#include <QByteArray>
#include <QList>

namespace lvmsim {

struct RingFrame {
    int address = 0;
    unsigned char character = 0;
    QByteArray data;
    bool checkOk = false;
    QByteArray raw; // STX through the check digits
};

class RingFrameCodec {
public:
    RingFrameCodec(bool rack, bool lrc) : rack(rack), lrc(lrc) {}

    static unsigned char crc(const QByteArray& bytes, bool lrc);
    // A complete frame with the given data and ETX bytes.
    QByteArray build(int address, unsigned char character, const QByteArray& data, int etx = 2,
                     bool badCheck = false) const;
    // Feeds received bytes; returns the frames completed by them. Bytes outside frames are
    // skipped; a frame that grows past any sensible length is dropped.
    QList<RingFrame> feed(const QByteArray& bytes);
    int addressDigits() const { return rack ? 3 : 2; }

    bool rack;
    bool lrc;

private:
    QByteArray pending;
    bool open = false;
};

} // namespace lvmsim
