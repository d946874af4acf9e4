/*
 * Keeps the outcome of an MXIO call and turns its return code into a name. checkStatus only stores
 * the code and reduces it to a status; checkError then works on the stored code, or on one passed
 * to its overload. Success clears the message and calls NoError; a failure is looked up in the
 * table, may call a hook, is traced and gives false.
 */
#include "moxastatus.h"

#include "moxatrace_p.h"

namespace moxa {

namespace {

// Which virtual a failure code triggers. Only 2001 and 2005 have one; SIO_TIME_OUT (3002), for
// example, is named and traced but calls no hook.
enum class Hook { None, Timeout, Disconnect };

struct CodeName {
    int code;
    const char* name;
    Hook hook;
};

// The return codes of the MXIO library and the names they are reported by.
constexpr CodeName kCodeNames[] = {
    {1001, "ILLEGAL_FUNCTION", Hook::None},
    {1002, "ILLEGAL_DATA_ADDRESS", Hook::None},
    {1003, "ILLEGAL_DATA_VALUE", Hook::None},
    {1004, "SLAVE_DEVICE_FAILURE", Hook::None},
    {1006, "SLAVE_DEVICE_BUSY", Hook::None},
    {2001, "EIO_TIME_OUT", Hook::Timeout},
    {2002, "EIO_INIT_SOCKETS_FAIL", Hook::None},
    {2003, "EIO_CREATING_SOCKET_ERROR", Hook::None},
    {2004, "EIO_RESPONSE_BAD", Hook::None},
    {2005, "EIO_SOCKET_DISCONNECT", Hook::Disconnect},
    {2006, "PROTOCOL_TYPE_ERROR", Hook::None},
    {3001, "SIO_OPEN_FAIL", Hook::None},
    {3002, "SIO_TIME_OUT", Hook::None},
    {3003, "SIO_CLOSE_FAIL", Hook::None},
    {3004, "SIO_PURGE_COMM_FAIL", Hook::None},
    {3005, "SIO_FLUSH_FILE_BUFFERS_FAIL", Hook::None},
    {3006, "SIO_GET_COMM_STATE_FAIL", Hook::None},
    {3007, "SIO_SET_COMM_STATE_FAIL", Hook::None},
    {3008, "SIO_SETUP_COMM_FAIL", Hook::None},
    {3009, "SIO_SET_COMM_TIME_OUT_FAIL", Hook::None},
    {3010, "SIO_CLEAR_COMM_FAIL", Hook::None},
    {3011, "SIO_RESPONSE_BAD", Hook::None},
    {3012, "SIO_TRANSMISSION_MODE_ERROR", Hook::None},
    {4001, "PRODUCT_NOT_SUPPORT", Hook::None},
    {4002, "HANDLE_ERROR", Hook::None},
    {4003, "SLOT_OUT_OF_RANGE", Hook::None},
    {4004, "CHANNEL_OUT_OF_RANGE", Hook::None},
    {4005, "COIL_TYPE_ERROR", Hook::None},
    {4006, "REGISTER_TYPE_ERROR", Hook::None},
    {4007, "FUNCTION_NOT_SUPPORT", Hook::None},
    {4008, "OUTPUT_VALUE_OUT_OF_RANGE", Hook::None},
    {4009, "INPUT_VALUE_OUT_OF_RANGE", Hook::None},
};

} // namespace

MoxaStatus::MoxaStatusEnum MoxaStatus::checkStatus(int returnCode)
{
    m_returnCode = returnCode;
    return returnCode == 0 ? StatusOK : StatusTimeOut;
}

bool MoxaStatus::checkError(int returnCode, const QString& function)
{
    // Stored first, because the overload called next reads the code from the member.
    m_returnCode = returnCode;
    return checkError(function);
}

bool MoxaStatus::checkError(const QString& function)
{
    m_functionName = function;
    if (m_returnCode == 0) {
        // Without this, an unlisted code that follows a success would be traced under the name of
        // an older failure.
        m_errorMessage.clear();
        NoError();
        return true;
    }
    // A code the table does not know leaves the last message as it was.
    for (const CodeName& entry : kCodeNames) {
        if (entry.code != m_returnCode)
            continue;
        // Set before the hook runs, so an override can already read errorMessage().
        m_errorMessage = QLatin1String(entry.name);
        if (entry.hook == Hook::Timeout)
            TimeoutError();
        else if (entry.hook == Hook::Disconnect)
            DisconnectError();
        break;
    }
    // The hook has returned by now, so trace lines written by an override come before this one.
    MOXA_TRACE("moxa::MoxaStatus::checkError",
               QStringLiteral("Function %1 execution failure: %2").arg(m_functionName, m_errorMessage));
    return false;
}

} // namespace moxa
