// A steam box of Modbus RTU slave boards, served with libmodbus's server: any number of slave ids
// (1 … N), each with a register file of its own, answering functions 3 (read holding registers)
// and 16 (write multiple registers), over RTU frames on TCP (a serial-device server) or on a
// pseudo-terminal. Each board serves a group of g zones and lays out its registers the way the
// steam-box boards do:
//
//   999 + k·g + i    write area: setpoint (k = 0), one-shots, limits … (16g + 3 registers)
//   1999 + k·g + i   read area: position (k = 0), status, drift, limits, temperature (k = 18),
//                    voltage (19), minimum voltage (20)
//
// A board moves its position register to the setpoint as soon as the setpoint is written
// ("follow off" keeps positions still). Every request is logged on standard output; commands on
// standard input switch faults and set registers:
//
//   fault silent|badcrc|exception|wrongslave|trailing|cut|late <slave> [times]
//                         (times: -1 or none = until clear)
//                         trailing: a right answer followed by bytes that belong to no frame
//                         late: a right answer sent 700 ms after its request came, later than a
//                         master's usual response time-out of 500 ms
//                         cut: the first half of a right answer, then the TCP connection closed
//                         (a serial-device server losing its network link mid-message)
//   disconnect <n>        close the TCP connection after answering n more requests
//   lag <ms>              every right answer sent ms after its request came (0: at once)
//   clear                 no faults
//   follow on|off
//   set <slave> <address> <value> ...    get <slave> <address> <count>
//   sync                  answered after everything logged before it
//   quit
//
// Commands are read while the program is in front on its terminal (or reads a pipe or file);
// started in the background, or once its input has ended, it serves on until a signal ends it.
//
// Each command is answered "OK <command>" (or "ERR <command>"). Log lines:
//   PORT <n> | PTY <path> | READY     where to connect, once at start
//   CONNECTED | DISCONNECTED
//   REQ <slave> <function> <address> <count> [values]   (not with --quiet)
//   FAULT <kind> <slave>              a request answered with a fault (or not at all)
//   DROP <reason>                     bytes that made no request
//
//   modbus-steambox-sim --tcp <port>|any [--slaves N] [--group G] [--zones Z] [--quiet]
//   modbus-steambox-sim --pty [--slaves N] ...
//   modbus-steambox-sim --device <serial device> [--slaves N] ...
//
// The program links libmodbus only; the master under test lives in another process.

#include "siminput.h"
#include "simport.h"

#include <modbus.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Registers per board: the read area of the largest group (32) ends at 1999 + 21·32.
constexpr int RegistersPerSlave = 4096;
constexpr int WriteBase = 999;
constexpr int ReadBase = 1999;
// Largest RTU frame: address, function, 252 bytes of PDU data, CRC.
constexpr int MaxFrame = 256;
// Largest byte count of a function 16 request (123 registers).
constexpr int MaxWriteBytes = 246;
// A frame whose bytes stop coming for this long is dropped.
constexpr int FrameGapMs = 500;
constexpr int MaxSlaves = 247;

// How long a board with the late fault takes to answer: past the usual 500 ms response time-out
// of a master, within two of them.
constexpr int LateAnswerMs = 700;
// A lag beyond this is no answer at all for any master.
constexpr int MaxLagMs = 10000;

enum FaultKind {
    FaultNone,
    FaultSilent,
    FaultBadCrc,
    FaultException,
    FaultWrongSlave,
    FaultTrailing,
    FaultCut,
    FaultLate
};

// An answer held back, sent once the monotonic clock reaches its time.
struct HeldAnswer {
    long long dueMs = 0;
    std::vector<uint8_t> bytes;
};

struct Fault {
    FaultKind kind = FaultNone;
    int times = -1; // -1: until cleared
};

struct Board {
    modbus_mapping_t* map = nullptr;
    Fault fault;
};

struct Sim {
    int slaves = 1;
    int group = 8;
    int zones = 8;
    bool follow = true;
    bool logRequests = true;
    int disconnectAfter = -1;
    std::vector<Board> boards; // index 1 … slaves
    modbus_t* ctx = nullptr;
    int listenFd = -1;
    int linkFd = -1;
    bool isTcp = false;
    std::vector<uint8_t> pending;
    std::vector<HeldAnswer> held; // in the order they are due
    int lagMs = 0;                // how long every right answer is held back
};

Sim sim;

