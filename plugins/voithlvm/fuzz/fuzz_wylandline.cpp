// Fuzz entry: the Wyland line assembly, reply parser and state machine of the Voith LVM link on
// an arbitrary stream.
//
// The link runs in-process (no socket) as a Wyland system with its lines tapped, so the state
// machine the replies drive sends into the tap. The stream is fed once through the line
// assembly, in pieces as the socket would deliver them, and once straight to the parser as one
// line. Whatever comes in, the line buffer stays within its limit, every zone status stays a
// known code, the positions stay numbers, every line the link sends ends in a carriage return,
// and a valid position list with its check sum sent after the stream is read and confirmed.

#include "fuzzlink.h"

#include <QTimer>

#include <cmath>
#include <cstdint>

using namespace tarl;
using namespace lvmfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stream(reinterpret_cast<const char*>(data), int(size));
    VoithLvm* plugin = lvmLink("fuzz_wylandline", QStringLiteral("Y"));
    test::runIn(plugin, [&] {
        VoithLvmInstance* lvm = plugin->instance();
        // The first byte picks the system, the auto enable and simulation mode, and whether the
        // state machine runs (as if the link were up).
        const int kind = size ? data[0] : 0;
        lvm->actuatorSystem = (kind & 1) ? 15 : 14;
        lvm->actuatorAutoEnable = (kind & 2) != 0;
        lvm->simulationMode = (kind & 4) != 0;
        lvm->linkConnected = (kind & 8) != 0;
        lvm->positionSlope = -40.0;
        lvm->positionOffset = -100.0;
        QList<QByteArray> sent;
        lvm->lineTap = &sent;
        feedInPieces(lvm, stream, size ? data[size - 1] : 0, VoithLvmWyland::MaxLineLength);
        lvm->WylandParseResponse(QString::fromLatin1(stream));
        const QList<int> bytes = VoithLvmWyland::SplitDumpBytes(QString::fromLatin1(stream));
        require(bytes.size() == 32);
        for (int b : bytes)
            require(b >= 0 && b <= 0xFF);
        // A line feed ends what the stream left; the valid lines follow.
        lvm->simulationMode = false;
        lvm->BytesReceived("\nIstpos :8000:8FA0\r\nChecksumme Ist :00010FA0\r\n");
        require(lvm->replyChar == VoithLvmWyland::ReplyActChecksum);
        require(lvm->actRawPosition.size() < 2 ||
                (lvm->actRawPosition[0] == 0 && lvm->actRawPosition[1] == 4000));
        lvm->lineTap = nullptr;
        for (int i = 0; i < lvm->actStatus.size(); ++i)
            require(lvm->actStatus[i] >= 0 && lvm->actStatus[i] <= 23);
        for (int i = 0; i < lvm->actPosition.size(); ++i)
            require(std::isfinite(lvm->actPosition[i]) && std::isfinite(lvm->actTemperature[i]));
        require(lvm->alarmData.size() == VoithLvmCommon::AlarmDataSize);
        require(lvm->state >= 0 && lvm->state <= WylandStateCalibrationFeedbacks);
        for (const QByteArray& line : sent)
            require(line.endsWith('\r') || line.endsWith("\r\n"));
        // Back to a quiet link for the next input.
        lvm->linkConnected = false;
        lvm->state = WylandStateWaitForEvent;
        lvm->pendingEvents = 0;
        lvm->receiveBuffer.clear();
        lvm->skipToLineFeed = false;
        lvm->actuatorSystem = 3;
        if (lvm->responseWaitTimer)
            lvm->responseWaitTimer->stop();
        lvm->sequencerEnabled.Set(true);
    });
    return 0;
}
