// RTU frames carried unchanged on a TCP connection, as a serial-device server
// passes them to and from its serial line: RTU framing and CRC, TCP wire.

#include "modbus/modbus_p.h"

#include <cerrno>
#include <cstdlib>

using namespace tarl::modbusdetail;

namespace {

const modbus_backend_t rtuTcpBackend = {
    MODBUS_BACKEND_RTU_TCP,
    1,
    2,
    256,
    rtuSetSlave,
    rtuBuildRequestBasis,
    rtuSendMsgPre,
    tcpSend,
    tcpRecv,
    rtuCheckIntegrity,
    rtuPreCheckConfirmation,
    tcpConnect,
    tcpClose,
    tcpFlush,
    tcpSelect,
    tcpFree,
};

} // namespace

modbus_t* modbus_new_rtu_tcp(const char* ip, int port)
{
    auto* ctx = static_cast<modbus_t*>(calloc(1, sizeof(modbus_t)));
    auto* tcp = static_cast<modbus_tcp_t*>(calloc(1, sizeof(modbus_tcp_t)));
    if (!ctx || !tcp) {
        free(ctx);
        free(tcp);
        errno = ENOMEM;
        return nullptr;
    }
    initCommon(ctx);
    ctx->slave = MODBUS_TCP_SLAVE;
    ctx->backend = &rtuTcpBackend;
    ctx->backend_data = tcp;
    if (ip) {
        if (!copyIp(tcp, ip)) {
            free(tcp);
            free(ctx);
            errno = EINVAL;
            return nullptr;
        }
    }
    else {
        tcp->ip[0] = '0';
    }
    tcp->port = port;
    tcp->t_id = 0;
    return ctx;
}