uint16_t crc16(const uint8_t* p, size_t n)
{
    uint16_t crc = 0xFFFF;
    for (size_t k = 0; k < n; ++k) {
        crc ^= p[k];
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

void say(const std::string& line)
{
    fprintf(stdout, "%s\n", line.c_str());
    fflush(stdout);
}

void seedBoard(int s)
{
    uint16_t* r = sim.boards[s].map->tab_registers;
    const int g = sim.group;
    for (int i = 0; i < g; ++i) {
        const int z = (s - 1) * g + i;
        if (z >= sim.zones)
            continue;
        r[ReadBase + i] = uint16_t(1000 + 100 * z);    // position 10.00 %, 11.00 %, …
        r[WriteBase + i] = r[ReadBase + i];            // setpoint where the actuator stands
        r[ReadBase + g + i] = 1;                       // available
        r[ReadBase + 14 * g + i] = 300;                // open limit
        r[ReadBase + 15 * g + i] = 300;                // open limit minimum
        r[ReadBase + 16 * g + i] = 300;                // open limit maximum
        r[ReadBase + 18 * g + i] = uint16_t(3500 + z); // 35.00 °C + zone/100
        r[ReadBase + 19 * g + i] = 2400;               // 24.00 V
        r[ReadBase + 20 * g + i] = 2350;               // 23.50 V
    }
}

void writeAll(const uint8_t* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = write(sim.linkFd, p, n);
        if (w <= 0) {
            if (w < 0 && errno == EINTR)
                continue;
            return;
        }
        p += w;
        n -= size_t(w);
    }
}

// Noise after a frame, sent in the same write: more bytes than the frame's length says.
const uint8_t TrailingBytes[] = {0x55, 0xAA, 0x01};

long long nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

void sendFramed(std::vector<uint8_t> frame, bool breakCrc, bool trailing = false, bool half = false,
                int holdMs = 0)
{
    uint16_t crc = crc16(frame.data(), frame.size());
    if (breakCrc)
        crc ^= 0xFFFF;
    frame.push_back(uint8_t(crc & 0xFF));
    frame.push_back(uint8_t(crc >> 8));
    if (trailing)
        frame.insert(frame.end(), std::begin(TrailingBytes), std::end(TrailingBytes));
    if (holdMs > 0) {
        // Answers leave in the order their requests came, however long each was held.
        const long long due = std::max(nowMs() + holdMs, sim.held.empty() ? 0 : sim.held.back().dueMs);
        sim.held.push_back({due, frame});
        return;
    }
    writeAll(frame.data(), half ? frame.size() / 2 : frame.size());
}

// Sends the held answers that are due; the time in ms until the next one, or -1 when none waits.
int sendDueAnswers()
{
    while (!sim.held.empty()) {
        const long long left = sim.held.front().dueMs - nowMs();
        if (left > 0)
            return int(left);
        if (sim.linkFd >= 0) {
            say("LATE ANSWER");
            writeAll(sim.held.front().bytes.data(), sim.held.front().bytes.size());
        }
        sim.held.erase(sim.held.begin());
    }
    return -1;
}

void closeLink()
{
    if (sim.linkFd >= 0 && sim.isTcp) {
        close(sim.linkFd);
        sim.linkFd = -1;
        sim.pending.clear();
        sim.held.clear();
        say("DISCONNECTED");
    }
}

// Answers one complete, CRC-checked request frame.
void serveFrame(const uint8_t* req, int length)
{
    const int slave = req[0];
    const int function = req[1];
    const int address = (req[2] << 8) | req[3];
    const int count = (req[4] << 8) | req[5];
    if (sim.logRequests) {
        std::ostringstream log;
        log << "REQ " << slave << ' ' << function << ' ' << address << ' ' << count;
        if (function == 16)
            for (int k = 0; k < count && 7 + 2 * k + 1 < length; ++k)
                log << ' ' << ((req[7 + 2 * k] << 8) | req[8 + 2 * k]);
        say(log.str());
    }

    if (slave < 1 || slave > sim.slaves)
        return; // nobody on the bus has that address
    Board& board = sim.boards[slave];
    FaultKind fault = board.fault.kind;
    if (fault != FaultNone) {
        if (board.fault.times > 0 && --board.fault.times == 0)
            board.fault.kind = FaultNone;
    }

    modbus_set_slave(sim.ctx, slave);
    static const char* const names[] = {"",           "silent",   "badcrc", "exception",
                                        "wrongslave", "trailing", "cut",    "late"};
    if (fault != FaultNone)
        say(std::string("FAULT ") + names[fault] + ' ' + std::to_string(slave));
    // With a lag, right answers of the two functions a board serves are held back as well.
    // (A request beyond the register file gets libmodbus's exception at once.)
    const bool lagged = fault == FaultNone && sim.lagMs > 0 && (function == 16 || function == 3) &&
                        address + count <= RegistersPerSlave;
    const int holdMs = fault == FaultLate ? LateAnswerMs : lagged ? sim.lagMs : 0;
    switch (lagged ? FaultLate : fault) {
    case FaultSilent:
        return;
    case FaultException:
        modbus_reply_exception(sim.ctx, req, MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
        break;
    case FaultBadCrc:
    case FaultWrongSlave:
    case FaultTrailing:
    case FaultCut:
    case FaultLate: {
        uint16_t* r = board.map->tab_registers;
        std::vector<uint8_t> frame = {uint8_t(fault == FaultWrongSlave ? slave % MaxSlaves + 1 : slave),
                                      uint8_t(function)};
        if (function == 3 && address + count <= RegistersPerSlave) {
            frame.push_back(uint8_t(2 * count));
            for (int k = 0; k < count; ++k) {
                frame.push_back(uint8_t(r[address + k] >> 8));
                frame.push_back(uint8_t(r[address + k] & 0xFF));
            }
        }
        else {
            frame.insert(frame.end(), req + 2, req + 6);
        }
        if (function == 16 && (fault == FaultTrailing || holdMs > 0))
            for (int k = 0; k < count && address + k < RegistersPerSlave && 7 + 2 * k + 1 < length; ++k)
                r[address + k] = uint16_t((req[7 + 2 * k] << 8) | req[8 + 2 * k]);
        sendFramed(frame, fault == FaultBadCrc, fault == FaultTrailing, fault == FaultCut, holdMs);
        if (fault == FaultCut) {
            closeLink();
            return;
        }
        break;
    }
    default:
        modbus_reply(sim.ctx, req, length, board.map);
        break;
    }

    // A board drives its actuators to the setpoints it was given.
    if (function == 16 && sim.follow &&
        (fault == FaultNone || fault == FaultTrailing || fault == FaultLate)) {
        uint16_t* r = board.map->tab_registers;
        for (int i = 0; i < sim.group; ++i)
            if (address <= WriteBase + i && WriteBase + i < address + count)
                r[ReadBase + i] = r[WriteBase + i];
    }

    if (sim.disconnectAfter > 0 && --sim.disconnectAfter == 0) {
        sim.disconnectAfter = -1;
        closeLink();
    }
}

// Takes complete frames off the front of the pending bytes.
void assemble()
{
    std::vector<uint8_t>& p = sim.pending;
    while (p.size() >= 2) {
        size_t need = 0;
        if (p[1] == 3) {
            need = 8;
        }
        else if (p[1] == 16) {
            if (p.size() < 7)
                return;
            if (p[6] > MaxWriteBytes) {
                say("DROP byte count");
                p.clear();
                return;
            }
            need = 9 + p[6];
        }
        else {
            // Another function's length is unknown: the stream cannot be followed; start over.
            say("DROP function " + std::to_string(p[1]));
            p.clear();
            return;
        }
        if (p.size() < need)
            return;
        const uint16_t crc = uint16_t(p[need - 2] | (p[need - 1] << 8));
        if (crc16(p.data(), need - 2) != crc) {
            say("DROP crc");
            p.clear();
            return;
        }
        std::vector<uint8_t> frame(p.begin(), p.begin() + long(need));
        p.erase(p.begin(), p.begin() + long(need));
        serveFrame(frame.data(), int(frame.size()));
        if (sim.linkFd < 0)
            return;
    }
}

std::string command(const std::string& line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "clear") {
        for (Board& b : sim.boards)
            b.fault = Fault();
        sim.disconnectAfter = -1;
        sim.lagMs = 0;
        return "OK";
    }
    if (word == "fault") {
        std::string kind;
        int slave = 0;
        int times = -1;
        in >> kind >> slave;
        if (!(in >> times))
            times = -1;
        FaultKind k = kind == "silent"       ? FaultSilent
                      : kind == "badcrc"     ? FaultBadCrc
                      : kind == "exception"  ? FaultException
                      : kind == "wrongslave" ? FaultWrongSlave
                      : kind == "trailing"   ? FaultTrailing
                      : kind == "cut"        ? FaultCut
                      : kind == "late"       ? FaultLate
                                             : FaultNone;
        if (k == FaultNone || slave < 1 || slave > sim.slaves || times == 0)
            return "ERR";
        sim.boards[slave].fault.kind = k;
        sim.boards[slave].fault.times = times;
        return "OK";
    }
    if (word == "disconnect") {
        int n = 0;
        if (!(in >> n) || n < 1 || !sim.isTcp)
            return "ERR";
        sim.disconnectAfter = n;
        return "OK";
    }
    if (word == "lag") {
        int ms = -1;
        if (!(in >> ms) || ms < 0 || ms > MaxLagMs)
            return "ERR";
        sim.lagMs = ms;
        return "OK";
    }
    if (word == "follow") {
        std::string on;
        in >> on;
        sim.follow = on == "on";
        return "OK";
    }
    if (word == "set" || word == "get") {
        int slave = 0;
        int address = 0;
        if (!(in >> slave >> address) || slave < 1 || slave > sim.slaves || address < 0)
            return "ERR";
        uint16_t* r = sim.boards[slave].map->tab_registers;
        if (word == "set") {
            long v = 0;
            int k = 0;
            while (in >> v) {
                if (address + k >= RegistersPerSlave)
                    return "ERR";
                r[address + k++] = uint16_t(v & 0xFFFF);
            }
            return k > 0 ? "OK" : "ERR";
        }
        int count = 0;
        if (!(in >> count) || count < 1 || address + count > RegistersPerSlave)
            return "ERR";
        std::ostringstream out;
        out << "REGS " << slave << ' ' << address;
        for (int k = 0; k < count; ++k)
            out << ' ' << r[address + k];
        say(out.str());
        return "OK";
    }
    if (word == "sync")
        return "OK";
    if (word == "quit")
        exit(0);
    return "ERR";
}

int openListener(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(uint16_t(port));
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 1) != 0) {
        perror("listen");
        exit(1);
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    say("PORT " + std::to_string(ntohs(addr.sin_port)));
    return fd;
}

