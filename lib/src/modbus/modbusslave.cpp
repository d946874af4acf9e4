// The slave side: requests received, answered from a register mapping or
// with an exception.

#include "modbus/modbus_p.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

using namespace tarl::modbusdetail;

namespace {

// Identification a slave reports with function 17, after its address and
// the run indicator.
constexpr char kSlaveIdText[] = "Tarn";
// The protocol's value for a device that is running.
constexpr uint8_t kRunIndicatorOn = 0xFF;

// Tells where the broadcast rule holds. RTU over TCP counts as serial, since its frames may go on
// to a shared line; on plain TCP address 0 is commonly used for the device at the other end and
// gets its answer.
bool serialLine(const modbus_t* ctx)
{
    return ctx->backend->backend_type != MODBUS_BACKEND_TCP;
}

// Builds an exception reply in rsp and returns its length; sending is left to the caller. The text
// in why is for the debug output only and may be null.
int exceptionResponse(modbus_t* ctx, const modbus_sft_t& sft, int code, uint8_t* rsp, const char* why)
{
    if (ctx->debug && why)
        debugPrint("%s", why);
    modbus_sft_t esft = sft;
    // The high bit marks an exception, so function 3 comes back as 0x83. The change is made on a
    // copy, and the caller's sft keeps the original function.
    esft.function = sft.function + 0x80;
    int length = ctx->backend->build_response_basis(&esft, rsp);
    rsp[length++] = uint8_t(code);
    return length;
}

int getWord(const uint8_t* p)
{
    return (p[0] << 8) | p[1];
}

} // namespace

namespace tarl {
namespace modbusdetail {

// On a shared line a slave also hears the requests to other slaves and their replies. The two look
// different, so confirmation_to_ignore remembers between calls which one comes next. A return of 0
// means there is nothing to answer, and the caller should just receive again.
int serialReceive(modbus_t* ctx, uint8_t* req)
{
    if (ctx->confirmation_to_ignore) {
        // The result is not looked at. Even when the other slave stays silent and the read fails,
        // the flag is cleared, so the next call waits for a request again.
        receiveMsg(ctx, req, MSG_CONFIRMATION);
        ctx->confirmation_to_ignore = false;
        if (ctx->debug)
            debugPrint("Confirmation to ignore\n");
        return 0;
    }
    const int rc = receiveMsg(ctx, req, MSG_INDICATION);
    if (rc == 0) {
        // A request to another slave: its reply follows on the line.
        ctx->confirmation_to_ignore = true;
    }
    return rc;
}

// A TCP connection brings no replies of other slaves, so there is no frame to skip and no state to
// keep.
int tcpReceive(modbus_t* ctx, uint8_t* req)
{
    return receiveMsg(ctx, req, MSG_INDICATION);
}

} // namespace modbusdetail
} // namespace tarl

modbus_mapping_t* modbus_mapping_new_start_address(unsigned int start_bits, unsigned int nb_bits,
                                                   unsigned int start_input_bits, unsigned int nb_input_bits,
                                                   unsigned int start_registers, unsigned int nb_registers,
                                                   unsigned int start_input_registers,
                                                   unsigned int nb_input_registers)
{
    // Addresses are 16 bits wide; a table reaching past them could never be read whole.
    constexpr unsigned int kAddressSpace = 0x10000;
    // The sum is one past the last address, so it may equal the limit: start 0xFFFF with one entry
    // fits, with two it does not.
    if (start_bits + nb_bits > kAddressSpace || start_input_bits + nb_input_bits > kAddressSpace ||
        start_registers + nb_registers > kAddressSpace ||
        start_input_registers + nb_input_registers > kAddressSpace) {
        errno = EINVAL;
        return nullptr;
    }
    // Zeroed memory leaves the four table pointers null. modbus_mapping_free relies on that when a
    // later allocation fails, and a table without entries keeps its null pointer.
    auto* map = static_cast<modbus_mapping_t*>(calloc(1, sizeof(modbus_mapping_t)));
    if (!map) {
        errno = ENOMEM;
        return nullptr;
    }
    map->nb_bits = int(nb_bits);
    map->start_bits = int(start_bits);
    map->nb_input_bits = int(nb_input_bits);
    map->start_input_bits = int(start_input_bits);
    map->nb_registers = int(nb_registers);
    map->start_registers = int(start_registers);
    map->nb_input_registers = int(nb_input_registers);
    map->start_input_registers = int(start_input_registers);
    bool ok = true;
    // Empty tables are skipped because calloc may return null for a size of zero, which would look
    // like a failure here. Once one allocation has failed, the short circuit keeps the rest from
    // being tried.
    if (nb_bits)
        ok = ok && (map->tab_bits = static_cast<uint8_t*>(calloc(nb_bits, 1)));
    if (nb_input_bits)
        ok = ok && (map->tab_input_bits = static_cast<uint8_t*>(calloc(nb_input_bits, 1)));
    if (nb_registers)
        ok = ok && (map->tab_registers = static_cast<uint16_t*>(calloc(nb_registers, sizeof(uint16_t))));
    if (nb_input_registers)
        ok = ok &&
             (map->tab_input_registers = static_cast<uint16_t*>(calloc(nb_input_registers, sizeof(uint16_t))));
    if (!ok) {
        // Frees whichever tables were allocated; errno is set afterwards so that ENOMEM is what
        // the caller sees.
        modbus_mapping_free(map);
        errno = ENOMEM;
        return nullptr;
    }
    return map;
}

