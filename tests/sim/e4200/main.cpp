// e4200sim: the MOXA access layer by hand, against the racks of the MXIO rack simulator.
//
//   e4200sim example                       a simulator file of two racks, on stdout
//   e4200sim set [--create] FILE SECTION KEY VALUE
//                                          sets one key of a simulator file; faults while a
//                                          daemon runs: online = false, status1 = 3, an input
//                                          of 32768 (open), a changed out<slot>. A missing file
//                                          or section, or a key the simulator does not read, is
//                                          refused unless --create asks for it; a value
//                                          the simulator cannot read is refused
//   e4200sim show [-c N] [-i MS] [-t MS] [-p PORT] [-v] ADDRESS...
//                                          builds a rack array from the racks of TARN_MXIO_SIM,
//                                          prints racks, slots and channels; -c runs N poll
//                                          cycles -i MS apart, supervising the racks as the
//                                          drivers do; -v prints the trace lines
//   e4200sim demo                          one rack described, one unknown: texts, failure
//                                          values, and a DO and an AO write in the write log

#include "moxadllinfo.h"
#include "moxae4200array.h"
#include "mxiosimulator.h"
#include "simfileeditor.h"
#include "simport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>

using namespace moxa;

namespace {

// The stream is made on the first call and shared by the whole program. Text waits in its buffer,
// so a path that must be seen at once or that ends the program has to flush it.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// Printed as it stands by the example command, so it must stay a file the simulator can read. The
// number in a key is the slot it belongs to, counting the slots line from 1: in rack 1, in2 feeds
// slot 2 (0x3402) and out3 feeds slot 3 (0x4402).
const char kExample[] = R"(; Racks of the MXIO rack simulator (TARN_MXIO_SIM names this file).
; Numbers are decimal or 0x hexadecimal. Edits are seen while programs run.
[library]
version = 0x2500
builddate = 0x20100615
; writelog = /tmp/e4200-writes.log

[rack 1]
address = 192.168.127.254
; slots 1..n; slot 0 is the CPU
slots = 0x2600, 0x3402, 0x4402, 0x1800, 0x7001
firmware = 1.1.0.3
firmwaredate = 2010-11-30
online = true
status1 = 1
status2 = 0
in2 = 4, 8, 12, 20
in4 = 0x0F
out1 = 0x0000
out3 = 4, 4, 4, 4

[rack 2]
address = 192.168.127.253
slots = 0x2800, 0x3802
in2 = 4, 5, 6, 7, 32768, 9, 10, 11
)";

// The switch has no default, so a compiler can warn about an enumerator added later; until it is
// handled here it prints as "?".
const char* statusName(MoxaStatus::MoxaStatusEnum s)
{
    switch (s) {
    case MoxaStatus::StatusOK:
        return "OK";
    case MoxaStatus::StatusOpenLoop:
        return "open loop";
    case MoxaStatus::StatusTimeOut:
        return "time-out";
    case MoxaStatus::StatusDisconnect:
        return "disconnected";
    case MoxaStatus::StatusInvalid:
        return "invalid";
    }
    return "?";
}

// Channel 0 comes first, the reverse of the usual way to write a binary number: bits 0x5 with a
// count of 4 give "1010". The count must not go above 32, the width of the shifted value.
QString bitText(quint32 bits, int count)
{
    QString t;
    for (int c = 0; c < count; ++c)
        t += (bits >> c) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    return t;
}

// Racks are counted from 0 in calls and from 1 in the printed text. The slot loop starts at 0, so
// the CPU is described along with the modules.
void printRack(MoxaE4200Array& array, int rack)
{
    out() << "rack #" << rack + 1 << ": " << statusName(array.status(rack)) << "\n";
    out() << "  " << array.connectionInfo(rack) << "\n";
    out() << "  " << array.firmwareInfo(rack) << "\n";
    out() << "  slots: " << array.nbrSlots(rack) << "\n";
    // Both words are printed only when readStatus succeeds, so a rack that gives none has no
    // status line rather than two misleading zeros.
    quint16 w1 = 0;
    quint16 w2 = 0;
    if (array.readStatus(rack, w1, w2))
        out() << "  status words: " << w1 << " " << w2 << (w1 == 3 ? "  (I/O bus error)" : "") << "\n";
    for (int slot = 0; slot < array.nbrSlots(rack); ++slot)
        out() << "  " << array.description(rack, slot) << "\n";
}

// Starts at slot 1 because slot 0 is the CPU and has no channels to print. A slot whose read
// fails, or whose module is none of the kinds asked for, prints nothing.
void printChannels(MoxaE4200Array& array, int rack)
{
    for (int slot = 1; slot < array.nbrSlots(rack); ++slot) {
        const QString name = array.shortName(rack, slot);
        int count = 0;
        if (array.isDI(rack, slot) || array.isDO(rack, slot)) {
            quint32 bits = 0;
            if (array.dataDIO(rack, slot, bits, count, 0))
                out() << "  slot " << slot << " " << name << ": " << bitText(bits, count) << "\n";
        }
        else if (array.isAI(rack, slot) || array.isAO(rack, slot) || array.isAS(rack, slot)) {
            // There is room for 32 channels, and count decides how many of them are printed. An
            // output is never marked open, whatever isOpen says of it.
            double values[32] = {};
            if (array.dataAIO(rack, slot, values, count, 0)) {
                out() << "  slot " << slot << " " << name << ":";
                for (int c = 0; c < count; ++c)
                    out() << " " << values[c]
                          << (array.isOpen(rack, slot, c) && !array.isAO(rack, slot) ? "(open)" : "");
                out() << "\n";
            }
        }
    }
}

