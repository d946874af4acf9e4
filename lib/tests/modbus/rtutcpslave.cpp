/*
 * Plays a Modbus RTU slave whose frames, CRC included, travel over a loopback TCP connection, and
 * spoils chosen answers on demand. One thread accepts a connection, cuts requests out of the byte
 * stream, lets answer() build the reply from the registers and passes it to send(), which applies
 * the fault on the wire. The test's threads queue faults and read registers and recorded requests;
 * one mutex guards these three. A pipe wakes the serving thread when the object is destroyed.
 */
#include "rtutcpslave.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// One register for each 16-bit address, so a single address from a request is always a valid
// index.
constexpr int kRegisters = 0x10000;
constexpr int kMaxReadRegisters = 125;
// The pause between the bytes of an answer sent in pieces: a slow serial-device server passing
// on a serial line byte by byte, well inside any byte time-out.
constexpr auto kPiecePause = std::chrono::milliseconds(5);

// send() may accept only part of the data, hence the loop. MSG_NOSIGNAL turns a connection closed
// by the peer into an error instead of a SIGPIPE that would kill the test; the rest is then
// dropped.
void sendAll(int fd, const char* data, int length)
{
    int done = 0;
    while (done < length) {
        const ssize_t n = ::send(fd, data + done, size_t(length - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += int(n);
    }
}

QByteArray exception(uint8_t address, uint8_t function, uint8_t code)
{
    QByteArray f;
    f.append(char(address));
    // The high bit marks an exception: function 3 comes back as 0x83.
    f.append(char(function | 0x80));
    f.append(char(code));
    return RtuTcpSlave::withCrc(f);
}

} // namespace

uint16_t RtuTcpSlave::crc(const uint8_t* data, int length)
{
    // CRC-16 of Modbus: start 0xFFFF, reflected polynomial 0xA001, least significant bit first.
    uint16_t c = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        c ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
    }
    return c;
}

QByteArray RtuTcpSlave::withCrc(QByteArray frame)
{
    const uint16_t c = crc(reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
    frame.append(char(c & 0xFF)); // low byte first on the wire
    frame.append(char(c >> 8));
    return frame;
}

RtuTcpSlave::RtuTcpSlave(int address, int port) : address(address), registers(kRegisters)
{
    // The XOR gives each register a different value, so a read from a wrong address shows:
    // register 1 holds 0x5A01.
    for (int a = 0; a < kRegisters; ++a)
        registers[size_t(a)] = uint16_t(a ^ 0x5A00);
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // A server started again takes the port its predecessor left.
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 4);
    // Reads the port back, because a requested port of 0 makes the kernel pick one.
    socklen_t length = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    listenPort = ntohs(a.sin_port);
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) == 0) {
        wakeRead = wake[0];
        wakeWrite = wake[1];
    }
    // Started last, since serve() uses the listener and the pipe. A client may connect before the
    // thread polls; the listen queue holds it.
    server = std::thread([this] { serve(); });
}

// serve() never reads the byte, so the pipe stays readable and whichever poll comes next sees it.
// The descriptors are closed only after the join, while no thread can still be using them.
RtuTcpSlave::~RtuTcpSlave()
{
    const char stop = 's';
    (void)::write(wakeWrite, &stop, 1);
    server.join();
    ::close(wakeRead);
    ::close(wakeWrite);
    ::close(listener);
}

// Faults are used up in order, one for each request that has a good CRC and is addressed to this
// slave or broadcast.
void RtuTcpSlave::queueFault(Fault fault)
{
    std::lock_guard<std::mutex> g(lock);
    faults.push_back(fault);
}

uint16_t RtuTcpSlave::reg(int a) const
{
    std::lock_guard<std::mutex> g(lock);
    return registers[size_t(a)];
}

QList<QByteArray> RtuTcpSlave::requests() const
{
    std::lock_guard<std::mutex> g(lock);
    return received;
}