int openPty()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        perror("pty");
        exit(1);
    }
    const char* path = ptsname(master);
    // Held open so the line stays up (and raw) between the clients that open it.
    const int slaveSide = open(path, O_RDWR | O_NOCTTY);
    termios tios{};
    tcgetattr(slaveSide, &tios);
    cfmakeraw(&tios);
    tcsetattr(slaveSide, TCSANOW, &tios);
    say(std::string("PTY ") + path);
    return master;
}

int openDevice(const char* path)
{
    const int fd = open(path, O_RDWR | O_NOCTTY);
    if (fd < 0) {
        perror(path);
        exit(1);
    }
    termios tios{};
    tcgetattr(fd, &tios);
    cfmakeraw(&tios);
    cfsetispeed(&tios, B38400);
    cfsetospeed(&tios, B38400);
    tcsetattr(fd, TCSANOW, &tios);
    say("READY");
    return fd;
}

// Asked for (--help): the usage on standard output and exit code 0; after a wrong call on
// standard error and exit code 2.
int usage(const char* argv0, bool asked = false)
{
    fprintf(
        asked ? stdout : stderr,
        "usage: %s --tcp <port>|any | --pty | --device <path>  [--slaves N] [--group G] [--zones Z] [--quiet]\n"
        "  port 1 … 65535 (no default), or any: a free port, printed as PORT <n>.\n"
        "  N slave boards (ids 1 … N, default 1) of G zones each (default 8), Z zones in all\n"
        "  (default N·G). Lines typed on standard input (read while the program is in front on\n"
        "  its terminal), each answered OK <line> or ERR <line>:\n"
        "    fault silent|badcrc|exception|wrongslave|trailing|cut|late <slave> [times]   (none or -1: until clear)\n"
        "    disconnect <n>       closes the TCP connection after n more requests\n"
        "    lag <ms>             every right answer sent ms after its request (0: at once)\n"
        "    clear                no faults\n"
        "    follow on|off        positions follow the setpoints, or stay\n"
        "    set <slave> <address> <value>...   get <slave> <address> <count>\n"
        "    sync                 answered after everything logged before it\n"
        "    quit                 ends the program\n"
        "  In the background or after its input has ended it serves on; Ctrl-C or kill ends it.\n",
        argv0);
    return asked ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Never outlive a test that started us.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    signal(SIGPIPE, SIG_IGN);
    simcommon::CommandInput input;

    std::string mode;
    std::string device;
    // 0: any free port (--tcp any); the PORT line says which.
    int port = -1;
    int zones = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--tcp" && hasValue) {
            mode = "tcp";
            uint16_t chosen = 0;
            if (!simcommon::readListenPort("modbus-steambox-sim", argv[++i], &chosen))
                return simcommon::BadUsageExit;
            port = chosen;
        }
        else if (a == "--pty")
            mode = "pty";
        else if (a == "--device" && hasValue)
            mode = "device", device = argv[++i];
        else if (a == "--slaves" && hasValue)
            sim.slaves = atoi(argv[++i]);
        else if (a == "--group" && hasValue)
            sim.group = atoi(argv[++i]);
        else if (a == "--quiet")
            sim.logRequests = false;
        else if (a == "--zones" && hasValue)
            zones = atoi(argv[++i]);
        else if (a == "--help" || a == "-h")
            return usage(argv[0], true);
        else
            return usage(argv[0]);
    }
    if (mode.empty() || sim.slaves < 1 || sim.slaves > MaxSlaves || sim.group < 1 || sim.group > 32 ||
        (mode == "tcp" && (port < 0 || port > 65535)))
        return usage(argv[0]);
    sim.zones = zones > 0 ? zones : sim.slaves * sim.group;

    sim.boards.resize(size_t(sim.slaves) + 1);
    for (int s = 1; s <= sim.slaves; ++s) {
        sim.boards[s].map = modbus_mapping_new(0, 0, RegistersPerSlave, 0);
        seedBoard(s);
    }
    // The context only frames replies (CRC) onto the link descriptor; it never opens the device.
    sim.ctx = modbus_new_rtu("/dev/null", 38400, 'N', 8, 1);

    if (mode == "tcp") {
        sim.isTcp = true;
        sim.listenFd = openListener(port);
    }
    else {
        sim.linkFd = mode == "pty" ? openPty() : openDevice(device.c_str());
        modbus_set_socket(sim.ctx, sim.linkFd);
    }

    for (;;) {
        pollfd fds[3];
        int n = 0;
        int stdinAt = -1;
        int listenAt = -1;
        int linkAt = -1;
        if (input.wanted())
            stdinAt = n, fds[n++] = {STDIN_FILENO, POLLIN, 0};
        if (sim.isTcp && sim.linkFd < 0)
            listenAt = n, fds[n++] = {sim.listenFd, POLLIN, 0};
        if (sim.linkFd >= 0)
            linkAt = n, fds[n++] = {sim.linkFd, POLLIN, 0};
        // A terminal held by another job is asked again now and then: the job may come to the front.
        int wait = !sim.pending.empty()            ? FrameGapMs
                   : !input.ended() && stdinAt < 0 ? simcommon::CommandInput::RecheckMs
                                                   : -1;
        const int due = sendDueAnswers();
        if (due >= 0 && (wait < 0 || due < wait))
            wait = due;
        const int ready = poll(fds, nfds_t(n), wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (ready == 0) {
            if (!sim.held.empty())
                continue;
            if (!sim.pending.empty()) {
                say("DROP incomplete frame");
                sim.pending.clear();
            }
            continue;
        }
        if (stdinAt >= 0 && fds[stdinAt].revents)
            for (const std::string& line : input.read())
                say(command(line) + ' ' + line);
        if (listenAt >= 0 && (fds[listenAt].revents & POLLIN)) {
            sim.linkFd = accept(sim.listenFd, nullptr, nullptr);
            if (sim.linkFd >= 0) {
                const int on = 1;
                setsockopt(sim.linkFd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                modbus_set_socket(sim.ctx, sim.linkFd);
                say("CONNECTED");
            }
        }
        if (linkAt >= 0 && fds[linkAt].revents) {
            uint8_t chunk[MaxFrame];
            const ssize_t got = read(sim.linkFd, chunk, sizeof chunk);
            if (got > 0) {
                sim.pending.insert(sim.pending.end(), chunk, chunk + got);
                assemble();
            }
            else if (sim.isTcp && (got == 0 || errno != EINTR)) {
                closeLink();
            }
        }
    }
}