// Options and addresses may come in any order, since all arguments are parsed before the array is
// built. A wrong call returns before any rack is contacted. Once polling starts the result is 0
// whatever state the racks are in; their state is told only in the printed text.
int runShow(const QStringList& args)
{
    int cycles = 0;
    int interval = 1000;
    quint32 timeout = 5000;
    quint16 port = 502;
    QStringList addresses;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        bool ok = true;
        // An option that takes a value counts only if another argument follows. A trailing "-c"
        // therefore falls through to the test for a leading dash and is refused as a bad option.
        if ((a == QLatin1String("-c") || a == QLatin1String("-i") || a == QLatin1String("-t") ||
             a == QLatin1String("-p")) &&
            i + 1 < args.size()) {
            if (a == QLatin1String("-p")) {
                if (!simcommon::readPort("e4200sim show", qPrintable(args.at(++i)), &port))
                    return simcommon::BadUsageExit;
                continue;
            }
            // A negative number or a word clears ok, and the check at the end of the loop body
            // returns before the 0 it gave is used. The caps keep the values within int: "-c
            // 5000000" runs 1000000 cycles, and "-i" goes no higher than 600000 ms, ten minutes.
            const uint v = args.at(++i).toUInt(&ok);
            if (a == QLatin1String("-c"))
                cycles = int(qMin(v, 1000000u));
            else if (a == QLatin1String("-i"))
                interval = int(qMin(v, 600000u));
            else
                timeout = v;
        }
        else if (a == QLatin1String("-v")) {
            // Replaces the rule set in main that turns the trace off. It acts during parsing, so
            // the building of the array is already traced.
            QLoggingCategory::setFilterRules(QStringLiteral("tarn.moxa.debug=true"));
        }
        else if (a.startsWith(QLatin1Char('-'))) {
            ok = false;
        }
        else {
            addresses << a;
        }
        if (!ok) {
            // Names the option and not its value, because a still refers to the argument seen
            // before i moved on.
            std::fprintf(stderr, "e4200sim show: bad option %s\n", qPrintable(a));
            return 2;
        }
    }
    if (addresses.isEmpty()) {
        std::fprintf(stderr, "e4200sim show: no rack address given\n");
        return 2;
    }
    const MoxaDllInfo dll;
    out() << dll.dllInfo() << "\n";
    MoxaE4200Array array(addresses, timeout, port, false);
    if (!array.isValid())
        out() << "*** invalid array: an address is empty ***\n";
    array.setInUse(true);
    array.poll();
    // Without -c the cycle count is 0 and this first report is the whole output.
    for (int r = 0; r < array.nbrRacks(); ++r) {
        printRack(array, r);
        printChannels(array, r);
    }
    // Holds the status last printed for each rack, with -1 for none yet, so that a line appears
    // only on a change: OK, time-out, time-out reports the time-out once.
    QVector<int> last(array.nbrRacks(), -1);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        QThread::msleep(ulong(interval));
        array.flush();
        array.poll();
        for (int r = 0; r < array.nbrRacks(); ++r) {
            // Taken once after the poll. The steps below decide on this value even if a restart,
            // disconnect or connect changes the rack's status in the meantime.
            const MoxaStatus::MoxaStatusEnum s = array.status(r);
            quint16 w1 = 0;
            quint16 w2 = 0;
            const bool words = array.readStatus(r, w1, w2);
            if (int(s) != last[r])
                out() << "cycle " << cycle + 1 << ": rack #" << r + 1 << " " << statusName(s) << "\n";
            last[r] = int(s);
            // This repeats in every cycle while the first status word reads 3, unlike the status
            // line above, which is printed only on a change.
            if (words && w1 == 3) {
                out() << "cycle " << cycle + 1 << ": rack #" << r + 1
                      << " I/O bus error, clearing safe state and restarting\n";
                array.clearSafeStatus(r);
                array.restart(r);
            }
            // Recovery is spread over cycles: a time-out leads to a disconnect now, and only a
            // later cycle that finds the rack disconnected connects it again. Because s is fixed
            // for the cycle, both never happen in the same one. The other states besides OK are
            // left alone.
            if (s == MoxaStatus::StatusTimeOut)
                array.disconnect(r);
            else if (s == MoxaStatus::StatusDisconnect)
                array.connect(r);
            else if (s == MoxaStatus::StatusOK)
                printChannels(array, r);
        }
        // Shows each cycle as it ends, also when the output goes to a pipe or a file, where it
        // would otherwise sit in the buffer.
        out().flush();
    }
    return 0;
}

