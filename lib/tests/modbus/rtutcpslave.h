#pragma once

// A Modbus slave behind a serial-device server, as a master sees it on TCP: RTU frames (slave
// address, function code, data, CRC-16 with its low byte first) carried on a loopback connection
// without any header. Written from the protocol alone.
//
// It holds 0x10000 holding registers (register a starts as a ^ 0x5A00), answers reads of holding
// and input registers (3, 4) and writes of one or more registers (6, 16), and answers every
// other function with exception 1. A frame with a bad CRC, or for another address than its own
// and 0, gets no answer, as on a serial line. A broadcast (address 0) is carried out unanswered.
//
// Faults are queued: each answer takes the next one (None when the queue is empty).

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class RtuTcpSlave {
public:
    enum class Fault {
        None,
        Pieces,              // the answer in single bytes with a pause between them
        AddressOnly,         // the address byte, then silence
        CloseMidFrame,       // half the answer, then the connection is closed
        WrongCrc,            // the CRC's low byte changed
        OtherAddress,        // the answer as another slave (address + 1) would give it, CRC right
        OtherAddressThenOwn, // that frame, then the own answer at once
        CountBeyondMessage,  // a byte count of 255: more data than an RTU frame can hold
        MoreThanAsked,       // two registers more than asked, byte count and CRC to match
        TrailingBytes,       // the answer, then a few bytes of noise
        LeadingByte,         // a noise byte 0x00 (the broadcast address), then the answer
        Silence,             // no answer
    };

    // port 0: an ephemeral one; port() tells which.
    explicit RtuTcpSlave(int address, int port = 0);
    ~RtuTcpSlave();
    RtuTcpSlave(const RtuTcpSlave&) = delete;
    RtuTcpSlave& operator=(const RtuTcpSlave&) = delete;

    int port() const { return listenPort; }
    void queueFault(Fault fault);
    uint16_t reg(int address) const;
    // Complete request frames with a good CRC, in the order received (address included).
    QList<QByteArray> requests() const;
    int connections() const { return accepted.load(); }
    // Blocks until n requests have been received or the bound has passed; true when they were.
    bool waitForRequests(int n, int boundMs) const;

    static uint16_t crc(const uint8_t* data, int length);
    static QByteArray withCrc(QByteArray frame);

private:
    void serve();
    // Bytes of a request frame from its start, once function and the byte count (where there is
    // one) are known; -1 while more is needed to tell.
    static int requestLength(const QByteArray& buffer);
    QByteArray answer(const QByteArray& request);
    void send(int fd, const QByteArray& bytes, Fault fault);

    const int address;
    int listener = -1;
    int listenPort = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::atomic<int> accepted{0};
    mutable std::mutex lock;
    mutable std::condition_variable requestArrived;
    std::vector<uint16_t> registers;
    std::deque<Fault> faults;
    QList<QByteArray> received;
    std::thread server;
};