// Counts all requests recorded since construction, not just new ones, and returns false if the
// bound passes first. A request is recorded before its answer is sent, so true does not mean the
// answer has gone out.
bool RtuTcpSlave::waitForRequests(int n, int boundMs) const
{
    std::unique_lock<std::mutex> g(lock);
    return requestArrived.wait_for(g, std::chrono::milliseconds(boundMs), [&] { return received.size() >= n; });
}

// Gives the full frame length including CRC, or -1 while too few bytes are there to tell. A
// function 16 request for two registers has byte count 4, so 9 + 4 = 13 bytes. Some functions
// measured here are not implemented by answer(); they are still cut out whole and get exception 1.
int RtuTcpSlave::requestLength(const QByteArray& b)
{
    if (b.size() < 2)
        return -1;
    const auto at = [&](int i) { return int(uint8_t(b[i])); };
    switch (at(1)) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        return 8; // address, function, start, quantity or value, CRC
    case 15: case 16:
        return b.size() < 7 ? -1 : 9 + at(6); // ... quantity, byte count, data, CRC
    case 22:
        return 10; // address, function, register, and mask, or mask, CRC
    case 23:
        return b.size() < 11 ? -1 : 13 + at(10);
    default:
        return 4; // address, function, CRC
    }
}

QByteArray RtuTcpSlave::answer(const QByteArray& request)
{
    const auto at = [&](int i) { return int(uint8_t(request[i])); };
    const uint8_t function = uint8_t(at(1));
    const uint8_t own = uint8_t(address);
    std::lock_guard<std::mutex> g(lock);
    // Only looked at here, for the faults that change the content; serve() takes it off the queue
    // afterwards.
    const Fault fault = faults.empty() ? Fault::None : faults.front();
    switch (function) {
    case 3:
    case 4: {
        const int start = (at(2) << 8) | at(3);
        int count = (at(4) << 8) | at(5);
        if (count < 1 || count > kMaxReadRegisters)
            return exception(own, function, 3);
        // The sum is an int and cannot wrap: start 0xFFFF with count 2 gives 0x10001 and is
        // refused.
        if (start + count > kRegisters)
            return exception(own, function, 2);
        QByteArray f;
        f.append(char(own));
        f.append(char(function));
        // Announces and carries 255 data bytes, 260 in the whole frame, above the 256 that Modbus
        // RTU allows. The CRC is right, so the length alone must make the master refuse it.
        if (fault == Fault::CountBeyondMessage) {
            f.append(char(0xFF));
            f.append(QByteArray(255, char(0x11)));
            return withCrc(f);
        }
        // Two registers extra, but never past the last one. Even 125 + 2 registers make a byte
        // count of 254, which still fits its byte.
        if (fault == Fault::MoreThanAsked)
            count = qMin(count + 2, kRegisters - start);
        f.append(char(2 * count));
        for (int i = 0; i < count; ++i) {
            const uint16_t v = registers[size_t(start + i)];
            f.append(char(v >> 8));
            f.append(char(v & 0xFF));
        }
        return withCrc(f);
    }
    case 6: {
        const int a = (at(2) << 8) | at(3);
        registers[size_t(a)] = uint16_t((at(4) << 8) | at(5));
        return request; // the echo, CRC and all
    }
    case 16: {
        const int start = (at(2) << 8) | at(3);
        const int count = (at(4) << 8) | at(5);
        // The byte count must match because requestLength() sized the frame by it; this keeps the
        // data indexes below inside the request.
        if (count < 1 || count > 123 || at(6) != 2 * count)
            return exception(own, function, 3);
        if (start + count > kRegisters)
            return exception(own, function, 2);
        for (int i = 0; i < count; ++i)
            registers[size_t(start + i)] = uint16_t((at(7 + 2 * i) << 8) | at(8 + 2 * i));
        // The reply repeats address, function, start and count, under a new CRC.
        return withCrc(request.left(6));
    }
    default:
        return exception(own, function, 1);
    }
}

