// Fuzz entry: the Modbus master's reading of a reply, on every back end (RTU over TCP, TCP,
// ASCII, RTU), checked against the request it answers.
//
// Input: byte 0 the back end (0 RTU over TCP, 1 TCP, 2 ASCII, 3 RTU; taken modulo 4), byte 1 the
// function of the request (1, 2, 3, 4, 5, 6, 15, 16, 17, 22 or 23; another byte picks one of
// these), bytes 2-3 its address, bytes 4-5 its quantity or value (the and mask of 22, the read
// quantity of 23), bytes 6-7 the or mask of 22 or the write quantity of 23, all high byte
// first. The request is built as the master builds it for slave 1 (TCP transaction id 1); the
// rest of the input is what the line delivers before it closes. A reply taken must confirm
// exactly what was asked, and the data the master copies out of it must lie within it.

#include "modbus/modbus_p.h"
#include "modbuscontexts.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

const uint8_t kFunctions[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0F, 0x10, 0x11, 0x16, 0x17};

int pickFunction(uint8_t b)
{
    for (uint8_t f : kFunctions)
        if (f == b)
            return f;
    return kFunctions[b % sizeof kFunctions];
}

int word(const uint8_t* p)
{
    return (p[0] << 8) | p[1];
}

bool inRange(int nb, int max)
{
    return nb >= 1 && nb <= max;
}

// Builds the request as the master's functions do; its length, or 0 where the master would
// refuse to send it.
int buildRequest(modbus_t* ctx, int function, int addr, int nb, int second, uint8_t* req)
{
    const modbus_backend_t* be = ctx->backend;
    int n;
    switch (function) {
    case 0x01:
    case 0x02:
        if (!inRange(nb, MODBUS_MAX_READ_BITS))
            return 0;
        return be->build_request_basis(ctx, function, addr, nb, req);
    case 0x03:
    case 0x04:
        if (!inRange(nb, MODBUS_MAX_READ_REGISTERS))
            return 0;
        return be->build_request_basis(ctx, function, addr, nb, req);
    case 0x05:
        return be->build_request_basis(ctx, function, addr, nb ? 0xFF00 : 0, req);
    case 0x06:
        return be->build_request_basis(ctx, function, addr, nb, req);
    case 0x0F: {
        if (!inRange(nb, MODBUS_MAX_WRITE_BITS))
            return 0;
        n = be->build_request_basis(ctx, function, addr, nb, req);
        const int bytes = nb / 8 + ((nb % 8) ? 1 : 0);
        req[n++] = uint8_t(bytes);
        for (int i = 0; i < bytes; ++i)
            req[n++] = 0x55;
        return n;
    }
    case 0x10:
        if (!inRange(nb, MODBUS_MAX_WRITE_REGISTERS))
            return 0;
        n = be->build_request_basis(ctx, function, addr, nb, req);
        req[n++] = uint8_t(nb * 2);
        for (int i = 0; i < nb * 2; ++i)
            req[n++] = uint8_t(i);
        return n;
    case 0x11:
        return be->build_request_basis(ctx, function, 0, 0, req) - 4;
    case 0x16:
        n = be->build_request_basis(ctx, function, addr, nb, req);
        req[n++] = uint8_t(second >> 8);
        req[n++] = uint8_t(second & 0xFF);
        return n;
    default: // 0x17: read nb at addr, write second registers at addr
        if (!inRange(nb, MODBUS_MAX_WR_READ_REGISTERS) || !inRange(second, MODBUS_MAX_WR_WRITE_REGISTERS))
            return 0;
        n = be->build_request_basis(ctx, function, addr, nb, req);
        req[n++] = uint8_t(addr >> 8);
        req[n++] = uint8_t(addr & 0xFF);
        req[n++] = uint8_t(second >> 8);
        req[n++] = uint8_t(second & 0xFF);
        req[n++] = uint8_t(second * 2);
        for (int i = 0; i < second * 2; ++i)
            req[n++] = uint8_t(i);
        return n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = 8;
    if (size < kHeader || size > size_t(tarl::modbusdetail::kMaxFedBytes) + kHeader)
        return 0;
    modbus_t* ctx = modbusfuzz::newContext(data[0]);
    require(ctx != nullptr);
    const int function = pickFunction(data[1]);
    const int addr = word(data + 2);
    const int nb = word(data + 4);
    const int second = word(data + 6);

    uint8_t req[MODBUS_MAX_ADU_LENGTH + 8];
    const int reqLength = buildRequest(ctx, function, addr, nb, second, req);
    if (reqLength > 0) {
        // Exactly the size the master gives, so that a read past it is caught.
        std::vector<uint8_t> rsp(MODBUS_MAX_ADU_LENGTH);
        const QByteArray line =
            QByteArray::fromRawData(reinterpret_cast<const char*>(data + kHeader), int(size - kHeader));
        const int rc = tarl::modbusdetail::confirmationFromBytes(ctx, req, line, rsp.data());
        const int offset = ctx->backend->header_length;
        const int checksum = ctx->backend->checksum_length;
        if (rc != -1) {
            switch (function) {
            case 0x01:
            case 0x02:
                require(rc == nb / 8 + ((nb % 8) ? 1 : 0));
                break;
            case 0x03:
            case 0x04:
            case 0x0F:
            case 0x10:
            case 0x17:
                require(rc == nb);
                break;
            case 0x11:
                require(rc >= 0 && offset + 2 + rc + checksum <= MODBUS_MAX_ADU_LENGTH);
                break;
            default:
                require(rc == 1);
            }
            // What the master copies out: the bits or registers after the byte count.
            unsigned sum = 0;
            if (function == 0x03 || function == 0x04 || function == 0x17 || function == 0x11 ||
                function == 0x01 || function == 0x02) {
                const int bytes = (function == 0x03 || function == 0x04 || function == 0x17) ? 2 * rc : rc;
                for (int i = 0; i < bytes; ++i)
                    sum += rsp.at(size_t(offset + 2 + i));
            }
            (void)sum;
        }
    }
    require(ctx->s == -1);
    modbus_free(ctx);
    return 0;
}