modbus_mapping_t* modbus_mapping_new(int nb_bits, int nb_input_bits, int nb_registers, int nb_input_registers)
{
    // Checked before the conversion to unsigned, where -1 would turn into a huge count.
    if (nb_bits < 0 || nb_input_bits < 0 || nb_registers < 0 || nb_input_registers < 0) {
        errno = EINVAL;
        return nullptr;
    }
    return modbus_mapping_new_start_address(0, unsigned(nb_bits), 0, unsigned(nb_input_bits), 0,
                                            unsigned(nb_registers), 0, unsigned(nb_input_registers));
}

void modbus_mapping_free(modbus_mapping_t* mb_mapping)
{
    if (!mb_mapping)
        return;
    // The tables go before the structure that holds their pointers; free ignores those that are
    // null.
    free(mb_mapping->tab_input_registers);
    free(mb_mapping->tab_registers);
    free(mb_mapping->tab_input_bits);
    free(mb_mapping->tab_bits);
    free(mb_mapping);
}

int modbus_receive(modbus_t* ctx, uint8_t* req)
{
    if (!ctx || !req) {
        errno = EINVAL;
        return -1;
    }
    // On the serial back ends 0 means the frame was not for this slave; it must not be handed on
    // as a length, and modbus_reply refuses it.
    return ctx->backend->receive(ctx, req);
}

