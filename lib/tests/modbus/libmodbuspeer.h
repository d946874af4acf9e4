#pragma once

// Debian's libmodbus as the independent peer of tarnlib's Modbus code, in the
// test's own process. Its header declares the same names as tarnlib's (with C
// linkage, where tarnlib's have C++ linkage), so the two never meet in one
// unit: this header speaks of libmodbus's contexts only as opaque pointers.

#include <cstdint>
#include <string>
#include <thread>

namespace libmodbuspeer {

using Context = void*;

// Client calls, with libmodbus's meanings.
Context newTcp(const char* ip, int port);
Context newRtu(const char* device, int baud);
int setSlave(Context ctx, int slave);
int connect(Context ctx);
void closeAndFree(Context ctx);
int readBits(Context ctx, int addr, int nb, uint8_t* dest);
int readInputBits(Context ctx, int addr, int nb, uint8_t* dest);
int readRegisters(Context ctx, int addr, int nb, uint16_t* dest);
int readInputRegisters(Context ctx, int addr, int nb, uint16_t* dest);
int writeBit(Context ctx, int addr, int status);
int writeRegister(Context ctx, int addr, uint16_t value);
int writeBits(Context ctx, int addr, int nb, const uint8_t* data);
int writeRegisters(Context ctx, int addr, int nb, const uint16_t* data);
int maskWriteRegister(Context ctx, int addr, uint16_t andMask, uint16_t orMask);
int writeAndReadRegisters(Context ctx, int waddr, int wnb, const uint16_t* src, int raddr, int rnb,
                          uint16_t* dest);
int reportSlaveId(Context ctx, int max, uint8_t* dest);
int sendRawRequest(Context ctx, const uint8_t* raw, int length);
int receiveConfirmation(Context ctx, uint8_t* rsp);
int headerLength(Context ctx);

float getFloat(const uint16_t* src);
void setFloat(float f, uint16_t* dest);
uint8_t getByteFromBits(const uint8_t* src, int idx, unsigned nb);

// libmodbus's server in a thread of its own, serving a map filled by
// fillMap until its one client goes away.
class Server {
public:
    ~Server();
    // TCP on 127.0.0.1 with an ephemeral port; false when it cannot listen.
    bool startTcp();
    // RTU on a serial device as the given slave.
    bool startRtu(const std::string& device, int slave);
    int port() const { return m_port; }
    void stop();

private:
    void run();
    Context m_ctx = nullptr;
    void* m_map = nullptr;
    int m_listen = -1;
    int m_port = 0;
    bool m_tcp = true;
    std::thread m_thread;
};

} // namespace libmodbuspeer

// The register file both servers start with (100 of each table).
namespace peermap {
constexpr int kSize = 100;
inline uint8_t coil(int i) { return i % 3 == 0 ? 1 : 0; }
inline uint8_t input(int i) { return i % 2 == 0 ? 1 : 0; }
inline uint16_t holding(int i) { return uint16_t(0x1000 + i); }
inline uint16_t inputRegister(int i) { return uint16_t(0x2000 + i); }
} // namespace peermap
