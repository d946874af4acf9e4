// Fuzz entry: the receive paths of the DE TCP/IP link on an arbitrary stream.
//
// The same bytes go through the answer framing of an actuator line and through the frame
// assembly of a scanner link, once whole and once in pieces whose sizes come from the input:
// - Answers: both feeds give the same answers, every byte is an answer, dropped noise or held,
//   the bytes held stay within the limit, and the answers of the stream, with the line prefix
//   the link puts in front, go through every evaluator of the codec as one poll's answers.
// - Scanner frames: every frame is a whole frame that begins as one, at most one frame is
//   held, and each frame decodes and places into a profile of the size asked for.
// After the stream, a good answer (once a new list has flushed what was held) and a good
// scanner frame (once the frame's time has run out on what was held) are each taken.

#include "answerframer.h"
#include "decodex.h"
#include "scannerframe.h"
#include "scannerframeassembler.h"

#include <cstdint>
#include <cstdlib>

using de485::AnswerFramer;
using de485::DECodex;
using de485::ScannerFrame;
using de485::ScannerFrameAssembler;
using tarl::TarnVArray;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

// Piece sizes from 1 to 700 drawn from the input, so reads of every length occur.
QList<QByteArray> pieces(const QByteArray& stream, quint32 seed)
{
    QList<QByteArray> out;
    for (int pos = 0; pos < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const int piece = qMin(int(1 + (seed >> 16) % 700), stream.size() - pos);
        out << stream.mid(pos, piece);
        pos += piece;
    }
    return out;
}

QList<QByteArray> answersOf(AnswerFramer& framer)
{
    QList<QByteArray> out;
    QByteArray a;
    while (framer.takeAnswer(&a))
        out << a;
    return out;
}

void answers(const QByteArray& stream, quint32 seed)
{
    AnswerFramer whole;
    const int wholeDropped = whole.append(stream);
    require(whole.pendingBytes() <= de485::MaxPendingAnswerBytes);
    const QList<QByteArray> expected = answersOf(whole);

    AnswerFramer split;
    int dropped = 0;
    QList<QByteArray> got;
    for (const QByteArray& p : pieces(stream, seed)) {
        dropped += split.append(p);
        require(split.pendingBytes() <= de485::MaxPendingAnswerBytes);
        got += answersOf(split);
    }
    require(got == expected && dropped == wholeDropped && split.pendingBytes() == whole.pendingBytes());

    qint64 framed = 0;
    for (const QByteArray& a : expected) {
        require(a.endsWith(']') && a.indexOf(']') == a.size() - 1 && a.size() <= de485::MaxPendingAnswerBytes + 1);
        framed += a.size();
    }
    require(framed + dropped + whole.pendingBytes() == stream.size());

    // The answers as the link hands them to the codec: text beginning with "[" under the
    // prefix of the line they came from, anything else a null text.
    DECodex codec;
    codec.SetZoneLimit(6);
    codec.SetLinkCount(2);
    codec.SetMapping(TarnVArray{QStringLiteral("D01:1"), QStringLiteral("D02:2"), QString(), QStringLiteral("X7:1"),
                                QStringLiteral("A05:2"), QStringLiteral("D1:1")},
                     0);
    codec.SetScalingSlopes(TarnVArray{1.0, 10.0, 0.0, 0.5, -2.0, 1e-9}, 0);
    codec.SetScalingOffsets(TarnVArray{0.0, 1.0, 0.0, -3.0, 1e6, 0.0}, 0);
    TarnVArray list;
    for (int i = 0; i < expected.size() && list.size() < 256; ++i) {
        const QByteArray& a = expected.at(i);
        if (!a.startsWith('['))
            list.append(QString());
        else
            list.append(QStringLiteral("%1>").arg(1 + (seed + i) % 2) + QString::fromLatin1(a));
    }
    const int n = codec.Mapping().size();
    require(codec.EvaluateStatus(list).size() == n);
    require(codec.EvaluateAcks(list).size() == n);
    TarnVArray lo, hi;
    require(codec.EvaluateLimits(lo, hi, list).size() == n && lo.size() == n && hi.size() == n);
    require(codec.EvaluateSlopeOffset(lo, hi, list).size() == n && lo.size() == n && hi.size() == n);
    TarnVArray adc{1, 2};
    require(codec.EvaluateAdcOffsets(adc, list).size() == n && adc.size() == n);
    require(codec.EvaluateAdcReadings(list).size() == n);
    require(codec.EvaluateVersions(list).size() == n);
    for (int i = 0; i < list.size(); ++i) {
        const int zone = codec.ParseDeAnswer(list.at(i), i % n);
        require(zone >= 0 && zone <= n);
        if (zone > 0)
            require(!codec.Mapping().at(zone - 1).isEmpty());
    }

    // A new list flushes what was held; its answer is then taken whole.
    split.takeAll();
    require(split.isEmpty());
    const QByteArray good("[D01:POSITION:100:98]");
    require(split.append(good) == 0);
    const QList<QByteArray> after = answersOf(split);
    require(after.size() == 1 && after.first() == good && split.pendingBytes() == 0);
    require(codec.ParseDeAnswer(QStringLiteral("1>") + QString::fromLatin1(good), 3) == 1);
}

void checkFrames(const QList<QByteArray>& frames, int profileSize)
{
    for (const QByteArray& f : frames) {
        require(f.size() == de485::ScannerFrameSize && ScannerFrame::startsFrame(f));
        const ScannerFrame frame = ScannerFrame::decode(f);
        require(frame.soFrame == 0xBEEF && frame.databoxes.size() == frame.nbrDbx);
        require(frame.placeProfile(profileSize).size() == profileSize);
    }
}

void scannerFrames(const QByteArray& stream, quint32 seed)
{
    const int profileSize = int(seed % 300);
    ScannerFrameAssembler whole;
    checkFrames(whole.feed(stream), profileSize);
    require(whole.pendingBytes() < de485::ScannerFrameSize);

    ScannerFrameAssembler split;
    for (const QByteArray& p : pieces(stream, seed ^ 0x5a5a5a5au)) {
        checkFrames(split.feed(p), profileSize);
        require(split.pendingBytes() < de485::ScannerFrameSize);
    }

    // What is held runs out of time before the board's next frame, which is then taken.
    split.clear();
    QByteArray good(de485::ScannerFrameSize, '\0');
    const unsigned char head[] = {0xEF, 0xBE, 1, 0, 2, 0, 3, 0, 1, 0xE8, 0x03, 0xE9, 0x03, 0xEA, 0x03};
    for (size_t i = 0; i < sizeof head; ++i)
        good[int(i)] = char(head[i]);
    const QList<QByteArray> frames = split.feed(good);
    require(frames.size() == 1 && frames.first() == good && split.pendingBytes() == 0);
    const ScannerFrame frame = ScannerFrame::decode(frames.first());
    require(frame.valid == 3 && frame.databoxes == (QVector<int>{1000, 1001, 1002}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stream = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    const quint32 seed = size ? quint32(data[0]) | quint32(data[size - 1]) << 8 : 0;
    answers(stream, seed);
    scannerFrames(stream, seed);
    return 0;
}
