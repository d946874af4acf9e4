/*
 * Each chunk joins one buffer, from which the inner loop cuts whole frames until less than a frame
 * is left or the start is wrong.
 */
#include "scannerframeassembler.h"

#include "scannerframe.h"

namespace de485 {

QList<QByteArray> ScannerFrameAssembler::feed(const QByteArray& bytes)
{
    QList<QByteArray> frames;
    for (int pos = 0; pos < bytes.size(); pos += ScannerReadChunk) {
        buffer += bytes.mid(pos, ScannerReadChunk);
        // A lone byte is kept, as a start takes two to judge.
        while (buffer.size() >= 2) {
            if (!ScannerFrame::startsFrame(buffer)) {
                buffer.clear();
                break;
            }
            if (buffer.size() < ScannerFrameSize)
                break;
            frames.append(buffer.left(ScannerFrameSize));
            buffer.remove(0, ScannerFrameSize);
        }
    }
    return frames;
}

} // namespace de485
