// Fuzz entry: the Modbus slave's reading of a request and its answer from a register mapping,
// on every back end (RTU over TCP, TCP, ASCII, RTU).
//
// Input: byte 0 the back end (0 RTU over TCP, 1 TCP, 2 ASCII, 3 RTU; taken modulo 4); the rest
// is what the line delivers before it closes, read as the slave with address 1 reads it. A
// request taken is answered from a mapping of 32 bits, input bits, registers and input registers
// at address 0 (the answer goes to no line), and with an exception. A request to another slave
// is read again from the same bytes, as the reply to ignore and then as the next request.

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > size_t(tarl::modbusdetail::kMaxFedBytes) + 1)
        return 0;
    static modbus_mapping_t* const mapping = modbus_mapping_new(32, 32, 32, 32);
    require(mapping != nullptr);

    modbus_t* ctx = modbusfuzz::newContext(data[0]);
    require(ctx != nullptr);
    // Exactly the size a slave gives, so that a write past it is caught.
    std::vector<uint8_t> req(MODBUS_MAX_ADU_LENGTH);
    const QByteArray line = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), int(size - 1));
    int rc = tarl::modbusdetail::indicationFromBytes(ctx, line, req.data());
    require(rc >= -1 && rc <= MODBUS_MAX_ADU_LENGTH);
    // A request to another slave is followed by its reply, which a serial slave reads and drops
    // before the next request: the same bytes stand for both.
    for (int again = 0; rc == 0 && again < 2; ++again) {
        rc = tarl::modbusdetail::indicationFromBytes(ctx, line, req.data());
        require(rc >= -1 && rc <= MODBUS_MAX_ADU_LENGTH);
    }
    if (rc > 0) {
        require(rc > ctx->backend->header_length);
        // The answer is built in full; sending it fails, as the context has no line.
        modbus_reply(ctx, req.data(), rc, mapping);
        modbus_reply_exception(ctx, req.data(), MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS);
    }
    require(ctx->s == -1);
    modbus_free(ctx);
    return 0;
}
