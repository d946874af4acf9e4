// Fuzz entry: the Disto answer parser and the settings parser.
//
// The input is split at line feeds: each line (with a CR LF put back) becomes one answer of a
// receive array; the whole input is also parsed as a settings text. The parser must give one
// value and one code per element and a time code for every second element.

#include "distoprotocol.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>

using namespace tarl;

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    TarnVArray rx;
    for (const QByteArray& line : bytes.split('\n')) {
        rx.append(QString::fromLatin1(line + "\n"));
        rx.append(QDateTime());
    }
    QVector<int> codes;
    const TarnVArray values = ParseDistoAnswer(rx, codes, DefaultDistoErrors());
    require(values.size() == rx.size() && codes.size() == rx.size());
    for (int k = 1; k < codes.size(); k += 2)
        require(codes.at(k) == DistoAnswerTime);
    ParseDistoAnswer(rx, codes, QStringList());
    const PortSettings s = ParsePortSettings(QString::fromLatin1(bytes));
    require(s.StopBits == STOP_1 && s.FlowControl == FLOW_OFF);
    return 0;
}