// Carries out one request on the mapping and sends the reply. A request that is malformed or out
// of range is answered with an exception, and that still returns what sendMsg gives; -1 is for bad
// arguments or a failed send. The tables are changed in place, without any locking here.
int modbus_reply(modbus_t* ctx, const uint8_t* req, int req_length, modbus_mapping_t* mb_mapping)
{
    if (!ctx || !req || !mb_mapping) {
        errno = EINVAL;
        return -1;
    }
    const int offset = ctx->backend->header_length;
    // The function code must be there. The upper limit lets the branches that echo the request
    // copy it into rsp, which has just that size.
    if (req_length < offset + 1 || req_length > MODBUS_MAX_ADU_LENGTH) {
        errno = EINVAL;
        return -1;
    }
    // The address byte stands directly before the function code; with RTU these are bytes 0 and 1.
    const int slave = req[offset - 1];
    const int function = req[offset];
    modbus_sft_t sft;
    sft.slave = slave;
    sft.function = function;
    // Must come before the first use of present(): it takes the checksum off req_length, and
    // without that the CRC bytes would count as data fields.
    sft.t_id = ctx->backend->prepare_response_tid(req, &req_length);

    // Every field read below must lie within the request as received.
    auto present = [&](int bytes) { return req_length >= offset + 1 + bytes; };

    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    int rsp_length = 0;
    // A missing address reads as 0, which is harmless: each branch that uses the address also
    // refuses a request too short for its fields.
    const int address = present(2) ? getWord(req + offset + 1) : 0;

    switch (function) {
    case MODBUS_FC_READ_COILS:
    case MODBUS_FC_READ_DISCRETE_INPUTS: {
        const bool coils = function == MODBUS_FC_READ_COILS;
        const uint8_t* tab = coils ? mb_mapping->tab_bits : mb_mapping->tab_input_bits;
        const int start = coils ? mb_mapping->start_bits : mb_mapping->start_input_bits;
        const int size = coils ? mb_mapping->nb_bits : mb_mapping->nb_input_bits;
        const int nb = present(4) ? getWord(req + offset + 3) : 0;
        // Turns the address on the wire into a table index. With a start of 100, address 103 is
        // entry 3 and address 99 gives -1, which is refused below.
        const int mapping_address = address - start;
        // The quantity is judged before the address, so a request wrong in both is answered with
        // an illegal value. A missing quantity was read as 0 and ends here too.
        if (nb < 1 || nb > MODBUS_MAX_READ_BITS) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp,
                                           "Illegal nb of values in read bits\n");
        }
        else if (mapping_address < 0 || mapping_address + nb > size) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                           "Illegal data address in read bits\n");
        }
        else {
            rsp_length = ctx->backend->build_response_basis(&sft, rsp);
            // Rounded up to whole bytes: 10 bits need 2.
            const int bytes = nb / 8 + ((nb % 8) ? 1 : 0);
            rsp[rsp_length++] = uint8_t(bytes);
            for (int i = 0; i < bytes; ++i) {
                uint8_t b = 0;
                // The first bit goes into the lowest place, so 1, 0, 1 gives 0x05. The second
                // condition stops at nb, which leaves the unused high bits of the last byte 0 and
                // keeps the read inside the table.
                for (int bit = 0; bit < 8 && i * 8 + bit < nb; ++bit)
                    if (tab[mapping_address + i * 8 + bit])
                        b |= uint8_t(1 << bit);
                rsp[rsp_length++] = b;
            }
        }
        break;
    }
    case MODBUS_FC_READ_HOLDING_REGISTERS:
    case MODBUS_FC_READ_INPUT_REGISTERS: {
        const bool holding = function == MODBUS_FC_READ_HOLDING_REGISTERS;
        const uint16_t* tab = holding ? mb_mapping->tab_registers : mb_mapping->tab_input_registers;
        const int start = holding ? mb_mapping->start_registers : mb_mapping->start_input_registers;
        const int size = holding ? mb_mapping->nb_registers : mb_mapping->nb_input_registers;
        const int nb = present(4) ? getWord(req + offset + 3) : 0;
        const int mapping_address = address - start;
        if (nb < 1 || nb > MODBUS_MAX_READ_REGISTERS) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp,
                                           "Illegal nb of values in read registers\n");
        }
        else if (mapping_address < 0 || mapping_address + nb > size) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                           "Illegal data address in read registers\n");
        }
        else {
            rsp_length = ctx->backend->build_response_basis(&sft, rsp);
            // The count is a single byte, so the limit on nb must never be raised above 127
            // registers.
            rsp[rsp_length++] = uint8_t(nb * 2);
            for (int i = 0; i < nb; ++i) {
                rsp[rsp_length++] = uint8_t(tab[mapping_address + i] >> 8);
                rsp[rsp_length++] = uint8_t(tab[mapping_address + i] & 0xFF);
            }
        }
        break;
    }
    case MODBUS_FC_WRITE_SINGLE_COIL: {
        const int mapping_address = address - mb_mapping->start_bits;
        // Two bytes can never give -1, so a request without a value fails the value check below.
        const int data = present(4) ? getWord(req + offset + 3) : -1;
        if (mapping_address < 0 || mapping_address >= mb_mapping->nb_bits) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                           "Illegal data address in write bit\n");
        }
        else if (data != 0xFF00 && data != 0) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp,
                                           "Illegal data value in write bit\n");
        }
        else {
            mb_mapping->tab_bits[mapping_address] = data ? ON : OFF;
            // The reply to a single write is the request itself. req_length no longer includes the
            // checksum, so a fresh one can be appended when it is sent.
            memcpy(rsp, req, size_t(req_length));
            rsp_length = req_length;
        }
        break;
    }
    case MODBUS_FC_WRITE_SINGLE_REGISTER: {
        const int mapping_address = address - mb_mapping->start_registers;
        // Any 16-bit value is valid for a register, so only the address and the presence of the
        // value are checked.
        if (!present(4) || mapping_address < 0 || mapping_address >= mb_mapping->nb_registers) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                           "Illegal data address in write register\n");
        }
        else {
            mb_mapping->tab_registers[mapping_address] = uint16_t(getWord(req + offset + 3));
            memcpy(rsp, req, size_t(req_length));
            rsp_length = req_length;
        }
        break;
    }
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS: {
        const bool coils = function == MODBUS_FC_WRITE_MULTIPLE_COILS;
        const int nb = present(4) ? getWord(req + offset + 3) : 0;
        const int byte_count = present(5) ? req[offset + 5] : -1;
        // Ten coils need 2 bytes, ten registers 20.
        const int expected_bytes = coils ? nb / 8 + ((nb % 8) ? 1 : 0) : nb * 2;
        const int max = coils ? MODBUS_MAX_WRITE_BITS : MODBUS_MAX_WRITE_REGISTERS;
        const int mapping_address = address - (coils ? mb_mapping->start_bits : mb_mapping->start_registers);
        const int size = coils ? mb_mapping->nb_bits : mb_mapping->nb_registers;
        // Quantity, byte count and the bytes received must all agree. A missing byte count is -1
        // and cannot match, as nb is at least 1 by then, so the last test sees only a real count.
        if (nb < 1 || nb > max || byte_count != expected_bytes || !present(5 + byte_count)) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp,
                                           "Illegal number of values in write multiple\n");
        }
        else if (mapping_address < 0 || mapping_address + nb > size) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                           "Illegal data address in write multiple\n");
        }
        else {
            // The data follows the function code, two bytes of address, two of quantity and one of
            // byte count.
            const uint8_t* data = req + offset + 6;
            if (coils)
                modbus_set_bits_from_bytes(mb_mapping->tab_bits, mapping_address, unsigned(nb), data);
            else
                for (int i = 0; i < nb; ++i)
                    mb_mapping->tab_registers[mapping_address + i] = uint16_t(getWord(data + 2 * i));
            // Built anew and not echoed, because this reply leaves out the written data.
            rsp_length = ctx->backend->build_response_basis(&sft, rsp);
            memcpy(rsp + rsp_length, req + offset + 1, 4); // address and quantity
            rsp_length += 4;
        }
        break;
    }
    case MODBUS_FC_REPORT_SLAVE_ID: {
        rsp_length = ctx->backend->build_response_basis(&sft, rsp);
        // Keeps a place for the byte count, which is filled in once the end is known. It covers
        // the address, the run indicator and the text without its terminating zero: 1 + 1 + 4 = 6.
        const int byte_count_at = rsp_length++;
        rsp[rsp_length++] = uint8_t(ctx->slave);
        rsp[rsp_length++] = kRunIndicatorOn;
        memcpy(rsp + rsp_length, kSlaveIdText, sizeof kSlaveIdText - 1);
        rsp_length += int(sizeof kSlaveIdText - 1);
        rsp[byte_count_at] = uint8_t(rsp_length - byte_count_at - 1);
        break;
    }
    case MODBUS_FC_MASK_WRITE_REGISTER: {
        const int mapping_address = address - mb_mapping->start_registers;
        if (!present(6) || mapping_address < 0 || mapping_address >= mb_mapping->nb_registers) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                           "Illegal data address in mask write register\n");
        }
        else {
            const int and_mask = getWord(req + offset + 3);
            const int or_mask = getWord(req + offset + 5);
            uint16_t& reg = mb_mapping->tab_registers[mapping_address];
            // Bits set in and_mask keep their old value; the others are taken from or_mask. A
            // register of 0x1234 with and_mask 0xFF00 and or_mask 0x0056 becomes 0x1256.
            reg = uint16_t((reg & and_mask) | (or_mask & ~and_mask));
            memcpy(rsp, req, size_t(req_length));
            rsp_length = req_length;
        }
        break;
    }
    case MODBUS_FC_WRITE_AND_READ_REGISTERS: {
        // The address read at the top is the one to read from; the write address, its quantity,
        // the byte count and the values follow it.
        const int nb_read = present(4) ? getWord(req + offset + 3) : 0;
        const int write_address = present(6) ? getWord(req + offset + 5) : 0;
        const int nb_write = present(8) ? getWord(req + offset + 7) : 0;
        const int byte_count = present(9) ? req[offset + 9] : -1;
        const int read_mapping = address - mb_mapping->start_registers;
        const int write_mapping = write_address - mb_mapping->start_registers;
        // Both quantities and both ranges are checked before the first register is written, so a
        // refused request leaves the table unchanged.
        if (nb_write < 1 || nb_write > MODBUS_MAX_WR_WRITE_REGISTERS || nb_read < 1 ||
            nb_read > MODBUS_MAX_WR_READ_REGISTERS || byte_count != nb_write * 2 || !present(9 + byte_count)) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE, rsp,
                                           "Illegal nb of values in write and read registers\n");
        }
        else if (read_mapping < 0 || read_mapping + nb_read > mb_mapping->nb_registers || write_mapping < 0 ||
                 write_mapping + nb_write > mb_mapping->nb_registers) {
            rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS, rsp,
                                           "Illegal data address in write and read registers\n");
        }
        else {
            // Written first, so the read sees the new values.
            for (int i = 0; i < nb_write; ++i)
                mb_mapping->tab_registers[write_mapping + i] = uint16_t(getWord(req + offset + 10 + 2 * i));
            // From here on the reply has the form of a plain register read; the write is not
            // reported separately.
            rsp_length = ctx->backend->build_response_basis(&sft, rsp);
            rsp[rsp_length++] = uint8_t(nb_read * 2);
            for (int i = 0; i < nb_read; ++i) {
                rsp[rsp_length++] = uint8_t(mb_mapping->tab_registers[read_mapping + i] >> 8);
                rsp[rsp_length++] = uint8_t(mb_mapping->tab_registers[read_mapping + i] & 0xFF);
            }
        }
        break;
    }
    default:
        // No text is passed, because the message below also gives the function code.
        rsp_length = exceptionResponse(ctx, sft, MODBUS_EXCEPTION_ILLEGAL_FUNCTION, rsp, nullptr);
        if (ctx->debug)
            debugPrint("Unknown Modbus function code: 0x%X\n", function);
        break;
    }

    // A broadcast on a serial line is never answered: every slave would talk at once.
    if (serialLine(ctx) && slave == MODBUS_BROADCAST_ADDRESS)
        return 0;
    // A broadcast gets here only on plain TCP. On the other back ends its writes have been carried
    // out by now, and just the reply is left out.
    return sendMsg(ctx, rsp, rsp_length);
}