// The temporary folder goes with dir at the end of this function, so the write log has to be read
// before returning. The array is declared later than dir and is therefore destroyed while the
// folder still exists.
int runDemo()
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "e4200sim demo: no temporary folder\n");
        return 1;
    }
    const QString file = dir.filePath(QStringLiteral("racks.ini"));
    const QString log = dir.filePath(QStringLiteral("writes.log"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write("[library]\nwritelog = " + QFile::encodeName(log) +
                "\n[described]\naddress = 192.168.127.254\nslots = 0x2400, 0x3402, 0x4202\n"
                "firmware = 1.1.0.3\nfirmwaredate = 2010-11-30\nin2 = 4, 8, 32768, 20\n") < 0) {
        std::fprintf(stderr, "e4200sim demo: cannot write %s\n", qPrintable(file));
        return 1;
    }
    // Closing writes out the buffered text, so the simulator finds the whole file when it is
    // pointed at it.
    f.close();
    // Comes before the library information and the array are made, so both work with the demo's
    // own file.
    mxiosim::Simulator::setConfigFile(file);

    const MoxaDllInfo dll;
    out() << dll.dllInfo() << "\n";
    // Rack index 0 is the address described in the file; index 1 has no section there and plays
    // the unknown rack.
    MoxaE4200Array array({QStringLiteral("192.168.127.254"), QStringLiteral("192.168.127.253")}, 3000, 502,
                         false);
    array.setInUse(true);
    array.poll();
    for (int r = 0; r < array.nbrRacks(); ++r) {
        printRack(array, r);
        printChannels(array, r);
        // Slot 1 is asked for directly, without regard to nbrSlots, so the unknown rack shows what
        // these calls return on failure.
        out() << "  description of slot 1: " << array.description(r, 1) << "\n";
        out() << "  short name of slot 1: " << array.shortName(r, 1) << "\n";
        out() << "  module type of slot 1: 0x" << QString::number(array.moduleType(r, 1), 16) << "\n";
    }
    // Both writes go to rack index 0. Slot 1 (0x2400) gets 0x3 over two channels, which sets both
    // bits, and slot 3 (0x4202) gets the single value 12.5.
    array.cacheDO(MoxaAddress(0, 1, 0), 0x3, 2);
    const double value = 12.5;
    array.cacheAO(MoxaAddress(0, 3, 1), &value, 1);
    // The log is read only after this call, which sends out the two cached writes.
    out() << "flush: " << (array.flush() ? "all racks written" : "not every rack written") << "\n";
    QFile written(log);
    written.open(QIODevice::ReadOnly);
    out() << "write log:\n" << QString::fromUtf8(written.readAll());
    return 0;
}

// Asked for (--help): on standard output; after a wrong call on standard error.
void usage(FILE* to = stderr)
{
    std::fprintf(to,
                 "usage: e4200sim example\n"
                 "       e4200sim set [--create] FILE SECTION KEY VALUE\n"
                 "       e4200sim show [-c cycles] [-i ms] [-t timeout-ms] [-p port] [-v] ADDRESS...\n"
                 "       e4200sim demo\n"
                 "set changes a key of an existing section or adds the key; a file or section that\n"
                 "does not exist, or a key the simulator does not read, is refused unless --create\n"
                 "asks to make it. Keys: [library] version, builddate, writelog; a rack: address,\n"
                 "slots, firmware, firmwaredate, online, status1, status2, in<slot>, out<slot>.\n");
}

} // namespace

// The exit code is 0 for success, 1 when a command failed and 2 for a wrong call. The show command
// checks its own arguments, so any number of them is passed on.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tarn.moxa.debug=false"));
    const QStringList args = app.arguments().mid(1);
    // With no arguments value(0) gives an empty string instead of failing, and the call ends in
    // the usage text.
    const QString command = args.value(0);
    int rc = 2;
    if ((command == QLatin1String("--help") || command == QLatin1String("-h")) && args.size() == 1) {
        usage(stdout);
        rc = 0;
    }
    else if (command == QLatin1String("example") && args.size() == 1) {
        out() << kExample;
        rc = 0;
    }
    else if (command == QLatin1String("set") && (args.size() == 5 || (args.size() == 6 && args.at(1) == QLatin1String("--create")))) {
        // With --create the four values start at index 2, otherwise at index 1, so a holds file,
        // section, key and value in both cases.
        const bool create = args.size() == 6;
        const QStringList a = args.mid(create ? 2 : 1);
        QString error;
        rc = setSimFileKey(a.at(0), a.at(1), a.at(2), a.at(3), create, &error) ? 0 : 1;
        if (rc)
            std::fprintf(stderr, "e4200sim set: %s\n", qPrintable(error));
    }
    else if (command == QLatin1String("show")) {
        rc = runShow(args.mid(1));
    }
    else if (command == QLatin1String("demo") && args.size() == 1) {
        rc = runDemo();
    }
    else {
        usage();
    }
    out().flush();
    return rc;
}
