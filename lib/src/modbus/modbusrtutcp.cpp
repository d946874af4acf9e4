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
    rtuBuildResponseBasis,
    rtuPrepareResponseTid,
    rtuSendMsgPre,
    tcpSend,
    serialReceive,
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
    return newTcpContext(ip, port, &rtuTcpBackend);
}
