// The master's requests: one request out, its confirmation read and checked
// against it, the data handed back.

#include "modbus/modbus_p.h"

#include <cerrno>
#include <cstring>

using namespace tarl::modbusdetail;

namespace {

// A master is sent nothing unasked: what waits before a request is a reply that came after its
// request had timed out. Read now, it would pass for the reply to this request: with RTU and
// ASCII frames, which carry no transaction id, as the data of another address when of the same
// shape; with TCP, as a wrong transaction, and so every reply after it, one behind.
void dropStaleInput(modbus_t* ctx)
{
    if (ctx->s < 0)
        return;
    switch (ctx->backend->backend_type) {
    case MODBUS_BACKEND_RTU:
        serialDropInput(ctx);
        break;
    case MODBUS_BACKEND_ASCII:
        asciiDropInput(ctx);
        break;
    default: {
        const int stale = tcpDropInput(ctx);
        if (stale > 0 && ctx->debug)
            debugPrint("Bytes flushed (%d)\n", stale);
    }
    }
}

// Sends a built request and reads and checks its confirmation into rsp.
// The checked quantity, or -1.
int transact(modbus_t* ctx, uint8_t* req, int req_length, uint8_t* rsp)
{
    dropStaleInput(ctx);
    if (sendMsg(ctx, req, req_length) <= 0)
        return -1;
    return receiveConfirmation(ctx, req, rsp);
}

// Builds a request of the basis alone (function, address, quantity or value) and transacts it.
int transactBasis(modbus_t* ctx, int function, int addr, int nb, uint8_t* rsp)
{
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    const int req_length = ctx->backend->build_request_basis(ctx, function, addr, nb, req);
    return transact(ctx, req, req_length, rsp);
}

// No context, a quantity below 1 or above the limit, or an address outside 16 bits,
// cannot be put into a request; it would go out wrapped and address other
// data.
bool checkRange(modbus_t* ctx, int addr, int nb, int max, const void* buffer, const char* what, bool write = false)
{
    if (!ctx) {
        errno = EINVAL;
        return false;
    }
    if (nb > max) {
        if (ctx->debug && write)
            debugPrint("ERROR Trying to write to too many %s (%d > %d)\n", what, nb, max);
        else if (ctx->debug)
            debugPrint("ERROR Too many %s requested (%d > %d)\n", what, nb, max);
        errno = EMBMDATA;
        return false;
    }
    if (nb < 1 || !buffer || addr < 0 || addr > 0xFFFF) {
        errno = EINVAL;
        return false;
    }
    return true;
}

int readBits(modbus_t* ctx, int function, int addr, int nb, uint8_t* dest)
{
    if (!checkRange(ctx, addr, nb, MODBUS_MAX_READ_BITS, dest, "bits"))
        return -1;
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    if (transactBasis(ctx, function, addr, nb, rsp) == -1)
        return -1;
    const int offset = ctx->backend->header_length + 2;
    for (int i = 0; i < nb; ++i)
        dest[i] = (rsp[offset + i / 8] >> (i % 8)) & 1;
    return nb;
}

int readRegisters(modbus_t* ctx, int function, int addr, int nb, uint16_t* dest)
{
    if (!checkRange(ctx, addr, nb, MODBUS_MAX_READ_REGISTERS, dest, "registers"))
        return -1;
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    const int rc = transactBasis(ctx, function, addr, nb, rsp);
    if (rc == -1)
        return -1;
    const int offset = ctx->backend->header_length;
    for (int i = 0; i < rc; ++i)
        dest[i] = uint16_t((rsp[offset + 2 + 2 * i] << 8) | rsp[offset + 3 + 2 * i]);
    return rc;
}

int writeSingle(modbus_t* ctx, int function, int addr, int value)
{
    if (!ctx || addr < 0 || addr > 0xFFFF) {
        errno = EINVAL;
        return -1;
    }
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    return transactBasis(ctx, function, addr, value, rsp);
}

} // namespace

int modbus_read_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest)
{
    return readBits(ctx, MODBUS_FC_READ_COILS, addr, nb, dest);
}

int modbus_read_input_bits(modbus_t* ctx, int addr, int nb, uint8_t* dest)
{
    return readBits(ctx, MODBUS_FC_READ_DISCRETE_INPUTS, addr, nb, dest);
}

int modbus_read_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest)
{
    return readRegisters(ctx, MODBUS_FC_READ_HOLDING_REGISTERS, addr, nb, dest);
}

int modbus_read_input_registers(modbus_t* ctx, int addr, int nb, uint16_t* dest)
{
    return readRegisters(ctx, MODBUS_FC_READ_INPUT_REGISTERS, addr, nb, dest);
}

int modbus_write_bit(modbus_t* ctx, int coil_addr, int status)
{
    return writeSingle(ctx, MODBUS_FC_WRITE_SINGLE_COIL, coil_addr, status ? 0xFF00 : 0);
}

int modbus_write_register(modbus_t* ctx, int reg_addr, const uint16_t value)
{
    return writeSingle(ctx, MODBUS_FC_WRITE_SINGLE_REGISTER, reg_addr, value);
}

