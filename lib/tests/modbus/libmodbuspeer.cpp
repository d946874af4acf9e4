/*
 * Forwards plain functions to libmodbus and runs a libmodbus server on a background thread. A
 * context crosses the interface as an opaque pointer and becomes a modbus_t again just before each
 * library call. A start method prepares context, map and, for TCP, the listening socket before it
 * launches the thread, which then answers requests until a receive fails. stop() ends that thread
 * first and only then releases what it used.
 */
#include "libmodbuspeer.h"

#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace libmodbuspeer {

namespace {
modbus_t* c(Context ctx)
{
    return static_cast<modbus_t*>(ctx);
}
} // namespace

Context newTcp(const char* ip, int port)
{
    return modbus_new_tcp(ip, port);
}

Context newRtu(const char* device, int baud)
{
    // No parity, eight data bits and one stop bit; startRtu() opens its end with the same framing.
    return modbus_new_rtu(device, baud, 'N', 8, 1);
}

int setSlave(Context ctx, int slave)
{
    return modbus_set_slave(c(ctx), slave);
}

int connect(Context ctx)
{
    // Two seconds and no microseconds, set before connecting so that it already holds for the
    // first request.
    modbus_set_response_timeout(c(ctx), 2, 0);
    return modbus_connect(c(ctx));
}

void closeAndFree(Context ctx)
{
    // stop() passes null when nothing was started or when it has already run.
    if (!ctx)
        return;
    modbus_close(c(ctx));
    modbus_free(c(ctx));
}

int readBits(Context ctx, int addr, int nb, uint8_t* dest) { return modbus_read_bits(c(ctx), addr, nb, dest); }
int readInputBits(Context ctx, int addr, int nb, uint8_t* dest)
{
    return modbus_read_input_bits(c(ctx), addr, nb, dest);
}
int readRegisters(Context ctx, int addr, int nb, uint16_t* dest)
{
    return modbus_read_registers(c(ctx), addr, nb, dest);
}
int readInputRegisters(Context ctx, int addr, int nb, uint16_t* dest)
{
    return modbus_read_input_registers(c(ctx), addr, nb, dest);
}
int writeBit(Context ctx, int addr, int status) { return modbus_write_bit(c(ctx), addr, status); }
int writeRegister(Context ctx, int addr, uint16_t value) { return modbus_write_register(c(ctx), addr, value); }
int writeBits(Context ctx, int addr, int nb, const uint8_t* data)
{
    return modbus_write_bits(c(ctx), addr, nb, data);
}
int writeRegisters(Context ctx, int addr, int nb, const uint16_t* data)
{
    return modbus_write_registers(c(ctx), addr, nb, data);
}
int maskWriteRegister(Context ctx, int addr, uint16_t andMask, uint16_t orMask)
{
    return modbus_mask_write_register(c(ctx), addr, andMask, orMask);
}
int writeAndReadRegisters(Context ctx, int waddr, int wnb, const uint16_t* src, int raddr, int rnb, uint16_t* dest)
{
    return modbus_write_and_read_registers(c(ctx), waddr, wnb, src, raddr, rnb, dest);
}
int reportSlaveId(Context ctx, int max, uint8_t* dest) { return modbus_report_slave_id(c(ctx), max, dest); }
int sendRawRequest(Context ctx, const uint8_t* raw, int length)
{
    // The raw bytes start at the slave address and function code; libmodbus adds the TCP header or
    // the CRC itself.
    return modbus_send_raw_request(c(ctx), const_cast<uint8_t*>(raw), length);
}
// The buffer must have room for the longest message of the transport, since no size is passed.
int receiveConfirmation(Context ctx, uint8_t* rsp) { return modbus_receive_confirmation(c(ctx), rsp); }
int headerLength(Context ctx) { return modbus_get_header_length(c(ctx)); }

float getFloat(const uint16_t* src) { return modbus_get_float(src); }
void setFloat(float f, uint16_t* dest) { modbus_set_float(f, dest); }
uint8_t getByteFromBits(const uint8_t* src, int idx, unsigned nb) { return modbus_get_byte_from_bits(src, idx, nb); }

Server::~Server()
{
    // A std::thread that is still joinable when destroyed terminates the process, so the join must
    // happen here.
    stop();
}

namespace {

// Addresses 0 to 99 exist in each table and tell the tables apart: at address 5 the holding
// register reads 0x1005 and the input register 0x2005.
modbus_mapping_t* newMap()
{
    modbus_mapping_t* map = modbus_mapping_new(peermap::kSize, peermap::kSize, peermap::kSize, peermap::kSize);
    for (int i = 0; i < peermap::kSize; ++i) {
        map->tab_bits[i] = peermap::coil(i);
        map->tab_input_bits[i] = peermap::input(i);
        map->tab_registers[i] = peermap::holding(i);
        map->tab_input_registers[i] = peermap::inputRegister(i);
    }
    return map;
}

} // namespace

bool Server::startTcp()
{
    m_tcp = true;
    // Port 0 lets the kernel choose a free port, which getsockname() reads back below.
    m_ctx = modbus_new_tcp("127.0.0.1", 0);
    m_map = newMap();
    m_listen = modbus_tcp_listen(c(m_ctx), 1);
    if (m_listen < 0)
        return false;
    struct sockaddr_in addr;
    socklen_t length = sizeof addr;
    if (getsockname(m_listen, reinterpret_cast<struct sockaddr*>(&addr), &length) != 0)
        return false;
    m_port = ntohs(addr.sin_port);
    modbus_set_indication_timeout(c(m_ctx), 5, 0);
    // Started last, so run() finds the context, map and socket ready. After an earlier false there
    // is no thread, and stop() still releases what was created.
    m_thread = std::thread([this] { run(); });
    return true;
}

bool Server::startRtu(const std::string& device, int slave)
{
    m_tcp = false;
    m_ctx = modbus_new_rtu(device.c_str(), 38400, 'N', 8, 1);
    m_map = newMap();
    if (!m_ctx || modbus_set_slave(c(m_ctx), slave) != 0 || modbus_connect(c(m_ctx)) != 0)
        return false;
    // The server stops when no request comes for this long.
    modbus_set_indication_timeout(c(m_ctx), 3, 0);
    m_thread = std::thread([this] { run(); });
    return true;
}

void Server::run()
{
    if (m_tcp && modbus_tcp_accept(c(m_ctx), &m_listen) < 0)
        return;
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        const int rc = modbus_receive(c(m_ctx), query);
        // A result of 0 is a request for another slave on the serial line, which is skipped. -1
        // covers a closed connection and the indication timeout, and ends the thread.
        if (rc > 0)
            modbus_reply(c(m_ctx), query, rc, static_cast<modbus_mapping_t*>(m_map));
        else if (rc == -1)
            break;
    }
}

// The shutdown reaches only a waiting accept. With a client connected, the join lasts until that
// client leaves or the indication timeout passes. The context and map are freed after the join
// because run() uses both, and the reset members make a second call harmless.
void Server::stop()
{
    if (m_listen >= 0)
        ::shutdown(m_listen, SHUT_RDWR); // wakes an accept still waiting
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
    closeAndFree(m_ctx);
    m_ctx = nullptr;
    modbus_mapping_free(static_cast<modbus_mapping_t*>(m_map));
    m_map = nullptr;
}

} // namespace libmodbuspeer