void RtuTcpSlave::send(int fd, const QByteArray& bytes, Fault fault)
{
    switch (fault) {
    case Fault::Silence:
        return;
    case Fault::Pieces:
        for (int i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(kPiecePause);
            sendAll(fd, bytes.constData() + i, 1);
        }
        return;
    case Fault::AddressOnly:
        sendAll(fd, bytes.constData(), 1);
        return;
    case Fault::CloseMidFrame:
        // serve() closes the connection after this, so the second half never follows.
        sendAll(fd, bytes.constData(), bytes.size() / 2);
        return;
    case Fault::WrongCrc: {
        QByteArray b = bytes;
        // Changes the low CRC byte; XOR with a nonzero value cannot leave it as it was.
        b[b.size() - 2] = char(b[b.size() - 2] ^ 0x5A);
        sendAll(fd, b.constData(), b.size());
        return;
    }
    case Fault::OtherAddress:
    case Fault::OtherAddressThenOwn: {
        QByteArray other = bytes.left(bytes.size() - 2);
        other[0] = char(uint8_t(address + 1));
        // The CRC is computed again, so the address is the only thing wrong with this frame.
        other = withCrc(other);
        if (fault == Fault::OtherAddressThenOwn)
            other += bytes;
        sendAll(fd, other.constData(), other.size());
        return;
    }
    case Fault::LeadingByte: {
        const QByteArray b = QByteArray(1, '\0') + bytes;
        sendAll(fd, b.constData(), b.size());
        return;
    }
    case Fault::TrailingBytes: {
        const QByteArray b = bytes + QByteArray::fromHex("0055AA");
        sendAll(fd, b.constData(), b.size());
        return;
    }
    // MoreThanAsked and CountBeyondMessage also end here, as answer() has already built them into
    // the bytes.
    default:
        sendAll(fd, bytes.constData(), bytes.size());
    }
}

// Serves one connection at a time; further clients wait in the listen queue until the current one
// ends.
void RtuTcpSlave::serve()
{
    for (;;) {
        struct pollfd p[2] = {{wakeRead, POLLIN, 0}, {listener, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[0].revents)
            return;
        const int conn = ::accept(listener, nullptr, nullptr);
        if (conn < 0)
            continue;
        ++accepted;
        QByteArray buffer;
        bool open = true;
        while (open) {
            struct pollfd q[2] = {{wakeRead, POLLIN, 0}, {conn, POLLIN, 0}};
            if (::poll(q, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Returning skips the close after the loop, so the connection is closed here.
            if (q[0].revents) {
                ::close(conn);
                return;
            }
            char chunk[512];
            const ssize_t n = ::recv(conn, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            buffer.append(chunk, int(n));
            // TCP keeps no message boundaries: one recv() may bring part of a request or several.
            // With 13 bytes buffered, an 8-byte request is taken and 5 bytes wait for more.
            for (;;) {
                const int length = requestLength(buffer);
                if (length < 0 || buffer.size() < length)
                    break;
                const QByteArray frame = buffer.left(length);
                buffer.remove(0, length);
                const uint16_t c = crc(reinterpret_cast<const uint8_t*>(frame.constData()), length - 2);
                const bool crcGood = uint8_t(frame[length - 2]) == (c & 0xFF) && uint8_t(frame[length - 1]) == (c >> 8);
                const int to = uint8_t(frame[0]);
                // The frame has already left the buffer, and it is neither recorded nor uses up a
                // fault.
                if (!crcGood || (to != address && to != 0))
                    continue; // a slave on a line stays silent
                // Called before the lock below is taken, because answer() locks the same
                // non-recursive mutex. It runs for a broadcast too, so that a write takes effect
                // although no reply is sent.
                const QByteArray reply = answer(frame);
                Fault fault = Fault::None;
                {
                    std::lock_guard<std::mutex> g(lock);
                    received.append(frame);
                    if (!faults.empty()) {
                        fault = faults.front();
                        faults.pop_front();
                    }
                }
                requestArrived.notify_all();
                if (to == 0)
                    continue; // a broadcast is not answered
                send(conn, reply, fault);
                if (fault == Fault::CloseMidFrame) {
                    open = false;
                    break;
                }
            }
        }
        ::close(conn);
    }
}
