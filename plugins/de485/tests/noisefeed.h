#pragma once

// Shared by the receiver tests of the DE links: 100 KB of random bytes (the same for every run)
// handed to a receiver in random reads of 1 to 699 bytes.

#include <QByteArray>
#include <QRandomGenerator>
#include <QtGlobal>

namespace de485test {

// Feeds the noise to the receiver (BytesReceived, pendingBytes); the most bytes it held after a
// read.
template <typename Receiver>
int feedNoise(Receiver& receiver)
{
    QRandomGenerator random(33);
    QByteArray noise(100 * 1024, '\0');
    for (char& c : noise)
        c = char(random.bounded(256));
    int largest = 0;
    for (int pos = 0; pos < noise.size();) {
        const int piece = qMin(int(random.bounded(1, 700)), noise.size() - pos);
        receiver.BytesReceived(noise.mid(pos, piece));
        largest = qMax(largest, receiver.pendingBytes());
        pos += piece;
    }
    return largest;
}

} // namespace de485test
