// Fuzz entry of the telnet line reader: bytes in arbitrary chunks through the line assembler,
// every line through the command reader and the argument readers of its command.

#include "telnetcommand.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tarl;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // The first byte picks the chunk size, so that lines split across reads are covered.
    const int chunk = bytes.isEmpty() ? 1 : 1 + (uint8_t(bytes.at(0)) % 64);
    TelnetLineAssembler assembler;
    for (int from = 0; from < bytes.size(); from += chunk) {
        const QList<QByteArray> lines = assembler.feed(bytes.mid(from, chunk));
        for (const QByteArray& line : lines) {
            const TelnetCommand command = TelnetCommandReader::parse(QString::fromUtf8(line));
            const TelnetWriteArgs w = TelnetCommandReader::writeArgs(command.args);
            const TelnetReadArgs r = TelnetCommandReader::readArgs(command.args);
            for (const QString& arg : command.args) {
                const TelnetPublishArgs p = TelnetCommandReader::publishArgs(arg);
                TelnetCommandReader::wildcardMatch(arg, p.tag);
                TelnetCommandReader::wildcardMatch(arg, QStringLiteral("scanner1.MachineSpeed"));
            }
            TarnVArray values;
            for (const QString& v : w.values) {
                for (int type : {int(QMetaType::Int), int(QMetaType::ULongLong), int(QMetaType::Double),
                                 int(QMetaType::Bool), int(QMetaType::QDateTime)}) {
                    QVariant typed;
                    TelnetCommandReader::elementValue(v, type, typed);
                }
                values.append(QVariant(v));
            }
            TelnetCommandReader::readLine(r.tag, r.index, values);
            TelnetCommandReader::updateLine(QVariant(w.tag), r.tag, w.index, values);
        }
    }
    return 0;
}
