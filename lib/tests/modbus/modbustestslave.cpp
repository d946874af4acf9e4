// A Modbus slave built on libmodbus's server, the independent peer of the
// master's tests. It serves 1000 holding registers (register i holds
// 0x1000 + i) and answers reads at a few addresses with faults:
//   900  reply with a broken CRC (RTU)
//   901  reply from the next slave address (RTU)
//   902  no reply
//   903  reply with another transaction id (TCP)
// Addresses past the map get libmodbus's own exception reply.
//
//   modbustestslave tcp                 listen on 127.0.0.1, print "PORT <n>"
//   modbustestslave rtu <device> <id>   serve on a serial device, print "READY"
//
// It links libmodbus only; the master under test lives in another process.

#include <modbus.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRegisters = 1000;
constexpr int kFaultBadCrc = 900;
constexpr int kFaultWrongSlave = 901;
constexpr int kFaultSilent = 902;
constexpr int kFaultTransactionId = 903;

uint16_t crc16(const std::vector<uint8_t>& bytes)
{
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return crc;
}

void writeRaw(modbus_t* ctx, const std::vector<uint8_t>& frame)
{
    const ssize_t n = write(modbus_get_socket(ctx), frame.data(), frame.size());
    (void)n;
}

// Handles one request; false when libmodbus's own reply should be sent.
bool fault(modbus_t* ctx, bool rtu, const uint8_t* query, modbus_mapping_t* map)
{
    const int offset = modbus_get_header_length(ctx);
    if (query[offset] != 0x03)
        return false;
    const int addr = (query[offset + 1] << 8) | query[offset + 2];
    const int nb = (query[offset + 3] << 8) | query[offset + 4];
    if (addr < kFaultBadCrc || addr > kFaultTransactionId || addr + nb > kRegisters)
        return false;
    if (addr == kFaultSilent)
        return true;

    std::vector<uint8_t> pdu = {0x03, uint8_t(2 * nb)};
    for (int i = 0; i < nb; ++i) {
        pdu.push_back(uint8_t(map->tab_registers[addr + i] >> 8));
        pdu.push_back(uint8_t(map->tab_registers[addr + i] & 0xFF));
    }
    if (rtu) {
        if (addr != kFaultBadCrc && addr != kFaultWrongSlave)
            return false;
        std::vector<uint8_t> frame = {uint8_t(addr == kFaultWrongSlave ? query[0] + 1 : query[0])};
        frame.insert(frame.end(), pdu.begin(), pdu.end());
        uint16_t crc = crc16(frame);
        if (addr == kFaultBadCrc)
            crc ^= 0xFFFF;
        frame.push_back(uint8_t(crc & 0xFF));
        frame.push_back(uint8_t(crc >> 8));
        writeRaw(ctx, frame);
        return true;
    }
    if (addr != kFaultTransactionId)
        return false;
    const int length = int(pdu.size()) + 1;
    std::vector<uint8_t> frame = {
        query[0], uint8_t(query[1] + 1), 0, 0, uint8_t(length >> 8), uint8_t(length & 0xFF), query[6]};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    writeRaw(ctx, frame);
    return true;
}

void serve(modbus_t* ctx, bool rtu, modbus_mapping_t* map)
{
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        const int rc = modbus_receive(ctx, query);
        if (rc > 0) {
            if (!fault(ctx, rtu, query, map))
                modbus_reply(ctx, query, rc, map);
        }
        else if (rc == -1 && !rtu) {
            return; // the connection ended
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Never outlive the test that started us.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setvbuf(stdout, nullptr, _IONBF, 0);

    modbus_mapping_t* map = modbus_mapping_new(0, 0, kRegisters, 0);
    for (int i = 0; i < kRegisters; ++i)
        map->tab_registers[i] = uint16_t(0x1000 + i);

    if (argc == 2 && strcmp(argv[1], "tcp") == 0) {
        modbus_t* ctx = modbus_new_tcp("127.0.0.1", 0);
        int server = modbus_tcp_listen(ctx, 1);
        if (server < 0) {
            fprintf(stderr, "listen: %s\n", modbus_strerror(errno));
            return 1;
        }
        struct sockaddr_in addr;
        socklen_t len = sizeof addr;
        getsockname(server, reinterpret_cast<struct sockaddr*>(&addr), &len);
        printf("PORT %d\n", ntohs(addr.sin_port));
        for (;;) {
            if (modbus_tcp_accept(ctx, &server) < 0)
                return 1;
            serve(ctx, false, map);
            close(modbus_get_socket(ctx));
        }
    }
    if (argc == 4 && strcmp(argv[1], "rtu") == 0) {
        modbus_t* ctx = modbus_new_rtu(argv[2], 38400, 'N', 8, 1);
        if (!ctx || modbus_set_slave(ctx, atoi(argv[3])) != 0 || modbus_connect(ctx) != 0) {
            fprintf(stderr, "rtu: %s\n", modbus_strerror(errno));
            return 1;
        }
        printf("READY\n");
        serve(ctx, true, map);
    }
    fprintf(stderr, "usage: %s tcp | rtu <device> <slave>\n", argv[0]);
    return 2;
}