// Lets a caller refuse a request on its own grounds, without a mapping. No length is passed in, so
// req must reach at least to the function code.
int modbus_reply_exception(modbus_t* ctx, const uint8_t* req, unsigned int exception_code)
{
    if (!ctx || !req) {
        errno = EINVAL;
        return -1;
    }
    // Zero is not an exception code, and MODBUS_EXCEPTION_MAX itself is already outside the range.
    if (exception_code == 0 || exception_code >= MODBUS_EXCEPTION_MAX) {
        errno = EINVAL;
        return -1;
    }
    const int offset = ctx->backend->header_length;
    modbus_sft_t sft;
    sft.slave = req[offset - 1];
    sft.function = req[offset];
    // The request's length is not known here; only the transaction id matters.
    int dummy = offset + 1 + ctx->backend->checksum_length;
    // The call needs a length it can shorten. For RTU dummy goes from 1 + 1 + 2 = 4 down to 2, and
    // it is not read again.
    sft.t_id = ctx->backend->prepare_response_tid(req, &dummy);
    uint8_t rsp[MODBUS_MAX_ADU_LENGTH];
    const int rsp_length = exceptionResponse(ctx, sft, int(exception_code), rsp, nullptr);
    if (serialLine(ctx) && sft.slave == MODBUS_BROADCAST_ADDRESS)
        return 0;
    return sendMsg(ctx, rsp, rsp_length);
}