int modbus_write_bits(modbus_t* ctx, int addr, int nb, const uint8_t* data)
{
    if (!checkRange(ctx, addr, nb, MODBUS_MAX_WRITE_BITS, data, "bits", true))
        return -1;
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length = ctx->backend->build_request_basis(ctx, MODBUS_FC_WRITE_MULTIPLE_COILS, addr, nb, req);
    const int bytes = nb / 8 + ((nb % 8) ? 1 : 0);
    req[req_length++] = uint8_t(bytes);
    for (int i = 0; i < bytes; ++i) {
        uint8_t b = 0;
        for (int bit = 0; bit < 8 && i * 8 + bit < nb; ++bit)
            if (data[i * 8 + bit])
                b |= uint8_t(1 << bit);
        req[req_length++] = b;
    }
    return transact(ctx, req, req_length, rsp);
}

int modbus_write_registers(modbus_t* ctx, int addr, int nb, const uint16_t* data)
{
    if (!checkRange(ctx, addr, nb, MODBUS_MAX_WRITE_REGISTERS, data, "registers", true))
        return -1;
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length =
        ctx->backend->build_request_basis(ctx, MODBUS_FC_WRITE_MULTIPLE_REGISTERS, addr, nb, req);
    req[req_length++] = uint8_t(nb * 2);
    for (int i = 0; i < nb; ++i) {
        req[req_length++] = uint8_t(data[i] >> 8);
        req[req_length++] = uint8_t(data[i] & 0xFF);
    }
    return transact(ctx, req, req_length, rsp);
}

int modbus_mask_write_register(modbus_t* ctx, int addr, uint16_t and_mask, uint16_t or_mask)
{
    if (!ctx || addr < 0 || addr > 0xFFFF) {
        errno = EINVAL;
        return -1;
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    // The basis carries the and mask where other requests carry a quantity.
    int req_length = ctx->backend->build_request_basis(ctx, MODBUS_FC_MASK_WRITE_REGISTER, addr, and_mask, req);
    req[req_length++] = uint8_t(or_mask >> 8);
    req[req_length++] = uint8_t(or_mask & 0xFF);
    return transact(ctx, req, req_length, rsp) == -1 ? -1 : 1;
}

int modbus_write_and_read_registers(modbus_t* ctx, int write_addr, int write_nb, const uint16_t* src,
                                    int read_addr, int read_nb, uint16_t* dest)
{
    if (!checkRange(ctx, write_addr, write_nb, MODBUS_MAX_WR_WRITE_REGISTERS, src, "registers", true) ||
        !checkRange(ctx, read_addr, read_nb, MODBUS_MAX_WR_READ_REGISTERS, dest, "registers"))
        return -1;
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int req_length =
        ctx->backend->build_request_basis(ctx, MODBUS_FC_WRITE_AND_READ_REGISTERS, read_addr, read_nb, req);
    req[req_length++] = uint8_t(write_addr >> 8);
    req[req_length++] = uint8_t(write_addr & 0xFF);
    req[req_length++] = uint8_t(write_nb >> 8);
    req[req_length++] = uint8_t(write_nb & 0xFF);
    req[req_length++] = uint8_t(write_nb * 2);
    for (int i = 0; i < write_nb; ++i) {
        req[req_length++] = uint8_t(src[i] >> 8);
        req[req_length++] = uint8_t(src[i] & 0xFF);
    }
    const int rc = transact(ctx, req, req_length, rsp);
    if (rc == -1)
        return -1;
    const int offset = ctx->backend->header_length;
    for (int i = 0; i < rc; ++i)
        dest[i] = uint16_t((rsp[offset + 2 + 2 * i] << 8) | rsp[offset + 3 + 2 * i]);
    return rc;
}

int modbus_report_slave_id(modbus_t* ctx, int max_dest, uint8_t* dest)
{
    if (!ctx || max_dest < 0 || (max_dest > 0 && !dest)) {
        errno = EINVAL;
        return -1;
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    // The request is the function code alone: the basis without address and quantity.
    const int req_length = ctx->backend->build_request_basis(ctx, MODBUS_FC_REPORT_SLAVE_ID, 0, 0, req) - 4;
    const int rc = transact(ctx, req, req_length, rsp);
    if (rc == -1)
        return -1;
    const int offset = ctx->backend->header_length + 2;
    for (int i = 0; i < rc && i < max_dest; ++i)
        dest[i] = rsp[offset + i];
    return rc;
}

int modbus_send_raw_request(modbus_t* ctx, const uint8_t* raw_req, int raw_req_length)
{
    if (!ctx || !raw_req) {
        errno = EINVAL;
        return -1;
    }
    if (raw_req_length < 2 || raw_req_length > MODBUS_MAX_PDU_LENGTH + 1) {
        // Slave address and function code at least; at most a whole PDU.
        errno = EINVAL;
        return -1;
    }
    uint8_t req[MODBUS_MAX_ADU_LENGTH];
    const modbus_sft_t sft = {raw_req[0], raw_req[1], 0};
    int req_length = ctx->backend->build_response_basis(&sft, req);
    memcpy(req + req_length, raw_req + 2, size_t(raw_req_length - 2));
    req_length += raw_req_length - 2;
    return sendMsg(ctx, req, req_length);
}

int modbus_receive_confirmation(modbus_t* ctx, uint8_t* rsp)
{
    if (!ctx || !rsp) {
        errno = EINVAL;
        return -1;
    }
    return receiveMsg(ctx, rsp, MSG_CONFIRMATION);
}
